/*
 * Exercises insertion, deletion, replacement and reading of fixed-size records, first on plain
 * ten-byte names and then on variable descriptors. Record numbers start at 1, and the calls return
 * 1 when done and 0 when refused. The tests build a file with MakeFile, change it through the area
 * operations, then read records and header fields back; the two that move records end by expecting
 * an empty list of violations.
 */
#include <array>
#include <string>

#include "StoreFixture.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/Invariants.h"

namespace tb::test {
namespace {

using ::testing::IsEmpty;

// Pads with spaces to the ten bytes of a name record and drops characters past the tenth, so AGE
// becomes three letters and seven spaces.
std::array<std::uint8_t, 10> Name(const std::string& s) {
    std::array<std::uint8_t, 10> a;
    a.fill(' ');
    for (std::size_t i = 0; i < s.size() && i < 10; ++i) a[i] = static_cast<std::uint8_t>(s[i]);
    return a;
}

std::string ReadName(DataSetFile& f, int n) {
    std::array<std::uint8_t, 10> a{};
    EXPECT_EQ(ReadFixedRecord(f, kNamesArea, n, a), 1);
    return std::string(a.begin(), a.end());
}

class FixedAreaTest : public StoreTest {};

TEST_F(FixedAreaTest, InsertsInOrderAndGrowsByTwentyAtCapacity) {
    MakeFile(100, 3);
    // Taken before the inserts, because growing the names area pushes the descriptors up. Room for
    // 3 plus a step of 20 gives 23 records of 10 bytes, 230 in all, and the descriptors move by 20
    // * 10 = 200.
    const std::int32_t descriptors = f.header.Fixed(kDescriptorArea).start;
    for (const char* s : {"AGE", "SEX", "INCOME", "REGION"})
        ASSERT_EQ(InsertFixedRecord(f, kNamesArea, Name(s), f.header.Fixed(kNamesArea).inUse + 1),
                  1);
    ASSERT_EQ(InsertFixedRecord(f, kNamesArea, Name("FIRST"), 1), 1);
    const FixedArea names = f.header.Fixed(kNamesArea);
    EXPECT_EQ(names.inUse, 5);
    EXPECT_EQ(names.capacity, 23);
    EXPECT_EQ(names.size, 230);
    EXPECT_EQ(f.header.Fixed(kDescriptorArea).start, descriptors + 200);
    EXPECT_EQ(f.header.DescriptorsStart(), descriptors + 200);
    const char* expected[] = {"FIRST", "AGE", "SEX", "INCOME", "REGION"};
    for (int n = 1; n <= 5; ++n) {
        const auto want = Name(expected[n - 1]);
        EXPECT_EQ(ReadName(f, n), std::string(want.begin(), want.end()));
    }
    ASSERT_EQ(DeleteFixedRecord(f, kNamesArea, 2), 1);
    EXPECT_EQ(f.header.Fixed(kNamesArea).inUse, 4);
    EXPECT_EQ(ReadName(f, 2).substr(0, 3), "SEX");
    EXPECT_EQ(ReadName(f, 4).substr(0, 6), "REGION");
    EXPECT_THAT(Violations(), IsEmpty());
}

TEST_F(FixedAreaTest, DescriptorsRenumberAsTheyMove) {
    MakeFile(100, 3);
    for (int n = 1; n <= 4; ++n) {
        VarRecord r;
        r.number = n;
        r.kind = 3;
        r.width = 10 + n;
        ASSERT_EQ(InsertVarRecord(f, r, n), 1);
    }
    // Takes place 2, so the old records 2 to 4 become 3 to 5 and their stored numbers must follow.
    // The widths stay with their records and so show which one went where.
    VarRecord inserted;
    inserted.number = 2;
    inserted.width = 99;
    ASSERT_EQ(InsertVarRecord(f, inserted, 2), 1);
    auto read = [&](int n) {
        std::array<std::uint8_t, VarRecord::kBytes> raw{};
        EXPECT_EQ(ReadFixedRecord(f, kDescriptorArea, n, raw), 1);
        return VarRecord::Decode(raw.data());
    };
    const int widths[] = {11, 99, 12, 13, 14};
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(read(n).number, n);
        EXPECT_EQ(read(n).width, widths[n - 1]);
    }
    ASSERT_EQ(DeleteVarRecord(f, 1), 1);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(read(n).number, n);
        // Index n rather than n - 1: with width 11 gone, record 1 is now the one of width 99.
        EXPECT_EQ(read(n).width, widths[n]);
    }
    EXPECT_THAT(Violations(), IsEmpty());
}

TEST_F(FixedAreaTest, RefusesBadRequests) {
    MakeFile();
    const auto name = Name("X");
    EXPECT_EQ(InsertFixedRecord(f, kNamesArea, name, 2), 0);  // past count + 1
    EXPECT_EQ(InsertFixedRecord(f, kCaseDataArea, std::array<std::uint8_t, 4>{}, 1), 0);
    EXPECT_EQ(InsertFixedRecord(f, kDescriptorArea, name, 1), 0);  // wrong size
    EXPECT_EQ(DeleteFixedRecord(f, kNamesArea, 1), 0);             // nothing in use
    EXPECT_EQ(PutFixedRecord(f, kNamesArea, name, 26), 0);         // past capacity
    EXPECT_EQ(PutFixedRecord(f, kNamesArea, name, 25), 1);
    // The put into slot 25 succeeded without counting the record as in use, and the read below
    // still reaches it, so reading is not limited by inUse.
    EXPECT_EQ(f.header.Fixed(kNamesArea).inUse, 0);
    EXPECT_EQ(ReadName(f, 25).substr(0, 1), "X");
}

}  // namespace
}  // namespace tb::test
