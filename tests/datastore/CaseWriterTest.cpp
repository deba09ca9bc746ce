// The writers' own rules: kind-0 nibbles stay apart, codes come from one minimum and are never
// wrapped, texts are fitted to the width inside the store, and runs stop where they must.
#include <cmath>
#include <limits>

#include "CaseValueFixture.h"
#include "datastore/CaseReaders.h"
#include "datastore/CaseWriters.h"
#include "datastore/LiveWriters.h"

namespace tb::test {
namespace {

class CaseWriterTest : public CaseValueTest {
protected:
    // Values of physical slots 1 ... n as f64.
    std::vector<double> Read(const VarInfo& info, int n) {
        std::vector<double> out(n);
        EXPECT_EQ(GetCase(f, info, 1, n, out, true), 1);
        return out;
    }
};

TEST_F(CaseWriterTest, KindZeroWritesChangeOnlyTheirOwnNibbles) {
    MakeFile(9, 4);
    const VarInfo info = AddVariable(StorageKind::Code4, 0, 1, 15);
    const std::vector<float> start = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_EQ(PutCaseFloats(f, info, start, 1, 9), 0);

    ASSERT_EQ(PutCaseValue(f, info, 2, 12.0), 1);  // slot 2 shares its byte with slot 1
    EXPECT_EQ(Read(info, 9), (std::vector<double>{1, 12, 3, 4, 5, 6, 7, 8, 9}));
    const std::vector<float> three = {15, 14, 13};
    ASSERT_EQ(PutCaseFloats(f, info, three, 1, 3), 0);  // slot 3 shares its byte with slot 4
    EXPECT_EQ(Read(info, 9), (std::vector<double>{15, 14, 13, 4, 5, 6, 7, 8, 9}));
    const std::vector<double> middle = {10, 11};
    ASSERT_EQ(PutDoubleCases(f, info, middle, 6, 7), 0);  // even start, odd end
    EXPECT_EQ(Read(info, 9), (std::vector<double>{15, 14, 13, 4, 5, 10, 11, 8, 9}));
    ASSERT_EQ(PutCaseValue(f, info, 9, kMissingD), 1);  // the last slot of an odd capacity
    EXPECT_EQ(Read(info, 9), (std::vector<double>{15, 14, 13, 4, 5, 10, 11, 8, kMissingD}));
    ExpectSound();
}

// A value without a code is stored as missing: never wrapped, never spilled into the
// neighbouring nibble or byte.
TEST_F(CaseWriterTest, ValuesWithoutACodeAreStoredMissing) {
    struct Case {
        StorageKind kind;
        float minimum;
        double value;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {StorageKind::Code4, 1, 16},    {StorageKind::Code4, 1, 0},
        {StorageKind::Code4, 1, -3},    {StorageKind::Code4, 5, 4},
        {StorageKind::Code4, 1, 31},    {StorageKind::Code4, 1, nan},
        {StorageKind::Code8, 1, 256},   {StorageKind::Code8, 1, 0},
        {StorageKind::Code8, -5, 251},  {StorageKind::Code8, 1, 1e12},
        {StorageKind::Int16, 0, 40000}, {StorageKind::Int16, 0, -40000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + ": " + std::to_string(c.value));
        MakeFile(6, 3);
        const VarInfo info = AddVariable(c.kind, 0, c.minimum, c.minimum + 14);
        const float neighbour = c.minimum + 2;
        const std::vector<float> all(6, neighbour);
        ASSERT_EQ(PutCaseFloats(f, info, all, 1, 6), 0);
        if (c.kind != StorageKind::Int16) {
            ASSERT_EQ(PutCaseValue(f, info, 2, c.value), 1);
            EXPECT_EQ(Read(info, 6), (std::vector<double>{neighbour, kMissingD, neighbour,
                                                          neighbour, neighbour, neighbour}));
        }
        const std::vector<double> run = {c.value, c.value};
        ASSERT_EQ(PutDoubleCases(f, info, run, 4, 5), 0);
        const std::vector<double> got = Read(info, 6);
        EXPECT_EQ(got[2], neighbour);
        EXPECT_TRUE(IsMissing(got[3]) && IsMissing(got[4]));
        EXPECT_EQ(got[5], neighbour);
        ExpectSound();
    }
}

// Kinds 0 and 1 encode and decode with the same minimum: the descriptor's, or the minimum
// found in the data when the descriptor sets none.
TEST_F(CaseWriterTest, CodesUseTheMinimumTheReadersUse) {
    for (const float set : {kMissing, 20.0f}) {
        SCOPED_TRACE(IsMissing(set) ? "minimum not set" : "minimum set");
        MakeFile(4, 3);
        VarRecord r;
        r.kind = static_cast<std::int32_t>(StorageKind::Code8);
        r.minimum = set;
        r.foundMin = 5;
        r.foundMax = 40;
        const VarInfo info = AddVariable(r);
        VarInfo again;
        VarRecord rec;
        ASSERT_EQ(GetVarRecord(f, again, rec, info.number), 0);
        const double first = IsMissing(set) ? 7 : 27;
        ASSERT_EQ(PutCaseValue(f, rec, 1, first), 1);
        ASSERT_EQ(PutCaseValue(f, info, 2, first + 1), 1);
        const std::vector<float> run = {static_cast<float>(first + 2), 33.4f};
        ASSERT_EQ(PutCaseFloats(f, info, run, 3, 4), 0);
        EXPECT_EQ(Read(info, 4), (std::vector<double>{first, first + 1, first + 2, 33}));
        double v = 0;
        EXPECT_EQ(GetCaseValue(f, again, 1, v), 1);
        EXPECT_EQ(v, first);
        ExpectSound();
    }
}

TEST_F(CaseWriterTest, TextsArePaddedAndCutToTheWidth) {
    MakeFile(5, 3);
    const VarInfo info = AddVariable(StorageKind::FixedText, 4);
    const VarInfo after = AddVariable(StorageKind::FixedText, 4);
    ASSERT_EQ(PutCaseText(f, after, 1, "next"), 1);
    const std::string tooLong = "abcdefghij";
    ASSERT_EQ(PutCaseText(f, info, 5, tooLong), 1);  // the last slot: nothing may spill over
    ASSERT_EQ(PutCaseText(f, info, 1, std::string_view("xy\0zz", 5)), 1);
    // No terminator and no padding in the caller's bytes: the store reads only what it has.
    const std::vector<char> texts = {'p', 'q', '\0', 'r', 's', 't', 'u', 'v'};
    const std::vector<float> offsets = {0, 3, 8};  // the third text is empty at the very end
    ASSERT_EQ(PutAlphaCases(f, info, texts, offsets, 2, 4), 0);
    std::vector<char> out(5 * 4);
    ASSERT_EQ(GetAlphaCase(f, info, 1, 5, out, false, true), 1);
    EXPECT_EQ(std::string(out.begin(), out.end()), "xy  pq  rstu    abcd");
    std::string t;
    ASSERT_EQ(GetCaseText(f, after, 1, t), 1);
    EXPECT_EQ(t, "next");

    const std::vector<float> outside = {0, 9};
    const std::vector<float> fraction = {0.5f};
    EXPECT_EQ(PutAlphaCases(f, info, texts, outside, 1, 2), -1);
    EXPECT_EQ(PutAlphaCases(f, info, texts, fraction, 1, 1), -1);
    EXPECT_EQ(PutAlphaCases(f, info, texts, offsets, 1, 4), -1);  // too few offsets
    ASSERT_EQ(GetAlphaCase(f, info, 1, 5, out, false, true), 1);
    EXPECT_EQ(std::string(out.begin(), out.end()), "xy  pq  rstu    abcd");  // nothing written
    ExpectSound();
}

TEST_F(CaseWriterTest, RunsStopAtTheCaseCapacity) {
    MakeFile(5, 3);
    const VarInfo info = AddVariable(StorageKind::Float32);
    const VarInfo after = AddVariable(StorageKind::Float32);
    const std::vector<float> sentinel(5, 77);
    ASSERT_EQ(PutCaseFloats(f, after, sentinel, 1, 5), 0);
    const std::vector<float> values = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(PutCaseFloats(f, info, values, 1, 8), 0);
    EXPECT_EQ(Read(info, 5), (std::vector<double>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Read(after, 5), (std::vector<double>(5, 77)));
    const std::vector<char> texts(9 * 3, 'a');
    const VarInfo text = AddVariable(StorageKind::FixedText, 2);
    EXPECT_EQ(PutAlphaCases(f, text, texts, {}, 4, 9), 0);
    EXPECT_EQ(PutCaseFloats(f, info, std::span(values).first(2), 1, 3), -1);  // too few values
    EXPECT_EQ(PutCaseFloats(f, info, values, 0, 3), -1);
    ExpectSound();
}

TEST_F(CaseWriterTest, KindsThatTakeNoNumbersAreRefused) {
    MakeFile(4, 6);
    const VarInfo obsolete = AddVariable(StorageKind::Int16);
    const VarInfo none = AddVariable(StorageKind::NoValues);
    const VarInfo text = AddVariable(StorageKind::MultiResponse, 3);
    reporter.Clear();
    EXPECT_EQ(PutCaseValue(f, obsolete, 1, 5.0), 0);
    EXPECT_EQ(reporter.Texts(),
              (std::vector<std::string>{"This type should not exist VIZIZEVU 2."}));
    EXPECT_EQ(PutCaseValue(f, none, 1, 5.0), 0);
    EXPECT_EQ(PutCaseValue(f, text, 1, 5.0), 0);
    const std::vector<float> v = {1, 2};
    EXPECT_EQ(PutCaseFloats(f, none, v, 1, 2), 0);  // nothing to store
    EXPECT_EQ(PutCaseFloats(f, text, v, 1, 2), -1);
    EXPECT_EQ(PutCaseText(f, obsolete, 1, "x"), 0);
    std::vector<char> out(4 * 3);
    ASSERT_EQ(GetAlphaCase(f, text, 1, 4, out, false, true), 1);
    EXPECT_EQ(std::string(out.begin(), out.end()), std::string(12, ' '));
    ExpectSound();
}

// In fixed-layout mode small kinds get 32-bit blocks, but their values keep their own
// encoding, which the readers use.
TEST_F(CaseWriterTest, FixedLayoutBlocksKeepTheVariablesEncoding) {
    MakeFile(7, 4, true);
    AddOpenTextArea(f, 7, 141);
    const VarInfo codes = AddVariable(StorageKind::Code4, 0, 1, 15);
    const VarInfo bytes = AddVariable(StorageKind::Code8, 0, 1, 200);
    const VarInfo open = AddVariable(StorageKind::OpenText);
    const std::vector<float> values = {1, 2, 3, 4, 5, 6, 7};
    ASSERT_EQ(PutCaseFloats(f, codes, values, 1, 7), 0);
    ASSERT_EQ(PutCaseFloats(f, bytes, values, 1, 7), 0);
    ASSERT_EQ(PutCaseText(f, open, 7, "last slot"), 1);
    EXPECT_EQ(Read(codes, 7), (std::vector<double>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(Read(bytes, 7), (std::vector<double>{1, 2, 3, 4, 5, 6, 7}));
    std::string t;
    ASSERT_EQ(GetCaseText(f, open, 7, t), 1);
    EXPECT_EQ(t, "last slot");
    ASSERT_EQ(GetCaseText(f, open, 6, t), 1);
    EXPECT_EQ(t, "");
    ExpectSound();
}

// Live writes skip free slots for the input and store missing in them.
TEST_F(CaseWriterTest, LiveWritesSkipFreeSlots) {
    MakeFile(10, 3);
    const VarInfo info = AddVariable(StorageKind::Code4, 0, 1, 15);
    ApplyOrder(OrderWithFreeSlots(10, 6, {3, 4}));  // slots 1 2 _ _ 5 6 7 8
    const std::vector<float> soil(10, 9);
    ASSERT_EQ(PutCaseFloats(f, info, soil, 1, 10), 0);
    const std::vector<float> values = {1, 2, 3, 4, 5, 6, 7};
    std::int32_t position = 2;
    ASSERT_EQ(PutLiveCaseFloats(f, info, std::span(values).subspan(1), 2, 6, position), 0);
    EXPECT_EQ(position, 9);
    EXPECT_EQ(Read(info, 10), (std::vector<double>{9, 2, kMissingD, kMissingD, 3, 4, 5, 6, 9, 9}));
    // The last case is cut to the number of cases; values run out of slots otherwise.
    position = 1;
    ASSERT_EQ(PutLiveCaseFloats(f, info, values, 1, 9, position), 0);
    EXPECT_EQ(position, 9);
    VarInfo again;
    VarRecord rec;
    ASSERT_EQ(GetVarRecord(f, again, rec, 1), 0);
    EXPECT_EQ(PutSavedValues(f, rec, values, 5, 5), -1);
    EXPECT_EQ(PutSavedValues(f, rec, values, 5, 0), 5);
    ExpectSound();
}

}  // namespace
}  // namespace tb::test
