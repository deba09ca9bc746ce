#include <functional>

#include "StoreFixture.h"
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

}  // namespace
}  // namespace tb::test
