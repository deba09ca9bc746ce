#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "platform/BinFile.h"
#include "platform/ReplaceFile.h"
#include "support/FileTesting.h"
#include "support/TestSupport.h"
#include "views/TextOutputFile.h"

namespace tb {
namespace {

using test::FilesIn;

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class TextOutputFileTest : public ::testing::Test {
protected:
    TextOutputFileTest() : scope_(reporter) {}
    ~TextOutputFileTest() override { test::ClearInjectedFailures(); }

    // Writes three pieces, as the saving of a report does, stopping at the first failure.
    bool WriteReport(const fs::path& target) {
        return WriteTextFile(target, [&](TextOutputFile& file) {
            for (const char* piece : {"Data File:  x.tb4\r\n\r\n", "Table\r\n", "Notes\r\n"}) {
                ++attempts;
                if (!WriteTextToFile(file, piece)) return false;
            }
            return true;
        });
    }

    test::ScratchDir dir;
    RecordingReporter reporter;
    ScopedReporter scope_;
    int attempts = 0;
};

TEST_F(TextOutputFileTest, WritesAndReplacesTheWholeFile) {
    const fs::path target = dir / "report.txt";
    { std::ofstream(target) << "old report, longer than the new one and then some"; }
    ASSERT_TRUE(WriteReport(target));
    EXPECT_EQ(ReadAll(target), "Data File:  x.tb4\r\n\r\nTable\r\nNotes\r\n");
    EXPECT_TRUE(reporter.Empty());
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"report.txt"});
}

TEST_F(TextOutputFileTest, AFullDiskIsToldOnceAndLeavesNoPartialFile) {
    struct Case {
        const char* name;
        bool oldFile;
    };
    for (const Case c : {Case{"new file", false}, Case{"existing file", true}}) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        attempts = 0;
        const fs::path target = dir / "full.txt";
        fs::remove(target);
        if (c.oldFile) std::ofstream(target) << "old";
        BinFile::InjectWriteFailureAfter(1, ENOSPC);
        EXPECT_FALSE(WriteReport(target));
        BinFile::InjectWriteFailureAfter(-1);
        EXPECT_EQ(reporter.Texts(), std::vector<std::string>{std::string(kDiskFullMessage)});
        EXPECT_EQ(attempts, 2) << "writing stops at the first failed write";
        if (c.oldFile)
            EXPECT_EQ(ReadAll(target), "old");
        else
            EXPECT_FALSE(fs::exists(target));
        EXPECT_EQ(FilesIn(dir.Path()).size(), c.oldFile ? 1u : 0u) << "no new file left behind";
    }
}

TEST_F(TextOutputFileTest, OtherWriteErrorsSayTheDiskMayBeWriteProtected) {
    BinFile::InjectWriteFailureAfter(0, EIO);
    EXPECT_FALSE(WriteReport(dir / "io.txt"));
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{std::string(kWriteProtectedMessage)});
    EXPECT_TRUE(FilesIn(dir.Path()).empty());
}

TEST_F(TextOutputFileTest, AReadOnlyFolder) {
    const fs::path folder = dir / "locked";
    fs::create_directory(folder);
    if (!test::SetFolderReadOnly(folder, true)) GTEST_SKIP() << "no read-only folder here";
    const bool written = WriteReport(folder / "report.txt");
    test::SetFolderReadOnly(folder, false);
    EXPECT_FALSE(written);
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{std::string(kWriteProtectedMessage)});
    EXPECT_TRUE(FilesIn(folder).empty());
}

TEST_F(TextOutputFileTest, ABodyThatGivesUpWritesNothingAndSaysNothing) {
    const fs::path target = dir / "given-up.txt";
    EXPECT_FALSE(WriteTextFile(target, [](TextOutputFile& file) {
        WriteTextToFile(file, "half");
        return false;
    }));
    EXPECT_TRUE(reporter.Empty());
    EXPECT_TRUE(FilesIn(dir.Path()).empty());
}

// A report over a file of rw-r--r-- whose bits the new file cannot get: the user hears of the
// bits only when the report was saved; a report that failed or was given up leaves the old
// file with its bits and says nothing of them.
TEST_F(TextOutputFileTest, OnlyASavedReportSaysItCouldNotKeepThePermissionBits) {
    struct Case {
        const char* name;
        std::function<void()> fail;  // besides the bits
        bool givesUp;
        bool saved;
        std::vector<std::string> said;
    };
    const fs::path target = dir / "report.txt";
    const std::vector<Case> cases = {
        {"saved", [] {}, false, true, {test::PermissionsNotKeptText(target)}},
        {"disk full",
         [] { BinFile::InjectWriteFailureAfter(0, ENOSPC); },
         false,
         false,
         {std::string(kDiskFullMessage)}},
        {"rename fails",
         [] { InjectReplaceFailure(ReplaceStep::Rename, EIO); },
         false,
         false,
         {std::string(kWriteProtectedMessage)}},
        {"given up", [] {}, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        { std::ofstream(target, std::ios::trunc) << "old report"; }
        ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
        reporter.Clear();
        InjectReplaceFailure(ReplaceStep::Permissions, EPERM);
        c.fail();
        const bool written = c.givesUp ? WriteTextFile(target,
                                                       [](TextOutputFile& file) {
                                                           WriteTextToFile(file, "half");
                                                           return false;
                                                       })
                                       : WriteReport(target);
        test::ClearInjectedFailures();
        EXPECT_EQ(written, c.saved);
        EXPECT_EQ(reporter.Texts(), c.said);
        EXPECT_EQ(ReadAll(target),
                  c.saved ? "Data File:  x.tb4\r\n\r\nTable\r\nNotes\r\n" : "old report");
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
                  c.saved ? fs::perms::owner_read | fs::perms::owner_write
                          : fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
        EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"report.txt"});
    }
}

}  // namespace
}  // namespace tb
