#include "platform/BinFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tb {
namespace {

TEST(BinFile, PositionalReadWriteAndShortRead) {
    test::ScratchDir dir;
    BinFile f;
    ASSERT_TRUE(f.Open(dir / "a.bin", BinFile::Mode::CreateNew));
    ASSERT_TRUE(f.WriteAt(4, "abcd", 4));
    EXPECT_EQ(f.Size(), 8);
    char buf[8] = {};
    ASSERT_TRUE(f.ReadAt(4, buf, 4));
    EXPECT_EQ(std::string(buf, 4), "abcd");
    // A read that runs past the end fails instead of giving stale bytes.
    EXPECT_FALSE(f.ReadAt(6, buf, 4));
    EXPECT_EQ(f.ReadSomeAt(6, buf, 4), 2);
    EXPECT_FALSE(f.ReadAt(-1, buf, 1));
}

TEST(BinFile, CreateNewIsExclusiveAndPrivate) {
    test::ScratchDir dir;
    BinFile f, g;
    ASSERT_TRUE(f.Open(dir / "x", BinFile::Mode::CreateNew));
    EXPECT_FALSE(g.Open(dir / "x", BinFile::Mode::CreateNew));
    struct stat st {};
    ASSERT_EQ(::stat((dir / "x").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(g.Open(dir / "missing", BinFile::Mode::Read));
    EXPECT_NE(g.LastError(), 0);
}

TEST(BinFile, InjectedWriteFailure) {
    test::ScratchDir dir;
    BinFile f;
    ASSERT_TRUE(f.Open(dir / "y", BinFile::Mode::CreateNew));
    BinFile::InjectWriteFailureAfter(1);
    EXPECT_TRUE(f.WriteAt(0, "a", 1));
    EXPECT_FALSE(f.WriteAt(1, "b", 1));
    EXPECT_FALSE(f.WriteAt(2, "c", 1));
    BinFile::InjectWriteFailureAfter(-1);
    EXPECT_TRUE(f.WriteAt(1, "b", 1));
}

TEST(BinFile, CopyFileChecked) {
    test::ScratchDir dir;
    {
        BinFile f;
        ASSERT_TRUE(f.Open(dir / "src", BinFile::Mode::CreateNew));
        std::string data(3'000'000, 'q');
        ASSERT_TRUE(f.WriteAt(0, data.data(), data.size()));
    }
    std::string err;
    ASSERT_TRUE(CopyFileChecked(dir / "src", dir / "dst", &err)) << err;
    EXPECT_EQ(std::filesystem::file_size(dir / "dst"), 3'000'000u);
    EXPECT_FALSE(CopyFileChecked(dir / "nope", dir / "dst2", &err));
    EXPECT_FALSE(err.empty());
}

}  // namespace
}  // namespace tb
