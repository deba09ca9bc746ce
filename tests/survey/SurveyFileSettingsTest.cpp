// A survey/test master in the running program: File Settings gives it its Case Name (variable
// 1), which duplicate checking in Combine Respondents and password checking in the survey
// settings need; a master just made by the new-file wizard keeps the project folder the wizard
// made, and the combine wizard's first run finds the responses in its pretest folder whatever
// the case of that folder's name on disk. A copy of a survey in a folder of its own is given
// that folder only after the question that names what stays behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <fstream>
#include <functional>
#include <memory>

#include "AppFixture.h"
#include "CombineFixture.h"
#include "dialogs/FileSettingsDlg.h"
#include "fileops/newfile/wizard/SurveyMaster.h"
#include "platform/ReplaceFile.h"
#include "platform/Text.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/CommandIds.h"
#include "shell/DlgControlIds.h"
#include "shell/IdDialog.h"
#include "shell/StandardIds.h"
#include "survey/CombineSheet.h"
#include "survey/SurveyOptionsDlg.h"
#include "survey/SurveyFolder.h"
#include "survey/SurveyOptions.h"
#include "survey/SurveySettings.h"
#include "support/FileTesting.h"
#include "support/SurveyMaster.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

using namespace combinetest;
using ::testing::Contains;
using ::testing::Not;

constexpr char kCaseNameWarning[] = "Case Name Not Set";

class SurveyFileSettingsTest : public AppTest {
protected:
    CTabulorDoc& Doc() { return *app->Document(); }
    SurveySettings& Settings() { return dynamic_cast<SurveySettings&>(*Doc().surveySettings); }

    // POLL.tb4 without a Case Name; password checking on while pretesting; code K3A7Q.
    fs::path MakePoll() {
        const fs::path poll = dir / "POLL.tb4";
        MakeSurvey(poll, {.caseNameVar = 0});
        SurveySettingsData s;
        s.block.pretestMode = 1;
        s.block.responseDestination = 3;
        s.block.passwordChecking = 1;
        s.block.surveyFolder = NormalizeSurveyFolder(dir.Path().string());
        s.block.surveyCode = "K3A7Q";
        s.block.surveyCodeGiven = 1;
        std::vector<std::uint8_t> bytes;
        std::string why;
        EXPECT_TRUE(EncodeSurveySettings(s, bytes, why)) << why;
        EXPECT_TRUE(ReplaceFile(dir / "POLL.ss4", bytes, &why)) << why;
        return poll;
    }

    // Survey/Test Options > Settings accepted as it stands: the captions it showed.
    std::vector<std::string> SettingsOkCaptions() {
        reporter.Clear();
        ScopedModalRunner runner([](QDialog& d) {
            if (auto* dialog = dynamic_cast<IdDialog*>(&d)) dialog->Button(kIdOk)->click();
            return d.result();
        });
        SurveyOptionsDlg options(Doc());
        options.OnSettings();
        std::vector<std::string> captions;
        for (const auto& e : reporter.Entries()) captions.push_back(e.caption);
        return captions;
    }

    // The combine wizard's first run keeping the last of duplicates: the page it reached and
    // the captions of its messages.
    int CombineKeepingLast(std::string& summary) {
        reporter.Clear();
        CombineSheet w(Doc());
        w.Next();
        if (w.ActiveIndex() != 1) return w.ActiveIndex();
        ControlAs<QRadioButton>(&w, CombinePage1::kLastId)->setChecked(true);
        w.Next();
        if (auto* l = qobject_cast<QLabel*>(ControlById(w.ActivePage(), CombinePage2::kSummaryId)))
            summary = l->text().toStdString();
        return w.ActiveIndex();
    }
};

}  // namespace

TEST_F(SurveyFileSettingsTest, FileSettingsSetsTheCaseNameThatDuplicatesAndPasswordsNeed) {
    ASSERT_TRUE(Start({"--no-splash", QString::fromStdString(MakePoll().string())}))
        << reporter.Last();
    ASSERT_EQ(Doc().dataSet.header.CaseNameVar(), 0);
    Doc().dataSet.header.SetAllowedTasks(kNewFileTaskMask);  // as the wizard makes masters
    // A and B answer; A answers again later. The pretest folder on disk is "temp".
    WriteResponse(dir / "temp" / "K3A7Q01.tbo", Record("A", "1"));
    WriteResponse(dir / "temp" / "K3A7Q02.tbo", Record("B", "2"));
    WriteResponse(dir / "temp" / "K3A7Q03.tbo", Record("A", "5"));
    SetAge(dir / "temp" / "K3A7Q01.tbo", 1);
    SetAge(dir / "temp" / "K3A7Q03.tbo", 2);

    // Without a Case Name: the settings warn, and duplicates cannot be checked.
    EXPECT_THAT(SettingsOkCaptions(), Contains(kCaseNameWarning));
    std::string summary;
    EXPECT_EQ(CombineKeepingLast(summary), 1);
    ASSERT_FALSE(reporter.Entries().empty());
    EXPECT_EQ(reporter.Entries().front().caption, "No Case Names");

    // File Settings from the menu: the full form, whose Case Name takes variable 1.
    std::vector<std::string> opened;
    {
        ScopedModalRunner runner([&](QDialog& d) {
            opened.push_back(d.metaObject()->className());
            auto* dialog = dynamic_cast<FileSettingsDlg*>(&d);
            if (!dialog) return 0;
            auto* caseName = dialog->Control<QCheckBox>(kIdCaseNameCheck);
            EXPECT_TRUE(caseName->isEnabled());
            EXPECT_FALSE(dialog->Control(kIdWeightCheck)->isEnabled());
            EXPECT_FALSE(dialog->Control(kIdSpecialTasks)->isVisibleTo(dialog));
            EXPECT_TRUE(dialog->Control(kIdSurveyBanner)->isVisibleTo(dialog));
            caseName->click();
            dialog->Button(kIdOk)->click();
            return d.result();
        });
        reporter.Clear();
        EXPECT_TRUE(app->Frame()->ExecuteCommand(kCmdFileSettings));
        EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    }
    EXPECT_EQ(opened, std::vector<std::string>{"tb::FileSettingsDlg"});
    EXPECT_EQ(Doc().dataSet.header.CaseNameVar(), 1);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Settings().block.surveyFolder, NormalizeSurveyFolder(dir.Path().string()))
        << "the master's own folder is the one recorded";

    // With it: no warning, and the later of A's answers replaces the first.
    EXPECT_THAT(SettingsOkCaptions(), Not(Contains(kCaseNameWarning)));
    ASSERT_EQ(CombineKeepingLast(summary), 2) << reporter.Last();
    EXPECT_EQ(summary,
              "Number of Cases:  2\nNumber of Variables:  9\n(1 Duplicates replaced cases, 0 were "
              "discarded)");
}

// The wizard's File Settings on the master it has just made (untitled, its path a private
// working file) leaves the project folder recorded; the first combine run finds the pretest
// responses there in "Temp", "temp" or "TEMP".
TEST_F(SurveyFileSettingsTest, AWizardMasterKeepsItsProjectFolderForTheFirstCombine) {
    ASSERT_TRUE(Start()) << reporter.Last();
    CTabulorDoc& doc = Doc();
    doc.dataFolder = dir / "data";
    fs::create_directories(doc.dataFolder);
    SurveyWizardChoice choice;
    choice.fileType = 0;
    choice.passwordChecking = 1;
    choice.folderName = "Class";
    ASSERT_TRUE(LeaveSurveyPage(doc.dataFolder, choice, reporter)) << reporter.Last();
    const fs::path project = doc.dataFolder / "Class";
    ASSERT_TRUE(fs::is_directory(project / kSurveyTempFolder));
    ASSERT_TRUE(CreateSurveyMaster(doc, "Class survey", choice)) << reporter.Last();
    const std::string recorded = NormalizeSurveyFolder(project.string());
    ASSERT_EQ(Settings().block.surveyFolder, recorded);
    ASSERT_EQ(doc.dataSet.needsNewName, 1);
    {
        FileSettingsDlg settings(doc, true);
        const std::string location = settings.Control<QLabel>(kIdLocation)->text().toStdString();
        EXPECT_NE(location.find("Folder = Class"), std::string::npos) << location;
        settings.Button(kIdOk)->click();
    }
    EXPECT_EQ(Settings().block.surveyFolder, recorded);

    fs::path folder = project / kSurveyTempFolder;
    int files = 0;
    for (const char* spelling : {"Temp", "temp", "TEMP"}) {
        SCOPED_TRACE(spelling);
        ++files;
        const fs::path renamed = project / spelling;
        fs::rename(folder, renamed);
        folder = renamed;
        WriteResponse(folder / (std::string(spelling) + ".tbo"), "\"R" + std::string(spelling) + "\"",
                      1);
        std::string summary;
        ASSERT_EQ(CombineKeepingLast(summary), 2) << reporter.Last();
        EXPECT_EQ(summary.rfind("Number of Cases:  " + std::to_string(files) + "\n", 0), 0u)
            << summary;
    }
}

// The running program: a survey's data set and settings copied into a folder of their own, its
// picture and password list left in the folder it records; File Settings from the menu, OK:
// the question names both and Return answers No, which records nothing and writes nothing.
TEST_F(SurveyFileSettingsTest, TheProgramAsksBeforeRecordingACopysOwnFolder) {
    const fs::path made = dir / "Enquête 2025", own = dir / "Enquête 2026";
    fs::create_directories(made / "Bilder");
    fs::create_directories(own);
    MakeSurveyMaster(made);
    AddPictureQuestions(made / "POLL.tb4", {"Bilder/Karte.bmp"});
    std::ofstream(made / "Bilder" / "Karte.bmp", std::ios::binary) << "BM a map";
    MakePasswordFile(made / kPasswordFile);
    for (const char* f : {"POLL.tb4", "POLL.ss4"}) fs::copy_file(made / f, own / f);
    const std::string recorded = NormalizeSurveyFolder(Utf8ToCp1252(made.string()));
    ASSERT_TRUE(Start({"--no-splash", QString::fromStdString((own / "POLL.tb4").string())}))
        << reporter.Last();
    ASSERT_EQ(Settings().block.surveyFolder, recorded);
    const auto madeFiles = FilesBelow(made), ownFiles = FilesBelow(own);
    ScopedModalRunner runner([&](QDialog& d) {
        if (auto* dialog = dynamic_cast<FileSettingsDlg*>(&d)) dialog->Button(kIdOk)->click();
        return d.result();
    });
    reporter.Clear();
    EXPECT_TRUE(app->Frame()->ExecuteCommand(kCmdFileSettings));
    std::vector<RecordingReporter::Entry> asked;
    for (const auto& e : reporter.Entries())
        if (e.buttons != MsgButtons::Ok) asked.push_back(e);
    ASSERT_EQ(asked.size(), 1u) << reporter.Last();
    EXPECT_EQ(asked[0].caption, "File Settings");
    EXPECT_EQ(asked[0].byDefault, MsgAnswer::No);
    EXPECT_EQ(asked[0].answer, MsgAnswer::No);
    for (const std::string& part : {Utf8ToMessageText(made.string()),
                                    Utf8ToMessageText(own.string()),
                                    std::string("Bilder/Karte.bmp (G1)"), std::string(kPasswordFile)})
        EXPECT_NE(asked[0].text.find(part), std::string::npos) << part;
    EXPECT_EQ(Settings().block.surveyFolder, recorded);
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(FilesBelow(made), madeFiles);
    EXPECT_EQ(FilesBelow(own), ownFiles);
}

// The survey master's dialogs just opened: Return presses OK (none of their other buttons,
// though one of them comes first), Escape cancels; neither opens another window.
TEST_F(SurveyFileSettingsTest, ReturnAcceptsAndEscapeCancelsTheFreshlyOpenedSurveyDialogs) {
    ASSERT_TRUE(Start({"--no-splash", QString::fromStdString(MakePoll().string())}))
        << reporter.Last();
    std::vector<std::string> opened;
    ScopedModalRunner runner([&](QDialog& d) {
        opened.push_back(d.metaObject()->className());
        return static_cast<int>(QDialog::Rejected);
    });
    SurveySettingsBlock block = Settings().block;
    const std::pair<const char*, std::function<std::unique_ptr<QDialog>()>> dialogs[] = {
        {"Survey/Test Options", [&] { return std::make_unique<SurveyOptionsDlg>(Doc()); }},
        {"Survey/Test Settings",
         [&] { return std::make_unique<SurveySettingsDlg>(block, 1, Doc().programFolder); }},
        {"File Settings", [&] { return std::make_unique<FileSettingsDlg>(Doc(), false); }},
    };
    for (const auto& [name, make] : dialogs) {
        for (const auto& [key, result] : {std::pair{Qt::Key_Return, QDialog::Accepted},
                                          std::pair{Qt::Key_Escape, QDialog::Rejected}}) {
            SCOPED_TRACE(std::string(name) + (key == Qt::Key_Return ? " Return" : " Escape"));
            opened.clear();
            reporter.Clear();
            std::unique_ptr<QDialog> dialog = make();
            dialog->show();
            QApplication::setActiveWindow(dialog.get());
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            QTest::keyClick(focus, key);
            EXPECT_EQ(dialog->result(), result) << "focus on " << focus->objectName().toStdString();
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_TRUE(opened.empty()) << opened.front();
            EXPECT_TRUE(reporter.Empty()) << reporter.Last();
        }
    }
}

}  // namespace tb::test
