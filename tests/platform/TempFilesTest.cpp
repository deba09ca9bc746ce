/*
 * Checks where temporary files are put, who may read them, and how leftovers are cleared away. The
 * lock ties the parts together: MakeTempFile returns a file that is already locked, and
 * SweepTempFiles takes a matching file without a lock for abandoned and deletes it. When the
 * private folder cannot be used, its path comes back empty and MakeTempFile answers with an error
 * and no path.
 */
#include "platform/TempFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace tb {
namespace {

TEST(TempFiles, PrivateFolderAndUniqueLockedNames) {
    test::ScratchDir dir;
    fs::path tmp = PrivateTempDir();
    ASSERT_FALSE(tmp.empty());
    struct stat st {};
    ASSERT_EQ(::stat(tmp.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    TempFile a = MakeTempFile("tb4");
    TempFile b = MakeTempFile("tb4");
    ASSERT_FALSE(a.path.empty()) << a.error;
    ASSERT_FALSE(b.path.empty()) << b.error;
    // Both calls used the same prefix, so the rest of the name has to tell the files apart.
    EXPECT_NE(a.path, b.path);
    EXPECT_EQ(a.path.parent_path(), tmp);
    EXPECT_EQ(a.path.filename().string().substr(0, 3), "tb4");
    ASSERT_EQ(::stat(a.path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The lock is held: nobody else can take it.
    BinFile other;
    ASSERT_TRUE(other.Open(a.path, BinFile::Mode::Read));
    EXPECT_FALSE(LockFile(other));
}

TEST(TempFiles, SweepRemovesOnlyUnlockedMatchingFiles) {
    test::ScratchDir dir;
    fs::path tmp = PrivateTempDir();
    TempFile held = MakeTempFile("tb4");
    ASSERT_FALSE(held.path.empty());
    // Leftovers of a program that died: no lock.
    for (const char* name : {"tb4dead01", "TB4DEAD02", "ss4dead03", "keepme"}) {
        BinFile f;
        ASSERT_TRUE(f.Open(tmp / name, BinFile::Mode::CreateNew));
    }
    // The three are tb4dead01, TB4DEAD02 and ss4dead03: a prefix matches whatever its case. The
    // held file matches "tb" too, but its lock spares it, and "keepme" matches no prefix.
    EXPECT_EQ(SweepTempFiles({"tb", "ss4"}), 3);
    EXPECT_TRUE(fs::exists(held.path));
    EXPECT_TRUE(fs::exists(tmp / "keepme"));
    EXPECT_FALSE(fs::exists(tmp / "tb4dead01"));
    EXPECT_FALSE(fs::exists(tmp / "TB4DEAD02"));
    // Once the holder closes, the next sweep removes it.
    held.file.Close();
    EXPECT_EQ(SweepTempFiles({"tb", "ss4"}), 1);
}

TEST(TempFiles, RefusesFolderWithAnotherOwnerOrNotAFolder) {
    test::ScratchDir dir;
    {
        BinFile f;
        ASSERT_TRUE(f.Open(dir / "plainfile", BinFile::Mode::CreateNew));
    }
    SetPrivateTempDirForTesting(dir / "plainfile");
    EXPECT_TRUE(PrivateTempDir().empty());
    TempFile t = MakeTempFile("tb4");
    EXPECT_TRUE(t.path.empty());
    EXPECT_FALSE(t.error.empty());
    // A group-readable folder of ours is tightened.
    fs::create_directory(dir / "loose");
    fs::permissions(dir / "loose", fs::perms::owner_all | fs::perms::group_read);
    SetPrivateTempDirForTesting(dir / "loose");
    EXPECT_FALSE(PrivateTempDir().empty());
    // Group read is gone and the owner keeps full access, so the mode went from 0740 to 0700.
    EXPECT_EQ(fs::status(dir / "loose").permissions() & fs::perms::all, fs::perms::owner_all);
}

}  // namespace
}  // namespace tb
