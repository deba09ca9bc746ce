// Replacing a file whole: links, permission bits, the new files left by a killed program, and
// the error numbers a failure reports.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <tuple>
#include <utility>

#include "platform/ReplaceFile.h"
#include "platform/SetOutcomeText.h"
#include "platform/Sha256.h"
#include "platform/TempFiles.h"
#include "support/CrashRun.h"
#include "support/FileTesting.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace tb {
namespace {

using test::FilesIn;

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Empties the two folders and lays the old files of a set in them afresh.
void FreshFolders(const fs::path& a, const fs::path& b,
                  std::initializer_list<std::pair<fs::path, std::string>> files) {
    fs::remove_all(a);
    fs::remove_all(b);
    for (const auto& [path, text] : files) {
        fs::create_directories(path.parent_path());
        WriteText(path, text);
    }
}

std::string TextOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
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

// This user's key for set records, as the test chooses it.
const std::vector<std::uint8_t> kOwnKey(32, 0x5a), kOtherKey(32, 0xa5);

void UseKey(const fs::path& folder, const std::vector<std::uint8_t>& key) {
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    const fs::path file = folder / std::string(kSaveRecordKeyName);
    fs::remove(file);
    WriteText(file, std::string(key.begin(), key.end()));
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);
    SetSaveRecordKeyFolder(folder);
}

class ReplaceFileTest : public ::testing::Test {
protected:
    void SetUp() override { UseKey(keys / "own", kOwnKey); }
    void TearDown() override { test::ClearInjectedFailures(); }
    const std::string fresh = "new contents";
    test::ScratchDir dir;
    test::ScratchDir keys;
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

// A new file gets the user's usual bits (0666 less the umask) unless it is made private; a
// replaced file keeps its own bits whatever the umask. Alone and in a set.
TEST_F(ReplaceFileTest, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirBits) {
    struct Case {
        unsigned umask;
        NewFileMode mode;
        unsigned newFile;  // the bits of a file that was not there
    };
    const std::vector<Case> cases = {
        {022, NewFileMode::Shared, 0644},  {077, NewFileMode::Shared, 0600},
        {027, NewFileMode::Shared, 0640},  {002, NewFileMode::Shared, 0664},
        {022, NewFileMode::Private, 0600}, {000, NewFileMode::Private, 0600},
    };
    const test::ScopedUmask umask(022);
    for (const Case& c : cases) {
        for (bool together : {false, true}) {
            SCOPED_TRACE(std::to_string(c.umask) +
                         (c.mode == NewFileMode::Private ? " private" : "") +
                         (together ? " in a set" : " alone"));
            for (const auto& e : fs::directory_iterator(dir.Path())) fs::remove(e.path());
            WriteText(dir / "old.tb4", "old");
            ASSERT_EQ(::chmod((dir / "old.tb4").c_str(), 0640), 0);
            umask.Set(c.umask);
            if (together) {
                std::vector<SetMember> set = ThreeFiles(dir.Path());
                set.resize(2);
                set[0].target = dir / "new.tb4";
                set[1].target = dir / "old.tb4";
                for (SetMember& m : set) m.mode = c.mode;
                EXPECT_EQ(ReplaceFilesTogether(set), SetResult::New);
            } else {
                ReplaceOutcome out;
                EXPECT_TRUE(
                    ReplaceFile(dir / "new.tb4", Bytes(fresh), out, LinkRule::Refuse, c.mode));
                EXPECT_TRUE(
                    ReplaceFile(dir / "old.tb4", Bytes(fresh), out, LinkRule::Refuse, c.mode));
                EXPECT_TRUE(out.permissionsKept);
            }
            umask.Set(022);
            EXPECT_EQ(ModeOf(dir / "new.tb4"), c.newFile);
            EXPECT_EQ(ModeOf(dir / "old.tb4"), 0640u);
        }
    }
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
        EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"data.tb4"});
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

// A set that fails while its new files are written or its record made: every old file stays
// as it was, the new one is not made, nothing is left beside them, and the member that failed
// tells the error number.
TEST_F(ReplaceFileTest, ASetThatFailsBeforeAnyFileIsInLeavesTheOldFilesTogether) {
    struct Case {
        const char* name;
        bool write;  // a write failure, else a failing create
        int code;
    };
    const std::vector<Case> cases = {{"write", true, ENOSPC}, {"create", false, EROFS}};
    for (const Case& c : cases) {
        int failures = 0;
        for (int after = 0; after < 20; ++after) {
            SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(after));
            WriteText(dir / "data.tb4", "old tb4");
            WriteText(dir / "data.ss4", "old ss4");
            if (c.write)
                BinFile::InjectWriteFailureAfter(after, c.code);
            else
                InjectReplaceFailure(ReplaceStep::Create, c.code, after);
            std::vector<SetMember> set = ThreeFiles(dir.Path());
            std::size_t failed = 99;
            const SetResult result = ReplaceFilesTogether(set, &failed);
            TearDown();
            if (result == SetResult::New) break;
            ++failures;
            EXPECT_EQ(result, SetResult::Old);
            ASSERT_LT(failed, 3u);
            EXPECT_EQ(set[failed].outcome.error.code, c.code);
            EXPECT_EQ(TextOf(dir / "data.tb4"), "old tb4");
            EXPECT_EQ(TextOf(dir / "data.ss4"), "old ss4");
            EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"data.ss4", "data.tb4"}));
        }
        // Three new files, and the record for the creates.
        EXPECT_GE(failures, c.write ? 3 : 4) << c.name;
        EXPECT_EQ(FilesIn(dir.Path()),
                  (std::vector<std::string>{"data.ss4", "data.tb4", "data.tbr"}));
        fs::remove(dir / "data.tbr");
    }
}

// What stands in the folder: the old three, the new three, or neither.
enum class Stands { Old, New, Mixed };

Stands WhatStands(const fs::path& folder, bool tbrWasThere) {
    const std::vector<std::string> three = {"data.ss4", "data.tb4", "data.tbr"};
    const std::vector<std::string> names = FilesIn(folder);
    if (names == three && TextOf(folder / "data.tb4") == "new data.tb4" &&
        TextOf(folder / "data.ss4") == "new data.ss4" &&
        TextOf(folder / "data.tbr") == "new data.tbr")
        return Stands::New;
    const std::vector<std::string> old =
        tbrWasThere ? three : std::vector<std::string>{"data.ss4", "data.tb4"};
    if (names == old && TextOf(folder / "data.tb4") == "old tb4" &&
        TextOf(folder / "data.ss4") == "old ss4" &&
        (!tbrWasThere || TextOf(folder / "data.tbr") == "old tbr"))
        return Stands::Old;
    return Stands::Mixed;
}

// Runs `save` in a child ended at each file-changing call in turn, on a file system with swaps
// or without, with `fresh` before each run and `look` (what stands once swept) after each kill:
// never a mix, enough calls reached, and some kills finished forward.
void KilledAtEveryCall(bool swaps, const std::function<void()>& fresh,
                       const std::function<void()>& save, const std::function<Stands()>& look) {
    int killed = 0, sawNew = 0;
    for (long call = 0; call < 200; ++call) {
        SCOPED_TRACE(call);
        fresh();
        const int status = test::RunEndedAt(call, [&] {
            if (!swaps) InjectReplaceFailure(ReplaceStep::RenameFlags, EINVAL);
            save();
        });
        if (status == 0) break;
        ASSERT_EQ(status, BinFile::kCrashExitCode);
        ++killed;
        const Stands stands = look();
        EXPECT_NE(stands, Stands::Mixed);
        if (stands == Stands::New) ++sawNew;
    }
    EXPECT_GE(killed, 12);
    EXPECT_GE(sawNew, 2);  // killed while putting the files in: the sweep finished the set
}

// A set of three whose renames fail at every step, with a second failure on the way back or
// for good, on a file system with swaps and on one that refuses them (as SMB and many NFS and
// USB folders do). Renames are counted from the set's record (0), then each file put in (1 to
// 3), then each step back or forward. What the call returns is what stands at once (Pending:
// some new files in, the rest beside them under the record), and after the folder is swept,
// once the fault is gone, the old three or the new three stand, as the result said.
TEST_F(ReplaceFileTest, ASetFailedAtEveryRenameIsWholeOldOrWholeNewAsItSays) {
    using test::kForGood;
    struct Case {
        bool swaps;
        std::vector<int> failing;  // the renames that fail; {n, kForGood}: n and all after
        SetResult result;
    };
    const std::vector<Case> cases = {
        // Swaps: each file already in is swapped back while that works.
        {true, {0}, SetResult::Old},
        {true, {1}, SetResult::Old},
        {true, {2}, SetResult::Old},
        {true, {3}, SetResult::Old},
        {true, {2, 3}, SetResult::New},  // the way back fails: forward
        {true, {3, 4}, SetResult::New},
        {true, {3, 5}, SetResult::New},  // the second step back fails: forward again
        {true, {3, 5, 6}, SetResult::Pending},
        {true, {1, kForGood}, SetResult::Old},  // nothing was in
        {true, {2, kForGood}, SetResult::Pending},
        {true, {3, kForGood}, SetResult::Pending},
        // No swaps: a file renamed in has no old file to go back to.
        {false, {0}, SetResult::Old},
        {false, {1}, SetResult::Old},
        {false, {2}, SetResult::New},
        {false, {3}, SetResult::New},
        {false, {2, 3}, SetResult::Pending},
        {false, {3, 4}, SetResult::Pending},
        {false, {1, kForGood}, SetResult::Old},
        {false, {2, kForGood}, SetResult::Pending},
        {false, {3, kForGood}, SetResult::Pending},
    };
    for (bool tbrWasThere : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(test::RenameFaultsName(c.swaps, c.failing) + ", tbr " +
                         (tbrWasThere ? "there" : "new"));
            for (const auto& e : fs::directory_iterator(dir.Path())) fs::remove(e.path());
            WriteText(dir / "data.tb4", "old tb4");
            WriteText(dir / "data.ss4", "old ss4");
            if (tbrWasThere) WriteText(dir / "data.tbr", "old tbr");
            const bool forGood = c.failing.back() == kForGood;
            test::InjectRenameFaults(c.swaps, c.failing);
            std::vector<SetMember> set = ThreeFiles(dir.Path());
            std::size_t failed = 99;
            const SetResult result = ReplaceFilesTogether(set, &failed);
            EXPECT_EQ(result, c.result);
            if (c.failing[0] > 0) {
                EXPECT_EQ(failed, std::size_t(c.failing[0] - 1));
            }
            EXPECT_EQ(set[failed].outcome.error.code, EIO);
            if (result == SetResult::Old) {
                EXPECT_EQ(WhatStands(dir.Path(), tbrWasThere), Stands::Old);
            }
            if (result == SetResult::New) {
                EXPECT_EQ(WhatStands(dir.Path(), tbrWasThere), Stands::New);
            }
            if (result == SetResult::Pending) {
                // The files said to be in are the new ones; the others still the old ones.
                for (const SetMember& m : set) {
                    const std::string now = TextOf(m.target);
                    EXPECT_EQ(now.rfind("new ", 0) == 0, m.outcome.replaced) << m.target;
                }
                if (forGood) {
                    // The folder still fails: the sweep keeps the record and the new files.
                    SweepSaveLeftovers(dir.Path());
                    EXPECT_EQ(WhatStands(dir.Path(), tbrWasThere), Stands::Mixed);
                }
            }
            TearDown();
            SweepSaveLeftovers(dir.Path());
            EXPECT_EQ(WhatStands(dir.Path(), tbrWasThere),
                      result == SetResult::Old ? Stands::Old : Stands::New);
        }
    }
}

// A set killed at any file-changing call, with swaps and without: once the folder is swept (as
// opening a file there does), either all the old files or all the new ones are there, and
// nothing else.
TEST_F(ReplaceFileTest, ASetKilledAtAnyCallIsWholeOldOrWholeNewAfterTheNextSweep) {
    for (bool swaps : {true, false}) {
        SCOPED_TRACE(swaps ? "swaps" : "no swaps");
        KilledAtEveryCall(
            swaps,
            [this] {
                WriteText(dir / "data.tb4", "old tb4");
                WriteText(dir / "data.ss4", "old ss4");
                fs::remove(dir / "data.tbr");
            },
            [this] {
                std::vector<SetMember> set = ThreeFiles(dir.Path());
                ReplaceFilesTogether(set);
            },
            [this] {
                SweepSaveLeftovers(dir.Path());
                return WhatStands(dir.Path(), false);
            });
    }
}

// A set swapped back whole whose record and new files cannot be removed (the folder turned
// read-only): the save said the old files stand, and no later sweep puts the new ones in.
TEST_F(ReplaceFileTest, ASetSwappedBackStaysOldWhenItsRecordCannotBeRemoved) {
    for (int failing : {2, 3}) {
        SCOPED_TRACE(failing);
        for (const auto& e : fs::directory_iterator(dir.Path())) fs::remove(e.path());
        WriteText(dir / "data.tb4", "old tb4");
        WriteText(dir / "data.ss4", "old ss4");
        InjectReplaceFailures(ReplaceStep::Rename, EROFS, {failing});
        InjectReplaceFailure(ReplaceStep::Remove, EROFS);
        std::vector<SetMember> set = ThreeFiles(dir.Path());
        EXPECT_EQ(ReplaceFilesTogether(set), SetResult::Old);
        TearDown();
        EXPECT_GT(FilesIn(dir.Path()).size(), 2u);  // the record and the new files are still there
        SweepSaveLeftovers(dir.Path());
        EXPECT_EQ(WhatStands(dir.Path(), false), Stands::Old);
    }
}

// A record entry as the program writes it, and the record signed with `key`.
struct Entry {
    int member;
    bool existed;
    std::string oldText, newText;  // the contents whose digests the entry holds
    std::string temp, target;
};

std::string HexOf(const std::string& text) {
    return DigestHex(Sha256Of(Bytes(text)));
}

std::string SignedRecord(const std::vector<Entry>& entries, const std::vector<std::uint8_t>& key) {
    std::string s = "tabulor-set 2\n";
    for (const Entry& e : entries)
        s += std::to_string(e.member) + (e.existed ? " 1 " : " 0 ") + HexOf(e.oldText) + " " +
             HexOf(e.newText) + " " + std::to_string(e.temp.size()) + " " +
             std::to_string(e.target.size()) + "\n" + e.temp + e.target + "\n";
    return s + "mac " + DigestHex(HmacSha256(key, Bytes(s))) + "\n";
}

// A record of this user's whose new file is gone while none is in (only possible when the
// program ended while it was still writing records) leaves the old file; a record held by a
// running program is not touched.
TEST_F(ReplaceFileTest, ARecordWithoutItsNewFilesKeepsTheOldFilesAndHeldRecordsWait) {
    WriteText(dir / "data.tb4", "old tb4");
    const std::string record = SignedRecord(
        {{0, true, "old tb4", "new tb4", ".tabulor-save-Gone12", "data.tb4"}}, kOwnKey);
    WriteText(dir / ".tabulor-set-Abc123", record);
    WriteText(dir / ".tabulor-set-Held99", record);
    const int held = ::open((dir / ".tabulor-set-Held99").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    std::vector<fs::path> kept;
    SweepSaveLeftovers(dir.Path(), &kept);
    EXPECT_TRUE(kept.empty());
    EXPECT_EQ(TextOf(dir / "data.tb4"), "old tb4");
    EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{".tabulor-set-Held99", "data.tb4"}));
    ::close(held);
}

// Every file of a folder (and of its subfolders) with its contents.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        files[e.path().lexically_relative(folder).string()] =
            e.is_regular_file() ? TextOf(e.path()) : std::string("(not a file)");
    return files;
}

// The three saved half-way in `folder` (the data set in, the others waiting) under the key
// then in use.
void LeavePending(const fs::path& folder, bool swaps) {
    test::InjectRenameFaults(swaps, {2, test::kForGood});
    std::vector<SetMember> set = ThreeFiles(folder);
    EXPECT_EQ(ReplaceFilesTogether(set), SetResult::Pending);
    test::ClearInjectedFailures();
}

// Copies the records and new files that a save left in `from` into `to`.
void CopyLeftovers(const fs::path& from, const fs::path& to) {
    for (const auto& e : fs::directory_iterator(from)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(".tabulor-", 0) == 0) fs::copy_file(e.path(), to / name);
    }
}

// A record of the previous form (other folders by full path only) over two folders, its first
// file in: while the other folder is not there, the sweep changes nothing and keeps the record
// apart, naming that folder; once it is back, the sweep finishes the set.
TEST_F(ReplaceFileTest, ARecordOfThePreviousFormIsKeptApartUntilItsOtherFolderIsBack) {
    const fs::path a = dir / "links", b = dir / "real";
    fs::create_directories(a);
    WriteText(a / "data.ss4", "old ss4");
    WriteText(a / ".tabulor-save-New123", "new ss4");
    std::string text = "tabulor-set 2\n";
    text += "peer 0 1 " + HexOf("old tb4") + " " + HexOf("new tb4") + " " +
            std::to_string(b.string().size()) + " 8\n" + b.string() + "data.tb4\n";
    text += "1 1 " + HexOf("old ss4") + " " + HexOf("new ss4") + " 20 8\n.tabulor-save-New123data.ss4\n";
    text += "mac " + DigestHex(HmacSha256(kOwnKey, Bytes(text))) + "\n";
    WriteText(a / ".tabulor-set-Old123", text);
    const auto before = Snapshot(dir.Path());
    std::vector<fs::path> kept;
    std::vector<ApartRecord> apart;
    SweepSaveLeftovers(a, &kept, nullptr, &apart);
    EXPECT_EQ(Snapshot(dir.Path()), before);
    EXPECT_TRUE(kept.empty());
    ASSERT_EQ(apart.size(), 1u);
    EXPECT_EQ(apart[0].record, a / ".tabulor-set-Old123");
    EXPECT_EQ(apart[0].other, b);
    EXPECT_FALSE(apart[0].copied);

    fs::create_directories(b);
    WriteText(b / "data.tb4", "new tb4");
    apart.clear();
    SweepSaveLeftovers(a, &kept, nullptr, &apart);
    EXPECT_TRUE(kept.empty());
    EXPECT_TRUE(apart.empty());
    EXPECT_EQ(FilesIn(a), std::vector<std::string>{"data.ss4"});
    EXPECT_EQ(TextOf(a / "data.ss4"), "new ss4");
}

// A record that came into a folder with files the user copied or unpacked (from another of
// the user's folders, from another person, or made up, in any form and with the identity of
// the files it names read off the disk) changes no file in that folder or any other when the
// folder is swept, as opening a data set there does; the record is kept and named.
TEST_F(ReplaceFileTest, ARecordFromElsewhereChangesNoFile) {
    enum class From { OwnOtherFolder, OtherPerson, OlderForm, PathUp, PathAbsolute, BadCheck };
    const std::vector<std::pair<From, const char*>> cases = {
        {From::OwnOtherFolder, "the user's own record from another folder"},
        {From::OtherPerson, "another person's record, over copies of the same files"},
        {From::OlderForm, "a made-up record in the older form, with the payload's identity"},
        {From::PathUp, "a record signed with the user's key naming a file up the tree"},
        {From::PathAbsolute, "a record signed with the user's key naming an absolute path"},
        {From::BadCheck, "a record with a made-up check"},
    };
    for (bool swaps : {true, false}) {
        for (const auto& [from, name] : cases) {
            SCOPED_TRACE(std::string(name) + (swaps ? ", swaps" : ", no swaps"));
            for (const auto& e : fs::directory_iterator(dir.Path())) fs::remove_all(e.path());
            const fs::path mine = dir / "mine", theirs = dir / "theirs";
            fs::create_directories(mine);
            fs::create_directories(theirs);
            WriteText(mine / "data.tb4", "GRADES");
            WriteText(mine / "data.ss4", "grades settings");
            WriteText(mine / "dummy.txt", "in");
            WriteText(theirs / "data.tb4", "old tb4");
            WriteText(theirs / "data.ss4", "old ss4");
            if (from == From::OwnOtherFolder || from == From::OtherPerson) {
                if (from == From::OtherPerson) {
                    // The same old files here, so that only the key tells the records apart.
                    fs::copy_file(theirs / "data.tb4", mine / "data.tb4",
                                  fs::copy_options::overwrite_existing);
                    fs::copy_file(theirs / "data.ss4", mine / "data.ss4",
                                  fs::copy_options::overwrite_existing);
                    UseKey(keys / "other", kOtherKey);
                }
                LeavePending(theirs, swaps);
                UseKey(keys / "own", kOwnKey);
                CopyLeftovers(theirs, mine);
            } else {
                WriteText(mine / ".tabulor-save-Pay123", "payload");
                WriteText(mine / ".tabulor-save-Dum123", "in");
                std::string record;
                if (from == From::OlderForm) {
                    // Any paths, and the identities a local user reads with stat: the dummy
                    // stands at its target as if it were in, the payload waits for GRADES.
                    fs::rename(mine / ".tabulor-save-Dum123", mine / "dummy.txt");
                    const fs::path pay = mine / ".tabulor-save-Pay123";
                    const fs::path dum = mine / ".tabulor-save-Dum123";
                    record = "tabulor-set 1\n";
                    for (const auto& [id, temp, target] :
                         {std::tuple{pay, pay, mine / "data.tb4"},
                          std::tuple{mine / "dummy.txt", dum, mine / "dummy.txt"}}) {
                        struct stat st {};
                        ASSERT_EQ(::stat(id.c_str(), &st), 0);
                        record += std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) +
                                  " " + std::to_string(temp.string().size()) + " " +
                                  std::to_string(target.string().size()) + "\n" + temp.string() +
                                  target.string() + "\n";
                    }
                } else {
                    // The dummy is in; the payload waits for a file that holds its old contents.
                    const Entry payload =
                        from == From::PathUp ? Entry{1,
                                                     true,
                                                     "old tb4",
                                                     "payload",
                                                     ".tabulor-save-Pay123",
                                                     "../theirs/data.tb4"}
                        : from == From::PathAbsolute
                            ? Entry{1,
                                    true,
                                    "old ss4",
                                    "payload",
                                    ".tabulor-save-Pay123",
                                    (theirs / "data.ss4").string()}
                            : Entry{1,         true, "GRADES", "payload", ".tabulor-save-Pay123",
                                    "data.tb4"};
                    record = SignedRecord(
                        {{0, true, "was", "in", ".tabulor-save-Dum123", "dummy.txt"}, payload},
                        from == From::BadCheck ? kOtherKey : kOwnKey);
                }
                WriteText(mine / ".tabulor-set-Rec123", record);
            }
            const auto before = Snapshot(dir.Path());
            std::vector<fs::path> kept;
            SweepSaveLeftovers(mine, &kept);
            EXPECT_EQ(Snapshot(dir.Path()), before);
            EXPECT_EQ(kept.size(), 1u);
            for (const fs::path& k : kept) {
                EXPECT_EQ(k.parent_path(), mine);
                EXPECT_EQ(k.filename().string().rfind(".tabulor-set-", 0), 0u);
            }
        }
    }
}

// A save stopped between its renames (said Pending, or killed at any call), whose folder is
// then renamed, or copied elsewhere and the original removed (every file then has another
// identity, as on a disk mounted again under another device number): the sweep of the folder
// where it now lies leaves the three whole, and the new three whenever one was in; never a mix,
// never the new files removed. A waiting new file lost meanwhile keeps the record and the rest.
TEST_F(ReplaceFileTest, ASetStoppedThenMovedIsFinishedOrKeptWhole) {
    const fs::path a = dir / "A", b = dir / "B";
    const auto move = [&](bool copy) {
        if (copy) {
            fs::copy(a, b, fs::copy_options::recursive);
            fs::remove_all(a);
        } else {
            fs::rename(a, b);
        }
    };
    const auto fresh = [&] {
        FreshFolders(a, b, {{a / "data.tb4", "old tb4"}, {a / "data.ss4", "old ss4"}});
    };
    for (bool swaps : {true, false}) {
        for (bool copy : {false, true}) {
            SCOPED_TRACE(std::string(swaps ? "swaps" : "no swaps") +
                         (copy ? ", copied" : ", renamed"));
            fresh();
            LeavePending(a, swaps);
            move(copy);
            std::vector<fs::path> kept;
            SweepSaveLeftovers(b, &kept);
            EXPECT_TRUE(kept.empty());
            EXPECT_EQ(WhatStands(b, false), Stands::New) << testing::PrintToString(FilesIn(b));

            // A new file that waits is lost: nothing can finish the set, so nothing goes.
            fresh();
            LeavePending(a, swaps);
            for (const auto& e : fs::directory_iterator(a))
                if (TextOf(e.path()) == "new data.ss4") fs::remove(e.path());
            move(copy);
            const auto before = Snapshot(b);
            SweepSaveLeftovers(b, &kept);
            EXPECT_EQ(Snapshot(b), before);
            EXPECT_EQ(kept.size(), 1u);

            KilledAtEveryCall(
                swaps, fresh,
                [&] {
                    std::vector<SetMember> set = ThreeFiles(a);
                    ReplaceFilesTogether(set);
                },
                [&] {
                    move(copy);
                    kept.clear();
                    SweepSaveLeftovers(b, &kept);
                    EXPECT_TRUE(kept.empty());
                    const Stands stands = WhatStands(b, false);
                    EXPECT_NE(stands, Stands::Mixed) << testing::PrintToString(FilesIn(b));
                    return stands;
                });
        }
    }
}

// A rename or swap that the system carried out but said had failed (a network folder that lost
// the reply), alone or after a real failure, at each rename of the set: the record (0), each
// file put in (1 to 3), each step back or forward, and a sweep's. What the call returns is what
// stands at once, and after the sweep the old three or the new three stand, as it said.
TEST_F(ReplaceFileTest, ASetWhoseRenameIsDoneButSaidToFailIsWholeAsItSays) {
    using test::Done;
    using test::kForGood;
    struct Case {
        bool swaps;
        std::vector<int> failing;
        SetResult result;
        bool sweepDone = false;  // the sweep's first rename is done but said to fail
    };
    const std::vector<Case> cases = {
        {true, {Done(0)}, SetResult::New},
        {true, {Done(1)}, SetResult::New},
        {true, {Done(2)}, SetResult::New},
        {true, {Done(3)}, SetResult::New},
        {true, {3, Done(4)}, SetResult::Old},  // each step back done, though said to fail
        {true, {3, Done(5)}, SetResult::Old},
        {true, {3, 4, Done(5)}, SetResult::New},  // forward after a step back failed
        {true, {2, kForGood}, SetResult::Pending, true},
        {false, {Done(0)}, SetResult::New},
        {false, {Done(1)}, SetResult::New},
        {false, {Done(2)}, SetResult::New},
        {false, {Done(3)}, SetResult::New},
        {false, {2, Done(3)}, SetResult::New},
        {false, {2, kForGood}, SetResult::Pending, true},
    };
    for (bool tbrWasThere : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(test::RenameFaultsName(c.swaps, c.failing) + ", tbr " +
                         (tbrWasThere ? "there" : "new"));
            for (const auto& e : fs::directory_iterator(dir.Path())) fs::remove(e.path());
            WriteText(dir / "data.tb4", "old tb4");
            WriteText(dir / "data.ss4", "old ss4");
            if (tbrWasThere) WriteText(dir / "data.tbr", "old tbr");
            test::InjectRenameFaults(c.swaps, c.failing);
            std::vector<SetMember> set = ThreeFiles(dir.Path());
            const SetResult result = ReplaceFilesTogether(set);
            TearDown();
            EXPECT_EQ(result, c.result);
            if (result != SetResult::Pending) {
                EXPECT_EQ(WhatStands(dir.Path(), tbrWasThere),
                          result == SetResult::Old ? Stands::Old : Stands::New);
            }
            for (const SetMember& m : set)
                EXPECT_EQ(TextOf(m.target).rfind("new ", 0) == 0, m.outcome.replaced) << m.target;
            if (c.sweepDone) InjectReplaceFailures(ReplaceStep::RenameDone, EIO, {0});
            std::vector<fs::path> kept;
            SweepSaveLeftovers(dir.Path(), &kept);
            TearDown();
            EXPECT_TRUE(kept.empty());
            EXPECT_EQ(WhatStands(dir.Path(), tbrWasThere),
                      result == SetResult::Old ? Stands::Old : Stands::New);
        }
    }
}

// The set of ThreeFiles with its data set in folder `b` and the other two in `a`, as a data
// set opened through a link (the companions beside the link) or a picture in a subfolder.
std::vector<SetMember> TwoFolders(const fs::path& a, const fs::path& b) {
    std::vector<SetMember> set = ThreeFiles(a);
    set[0].target = b / "data.tb4";
    return set;
}

// What stands in the two folders; the records and new files of a folder not yet swept are
// passed over, as they change nothing until its own sweep.
Stands WhatStandsIn(const fs::path& a, const fs::path& b, const fs::path& unswept = {}) {
    const auto filesIn = [&unswept](const fs::path& folder) {
        std::vector<std::string> names = FilesIn(folder);
        if (folder == unswept)
            std::erase_if(names, [](const std::string& n) { return n.rfind(".tabulor-", 0) == 0; });
        return names;
    };
    const std::vector<std::string> tb4 = {"data.tb4"}, others = {"data.ss4", "data.tbr"};
    if (filesIn(b) == tb4 && filesIn(a) == others && TextOf(b / "data.tb4") == "new data.tb4" &&
        TextOf(a / "data.ss4") == "new data.ss4" && TextOf(a / "data.tbr") == "new data.tbr")
        return Stands::New;
    if (filesIn(b) == tb4 && filesIn(a) == std::vector<std::string>{"data.ss4"} &&
        TextOf(b / "data.tb4") == "old tb4" && TextOf(a / "data.ss4") == "old ss4")
        return Stands::Old;
    return Stands::Mixed;
}

// A set over two folders stopped once its first file (the data set, alone in its folder) went
// in, said Pending or killed at any call, with swaps and without: the sweep of either folder
// alone, as opening the data set from either does, leaves all three whole, the new three
// whenever one was in, and nothing beside them.
TEST_F(ReplaceFileTest, ASetOverTwoFoldersIsWholeAfterTheSweepOfEither) {
    const fs::path a = dir / "links", b = dir / "real";
    const auto fresh = [&] {
        FreshFolders(a, b, {{b / "data.tb4", "old tb4"}, {a / "data.ss4", "old ss4"}});
    };
    for (bool swaps : {true, false}) {
        for (const fs::path& swept : {a, b}) {
            SCOPED_TRACE(std::string(swaps ? "swaps" : "no swaps") + ", swept " +
                         swept.filename().string());
            // The records go in first, one a folder (renames 0 and 1); then the data set (2).
            fresh();
            test::InjectRenameFaults(swaps, {3, test::kForGood});
            std::vector<SetMember> set = TwoFolders(a, b);
            EXPECT_EQ(ReplaceFilesTogether(set), SetResult::Pending);
            TearDown();
            EXPECT_TRUE(set[0].outcome.replaced);
            EXPECT_FALSE(set[1].outcome.replaced);
            std::vector<fs::path> kept, unsure;
            SweepSaveLeftovers(swept, &kept, &unsure);
            EXPECT_TRUE(kept.empty());
            EXPECT_TRUE(unsure.empty());
            EXPECT_EQ(WhatStandsIn(a, b), Stands::New)
                << testing::PrintToString(FilesIn(a)) << testing::PrintToString(FilesIn(b));

            KilledAtEveryCall(
                swaps, fresh,
                [&] {
                    std::vector<SetMember> two = TwoFolders(a, b);
                    ReplaceFilesTogether(two);
                },
                [&] {
                    kept.clear();
                    SweepSaveLeftovers(swept, &kept);
                    EXPECT_TRUE(kept.empty());
                    const Stands stands = WhatStandsIn(a, b, swept == a ? b : a);
                    // The other folder's own sweep leaves nothing else.
                    SweepSaveLeftovers(swept == a ? b : a, &kept);
                    EXPECT_TRUE(kept.empty());
                    EXPECT_EQ(WhatStandsIn(a, b), stands)
                        << testing::PrintToString(FilesIn(a)) << testing::PrintToString(FilesIn(b));
                    return stands;
                });
        }
    }
}

// A set over two folders of a project (side by side, as a data set opened through a link
// by an older program; or one inside the other, as a bank and a picture's subfolder), stopped
// once its first file went in (said Pending, or killed at any call), with swaps and without;
// then the project renamed, or copied whole, or one folder moved or copied alone.
//  - Renamed, copied whole, or one folder moved deeper: the sweep of either folder where it now
//    lies leaves the three whole, the new three whenever one was in, and keeps no record.
//  - A copy is finished from its own folders only: the original keeps every byte until its own
//    sweep, which then finishes it.
//  - One folder copied alone, or the folder not swept renamed: nothing changes in any folder, and
//    the record is kept and told with the other folder it looked for (the original's, for a
//    copy).
TEST_F(ReplaceFileTest, ASetOverTwoFoldersMovedOrCopiedIsFinishedOrKeptWholeNeverFromACopy) {
    struct Layout {
        const char* name;
        fs::path a, b;  // in the project: the two companions in `a`, the data set in `b`
    };
    const std::vector<Layout> layouts = {{"side by side", "links", "real"},
                                         {"a subfolder", "bank/n1/n2", "bank"}};
    enum class Move { Renamed, Copied, DeeperAlone, CopiedAlone, OtherRenamed };
    struct Case {
        Move move;
        const char* name;
    };
    const std::vector<Case> moves = {
        {Move::Renamed, "the project renamed"},
        {Move::Copied, "the project copied"},
        {Move::DeeperAlone, "the companions' folder moved deeper alone"},
        {Move::CopiedAlone, "the companions' folder copied alone"},
        {Move::OtherRenamed, "the folder not swept renamed"},
    };
    const fs::path project = dir / "project", renamed = dir / "renamed", copy = dir / "copy";
    // The regular files of a folder (subfolders left out), and what stands in the two.
    const auto filesOf = [](const fs::path& folder) {
        std::vector<std::string> names;
        for (const std::string& n : FilesIn(folder))
            if (!fs::is_directory(fs::symlink_status(folder / n))) names.push_back(n);
        return names;
    };
    const auto standsIn = [&](const fs::path& a, const fs::path& b) {
        if (filesOf(b) == std::vector<std::string>{"data.tb4"} &&
            filesOf(a) == std::vector<std::string>{"data.ss4", "data.tbr"} &&
            TextOf(b / "data.tb4") == "new data.tb4" && TextOf(a / "data.ss4") == "new data.ss4" &&
            TextOf(a / "data.tbr") == "new data.tbr")
            return Stands::New;
        if (filesOf(b) == std::vector<std::string>{"data.tb4"} &&
            filesOf(a) == std::vector<std::string>{"data.ss4"} &&
            TextOf(b / "data.tb4") == "old tb4" && TextOf(a / "data.ss4") == "old ss4")
            return Stands::Old;
        return Stands::Mixed;
    };
    for (const Layout& layout : layouts) {
        const fs::path a = project / layout.a, b = project / layout.b;
        const auto fresh = [&] {
            fs::remove_all(renamed);
            fs::remove_all(copy);
            FreshFolders(project, project, {{b / "data.tb4", "old tb4"}, {a / "data.ss4", "old ss4"}});
        };
        const auto save = [&] {
            std::vector<SetMember> set = TwoFolders(a, b);
            return ReplaceFilesTogether(set);
        };
        // Moves or copies what the stopped save left; sweeps where it now lies, each folder in
        // turn, then looks: what stands there and, for a copy, in the original.
        const auto moveAndSweep = [&](Move move, const fs::path& swept) -> Stands {
            std::vector<fs::path> kept;
            std::vector<ApartRecord> apart;
            const auto sweep = [&](const fs::path& folder) {
                SweepSaveLeftovers(folder, &kept, nullptr, &apart);
            };
            const auto in = [&](const fs::path& root, const fs::path& folder) {
                return root / folder.lexically_relative(project);
            };
            const bool firstSweptIsA = swept == a;
            switch (move) {
                case Move::Renamed: {
                    fs::rename(project, renamed);
                    sweep(in(renamed, swept));
                    sweep(in(renamed, firstSweptIsA ? b : a));
                    EXPECT_TRUE(kept.empty());
                    EXPECT_TRUE(apart.empty());
                    return standsIn(in(renamed, a), in(renamed, b));
                }
                case Move::Copied: {
                    fs::copy(project, copy, fs::copy_options::recursive);
                    const auto before = Snapshot(project);
                    sweep(in(copy, swept));
                    EXPECT_EQ(Snapshot(project), before);
                    sweep(in(copy, firstSweptIsA ? b : a));
                    EXPECT_EQ(Snapshot(project), before);
                    const Stands copied = standsIn(in(copy, a), in(copy, b));
                    // The original, swept on its own, ends as its copy did.
                    sweep(swept);
                    sweep(firstSweptIsA ? b : a);
                    EXPECT_EQ(standsIn(a, b), copied);
                    EXPECT_TRUE(kept.empty());
                    EXPECT_TRUE(apart.empty());
                    return copied;
                }
                case Move::DeeperAlone: {
                    const fs::path deeper = project / "more" / a.filename();
                    fs::create_directories(deeper.parent_path());
                    fs::rename(a, deeper);
                    sweep(deeper);
                    EXPECT_TRUE(kept.empty());
                    EXPECT_TRUE(apart.empty());
                    return standsIn(deeper, b);
                }
                case Move::CopiedAlone:
                case Move::OtherRenamed: {
                    // The companions' folder copied; or the folder not swept renamed (the data
                    // set's beside the companions', the pictures' inside the bank's).
                    const bool copied = move == Move::CopiedAlone, inside = a.parent_path() != b.parent_path();
                    const fs::path moved = copied || inside ? a : b;
                    const fs::path alone = moved.parent_path() / (copied ? "copied" : "elsewhere");
                    const fs::path sweptHere = copied ? alone : inside ? b : a;
                    if (copied)
                        fs::copy(a, alone, fs::copy_options::recursive);
                    else
                        fs::rename(moved, alone);
                    const auto before = Snapshot(dir.Path());
                    sweep(sweptHere);
                    EXPECT_EQ(Snapshot(dir.Path()), before);
                    EXPECT_TRUE(kept.empty());
                    if (apart.size() != 1u) {
                        ADD_FAILURE() << apart.size() << " records kept apart";
                        return Stands::Mixed;
                    }
                    EXPECT_EQ(apart[0].record.parent_path(), sweptHere);
                    EXPECT_EQ(apart[0].copied, copied);
                    EXPECT_EQ(apart[0].other, copied ? fs::canonical(b) : moved);
                    // Put back, every folder is whole after its sweep.
                    if (copied)
                        fs::remove_all(alone);
                    else
                        fs::rename(alone, moved);
                    sweep(a);
                    return standsIn(a, b);
                }
            }
            return Stands::Mixed;
        };
        for (bool swaps : {true, false}) {
            for (const Case& c : moves) {
                // A moved companions' folder is swept where it went; otherwise either first.
                for (const fs::path& swept : {a, b}) {
                    if ((c.move != Move::Renamed && c.move != Move::Copied) && swept == b) continue;
                    if (c.move == Move::DeeperAlone && layout.a == "bank/n1/n2") continue;
                    SCOPED_TRACE(std::string(layout.name) + ", " + (swaps ? "swaps, " : "no swaps, ") +
                                 c.name + ", swept first " + swept.lexically_relative(project).string());
                    fresh();
                    test::InjectRenameFaults(swaps, {3, test::kForGood});
                    EXPECT_EQ(save(), SetResult::Pending);
                    TearDown();
                    EXPECT_EQ(moveAndSweep(c.move, swept), Stands::New)
                        << testing::PrintToString(Snapshot(dir.Path()));
                    if (c.move == Move::Renamed || c.move == Move::Copied) {
                        KilledAtEveryCall(swaps, fresh, [&] { save(); },
                                          [&] { return moveAndSweep(c.move, swept); });
                    }
                }
            }
        }
    }
}

// The user's own key cannot be had (its folder a plain file or a link, or under a plain file,
// as in a read-only or borrowed home): the set is signed with the key of the private temporary
// folder and says that a restart may clear it; stopped between its renames (said Pending, or
// killed at any call) it is finished by the next sweep. Once that key is gone (a restart
// cleared the folder, and another save may have made a new key since) its record is kept as one
// whose key cannot be found, and no file changes. With no key to be had at all, nothing is
// replaced and the save says why.
TEST_F(ReplaceFileTest, WithoutTheUsersKeyASetIsSignedWithTheTemporaryKeyAndFinished) {
    const fs::path home = keys / "home", temp = keys / "tmp";
    const fs::path tempKey = temp / std::string(kSaveRecordKeyName);
    SetPrivateTempDirForTesting(temp);
    struct Case {
        const char* name;
        std::function<void()> plant;
    };
    const std::vector<Case> cases = {
        {"a plain file",
         [&] {
             fs::create_directories(home);
             WriteText(home / "private", "not a folder");
         }},
        {"a link to another folder",
         [&] {
             fs::create_directories(home);
             fs::create_directories(keys / "elsewhere");
             fs::create_symlink(keys / "elsewhere", home / "private");
         }},
        {"under a plain file", [&] { WriteText(home, "not a folder"); }},
    };
    const auto fresh = [&] {
        for (const auto& e : fs::directory_iterator(dir.Path())) fs::remove_all(e.path());
        WriteText(dir / "data.tb4", "old tb4");
        WriteText(dir / "data.ss4", "old ss4");
    };
    for (const Case& c : cases) {
        for (bool swaps : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (swaps ? ", swaps" : ", no swaps"));
            fs::remove_all(home);
            fs::remove_all(keys / "elsewhere");
            fs::remove_all(temp);
            c.plant();
            SetSaveRecordKeyFolder(home / "private");

            fresh();
            test::InjectRenameFaults(swaps, {2, test::kForGood});
            std::vector<SetMember> set = ThreeFiles(dir.Path());
            EXPECT_EQ(ReplaceFilesTogether(set), SetResult::Pending);
            TearDown();
            for (const SetMember& m : set) EXPECT_TRUE(m.outcome.recordKeyTemporary);
            EXPECT_THAT(
                SetWaitsNote(set),
                testing::EndsWith("in that folder, unless the computer is restarted first"));
            EXPECT_TRUE(fs::is_regular_file(tempKey));
            std::vector<fs::path> kept, unsure;
            SweepSaveLeftovers(dir.Path(), &kept, &unsure);
            EXPECT_TRUE(kept.empty());
            EXPECT_TRUE(unsure.empty());
            EXPECT_EQ(WhatStands(dir.Path(), false), Stands::New);

            KilledAtEveryCall(
                swaps, fresh,
                [&] {
                    std::vector<SetMember> three = ThreeFiles(dir.Path());
                    ReplaceFilesTogether(three);
                },
                [&] {
                    SweepSaveLeftovers(dir.Path());
                    return WhatStands(dir.Path(), false);
                });

            // The key's file removed while the program runs (a cleaner of old temporary
            // files): the key the program holds still finishes its own save.
            fresh();
            LeavePending(dir.Path(), swaps);
            fs::remove(tempKey);
            kept.clear();
            unsure.clear();
            SweepSaveLeftovers(dir.Path(), &kept, &unsure);
            EXPECT_TRUE(kept.empty());
            EXPECT_TRUE(unsure.empty());
            EXPECT_EQ(WhatStands(dir.Path(), false), Stands::New);

            // A restart clears the temporary folder; a save elsewhere then makes a new key.
            for (bool newKey : {false, true}) {
                SCOPED_TRACE(newKey ? "a new key made since" : "no key since");
                fresh();
                LeavePending(dir.Path(), swaps);
                fs::remove_all(temp);
                SetSaveRecordKeyFolder(home / "private");
                if (newKey) {
                    const fs::path other = keys / "other-folder";
                    fs::create_directories(other);
                    std::vector<SetMember> elsewhere = ThreeFiles(other);
                    EXPECT_EQ(ReplaceFilesTogether(elsewhere), SetResult::New);
                    EXPECT_TRUE(fs::is_regular_file(tempKey));
                    fs::remove_all(other);
                }
                const auto before = Snapshot(dir.Path());
                kept.clear();
                unsure.clear();
                SweepSaveLeftovers(dir.Path(), &kept, &unsure);
                EXPECT_EQ(Snapshot(dir.Path()), before);
                EXPECT_TRUE(kept.empty());
                EXPECT_EQ(unsure.size(), 1u);
            }
        }
    }

    // No key at all: the temporary folder cannot be used either.
    fs::remove_all(temp);
    WriteText(temp, "not a folder");
    SetSaveRecordKeyFolder(home / "private");
    fresh();
    std::vector<SetMember> set = ThreeFiles(dir.Path());
    std::size_t failed = 99;
    EXPECT_EQ(ReplaceFilesTogether(set, &failed), SetResult::Old);
    EXPECT_EQ(failed, 0u);
    EXPECT_EQ(set[0].outcome.error.code, ENOKEY);
    EXPECT_EQ(WhatStands(dir.Path(), false), Stands::Old);
}

// A key file that does not count (others may read it, as after a restored backup or a copied
// home; the wrong size; a link; a FIFO) is replaced by a new private key before it signs a
// record, and the record so signed is finished by the next sweep.
TEST_F(ReplaceFileTest, AKeyThatDoesNotCountIsReplacedBeforeItSigns) {
    const fs::path folder = keys / "planted", file = folder / std::string(kSaveRecordKeyName);
    const std::string planted(kOwnKey.begin(), kOwnKey.end());
    const auto withMode = [&](fs::perms mode) {
        return [&, mode] {
            WriteText(file, planted);
            fs::permissions(file, mode, fs::perm_options::replace);
        };
    };
    using P = fs::perms;
    struct Row {
        const char* name;
        std::function<void()> plant;
    };
    const std::vector<Row> rows = {
        {"0644", withMode(P::owner_read | P::owner_write | P::group_read | P::others_read)},
        {"0640", withMode(P::owner_read | P::owner_write | P::group_read)},
        {"0604", withMode(P::owner_read | P::owner_write | P::others_read)},
        {"0620", withMode(P::owner_read | P::owner_write | P::group_write)},
        {"one byte short",
         [&] {
             WriteText(file, planted.substr(1));
             fs::permissions(file, P::owner_read | P::owner_write, fs::perm_options::replace);
         }},
        {"a link to a private key",
         [&] {
             WriteText(keys / "linked.key", planted);
             fs::permissions(keys / "linked.key", P::owner_read | P::owner_write,
                             fs::perm_options::replace);
             fs::create_symlink(keys / "linked.key", file);
         }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(folder);
        fs::remove(keys / "linked.key");
        fs::create_directories(folder);
        fs::permissions(folder, P::owner_all, fs::perm_options::replace);
        row.plant();
        SetSaveRecordKeyFolder(folder);
        for (const auto& e : fs::directory_iterator(dir.Path())) fs::remove(e.path());
        WriteText(dir / "data.tb4", "old tb4");
        WriteText(dir / "data.ss4", "old ss4");
        LeavePending(dir.Path(), true);

        // The record's check is not one the planted key makes.
        std::string record;
        for (const auto& e : fs::directory_iterator(dir.Path()))
            if (e.path().filename().string().rfind(kSaveSetPrefix, 0) == 0)
                record = TextOf(e.path());
        const std::size_t mac = record.rfind("mac ");
        ASSERT_NE(mac, std::string::npos);
        EXPECT_NE(record.substr(mac),
                  "mac " + DigestHex(HmacSha256(kOwnKey, Bytes(record.substr(0, mac)))) + "\n");
        // In its place, a new private key.
        EXPECT_EQ(ModeOf(file), 0600u);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
        EXPECT_EQ(fs::file_size(file), kOwnKey.size());
        EXPECT_NE(TextOf(file), planted);

        std::vector<fs::path> kept;
        SweepSaveLeftovers(dir.Path(), &kept);
        EXPECT_TRUE(kept.empty());
        EXPECT_EQ(WhatStands(dir.Path(), false), Stands::New);
    }
}

// A single replace whose rename was done but said to have failed: the new file is in, and it
// says so.
TEST_F(ReplaceFileTest, AReplaceWhoseRenameIsDoneButSaidToFailSaysItIsIn) {
    for (bool existed : {true, false}) {
        SCOPED_TRACE(existed);
        fs::remove(dir / "data.tb4");
        if (existed) WriteText(dir / "data.tb4", "old");
        InjectReplaceFailures(ReplaceStep::RenameDone, EIO, {0});
        ReplaceOutcome out;
        EXPECT_TRUE(ReplaceFile(dir / "data.tb4", Bytes(fresh), out, LinkRule::Refuse));
        TearDown();
        EXPECT_TRUE(out.replaced);
        EXPECT_EQ(TextOf(dir / "data.tb4"), fresh);
        EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"data.tb4"});
    }
}

}  // namespace
}  // namespace tb
