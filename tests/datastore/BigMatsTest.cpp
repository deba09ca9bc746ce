// GetBigMats and PutBigMats: columns of every kind read in logical order and written into a
// fresh file reproduce the values; kinds they cannot carry are refused with their messages.
#include <cmath>

#include "CaseBlockFixture.h"
#include "datastore/BigMats.h"
#include "datastore/CaseOrder.h"
#include "datastore/CasePool.h"
#include "datastore/CaseReaders.h"
#include "datastore/CaseWriters.h"
#include "datastore/FixedAreaOps.h"

namespace tb::test {
namespace {

// The capacity exceeds the number of cases by two, so the columns cover fewer cases than the file
// has slots.
constexpr int kN = 10, kC = 12;

// Kinds 0, 1, 3, 4, 8, 7 and 9, in this order (variables 1 ... 7).
std::vector<VarRecord> Records() {
    std::vector<VarRecord> r = {NumericRecord(StorageKind::Code4, 1, 15),
                                NumericRecord(StorageKind::Code8, -5, 200),
                                NumericRecord(StorageKind::Float32, 0, 100, 2),
                                NumericRecord(StorageKind::Float64, 0, 1e9f, 3)};
    // One record is altered and pushed again, so fields not set anew carry over: numCategories = 1
    // from the date variable also reaches the open text variable.
    VarRecord text;
    text.kind = static_cast<int>(StorageKind::FixedText);
    text.width = 6;
    r.push_back(text);
    text.kind = static_cast<int>(StorageKind::DateText);
    text.width = 10;
    text.numCategories = 1;
    r.push_back(text);
    text.kind = static_cast<int>(StorageKind::OpenText);
    text.width = 0;
    r.push_back(text);
    return r;
}

// The texts of variable 5 run from "t7" to "t70" and fit its width of 6. Those of variable 6 fill
// their width of 10 exactly; j % 10 keeps the day to two digits, so case 10 gives "01/00/2001".
std::string TextOf(int v, int j) {
    return v == 5 ? "t" + std::to_string(j * 7) : "01/0" + std::to_string(j % 10) + "/2001";
}

class BigMatsTest : public CaseBlockTest {
protected:
    DataSetFile fresh;
    // Each file needs its own descriptions, because the same variable is looked up separately in f
    // and in fresh. Variable v is at index v - 1 in both.
    std::vector<VarInfo> vars, freshVars;

    void SetUp() override {
        Build(ShuffledOrder(kC, kN, 11));
        AddOpenTextArea(f, kC, 40 * kC);
        for (const VarRecord& r : Records()) AddNumeric("V", r);
        for (int v = 1; v <= 7; ++v) vars.push_back(Info(v));
        for (int j = 1; j <= kN; ++j) {
            // Values are written by slot but defined by logical case, so the shuffled order has to
            // be undone on reading for them to match.
            const std::int32_t p = shape.SlotOf(j);
            ASSERT_EQ(PutCaseValue(f, vars[0], p, 1 + j % 15), 1);
            ASSERT_EQ(PutCaseValue(f, vars[1], p, 3 * j - 5), 1);
            ASSERT_EQ(PutCaseValue(f, vars[2], p, j * 0.25), 1);
            // The fraction needs a double: a float near 1e7 has a spacing of 1 and would lose the
            // 0.125.
            ASSERT_EQ(PutCaseValue(f, vars[3], p, j * 1e7 + 0.125), 1);
            ASSERT_EQ(PutCaseText(f, vars[4], p, TextOf(5, j)), 1);
            ASSERT_EQ(PutCaseText(f, vars[5], p, TextOf(6, j)), 1);
            ASSERT_EQ(PutCaseText(f, vars[6], p, "open " + std::to_string(j)), 1);
        }
        MakeFresh();
    }

    // A new file with the same descriptors and N cases in their original order.
    void MakeFresh() {
        fresh.Init();
        fresh.header.SetCaseCapacity(kC);
        fresh.header.SetVarCapacity(10);
        ASSERT_EQ(fresh.CreateWorkFile(), 0);
        ASSERT_EQ(fresh.LayOutNewFile(), 0);
        AddOpenTextArea(fresh, kC, 40 * kC);
        std::int32_t n = 0;
        // Taken by value because the number is filled in before the record is inserted.
        for (VarRecord r : Records()) {
            r.number = ++n;
            ASSERT_EQ(InsertVarRecord(fresh, r, n), 1);
            ASSERT_EQ(AllocCaseBlock(fresh, n, static_cast<StorageKind>(r.kind), r.width,
                                     BlockPlacement::Insert),
                      1);
            fresh.header.SetNumVars(static_cast<std::int16_t>(n));
            VarInfo info;
            ASSERT_EQ(GetVarInfo(fresh, info, n), 0);
            freshVars.push_back(info);
        }
        fresh.header.SetNumCases(kN);
        ASSERT_EQ(fresh.WriteHeader(), 0);
    }

    // Float columns: kinds 0, 1, 3, 8, 7, 9; double columns: kind 4, then kind 3.
    void Lay(CaseMatrix& m) {
        // The text room is each width plus one byte for the terminating zero: 6 + 1 and 10 + 1.
        ASSERT_EQ(m.Allocate(kN, 6, 2, 7 + 11), 1);
        // Row 0 of a column names its variable as a zero-based index into vars; the cases start at
        // row 1. Index 6 is the open text variable, and index 2 comes back below as a double
        // column although its kind is Float32. Those are the two columns that get refused.
        const int floatEntries[] = {0, 1, 2, 4, 5, 6};
        for (int i = 0; i < 6; ++i) m.Col(i)[0] = static_cast<float>(floatEntries[i]);
        m.DoubleCol(0)[0] = 3;
        m.DoubleCol(1)[0] = 2;
        m.firstCase = 1;
        m.lastCase = kN;
    }
};

TEST_F(BigMatsTest, GetIntoPutReproducesTheValues) {
    CaseMatrix m;
    Lay(m);
    // A refused column brings a message but not a failure: the result is still 1 and the other
    // columns are filled.
    ASSERT_EQ(GetBigMats(f, m, vars, 6, 2, IsInOriginalOrder(f) == 1), 1);
    EXPECT_THAT(reporter.Texts(),
                ::testing::ElementsAre(kGetBigMatsTypeMessage, kGetBigMatsDoubleMessage));
    for (int j = 1; j <= kN; ++j) {  // logical order
        EXPECT_EQ(m.Col(0)[j], 1 + j % 15);
        EXPECT_EQ(m.Col(2)[j], j * 0.25f);
        EXPECT_EQ(m.DoubleCol(0)[j], j * 1e7 + 0.125);
        // For a text variable the float column holds the offset of a zero-terminated string in
        // m.texts.
        EXPECT_STREQ(m.texts.data() + static_cast<std::size_t>(m.Col(3)[j]), TextOf(5, j).c_str());
        EXPECT_STREQ(m.texts.data() + static_cast<std::size_t>(m.Col(4)[j]), TextOf(6, j).c_str());
    }
    // The open text entry numbers in the fresh file are saved here to show that PutBigMats leaves
    // them untouched.
    std::vector<float> entriesBefore(kN), entriesAfter(kN);
    ASSERT_EQ(GetCaseFloats(fresh, freshVars[6], 1, kN, entriesBefore), 1);

    reporter.Clear();
    ASSERT_EQ(PutBigMats(fresh, m, freshVars, 6, 2), 1);
    // Kind 9 would have had its entry numbers overwritten with text: refused.
    EXPECT_THAT(reporter.Texts(),
                ::testing::ElementsAre(kPutBigMatsTypeMessage, kPutBigMatsDoubleMessage));
    ASSERT_EQ(GetCaseFloats(fresh, freshVars[6], 1, kN, entriesAfter), 1);
    EXPECT_EQ(entriesAfter, entriesBefore);

    // Variable 3 arrives through its float column, as its double column was refused. Both reads go
    // by logical case, so the files agree although their slots are ordered differently.
    for (int v = 0; v < 4; ++v) {
        SCOPED_TRACE(v + 1);
        std::vector<double> want(kN), got(kN);
        ASSERT_EQ(GetCase(f, vars[v], 1, kN, want), 1);
        ASSERT_EQ(GetCase(fresh, freshVars[v], 1, kN, got), 1);
        EXPECT_EQ(got, want);
    }
    for (int v = 4; v < 6; ++v) {
        SCOPED_TRACE(v + 1);
        // The texts come back as one flat array with `width` characters per case.
        const std::size_t n = static_cast<std::size_t>(kN) * vars[v].width;
        std::vector<char> want(n), got(n);
        ASSERT_EQ(GetAlphaCase(f, vars[v], 1, kN, want, false), 1);
        ASSERT_EQ(GetAlphaCase(fresh, freshVars[v], 1, kN, got, false), 1);
        EXPECT_EQ(got, want);
    }
}

// A matrix too small for the block, or a column naming no entry.
TEST_F(BigMatsTest, ColumnsThatDoNotFit) {
    CaseMatrix m;
    Lay(m);
    // Ten cases need 10 * 18 = 180 bytes of text, so 20 are too few. Each later Lay call sets the
    // matrix up again after it has been spoiled.
    m.texts.resize(20);
    EXPECT_EQ(GetBigMats(f, m, vars, 6, 0, true), 0);
    EXPECT_EQ(reporter.Last(), kCaseMemoryMessage);
    Lay(m);
    m.lastCase = kN + 1;  // beyond the columns' room
    EXPECT_EQ(GetBigMats(f, m, vars, 1, 0, true), 0);
    EXPECT_EQ(PutBigMats(fresh, m, freshVars, 1, 0), 0);
    Lay(m);
    // The entries are 0 to 6, so 7.5 names none. Unlike the misfits above, this gives a message
    // and result 1.
    m.Col(0)[0] = 7.5f;
    reporter.Clear();
    EXPECT_EQ(GetBigMats(f, m, vars, 1, 0, false), 1);
    EXPECT_EQ(reporter.Last(), kGetBigMatsTypeMessage);
}

}  // namespace
}  // namespace tb::test
