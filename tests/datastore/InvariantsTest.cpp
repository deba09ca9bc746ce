#include <functional>

#include "StoreFixture.h"
#include "datastore/CasePool.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/Invariants.h"
#include "datastore/RecordAreaOps.h"
#include "datastore/StoreIo.h"

namespace tb::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class InvariantsTest : public StoreTest {};

// Each damage, done to a small sound file, must be named by the checker.
TEST_F(InvariantsTest, NameEachBrokenRule) {
    struct Case {
        const char* name;
        std::function<void(DataSetFile&)> damage;
        const char* expected;
    };
    auto editRecord = [](int id, auto&& change) {
        return [id, change](DataSetFile& f) {
            RecordArea a = f.header.Record(id);
            change(a);
            f.header.SetRecord(a);
        };
    };
    auto entry = [](DataSetFile& f, int id, int n) {
        return f.header.Record(id).indexStart + 4 * (n - 1);
    };
    const std::vector<Case> cases = {
        {"mirror", [](DataSetFile& f) { f.header.SetNamesStart(f.header.NamesStart() + 1); },
         "header 216"},
        {"id", [](DataSetFile& f) { le::PutI32(&f.header.bytes[2136 + 36], 12); }, "carries id 12"},
        {"fixed extent",
         [](DataSetFile& f) {
             FixedArea a = f.header.Fixed(kLabelPoolArea);
             a.end += 1;
             f.header.SetFixed(a);
         },
         "fixed area 2: end"},
        {"overlap",
         [](DataSetFile& f) {
             FixedArea a = f.header.Fixed(kLabelPoolArea);
             a.start -= 10;
             a.end -= 10;
             f.header.SetFixed(a);
             f.header.SetLabelPoolStart(a.start);
         },
         "overlaps area 10"},
        {"past the used end", [](DataSetFile& f) { f.header.SetUsedEnd(f.header.UsedEnd() - 10); },
         "past header 1504"},
        {"used end outside the file", [](DataSetFile& f) { f.header.SetUsedEnd(1 << 30); },
         "lies outside the file"},
        {"write position", editRecord(kLabelArea, [](RecordArea& a) { a.writePos = a.end + 1; }),
         "write position"},
        {"live bytes", editRecord(kLabelArea, [](RecordArea& a) { a.liveBytes -= 8; }),
         "live records hold"},
        {"record length",
         [](DataSetFile& f) { StoreWriteI32(f, f.header.Record(kLabelArea).dataBase + 4, 1000); },
         "record walk fails"},
        {"entry into a record",
         [&](DataSetFile& f) { StoreWriteI32(f, entry(f, kLabelArea, 2), 3); },
         "entry 2 = 3 points at no record"},
        {"entry on a deleted record",
         [&](DataSetFile& f) {
             std::int32_t rel = 0;
             ReadAreaEntry(f, kLabelArea, 1, rel);
             StoreWriteI32(f, f.header.Record(kLabelArea).dataBase + rel, kNoRecord);
         },
         "points at a deleted record"},
        {"key", [](DataSetFile& f) { StoreWriteI32(f, f.header.Record(kLabelArea).dataBase, 5); },
         "record of entry 1 has key 5"},
        {"unreferenced record",
         [&](DataSetFile& f) { StoreWriteI32(f, entry(f, kLabelArea, 2), kNoRecord); },
         "has no entry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFile();
        for (int n = 1; n <= 2; ++n)
            ASSERT_EQ(InsertAreaRecord(f, kLabelArea, Payload(8, n), n, n), 1);
        ASSERT_THAT(CheckInvariants(f), IsEmpty());
        c.damage(f);
        EXPECT_THAT(CheckInvariants(f), Contains(HasSubstr(c.expected)));
    }
}

// The same for the case-data pool, on a file with two 32-bit variables and one freed block.
TEST_F(InvariantsTest, NameEachBrokenPoolRule) {
    struct Case {
        const char* name;
        std::function<void(DataSetFile&)> damage;
        const char* expected;
    };
    auto entryPos = [](DataSetFile& f, int v) { return CaseLocEntryPos(f.header, v); };
    auto entry = [](DataSetFile& f, int v) {
        std::int32_t L = 0;
        ReadCaseLocEntry(f, v, L);
        return L;
    };
    const std::vector<Case> cases = {
        {"shared block", [&](DataSetFile& f) { StoreWriteI32(f, entryPos(f, 2), entry(f, 1)); },
         "overlaps"},
        {"no block", [&](DataSetFile& f) { StoreWriteI32(f, entryPos(f, 1), kNoRecord); },
         "variable 1 has no case block"},
        {"block past the fill mark",
         [](DataSetFile& f) { f.header.SetFillMark(f.header.FillMark() - 100); },
         "outside the used pool"},
        {"free list cycle",
         [](DataSetFile& f) {
             const std::int32_t head = f.header.FreeListHead(3);
             StoreWriteI32(f, head - 1, head);
         },
         "runs in a cycle"},
        {"free block in use", [&](DataSetFile& f) { f.header.SetFreeListHead(3, entry(f, 1)); },
         "overlaps"},
        {"slot twice",
         [&](DataSetFile& f) {
             le::PutF32(reinterpret_cast<std::uint8_t*>(&f.blockBuffer[0]), 1.0f);
             f.file.WriteAt(entry(f, -1) + 4, f.blockBuffer.data(), 4);
         },
         "slot 1 appears twice"},
        {"free slots", [](DataSetFile& f) { f.header.SetFreeSlots(1); }, "free slots marked"},
        {"half capacity", [](DataSetFile& f) { f.header.SetHalfCapacity(7); }, "header 240"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFile(10, 5);
        for (int v = 1; v <= 3; ++v) {
            VarRecord r;
            r.number = v;
            r.kind = 3;
            ASSERT_EQ(InsertVarRecord(f, r, v), 1);
            ASSERT_EQ(AllocCaseBlock(f, v, StorageKind::Float32, 0, BlockPlacement::Insert), 1);
            f.header.SetNumVars(static_cast<std::int16_t>(v));
        }
        ASSERT_EQ(FreeCaseBlock(f, 3, StorageKind::Float32, 1), 1);
        ASSERT_EQ(DeleteVarRecord(f, 3), 1);
        f.header.SetNumVars(2);
        ASSERT_THAT(CheckInvariants(f), IsEmpty());
        c.damage(f);
        EXPECT_THAT(CheckInvariants(f), Contains(HasSubstr(c.expected)));
    }
}

}  // namespace
}  // namespace tb::test
