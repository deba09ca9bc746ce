// The document and old-version data sets: opening one works on its conversion, a failed
// conversion gives up the open, and Save As with the "tb3" extension writes the old layout.
#include <gtest/gtest.h>

#include "shell/DocumentFixture.h"
#include "Tb3Fixture.h"
#include "fileops/tb3/Tb3Converter.h"
#include "fileops/tb3/Tb3Losses.h"
#include "datastore/CategoryLabels.h"
#include "datastore/VarInfo.h"
#include "shell/DocumentMessages.h"
#include "analyses/univariate/UnivarResult.h"
#include "datastore/StoreCaseSource.h"
#include "datastore/VarWriter.h"
#include "platform/ReplaceFile.h"
#include "recode/RecodeEngine.h"
#include "shell/AvailabilityChecks.h"
#include "shell/CompanionFiles.h"
#include "shell/FrameCommands.h"
#include "support/FileTesting.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

class Tb3DocumentTest : public DocumentTest {
protected:
    void SetUp() override {
        Tb3Shape s;
        Tb3Var sex = NumberVar("SEX", 1, 0, {1, 2, 2, 1, 2, 1});
        sex.def.record.minimum = 1;
        sex.def.record.maximum = 2;
        sex.def.AddLabel(1, "Male");
        sex.def.AddLabel(2, "Female");
        s.vars.push_back(sex);
        s.vars.push_back(NumberVar("AGE", 3, 0, {20, 31, 45, 52, 67, 18}));
        MakeCurrentFile(current, s);
        DataSetFile f;
        OpenDataSet(f, current);
        ASSERT_TRUE(Tb3Converter().ConvertTb4ToTb3(f, old));
    }

    // File > Save As to `target`, answering a question, if one comes, with `answer`.
    void SaveAsAnswering(const fs::path& target, MsgAnswer answer) {
        reporter.Script({answer});
        ui.answers = {target};
        doc.OnFileSaveAs();
    }

    fs::path current = dir / "POLL.tb4";
    fs::path old = dir / "POLL.tb3";
};

TEST_F(Tb3DocumentTest, OpeningAnOldFileWorksOnItsConversionMarkedModified) {
    Open(old);
    EXPECT_EQ(doc.dataSet.workingCopy, 1);
    EXPECT_EQ(doc.dataSet.versionOnDisk, 3);
    EXPECT_EQ(doc.dataSet.header.Version(), 4);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.title, "POLL.tb3");
    EXPECT_EQ(Numbers(doc.dataSet, 2, 6), (std::vector<float>{20, 31, 45, 52, 67, 18}));
    EXPECT_EQ(TempFiles().size(), 1u);
}

// An old file may be shorter than a current header: the hand-made one (data/make_hand_tb3.py)
// has 818 bytes.
TEST_F(Tb3DocumentTest, ASmallOldFileOpens) {
    const fs::path hand = dir / "HAND.tb3";
    fs::copy_file(fs::path(TABULOR_SOURCE_DIR) / "tests/fileops/tb3/data/HAND.tb3", hand);
    ASSERT_LT(fs::file_size(hand), 2496u);
    Open(hand);
    EXPECT_EQ(doc.dataSet.versionOnDisk, 3);
    EXPECT_EQ(doc.dataSet.header.NumVars(), 5);
    EXPECT_EQ(Numbers(doc.dataSet, 4, 3), (std::vector<float>{1500.5f, kMissing, 2750.25f}));
}

TEST_F(Tb3DocumentTest, FailedConversionGivesUpTheOpen) {
    auto bytes = ReadBytes(old);
    const std::int64_t record = OldRecordAt(bytes, 1);
    bytes[record + 34] = 0;  // the first label entry names category slot 0
    WriteBytes(old, bytes);
    EXPECT_FALSE(doc.OpenDocumentFile(old));
    const std::vector<std::string> texts = reporter.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].substr(0, 14), "File damaged: ");
    EXPECT_EQ(texts[1], kTb3ConvertErrorMessage);
    EXPECT_EQ(doc.dataSet.open, 0);
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(Tb3DocumentTest, SaveAsTb3WritesTheOldLayoutAndKeepsTheWorkingCopy) {
    Open(current);
    const fs::path target = dir / "COPY.TB3";
    ui.answers.push_back(target);
    doc.OnFileSaveAs();
    ASSERT_EQ(reporter.Last(), kTb3SavedMessage);
    EXPECT_EQ(reporter.Entries().back().icon, MsgIcon::Information);
    EXPECT_EQ(doc.filePath, fs::absolute(current));
    EXPECT_EQ(doc.dataSet.header.Version(), 4);

    // What was written opens again through the conversion with the same values and labels.
    reporter.Clear();
    Open(target);
    EXPECT_EQ(Numbers(doc.dataSet, 1, 6), (std::vector<float>{1, 2, 2, 1, 2, 1}));
    EXPECT_EQ(Numbers(doc.dataSet, 2, 6), (std::vector<float>{20, 31, 45, 52, 67, 18}));
}

TEST_F(Tb3DocumentTest, SaveAsTb3RefusesALinkAtTheChosenName) {
    Open(current);
    const fs::path elsewhere = dir / "victim.txt";
    WriteBytes(elsewhere, {'k', 'e', 'e', 'p'});
    fs::create_symlink(elsewhere, dir / "LINK.tb3");
    ui.answers.push_back(dir / "LINK.tb3");
    doc.OnFileSaveAs();
    EXPECT_NE(reporter.Last(), kTb3SavedMessage);
    EXPECT_EQ(ReadBytes(elsewhere), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
}

// Saving a converted data set: Save proposes the same name with ".tb4" in the old file's
// folder; after it the document is that file, unmodified, and the command that asked goes on.
TEST_F(Tb3DocumentTest, SavingAConvertedFileMakesATb4BesideItAndGoesOn) {
    fs::create_directory(dir / "Data");
    doc.dataFolder = dir / "Data";
    Open(old);
    const auto oldBytes = ReadBytes(old);
    reporter.Script({MsgAnswer::Yes});  // "Save changes to POLL.tb3?"
    ui.answers = {dir / "POLL.tb4"};    // the name the dialog proposes, accepted
    EXPECT_TRUE(doc.SaveModified());
    ASSERT_EQ(ui.requests.size(), 1u);
    EXPECT_EQ(ui.requests[0].proposedName, "POLL.tb4");
    EXPECT_EQ(ui.requests[0].folder, fs::absolute(dir.Path()));
    EXPECT_EQ(reporter.Last(), docmsg::kFileSaved);
    EXPECT_EQ(doc.title, "POLL.tb4");
    EXPECT_EQ(doc.filePath, dir / "POLL.tb4");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.dataSet.versionOnDisk, 4);
    EXPECT_EQ(ReadBytes(old), oldBytes);
    // No question comes back, and the new file is a current-version data set.
    reporter.Clear();
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(reporter.Empty());
    DataSetFile saved;
    OpenDataSet(saved, dir / "POLL.tb4");
    EXPECT_EQ(saved.header.Version(), 4);
    EXPECT_EQ(Numbers(saved, 2, 6), (std::vector<float>{20, 31, 45, 52, 67, 18}));
}

// Save As ".tb3" says what the old layout cannot keep before writing; Cancel writes nothing,
// OK writes a file that loses exactly what was listed.
TEST_F(Tb3DocumentTest, SaveAsTb3ListsTheLossesAndCancelWritesNothing) {
    constexpr int kCode8 = 1, kFloat = 3, kDouble = 4, kText = 8;
    Tb3Shape s;
    Tb3Var sex = NumberVar("SEX", kCode8, 0, {1, 2, 2, 1, 2, 1});
    sex.def.record.minimum = 1;
    sex.def.record.maximum = 2;
    sex.def.AddLabel(1, "Male");
    sex.def.AddLabel(2, "Female");
    s.vars.push_back(sex);
    Tb3Var region = NumberVar("REGION", kFloat, 0, {1, 2, 3, 4, 1, 2});
    region.def.record.minimum = 1;
    region.def.record.maximum = 4;
    region.def.AddLabel(1, "Northeast");
    region.def.AddLabel(4, "West");
    s.vars.push_back(region);
    Tb3Var many = NumberVar("MANY", kCode8, 0, {1, 2, 3, 4, 5, 6});
    many.def.record.minimum = 1;
    many.def.record.maximum = 101;
    many.def.AddLabel(1, "first");
    s.vars.push_back(many);
    Tb3Var party = NumberVar("PARTY", kCode8, 0, {1, 2, 1, 2, 1, 2});
    party.def.record.minimum = 1;
    party.def.record.maximum = 2;
    party.def.AddLabel(1, "Democrat", "Democratic Party");
    party.def.AddLabel(2, "Other", "Other");
    s.vars.push_back(party);
    Tb3Var money = NumberVar("MONEY", kDouble, 2, {});
    money.doubles = {1, 2, 3, 4, 5, 6};
    s.vars.push_back(money);
    s.vars.push_back(TextVar("NAME", kText, 3, {"abc", "def", "ghi", "jkl", "mno", "pqr"}));
    s.weightVar = 5;
    const fs::path rich = dir / "RICH.tb4";
    MakeCurrentFile(rich, s);
    Open(rich);
    const Tb3Losses losses = FindTb3Losses(doc.dataSet);
    EXPECT_EQ(losses.labelsLost, (std::vector<std::string>{"REGION", "MANY"}));
    EXPECT_EQ(losses.longLabelsCut, std::vector<std::string>{"PARTY"});
    EXPECT_EQ(losses.valuesLost, std::vector<std::string>{"MONEY"});
    EXPECT_EQ(losses.weightRemoved, "MONEY");
    const std::string question =
        "A TB3 file cannot keep everything in this data set:\r\n"
        "\r\nCategory labels are lost for: REGION, MANY\r\n"
        "\r\nOnly the short category labels are kept for: PARTY\r\n"
        "\r\nValues are not saved (double precision or open-ended text) for: MONEY\r\n"
        "\r\nThe weight variable MONEY is removed.\r\n"
        "\r\nSave as TB3 anyway?";

    const std::vector<std::string> before = FilesIn(dir.Path());
    const auto work = ReadBytes(doc.dataSet.workFileName);
    const fs::path target = dir / "RICH.tb3";
    reporter.Script({MsgAnswer::Cancel});
    ui.answers = {target};
    doc.OnFileSaveAs();
    ASSERT_EQ(reporter.Entries().size(), 1u);
    EXPECT_EQ(reporter.Entries()[0].text, question);
    EXPECT_EQ(reporter.Entries()[0].buttons, MsgButtons::OkCancel);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(FilesIn(dir.Path()), before);
    EXPECT_EQ(ReadBytes(doc.dataSet.workFileName), work);

    reporter.Clear();
    reporter.Script({MsgAnswer::Ok});
    ui.answers = {target};
    doc.OnFileSaveAs();
    ASSERT_TRUE(fs::exists(target));
    DataSetFile f;
    OpenDataSet(f, target);
    const auto labelCount = [&f](int n) {
        VarInfo info;
        EXPECT_EQ(GetVarInfo(f, info, n), 0);
        std::vector<std::string> labels;
        std::vector<float> values;
        return GetCategoryLabelList(f, info, labels, values);
    };
    EXPECT_EQ(labelCount(1), 2);  // SEX keeps its labels
    EXPECT_EQ(labelCount(2), 0);  // REGION
    EXPECT_EQ(labelCount(3), 0);  // MANY
    EXPECT_EQ(labelCount(4), 2);  // PARTY, short labels
    EXPECT_EQ(f.header.WeightVar(), 0);
}

// Last year's file, opened: every task of a new data set runs on its conversion, and on the
// current-version file Save makes of it.
TEST_F(Tb3DocumentTest, EveryTaskOfANewDataSetRunsOnAnOldFileBeforeAndAfterSave) {
    const auto tasksRun = [this](const char* when) {
        SCOPED_TRACE(when);
        const DataSetFacts facts = FactsOf(doc);
        for (const int id : {32797, 32798, 32799, 32807, 32808, 32809, 32819, 32794, 32801,
                             32802, 32833, 32834, 32805, 32821}) {
            const FrameCommand* command = FindFrameCommand(id);
            ASSERT_NE(command, nullptr);
            reporter.Clear();
            EXPECT_TRUE(RunCommandChecks(facts, *command)) << command->caption;
            EXPECT_TRUE(reporter.Empty()) << reporter.Last();
        }
        // Mapping needs a map and Historical Trends a time file, as on a new data set.
        EXPECT_FALSE(RunCommandChecks(facts, *FindFrameCommand(32800)));
        EXPECT_FALSE(RunCommandChecks(facts, *FindFrameCommand(32818)));
        reporter.Clear();
        // Univariate of SEX over the six cases: 1, 2, 2, 1, 2, 1, mean 9 / 6.
        CaseMatrix setup;
        setup.Clear();
        setup.listed = 1;
        setup.firstCondition = 2;
        ASSERT_EQ(GetVarInfo(doc.dataSet, setup.vars[1], 1), 0);
        StoreCaseSource source(doc.dataSet);
        UnivarResult result;
        ASSERT_EQ(ComputeUnivar(doc.dataSet, source, setup, result), 0);
        EXPECT_EQ(result.freq.N, 6);
        EXPECT_NEAR(result.freq.mean, 1.5, 1e-9);
    };
    Open(old);
    EXPECT_EQ(doc.dataSet.header.AllowedTasks(), 0x3FDDEu);
    tasksRun("converted");
    reporter.Script({MsgAnswer::Yes});  // "Save changes to POLL.tb3?"
    ui.answers = {dir / "POLL4.tb4"};
    ASSERT_TRUE(doc.SaveModified());
    ASSERT_EQ(reporter.Last(), docmsg::kFileSaved);
    tasksRun("saved");
    reporter.Clear();
    doc.CloseDataSet();
    Open(dir / "POLL4.tb4");
    EXPECT_EQ(doc.dataSet.header.AllowedTasks(), 0x3FDDEu);
    tasksRun("opened again");
}

// A real -9999 (a placeholder some teachers type) is the old layout's missing-data code: the
// question names each variable that holds such values and how many, and Cancel writes nothing.
TEST_F(Tb3DocumentTest, SaveAsTb3NamesValuesReadBackAsMissing) {
    constexpr int kFloat = 3;
    Tb3Shape s;
    s.vars.push_back(NumberVar("NAMEID", kFloat, 0, {1, 2, 3, 4, 5, 6}));
    s.vars.push_back(NumberVar("SCORE", kFloat, 0, {55, -9999, 71, 80, 62, 90}));
    s.vars.push_back(NumberVar("HOURS", kFloat, 1, {-9999, 2.5f, -9999, -9999, 4, 1}));
    const fs::path marks = dir / "MARKS.tb4";
    MakeCurrentFile(marks, s);
    Open(marks);
    const std::vector<std::string> before = FilesIn(dir.Path());
    const fs::path target = dir / "MARKS.tb3";
    SaveAsAnswering(target, MsgAnswer::Cancel);
    ASSERT_EQ(reporter.Entries().size(), 1u);
    EXPECT_EQ(reporter.Entries()[0].text,
              "A TB3 file cannot keep everything in this data set:\r\n"
              "\r\nValues read back as missing (a TB3 file marks missing data with -9999) for: "
              "SCORE (1 value), HOURS (3 values)\r\n"
              "\r\nSave as TB3 anyway?");
    EXPECT_EQ(reporter.Entries()[0].buttons, MsgButtons::OkCancel);
    EXPECT_EQ(FilesIn(dir.Path()), before);

    reporter.Clear();
    SaveAsAnswering(target, MsgAnswer::Ok);
    ASSERT_EQ(reporter.Last(), kTb3SavedMessage);
    // The open data set keeps its values.
    EXPECT_EQ(Numbers(doc.dataSet, 2, 6), (std::vector<float>{55, -9999, 71, 80, 62, 90}));
    reporter.Clear();
    Open(target);
    EXPECT_EQ(Numbers(doc.dataSet, 2, 6), (std::vector<float>{55, kMissing, 71, 80, 62, 90}));
}

class Tb3SurveyTest : public Tb3DocumentTest {
protected:
    // A survey/test file whose AGEGRP is recoded from AGE, with its settings and notes.
    void MakeSurvey(const std::string& notes) {
        constexpr int kCode8 = 1, kFloat = 3;
        Tb3Shape s;
        s.vars.push_back(NumberVar("AGE", kFloat, 0, {20, 31, 45, 52, 67, 18}));
        Tb3Var group = NumberVar("AGEGRP", kCode8, 0, {1, 1, 2, 2, 2, 1});
        group.def.record.minimum = 1;
        group.def.record.maximum = 2;
        group.def.record.recodeKind = kRecodeCollapse;
        s.vars.push_back(group);
        MakeCurrentFile(survey, s);
        DataSetFile f;
        f.Init();
        ASSERT_TRUE(f.file.Open(survey, BinFile::Mode::ReadWrite));
        ASSERT_EQ(f.ReadHeader(), 0);
        ASSERT_EQ(f.LoadNameCache(), 0);
        RecodeInfo recode;
        recode.SetKind(kRecodeCollapse);
        recode.sources = {1};
        recode.wizardVars = {1};
        recode.header.SetCount(1, 1);
        recode.header.SetCount(3, 1);
        recode.Payload<CollapseRecodeInfo>()->ranges = {{1, 0, 39.5f}, {2, 40, 120}};
        ASSERT_EQ(RecodeEngine().PutRecode(f, recode, 2, false), 1);
        f.header.SetVersion(104);
        ASSERT_EQ(f.WriteHeader(), 0);
        f.file.Close();
        WriteBytes(CompanionPath(survey, "ss4"), {'S', 'E', 'T'});
        if (!notes.empty()) WriteBytes(CompanionPath(survey, "rdm"), Bytes(notes));
        AllowSurveyFiles();
    }
    static std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

    fs::path survey = dir / "CLASS.tb4";
};

// A survey with notes and a recode: the question names the survey status and the recode; the
// notes go beside the new file under its name, and the open document keeps its own.
TEST_F(Tb3SurveyTest, SaveAsTb3NamesTheSurveyAndTheRecodesAndCarriesTheNotes) {
    const std::string notes = "Class of 2025: r\xe9sum\xe9s due in May.\r\n";
    MakeSurvey(notes);
    Open(survey);
    ASSERT_EQ(doc.notesText, notes);
    const std::string question =
        "A TB3 file cannot keep everything in this data set:\r\n"
        "\r\nThis Survey/Test file is saved as a plain data set: its survey settings (the .ss4 "
        "file), skips, passwords and response master (the .tbr file) are not saved.\r\n"
        "\r\nRecode definitions are not saved (the values are kept as plain values) for: "
        "AGEGRP\r\n"
        "\r\nSave as TB3 anyway?";
    const std::vector<std::string> before = FilesIn(dir.Path());
    const fs::path target = dir / "OLDCLASS.tb3";
    SaveAsAnswering(target, MsgAnswer::Cancel);
    ASSERT_EQ(reporter.Entries().size(), 1u);
    EXPECT_EQ(reporter.Entries()[0].text, question);
    EXPECT_EQ(FilesIn(dir.Path()), before);

    reporter.Clear();
    SaveAsAnswering(target, MsgAnswer::Ok);
    ASSERT_EQ(reporter.Entries().size(), 2u);
    EXPECT_EQ(reporter.Entries()[0].text, question);
    EXPECT_EQ(reporter.Last(), kTb3SavedMessage);
    EXPECT_EQ(ReadBytes(dir / "OLDCLASS.rdm"), Bytes(notes));
    EXPECT_EQ(doc.notesPath, CompanionPath(survey, "rdm"));
    EXPECT_EQ(doc.dataSet.header.Version(), 104);
    EXPECT_FALSE(fs::exists(dir / "OLDCLASS.ss4"));
    EXPECT_FALSE(fs::exists(dir / "OLDCLASS.tbr"));

    // A colleague opens it: a plain data set with the notes and the recoded values.
    reporter.Clear();
    doc.CloseDataSet();
    Open(target);
    EXPECT_EQ(doc.notesText, notes);
    EXPECT_EQ(Numbers(doc.dataSet, 2, 6), (std::vector<float>{1, 1, 2, 2, 2, 1}));
}

// The notes file beside the new file holds the data set's notes. One that is there already and
// says something else is named in the question; Cancel leaves it, OK replaces it.
TEST_F(Tb3DocumentTest, SaveAsTb3WritesTheNotesBesideTheNewFile) {
    struct Case {
        const char* name;
        std::string notes;     // the open data set's
        std::string besideAs;  // the name of a notes file already beside the target, or empty
        std::string beside;    // its bytes
        bool asked;
    };
    const std::string mine = "Marks of form 3B.\r\n", other = "Another class's notes.";
    const std::vector<Case> cases = {
        {"no notes file there", mine, "", "", false},
        {"the same notes there", mine, "OUT.rdm", mine, false},
        {"other notes there", mine, "OUT.rdm", other, true},
        {"other notes there, extension in capitals", mine, "OUT.RDM", other, true},
        {"no notes, other notes there", "", "OUT.rdm", other, true},
        {"no notes and none there", "", "", "", false},
    };
    for (const Case& c : cases) {
        for (const MsgAnswer answer : {MsgAnswer::Cancel, MsgAnswer::Ok}) {
            SCOPED_TRACE(std::string(c.name) + (answer == MsgAnswer::Ok ? ", OK" : ", Cancel"));
            for (const std::string& f : FilesIn(dir.Path()))
                if (f.rfind("OUT.", 0) == 0) fs::remove(dir / f);
            if (!c.besideAs.empty())
                WriteBytes(dir / c.besideAs, {c.beside.begin(), c.beside.end()});
            Open(current);
            doc.notesText = c.notes;
            std::vector<std::string> before = FilesIn(dir.Path());
            SaveAsAnswering(dir / "OUT.tb3", answer);
            const fs::path notes = c.besideAs.empty() ? dir / "OUT.rdm" : dir / c.besideAs;
            if (c.asked) {
                ASSERT_EQ(reporter.Entries().size(), answer == MsgAnswer::Ok ? 2u : 1u);
                EXPECT_EQ(reporter.Entries()[0].text,
                          "The file notes are saved beside the new file, replacing the "
                          "notes file \"" +
                              c.besideAs + "\" that is there now.\r\n\r\nSave as TB3 anyway?");
            } else {
                ASSERT_EQ(reporter.Entries().size(), 1u);
            }
            if (c.asked && answer == MsgAnswer::Cancel) {
                EXPECT_EQ(FilesIn(dir.Path()), before);
                EXPECT_EQ(ReadBytes(notes), (std::vector<std::uint8_t>{c.beside.begin(),
                                                                      c.beside.end()}));
            } else {
                EXPECT_EQ(reporter.Last(), kTb3SavedMessage);
                EXPECT_TRUE(fs::exists(dir / "OUT.tb3"));
                if (c.notes.empty() && c.besideAs.empty()) {
                    EXPECT_FALSE(fs::exists(notes));
                } else {
                    EXPECT_EQ(ReadBytes(notes),
                              (std::vector<std::uint8_t>{c.notes.begin(), c.notes.end()}));
                }
                // Only the notes file beside it: no other copy of the notes is made.
                std::vector<std::string> after = FilesIn(dir.Path());
                std::erase(after, "OUT.tb3");
                std::erase(after, "OUT.rdm");
                std::erase(before, "OUT.rdm");
                std::erase(before, "OUT.RDM");
                std::erase(after, "OUT.RDM");
                EXPECT_EQ(after, before);
            }
            EXPECT_EQ(doc.notesPath, CompanionPath(current, "rdm"));
            reporter.Clear();
            doc.CloseDataSet();
            fs::remove(dir / "OUT.tb3");
        }
    }
}

// The notes are written after the data set: when their file cannot be written the message says
// the data set is saved and why the notes are not, and a notes file there stays as it was.
TEST_F(Tb3DocumentTest, SaveAsTb3SaysWhenTheNotesCannotBeWritten) {
    const std::string other = "Another class's notes.";
    for (const ReplaceStep step : {ReplaceStep::Create, ReplaceStep::Rename}) {
        for (const bool there : {false, true}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(step)) + (there ? " over" : " new"));
            fs::remove(dir / "OUT.tb3");
            fs::remove(dir / "OUT.rdm");
            if (there) WriteBytes(dir / "OUT.rdm", {other.begin(), other.end()});
            Open(current);
            doc.notesText = "Marks of form 3B.";
            // The data set's own replace goes through; the notes' fails.
            InjectReplaceFailure(step, EIO, 1);
            SaveAsAnswering(dir / "OUT.tb3", MsgAnswer::Ok);
            InjectReplaceFailure(step, 0);
            ASSERT_FALSE(reporter.Entries().empty());
            const auto& said = reporter.Entries().back();
            EXPECT_EQ(said.text.rfind(std::string(kTb3SavedMessage) +
                                          "\r\n\r\nThe notes could not be saved in ",
                                      0),
                      0u)
                << said.text;
            EXPECT_EQ(said.icon, MsgIcon::Warning);
            if (there) {
                EXPECT_EQ(ReadBytes(dir / "OUT.rdm"),
                          (std::vector<std::uint8_t>{other.begin(), other.end()}));
            } else {
                EXPECT_FALSE(fs::exists(dir / "OUT.rdm"));
            }
            // The data set is saved whole, and nothing is left beside it.
            DataSetFile f;
            OpenDataSet(f, dir / "OUT.tb3");
            EXPECT_EQ(f.header.Version(), 3);
            for (const std::string& n : FilesIn(dir.Path()))
                EXPECT_NE(n.rfind(kSaveTempPrefix, 0), 0u) << n;
            reporter.Clear();
            doc.CloseDataSet();
        }
    }
}

}  // namespace
}  // namespace tb::test
