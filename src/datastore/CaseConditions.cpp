#include "datastore/CaseConditions.h"

#include <cmath>

namespace tb {

int ConditionEntry(const CaseMatrix& m, int i) {
    const int first = m.firstCondition > 0 ? m.firstCondition : m.listed + 1;
    return first + i - 1;
}

bool PassesCondition(const CaseMatrix& m, int i, float x) {
    const auto c = static_cast<std::size_t>(i);
    if (m.conditionKind[c] == 0) {
        const float low = m.rangeLow[c], high = m.rangeHigh[c];
        if (IsMissing(x)) return low <= kMissing;
        return low <= x && x <= high;
    }
    if (IsMissing(x) || std::isnan(x)) return false;
    const float minimum = m.vars[static_cast<std::size_t>(ConditionEntry(m, i))].minimum;
    const double slot =
        std::trunc(static_cast<double>(x)) - std::trunc(static_cast<double>(minimum)) + 1.0;
    if (slot >= 1.0 && slot < kCategoryFlagSlots)
        return m.categoryFlags[c][static_cast<std::size_t>(slot)] != 0;
    return m.categorySense[c] == 0;
}

void SetWeights(std::span<float> w, std::span<const float> x) {
    for (std::size_t j = 1; j < w.size(); ++j) {
        if (x.empty()) {
            w[j] = 1.0f;
        } else {
            w[j] = IsMissing(x[j]) ? 0.0f : x[j];
        }
    }
}

void ApplyCondition(const CaseMatrix& m, int i, std::span<float> w, std::span<const float> x) {
    for (std::size_t j = 1; j < w.size() && j < x.size(); ++j)
        if (!PassesCondition(m, i, x[j])) w[j] = 0.0f;
}

}  // namespace tb
