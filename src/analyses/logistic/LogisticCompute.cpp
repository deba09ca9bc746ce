#include "analyses/logistic/LogisticCompute.h"

#include <algorithm>
#include <array>
#include <vector>

#include "analyses/logistic/LogisticFit.h"
#include "datastore/CaseBlocks.h"
#include "datastore/CaseConditions.h"
#include "datastore/CategoryLabels.h"
#include "datastore/NameCache.h"
#include "platform/Reporter.h"

namespace tb {

namespace {

void ReadNames(DataSetFile& f, const CaseMatrix& m, LogisticResult& r) {
    r.names = {};
    const int count = std::min<int>(m.listed, kLogisticSlots - 1);
    for (int i = 1; i <= count; ++i) {
        const int v = m.vars[std::size_t(i)].number;
        if (v == 0)
            r.names[std::size_t(i)] = "CONSTANT";
        else
            GetVarName(f, v, r.names[std::size_t(i)]);
    }
}

void ReadLabels(DataSetFile& f, const VarInfo& dependent, LogisticResult& r) {
    VarInfo two = dependent;
    two.numCategories = 2;
    std::vector<std::string> slots(3);
    GetCategoryLabelsOrLong(f, two, slots, 2, true);
    r.labels = {slots[1], slots[2]};
}

}  // namespace

namespace {

// Moves list entries from..listed by `shift` places (+1 or -1), keeping the conditions right
// after the list.
void ShiftList(CaseMatrix& m, int from, int shift) {
    const int k = std::clamp<int>(m.conditions, 0, kMaxConditions);
    std::array<VarInfo, kMaxConditions> kept{};
    for (int i = 1; i <= k; ++i)
        kept[std::size_t(i - 1)] = m.vars[std::size_t(ConditionEntry(m, i))];
    if (shift > 0) {
        for (int e = m.listed; e >= from; --e) m.vars[std::size_t(e + 1)] = m.vars[std::size_t(e)];
    } else {
        for (int e = from; e < m.listed; ++e) m.vars[std::size_t(e)] = m.vars[std::size_t(e + 1)];
    }
    m.listed = static_cast<std::int16_t>(m.listed + shift);
    m.firstCondition = static_cast<std::int16_t>(m.listed + 1);
    for (int i = 1; i <= k; ++i) m.vars[std::size_t(m.listed + i)] = kept[std::size_t(i - 1)];
}

}  // namespace

void InsertConstantEntry(CaseMatrix& m) {
    if (m.listed < 1 || m.listed + m.conditions + 1 >= kMatrixVarSlots) return;
    ShiftList(m, 2, +1);
    m.vars[2] = m.vars[1];
    m.vars[2].number = 0;
}

void RemoveConstantEntry(CaseMatrix& m) {
    if (m.listed < 2) return;
    ShiftList(m, 2, -1);
}

void LogisticCompute(DataSetFile& f, CaseMatrix& setup, LogisticResult& r,
                     const LogisticConvergeAsk& ask) {
    r.failed = 1;
    InsertConstantEntry(setup);
    ReadNames(f, setup, r);
    ReadLabels(f, setup.vars[1], r);
    const std::int32_t cases = f.header.NumCases();
    if (cases < 1) {
        ReportMessage(kLogisticNoVariance, {}, MsgIcon::Warning);
        return;
    }
    if (EnsureCaseBuffer(cases, setup, setup.listed, cases) != 0) {
        ReportMessage(kLogisticNoMemory, {}, MsgIcon::Warning);
        return;
    }
    setup.firstCase = 1;
    setup.lastCase = cases;
    if (LoadCaseBlock(f, setup) == 0) return;
    LogisticFitColumns(setup, r, ask);
}

}  // namespace tb
