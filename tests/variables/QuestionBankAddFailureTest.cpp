// Adding a question to a bank when a write fails, the program is killed, or a link has been
// planted at the bank's name: the bank is replaced whole or stays as it was, and every failure
// is said.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "../shell/DataSetMaker.h"
#include "datastore/Invariants.h"
#include "datastore/NameCache.h"
#include "platform/FailureCause.h"
#include "platform/RecordingReporter.h"
#include "platform/ReplaceFile.h"
#include "platform/Text.h"
#include "shell/SaveReport.h"
#include "support/CrashRun.h"
#include "support/FileTesting.h"
#include "support/TestSupport.h"
#include "survey/QuestionBank.h"
#include "variables/QuestionBankMoves.h"
#include "variables/VarEditor.h"
#include "VarFixture.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace tb::test {
namespace {

class BankAddFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(bank.Create("test", "Questions for the tests"), 1) << rep.Last();
        fs::copy_file(fs::path(TABULOR_BINARY_DIR) / "resources/samples/STATES.tb4",
                      dir / "STATES.tb4");
        OpenForEditing((dir / "STATES.tb4").string(), states, editor);
        for (int v = 1; v <= 3; ++v) {
            ASSERT_EQ(editor->MoveTo(v), 1);
            ASSERT_EQ(AddQuestionToBank(*editor, bank, asks), 1) << rep.Last();
        }
        bankFile = bank.File().sourcePath;
        oldBank = ReadBytes(bankFile);
        oldStates = WorkBytes();
        filesBefore = FilesIn(dir.Path());
        ASSERT_EQ(editor->MoveTo(4), 1);
        rep.Clear();
    }
    void TearDown() override { ClearInjectedFailures(); }
    std::vector<std::uint8_t> WorkBytes() {
        std::vector<std::uint8_t> v(static_cast<std::size_t>(states.file.Size()));
        EXPECT_TRUE(states.file.ReadAt(0, v.data(), v.size()));
        return v;
    }
    std::string NameOf(DataSetFile& f, int v) {
        std::string s;
        GetVarName(f, v, s);
        return std::string(TrimRight(s));
    }
    // A fresh look at the bank file: the number of questions it opens with, 0 when it does not.
    int QuestionsOnDisk() {
        RecordingReporter quiet;
        ScopedReporter scope{quiet};
        QuestionBank fresh(dir / "QBank");
        if (fresh.Open("test") != 1 || !CheckInvariants(fresh.File()).empty()) return 0;
        return fresh.NumQuestions();
    }

    RecordingReporter rep;
    ScopedReporter scope{rep};
    ScratchDir dir;
    QuestionBank bank{dir / "QBank"};
    BankMoveAsks asks;
    DataSetFile states;
    std::unique_ptr<VarEditor> editor;
    fs::path bankFile;
    std::vector<std::uint8_t> oldBank, oldStates;
    std::vector<std::string> filesBefore;
};

// A full disk at any write of the add (the bank's copy, the question, its texts, the new bank
// file), a folder where no file can be made, or a rename that fails: the bank keeps its bytes
// and stays open with its questions, the data set is untouched, nothing is left behind, and
// the user reads why. Once the fault is gone the question is added.
TEST_F(BankAddFailureTest, AFailureAtAnyWriteLeavesTheBankAsItWasAndSaysSo) {
    struct Case {
        const char* name;
        int code;
        std::function<void(int after)> inject;
        int leastFailures;
    };
    const std::vector<Case> cases = {
        {"full disk", ENOSPC, [](int after) { BinFile::InjectWriteFailureAfter(after); }, 10},
        {"I/O error", EIO, [](int after) { BinFile::InjectWriteFailureAfter(after, EIO); }, 10},
        {"no new file", EROFS,
         [](int after) { InjectReplaceFailure(ReplaceStep::Create, EROFS, after); }, 1},
        {"no permission", EACCES,
         [](int after) { InjectReplaceFailure(ReplaceStep::Create, EACCES, after); }, 1},
        {"failed rename", EIO,
         [](int after) { InjectReplaceFailure(ReplaceStep::Rename, EIO, after); }, 1},
    };
    int added = 3;
    for (const Case& c : cases) {
        int failures = 0;
        for (int after = 0; after < 400; ++after) {
            SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(after));
            rep.Clear();
            c.inject(after);
            const int done = AddQuestionToBank(*editor, bank, asks);
            TearDown();
            if (done == 1) break;
            ++failures;
            ASSERT_EQ(rep.Texts().size(), 1u) << rep.Last();
            EXPECT_EQ(rep.Last(), kBankLeftAsItWasMessage + CauseLine(c.code));
            EXPECT_EQ(ReadBytes(bankFile), oldBank);
            EXPECT_TRUE(bank.IsOpen());
            EXPECT_EQ(bank.NumQuestions(), added);
            EXPECT_EQ(WorkBytes(), oldStates);
            EXPECT_EQ(FilesIn(dir.Path()), filesBefore);
            EXPECT_THAT(FilesIn(dir / "QBank"), ElementsAre("test.qb"));
            EXPECT_EQ(editor->CurrentNumber(), 3 + 1 + (added - 3));
        }
        EXPECT_GE(failures, c.leastFailures) << c.name;
        ++added;
        EXPECT_EQ(rep.Last(), kSavedToBankMessage);
        EXPECT_EQ(QuestionsOnDisk(), added);
        EXPECT_EQ(NameOf(bank.File(), added), NameOf(states, added));
        oldBank = ReadBytes(bankFile);
        EXPECT_EQ(FilesIn(dir.Path()), filesBefore);
    }
}

// An add whose new bank file cannot be given the old one's permission bits goes through and
// says so, before the add's own message.
TEST_F(BankAddFailureTest, AnAddThatCannotKeepTheBanksPermissionBitsSaysSo) {
    ASSERT_EQ(::chmod(bankFile.c_str(), 0644), 0);
    InjectReplaceFailure(ReplaceStep::Permissions, EPERM);
    ASSERT_EQ(AddQuestionToBank(*editor, bank, asks), 1) << rep.Last();
    InjectReplaceFailure(ReplaceStep::Permissions, 0);
    EXPECT_THAT(rep.Texts(), ElementsAre(PermissionsNotKeptText(bankFile), kSavedToBankMessage));
    EXPECT_EQ(fs::status(bankFile).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(QuestionsOnDisk(), 4);
}

// The same add failing at its rename or at any write, with the new bank file's bits refused as
// well: the bank keeps its bytes and its bits, the user reads only that it was left as it was,
// and nothing of permissions; the add that goes through says it.
TEST_F(BankAddFailureTest, AnAddThatFailsSaysNothingOfTheBanksPermissionBits) {
    ASSERT_EQ(::chmod(bankFile.c_str(), 0644), 0);
    const auto oldBits = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                         fs::perms::others_read;
    struct Case {
        const char* name;
        int code;
        std::function<void(int after)> inject;
    };
    const std::vector<Case> cases = {
        {"failed rename", EIO,
         [](int after) { InjectReplaceFailure(ReplaceStep::Rename, EIO, after); }},
        {"full disk", ENOSPC, [](int after) { BinFile::InjectWriteFailureAfter(after); }},
    };
    for (const Case& c : cases) {
        int failures = 0;
        for (int after = 0; after < 400; ++after) {
            SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(after));
            rep.Clear();
            InjectReplaceFailure(ReplaceStep::Permissions, EPERM);
            c.inject(after);
            const int done = AddQuestionToBank(*editor, bank, asks);
            TearDown();
            if (done == 1) {
                EXPECT_THAT(rep.Texts(),
                            ElementsAre(PermissionsNotKeptText(bankFile), kSavedToBankMessage));
                break;
            }
            ++failures;
            EXPECT_THAT(rep.Texts(), ElementsAre(kBankLeftAsItWasMessage + CauseLine(c.code)));
            EXPECT_EQ(ReadBytes(bankFile), oldBank);
            EXPECT_EQ(fs::status(bankFile).permissions() & fs::perms::all, oldBits);
            EXPECT_THAT(FilesIn(dir / "QBank"), ElementsAre("test.qb"));
        }
        EXPECT_GE(failures, 1) << c.name;
        // The next case starts from the bank as it was, with its bits.
        WriteBytes(bankFile, oldBank);
        ASSERT_EQ(::chmod(bankFile.c_str(), 0644), 0);
        bank.Close();
        ASSERT_EQ(bank.Open("test"), 1);
        ASSERT_EQ(editor->MoveTo(4), 1);
    }
}

// The add killed at any file-changing call: the bank file is the old one byte for byte, or the
// new one opens with the question added; what the killed add left beside it is swept.
TEST_F(BankAddFailureTest, AnAddKilledAtAnyCallLeavesTheOldBankOrTheWholeNewOne) {
    int killed = 0, finished = 0;
    for (long call = 0; call < 400; ++call) {
        SCOPED_TRACE(call);
        const int status =
            RunEndedAt(call, [this] { AddQuestionToBank(*editor, bank, asks); });
        if (status == 0) break;
        ASSERT_EQ(status, BinFile::kCrashExitCode);
        ++killed;
        SweepSaveLeftovers(dir / "QBank");
        EXPECT_THAT(FilesIn(dir / "QBank"), ElementsAre("test.qb"));
        if (ReadBytes(bankFile) != oldBank) {
            ++finished;
            EXPECT_EQ(QuestionsOnDisk(), 4);
            WriteBytes(bankFile, oldBank);
        }
        // The child's replace may have moved the file this object holds.
        bank.Close();
        ASSERT_EQ(bank.Open("test"), 1);
    }
    EXPECT_GE(killed, 10);
    EXPECT_EQ(finished, 0);  // the rename is the add's last file-changing call
    // The add that ran to its end left the whole new bank.
    EXPECT_EQ(QuestionsOnDisk(), 4);
}

// A link put at the bank's name after the bank was opened: the add refuses it by name, writes
// nothing, and the file the link leads to keeps its bytes.
TEST_F(BankAddFailureTest, ALinkPlantedAtTheBankIsRefused) {
    fs::copy_file(bankFile, dir / "victim");
    const auto victim = ReadBytes(dir / "victim");
    fs::remove(bankFile);
    fs::create_symlink(dir / "victim", bankFile);
    EXPECT_EQ(AddQuestionToBank(*editor, bank, asks), 0);
    EXPECT_EQ(rep.Last(), RefusedTargetText(bankFile, Refusal::Link));
    EXPECT_EQ(ReadBytes(dir / "victim"), victim);
    EXPECT_TRUE(fs::is_symlink(bankFile));
    EXPECT_EQ(WorkBytes(), oldStates);
}

}  // namespace
}  // namespace tb::test
