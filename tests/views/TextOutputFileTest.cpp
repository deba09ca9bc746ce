#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/BinFile.h"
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
    ~TextOutputFileTest() override { BinFile::InjectWriteFailureAfter(-1); }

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

}  // namespace
}  // namespace tb
