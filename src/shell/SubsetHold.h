// A copy of a setup's subset conditions taken when a dialog opens, so that Cancel can put
// every field of every condition back.
#pragma once

#include <array>
#include <cstdint>

#include "datastore/CaseMatrix.h"

namespace tb {

struct SubsetHold {
    int held = 0;  // 1 once Take ran
    std::int16_t conditions = 0;
    std::array<VarInfo, kMaxConditions + 1> vars{};  // condition k's entry at index k
    std::array<std::int16_t, kMaxConditions + 1> conditionKind{};
    std::array<std::int16_t, kMaxConditions + 1> categorySense{};
    std::array<float, kMaxConditions + 1> rangeLow{};
    std::array<float, kMaxConditions + 1> rangeHigh{};
    std::array<std::array<std::uint8_t, kCategoryFlagSlots>, kMaxConditions + 1> categoryFlags{};

    void Take(const CaseMatrix& m);
    // Puts the conditions back (nothing when none were taken).
    void Restore(CaseMatrix& m) const;
};

}  // namespace tb
