#include <sys/stat.h>

#include "StoreFixture.h"
#include "datastore/Invariants.h"
#include "datastore/StoreIo.h"
#include "platform/TempFiles.h"

namespace tb::test {
namespace {

using ::testing::IsEmpty;

class NewFileTest : public StoreTest {};

// The layout of a new file with C = 100 and V = 25, with every position worked out by hand:
//   P = V (3C + 8) + 2506 = 25 x 308 + 2506 = 10206; header 224 = P + 8 = 10214.
//   Pool 2506 ... P - 2 = 10204. Block of entry -1: L = 2507, 400 bytes (8 x 50), fill mark
//   2506 + 402 = 2908; entry 0: L = 2909, fill mark 3310.
//   Case-location table from P - 1 = 10205: spare slot, entry -1 at 10209, entry 0 at 10213,
//   entries 1 ... 25 at 10217 ... 10316; spare byte 10317 = end of fixed area 0
//   (P + 4 (2 + V) + 3), size 10317 - 2505 = 7812.
//   Names 10318 ... 10567 (10 V); descriptors 10568 ... 12467 (76 V).
//   Area 10: index 12468 (4 V), base 12568, 30 V data, end 13317.
//   Label pool 13318 ... 14317 (1000).
//   Area 14: 14318, base 14418, 90 V = 2250, end 16667.
//   Area 15: 16668, base 16768, 750, end 17517.
//   Area 11: 17518, base 17618, 750, end 18367.
//   Area 20: 18368, base 18468, 16 V + 1 = 401, end 18868 = header 1504; -99999 at 18868.
TEST_F(NewFileTest, GoldenLayoutOfTheDefaultCapacities) {
    MakeFile(100, 25);
    const DataSetHeader& h = f.header;
    EXPECT_EQ(h.PoolStart(), 2506);
    EXPECT_EQ(h.HalfCapacity(), 50);
    EXPECT_EQ(h.FillMark(), 3310);
    EXPECT_EQ(h.CaseLocBase(), 10214);
    EXPECT_EQ(h.NamesStart(), 10318);
    EXPECT_EQ(h.DescriptorsStart(), 10568);
    EXPECT_EQ(h.LabelPoolStart(), 13318);
    EXPECT_EQ(h.UsedEnd(), 18868);
    EXPECT_EQ(h.I32(1500), 0);
    EXPECT_EQ(h.TimeFile(), 0);
    for (int list = 0; list < 4; ++list) EXPECT_EQ(h.FreeListHead(list), 0);

    const FixedArea fixed[4] = {
        {0, 2506, 10317, 7812, 4, 0, 25},
        {1, 10318, 10567, 250, 10, 0, 25},
        {2, 13318, 14317, 1000, 10, 0, 100},
        {3, 10568, 12467, 1900, 76, 0, 25},
    };
    for (const FixedArea& a : fixed) EXPECT_EQ(h.Fixed(a.id), a) << "fixed area " << a.id;
    const RecordArea records[] = {
        {10, 12468, 13317, 0, 25, 12568, 0, 750, 12568},
        {14, 14318, 16667, 0, 25, 14418, 0, 2250, 14418},
        {15, 16668, 17517, 0, 25, 16768, 0, 750, 16768},
        {11, 17518, 18367, 0, 25, 17618, 0, 750, 17618},
        {20, 18368, 18868, 0, 25, 18468, 0, 401, 18468},
        {12},
        {13},
        {21},
        {22},
        {30},
    };
    for (const RecordArea& a : records) EXPECT_EQ(h.Record(a.id), a) << "area " << a.id;

    // Every byte after the header, built independently.
    std::vector<std::uint8_t> expected(18872, 0);
    auto i32 = [&](int off, std::int32_t v) { le::PutI32(&expected[off], v); };
    for (int i = 0; i < 100; ++i) {
        le::PutF32(&expected[2507 + 4 * i], static_cast<float>(i + 1));
        le::PutF32(&expected[2909 + 4 * i], static_cast<float>(i + 1));
    }
    i32(10205, kNoRecord);
    i32(10209, 2507);
    i32(10213, 2909);
    for (int v = 1; v <= 25; ++v) i32(10213 + 4 * v, kNoRecord);
    for (int n = 0; n < 25; ++n) i32(12468 + 4 * n, kNoRecord);
    i32(18868, -99999);
    const auto bytes = FileBytes();
    ASSERT_EQ(bytes.size(), expected.size());
    EXPECT_TRUE(std::equal(h.bytes.begin(), h.bytes.end(), bytes.begin()));
    for (std::size_t i = kHeaderSize; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], expected[i]) << "byte " << i;
    EXPECT_THAT(Violations(), IsEmpty());
}

TEST_F(NewFileTest, SmallAndOddCapacitiesLayOutSoundly) {
    for (auto [C, V] : {std::pair{3, 1}, {101, 2}, {7, 3}, {1000, 1}, {4, 200}}) {
        SCOPED_TRACE(std::to_string(C) + " cases, " + std::to_string(V) + " variables");
        MakeFile(C, V);
        EXPECT_THAT(Violations(), IsEmpty());
    }
}

TEST_F(NewFileTest, RefusesCapacitiesItCannotLayOut) {
    for (auto [C, V] : {std::pair{2, 25}, {100, 0}, {-5, 25}, {(1 << 24) + 1, 1}, {1 << 24, 100}}) {
        SCOPED_TRACE(std::to_string(C) + " cases, " + std::to_string(V) + " variables");
        f.Init();
        f.header.SetCaseCapacity(C);
        f.header.SetVarCapacity(static_cast<std::int16_t>(V));
        ASSERT_EQ(f.CreateWorkFile(), 0);
        EXPECT_EQ(f.LayOutNewFile(), 1);
        EXPECT_EQ(f.file.Size(), 0);
    }
}

TEST_F(NewFileTest, FailedWriteIsReported) {
    f.Init();
    ASSERT_EQ(f.CreateWorkFile(), 0);
    for (long after : {0, 3}) {
        SCOPED_TRACE(after);
        BinFile::InjectWriteFailureAfter(after);
        EXPECT_EQ(f.LayOutNewFile(), -1);
        BinFile::InjectWriteFailureAfter(-1);
        EXPECT_EQ(f.damaged, 1);
        f.damaged = 0;
    }
}

TEST_F(NewFileTest, LayoutEmptiesTheNames) {
    f.Init();
    f.sourcePath = "/somewhere/old.tb4";
    f.displayName = "old.tb4";
    ASSERT_EQ(f.CreateWorkFile(), 0);
    ASSERT_EQ(f.LayOutNewFile(), 0);
    EXPECT_TRUE(f.sourcePath.empty());
    EXPECT_TRUE(f.displayName.empty());
}

TEST_F(NewFileTest, WorkFilesArePrivateUniqueAndLocked) {
    DataSetFile a, b;
    a.Init();
    b.Init();
    ASSERT_EQ(a.CreateWorkFile(), 0);
    ASSERT_EQ(b.CreateWorkFile(), 0);
    EXPECT_NE(a.workFileName, b.workFileName);
    EXPECT_EQ(a.workingCopy, 1);
    EXPECT_EQ(a.workFileName.parent_path(), PrivateTempDir());
    EXPECT_EQ(a.workFileName.filename().string().substr(0, 3), "tb4");
    struct stat st {};
    ASSERT_EQ(::stat(a.workFileName.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    BinFile other;
    ASSERT_TRUE(other.Open(a.workFileName, BinFile::Mode::Read));
    EXPECT_FALSE(LockFile(other));
}

// A program that died leaves its working copy unlocked: the next start sweeps it away. The
// working copy of a running program stays.
TEST_F(NewFileTest, SweepTakesOnlyTheLeftoversOfDeadPrograms) {
    DataSetFile running, dead;
    running.Init();
    dead.Init();
    ASSERT_EQ(running.CreateWorkFile(), 0);
    ASSERT_EQ(dead.CreateWorkFile(), 0);
    dead.file.Close();  // what the end of its process does to the lock
    EXPECT_EQ(SweepTempFiles({"tb", "ss4"}), 1);
    EXPECT_TRUE(std::filesystem::exists(running.workFileName));
    EXPECT_FALSE(std::filesystem::exists(dead.workFileName));
}

TEST_F(NewFileTest, WorkFileNeedsAUsablePrivateFolder) {
    {
        BinFile plain;
        ASSERT_TRUE(plain.Open(dir / "plain", BinFile::Mode::CreateNew));
    }
    SetPrivateTempDirForTesting(dir / "plain");
    f.Init();
    EXPECT_EQ(f.CreateWorkFile(), 1);
    EXPECT_FALSE(f.file.IsOpen());
}

}  // namespace
}  // namespace tb::test
