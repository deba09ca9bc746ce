// The readers on damaged and unusual input: a failed read never hands out stale bytes, block
// positions are checked, kinds without numbers give missing, and shuffled orders are read in
// few requests.
#include <numeric>

#include "CaseValueFixture.h"
#include "datastore/CaseLoc.h"
#include "datastore/CaseNames.h"
#include "datastore/CasePool.h"
#include "datastore/CaseReaders.h"
#include "datastore/CaseWriters.h"
#include "datastore/StoreIo.h"
#include "datastore/ValueBlocks.h"

namespace tb::test {
namespace {

using ::testing::ElementsAre;

class CaseReaderTest : public CaseValueTest {};

// A read that fails part-way gives 0, the damaged-file message and missing values, never the
// bytes a previous read left in a buffer.
TEST_F(CaseReaderTest, AFailedReadGivesMissingValues) {
    MakeFile(40, 3);
    const VarInfo info = AddVariable(StorageKind::Float32);
    const VarInfo codes = AddVariable(StorageKind::Code8, 0, 1, 200);
    std::vector<float> values(40);
    std::iota(values.begin(), values.end(), 1.0f);
    ASSERT_EQ(PutCaseFloats(f, info, values, 1, 40), 0);
    ASSERT_EQ(PutCaseFloats(f, codes, values, 1, 40), 0);
    ApplyOrder(ReversedOrder(40, 40));
    ASSERT_EQ(ReadValueBlock(f, info, 1, 40), 40);  // the block buffer now holds real values

    const std::int64_t at = CaseLoc(f, info.number);
    FailReadsIn(f.file.Fd(), at + 4 * 20, at + 4 * 21);  // slot 21 only
    reporter.Clear();
    for (bool physical : {false, true}) {
        std::vector<float> out(40, 0.5f);
        EXPECT_EQ(GetCaseFloats(f, info, 1, 40, out, physical), 0);
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return IsMissing(v); }));
        std::vector<double> d(40, 0.5);
        EXPECT_EQ(GetCase(f, info, 1, 40, d, physical), 0);
        EXPECT_TRUE(std::all_of(d.begin(), d.end(), [](double v) { return IsMissing(v); }));
    }
    double one = 0.5;
    EXPECT_EQ(GetCaseValue(f, info, 21, one), 0);
    EXPECT_TRUE(IsMissing(one));
    EXPECT_EQ(ReadValueBlock(f, info, 1, 40), -1);
    std::int32_t position = 1;
    EXPECT_EQ(ReadLiveValueBlock(f, info, 1, 40, position), -1);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>(7, kCaseDataDamagedMessage));

    // The other variable's reads are not touched; a failing case-order table is.
    std::vector<float> out(40);
    EXPECT_EQ(GetCaseFloats(f, codes, 1, 40, out), 1);
    EXPECT_EQ(out[0], 40.0f);
    std::int32_t order = 0;
    ASSERT_TRUE(StoreReadI32(f, CaseLocEntryPos(f.header, -1), order));
    FailReadsIn(f.file.Fd(), order, order + 4);
    EXPECT_EQ(GetCaseFloats(f, codes, 1, 40, out), 0);
    EXPECT_TRUE(IsMissing(out[39]));
    EXPECT_EQ(GetCaseFloats(f, codes, 1, 40, out, true), 1);  // physical order needs no table
    ClearReadFailures();
    ExpectSound();
}

// What the readers give for kinds that hold no numbers: missing, and 0 where a value was
// asked for; the numeric run reader accepts kind 5 with all values missing.
TEST_F(CaseReaderTest, KindsWithoutNumbersGiveMissing) {
    MakeFile(6, 6);
    const VarInfo obsolete = AddVariable(StorageKind::Int16);
    const VarInfo none = AddVariable(StorageKind::NoValues);
    const VarInfo answers = AddVariable(StorageKind::MultiResponse, 3);
    const VarInfo text = AddVariable(StorageKind::FixedText, 3);
    const VarInfo number = AddVariable(StorageKind::Float32);
    reporter.Clear();
    for (const VarInfo* v : {&obsolete, &none, &answers}) {
        double d = 0.5;
        EXPECT_EQ(GetCaseValue(f, *v, 1, d), 0) << v->kind;
        EXPECT_TRUE(IsMissing(d)) << v->kind;
    }
    EXPECT_THAT(reporter.Texts(), ElementsAre("This type should not exist. TBFILE 3."));
    std::vector<float> out(6, 0.5f);
    EXPECT_EQ(GetCaseFloats(f, none, 1, 6, out), 1);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return IsMissing(v); }));
    reporter.Clear();
    out.assign(6, 0.5f);
    EXPECT_EQ(GetCaseFloats(f, text, 1, 6, out), 0);
    EXPECT_TRUE(IsMissing(out[0]));
    std::vector<double> d(6);
    EXPECT_EQ(GetCase(f, text, 1, 6, d), 0);
    std::vector<char> chars(6 * 4);
    EXPECT_EQ(GetAlphaCase(f, number, 1, 6, chars, true), 0);
    EXPECT_THAT(reporter.Texts(), ElementsAre("Invalid variable type sent to GetCase",
                                              "Invalid variable type sent to GetAlphaCase"));
    std::string t = "junk";
    EXPECT_EQ(GetCaseText(f, number, 1, t), 0);
    EXPECT_EQ(t, "");
    ExpectSound();
}

TEST_F(CaseReaderTest, BadRangesAndOutputsAreRefused) {
    MakeFile(6, 3);
    const VarInfo info = AddVariable(StorageKind::Float32);
    std::vector<float> out(6);
    EXPECT_EQ(GetCaseFloats(f, info, 0, 3, out), 0);
    EXPECT_EQ(GetCaseFloats(f, info, 2, 7, out), 0);
    EXPECT_EQ(GetCaseFloats(f, info, 1, 7, out, true), 0);
    EXPECT_EQ(GetCaseFloats(f, info, 1, 6, std::span(out).first(5)), 0);
    const std::vector<float> shortOrder = {1, 2};
    EXPECT_EQ(GetCaseFloats(f, info, 1, 3, out, false, shortOrder), 0);
    const std::vector<float> badOrder = {1, 7, 2};  // names no slot
    EXPECT_EQ(GetCaseFloats(f, info, 1, 3, out, false, badOrder), 0);
    EXPECT_TRUE(IsMissing(out[0]));
    double d = 0;
    EXPECT_EQ(GetCaseValue(f, info, 7, d), 0);
    EXPECT_EQ(ReadValueBlock(f, info, 7, 1), 0);
    EXPECT_EQ(ReadValueBlock(f, info, 5, 10), 2);                         // never past slot C
    EXPECT_THAT(reporter.Texts(), ElementsAre(kCaseDataDamagedMessage));  // the bad order
    ExpectSound();
}

// Block positions come from the file: one outside the pool, or no block at all, is refused
// with the CaseLoc message and nothing is read or written.
TEST_F(CaseReaderTest, BlocksOutsideThePoolAreRefused) {
    MakeFile(8, 4);
    const VarInfo info = AddVariable(StorageKind::Float64);
    AddVariable(StorageKind::Float32);
    EXPECT_EQ(CaseLoc(f, 1), Entry(1) + 1);
    EXPECT_EQ(CaseLoc(f, 2), Entry(2) + 1);
    reporter.Clear();
    EXPECT_EQ(CaseLoc(f, 5), -1);  // beyond max(variables, capacity)
    EXPECT_EQ(CaseLoc(f, 3), -1);  // an unused entry: no block
    EXPECT_EQ(CaseLoc(f, 0), -1);
    const std::vector<std::uint8_t> before = FileBytes();
    const std::int64_t entry = CaseLocEntryPos(f.header, 1);
    const std::int32_t own = Entry(1);
    for (const std::int32_t L : {f.header.FillMark() - 10, f.header.PoolStart() - 5,
                                 f.header.CaseLocBase(), 2'000'000'000}) {
        SCOPED_TRACE(L);
        ASSERT_TRUE(StoreWriteI32(f, entry, L));
        std::vector<double> out(8, 0.5);
        EXPECT_EQ(GetCase(f, info, 1, 8, out, true), 0);
        EXPECT_TRUE(IsMissing(out[7]));
        EXPECT_EQ(PutCaseValue(f, info, 1, 3.0), 0);
        const std::vector<double> values(8, 1.0);
        EXPECT_EQ(PutDoubleCases(f, info, values, 1, 8), -1);
        EXPECT_EQ(ReadValueBlock(f, info, 1, 8), -1);
    }
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>(3 + 4 * 4, kCaseLocMessage));
    ASSERT_TRUE(StoreWriteI32(f, entry, own));
    EXPECT_EQ(FileBytes(), before);  // only the entry had changed
    ExpectSound();
}

// A shuffled or reversed order is read in a few large requests, not one per value, and gives
// the same values as the identity.
TEST_F(CaseReaderTest, ShuffledOrdersAreReadInFewRequests) {
    constexpr int C = 3000;
    MakeFile(C, 3);
    const VarInfo info = AddVariable(StorageKind::Float32);
    const VarInfo codes = AddVariable(StorageKind::Code4, 0, 1, 15);
    std::vector<float> phys(C), code(C);
    for (int p = 1; p <= C; ++p) phys[p - 1] = static_cast<float>(p), code[p - 1] = 1 + p % 15;
    ASSERT_EQ(PutCaseFloats(f, info, phys, 1, C), 0);
    ASSERT_EQ(PutCaseFloats(f, codes, code, 1, C), 0);
    for (const CaseOrderShape& s : {ReversedOrder(C, C), ShuffledOrder(C, C, 3)}) {
        SCOPED_TRACE(s.name);
        ApplyOrder(s);
        std::vector<float> out(C), small(C);
        CountReadsOf(f.file.Fd());
        ASSERT_EQ(GetCaseFloats(f, info, 1, C, out), 1);
        EXPECT_LE(ReadCount(), 4);  // the block's entry, the order table and the block
        ASSERT_EQ(GetCaseFloats(f, codes, 1, C, small, false, s.order), 1);
        EXPECT_LE(ReadCount(), 6);
        ClearReadFailures();
        for (int j = 1; j <= C; ++j) {
            ASSERT_EQ(out[j - 1], s.order[j - 1]) << j;
            ASSERT_EQ(small[j - 1], 1 + s.SlotOf(j) % 15) << j;
        }
    }
    // A few cases far apart are read one by one, not as the whole block between them.
    const std::vector<float> sparse = {1, static_cast<float>(C)};
    std::vector<float> out(2);
    ApplyOrder(IdentityOrder(C, C));
    CountReadsOf(f.file.Fd());
    ASSERT_EQ(GetCaseFloats(f, info, 1, 2, out, false, sparse), 1);
    EXPECT_EQ(ReadCount(), 3);  // the block's entry and the two values
    EXPECT_EQ(out, sparse);
    ExpectSound();
}

TEST_F(CaseReaderTest, CaseNamesComeFromTheCaseNameVariable) {
    MakeFile(6, 4);
    std::vector<std::string> names;
    EXPECT_EQ(GetCaseNames(f, 1, 3, names, 11), -1);
    const VarInfo info = AddVariable(StorageKind::FixedText, 8);
    const VarInfo number = AddVariable(StorageKind::Float32, 1);
    const std::vector<std::string> texts = {"Alabama", "Alaska  x", "", "Arizona", "Ark", "Cal"};
    const std::vector<float> values = {1.25f, 2, kMissing, 4, 5, 6};
    for (int p = 1; p <= 6; ++p) ASSERT_EQ(PutCaseText(f, info, p, texts[p - 1]), 1);
    ASSERT_EQ(PutCaseFloats(f, number, values, 1, 6), 0);
    f.header.SetCaseNameVar(1);
    ASSERT_EQ(GetCaseNames(f, 1, 4, names, 11), 0);
    EXPECT_THAT(names, ElementsAre("Alabama", "Alaska", "", "Arizona"));
    ASSERT_EQ(GetCaseNames(f, 1, 2, names, 4), 0);  // three characters and the terminator
    EXPECT_THAT(names, ElementsAre("Ala", "Ala"));
    std::string one;
    ASSERT_EQ(GetCaseName(f, 4, one, 11), 0);
    EXPECT_EQ(one, "Arizona");
    ApplyOrder(OrderWithFreeSlots(6, 4, {2, 3}));
    ASSERT_EQ(GetLiveCaseNames(f, 1, 6, names, 11), 0);
    EXPECT_THAT(names, ElementsAre("Alabama", "Arizona", "Ark", "Cal"));
    f.header.SetCaseNameVar(2);
    ASSERT_EQ(GetCaseNames(f, 1, 3, names, 11), 0);
    EXPECT_THAT(names, ElementsAre("1.2", "2.0", ""));  // the variable's decimals
    ExpectSound();
}

}  // namespace
}  // namespace tb::test
