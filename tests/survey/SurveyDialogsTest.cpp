// The survey dialogs offscreen over a survey master opened by the document: skips and filters
// edited through View & Edit and applied only by its OK, the settings with pretesting, the
// storage dialog's Cancel, the e-mail password refusal, the welcome limit, and accepted
// changes read back from the ".ss4" file after Save.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <fstream>

#include "DataSetMaker.h"
#include "DocumentFixture.h"
#include "codebook/CodebookEntry.h"
#include "datastore/CaseReaders.h"
#include "datastore/FileLayout.h"
#include "datastore/NameCache.h"
#include "datastore/StoreCaseSource.h"
#include "datastore/VarAreaRead.h"
#include "datastore/VarInfo.h"
#include "datastore/VarTexts.h"
#include "datastore/VarWriterDetail.h"
#include "dialogs/FileSettingsDlg.h"
#include "dialogs/FileSettingsRules.h"
#include "platform/BinFile.h"
#include "platform/Text.h"
#include "settings/CodebookSettings.h"
#include "shell/DocumentMessages.h"
#include "shell/ModalRunner.h"
#include "shell/VarSelection.h"
#include "support/FileTesting.h"
#include "support/KeysAtFocus.h"
#include "support/SurveyMaster.h"
#include "survey/CombineCodec.h"
#include "survey/CombineResponses.h"
#include "survey/CombineSheet.h"
#include "survey/RichDescEdit.h"
#include "survey/SkipsFiltersDlg.h"
#include "survey/SurveyFolder.h"
#include "survey/SurveyOptions.h"
#include "survey/SurveyOptionsDlg.h"

namespace fs = std::filesystem;

namespace tb::test {

namespace {

SurveySettingsData Decode(const fs::path& ss4) {
    SurveySettingsData out;
    std::string why;
    EXPECT_TRUE(DecodeSurveySettings(ReadBytes(ss4), out, why)) << why;
    return out;
}

class SurveyDialogsTest : public DocumentTest {
protected:
    SurveyDialogsTest() : master(MakeSurveyMaster(dir.Path())) {
        doc.SetSurveySettingsFactory(SurveySettingsMaker());
    }
    void SetUp() override {
        Open(master.tb4);
        reporter.Clear();
    }
    SurveySettings& Settings() { return dynamic_cast<SurveySettings&>(*doc.surveySettings); }
    // The survey POLL made in `made`, then moved as a folder to `now` (nothing opened).
    void MoveMadeSurvey(const fs::path& made, const fs::path& now) {
        doc.CloseDataSet();
        fs::create_directories(made);
        MakeSurveyMaster(made);
        fs::rename(made, now);
    }
    template <class T>
    static T* Find(QDialog& d, int id) {
        auto* dialog = dynamic_cast<IdDialog*>(&d);
        return dialog ? dialog->Control<T>(id) : nullptr;
    }

    SurveyMasterFiles master;
};

}  // namespace

TEST_F(SurveyDialogsTest, SkipEditsApplyOnlyOnTheOuterOk) {
    const auto savedSs4 = ReadBytes(master.ss4);
    const auto work = ReadBytes(Settings().WorkingFilePath());
    for (const bool outerOk : {false, true}) {
        SCOPED_TRACE(outerOk ? "outer OK" : "outer Cancel");
        int editors = 0;
        ScopedModalRunner runner([&](QDialog& d) -> int {
            if (auto* view = dynamic_cast<SkipsFiltersDlg*>(&d)) {
                Find<QLineEdit>(d, 1016)->setText("REGION");
                view->OnSkips();
                // The list under the heading shows the edited copy.
                EXPECT_EQ(Find<QListWidget>(d, 1328)->item(0)->text(),
                          QStringLiteral("ALL responses, skip to 5) ILLITERACY"));
                return outerOk ? QDialog::Accepted : QDialog::Rejected;
            }
            if (auto* skips = dynamic_cast<AddSkipsDlg*>(&d)) {
                ++editors;
                Find<QRadioButton>(d, 1161)->setChecked(true);
                Find<QLineEdit>(d, 1016)->setText("5");
                skips->OnApply();
                EXPECT_EQ(skips->Skips(), (std::vector<SkipRecord>{{0, 1, 5, kMissing, kMissing}}));
                return QDialog::Accepted;
            }
            ADD_FAILURE() << "unexpected dialog";
            return QDialog::Rejected;
        });
        SurveyOptionsDlg options(doc);
        EXPECT_EQ(options.OnSkipsFilters(), outerOk ? 1 : 0);
        EXPECT_EQ(editors, 1);
        if (!outerOk) {
            EXPECT_EQ(static_cast<SurveySettingsData&>(Settings()), master.settings);
            EXPECT_EQ(ReadBytes(Settings().WorkingFilePath()), work);
            EXPECT_FALSE(doc.IsModified());
        } else {
            EXPECT_EQ(Settings().GetVariableSkips(1),
                      (std::vector<SkipRecord>{{0, 1, 5, kMissing, kMissing}}));
            EXPECT_TRUE(doc.IsModified());
        }
        EXPECT_EQ(ReadBytes(master.ss4), savedSs4);
    }
    doc.OnFileSave();
    const SurveySettingsData saved = Decode(master.ss4);
    EXPECT_EQ(saved.skips, Settings().skips);
    EXPECT_EQ(saved.filters, master.settings.filters);
}

// By keys alone: the question's name and Return in the Skips Variable box, then Return again
// opens Add & Delete Skips for that question.
TEST_F(SurveyDialogsTest, TheSkipsVariableTakesItsNameWithReturnAndMovesOnToSkips) {
    std::string typed, source;
    bool onSkips = false;
    ScopedModalRunner runner([&](QDialog& d) -> int {
        if (dynamic_cast<SkipsFiltersDlg*>(&d)) {
            d.show();
            d.activateWindow();
            if (!QTest::qWaitForWindowActive(&d)) return QDialog::Rejected;
            Find<QLineEdit>(d, 1016)->setFocus(Qt::TabFocusReason);
            TypeAtFocus(QStringLiteral("REGION"));
            KeyAtFocus(Qt::Key_Return);
            typed = Find<QLineEdit>(d, 1016)->text().toStdString();
            onSkips = QApplication::focusWidget() == Find<QPushButton>(d, 1260);
            KeyAtFocus(Qt::Key_Return);
            return QDialog::Rejected;
        }
        if (dynamic_cast<AddSkipsDlg*>(&d)) {
            source = Find<QLabel>(d, 1194)->text().toStdString();
            return QDialog::Rejected;
        }
        ADD_FAILURE() << "unexpected dialog " << d.windowTitle().toStdString();
        return QDialog::Rejected;
    });
    SurveyOptionsDlg options(doc);
    EXPECT_EQ(options.OnSkipsFilters(), 0);
    EXPECT_EQ(typed, "REGION");
    EXPECT_TRUE(onSkips);
    EXPECT_EQ(source.rfind("1) REGION -- ", 0), 0u) << source;
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

TEST_F(SurveyDialogsTest, FilterEditorAppendsARangeAndCancelKeepsTheSettings) {
    ScopedModalRunner runner([&](QDialog& d) -> int {
        if (auto* view = dynamic_cast<SkipsFiltersDlg*>(&d)) {
            Find<QLineEdit>(d, 1016)->setText("LIFE_EXP");
            view->OnFilters();
            return QDialog::Rejected;
        }
        if (auto* filters = dynamic_cast<AddFilterDlg*>(&d)) {
            // LIFE_EXP in [60, 70.5] omits 7, 8: loaded first, its ends in the boxes.
            EXPECT_EQ(filters->Omitted(), (std::vector<int>{7, 8}));
            EXPECT_EQ(Find<QLineEdit>(d, 1067)->text(), QStringLiteral("60.00"));
            EXPECT_EQ(Find<QLineEdit>(d, 1068)->text(), QStringLiteral("70.50"));
            auto* later = Find<QListWidget>(d, 1012);
            EXPECT_EQ(later->count(), 2);  // 7) HS_GRAD, 8) FROST
            filters->OnClearAll();
            later->item(1)->setSelected(true);
            filters->OnArrow();
            // Overlapping [70, 80] is refused; [71, 80] is appended.
            Find<QLineEdit>(d, 1067)->setText("70");
            Find<QLineEdit>(d, 1068)->setText("80");
            filters->OnApply();
            EXPECT_EQ(reporter.Last(), "Range overlaps previous range.");
            Find<QLineEdit>(d, 1067)->setText("71");
            filters->OnApply();
            EXPECT_EQ(filters->Filters().size(), 2u);
            EXPECT_EQ(filters->Filters()[1].low, 71.0f);
            EXPECT_EQ(filters->Filters()[1].count, 1);
            EXPECT_EQ(filters->Filters()[1].omitted[0], 8);
            EXPECT_EQ(Find<QListWidget>(d, 1328)->count(), 4);
            return QDialog::Accepted;
        }
        return QDialog::Rejected;
    });
    SurveyOptionsDlg options(doc);
    EXPECT_EQ(options.OnSkipsFilters(), 0);
    EXPECT_EQ(Settings().filters, master.settings.filters);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(SurveyDialogsTest, PretestGivesNoDestinationAndStorageCancelRestores) {
    Settings().block.responseDestination = 0;
    Settings().block.networkGiven = 1;
    Settings().block.networkDirectory = "/srv/poll/";
    int storageRuns = 0;
    ScopedModalRunner runner([&](QDialog& d) -> int {
        if (auto* s = dynamic_cast<SurveySettingsDlg*>(&d)) {
            Find<QRadioButton>(d, 1167)->setChecked(true);
            QTest::mouseClick(Find<QPushButton>(d, 1), Qt::LeftButton);
            EXPECT_EQ(s->result(), QDialog::Accepted);
            return s->result();
        }
        ADD_FAILURE();
        return QDialog::Rejected;
    });
    SurveyOptionsDlg options(doc);
    ASSERT_EQ(options.OnSettings(), 1);
    EXPECT_EQ(Settings().block.responseDestination, 3);
    EXPECT_EQ(Settings().block.pretestMode, 1);
    EXPECT_TRUE(doc.IsModified());

    // Reopened: the text; the final radio opens the storage dialog, whose Cancel keeps pretest.
    SurveySettingsBlock copy = Settings().block;
    SurveySettingsDlg again(copy, 1, doc.programFolder);
    EXPECT_EQ(Find<QLabel>(again, 1443)->text(),
              QStringLiteral("[No final data storage location is selected.]"));
    {
        ScopedModalRunner cancel([&](QDialog& d) -> int {
            EXPECT_NE(dynamic_cast<ResponseStorageDlg*>(&d), nullptr);
            ++storageRuns;
            Find<QRadioButton>(d, 1168)->setChecked(true);
            Find<QLineEdit>(d, 1069)->setText("x@y.z");
            return QDialog::Rejected;
        });
        Find<QRadioButton>(again, 1168)->click();
    }
    EXPECT_EQ(storageRuns, 1);
    EXPECT_TRUE(Find<QRadioButton>(again, 1167)->isChecked());
    EXPECT_EQ(copy.responseDestination, 3);
    EXPECT_EQ(copy.emailGiven, 0);
    EXPECT_TRUE(copy.email.empty());
    {
        ScopedModalRunner ok([&](QDialog& d) -> int {
            Find<QRadioButton>(d, 1167)->setChecked(true);
            Find<QLineEdit>(d, 1067)->setText("/srv/final/");
            QTest::mouseClick(Find<QPushButton>(d, 1), Qt::LeftButton);
            return d.result();
        });
        Find<QRadioButton>(again, 1168)->click();
    }
    EXPECT_TRUE(Find<QRadioButton>(again, 1168)->isChecked());
    EXPECT_EQ(copy.pretestMode, 0);
    EXPECT_EQ(Find<QLabel>(again, 1443)->text(),
              QStringLiteral("Responses will be sent to network directory named\n/srv/final/"));
}

TEST_F(SurveyDialogsTest, EmailPasswordsAreRefusedAndTheDialogStays) {
    Settings().block.responseDestination = 1;
    Settings().block.emailGiven = 1;
    Settings().block.email = "poll@example.org";
    const SurveySettingsBlock before = Settings().block;
    ScopedModalRunner runner([&](QDialog& d) -> int {
        Find<QRadioButton>(d, 1165)->setChecked(true);
        Find<QRadioButton>(d, 1168)->setChecked(true);
        QTest::mouseClick(Find<QPushButton>(d, 1), Qt::LeftButton);
        EXPECT_EQ(d.result(), 0);  // still open
        return QDialog::Rejected;
    });
    SurveyOptionsDlg options(doc);
    EXPECT_EQ(options.OnSettings(), 0);
    EXPECT_EQ(reporter.Last(), "Password checking is only available when responses are saved to a Network directory.");
    EXPECT_EQ(Settings().block, before);
    EXPECT_FALSE(doc.IsModified());
    // Nothing was copied into the survey folder by the refused OK.
    EXPECT_FALSE(fs::exists(dir / kPasswordFile));
}

// A survey moved away from the folder it recorded gets its password files where it is now;
// the recorded folder is neither made again nor rewritten.
TEST_F(SurveyDialogsTest, PasswordFilesGoWhereAMovedSurveyIs) {
    const fs::path made = dir / "Enquête", now = dir / "Enquête déplacée";
    MoveMadeSurvey(made, now);
    Open(now / "POLL.tb4");
    doc.programFolder = dir / "program";
    fs::create_directories(doc.programFolder);
    std::ofstream(doc.programFolder / kPasswordTemplate) << "template";
    std::ofstream(doc.programFolder / kPasswordNotes) << "notes";
    Settings().block.responseDestination = 0;
    Settings().block.networkGiven = 1;
    Settings().block.networkDirectory = "/srv/poll/";
    ScopedModalRunner runner([&](QDialog& d) -> int {
        Find<QRadioButton>(d, 1165)->setChecked(true);  // a valid password
        Find<QRadioButton>(d, 1168)->setChecked(true);  // final storage
        QTest::mouseClick(Find<QPushButton>(d, 1), Qt::LeftButton);
        return d.result();
    });
    SurveyOptionsDlg options(doc);
    ASSERT_EQ(options.OnSettings(), 1) << reporter.Last();
    EXPECT_EQ(ReadBytes(now / kPasswordFile), ReadBytes(doc.programFolder / kPasswordTemplate));
    EXPECT_EQ(ReadBytes(now / kPasswordNotes), ReadBytes(doc.programFolder / kPasswordNotes));
    int told = 0;
    for (const auto& e : reporter.Entries()) told += e.caption == kSurveyFolderMovedCaption;
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(fs::exists(made));
    EXPECT_EQ(Settings().block.surveyFolder, NormalizeSurveyFolder(Utf8ToCp1252(made.string())));
}

// The used marks of a password file, as they stand on disk.
std::vector<float> UsedMarks(const fs::path& passwords) {
    DataSetFile f;
    EXPECT_TRUE(f.file.Open(passwords, BinFile::Mode::Read));
    EXPECT_EQ(f.ReadHeader(), 0);
    f.open = 1;
    VarInfo info;
    EXPECT_EQ(GetVarInfo(f, info, 2), 0);
    std::vector<float> out(static_cast<std::size_t>(f.header.NumCases()));
    EXPECT_EQ(GetCaseFloats(f, info, 1, f.header.NumCases(), out), 1);
    return out;
}

// Survey/Test Settings with "Each Password can only be used one time" and pretesting chosen,
// Clear Used Passwords pressed (its question answered `answer`), then OK.
int SettingsClearingUsedPasswords(CTabulorDoc& doc, RecordingReporter& reporter, MsgAnswer answer) {
    doc.programFolder = doc.filePath.parent_path().parent_path() / "program";
    fs::create_directories(doc.programFolder);
    std::ofstream(doc.programFolder / kPasswordTemplate) << "template";
    std::ofstream(doc.programFolder / kPasswordNotes) << "notes";
    ScopedModalRunner runner([&](QDialog& d) -> int {
        auto* dialog = dynamic_cast<IdDialog*>(&d);
        dialog->Control<QRadioButton>(1166)->setChecked(true);
        dialog->Control<QRadioButton>(1167)->setChecked(true);
        reporter.Script({answer});
        QTest::mouseClick(dialog->Control<QPushButton>(1444), Qt::LeftButton);
        QTest::mouseClick(dialog->Control<QPushButton>(1), Qt::LeftButton);
        return d.result();
    });
    SurveyOptionsDlg options(doc);
    return options.OnSettings();
}

std::vector<std::string> Questions(const RecordingReporter& reporter) {
    std::vector<std::string> out;
    for (const auto& e : reporter.Entries())
        if (e.buttons != MsgButtons::Ok) out.push_back(e.text);
    return out;
}

// A survey moved away from the folder it recorded clears the used marks of the password file
// where it is now; the recorded folder is neither made again nor looked into.
TEST_F(SurveyDialogsTest, ClearUsedPasswordsOfAMovedSurveyWorksInItsFolder) {
    const fs::path made = dir / "Enquête", now = dir / "Enquête déplacée";
    MoveMadeSurvey(made, now);
    MakePasswordFile(now / kPasswordFile);
    Open(now / "POLL.tb4");
    reporter.Clear();
    ASSERT_EQ(SettingsClearingUsedPasswords(doc, reporter, MsgAnswer::Yes), 1) << reporter.Last();
    EXPECT_EQ(Questions(reporter),
              std::vector<std::string>{ClearUsedQuestion(NormalizeSurveyFolder(now.string()), {})});
    for (float v : UsedMarks(now / kPasswordFile)) EXPECT_TRUE(IsMissing(v));
    EXPECT_FALSE(fs::exists(made));
}

// The recorded folder holds another survey's master: the original a copy was made beside, or
// a new survey made under the old folder's name after this one moved away. Clear Used
// Passwords names that survey and its folder, Return answers No, and No leaves its password
// file as it was; Yes clears it knowingly.
TEST_F(SurveyDialogsTest, ClearUsedPasswordsInAnotherSurveysFolderAsksFirst) {
    struct Row {
        const char* name;
        bool taken;  // moved away, its old folder name taken by the survey NOUVEAU
        MsgAnswer answer;
    };
    const Row rows[] = {{"copied beside it, No", false, MsgAnswer::No},
                        {"old name taken, No", true, MsgAnswer::No},
                        {"old name taken, Yes", true, MsgAnswer::Yes}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        doc.CloseDataSet();
        const fs::path made = dir / row.name / "Enquête", own = dir / row.name / "Ici";
        fs::create_directories(made);
        MakeSurveyMaster(made);
        PlaceSurveyAway(made, own, row.taken);
        MakePasswordFile(made / kPasswordFile);
        const auto theirs = ReadBytes(made / kPasswordFile);
        reporter.Clear();
        Open(own / "POLL.tb4");
        reporter.Clear();
        ASSERT_EQ(SettingsClearingUsedPasswords(doc, reporter, row.answer), 1) << reporter.Last();
        const fs::path other = made / (row.taken ? "NOUVEAU.tb4" : "POLL.tb4");
        const std::string folder = NormalizeSurveyFolder(made.string());
        ASSERT_EQ(Questions(reporter), std::vector<std::string>{ClearUsedQuestion(folder, other)});
        const std::string asked = Questions(reporter)[0];
        EXPECT_NE(asked.find(Utf8ToMessageText(folder)), std::string::npos);
        EXPECT_NE(asked.find(other.filename().string()), std::string::npos);
        for (const auto& e : reporter.Entries()) {
            if (e.buttons != MsgButtons::Ok) {
                EXPECT_EQ(e.byDefault, MsgAnswer::No);
            }
        }
        int told = 0;
        for (const auto& e : reporter.Entries()) told += e.caption == kSurveyFolderMovedCaption;
        EXPECT_EQ(told, 1);
        if (row.answer == MsgAnswer::No) {
            EXPECT_EQ(ReadBytes(made / kPasswordFile), theirs);
        } else {
            for (float v : UsedMarks(made / kPasswordFile)) EXPECT_TRUE(IsMissing(v));
        }
    }
}

// A settings dialog given no folder of its own works in the folder the record names, which
// keeps it in Windows-1252: an accented folder holding another survey is looked into, and
// Clear Used Passwords names that survey with No as the default.
TEST_F(SurveyDialogsTest, ClearUsedPasswordsReadsTheRecordedFolderAsStoredText) {
    const fs::path theirs = dir / "Élèves été";
    fs::create_directories(theirs);
    MakeSurveyMaster(theirs);
    SurveySettingsBlock copy = Settings().block;
    copy.surveyFolder = NormalizeSurveyFolder(Utf8ToCp1252(theirs.string()));
    SurveySettingsDlg dlg(copy, 1, doc.programFolder);
    dlg.dataSetPath = master.tb4;
    reporter.Clear();
    reporter.Script({MsgAnswer::No});
    dlg.OnClearUsed();
    EXPECT_FALSE(dlg.ClearUsedRequested());
    const std::vector<std::string> asked = Questions(reporter);
    EXPECT_EQ(asked, std::vector<std::string>{ClearUsedQuestion(
                         NormalizeSurveyFolder(theirs.string()), theirs / "POLL.tb4")});
    for (const auto& e : reporter.Entries()) {
        if (e.buttons != MsgButtons::Ok) {
            EXPECT_EQ(e.byDefault, MsgAnswer::No);
        }
    }
}

// Last year's survey in "Enquête 2025", with a question's picture, a password list and three
// pretest responses (or, with `files` false, none of them), saved by Save As as
// "Umfrage.tb4" in `base` / `ownName`; `base` holds both folders. The "Survey Folder" message
// the first use of the folder gives is returned.
std::string SaveSurveyIntoAnotherFolder(CTabulorDoc& doc, FakeUi& ui,
                                        RecordingReporter& reporter, const fs::path& base,
                                        bool files, const char* ownName = "Enquête 2026") {
    const fs::path made = base / "Enquête 2025", own = base / ownName;
    fs::create_directories(made);
    fs::create_directories(own);
    MakeSurveyMaster(made);
    if (files) {
        AddPictureQuestions(made / "POLL.tb4", {"Bilder/Karte.bmp"});
        fs::create_directories(made / "Bilder");
        std::ofstream(made / "Bilder" / "Karte.bmp", std::ios::binary) << "BM a map";
        MakePasswordFile(made / kPasswordFile);
        std::ofstream(made / kPasswordNotes) << "notes";
        fs::create_directories(made / kSurveyTempFolder);
        for (int k = 1; k <= 3; ++k)
            std::ofstream(made / kSurveyTempFolder / ("P1A2B0" + std::to_string(k) + ".tbo"))
                << "response " << k;
    }
    doc.CloseDataSet();
    EXPECT_TRUE(doc.OpenDocumentFile(made / "POLL.tb4")) << reporter.Last();
    ui.answers = {own / "Umfrage.tb4"};
    doc.OnFileSaveAs();
    EXPECT_EQ(reporter.Last(), docmsg::kFileSaved);
    reporter.Clear();
    EXPECT_EQ(SurveyFolderOf(doc), NormalizeSurveyFolder(made.string()));
    return reporter.Last();
}

// A teacher re-uses last year's survey: saved into another folder, then File Settings closed
// with OK as the "Survey Folder" message advises. Before the own folder is recorded, one
// question names the picture, the password list and the pretest responses that stay behind,
// Return answering No; No records nothing and leaves every file byte for byte, the settings'
// working file too; Yes records the own folder, which Save writes, and copies nothing. A
// recorded folder holding none of the survey's files is replaced without a question; a folder
// the record cannot spell is not recorded, and the user is told which letters it lacks.
TEST_F(SurveyDialogsTest, AnotherFolderIsRecordedOnlyAfterNamingWhatStaysBehind) {
    struct Row {
        const char* name;
        const char* own;
        bool files;
        std::vector<MsgAnswer> answers;
        bool recorded;
    };
    const Row rows[] = {{"No", "Enquête 2026", true, {MsgAnswer::No}, false},
                        {"Return", "Enquête 2026", true, {}, false},
                        {"Yes", "Enquête 2026", true, {MsgAnswer::Yes}, true},
                        {"nothing stays behind", "Enquête 2026", false, {}, true},
                        {"a folder the record cannot spell", "Klasa Łódź", true, {}, false}};
    SetSurveyFolderQuestion(SurveyFolderQuestionFor);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const fs::path base = dir / AlnumName(r.name);
        const fs::path made = base / "Enquête 2025", own = base / r.own;
        const bool spelt = std::string(r.own) != "Klasa Łódź";
        const std::string told =
            SaveSurveyIntoAnotherFolder(doc, ui, reporter, base, r.files, r.own);
        EXPECT_NE(told.find("File Settings, closed with OK, records the file's own folder "
                            "instead; before it does, it names the survey's files that would "
                            "stay behind in the recorded folder and asks (nothing is copied)."),
                  std::string::npos)
            << told;
        const auto files = FilesBelow(base);
        const auto work = ReadBytes(Settings().WorkingFilePath());
        const bool modified = doc.IsModified();
        reporter.Clear();
        if (!r.answers.empty()) reporter.Script({r.answers[0]});
        {
            FileSettingsDlg dialog(doc, false);
            QTest::mouseClick(dialog.Button(kIdOk), Qt::LeftButton);
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        }
        const std::vector<std::string> asked = Questions(reporter);
        if (r.files && spelt) {
            ASSERT_EQ(asked.size(), 1u);
            const RecordingReporter::Entry& q = reporter.Entries().back();
            EXPECT_EQ(q.caption, "File Settings");
            EXPECT_EQ(q.byDefault, MsgAnswer::No);
            for (const std::string& part :
                 {Utf8ToMessageText(made.string()), Utf8ToMessageText(own.string()),
                  std::string("Bilder/Karte.bmp (G1)"), std::string("password.tb4"),
                  std::string("password.rdm"), std::string("Temp/P1A2B01.tbo"),
                  std::string("Temp/P1A2B03.tbo")})
                EXPECT_NE(asked[0].find(part), std::string::npos) << part << "\n" << asked[0];
        } else {
            EXPECT_TRUE(asked.empty()) << asked.front();
        }
        if (!spelt) {
            EXPECT_EQ(reporter.Last(),
                      "The file's own folder, \"" + Utf8ToMessageText(own.string()) +
                          "\", cannot be recorded as the survey folder, which stays \"" +
                          Utf8ToMessageText(made.string()) +
                          "/\".  Tabulor cannot store the letters " + Utf8ToMessageText("Ł") +
                          " and " + Utf8ToMessageText("ź") +
                          ": texts hold Western European letters (Windows-1252) only. Please "
                          "replace them.");
        }
        EXPECT_EQ(FilesBelow(base), files) << "nothing copied, moved or written";
        if (!r.recorded) {
            EXPECT_EQ(Settings().SurveyFolder(), NormalizeSurveyFolder(Utf8ToCp1252(made.string())));
            EXPECT_EQ(ReadBytes(Settings().WorkingFilePath()), work);
            EXPECT_EQ(doc.IsModified(), modified);
            continue;
        }
        const std::string ownRecord = NormalizeSurveyFolder(Utf8ToCp1252(own.string()));
        EXPECT_EQ(Settings().SurveyFolder(), ownRecord);
        EXPECT_TRUE(doc.IsModified());
        doc.OnFileSave();
        EXPECT_EQ(Decode(own / "Umfrage.ss4").block.surveyFolder, ownRecord);
        for (const auto& [name, bytes] : FilesBelow(base)) {
            if (name.rfind("Enquête 2026/", 0) != 0) {
                EXPECT_EQ(files.at(name), bytes) << name;
            }
        }
    }
    SetSurveyFolderQuestion({});
}

// Yes, and the settings' working file cannot take the new folder, at each of its writes: the
// user is told that the recorded folder stays, the record in memory and the file beside the
// data set keep it, the document is not marked modified, and a later Save writes the
// settings whole with the recorded folder.
TEST_F(SurveyDialogsTest, AFolderThatCannotBeWrittenIsToldAndTheRecordedOneStays) {
    SetSurveyFolderQuestion(SurveyFolderQuestionFor);
    bool written = false;
    for (long writes = 0; !written && writes < 20; ++writes) {
        SCOPED_TRACE(writes);
        const fs::path base = dir / ("fail" + std::to_string(writes));
        const fs::path made = base / "Enquête 2025", own = base / "Enquête 2026";
        SaveSurveyIntoAnotherFolder(doc, ui, reporter, base, true);
        const auto files = FilesBelow(base);
        const std::string recorded = NormalizeSurveyFolder(Utf8ToCp1252(made.string()));
        reporter.Script({MsgAnswer::Yes});
        BinFile::InjectWriteFailureAfter(writes);
        {
            FileSettingsDlg dialog(doc, false);
            QTest::mouseClick(dialog.Button(kIdOk), Qt::LeftButton);
        }
        ClearInjectedFailures();
        written = Settings().SurveyFolder() != recorded;
        if (written) {
            EXPECT_EQ(Settings().SurveyFolder(), NormalizeSurveyFolder(Utf8ToCp1252(own.string())));
            EXPECT_NE(writes, 0) << "the first write failed, yet the folder was recorded";
            break;
        }
        EXPECT_EQ(reporter.Last(),
                  "The survey folder could not be recorded: the settings could not be written.  "
                  "The survey folder stays \"" + Utf8ToMessageText(made.string()) + "/\".");
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(FilesBelow(base), files);
        doc.SetModifiedFlag(true);
        doc.OnFileSave();
        EXPECT_EQ(Decode(own / "Umfrage.ss4").block.surveyFolder, recorded);
    }
    EXPECT_TRUE(written) << "the folder was never recorded";
    SetSurveyFolderQuestion({});
}

TEST_F(SurveyDialogsTest, WelcomeOverTheLimitIsRefusedAndAcceptedChangesAreSaved) {
    ScopedModalRunner runner([&](QDialog& d) -> int {
        if (auto* w = dynamic_cast<WelcomeScreenDlg*>(&d)) {
            RichDescEdit* e = w->Editor();
            e->clear();
            QTextCursor c(e->document());
            for (int i = 0; i < 900; ++i) {
                QTextCharFormat f;
                f.setFontWeight(i % 2 ? QFont::Bold : QFont::Normal);
                c.insertText(QStringLiteral("w"), f);
            }
            QTest::mouseClick(Find<QPushButton>(d, 1), Qt::LeftButton);
            EXPECT_EQ(d.result(), 0);
            EXPECT_EQ(reporter.Last(), kTooManyFormatCodes);
            std::string empty;
            e->SetRtf(empty);
            QTest::keyClicks(e, "Welcome, ");
            QTest::keyClick(e, Qt::Key_B, Qt::ControlModifier);
            QTest::keyClicks(e, "please");
            QTest::mouseClick(Find<QPushButton>(d, 1), Qt::LeftButton);
            EXPECT_EQ(d.result(), QDialog::Accepted);
            return d.result();
        }
        auto* s = dynamic_cast<SurveySettingsDlg*>(&d);
        EXPECT_NE(s, nullptr);
        s->OnEditMessage();
        Find<QRadioButton>(d, 1163)->setChecked(true);  // Study
        Find<QCheckBox>(d, 1432)->setChecked(true);
        QTest::mouseClick(Find<QPushButton>(d, 1), Qt::LeftButton);
        return d.result();
    });
    SurveyOptionsDlg options(doc);
    ASSERT_EQ(options.OnSettings(), 1);
    EXPECT_TRUE(doc.IsModified());
    doc.OnFileSave();
    const SurveySettingsData saved = Decode(master.ss4);
    EXPECT_EQ(saved.block.entryType, 2);
    EXPECT_EQ(saved.block.partialKept, 0);
    EXPECT_EQ(saved.block.welcomeCustomised, 1);
    const RichText runs = ReadRichText(saved.block.welcome);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "Welcome, ");
    EXPECT_FALSE(runs[0].bold);
    EXPECT_EQ(runs[1].text, "please");
    EXPECT_TRUE(runs[1].bold);
    EXPECT_EQ(runs[1].halfPoints, SizeIndexHalfPoints(2));  // typed in the Large default
}

TEST_F(SurveyDialogsTest, TwoVariablesCannotHaveSkips) {
    // A survey file with two variables: the master with six deleted is not needed; the count
    // check comes first.
    doc.dataSet.header.SetNumVars(2);
    SurveyOptionsDlg options(doc);
    EXPECT_EQ(options.OnSkipsFilters(), 0);
    EXPECT_EQ(reporter.Last(),
              "The file must have at least 3 variables before adding skips.\r\n(Use the Define "
              "and Edit Variables task to copy or create variables.)");
    doc.dataSet.header.SetNumVars(8);
}

// Combine Respondents opens the wizard on the open file; in Study mode it says why not and
// opens nothing.
TEST_F(SurveyDialogsTest, CombineRespondentsOpensTheWizardOutsideStudyMode) {
    for (const int entryType : {0, 2}) {
        SCOPED_TRACE(entryType);
        Settings().block.entryType = entryType;
        reporter.Clear();
        int wizards = 0;
        ScopedModalRunner runner([&](QDialog& d) -> int {
            if (dynamic_cast<CombineSheet*>(&d)) ++wizards;
            return QDialog::Rejected;
        });
        SurveyOptionsDlg options(doc);
        Find<QPushButton>(options, 1428)->click();
        EXPECT_EQ(wizards, entryType == 2 ? 0 : 1);
        if (entryType == 2) {
            EXPECT_EQ(reporter.Last(),
                      "File is set in Study mode -- will not generate cases in this mode.");
        }
    }
}

// A description as the editor's first writer stored it (the start words and a size word at
// once: "\fs17 \fs19 ") reads as its text wherever the program shows or writes it: the store's
// reader, the variable description of the Variables dialog and the bank picker, the skip
// dialog's heading, the codebook's screen and saved text, and the combined file.
TEST_F(SurveyDialogsTest, AnOldRichDescriptionReadsAsItsTextEverywhere) {
    const std::string body =
        "\\deflang1033\\pard\\plain\\f0\\fs17 \\fs19 Which \\b region\\b0  are you in?\\par ";
    const std::string plain = "Which region are you in?";
    doc.CloseDataSet();
    {
        DataSetFile f;
        ASSERT_TRUE(f.file.Open(master.tb4, BinFile::Mode::ReadWrite));
        ASSERT_EQ(f.ReadHeader(), 0);
        ASSERT_EQ(PutVarEntry(f, kDescriptionArea, 1, StoredDescription(body), true), 1);
        ASSERT_EQ(f.WriteHeader(), 0);
    }
    Open(master.tb4);
    DataSetFile& f = doc.dataSet;
    VarInfo region;
    ASSERT_EQ(GetVarInfo(f, region, 1), 0);
    std::string raw;
    ASSERT_EQ(GetVarDescriptionRaw(f, 1, raw), 0);
    ASSERT_EQ(raw, std::string(TrimRight(body))) << "the file keeps the old writer's body";

    std::vector<std::pair<std::string, std::string>> shown;  // (place, text)
    std::string text;
    GetVarDescription(f, region, text, 4096);
    shown.emplace_back("description reader", text);
    GetVarLabel(f, region, text, 4096);
    shown.emplace_back("label reader", text);
    shown.emplace_back("Variables dialog and bank picker", BuildVarDescription(f, 1));

    ScopedModalRunner runner([&](QDialog& d) -> int {
        if (auto* view = dynamic_cast<SkipsFiltersDlg*>(&d)) {
            Find<QLineEdit>(d, 1016)->setText("REGION");
            view->OnSkips();
            return QDialog::Rejected;
        }
        if (dynamic_cast<AddSkipsDlg*>(&d))
            shown.emplace_back("skip dialog", Find<QLabel>(d, 1194)->text().toStdString());
        return QDialog::Rejected;
    });
    SurveyOptionsDlg options(doc);
    options.OnSkipsFilters();

    StoreCaseSource source(f);
    CaseMatrix setup;
    CodebookSettings codebook;
    CodebookBuilder builder(f, source, setup, codebook, &Settings());
    CodebookEntry entry;
    builder.BuildEntry(1, false, entry);
    shown.emplace_back("codebook screen", entry.text);
    builder.BuildEntry(1, true, entry);
    shown.emplace_back("codebook print", entry.text);
    shown.emplace_back("codebook saved text",
                       BuildCodebookFileText(builder, f, master.tb4.string(), {1}, codebook));

    fs::create_directories(dir / "Temp");
    std::ofstream(dir / "Temp" / "P1A2B01.tbo", std::ios::binary)
        << MakeResponseFileText(8, "2,4,3615,3624,2.1,69.05,41.3,20");
    CombineEngine combine(f, 0);
    combine.namePattern = (dir / "Temp").string() + "/P1A2B*.tbo";
    ASSERT_EQ(combine.Run(), 1) << reporter.Last();
    const int combinedRegion = FindVarInNameCache(combine.combined, "REGION", false);
    ASSERT_GT(combinedRegion, 0);
    ASSERT_EQ(GetVarDescriptionRaw(combine.combined, combinedRegion, text), 0);
    shown.emplace_back("combined file", text);

    ASSERT_EQ(shown.size(), 8u) << [&] {
        std::string places;
        for (const auto& p : shown) places += p.first + "; ";
        return places;
    }();
    for (const auto& [place, t] : shown) {
        SCOPED_TRACE(place);
        EXPECT_NE(t.find(plain), std::string::npos) << t;
        EXPECT_EQ(t.find("s19"), std::string::npos) << t;
        EXPECT_EQ(t.find("fs1"), std::string::npos) << t;
        EXPECT_EQ(t.find('\\'), std::string::npos) << t;
    }
    EXPECT_EQ(shown[0].second, plain);
    EXPECT_EQ(shown[3].second, "1) REGION -- " + plain);
    EXPECT_EQ(shown[7].second, plain);
}

}  // namespace tb::test
