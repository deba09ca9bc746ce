// LoadCaseBlock: inclusion weights and subset conditions, logical case order in every shape of
// case order, the position cursor across blocks and free slots, many variables, refusals.
#include <functional>

#include "CaseBlockFixture.h"
#include "datastore/CaseBlocks.h"
#include "datastore/CaseLoc.h"
#include "datastore/CaseOrder.h"

namespace tb::test {
namespace {

using ::testing::ElementsAreArray;

constexpr float M = kMissing;

// Weight W, range variable X and category variable C (minimum 1, categories 1 ... 5) of 8 cases.
class WeightsTest : public CaseBlockTest {
protected:
    static constexpr int W = 1, X = 2, C = 3;
    void SetUp() override {
        Build(IdentityOrder(10, 8));
        AddNumeric("W", NumericRecord(StorageKind::Float32, 0, 10, 2));
        AddNumeric("X", NumericRecord(StorageKind::Float32, 0, 10, 4));
        AddNumeric("C", NumericRecord(StorageKind::Float32, 1, 5, 1));
        SetCases(W, {1, 2, M, 0.5f, 3, 1, 1, 4});
        SetCases(X, {5, 2, M, 4, 5, 8, 1.5f, 5.5f});
        // 150 and -7 have no category slot; 2.7 falls into slot 2.
        SetCases(C, {1, 2, 3, M, 150, -7, 5, 2.7f});
    }
};

TEST_F(WeightsTest, WeightsAndConditions) {
    struct Row {
        std::string name;
        bool weighted;
        std::function<void(WeightsTest&, CaseMatrix&)> conditions;
        std::vector<float> weights;
        std::int16_t applyWeights = 1;
    };
    const auto none = [](WeightsTest&, CaseMatrix&) {};
    const std::vector<Row> rows = {
        {"no weight variable: 1.0", false, none, {1, 1, 1, 1, 1, 1, 1, 1}},
        {"a missing weight gives 0", true, none, {1, 2, 0, 0.5f, 3, 1, 1, 4}},
        {"range 5 ... 5 keeps exactly 5",
         false,
         [](WeightsTest& t, CaseMatrix& m) { t.AddRange(m, X, 5, 5); },
         {1, 0, 0, 0, 1, 0, 0, 0}},
        {"range inclusive at both ends",
         false,
         [](WeightsTest& t, CaseMatrix& m) { t.AddRange(m, X, 2, 5); },
         {1, 1, 0, 1, 1, 0, 0, 0}},
        {"range from the missing value keeps missing",
         false,
         [](WeightsTest& t, CaseMatrix& m) { t.AddRange(m, X, M, 4); },
         {0, 1, 1, 1, 0, 0, 1, 0}},
        {"range starting above the missing value drops it",
         false,
         [](WeightsTest& t, CaseMatrix& m) { t.AddRange(m, X, -8.9e20f, 4); },
         {0, 1, 0, 1, 0, 0, 1, 0}},
        {"included categories: values without a slot are out",
         false,
         [](WeightsTest& t, CaseMatrix& m) {
             t.AddCategories(m, C, {2, 3}, true);
         },
         {0, 1, 1, 0, 0, 0, 0, 1}},
        {"excluded categories: values without a slot stay in",
         false,
         [](WeightsTest& t, CaseMatrix& m) {
             t.AddCategories(m, C, {1, 3, 4, 5}, false);
         },
         {1, 0, 1, 0, 1, 1, 1, 0}},
        {"a weight and two conditions",
         true,
         [](WeightsTest& t, CaseMatrix& m) {
             t.AddRange(m, X, 2, 5);
             t.AddCategories(m, C, {1, 3, 4, 5}, false);
         },
         {1, 0, 0, 0, 3, 0, 0, 0}},
        {"twelve conditions, the last one decides",
         false,
         [](WeightsTest& t, CaseMatrix& m) {
             for (int i = 1; i < kMaxConditions; ++i) t.AddRange(m, X, M, 100);
             t.AddRange(m, X, 5, 5);
         },
         {1, 0, 0, 0, 1, 0, 0, 0}},
        {"switch off: every case weighs 1",
         true,
         [](WeightsTest& t, CaseMatrix& m) { t.AddRange(m, X, 5, 5); },
         {1, 1, 1, 1, 1, 1, 1, 1},
         0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        f.header.SetWeightVar(r.weighted ? W : 0);
        f.applyWeights = r.applyWeights;
        CaseMatrix m = Setup({X});
        r.conditions(*this, m);
        const auto cols = LoadAll(m);
        ASSERT_EQ(cols.size(), 2u);
        EXPECT_THAT(cols[0], ElementsAreArray(r.weights));
        // A case of weight 0 keeps its values in the columns.
        EXPECT_THAT(cols[1], ElementsAreArray({5.0f, 2.0f, M, 4.0f, 5.0f, 8.0f, 1.5f, 5.5f}));
    }
    EXPECT_TRUE(reporter.Empty());
}

// More than twelve conditions, or condition entries outside the list, are refused.
TEST_F(WeightsTest, SetupsThatCannotBeServedAreRefused) {
    struct Row {
        std::string name;
        std::function<void(CaseMatrix&)> spoil;
    };
    const std::vector<Row> rows = {
        {"range past the last case", [](CaseMatrix& m) { m.lastCase = 9; }},
        {"range before case 1", [](CaseMatrix& m) { m.firstCase = 0; }},
        {"empty range", [](CaseMatrix& m) { m.lastCase = m.firstCase - 1; }},
        {"thirteen conditions", [](CaseMatrix& m) { m.conditions = kMaxConditions + 1; }},
        {"condition entry outside the list",
         [](CaseMatrix& m) {
             m.conditions = 1;
             m.firstCondition = kMatrixVarSlots;
         }},
        {"columns too short for the block", [](CaseMatrix& m) { m.floats.resize(10); }},
        {"no column for a listed variable", [](CaseMatrix& m) { m.listed = 2; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CaseMatrix m = Setup({X});
        ASSERT_EQ(SplitColumns(m.floatCols, m.floats.size(), m.listed), 15999);
        m.firstCase = 1;
        m.lastCase = 8;
        r.spoil(m);
        EXPECT_EQ(LoadCaseBlock(f, m), 0);
    }
    EXPECT_TRUE(reporter.Empty());
    // A weight variable the file does not have is damage, and said so.
    f.header.SetWeightVar(9);
    CaseMatrix m = Setup({X});
    SplitColumns(m.floatCols, m.floats.size(), m.listed);
    m.lastCase = 8;
    EXPECT_EQ(LoadCaseBlock(f, m), 0);
    EXPECT_EQ(reporter.Last(), kCaseDataDamagedMessage);
}

// Every shape of case order gives the cases in logical order, block after block, and the
// weights follow their cases.
TEST_F(CaseBlockTest, BlocksHoldLogicalCasesInEveryOrder) {
    const std::vector<CaseOrderShape> shapes = {IdentityOrder(40, 40), ReversedOrder(40, 40),
                                                ShuffledOrder(40, 35, 7),
                                                OrderWithFreeSlots(40, 30, {1, 5, 6, 30, 33})};
    for (const CaseOrderShape& s : shapes) {
        SCOPED_TRACE(s.name);
        Build(s);
        const int real = AddNumeric("REAL", NumericRecord(StorageKind::Float32, 0, 100, 1));
        const int code = AddNumeric("CODE", NumericRecord(StorageKind::Code4, 1, 15));
        const int wide = AddNumeric("WIDE", NumericRecord(StorageKind::Float64, 0, 1e9f, 1));
        std::vector<float> x(s.cases), c(s.cases), d(s.cases), w(s.cases);
        for (int j = 1; j <= s.cases; ++j) {
            x[j - 1] = j * 0.5f;
            c[j - 1] = static_cast<float>(1 + j % 15);
            d[j - 1] = j * 1000.5f;
            w[j - 1] = j % 4 == 0 ? M : static_cast<float>(j % 3);
        }
        SetCases(real, x);
        SetCases(code, c);
        SetCases(wide, d);
        const int weight = AddNumeric("W", NumericRecord(StorageKind::Float32, 0, 3));
        SetCases(weight, w);
        f.header.SetWeightVar(static_cast<std::int16_t>(weight));
        for (float& v : w) v = IsMissing(v) ? 0.0f : v;
        CaseMatrix m = Setup({real, code, wide}, 4 * 8);  // 7 cases a block
        const auto cols = LoadAll(m);
        ASSERT_EQ(cols.size(), 4u);
        EXPECT_THAT(cols[0], ElementsAreArray(w));
        EXPECT_THAT(cols[1], ElementsAreArray(x));
        EXPECT_THAT(cols[2], ElementsAreArray(c));
        EXPECT_THAT(cols[3], ElementsAreArray(d));
        EXPECT_TRUE(reporter.Empty());
    }
}

// A file whose deleted cases left free slots between its live ones is read slot by slot: each
// block starts where the previous one left the cursor, past the free slots in between.
TEST_F(CaseBlockTest, CursorCarriesOverFreeSlotsBetweenBlocks) {
    Build(OrderWithFreeSlots(30, 20, {3, 8, 9, 16}));  // live: 1 2 4-7 10-15 17-24
    const int x = AddNumeric("X", NumericRecord(StorageKind::Code8, -5, 200));
    const int y = AddNumeric("Y", NumericRecord(StorageKind::Float32, 0, 100, 1));
    std::vector<float> xs(20), ys(20);
    for (int j = 1; j <= 20; ++j) {
        xs[j - 1] = static_cast<float>(3 * j - 5);
        ys[j - 1] = j * 1.5f;
    }
    SetCases(x, xs);
    SetCases(y, ys);
    CaseMatrix m = Setup({x, y}, 3 * 7);  // 6 cases a block
    ASSERT_EQ(SplitColumns(m.floatCols, m.floats.size(), 2), 6);
    const struct {
        std::int32_t first, last, cursor;
    } blocks[] = {{1, 6, 8}, {7, 12, 16}, {13, 18, 23}, {19, 20, 25}};
    for (const auto& b : blocks) {
        SCOPED_TRACE(b.first);
        m.firstCase = b.first;
        m.lastCase = b.last;
        ASSERT_EQ(LoadCaseBlock(f, m), b.last);
        EXPECT_EQ(m.positionCursor, b.cursor);
        EXPECT_EQ(m.cursorCase, b.last + 1);
        for (std::int32_t j = b.first; j <= b.last; ++j) {
            EXPECT_EQ(m.Col(1)[j - b.first + 1], xs[j - 1]) << j;
            EXPECT_EQ(m.Col(2)[j - b.first + 1], ys[j - 1]) << j;
        }
    }
    // A block that does not continue the last one finds its first slot through the order.
    m.firstCase = 7;
    m.lastCase = 12;
    ASSERT_EQ(LoadCaseBlock(f, m), 12);
    EXPECT_EQ(m.Col(2)[1], ys[6]);
    EXPECT_EQ(m.positionCursor, 16);
    // One column by hand: entry 2 into column 1 from slot 10 (case 7) for six live cases.
    m.currentEntry = 2;
    m.currentColumn = 1;
    m.positionCursor = 10;
    ASSERT_EQ(LoadMatrixColumn(f, m), 1);
    EXPECT_EQ(m.positionCursor, 16);
    EXPECT_EQ(m.Col(1)[6], ys[11]);
    EXPECT_TRUE(reporter.Empty());
    EXPECT_EQ(LiveSlotsInCaseOrder(f), 1);
    EXPECT_EQ(IsInOriginalOrder(f), 0);
}

// Cases inserted by data entry: the live slots no longer hold the cases in order, and the
// blocks follow the case order instead of the slots.
TEST_F(CaseBlockTest, InsertedCasesAreReadInLogicalOrder) {
    Build(ShuffledOrder(12, 12, 3));
    const int x = AddNumeric("X", NumericRecord(StorageKind::Float32, 0, 100));
    std::vector<float> xs(12);
    for (int j = 1; j <= 12; ++j) xs[j - 1] = static_cast<float>(j);
    SetCases(x, xs);
    ASSERT_EQ(LiveSlotsInCaseOrder(f), 0);
    CaseMatrix m = Setup({x}, 2 * 6);  // 5 cases a block
    const auto cols = LoadAll(m);
    ASSERT_EQ(cols.size(), 2u);
    EXPECT_THAT(cols[1], ElementsAreArray(xs));
    EXPECT_EQ(m.cursorCase, 0);
}

// The split of the 32000-float buffer: floor(32000 / (n + 1)) - 1 cases a block, every column
// of every block right; 600 variables are refused with the message.
TEST_F(CaseBlockTest, ManyVariables) {
    Build(IdentityOrder(150, 120), 5);
    const int a = AddNumeric("A", NumericRecord(StorageKind::Float32, 0, 1000, 1));
    const int b = AddNumeric("B", NumericRecord(StorageKind::Code4, 1, 15));
    const int c = AddNumeric("C", NumericRecord(StorageKind::Float64, 0, 1000, 1));
    std::vector<float> va(120), vb(120), vc(120);
    for (int j = 1; j <= 120; ++j) {
        va[j - 1] = j + 0.5f;
        vb[j - 1] = static_cast<float>(1 + j % 15);
        vc[j - 1] = j * 2.25f;
    }
    SetCases(a, va);
    SetCases(b, vb);
    SetCases(c, vc);
    const std::vector<float>* values[] = {&va, &vb, &vc};
    for (const int n : {9, 599}) {
        SCOPED_TRACE(n);
        std::vector<int> listed(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) listed[i] = 1 + i % 3;
        CaseMatrix m = Setup(listed);
        EXPECT_EQ(SplitColumns(m.floatCols, m.floats.size(), n), 32000 / (n + 1) - 1);
        const auto cols = LoadAll(m);
        ASSERT_EQ(cols.size(), static_cast<std::size_t>(n) + 1);
        for (int i = 1; i <= n; ++i) ASSERT_EQ(cols[i], *values[(i - 1) % 3]) << "column " << i;
    }
    EXPECT_TRUE(reporter.Empty());
    CaseMatrix m = Setup(std::vector<int>(600, a));
    EXPECT_TRUE(LoadAll(m).empty());
    EXPECT_EQ(reporter.Last(),
              "Attempt to read data for more than 600 variables at once -- please report this "
              "problem to Tabulor Technical Support");
}

// A read that fails part-way reports the damage and gives 0; the next pass starts afresh.
TEST_F(CaseBlockTest, AFailedReadStopsTheBlock) {
    Build(OrderWithFreeSlots(40, 30, {4}));
    const int x = AddNumeric("X", NumericRecord(StorageKind::Float32, 0, 100));
    SetCases(x, std::vector<float>(30, 1.0f));
    CaseMatrix m = Setup({x});
    SplitColumns(m.floatCols, m.floats.size(), 1);
    m.firstCase = 1;
    m.lastCase = 30;
    const std::int64_t at = CaseLoc(f, x);
    FailReadsIn(f.file.Fd(), at + 40, at + 44);
    EXPECT_EQ(LoadCaseBlock(f, m), 0);
    EXPECT_EQ(reporter.Last(), kCaseDataDamagedMessage);
    EXPECT_EQ(m.cursorCase, 0);
    ClearReadFailures();
    EXPECT_EQ(LoadCaseBlock(f, m), 30);
}

}  // namespace
}  // namespace tb::test
