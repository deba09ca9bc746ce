// File > New: the empty data set made in the data folder, saved at once and left open; every
// refusal before that leaves the open data set as it was.
#include <gtest/gtest.h>

#include <fstream>

#include "shell/DocumentFixture.h"
#include "datastore/Invariants.h"
#include "fileops/newfile/NewFileRules.h"
#include "platform/BinFile.h"
#include "shell/DocumentMessages.h"
#include "support/PeerProgram.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

class NewFileTest : public DocumentTest {
protected:
    void SetUp() override {
        MakeDataSet(data);
        Open(data);
    }

    // The header of the file at `path`, read by a data set of its own.
    static DataSetHeader HeaderOf(const fs::path& path) {
        DataSetFile f;
        EXPECT_TRUE(f.file.Open(path, BinFile::Mode::Read));
        EXPECT_EQ(f.ReadHeader(), 0);
        return f.header;
    }

    // The open data set is still the one the test opened, untouched.
    void ExpectOldDataSetOpen() {
        EXPECT_EQ(doc.dataSet.open, 1);
        EXPECT_EQ(doc.filePath, fs::absolute(data));
        EXPECT_EQ(doc.dataSet.header.NumVars(), 2);
    }
};

TEST_F(NewFileTest, MakesTheEmptyDataSetSavedInTheDataFolderAndKeepsItOpen) {
    doc.notesText = "old notes";
    ASSERT_EQ(CreateNewDataSet(doc, "POLL", "Town survey 2026"), NewFileOutcome::Created);
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();

    const fs::path made = dir / "POLL.TB4";
    ASSERT_TRUE(fs::exists(made));
    EXPECT_GE(fs::file_size(made), 50001u);
    const DataSetHeader h = HeaderOf(made);
    EXPECT_EQ(h.NumCases(), 0);
    EXPECT_EQ(h.CaseCapacity(), 100);
    EXPECT_EQ(h.NumVars(), 0);
    EXPECT_EQ(h.VarCapacity(), 25);
    EXPECT_EQ(h.Version(), 4);
    EXPECT_EQ(h.Description(), "Town survey 2026" + std::string(64, ' '));
    EXPECT_EQ(h.AllowedTasks(), kNewFileAllowedTasks);
    EXPECT_EQ(h.FixedLayout(), 0);
    EXPECT_EQ(h.EventAttached(), 0);

    // The document works on the new data set's working copy, saved and titled by its name.
    EXPECT_EQ(doc.dataSet.open, 1);
    EXPECT_EQ(doc.dataSet.workingCopy, 1);
    EXPECT_EQ(doc.dataSet.needsNewName, 0);
    EXPECT_EQ(doc.dataSet.sourcePath, made);
    EXPECT_EQ(doc.filePath, made);
    EXPECT_EQ(doc.title, "POLL");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.notesText.empty());
    EXPECT_TRUE(CheckInvariants(doc.dataSet).empty());
    EXPECT_EQ(TempFiles().size(), 1u);  // the old working copy went, the new one is there

    // It opens like any data set.
    DocumentTest::Open(made);
    EXPECT_EQ(doc.dataSet.header.NumVars(), 0);
}

TEST_F(NewFileTest, RefusalsBeforeTheOldDataSetClosesChangeNothing) {
    std::ofstream(dir / "USED.TB4") << "somebody's file";
    const struct {
        const char* name;
        std::string file, description;
        std::initializer_list<MsgAnswer> answers;
        NewFileOutcome outcome;
        const char* message;
    } cases[] = {
        {"no name", "", "desc", {}, NewFileOutcome::FocusName, newfilemsg::kNoName},
        {"no description, back to it",
         "A",
         "",
         {MsgAnswer::Yes},
         NewFileOutcome::FocusDescription,
         newfilemsg::kNoDescription},
        {"existing file kept",
         "USED",
         "d",
         {MsgAnswer::No},
         NewFileOutcome::Stay,
         newfilemsg::kReplace},
        // A name kept with an illegal character still may not point outside the data folder.
        {"separator", "a/b", "d", {}, NewFileOutcome::FocusName, newfilemsg::kIllegalName},
        {"parent folder", "..", "d", {}, NewFileOutcome::FocusName, newfilemsg::kIllegalName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        reporter.Script(c.answers);
        EXPECT_EQ(CreateNewDataSet(doc, c.file, c.description), c.outcome);
        EXPECT_EQ(reporter.Texts(), std::vector<std::string>{c.message});
        ExpectOldDataSetOpen();
    }
    std::ifstream in(dir / "USED.TB4");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "somebody's file");
    // A data set another running program has open: refused by name, before anything is asked.
    MakeDataSet(dir / "HELD.TB4");
    const auto theirs = ReadBytes(dir / "HELD.TB4");
    PeerProgram peer;
    ASSERT_EQ(PeerProgram::Result(peer.Do("open " + (dir / "HELD.TB4").string())), 1);
    reporter.Clear();
    EXPECT_EQ(CreateNewDataSet(doc, "HELD", "d"), NewFileOutcome::FocusName);
    EXPECT_EQ(reporter.Texts(),
              std::vector<std::string>{docmsg::InUseNoReplaceText("\"HELD.TB4\"")});
    ExpectOldDataSetOpen();
    EXPECT_EQ(ReadBytes(dir / "HELD.TB4"), theirs);
}

TEST_F(NewFileTest, ReplacingAskedOnlyForAFileWithContents) {
    std::ofstream(dir / "EMPTY.TB4").close();
    ASSERT_EQ(CreateNewDataSet(doc, "EMPTY", "d"), NewFileOutcome::Created);
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    EXPECT_EQ(HeaderOf(dir / "EMPTY.TB4").Version(), 4);

    std::ofstream(dir / "USED.TB4") << "old";
    reporter.Script({MsgAnswer::Yes});
    ASSERT_EQ(CreateNewDataSet(doc, "USED", "d"), NewFileOutcome::Created);
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{newfilemsg::kReplace});
    EXPECT_EQ(HeaderOf(dir / "USED.TB4").NumVars(), 0);
}

TEST_F(NewFileTest, NoDescriptionAnsweredNoIsStoredAsBlanks) {
    reporter.Script({MsgAnswer::No});
    ASSERT_EQ(CreateNewDataSet(doc, "BLANK", ""), NewFileOutcome::Created);
    EXPECT_EQ(HeaderOf(dir / "BLANK.TB4").Description(), std::string(80, ' '));
    ASSERT_EQ(CreateNewDataSet(doc, "LONG", std::string(78, 'x')), NewFileOutcome::Created);
    EXPECT_EQ(HeaderOf(dir / "LONG.TB4").Description(), std::string(78, 'x').append("  "));
}

TEST_F(NewFileTest, AFailedLayoutLeavesNoDataSetAndNoWorkingFile) {
    BinFile::InjectWriteFailureAfter(0);
    EXPECT_EQ(CreateNewDataSet(doc, "FULL", "d"), NewFileOutcome::Stay);
    BinFile::InjectWriteFailureAfter(-1);
    EXPECT_EQ(reporter.Last(), newfilemsg::kCannotCreate);
    EXPECT_EQ(doc.dataSet.open, 0);
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_FALSE(fs::exists(dir / "FULL.TB4"));
}

TEST_F(NewFileTest, AFailedSaveKeepsTheNewDataSetOpenAndModified) {
    doc.dataFolder = dir / "missing";
    EXPECT_EQ(CreateNewDataSet(doc, "LOST", "d"), NewFileOutcome::Created);
    EXPECT_FALSE(reporter.Empty());
    EXPECT_EQ(doc.dataSet.open, 1);
    EXPECT_EQ(doc.dataSet.workingCopy, 1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.title, "LOST");
}

TEST(NewFileName, LegalPrefixStopsAtTheFirstIllegalCharacter) {
    const std::pair<const char*, const char*> cases[] = {
        {"abc", "abc"}, {"ab.", "ab"}, {"a b", "a"},
        {"-x", ""},     {"a\\b", "a"}, {"q\"x", "q\"x"},  // the double quote is allowed
    };
    for (const auto& [typed, legal] : cases) EXPECT_EQ(LegalNamePrefix(typed), legal) << typed;
    EXPECT_EQ(kIllegalFileNameChars.size(), 17u);
}

}  // namespace
}  // namespace tb::test
