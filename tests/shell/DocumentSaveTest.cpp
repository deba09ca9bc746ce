// Saving: the working copy replaces the real file whole or not at all; Save As; the question
// before the contents go.
#include <gmock/gmock.h>
#include <unistd.h>

#include <fstream>

#include "DocumentFixture.h"
#include "datastore/CaseReaders.h"
#include "datastore/CaseWriters.h"
#include "datastore/Invariants.h"
#include "datastore/NameCache.h"
#include "datastore/StoreIo.h"
#include "datastore/VarInfo.h"
#include "datastore/VarTexts.h"
#include "datastore/VarWriter.h"
#include "shell/DocumentMessages.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace tb::test {

namespace {

class SaveTest : public DocumentTest {
protected:
    // Opens the data set and changes one value and the description in the working copy.
    void OpenAndEdit(const DataSetSpec& def = {}) {
        MakeDataSet(data, def);
        Open(data);
        original = ReadBytes(data);
        ASSERT_EQ(doc.MakeWorkingCopy(), 1);
        WriteFloat(doc.dataSet, 2, 3, 12345.5f);
        doc.dataSet.header.SetDescription("Edited");
        doc.SetModifiedFlag(true);
    }
    // The value and description as a new document reads them from `path`.
    void ExpectEditIn(const fs::path& path) {
        CTabulorDoc other;
        ASSERT_TRUE(other.OpenDocumentFile(path)) << reporter.Last();
        EXPECT_EQ(ReadFloat(other.dataSet, 2, 3), 12345.5f);
        EXPECT_EQ(other.dataSet.header.Description().substr(0, 6), "Edited");
        EXPECT_EQ(ReadFloat(other.dataSet, 1, 3), ValueOf(1, 3));
    }

    std::vector<std::uint8_t> original;
};

TEST_F(SaveTest, OpenEditSaveReopenGivesTheEdit) {
    OpenAndEdit();
    doc.OnFileSave();
    EXPECT_EQ(reporter.Last(), docmsg::kFileSaved);
    EXPECT_EQ(reporter.Entries().back().icon, MsgIcon::Information);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_THAT(FilesIn(dir.Path()), ElementsAre("STATES.tb4", "tmp"));
    ExpectEditIn(data);

    // The working copy stays in use: a second edit saves as well.
    WriteFloat(doc.dataSet, 1, 1, -4.0f);
    doc.SetModifiedFlag(true);
    doc.OnFileSave();
    CTabulorDoc third;
    ASSERT_TRUE(third.OpenDocumentFile(data));
    EXPECT_EQ(ReadFloat(third.dataSet, 1, 1), -4.0f);
}

TEST_F(SaveTest, NewVariableWrittenThroughTheStoreSurvivesSaveAndReopen) {
    MakeDataSet(data);
    Open(data);
    ASSERT_EQ(doc.MakeWorkingCopy(), 1);
    DataSetFile& f = doc.dataSet;
    const int n = f.header.NumVars() + 1;
    tb::VarSpec def;
    def.record.number = n;
    def.record.kind = static_cast<int>(StorageKind::Float32);
    def.record.width = 1;
    def.name = "SCORE";
    def.description = "Score on the test";
    ASSERT_EQ(PutVariable(f, def), 1) << reporter.Last();
    VarInfo info;
    ASSERT_EQ(GetVarInfo(f, info, n), 0);
    const std::vector<float> values = {1.5f, kMissing, 3.0f, 4.25f, -2.0f};
    ASSERT_EQ(PutCaseFloats(f, info, values, 1, 5), 0);
    ASSERT_EQ(f.WriteHeader(), 0);
    EXPECT_EQ(CheckInvariants(f), std::vector<std::string>());
    doc.SetModifiedFlag(true);
    doc.OnFileSave();
    EXPECT_EQ(reporter.Last(), docmsg::kFileSaved);

    CTabulorDoc other;
    ASSERT_TRUE(other.OpenDocumentFile(data)) << reporter.Last();
    DataSetFile& g = other.dataSet;
    ASSERT_EQ(g.header.NumVars(), n);
    std::string name;
    GetVarName(g, n, name);
    EXPECT_EQ(name, "SCORE");
    ASSERT_EQ(GetVarInfo(g, info, n), 0);
    std::string description;
    GetVarDescription(g, info, description, 200);
    EXPECT_EQ(description, "Score on the test");
    std::vector<float> back(5);
    ASSERT_EQ(GetCaseFloats(g, info, 1, 5, back), 1);
    EXPECT_EQ(back, values);
}

TEST_F(SaveTest, UnmodifiedDocumentSavesNothing) {
    MakeDataSet(data);
    Open(data);
    const auto stamp = fs::last_write_time(data);
    doc.OnFileSave();
    EXPECT_TRUE(reporter.Empty());
    EXPECT_EQ(fs::last_write_time(data), stamp);
}

// The copy failing at its first, second and last chunk: the original stays whole, nothing is
// left beside it, the document stays modified, and once the disk recovers the save goes through.
TEST_F(SaveTest, FailedWriteAtAnyPointLeavesTheOriginalWhole) {
    DataSetSpec big;
    big.caseCapacity = 200000;  // about 6 MB: the copy takes several chunks
    OpenAndEdit(big);
    ASSERT_GT(original.size(), 5u << 20);
    for (long after : {1, 2, 6}) {
        SCOPED_TRACE(after);
        reporter.Clear();
        BinFile::InjectWriteFailureAfter(after);
        doc.OnFileSave();
        BinFile::InjectWriteFailureAfter(-1);
        EXPECT_EQ(reporter.Last(), docmsg::kSaveFailed);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(ReadBytes(data), original);
        EXPECT_THAT(FilesIn(dir.Path()), ElementsAre("STATES.tb4", "tmp"));
    }
    reporter.Clear();
    doc.OnFileSave();
    EXPECT_EQ(reporter.Last(), docmsg::kFileSaved);
    ExpectEditIn(data);
}

TEST_F(SaveTest, DamagedWorkingCopyNeverReplacesTheOriginal) {
    OpenAndEdit();
    BinFile::InjectWriteFailureAfter(0);  // the header write into the working copy fails
    doc.OnFileSave();
    BinFile::InjectWriteFailureAfter(-1);
    EXPECT_EQ(reporter.Last(), docmsg::kWorkingCopyDamaged);
    EXPECT_EQ(doc.dataSet.damaged, 1);
    reporter.Clear();
    doc.OnFileSave();
    EXPECT_EQ(reporter.Last(), docmsg::kWorkingCopyDamaged);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(ReadBytes(data), original);
}

TEST_F(SaveTest, ReadOnlyFolderKeepsTheDocumentModifiedAndTheOriginalIntact) {
    const fs::path folder = dir / "locked";
    fs::create_directory(folder);
    data = folder / "STATES.tb4";
    OpenAndEdit();
    if (!SetFolderReadOnly(folder, true)) {
        SetFolderReadOnly(folder, false);
        GTEST_SKIP() << "no way to make a read-only folder here";
    }
    doc.OnFileSave();
    SetFolderReadOnly(folder, false);
    EXPECT_EQ(reporter.Last(), docmsg::kSaveFailed);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(ReadBytes(data), original);
}

TEST_F(SaveTest, SaveKeepsTheTargetsPermissions) {
    OpenAndEdit();
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    doc.OnFileSave();
    EXPECT_EQ(fs::status(data).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(SaveTest, SaveAsWritesTheNewFileAndItsNotesAndMovesTheDocument) {
    OpenAndEdit();
    doc.notesText = "Collected in 1990.";
    const fs::path copy = dir / "copy";  // the default extension is added
    ui.answers = {copy};
    doc.OnFileSaveAs();
    const fs::path target = dir / "copy.tb4";
    EXPECT_EQ(reporter.Last(), docmsg::kFileSaved);
    ASSERT_EQ(ui.requests.size(), 1u);
    EXPECT_EQ(ui.requests[0].title, "Save As");
    EXPECT_EQ(ui.requests[0].defaultExtension, "tb4");
    ASSERT_EQ(ui.requests[0].filters.size(), 1u);  // the native format only
    EXPECT_EQ(ui.requests[0].filters[0].second, "*.tb4");
    EXPECT_EQ(ui.requests[0].folder, dir.Path());
    EXPECT_EQ(doc.title, "copy.tb4");
    EXPECT_EQ(doc.filePath, target);
    EXPECT_EQ(doc.dataSet.sourcePath, target);
    EXPECT_TRUE(ui.changes.back().recent);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(ReadBytes(data), original);
    std::ifstream notes(dir / "copy.rdm");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(notes), {}), "Collected in 1990.");
    ExpectEditIn(target);
}

TEST_F(SaveTest, SaveAsToAnotherFormatOrCancelledChangesNothing) {
    OpenAndEdit();
    ui.answers = {dir / "export.csv", fs::path()};
    doc.OnFileSaveAs();
    EXPECT_EQ(reporter.Last(), docmsg::kUnableToSave);
    EXPECT_EQ(doc.saveAsExtension, "csv");
    reporter.Clear();
    doc.OnFileSaveAs();
    EXPECT_TRUE(reporter.Empty());
    EXPECT_EQ(doc.filePath, data);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_THAT(FilesIn(dir.Path()), ElementsAre("STATES.tb4", "tmp"));
}

TEST_F(SaveTest, SaveAsOverASurveyFileAsksFirst) {
    OpenAndEdit();
    const fs::path survey = dir / "poll.tb4";
    DataSetSpec def;
    def.version = 104;
    MakeDataSet(survey, def);
    const auto before = ReadBytes(survey);
    reporter.Script({MsgAnswer::No});
    ui.answers = {survey};
    doc.OnFileSaveAs();
    ASSERT_EQ(reporter.Entries().size(), 2u);
    EXPECT_THAT(reporter.Entries()[0].text,
                HasSubstr("Survey/Test file that is used with Vantrel"));
    EXPECT_EQ(reporter.Entries()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(reporter.Last(), docmsg::kSaveCancelled);
    EXPECT_EQ(ReadBytes(survey), before);
    EXPECT_EQ(doc.filePath, data);

    reporter.Clear();
    reporter.Script({MsgAnswer::Yes});
    ui.answers = {survey};
    doc.OnFileSaveAs();
    EXPECT_EQ(reporter.Last(), docmsg::kFileSaved);
    ExpectEditIn(survey);
}

struct QuestionCase {
    const char* name;
    MsgAnswer answer;
    bool proceeds;
    bool saved;
};

TEST_F(SaveTest, SaveModifiedAsksAndActsOnTheAnswer) {
    const std::vector<QuestionCase> cases = {
        {"yes saves", MsgAnswer::Yes, true, true},
        {"no discards", MsgAnswer::No, true, false},
        {"cancel stays", MsgAnswer::Cancel, false, false},
    };
    for (const QuestionCase& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        OpenAndEdit();
        reporter.Script({c.answer});
        EXPECT_EQ(doc.SaveModified(), c.proceeds);
        EXPECT_EQ(reporter.Entries()[0].text, "Save changes to STATES.tb4?");
        EXPECT_EQ(reporter.Entries()[0].buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(ReadBytes(data) != original, c.saved);
        doc.SetModifiedFlag(false);
    }
}

TEST_F(SaveTest, SaveModifiedOfANewDataSetNamesIt) {
    doc.SetModifiedFlag(true);
    reporter.Script({MsgAnswer::No});
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(reporter.Last(), "Save changes to new data set?");
}

TEST_F(SaveTest, FailedSaveOnCloseKeepsTheDocument) {
    OpenAndEdit();
    reporter.Script({MsgAnswer::Yes});
    BinFile::InjectWriteFailureAfter(1);
    EXPECT_FALSE(doc.SaveModified());
    BinFile::InjectWriteFailureAfter(-1);
    EXPECT_EQ(reporter.Last(), docmsg::kSaveFailed);
    EXPECT_EQ(doc.dataSet.workingCopy, 1);
}

TEST_F(SaveTest, SaveAndSaveAsAreCommandsOfTheDocument) {
    CommandState state;
    EXPECT_TRUE(doc.OnUpdateCommand(kCmdFileSave, state));
    EXPECT_FALSE(state.enabled);
    OpenAndEdit();
    EXPECT_TRUE(doc.OnUpdateCommand(kCmdFileSaveAs, state));
    EXPECT_TRUE(state.enabled);
    EXPECT_TRUE(doc.OnCommand(kCmdFileSave, 0));
    EXPECT_EQ(reporter.Last(), docmsg::kFileSaved);
}

}  // namespace
}  // namespace tb::test
