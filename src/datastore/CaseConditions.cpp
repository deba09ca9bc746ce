/*
 * Builds the inclusion weights of a block of cases. SetWeights has to come first because it
 * overwrites the column; ApplyCondition then writes only zeros, so several conditions combine as a
 * logical AND in whatever order they are applied. UnitWeights inspects the finished column. The
 * loops start at element 1, as element 0 of a column is spare.
 */
#include "datastore/CaseConditions.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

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
    // With minimum 3, x = 5.7 gives 5 - 3 + 1 = slot 3. The range is tested on the double before
    // the cast, since a huge x would not fit an index.
    if (slot >= 1.0 && slot < kCategoryFlagSlots)
        return m.categoryFlags[c][static_cast<std::size_t>(slot)] != 0;
    return m.categorySense[c] == 0;
}

[[gnu::optimize("tree-vectorize")]] void SetWeights(std::span<float> w, std::span<const float> x) {
    if (w.size() <= 1) return;
    // Two plain loops rather than one with a test inside: both vectorise.
    if (x.empty()) {
        std::fill(w.begin() + 1, w.end(), 1.0f);
        return;
    }
    const std::size_t n = std::min(w.size(), x.size());
    float* out = w.data();
    const float* in = x.data();
    for (std::size_t j = 1; j < n; ++j) {
        const float v = in[j];
        out[j] = IsMissing(v) ? 0.0f : v;
    }
}

[[gnu::optimize("tree-vectorize")]] bool UnitWeights(const float* w, int count) {
    std::uint32_t other = 0;
    for (int j = 1; j <= count; ++j) {
        const auto bits = std::bit_cast<std::uint32_t>(w[j]);
        // Minus zero has its sign bit set, so it counts as another value. The OR without an early
        // exit keeps the loop free of branches.
        other |= static_cast<std::uint32_t>(bits != 0u && bits != 0x3f800000u);
    }
    return other == 0;
}

void ApplyCondition(const CaseMatrix& m, int i, std::span<float> w, std::span<const float> x) {
    for (std::size_t j = 1; j < w.size() && j < x.size(); ++j)
        if (!PassesCondition(m, i, x[j])) w[j] = 0.0f;
}

}  // namespace tb
