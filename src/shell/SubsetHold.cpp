/*
 * Copies the case conditions out of a matrix and puts them back later. Restore leaves `held` set,
 * so the same hold can be restored again.
 */
#include "shell/SubsetHold.h"

#include <algorithm>

#include "datastore/CaseConditions.h"

namespace tb {

namespace {

// The entry of condition k, or -1 when it lies outside the variable list.
int HeldEntry(const CaseMatrix& m, int k) {
    const int entry = ConditionEntry(m, k);
    return entry >= 0 && entry < kMatrixVarSlots ? entry : -1;
}

}  // namespace

void SubsetHold::Take(const CaseMatrix& m) {
    held = 1;
    // A count outside the range is brought into it: -3 is held as 0.
    conditions = std::clamp<std::int16_t>(m.conditions, 0, kMaxConditions);
    for (int k = 1; k <= kMaxConditions; ++k) {
        const int entry = HeldEntry(m, k);
        // The blank VarInfo clears what an earlier Take left in this slot.
        vars[k] = entry >= 0 ? m.vars[entry] : VarInfo{};
    }
    conditionKind = m.conditionKind;
    categorySense = m.categorySense;
    rangeLow = m.rangeLow;
    rangeHigh = m.rangeHigh;
    categoryFlags = m.categoryFlags;
}

void SubsetHold::Restore(CaseMatrix& m) const {
    if (!held) return;
    m.conditions = conditions;
    for (int k = 1; k <= kMaxConditions; ++k) {
        // Looked up in the receiving matrix, whose entry may differ from the one at Take.
        const int entry = HeldEntry(m, k);
        if (entry >= 0) m.vars[entry] = vars[k];
    }
    m.conditionKind = conditionKind;
    m.categorySense = categorySense;
    m.rangeLow = rangeLow;
    m.rangeHigh = rangeHigh;
    m.categoryFlags = categoryFlags;
}

}  // namespace tb
