// Replacing a file whole: links, permission bits, the new files left by a killed program, and
// the error numbers a failure reports.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "platform/ReplaceFile.h"
#include "support/CrashRun.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace tb {
namespace {

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string TextOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

unsigned ModeOf(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A set of three files replaced together: two that exist and one that is new.
std::vector<SetMember> ThreeFiles(const fs::path& folder) {
    std::vector<SetMember> set(3);
    const char* names[] = {"data.tb4", "data.ss4", "data.tbr"};
    for (int i = 0; i < 3; ++i) {
        set[i].target = folder / names[i];
        const std::string text = std::string("new ") + names[i];
        set[i].write = [text](BinFile& out, FileError* why) {
            if (out.WriteAt(0, text.data(), text.size())) return true;
            *why = {out.LastError(), out.LastErrorText()};
            return false;
        };
    }
    return set;
}

class ReplaceFileTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (ReplaceStep s : {ReplaceStep::Create, ReplaceStep::Permissions, ReplaceStep::Rename})
            InjectReplaceFailure(s, 0);
        BinFile::InjectWriteFailureAfter(-1);
    }
    const std::string fresh = "new contents";
    test::ScratchDir dir;
};

TEST_F(ReplaceFileTest, ALinkIsRefusedUnlessFollowedAndNeverWrittenThroughWhenRefused) {
    fs::create_directory(dir / "other");
    const fs::path victim = dir / "other" / "victim.txt";
    const fs::path link = dir / "report.rdm";
    WriteText(victim, "precious");
    fs::create_symlink(victim, link);

    ReplaceOutcome out;
    EXPECT_FALSE(ReplaceFile(link, Bytes(fresh), out, LinkRule::Refuse));
    EXPECT_EQ(out.refused, Refusal::Link);
    EXPECT_EQ(CheckReplaceable(link, LinkRule::Refuse), Refusal::Link);
    EXPECT_EQ(TextOf(victim), "precious");
    EXPECT_TRUE(fs::is_symlink(link));

    // A link the user chose stays a link, and the file it leads to is replaced.
    EXPECT_EQ(CheckReplaceable(link, LinkRule::Follow), Refusal::None);
    ASSERT_TRUE(ReplaceFile(link, Bytes(fresh), out, LinkRule::Follow)) << out.error.text;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(TextOf(victim), fresh);

    // A link that leads nowhere is not made into a file.
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    EXPECT_FALSE(ReplaceFile(dir / "dangling", Bytes(fresh), out, LinkRule::Follow));
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

TEST_F(ReplaceFileTest, OnlyRegularFilesOrNewNamesAreReplaced) {
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    for (const char* name : {"folder", "pipe"}) {
        SCOPED_TRACE(name);
        for (LinkRule rule : {LinkRule::Refuse, LinkRule::Follow}) {
            ReplaceOutcome out;
            EXPECT_FALSE(ReplaceFile(dir / name, Bytes(fresh), out, rule));
            EXPECT_EQ(out.refused, Refusal::NotRegular);
        }
    }
    ReplaceOutcome out;
    ASSERT_TRUE(ReplaceFile(dir / "new.txt", Bytes(fresh), out, LinkRule::Refuse));
    EXPECT_EQ(ModeOf(dir / "new.txt"), 0600u);
    EXPECT_EQ(TextOf(dir / "new.txt"), fresh);
}

TEST_F(ReplaceFileTest, KeepsThePermissionBitsOrSaysItCouldNot) {
    const fs::path target = dir / "data.tb4";
    WriteText(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ReplaceOutcome out;
    ASSERT_TRUE(ReplaceFile(target, Bytes(fresh), out, LinkRule::Refuse));
    EXPECT_TRUE(out.permissionsKept);
    EXPECT_EQ(ModeOf(target), 0640u);

    InjectReplaceFailure(ReplaceStep::Permissions, EPERM);
    ASSERT_TRUE(ReplaceFile(target, Bytes("again"), out, LinkRule::Refuse));
    EXPECT_FALSE(out.permissionsKept);
    EXPECT_EQ(out.oldMode, 0640u);
    EXPECT_EQ(out.newMode, 0600u);
    EXPECT_EQ(ModeOf(target), 0600u);
    EXPECT_EQ(TextOf(target), "again");
}

TEST_F(ReplaceFileTest, FailuresKeepTheTargetAndTellTheErrorNumber) {
    const fs::path target = dir / "data.tb4";
    WriteText(target, "old");
    struct Case {
        const char* name;
        ReplaceStep step;
        long writes;  // before an injected write failure; -1 for a failing step
        int code;
    };
    const std::vector<Case> cases = {
        {"create on a read-only file system", ReplaceStep::Create, -1, EROFS},
        {"create without permission", ReplaceStep::Create, -1, EACCES},
        {"write on a full disk", ReplaceStep::Create, 0, ENOSPC},
        {"write over the quota", ReplaceStep::Create, 0, EDQUOT},
        {"rename", ReplaceStep::Rename, -1, EIO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.writes < 0) InjectReplaceFailure(c.step, c.code);
        BinFile::InjectWriteFailureAfter(c.writes, c.code);
        ReplaceOutcome out;
        EXPECT_FALSE(ReplaceFile(target, Bytes(fresh), out, LinkRule::Refuse));
        TearDown();
        EXPECT_EQ(out.error.code, c.code);
        EXPECT_FALSE(out.error.text.empty());
        EXPECT_EQ(out.refused, Refusal::None);
        EXPECT_EQ(TextOf(target), "old");
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"data.tb4"});
    }
}

// Files named like the new file of a replace, left by a program that was killed.
TEST_F(ReplaceFileTest, NextReplaceRemovesOnlyItsOwnUnlockedLeftovers) {
    const fs::path target = dir / "data.tb4";
    WriteText(target, "old");
    const std::string stale = ".tabulor-save-Ab12Cd";
    const std::string held = ".tabulor-save-Zz9Yy8";
    WriteText(dir / stale, "half a save");
    WriteText(dir / held, "a save in progress");
    WriteText(dir / ".tabulor-save-short", "not ours");
    WriteText(dir / "data.tb4.Ab12Cd", "not ours");
    WriteText(dir / "victim", "precious");
    fs::create_symlink(dir / "victim", dir / ".tabulor-save-LnK123");
    // Another program's save holds its file locked.
    const int other = ::open((dir / held).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);

    ReplaceOutcome out;
    ASSERT_TRUE(ReplaceFile(target, Bytes(fresh), out, LinkRule::Refuse));
    EXPECT_FALSE(fs::exists(dir / stale));
    EXPECT_TRUE(fs::exists(dir / held));
    EXPECT_TRUE(fs::exists(dir / ".tabulor-save-short"));
    EXPECT_TRUE(fs::exists(dir / "data.tb4.Ab12Cd"));
    EXPECT_TRUE(fs::is_symlink(dir / ".tabulor-save-LnK123"));
    EXPECT_EQ(TextOf(dir / "victim"), "precious");
    ::close(other);
    EXPECT_EQ(SweepSaveLeftovers(dir.Path()), 1);
    EXPECT_FALSE(fs::exists(dir / held));
}

TEST_F(ReplaceFileTest, CopyContentsStopsAtTheGivenLength) {
    WriteText(dir / "from", "0123456789");
    BinFile from, to;
    ASSERT_TRUE(from.Open(dir / "from", BinFile::Mode::Read));
    ASSERT_TRUE(to.Open(dir / "to", BinFile::Mode::CreateNew));
    FileError why;
    ASSERT_TRUE(CopyContents(from, to, 4, &why));
    EXPECT_EQ(TextOf(dir / "to"), "0123");
    EXPECT_FALSE(CopyContents(from, to, 11, &why));  // the source is shorter
    EXPECT_FALSE(why.text.empty());
}

// A failure at any step of a set, before or while the files are swapped in: every old file
// stays as it was, the new one is not made, nothing is left beside them, and the member that
// failed tells the error number.
TEST_F(ReplaceFileTest, ASetThatFailsAtAnyStepLeavesTheOldFilesTogether) {
    struct Case {
        const char* name;
        ReplaceStep step;  // Create or Rename; a write failure otherwise
        bool write;
        int code;
    };
    const std::vector<Case> cases = {
        {"write", ReplaceStep::Create, true, ENOSPC},
        {"create", ReplaceStep::Create, false, EROFS},
        {"rename or swap", ReplaceStep::Rename, false, EIO},
    };
    for (const Case& c : cases) {
        int failures = 0;
        for (int after = 0; after < 20; ++after) {
            SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(after));
            WriteText(dir / "data.tb4", "old tb4");
            WriteText(dir / "data.ss4", "old ss4");
            if (c.write)
                BinFile::InjectWriteFailureAfter(after, c.code);
            else
                InjectReplaceFailure(c.step, c.code, after);
            std::vector<SetMember> set = ThreeFiles(dir.Path());
            std::size_t failed = 99;
            const bool ok = ReplaceFilesTogether(set, &failed);
            TearDown();
            if (ok) break;
            ++failures;
            ASSERT_LT(failed, 3u);
            EXPECT_EQ(set[failed].outcome.error.code, c.code);
            EXPECT_EQ(TextOf(dir / "data.tb4"), "old tb4");
            EXPECT_EQ(TextOf(dir / "data.ss4"), "old ss4");
            EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"data.ss4", "data.tb4"}));
        }
        // Three new files and their record, or the record's rename and the three swaps.
        EXPECT_GE(failures, 4) << c.name;
        EXPECT_EQ(TextOf(dir / "data.tb4"), "new data.tb4");
        EXPECT_EQ(TextOf(dir / "data.ss4"), "new data.ss4");
        EXPECT_EQ(TextOf(dir / "data.tbr"), "new data.tbr");
        EXPECT_EQ(Names(dir.Path()),
                  (std::vector<std::string>{"data.ss4", "data.tb4", "data.tbr"}));
        fs::remove(dir / "data.tbr");
    }
}

// A set killed at any file-changing call: once the folder is swept (as opening a file there
// does), either all the old files or all the new ones are there, and nothing else.
TEST_F(ReplaceFileTest, ASetKilledAtAnyCallIsWholeOldOrWholeNewAfterTheNextSweep) {
    int killed = 0, sawNew = 0;
    for (long call = 0; call < 200; ++call) {
        SCOPED_TRACE(call);
        WriteText(dir / "data.tb4", "old tb4");
        WriteText(dir / "data.ss4", "old ss4");
        fs::remove(dir / "data.tbr");
        const int status = test::RunEndedAt(call, [this] {
            std::vector<SetMember> set = ThreeFiles(dir.Path());
            ReplaceFilesTogether(set);
        });
        if (status == 0) break;
        ASSERT_EQ(status, BinFile::kCrashExitCode);
        ++killed;
        SweepSaveLeftovers(dir.Path());
        const std::vector<std::string> names = Names(dir.Path());
        if (names.size() == 2) {
            EXPECT_EQ(names, (std::vector<std::string>{"data.ss4", "data.tb4"}));
            EXPECT_EQ(TextOf(dir / "data.tb4"), "old tb4");
            EXPECT_EQ(TextOf(dir / "data.ss4"), "old ss4");
        } else {
            ++sawNew;
            EXPECT_EQ(names, (std::vector<std::string>{"data.ss4", "data.tb4", "data.tbr"}));
            EXPECT_EQ(TextOf(dir / "data.tb4"), "new data.tb4");
            EXPECT_EQ(TextOf(dir / "data.ss4"), "new data.ss4");
            EXPECT_EQ(TextOf(dir / "data.tbr"), "new data.tbr");
        }
    }
    EXPECT_GE(killed, 12);
    EXPECT_GE(sawNew, 3);  // killed while swapping: the sweep finished the set
}

// A record whose new files were swept away before any was swapped in (only possible when the
// program ended while it was still writing records) leaves the old files; a record of another
// user's kind of name, or one held by a running program, is not touched.
TEST_F(ReplaceFileTest, ARecordWithoutItsNewFilesKeepsTheOldFilesAndHeldRecordsWait) {
    WriteText(dir / "data.tb4", "old tb4");
    const fs::path gone = dir / ".tabulor-save-Gone12";
    const std::string record = "tabulor-set 1\n1 2 " + std::to_string(gone.string().size()) +
                               " " + std::to_string((dir / "data.tb4").string().size()) + "\n" +
                               gone.string() + (dir / "data.tb4").string() + "\n";
    WriteText(dir / ".tabulor-set-Abc123", record);
    WriteText(dir / ".tabulor-set-Held99", record);
    const int held = ::open((dir / ".tabulor-set-Held99").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    SweepSaveLeftovers(dir.Path());
    EXPECT_EQ(TextOf(dir / "data.tb4"), "old tb4");
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{".tabulor-set-Held99", "data.tb4"}));
    ::close(held);
}

}  // namespace
}  // namespace tb
