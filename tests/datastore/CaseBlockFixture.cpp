/*
 * Builds small data sets whose cases lie in a chosen slot order and reads them back through a
 * CaseMatrix. Build comes first: it stores the shape that SetCases later uses to turn logical
 * cases into slots. Variables are added next, then filled. On the reading side Setup places the
 * listed variables, AddRange and AddCategories append conditions behind them, and LoadAll joins
 * the blocks into whole columns.
 */
#include "CaseBlockFixture.h"

#include "datastore/CaseBlocks.h"
#include "datastore/CaseOrder.h"
#include "datastore/CasePool.h"
#include "datastore/CaseWriters.h"

namespace tb::test {

void WriteOrder(DataSetFile& f, const CaseOrderShape& s) {
    // Location entry -1 leads to the order table and entry 0 to its inverse; both are stored as
    // 4-byte floats.
    for (int which : {-1, 0}) {
        const std::vector<float>& t = which < 0 ? s.order : s.inverse;
        std::vector<std::uint8_t> raw(4 * t.size());
        for (std::size_t k = 0; k < t.size(); ++k) le::PutF32(&raw[4 * k], t[k]);
        std::int32_t L = 0;
        ASSERT_EQ(ReadCaseLocEntry(f, which, L), 1);
        ASSERT_TRUE(f.file.WriteAt(L, raw.data(), raw.size()));
    }
    f.header.SetNumCases(s.cases);
    f.header.SetFreeSlots(s.freeSlots);
    ASSERT_EQ(f.WriteHeader(), 0);
    ASSERT_EQ(ValidateCaseOrder(f), 1) << s.name;
}

VarRecord NumericRecord(StorageKind kind, float minimum, float maximum, int decimals) {
    VarRecord r;
    r.kind = static_cast<std::int32_t>(kind);
    // For numeric kinds the width field carries the number of decimals.
    r.width = decimals;
    r.minimum = minimum;
    r.maximum = maximum;
    r.rangeCheck = -1;
    return r;
}

void CaseBlockTest::Build(const CaseOrderShape& s, int varCapacity) {
    shape = s;
    // The capacity is the length of the order table, which may exceed the number of cases.
    MakeFile(static_cast<int>(s.order.size()), varCapacity);
    WriteOrder(f, s);
}

int CaseBlockTest::AddNumeric(const std::string& name, VarRecord rec) {
    return AddVar(name, rec);
}

void CaseBlockTest::SetCases(int n, const std::vector<float>& x) {
    ASSERT_EQ(static_cast<std::int32_t>(x.size()), shape.cases);
    const VarInfo info = Info(n);
    // Slots without a case keep the poison value. If case 2 lies in slot 3, x[1] goes to slots[2].
    std::vector<float> slots(static_cast<std::size_t>(shape.SlotsInUse()), kFreeSlotPoison);
    for (std::int32_t j = 1; j <= shape.cases; ++j)
        slots[static_cast<std::size_t>(shape.SlotOf(j) - 1)] = x[static_cast<std::size_t>(j - 1)];
    if (slots.empty()) return;
    ASSERT_EQ(PutCaseFloats(f, info, slots, 1, shape.SlotsInUse()), 0);
}

CaseMatrix CaseBlockTest::Setup(const std::vector<int>& listed, std::size_t bufferFloats) {
    CaseMatrix m;
    m.listed = static_cast<std::int16_t>(listed.size());
    // Listed variables take entries 1 to `listed`. With two of them the conditions start at entry
    // 3, so AddRange and AddCategories need a matrix from Setup.
    m.firstCondition = static_cast<std::int16_t>(m.listed + 1);
    for (std::size_t i = 0; i < listed.size(); ++i) m.vars[i + 1] = Info(listed[i]);
    m.floats.assign(bufferFloats, -1.0f);
    return m;
}

void CaseBlockTest::AddRange(CaseMatrix& m, int var, float low, float high) {
    const int i = ++m.conditions;
    m.vars[static_cast<std::size_t>(m.firstCondition + i - 1)] = Info(var);
    m.conditionKind[i] = 0;
    m.rangeLow[i] = low;
    m.rangeHigh[i] = high;
}

void CaseBlockTest::AddCategories(CaseMatrix& m, int var, const std::vector<int>& keptSlots,
                                  bool included) {
    const int i = ++m.conditions;
    m.vars[static_cast<std::size_t>(m.firstCondition + i - 1)] = Info(var);
    m.conditionKind[i] = 1;
    m.categorySense[i] = included ? 1 : 0;
    m.categoryFlags[i].fill(0);
    for (int s : keptSlots) m.categoryFlags[i][static_cast<std::size_t>(s)] = 1;
}

std::vector<std::vector<float>> CaseBlockTest::LoadAll(CaseMatrix& m) {
    // Row 0 of a column holds no case: 12 floats for two listed variables and the weights make
    // three columns of 4, so 3 cases a block.
    const int perBlock = SplitColumns(m.floatCols, m.floats.size(), m.listed);
    std::vector<std::vector<float>> cols(static_cast<std::size_t>(m.listed) + 1);
    if (perBlock < 1) return {};
    const std::int32_t N = f.header.NumCases();
    for (std::int32_t first = 1; first <= N; first += perBlock) {
        m.firstCase = first;
        m.lastCase = std::min<std::int32_t>(N, first + perBlock - 1);
        // Success is the number of the last case. With no cases the loop is skipped and the result
        // holds empty columns, unlike the empty result of a failure.
        if (LoadCaseBlock(f, m) != m.lastCase) return {};
        // Column 0 holds the weights, hence one column more than `listed`.
        for (int i = 0; i <= m.listed; ++i)
            cols[static_cast<std::size_t>(i)].insert(cols[static_cast<std::size_t>(i)].end(),
                                                     m.Col(i) + 1, m.Col(i) + 1 + m.Count());
    }
    return cols;
}

}  // namespace tb::test
