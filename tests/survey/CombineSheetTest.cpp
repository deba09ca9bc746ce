// The Combine Respondents wizard over a survey/test file opened by the document.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "CombineFixture.h"
#include "DocumentFixture.h"
#include "datastore/Invariants.h"
#include "platform/CNumber.h"
#include "platform/ReplaceFile.h"
#include "platform/Text.h"
#include "shell/DlgControlIds.h"
#include "shell/DocumentMessages.h"
#include "shell/ModalRunner.h"
#include "shell/StandardIds.h"
#include "support/PeerProgram.h"
#include "survey/CombineSheet.h"
#include "survey/SurveyFolder.h"
#include "survey/SurveySettings.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

using namespace combinetest;

class CombineSheetTest : public DocumentTest {
protected:
    CombineSheetTest() { doc.SetSurveySettingsFactory(SurveySettingsMaker()); }

    // POLL.tb4 and its settings in `folder`, which they record as the survey folder (in
    // Windows-1252, as records keep texts); `code` empty for none.
    void WriteSurvey(const fs::path& folder, const std::string& code, int caseNameVar = 1,
                     int pretest = 1) {
        survey = folder / "POLL.tb4";
        MakeSurvey(survey, {.caseNameVar = caseNameVar});
        SurveySettingsData s;
        s.block.pretestMode = pretest;
        s.block.surveyFolder = NormalizeSurveyFolder(Utf8ToCp1252(folder.string()));
        s.block.surveyCode = code;
        s.block.surveyCodeGiven = code.empty() ? 0 : 1;
        std::vector<std::uint8_t> bytes;
        std::string why;
        ASSERT_TRUE(EncodeSurveySettings(s, bytes, why)) << why;
        ASSERT_TRUE(ReplaceFile(folder / "POLL.ss4", bytes, &why)) << why;
    }
    void OpenSurvey(const std::string& code, int caseNameVar = 1, int pretest = 1) {
        ASSERT_NO_FATAL_FAILURE(WriteSurvey(dir.Path(), code, caseNameVar, pretest));
        Open(survey);
    }
    // Step 1 proposes `pattern`, and the files it names become `cases` cases; the result is
    // then given up.
    void ProposedAndCombined(const std::string& pattern, int cases) {
        CombineSheet w(doc);
        EXPECT_EQ(Text(w, CombinePage0::kPatternId).toStdString(), pattern);
        w.Next();
        w.Next();
        ASSERT_EQ(w.ActiveIndex(), 2) << reporter.Last();
        EXPECT_TRUE(
            Text(w, CombinePage2::kSummaryId)
                .startsWith(QString::fromStdString(CFormat("Number of Cases:  %d\n", cases))));
        reporter.Script({MsgAnswer::Ok});
        w.reject();
    }
    QString Text(CombineSheet& w, int id) {
        if (auto* l = qobject_cast<QLabel*>(ControlById(w.ActivePage(), id))) return l->text();
        return ControlAs<QLineEdit>(w.ActivePage(), id)->text();
    }
    fs::path survey;
    const std::string sep = std::string(1, fs::path::preferred_separator);
};

TEST_F(CombineSheetTest, StepOneProposesThePretestPatternAndTheChosenFolder) {
    for (const std::string code : {"K3A7Q", ""}) {
        SCOPED_TRACE(code);
        OpenSurvey(code);
        CombineSheet w(doc);
        ASSERT_EQ(w.ActiveIndex(), 0);
        EXPECT_EQ(Text(w, CombinePage0::kPathId).toStdString(), survey.string());
        EXPECT_TRUE(Text(w, CombinePage0::kNoteId).startsWith("Pretest Mode:"));
        EXPECT_EQ(Text(w, CombinePage0::kPatternId).toStdString(),
                  NormalizeSurveyFolder(dir.Path().string()) + "Temp" + sep + code + "*.tbo");
        for (const auto& [chosen, pattern] :
             std::vector<std::pair<std::string, std::string>>{{"/r/x.TBO", "/r/*.tbo"},
                                                              {"/r/x.txt", "/r/*.*"}}) {
            w.chooseResponseFile = [c = chosen] { return fs::path(c); };
            ControlAs<QPushButton>(w.ActivePage(), CombinePage0::kChooseId)->click();
            EXPECT_EQ(Text(w, CombinePage0::kPatternId).toStdString(), pattern);
        }
        ControlAs<QLineEdit>(w.ActivePage(), CombinePage0::kPatternId)->clear();
        reporter.Clear();
        w.Next();
        EXPECT_EQ(w.ActiveIndex(), 0);
        EXPECT_EQ(reporter.Entries().at(0).caption, "No File Name");
        doc.CloseDataSet();
        reporter.Clear();
    }
}

// A survey master not yet saved under a name (one just made by the new-file wizard) goes by
// its title, never by its working file.
TEST_F(CombineSheetTest, AnUntitledSurveyGoesByItsTitle) {
    OpenSurvey("K3A7Q");
    doc.dataSet.needsNewName = 1;
    doc.title = "Untitled";
    {
        CombineSheet w(doc);
        EXPECT_EQ(Text(w, CombinePage0::kPathId).toStdString(), "Untitled");
    }
    doc.dataSet.needsNewName = 0;
    doc.CloseDataSet();
}

TEST_F(CombineSheetTest, StepTwoRefusesTheSurveyFileAndDuplicatesWithoutCaseNames) {
    OpenSurvey("K3A7Q", 2);
    CombineSheet w(doc);
    w.Next();
    ASSERT_EQ(w.ActiveIndex(), 1);
    EXPECT_TRUE(ControlAs<QRadioButton>(&w, CombinePage1::kCreateId)->isChecked());
    EXPECT_TRUE(ControlAs<QRadioButton>(&w, CombinePage1::kNoCheckId)->isChecked());
    // The survey file itself.
    w.chooseExistingFile = [this] { return survey; };
    reporter.Clear();
    ControlAs<QPushButton>(w.ActivePage(), CombinePage1::kChooseId)->click();
    EXPECT_EQ(reporter.Last(), combinemsg::kSurveyFile);
    EXPECT_EQ(reporter.Entries().at(0).caption, "Invalid File");
    EXPECT_TRUE(Text(w, CombinePage1::kFileId).isEmpty());
    // Adding without a file.
    ControlAs<QRadioButton>(&w, CombinePage1::kAddId)->setChecked(true);
    reporter.Clear();
    w.Next();
    EXPECT_EQ(w.ActiveIndex(), 1);
    EXPECT_EQ(reporter.Entries().at(0).caption, "No File");
    // Keep the first response while the case names are variable 2.
    ControlAs<QRadioButton>(&w, CombinePage1::kCreateId)->setChecked(true);
    ControlAs<QRadioButton>(&w, CombinePage1::kFirstId)->setChecked(true);
    reporter.Clear();
    w.Next();
    EXPECT_EQ(w.ActiveIndex(), 1);
    EXPECT_EQ(reporter.Entries().at(0).caption, "No Case Names");
}

// A dialog given a missing folder opens in its parent with the missing name as the file name
// (Save File offered "Data.tb4" among the program's own files): each dialog starts in a folder
// that exists, the data folder (where File > Open starts) for saving.
TEST_F(CombineSheetTest, FileDialogsStartInFoldersThatExist) {
    OpenSurvey("K3A7Q");
    doc.programFolder = dir / "program";
    doc.dataFolder = dir / "Data";
    {
        CombineSheet w(doc);
        EXPECT_EQ(w.SaveFolder(), survey.parent_path());
        EXPECT_EQ(w.ExistingFolder(), survey.parent_path());
        EXPECT_EQ(w.ResponseFolder(), fs::path(NormalizeSurveyFolder(dir.Path().string())));
    }
    fs::create_directories(doc.dataFolder);
    CombineSheet w(doc);
    EXPECT_EQ(w.SaveFolder(), doc.dataFolder);
}

// A survey moved away from the folder it recorded (that folder gone) proposes its pretest
// responses where they are now; one copied beside it (the recorded folder still there) goes on
// with the recorded folder. The folder dialog opens there and the responses are read from there;
// either way the user is told once which folder is used.
TEST_F(CombineSheetTest, StepOneLooksForResponsesWhereTheSurveysFilesAre) {
    for (const bool moved : {true, false}) {
        SCOPED_TRACE(moved ? "moved" : "copied");
        const fs::path made = dir / "Enquête", now = dir / "Enquête déplacée";
        fs::create_directories(made);
        ASSERT_NO_FATAL_FAILURE(WriteSurvey(made, "K3A7Q"));
        WriteResponse(made / "Temp" / "K3A7Q01.tbo", Record("A", "1"));
        WriteResponse(made / "Temp" / "K3A7Q02.tbo", Record("B", "2"));
        if (moved)
            fs::rename(made, now);
        else
            fs::copy(made, now, fs::copy_options::recursive);
        const fs::path files = moved ? now : made;
        Open(now / "POLL.tb4");
        {
            CombineSheet w(doc);
            EXPECT_EQ(Text(w, CombinePage0::kPatternId).toStdString(),
                      (files / "Temp" / "K3A7Q*.tbo").string());
            EXPECT_TRUE(fs::equivalent(w.ResponseFolder(), files));
            int shown = 0;
            {
                ScopedModalRunner runner([&](QDialog& dlg) {
                    ++shown;
                    auto* chooser = qobject_cast<QFileDialog*>(&dlg);
                    EXPECT_NE(chooser, nullptr);
                    if (!chooser) return static_cast<int>(QDialog::Rejected);
                    dlg.show();
                    const fs::path at(chooser->directory().absolutePath().toStdString());
                    EXPECT_EQ(at, files);
                    if (at != files) return static_cast<int>(QDialog::Rejected);
                    chooser->selectFile(
                        QString::fromStdString((files / "Temp" / "K3A7Q02.tbo").string()));
                    dlg.accept();  // Open, as the button does
                    return dlg.result();
                });
                ControlAs<QPushButton>(w.ActivePage(), CombinePage0::kChooseId)->click();
            }
            EXPECT_EQ(shown, 1);
            EXPECT_EQ(Text(w, CombinePage0::kPatternId).toStdString(),
                      (files / "Temp" / "*.tbo").string());
            w.Next();
            w.Next();
            ASSERT_EQ(w.ActiveIndex(), 2) << reporter.Last();
            EXPECT_TRUE(Text(w, CombinePage2::kSummaryId).startsWith("Number of Cases:  2\n"));
            // Said once, however often the folder was asked for.
            int told = 0;
            for (const auto& e : reporter.Entries())
                told += e.caption == kSurveyFolderMovedCaption;
            EXPECT_EQ(told, 1);
            reporter.Script({MsgAnswer::Ok});
            w.reject();
        }
        EXPECT_EQ(fs::exists(made), !moved);
        doc.CloseDataSet();
        reporter.Clear();
        fs::remove_all(made);
        fs::remove_all(now);
    }
}

// A survey saved under a name that starts with an accented letter gets a code that starts
// with that letter as Windows-1252 holds it (one byte); response files named with the code in
// front, as the respondents' program names them (UTF-8 on disk), are proposed and combined.
// A network folder typed with accents (a stored text) is looked in under its UTF-8 name.
TEST_F(CombineSheetTest, AccentedSurveyNamesAndResponseFoldersCombineTheirResponses) {
    struct Row {
        const char* file;  // UTF-8
        char codeLetter;   // Windows-1252
        const char* utf8Letter;
    };
    for (const Row& r : {Row{"\xC3\x89l\xC3\xA8ves.tb4", '\xC9', "\xC3\x89"},
                         Row{"\xC3\x89"
                             "cole.tb4",
                             '\xC9', "\xC3\x89"},
                         Row{"\xC3\x9C"
                             "bung.tb4",
                             '\xDC', "\xC3\x9C"}}) {
        SCOPED_TRACE(r.file);
        OpenSurvey("");
        ui.answers = {dir / r.file};
        doc.OnFileSaveAs();
        ASSERT_TRUE(fs::exists(dir / r.file)) << reporter.Last();
        auto& settings = dynamic_cast<SurveySettings&>(*doc.surveySettings);
        const std::string code = settings.block.surveyCode;
        ASSERT_EQ(code.size(), 5u);
        EXPECT_EQ(code[0], r.codeLetter);
        const std::string onDisk = r.utf8Letter + code.substr(1);
        WriteResponse(dir / "Temp" / (onDisk + "01.tbo"), Record("A", "1"));
        WriteResponse(dir / "Temp" / (onDisk + "02.tbo"), Record("B", "2"));
        WriteResponse(dir / "Temp" / ("X" + code.substr(1) + "03.tbo"), Record("C", "3"));
        ProposedAndCombined(
            NormalizeSurveyFolder(dir.Path().string()) + "Temp" + sep + onDisk + "*.tbo", 2);
        doc.CloseDataSet();
        reporter.Clear();
        fs::remove_all(dir / "Temp");
    }

    // The network folder as the settings' Change box stores it.
    const fs::path net = dir /
                         "Donn\xC3\xA9"
                         "es \xC3\xA9l\xC3\xA8ves" /
                         "Antworten";
    WriteResponse(net / "K3A7Q01.tbo", Record("A", "1"));
    ASSERT_NO_FATAL_FAILURE(WriteSurvey(dir.Path(), "K3A7Q", 1, 0));
    Open(survey);
    auto& settings = dynamic_cast<SurveySettings&>(*doc.surveySettings);
    settings.block.responseDestination = 0;
    settings.block.networkGiven = 1;
    settings.block.networkDirectory = Utf8ToCp1252(dir.Path().string()) +
                                      "/Donn\xE9"
                                      "es \xE9l\xE8ves/Antworten";
    ProposedAndCombined((net / "K3A7Q*.tbo").string(), 1);
}

// Questions added to the survey/test file after the responses came in: Step 2's Next stays on
// the page with the message, which says why each file was skipped (the summary page that lists
// them is not reached).
TEST_F(CombineSheetTest, NoResponseTakenSaysWhyOnStepTwo) {
    OpenSurvey("K3A7Q");
    WriteResponse(dir / "TEMP" / "K3A7Q01.tbo", Record("A"), 5);
    WriteResponse(dir / "TEMP" / "K3A7Q02.tbo", Record("B"), 5);
    CombineSheet w(doc);
    w.Next();
    reporter.Clear();
    w.Next();
    EXPECT_EQ(w.ActiveIndex(), 1);
    EXPECT_EQ(reporter.Last(),
              std::string(combinemsg::kNoValid) +
                  "\r\n\r\nSkipped K3A7Q01.tbo and K3A7Q02.tbo: made for a file with 5 "
                  "variables, not the 7 of this survey/test file.");
}

TEST_F(CombineSheetTest, AWholeRunSummarisesSavesAndAsksBeforeLosingTheFile) {
    OpenSurvey("K3A7Q");
    // The pretest folder exists as "TEMP"; one file is of another survey.
    WriteResponse(dir / "TEMP" / "K3A7Q01.tbo", Record("A", "1"));
    WriteResponse(dir / "TEMP" / "K3A7Q02.tbo", Record("B", "2", "0,1,1,2"));
    WriteResponse(dir / "TEMP" / "K3A7Q03.tbo", Record("A", "5"));
    WriteResponse(dir / "TEMP" / "K3A7Q04.tbo", Record("C"), 9);
    SetAge(dir / "TEMP" / "K3A7Q01.tbo", 1);
    SetAge(dir / "TEMP" / "K3A7Q03.tbo", 2);
    CombineSheet w(doc);
    w.Next();
    ControlAs<QRadioButton>(&w, CombinePage1::kLastId)->setChecked(true);
    reporter.Clear();
    w.Next();
    ASSERT_EQ(w.ActiveIndex(), 2) << reporter.Last();
    EXPECT_EQ(
        Text(w, CombinePage2::kSummaryId).toStdString(),
        "Number of Cases:  2\nNumber of Variables:  9\n(1 Duplicates replaced cases, 0 "
        "were discarded)\nSkipped K3A7Q04.tbo: made for a file with 9 variables, not the 7 of "
        "this survey/test file");

    // Finish without saving asks; Cancel stays.
    reporter.Script({MsgAnswer::Cancel});
    w.Finish();
    EXPECT_EQ(reporter.Last(),
              "Combined file was not saved -- you will lose the combined file if you don't [cancel]");
    EXPECT_EQ(w.result(), 0);
    EXPECT_EQ(w.ActiveIndex(), 2);
    // The survey file is refused; a name without extension gets ".tb4".
    w.chooseSaveFile = [this] { return survey; };
    reporter.Clear();
    ControlAs<QPushButton>(w.ActivePage(), CombinePage2::kSaveId)->click();
    EXPECT_EQ(reporter.Last(), combinemsg::kSurveyFile);
    w.chooseSaveFile = [this] { return dir / "answers"; };
    ControlAs<QPushButton>(w.ActivePage(), CombinePage2::kSaveId)->click();
    EXPECT_EQ(reporter.Last(), combinemsg::kSaved);
    ASSERT_TRUE(fs::exists(dir / "answers.tb4"));
    ControlAs<QPushButton>(w.ActivePage(), CombinePage2::kSaveId)->click();
    EXPECT_EQ(reporter.Entries().back().caption, "Already Saved");
    reporter.Clear();
    w.Finish();
    EXPECT_TRUE(reporter.Empty());
    EXPECT_EQ(w.result(), QDialog::Accepted);

    // The saved file: A's later answer (5) replaced its first; B as given.
    DataSetFile saved;
    OpenDataSet(dir / "answers.tb4", saved);
    EXPECT_TRUE(CheckInvariants(saved).empty());
    EXPECT_EQ(CaseValues(saved, 1).at(1), "5.000000");
    EXPECT_EQ(CaseValues(saved, 2).at(3), "1.000000");
    // The document opens it as an ordinary data set, without survey settings.
    saved.file.Close();
    doc.CloseDataSet();
    Open(dir / "answers.tb4");
    EXPECT_FALSE(doc.surveySettings);
    EXPECT_EQ(doc.dataSet.header.NumCases(), 2);
    EXPECT_EQ(doc.dataSet.header.NumVars(), 9);
}

// The combined file never replaces a data set another running program has open: refused by
// name, and another name saves.
TEST_F(CombineSheetTest, TheCombinedFileNeverReplacesADataSetAnotherProgramHolds) {
    OpenSurvey("K3A7Q");
    WriteResponse(dir / "TEMP" / "K3A7Q01.tbo", Record("A", "1"));
    const fs::path held = dir / "HELD.tb4";
    MakeDataSet(held);
    PeerProgram peer;
    ASSERT_EQ(PeerProgram::Result(peer.Do("open " + held.string())), 1);
    const auto theirs = ReadBytes(held);
    CombineSheet w(doc);
    w.Next();
    w.Next();
    ASSERT_EQ(w.ActiveIndex(), 2) << reporter.Last();
    reporter.Clear();
    w.chooseSaveFile = [&] { return held; };
    ControlAs<QPushButton>(w.ActivePage(), CombinePage2::kSaveId)->click();
    EXPECT_EQ(reporter.Texts(),
              std::vector<std::string>{docmsg::InUseNoReplaceText("\"HELD.tb4\"")});
    EXPECT_EQ(ReadBytes(held), theirs);
    reporter.Clear();
    w.chooseSaveFile = [this] { return dir / "answers.tb4"; };
    ControlAs<QPushButton>(w.ActivePage(), CombinePage2::kSaveId)->click();
    EXPECT_EQ(reporter.Last(), combinemsg::kSaved);
    EXPECT_EQ(ReadBytes(held), theirs);
}

// Cancel or the window's close on FINISHED loses the combined file as Finish would: it asks
// too, and Cancel on the question keeps the wizard and its file.
TEST_F(CombineSheetTest, CancelOnFinishedBeforeSavingAsks) {
    OpenSurvey("K3A7Q");
    WriteResponse(dir / "Temp" / "K3A7Q01.tbo", Record("A", "1"));
    CombineSheet w(doc);
    w.show();
    w.Next();
    w.Next();
    ASSERT_EQ(w.ActiveIndex(), 2) << reporter.Last();
    reporter.Clear();
    reporter.Script({MsgAnswer::Cancel});
    ControlAs<QPushButton>(&w, kIdCancel)->click();
    EXPECT_EQ(reporter.Entries().at(0).caption, "Not Saved");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.ActiveIndex(), 2);
    reporter.Clear();
    reporter.Script({MsgAnswer::Cancel});
    w.close();
    EXPECT_EQ(reporter.Entries().at(0).caption, "Not Saved");
    EXPECT_TRUE(w.isVisible());
    // Escape, then Return on the question (its default): the file is kept, and so is Finish's.
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape);
        reporter.Clear();
        if (escape) {
            QTest::keyClick(&w, Qt::Key_Escape);
        } else {
            ControlAs<QPushButton>(&w, WizardSheet::kFinishId)->click();
        }
        ASSERT_EQ(reporter.Entries().size(), 1u);
        EXPECT_EQ(reporter.Entries().at(0).byDefault, MsgAnswer::Cancel);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.ActiveIndex(), 2);
    }
    // Saved: Cancel closes without a question.
    w.chooseSaveFile = [this] { return dir / "answers.tb4"; };
    ControlAs<QPushButton>(w.ActivePage(), CombinePage2::kSaveId)->click();
    reporter.Clear();
    ControlAs<QPushButton>(&w, kIdCancel)->click();
    EXPECT_TRUE(reporter.Empty());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace tb::test
