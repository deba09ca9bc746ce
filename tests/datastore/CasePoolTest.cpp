#include <cstring>

#include "StoreFixture.h"
#include "datastore/CasePool.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/Invariants.h"
#include "datastore/StoreIo.h"
#include "platform/RecordingReporter.h"

namespace tb::test {
namespace {

using ::testing::IsEmpty;

class CasePoolTest : public StoreTest {
protected:
    RecordingReporter reporter;
    ScopedReporter scoped{reporter};

    // Appends variable n = number of variables + 1 with a descriptor and a block.
    std::int32_t AddVariable(StorageKind kind, std::int32_t width = 0) {
        const std::int32_t n = f.header.NumVars() + 1;
        VarRecord r;
        r.number = n;
        r.kind = static_cast<std::int32_t>(kind);
        r.width = width;
        EXPECT_EQ(InsertVarRecord(f, r, n), 1);
        EXPECT_EQ(AllocCaseBlock(f, n, kind, width, BlockPlacement::Insert), 1);
        f.header.SetNumVars(static_cast<std::int16_t>(n));
        return Entry(n);
    }
    // Gives variable v a new kind the way a replace does: free, rewrite, allocate.
    void Rekind(std::int32_t v, StorageKind from, StorageKind to, std::int32_t width = 0) {
        ASSERT_EQ(FreeCaseBlock(f, v, from, 0), 1);
        VarRecord r;
        r.number = v;
        r.kind = static_cast<std::int32_t>(to);
        r.width = width;
        std::uint8_t raw[VarRecord::kBytes];
        r.Encode(raw);
        ASSERT_EQ(PutFixedRecord(f, kDescriptorArea, raw, v), 1);
        ASSERT_EQ(AllocCaseBlock(f, v, to, width, BlockPlacement::Replace), 1);
    }
    std::int32_t Entry(std::int32_t v) {
        std::int32_t L = 0;
        EXPECT_EQ(ReadCaseLocEntry(f, v, L), 1);
        return L;
    }
    std::vector<std::uint8_t> Bytes(std::int64_t at, std::size_t n) {
        std::vector<std::uint8_t> v(n);
        EXPECT_TRUE(f.file.ReadAt(at, v.data(), n));
        return v;
    }
    // Writes 0xAB over the unused pool so that a block that is not filled shows.
    void SoilFreePool() {
        const std::int64_t from = f.header.FillMark();
        std::vector<std::uint8_t> junk(static_cast<std::size_t>(f.header.CaseLocBase() - 6 - from),
                                       0xAB);
        ASSERT_TRUE(f.file.WriteAt(from, junk.data(), junk.size()));
    }
};

TEST_F(CasePoolTest, NewBlocksHoldTheMissingValueOfTheirKind) {
    struct Case {
        StorageKind kind;
        std::int32_t width;
        std::vector<std::uint8_t> unit;  // one missing value
        int count;                       // values (or bytes) in the block
    };
    const std::vector<Case> cases = {
        {StorageKind::Code4, 0, {0}, 4},  // (7 + 1) / 2 bytes of code 0
        {StorageKind::Code8, 0, {0}, 7},
        {StorageKind::Float32, 0, {0x09, 0x28, 0x43, 0xE2}, 7},
        {StorageKind::Float64, 0, {0x00, 0x00, 0x00, 0x20, 0x01, 0x65, 0x48, 0xC4}, 7},
        {StorageKind::OpenText, 0, {0x05, 0x80, 0xFF, 0xFF}, 7},  // -32763
        {StorageKind::FixedText, 5, {' '}, 35},
        {StorageKind::MultiResponse, 3, {' '}, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        MakeFile(7, 5);
        SoilFreePool();
        const std::int32_t L = AddVariable(c.kind, c.width);
        std::vector<std::uint8_t> expected;
        for (int i = 0; i < c.count; ++i)
            expected.insert(expected.end(), c.unit.begin(), c.unit.end());
        EXPECT_EQ(Bytes(L + 1, expected.size()), expected);
        EXPECT_THAT(Violations(), IsEmpty());
    }
}

// A freed block of kinds 0, 1, 2 and 3/9 serves the next block of its list; blocks of kinds
// 4 to 8 are abandoned and the next one comes from the pool end.
TEST_F(CasePoolTest, FreeListsReuseTheirOwnKindsOnly) {
    struct Case {
        StorageKind freed, next;
        std::int32_t width;
        bool reused;
    };
    const std::vector<Case> cases = {
        {StorageKind::Code4, StorageKind::Code4, 0, true},
        {StorageKind::Code8, StorageKind::Code8, 0, true},
        {StorageKind::Int16, StorageKind::Int16, 0, true},
        {StorageKind::Float32, StorageKind::Float32, 0, true},
        {StorageKind::OpenText, StorageKind::Float32, 0, true},
        {StorageKind::Float32, StorageKind::OpenText, 0, true},
        {StorageKind::Float64, StorageKind::Float64, 0, false},
        {StorageKind::FixedText, StorageKind::FixedText, 4, false},
        {StorageKind::DateText, StorageKind::DateText, 10, false},
        {StorageKind::Code4, StorageKind::Code8, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.freed)) + " then " +
                     std::to_string(static_cast<int>(c.next)));
        MakeFile(100, 25);
        const std::int32_t first = AddVariable(c.freed, c.width);
        AddVariable(StorageKind::Float32);
        const std::int32_t fill = f.header.FillMark();
        Rekind(1, c.freed, c.next, c.width);
        if (c.reused) {
            EXPECT_EQ(Entry(1), first);
            EXPECT_EQ(f.header.FillMark(), fill);
        } else {
            EXPECT_EQ(Entry(1), fill + 1);
        }
        for (int list = 0; list < 4; ++list) {
            const bool holdsFreed = !c.reused && FreeListOf(c.freed) == list;
            EXPECT_EQ(f.header.FreeListHead(list), holdsFreed ? first : 0) << "list " << list;
        }
        EXPECT_THAT(Violations(), IsEmpty());
    }
    EXPECT_THAT(reporter.Texts(), ::testing::Contains("This type should not exist. TBFILE 1"));
}

// Replacing a variable's block keeps every later variable's block and values.
TEST_F(CasePoolTest, ReplaceKeepsTheBlocksOfLaterVariables) {
    MakeFile(100, 25);
    for (int v = 1; v <= 3; ++v) AddVariable(StorageKind::Float32);
    const std::int32_t second = Entry(2), third = Entry(3);
    const std::uint8_t mark[4] = {1, 2, 3, 4};
    ASSERT_TRUE(f.file.WriteAt(third + 1, mark, 4));
    Rekind(1, StorageKind::Float32, StorageKind::Float64);
    EXPECT_EQ(Entry(2), second);
    EXPECT_EQ(Entry(3), third);
    EXPECT_EQ(Bytes(third + 1, 4), std::vector<std::uint8_t>(mark, mark + 4));
    EXPECT_EQ(f.header.Fixed(kCaseDataArea).inUse, 3);
    EXPECT_THAT(Violations(), IsEmpty());
}

TEST_F(CasePoolTest, InsertAndRemoveMoveTheLaterEntries) {
    MakeFile(100, 25);
    const std::int32_t a = AddVariable(StorageKind::Float32);
    const std::int32_t b = AddVariable(StorageKind::Code8);
    // A variable inserted in front.
    VarRecord r;
    r.number = 1;
    r.kind = static_cast<std::int32_t>(StorageKind::Code4);
    ASSERT_EQ(InsertVarRecord(f, r, 1), 1);
    ASSERT_EQ(AllocCaseBlock(f, 1, StorageKind::Code4, 0, BlockPlacement::Insert), 1);
    f.header.SetNumVars(3);
    EXPECT_EQ(Entry(2), a);
    EXPECT_EQ(Entry(3), b);
    EXPECT_EQ(f.header.Fixed(kCaseDataArea).inUse, 3);
    EXPECT_THAT(Violations(), IsEmpty());
    // The middle one removed.
    ASSERT_EQ(FreeCaseBlock(f, 2, StorageKind::Float32, 1), 1);
    ASSERT_EQ(DeleteVarRecord(f, 2), 1);
    f.header.SetNumVars(2);
    EXPECT_EQ(Entry(2), b);
    EXPECT_EQ(Entry(3), kNoRecord);
    EXPECT_EQ(f.header.FreeListHead(3), a);
    EXPECT_EQ(f.header.Fixed(kCaseDataArea).inUse, 2);
    EXPECT_THAT(Violations(), IsEmpty());
}

// With more variables than the capacity's |V| + 6 the old growth formula gives nothing; the
// pool must still grow and every block stay inside it.
TEST_F(CasePoolTest, ManyVariablesPastTheCapacityStayInsideThePool) {
    MakeFile(100, 25);
    const int count = 120;
    for (int v = 1; v <= count; ++v) {
        SCOPED_TRACE(v);
        const StorageKind kind = v % 10 == 0  ? StorageKind::FixedText
                                 : v % 7 == 0 ? StorageKind::Float64
                                              : StorageKind::Float32;
        const std::int32_t L = AddVariable(kind, kind == StorageKind::FixedText ? 12 : 0);
        const std::uint8_t mark[2] = {static_cast<std::uint8_t>(v), 0x5A};
        ASSERT_TRUE(f.file.WriteAt(L + 1, mark, 2));
        ASSERT_THAT(Violations(), IsEmpty());
    }
    EXPECT_GT(f.header.CaseLocBase(), 10214);
    EXPECT_GE(f.header.Fixed(kCaseDataArea).capacity, count + 1);
    for (int v = 1; v <= count; ++v) {
        const std::uint8_t mark[2] = {static_cast<std::uint8_t>(v), 0x5A};
        EXPECT_EQ(Bytes(Entry(v) + 1, 2), std::vector<std::uint8_t>(mark, mark + 2)) << v;
    }
    EXPECT_EQ(f.damaged, 0);
}

TEST_F(CasePoolTest, CaseCapacityBelowThreeIsRefused) {
    MakeFile(100, 25);
    f.header.SetCaseCapacity(2);
    EXPECT_EQ(AllocCaseBlock(f, 1, StorageKind::Code4, 0, BlockPlacement::Insert), 0);
    EXPECT_EQ(AssignCaseBlock(f, 1, StorageKind::Code4, 0, BlockPlacement::Insert), 0);
}

TEST_F(CasePoolTest, FixedLayoutFoldsSmallKindsIntoThirtyTwoBitBlocks) {
    MakeFile(100, 25, /*fixedLayout=*/true);
    SoilFreePool();
    const std::int32_t fill = f.header.FillMark();
    const std::int32_t L = AddVariable(StorageKind::Code8);
    EXPECT_EQ(f.header.FillMark(), fill + 400 + 2);                   // a kind-3 block
    EXPECT_EQ(Bytes(L + 1, 100), std::vector<std::uint8_t>(100, 0));  // codes 0: missing
    AddVariable(StorageKind::Float64);
    EXPECT_EQ(f.header.FillMark(), fill + 402 + 802);  // not folded: its values need 8 bytes
    Rekind(1, StorageKind::Code8, StorageKind::Code4);
    EXPECT_EQ(Entry(1), L);  // freed to and taken from the kind-3 list
    EXPECT_THAT(Violations(), IsEmpty());
}

TEST_F(CasePoolTest, FailedPoolGrowthLeavesTheHeader) {
    MakeFile(100, 25);
    // Eight blocks of 802 bytes fill the pool up to 9726; the ninth needs it to grow.
    for (int v = 1; v <= 8; ++v) AddVariable(StorageKind::Float64);
    ASSERT_LT(f.header.CaseLocBase() - 6, f.header.FillMark() + 804);
    const DataSetHeader header = f.header;
    const auto bytes = FileBytes();
    BinFile::InjectWriteFailureAfter(0);
    EXPECT_EQ(AllocCaseBlock(f, 9, StorageKind::Float64, 0, BlockPlacement::Insert), 0);
    BinFile::InjectWriteFailureAfter(-1);
    EXPECT_EQ(f.header.bytes, header.bytes);
    EXPECT_EQ(FileBytes(), bytes);
    EXPECT_EQ(f.damaged, 0);
    EXPECT_THAT(Violations(), IsEmpty());
    // With the disk back, the same request grows the pool.
    EXPECT_EQ(AddVariable(StorageKind::Float64), header.FillMark() + 1);
    EXPECT_GT(f.header.CaseLocBase(), header.CaseLocBase());
    EXPECT_THAT(Violations(), IsEmpty());
}

}  // namespace
}  // namespace tb::test
