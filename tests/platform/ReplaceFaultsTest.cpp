// A set replaced together when the ground under it fails: the records' key that cannot be made
// or lies in a folder open to others, digests whose threads cannot start, files that cannot be
// read (the old ones, or the new ones just written), and the crypto library failing. Each is
// whole-old or whole-new, or refused with its cause before anything is renamed; never a mix.
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>

#include "platform/FailureCause.h"
#include "platform/ReplaceFile.h"
#include "platform/Sha256.h"
#include "platform/TempFiles.h"
#include "support/FileTesting.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace tb {
namespace {

using test::FilesIn;
using ::testing::HasSubstr;
using ::testing::Not;

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string TextOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

unsigned ModeOf(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

const char* const kNames[] = {"data.tb4", "data.ss4", "data.tbr"};

// The data set and its settings as they were; the third file is new.
void OldFiles(const fs::path& folder) {
    for (const auto& e : fs::directory_iterator(folder)) fs::remove_all(e.path());
    WriteText(folder / "data.tb4", "old tb4");
    WriteText(folder / "data.ss4", "old ss4");
}

std::vector<SetMember> ThreeFiles(const fs::path& folder) {
    std::vector<SetMember> set(3);
    for (int i = 0; i < 3; ++i) {
        set[i].target = folder / kNames[i];
        const std::string text = std::string("new ") + kNames[i];
        set[i].write = [text](BinFile& out, FileError* why) {
            if (out.WriteAt(0, text.data(), text.size())) return true;
            *why = {out.LastError(), out.LastErrorText()};
            return false;
        };
    }
    return set;
}

enum class Stands { Old, New, Mixed };

// The old two, or the new three, and nothing else in the folder.
Stands WhatStands(const fs::path& folder) {
    const std::vector<std::string> names = FilesIn(folder);
    if (names == std::vector<std::string>{"data.ss4", "data.tb4", "data.tbr"} &&
        TextOf(folder / "data.tb4") == "new data.tb4" &&
        TextOf(folder / "data.ss4") == "new data.ss4" &&
        TextOf(folder / "data.tbr") == "new data.tbr")
        return Stands::New;
    if (names == std::vector<std::string>{"data.ss4", "data.tb4"} &&
        TextOf(folder / "data.tb4") == "old tb4" && TextOf(folder / "data.ss4") == "old ss4")
        return Stands::Old;
    return Stands::Mixed;
}

std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        files[e.path().lexically_relative(folder).string()] = TextOf(e.path());
    return files;
}

// The three saved half-way: the data set in, the others waiting beside their targets.
void LeavePending(const fs::path& folder) {
    test::InjectRenameFaults(true, {2, test::kForGood});
    std::vector<SetMember> set = ThreeFiles(folder);
    EXPECT_EQ(ReplaceFilesTogether(set), SetResult::Pending);
    test::ClearInjectedFailures();
}

// The check line of the one record in the folder.
std::string RecordCheck(const fs::path& folder, std::string* body = nullptr) {
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(kSaveSetPrefix, 0) == 0) {
            const std::string record = TextOf(e.path());
            const std::size_t mac = record.rfind("mac ");
            if (body) *body = record.substr(0, mac);
            return record.substr(mac);
        }
    return {};
}

const std::vector<std::uint8_t> kOwnKey(32, 0x5a);

class ReplaceFaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetPrivateTempDirForTesting(keys / "tmp");
        UseOwnKey(keys / "own");
    }
    void TearDown() override {
        test::ClearInjectedFailures();
        SetPrivateTempDirForTesting({});
    }
    // A private folder holding the user's key, as the program sets one at start-up.
    void UseOwnKey(const fs::path& folder) {
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
        const fs::path file = folder / std::string(kSaveRecordKeyName);
        WriteText(file, std::string(kOwnKey.begin(), kOwnKey.end()));
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::replace);
        SetSaveRecordKeyFolder(folder);
    }
    // Saves the three files, laid out old each time, with `step` failing with `code` at its
    // first use, then its second, and so on, until a save goes through (its files all new).
    // Each refused save must change nothing; `check` looks at its failed member. Returns how
    // many were refused.
    int RefusedSaves(ReplaceStep step, int code,
                     const std::function<void(const SetMember&)>& check) {
        int refused = 0;
        for (int after = 0; after < 60; ++after) {
            SCOPED_TRACE("failing at use " + std::to_string(after));
            OldFiles(dir.Path());
            InjectReplaceFailure(step, code, after);
            std::vector<SetMember> set = ThreeFiles(dir.Path());
            std::size_t failed = 99;
            const SetResult result = ReplaceFilesTogether(set, &failed);
            test::ClearInjectedFailures();
            if (result == SetResult::New) {
                EXPECT_EQ(WhatStands(dir.Path()), Stands::New);
                break;
            }
            ++refused;
            EXPECT_EQ(result, SetResult::Old);
            if (failed >= set.size()) {
                ADD_FAILURE() << "no member named as failed";
                continue;
            }
            EXPECT_EQ(set[failed].outcome.error.code, code);
            check(set[failed]);
            for (const SetMember& m : set) EXPECT_FALSE(m.outcome.replaced);
            EXPECT_EQ(WhatStands(dir.Path()), Stands::Old);
        }
        return refused;
    }
    test::ScratchDir dir;
    test::ScratchDir keys;
};

// No key yet, and the disk full (or failing) when the first one is written: the save is
// refused with that cause, no file changed and no half-made key left; with room again the
// key is made and the save goes through.
TEST_F(ReplaceFaultsTest, AKeyThatCannotBeWrittenRefusesTheSaveWithItsCause) {
    struct Row {
        int code;
        std::string cause;
    };
    const std::vector<Row> rows = {
        {ENOSPC, "no space left on the disk."},
        {EDQUOT, "no space left in your disk quota."},
        {EIO, std::string("the key that lets Tabulor finish a save stopped half-way could not be "
                          "made: ") +
                  std::strerror(EIO) + "."},
    };
    const fs::path own = keys / "own";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        fs::remove_all(keys / "tmp");
        fs::remove_all(own);
        SetSaveRecordKeyFolder(own);
        OldFiles(dir.Path());
        InjectReplaceFailure(ReplaceStep::KeyWrite, row.code);
        std::vector<SetMember> set = ThreeFiles(dir.Path());
        std::size_t failed = 99;
        EXPECT_EQ(ReplaceFilesTogether(set, &failed), SetResult::Old);
        test::ClearInjectedFailures();
        EXPECT_EQ(failed, 0u);
        EXPECT_EQ(set[0].outcome.error.code, row.code);
        EXPECT_EQ(CauseLine(set[0].outcome.error), "\r\n\r\nCause: " + row.cause);
        EXPECT_EQ(WhatStands(dir.Path()), Stands::Old);
        EXPECT_EQ(FilesIn(own), std::vector<std::string>{});
        EXPECT_EQ(FilesIn(keys / "tmp"), std::vector<std::string>{});

        set = ThreeFiles(dir.Path());
        EXPECT_EQ(ReplaceFilesTogether(set), SetResult::New);
        EXPECT_FALSE(set[0].outcome.recordKeyTemporary);
        EXPECT_EQ(FilesIn(own), std::vector<std::string>{std::string(kSaveRecordKeyName)});
        EXPECT_EQ(WhatStands(dir.Path()), Stands::New);
    }
}

// The key's folder found open to others (a restored backup, a careless chmod): made private
// again before its key signs anything. When that fails, the key there is not used: the
// temporary folder's signs, and says so; either way the set is finished whole.
TEST_F(ReplaceFaultsTest, AKeyFolderOpenToOthersIsMadePrivateBeforeItsKeySigns) {
    const fs::path own = keys / "own";
    const std::string key(kOwnKey.begin(), kOwnKey.end());
    for (const fs::perms open :
         {fs::perms::all, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec}) {
        for (bool chmodFails : {false, true}) {
            SCOPED_TRACE(std::to_string(unsigned(open)) + (chmodFails ? ", chmod fails" : ""));
            fs::remove_all(keys / "tmp");
            UseOwnKey(own);
            fs::permissions(own, open, fs::perm_options::replace);
            if (chmodFails) InjectReplaceFailure(ReplaceStep::KeyFolder, EPERM);
            OldFiles(dir.Path());
            LeavePending(dir.Path());
            test::ClearInjectedFailures();
            std::string body;
            const std::string check = RecordCheck(dir.Path(), &body);
            EXPECT_EQ(TextOf(own / std::string(kSaveRecordKeyName)), key);
            if (chmodFails) {
                EXPECT_EQ(ModeOf(own), unsigned(open));
                EXPECT_THAT(check, ::testing::StartsWith("mac temp "));
            } else {
                EXPECT_EQ(ModeOf(own), 0700u);
                EXPECT_EQ(check, "mac " + DigestHex(HmacSha256(kOwnKey, Bytes(body))) + "\n");
            }
            std::vector<fs::path> kept, unsure;
            SweepSaveLeftovers(dir.Path(), &kept, &unsure);
            EXPECT_TRUE(kept.empty());
            EXPECT_TRUE(unsure.empty());
            EXPECT_EQ(WhatStands(dir.Path()), Stands::New);
        }
    }
}

// No thread for the digests (the process at its limit): they are computed at once, and the
// save, and a save stopped half-way and swept, are whole.
TEST_F(ReplaceFaultsTest, DigestsWithoutAThreadAreComputedInPlace) {
    for (const std::vector<int>& uses : {std::vector<int>{0, 1, 2, 3, 4}, {1}, {3}}) {
        SCOPED_TRACE(testing::PrintToString(uses));
        OldFiles(dir.Path());
        InjectReplaceFailures(ReplaceStep::DigestThread, EAGAIN, uses);
        std::vector<SetMember> set = ThreeFiles(dir.Path());
        EXPECT_EQ(ReplaceFilesTogether(set), SetResult::New);
        test::ClearInjectedFailures();
        EXPECT_EQ(WhatStands(dir.Path()), Stands::New);

        OldFiles(dir.Path());
        InjectReplaceFailures(ReplaceStep::DigestThread, EAGAIN, uses);
        test::InjectRenameFaults(true, {2, test::kForGood});
        set = ThreeFiles(dir.Path());
        EXPECT_EQ(ReplaceFilesTogether(set), SetResult::Pending);
        test::ClearInjectedFailures();
        std::vector<fs::path> kept;
        SweepSaveLeftovers(dir.Path(), &kept);
        EXPECT_TRUE(kept.empty());
        EXPECT_EQ(WhatStands(dir.Path()), Stands::New);
    }
}

// A file of the set that cannot be read for its digest: an old one (its owner may write it but
// not read it, or a read fails), or a new one just written. The save says which file and why,
// before anything is renamed; no file changed, nothing left beside them, and the next sweep
// finds nothing to do.
TEST_F(ReplaceFaultsTest, AFileThatCannotBeReadRefusesTheSaveBeforeAnyRename) {
    struct Row {
        const char* name;
        ReplaceStep step;
        int code;
        std::string says;
    };
    // A read refused for want of permission is no failure to write.
    const std::vector<Row> rows = {
        {"old", ReplaceStep::ReadOld, EACCES,
         "cannot be read (" + std::string(std::strerror(EACCES)) + ")"},
        {"new", ReplaceStep::ReadNew, EIO,
         "could not be read back for its check (" + std::string(std::strerror(EIO)) + ")"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int refused = RefusedSaves(row.step, row.code, [&](const SetMember& m) {
            const std::string text = FailureCauseText(m.outcome.error);
            EXPECT_THAT(text, HasSubstr(m.target.string()));
            EXPECT_THAT(text, HasSubstr(row.says));
            EXPECT_THAT(text, Not(HasSubstr("permission to write")));
            SweepSaveLeftovers(dir.Path());
            EXPECT_EQ(WhatStands(dir.Path()), Stands::Old);
        });
        // Each old file opened and read twice (its bytes, then its end); each new one read so.
        EXPECT_EQ(refused, 6) << row.name;
    }
}

// The settings file made write-only by its owner (mode 0200): the save names it and the cause,
// and the file keeps its contents and its bits; once readable again the save goes through and
// leaves no old contents beside it. The superuser reads any file: that part sets its power
// aside, so the real open is refused as it is for any user. A single replace never reads the
// file it replaces, and replaces it whole.
TEST_F(ReplaceFaultsTest, AFileItsOwnerCannotReadIsNamedAndKeptBeforeAnyRename) {
    const fs::path ss4 = dir / "data.ss4";
    OldFiles(dir.Path());
    ReplaceOutcome single;
    fs::permissions(ss4, fs::perms::owner_write, fs::perm_options::replace);
    EXPECT_TRUE(ReplaceFile(ss4, Bytes("new data.ss4"), single, LinkRule::Refuse));
    EXPECT_EQ(ModeOf(ss4), 0200u);
    fs::permissions(ss4, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    EXPECT_EQ(TextOf(ss4), "new data.ss4");
    EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"data.ss4", "data.tb4"}));

    OldFiles(dir.Path());
    fs::permissions(ss4, fs::perms::owner_write, fs::perm_options::replace);
    std::vector<SetMember> set = ThreeFiles(dir.Path());
    std::size_t failed = 99;
    {
        const test::PermissionsBind bind;
        ASSERT_TRUE(bind.Ok()) << "the superuser's power over permissions cannot be set aside";
        ASSERT_EQ(std::ifstream(ss4).is_open(), false) << "a file of mode 0200 reads here";
        EXPECT_EQ(ReplaceFilesTogether(set, &failed), SetResult::Old);
    }
    EXPECT_EQ(failed, 1u);
    const FileError& error = set[1].outcome.error;
    EXPECT_EQ(error.code, EACCES);
    EXPECT_THAT(FailureCauseText(error), HasSubstr(ss4.string()));
    EXPECT_THAT(FailureCauseText(error), HasSubstr(std::strerror(EACCES)));
    EXPECT_THAT(FailureCauseText(error), Not(HasSubstr("write")));
    EXPECT_EQ(ModeOf(ss4), 0200u);
    fs::permissions(ss4, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    EXPECT_EQ(WhatStands(dir.Path()), Stands::Old);

    set = ThreeFiles(dir.Path());
    EXPECT_EQ(ReplaceFilesTogether(set), SetResult::New);
    EXPECT_EQ(WhatStands(dir.Path()), Stands::New);
}

// The crypto library failing (a digest or a record's check) at any of its calls: the save is
// refused with that cause and changes nothing; a sweep (as every open makes) changes nothing
// and names no record while it fails, and finishes the stopped save once it works again.
TEST_F(ReplaceFaultsTest, TheCryptoLibraryFailingRefusesTheSaveAndLeavesStoppedSavesWaiting) {
    const int refused = RefusedSaves(ReplaceStep::Crypto, ENOMEM, [](const SetMember& m) {
        EXPECT_THAT(FailureCauseText(m.outcome.error), HasSubstr("crypto library"));
    });
    // Three calls for each of the five digests, one for the record's check.
    EXPECT_EQ(refused, 16);

    int waited = 0;
    for (int after = 0; after < 60; ++after) {
        SCOPED_TRACE("sweep, after " + std::to_string(after));
        OldFiles(dir.Path());
        LeavePending(dir.Path());
        const auto before = Snapshot(dir.Path());
        InjectReplaceFailure(ReplaceStep::Crypto, ENOMEM, after);
        std::vector<fs::path> kept, unsure;
        SweepSaveLeftovers(dir.Path(), &kept, &unsure);
        test::ClearInjectedFailures();
        EXPECT_TRUE(kept.empty());
        EXPECT_TRUE(unsure.empty());
        if (WhatStands(dir.Path()) == Stands::New) break;
        ++waited;
        EXPECT_EQ(Snapshot(dir.Path()), before);
        SweepSaveLeftovers(dir.Path(), &kept, &unsure);
        EXPECT_TRUE(kept.empty());
        EXPECT_EQ(WhatStands(dir.Path()), Stands::New);
    }
    EXPECT_GE(waited, 4);
}

}  // namespace
}  // namespace tb
