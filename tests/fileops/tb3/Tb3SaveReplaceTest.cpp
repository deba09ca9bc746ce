// Save As in the old layout over an existing file: a failed write or a kill at any file-changing
// call leaves the old file byte-identical (or the new one complete), and every failure says so.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "Tb3Fixture.h"
#include "fileops/tb3/Tb3Converter.h"
#include "platform/BinFile.h"
#include "platform/RecordingReporter.h"
#include "platform/ReplaceFile.h"
#include "support/TestSupport.h"
#include "support/FileTesting.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

constexpr int kCode8 = 1, kFloat = 3, kText = 8;

std::vector<std::uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Tb3Shape Shape() {
    Tb3Shape s;
    Tb3Var sex = NumberVar("SEX", kCode8, 0, {1, 2, 2, 1, 2, 1});
    sex.def.record.minimum = 1;
    sex.def.record.maximum = 2;
    sex.def.AddLabel(1, "Male");
    sex.def.AddLabel(2, "Female");
    s.vars.push_back(sex);
    s.vars.push_back(NumberVar("AGE", kFloat, 1, {20.5f, 31, 45, 50, 67, 18}));
    s.vars.push_back(TextVar("TOWN", kText, 6, {"Oslo", "Bergen", "", "Molde", "Bodo", "Alta"}));
    return s;
}

class Tb3SaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        MakeCurrentFile(current, Shape());
        OpenDataSet(open, current);
        // The old file to be replaced: an earlier save of a smaller data set.
        Tb3Shape first = Shape();
        first.vars.pop_back();
        MakeCurrentFile(dir / "first.tb4", first);
        DataSetFile f;
        OpenDataSet(f, dir / "first.tb4");
        ASSERT_TRUE(Tb3Converter().ConvertTb4ToTb3(f, target));
        f.file.Close();
        fs::remove(dir / "first.tb4");
        before = ReadBytes(target);
        // What a save that runs to its end writes.
        ASSERT_TRUE(Tb3Converter().ConvertTb4ToTb3(open, dir / "whole.tb3"));
        whole = ReadBytes(dir / "whole.tb3");
        fs::remove(dir / "whole.tb3");
        ASSERT_NE(before, whole);
        reporter.Clear();
    }
    void TearDown() override { ClearInjectedFailures(); }

    ScratchDir dir;
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    fs::path current = dir / "SURVEY.tb4";
    fs::path target = dir / "SURVEY.tb3";
    DataSetFile open;
    std::vector<std::uint8_t> before, whole;
};

TEST_F(Tb3SaveTest, AWriteFailingAtAnyCallLeavesTheOldFileAndSaysWhy) {
    int failures = 0;
    for (long writes = 0; writes < 200; ++writes) {
        SCOPED_TRACE(writes);
        reporter.Clear();
        BinFile::InjectWriteFailureAfter(writes, ENOSPC);
        const bool ok = Tb3Converter().ConvertTb4ToTb3(open, target);
        BinFile::InjectWriteFailureAfter(-1);
        if (ok) {
            EXPECT_EQ(ReadBytes(target), whole);
            break;
        }
        ++failures;
        EXPECT_EQ(ReadBytes(target), before);
        EXPECT_THAT(reporter.Texts(),
                    ::testing::ElementsAre(std::string(kTb3WriteFailedMessage) +
                                           "\r\n\r\nCause: no space left on the disk."));
        EXPECT_THAT(FilesIn(dir.Path()), ::testing::ElementsAre("SURVEY.tb3", "SURVEY.tb4", "tmp"));
    }
    EXPECT_GE(failures, 10);  // names, pool, every record, every block, header, flush
}

TEST_F(Tb3SaveTest, ReplaceStepsThatFailLeaveTheOldFileAndSaySo) {
    struct Case {
        std::string name;
        ReplaceStep step;
        int code;
        std::string message;
    };
    const std::vector<Case> cases{
        {"create", ReplaceStep::Create, EACCES,
         std::string(kTb3CreateFailedMessage) +
             "\r\n\r\nCause: no permission to write the file or its folder."},
        {"rename", ReplaceStep::Rename, EIO,
         std::string(kTb3WriteFailedMessage) + "\r\n\r\nCause: " + std::strerror(EIO) + "."},
        {"create, read-only", ReplaceStep::Create, EROFS,
         std::string(kTb3CreateFailedMessage) + "\r\n\r\nCause: the file system is read-only."},
        {"rename, disk full", ReplaceStep::Rename, ENOSPC,
         std::string(kTb3WriteFailedMessage) + "\r\n\r\nCause: no space left on the disk."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        InjectReplaceFailure(c.step, c.code);
        EXPECT_FALSE(Tb3Converter().ConvertTb4ToTb3(open, target));
        InjectReplaceFailure(c.step, 0);
        EXPECT_THAT(reporter.Texts(), ::testing::ElementsAre(c.message));
        EXPECT_EQ(ReadBytes(target), before);
        EXPECT_THAT(FilesIn(dir.Path()), ::testing::ElementsAre("SURVEY.tb3", "SURVEY.tb4", "tmp"));
    }
}

// A save whose new file cannot be given the old one's permission bits goes through and says so.
TEST_F(Tb3SaveTest, ASaveThatCannotKeepThePermissionBitsSaysSo) {
    ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
    InjectReplaceFailure(ReplaceStep::Permissions, EPERM);
    EXPECT_TRUE(Tb3Converter().ConvertTb4ToTb3(open, target));
    InjectReplaceFailure(ReplaceStep::Permissions, 0);
    EXPECT_THAT(reporter.Texts(), ::testing::ElementsAre(PermissionsNotKeptText(target)));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadBytes(target), whole);
}

// The save in a child process that ends at its n-th file-changing call, as a kill would.
int SaveEndedAt(DataSetFile& open, const fs::path& target, long call) {
    const pid_t child = ::fork();
    if (child == 0) {
        BinFile::InjectCrashAt(call);
        Tb3Converter().ConvertTb4ToTb3(open, target);
        ::_exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_F(Tb3SaveTest, AKillAtAnyFileChangeLeavesTheOldFileOrTheWholeNewOne) {
    int killed = 0;
    for (long call = 0; call < 200; ++call) {
        SCOPED_TRACE(call);
        const int status = SaveEndedAt(open, target, call);
        if (status == 0) break;
        ASSERT_EQ(status, BinFile::kCrashExitCode);
        ++killed;
        const std::vector<std::uint8_t> now = ReadBytes(target);
        EXPECT_TRUE(now == before || now == whole) << now.size() << " bytes";
        // The next save in the folder clears up what the killed one left.
        ASSERT_TRUE(Tb3Converter().ConvertTb4ToTb3(open, target));
        EXPECT_EQ(ReadBytes(target), whole);
        EXPECT_THAT(FilesIn(dir.Path()), ::testing::ElementsAre("SURVEY.tb3", "SURVEY.tb4", "tmp"));
        std::ofstream(target, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(before.data()),
                   static_cast<std::streamsize>(before.size()));
    }
    EXPECT_GE(killed, 10);
}

}  // namespace
}  // namespace tb::test
