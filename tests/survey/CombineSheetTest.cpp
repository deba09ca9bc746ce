// The Combine Respondents wizard over a survey/test file opened by the document.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <fstream>
#include <functional>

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
    EXPECT_EQ(Text(w, CombinePage2::kSummaryId).toStdString(),
              "Number of Cases:  2\nNumber of Variables:  9\n(1 Duplicates replaced cases, 0 "
              "were discarded)");
    auto* page = static_cast<CombinePage2*>(w.ActivePage());
    EXPECT_EQ(page->SkippedList()->toPlainText().toStdString(),
              "Skipped K3A7Q04.tbo: made for a file with 9 variables, not the 7 of this "
              "survey/test file.");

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

// Pupils added to the class's results file while a colleague saves that file again with a
// case she typed, by another program's save (a new file put in its place) or by a write in
// place: Save File over it asks, naming it, No by default; No leaves the file as she saved it,
// and the combined file stays to be saved; Yes replaces it. A results file nobody changed, or
// another name, is saved without the question.
TEST_F(CombineSheetTest, SavingOverAResultsFileChangedSinceItWasReadAsks) {
    struct Case {
        const char* name;
        bool inPlace;
        MsgAnswer answer;
    };
    const Case cases[] = {{"saved by another program, No", false, MsgAnswer::No},
                          {"written in place, No", true, MsgAnswer::No},
                          {"saved by another program, Yes", false, MsgAnswer::Yes}};
    OpenSurvey("K3A7Q");
    const fs::path temp = dir / "Temp", results = dir / "class.tb4";
    for (int i = 1; i <= 5; ++i)
        WriteResponse(temp / CFormat("K3A7Q%02d.tbo", i), Record(CFormat("P%02d", i)));
    // The colleague's file: the class with the case she typed.
    WriteResponse(dir / "typed" / "T.tbo", Record("TYPED"));
    const auto save = [&](const std::string& pattern, const fs::path& from, const fs::path& to) {
        CombineEngine e(doc.dataSet, 0);
        e.namePattern = pattern;
        if (!from.empty()) {
            e.createNew = 0;
            e.existingFile = from;
        }
        ASSERT_EQ(e.Run(), 1) << reporter.Last();
        ASSERT_EQ(e.SaveCombined(to), 1) << reporter.Last();
    };
    const auto idsOf = [](const fs::path& path) {
        DataSetFile f;
        OpenDataSet(path, f);
        std::vector<std::string> ids;
        for (int k = 1; k <= f.header.NumCases(); ++k) ids.push_back(CaseValues(f, k).at(0));
        return ids;
    };
    ASSERT_NO_FATAL_FAILURE(save((temp / "*.tbo").string(), {}, dir / "week1.tb4"));
    ASSERT_NO_FATAL_FAILURE(
        save((dir / "typed" / "*.tbo").string(), dir / "week1.tb4", dir / "theirs.tb4"));
    const auto theirs = ReadBytes(dir / "theirs.tb4");
    WriteResponse(temp / "K3A7Q06.tbo", Record("P06"));
    const std::vector<std::string> ours = {"P01", "P02", "P03", "P04", "P05", "P06"};
    // Step 2 reads the results file; then the colleague saves; then Save File.
    const auto combineWhileSheSaves = [&](CombineSheet& w, const std::function<void()>& herSave,
                                          MsgAnswer answer) {
        w.Next();
        w.chooseExistingFile = [&] { return results; };
        ControlAs<QPushButton>(w.ActivePage(), CombinePage1::kChooseId)->click();
        ControlAs<QRadioButton>(&w, CombinePage1::kFirstId)->setChecked(true);
        w.Next();
        ASSERT_EQ(w.ActiveIndex(), 2) << reporter.Last();
        herSave();
        reporter.Clear();
        reporter.Script({answer});
        w.chooseSaveFile = [&] { return results; };
        ControlAs<QPushButton>(w.ActivePage(), CombinePage2::kSaveId)->click();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::copy_file(dir / "week1.tb4", results, fs::copy_options::overwrite_existing);
        CombineSheet w(doc);
        combineWhileSheSaves(
            w,
            [&] {
                if (c.inPlace) {
                    std::ofstream(results, std::ios::binary | std::ios::trunc)
                        .write(reinterpret_cast<const char*>(theirs.data()),
                               static_cast<std::streamsize>(theirs.size()));
                } else {
                    std::string why;
                    ASSERT_TRUE(ReplaceFile(results, theirs, &why)) << why;
                }
            },
            c.answer);
        ASSERT_FALSE(reporter.Empty());
        const auto& asked = reporter.Entries().front();
        EXPECT_EQ(asked.caption, "File Changed");
        EXPECT_EQ(asked.text, combinemsg::ChangedSinceReadText("\"class.tb4\""));
        EXPECT_EQ(asked.buttons, MsgButtons::YesNo);
        EXPECT_EQ(asked.byDefault, MsgAnswer::No);
        auto* page = static_cast<CombinePage2*>(w.ActivePage());
        if (c.answer == MsgAnswer::No) {
            EXPECT_EQ(reporter.Entries().size(), 1u) << reporter.Last();
            EXPECT_EQ(ReadBytes(results), theirs);
            EXPECT_FALSE(page->Saved());
            // The combined file is still there to be saved under another name.
            w.chooseSaveFile = [&] { return dir / "ours.tb4"; };
            ControlAs<QPushButton>(w.ActivePage(), CombinePage2::kSaveId)->click();
            EXPECT_EQ(reporter.Last(), combinemsg::kSaved);
            EXPECT_EQ(idsOf(dir / "ours.tb4"), ours);
        } else {
            EXPECT_EQ(reporter.Last(), combinemsg::kSaved);
            EXPECT_TRUE(page->Saved());
            EXPECT_EQ(idsOf(results), ours);
        }
        w.Finish();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    // Nobody saved it meanwhile: replaced without a word but the save's.
    fs::copy_file(dir / "week1.tb4", results, fs::copy_options::overwrite_existing);
    CombineSheet w(doc);
    combineWhileSheSaves(
        w, [] {}, MsgAnswer::No);
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{combinemsg::kSaved});
    EXPECT_EQ(idsOf(results), ours);
    w.Finish();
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

// A class of pupils over a week: a pupil who answered twice, a file cut short, answers that do
// not fit; a second Combine adds the late pupils to the saved first one (one of them cut short
// too). On both FINISHED pages every file that loses a pupil is named, with its reason, in the
// rows the page shows, the duplicates are counted and listed below them, and the window with
// Save File and Finish stays on the screen (the test's screen is smaller than 1024x720).
TEST_F(CombineSheetTest, AClassesSkippedFilesStayInSightWithSaveAndFinishOnTheScreen) {
    struct Case {
        const char* name;
        int pupils;  // answering once, as they should
        bool twice;  // a pupil answered twice
        bool misfit;  // a file whose answers do not fit
    };
    for (const Case& c :
         {Case{"a class of 30 files", 27, true, true}, Case{"56 files", 53, true, true},
          Case{"a class of 21 files, one of them cut short", 20, false, false}}) {
        SCOPED_TRACE(c.name);
        OpenSurvey("K3A7Q");
        const fs::path temp = dir / "Temp";
        fs::remove_all(temp);
        const auto name = [](int i, const char* tail = "") {
            return CFormat("K3A7Q%02d%s.tbo", i, tail);
        };
        const auto pupil = [](int i) { return CFormat("P%02d", i); };
        for (int i = 1; i <= c.pupils; ++i) {
            WriteResponse(temp / name(i), Record(pupil(i), std::to_string(1 + i % 5)));
            SetAge(temp / name(i), i);
        }
        if (c.twice) {
            WriteResponse(temp / name(7, "b"), Record(pupil(7), "2"));  // the same pupil, later
            SetAge(temp / name(7, "b"), 500);
        }
        const std::string whole = MakeResponseFileText(kSurveyVars, Record(pupil(c.pupils + 1)));
        WriteFile(temp / name(c.pupils + 1), whole.substr(0, whole.size() / 2));
        if (c.misfit) WriteResponse(temp / name(c.pupils + 2), Record(pupil(c.pupils + 2), "9"));
        ASSERT_EQ(std::distance(fs::directory_iterator(temp), fs::directory_iterator()),
                  c.pupils + 1 + c.twice + c.misfit);
        const std::string cutShort = "Skipped " + name(c.pupils + 1) + ": cut short (no end mark).";
        const std::string misfit = "Skipped " + name(c.pupils + 2) +
                                   ": the answers do not fit the questions (SCORE: 9 is not "
                                   "within 1 to 5).";

        // Every line in `lost` is shown whole in the list's rows, before the duplicates (none
        // when `duplicates` is empty); the buttons are on the screen.
        const auto expectInSight = [&](CombineSheet& w, const std::vector<std::string>& lost,
                                       const std::string& duplicates) {
            QApplication::processEvents();
            QApplication::processEvents();
            const QRect screen = w.screen()->availableGeometry();
            // Nothing of the page is cut off or squeezed, and the whole window is on the screen.
            QWidget* page = w.ActivePage();
            EXPECT_GE(w.height(), w.minimumSizeHint().height());
            EXPECT_GE(page->height(), page->layout()->minimumHeightForWidth(page->width()));
            EXPECT_TRUE(screen.contains(w.frameGeometry()))
                << w.frameGeometry().y() << "+" << w.frameGeometry().height();
            for (auto* b : {ControlAs<QPushButton>(w.ActivePage(), CombinePage2::kSaveId),
                            ControlAs<QPushButton>(&w, WizardSheet::kFinishId)}) {
                const QString id = b->text();
                ASSERT_TRUE(b->isVisible()) << id.toStdString();
                const QRect global(b->mapToGlobal(QPoint(0, 0)), b->size());
                EXPECT_TRUE(screen.contains(global)) << id.toStdString() << " at y " << global.y();
            }
            auto* list = static_cast<CombinePage2*>(w.ActivePage())->SkippedList();
            ASSERT_TRUE(list->isVisible());
            const QStringList lines = list->toPlainText().split(QLatin1Char('\n'));
            ASSERT_GE(lines.size(), static_cast<int>(lost.size()) + !duplicates.empty());
            for (std::size_t i = 0; i < lost.size(); ++i) {
                EXPECT_EQ(lines.at(static_cast<int>(i)).toStdString(), lost[i]);
                QTextCursor at(list->document()->findBlockByNumber(static_cast<int>(i)));
                at.movePosition(QTextCursor::EndOfBlock);
                EXPECT_TRUE(list->viewport()->rect().contains(list->cursorRect(at)))
                    << lost[i] << " is out of sight";
            }
            if (duplicates.empty()) {
                EXPECT_EQ(lines.size(), static_cast<int>(lost.size()));
            } else {
                EXPECT_EQ(lines.at(static_cast<int>(lost.size())).toStdString(), duplicates);
            }
        };
        const auto withMisfit = [&](const std::string& cut) {
            return c.misfit ? std::vector<std::string>{cut, misfit} : std::vector<std::string>{cut};
        };

        // Week one: a new file, keeping the first response.
        {
            CombineSheet w(doc);
            w.show();
            w.Next();
            ControlAs<QRadioButton>(&w, CombinePage1::kFirstId)->setChecked(true);
            reporter.Clear();
            w.Next();
            ASSERT_EQ(w.ActiveIndex(), 2) << reporter.Last();
            EXPECT_EQ(Text(w, CombinePage2::kSummaryId).toStdString(),
                      CFormat("Number of Cases:  %d\nNumber of Variables:  9", c.pupils) +
                          (c.twice ? "\n(1 Duplicates discarded)" : ""));
            expectInSight(
                w, withMisfit(cutShort),
                c.twice ? "Skipped 1 file: duplicate, the response written first is kept:" : "");
            w.chooseSaveFile = [this] { return dir / "class.tb4"; };
            ControlAs<QPushButton>(w.ActivePage(), CombinePage2::kSaveId)->click();
            ASSERT_EQ(reporter.Last(), combinemsg::kSaved);
            w.Finish();
        }

        // Week two: a late pupil and a late file cut short, added to the saved file.
        WriteResponse(temp / name(c.pupils + 3), Record(pupil(c.pupils + 3), "4"));
        const std::string lateWhole =
            MakeResponseFileText(kSurveyVars, Record(pupil(c.pupils + 4)));
        WriteFile(temp / name(c.pupils + 4), lateWhole.substr(0, lateWhole.size() - 12));
        CombineSheet w(doc);
        w.show();
        w.Next();
        w.chooseExistingFile = [this] { return dir / "class.tb4"; };
        ControlAs<QPushButton>(w.ActivePage(), CombinePage1::kChooseId)->click();
        ControlAs<QRadioButton>(&w, CombinePage1::kFirstId)->setChecked(true);
        reporter.Clear();
        w.Next();
        ASSERT_EQ(w.ActiveIndex(), 2) << reporter.Last();
        EXPECT_TRUE(Text(w, CombinePage2::kSummaryId)
                        .startsWith(QString::fromStdString(CFormat(
                            "Number of Cases:  %d\nNumber of Variables:  9\n(1 New Cases)",
                            c.pupils + 1))));
        // The files of week one that lost a pupil are read again and said again; the late one
        // cut short is named with them.
        const std::string cutShorts = "Skipped " + name(c.pupils + 1) + " and " +
                                      name(c.pupils + 4) + ": cut short (no end mark).";
        expectInSight(w, withMisfit(cutShorts),
                      CFormat("Skipped %d files: already in the combined file (the first "
                              "response is kept):",
                              c.pupils + c.twice));
        reporter.Script({MsgAnswer::Ok});
        w.Finish();
        EXPECT_EQ(w.result(), QDialog::Accepted);
        reporter.Clear();
        doc.CloseDataSet();
    }
}

// Files named with accented letters and with letters Windows-1252 lacks are listed as the file
// system names them, and an accented answer that does not fit is quoted as it was written.
TEST_F(CombineSheetTest, SkippedFilesAreListedAsNamedOnDisk) {
    OpenSurvey("K3A7Q");
    const fs::path temp = dir / "Temp";
    WriteResponse(temp / "K3A7Q01.tbo", Record("P01"));
    const std::string whole = MakeResponseFileText(kSurveyVars, Record("P02"));
    WriteFile(temp / "K3A7Q \xC5\x81\xC3\xB3" "d\xC5\xBA.tbo", whole.substr(0, whole.size() / 2));
    WriteResponse(temp / "K3A7Q \xC3\x89l\xC3\xA8ve.tbo",
                  Record("P03", "3", "1,0,1,2", "2.5", "Zo\xEB"));  // a text without its quotes
    CombineSheet w(doc);
    w.show();
    w.Next();
    w.Next();
    ASSERT_EQ(w.ActiveIndex(), 2) << reporter.Last();
    const QStringList lines =
        static_cast<CombinePage2*>(w.ActivePage())->SkippedList()->toPlainText().split('\n');
    for (const char* line :
         {"Skipped K3A7Q \xC5\x81\xC3\xB3" "d\xC5\xBA.tbo: cut short (no end mark).",
          "Skipped K3A7Q \xC3\x89l\xC3\xA8ve.tbo: the answers do not fit the questions (WORD: "
          "Zo\xC3\xAB is not in double quotes)."})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << lines.join('|').toStdString();
    EXPECT_EQ(lines.size(), 2);
    reporter.Script({MsgAnswer::Ok});
    w.reject();
}

}  // namespace
}  // namespace tb::test
