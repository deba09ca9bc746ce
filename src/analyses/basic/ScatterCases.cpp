#include "analyses/basic/ScatterCases.h"

#include <algorithm>
#include <cmath>

#include "datastore/FileLayout.h"

namespace tb {

bool RemovedCases::Contains(std::int32_t logicalCase) const {
    const auto* end = cases_.data() + count_;
    return std::binary_search(cases_.data(), end, logicalCase);
}

bool RemovedCases::Add(std::int32_t logicalCase) {
    if (count_ >= kMaxRemovedCases || Contains(logicalCase)) return false;
    auto* end = cases_.data() + count_;
    auto* at = std::upper_bound(cases_.data(), end, logicalCase);
    std::move_backward(at, end, end + 1);
    *at = logicalCase;
    ++count_;
    return true;
}

double CorrelationIfRemoved(const PairSums& s, double x, double y, double w) {
    const double n = s.n - w;
    const double sx = s.sumX - w * x;
    const double sy = s.sumY - w * y;
    const double numerator = n * (s.sumXY - w * x * y) - sx * sy;
    // Rounding can leave a tiny negative spread where none is left; that is no correlation.
    const double spreadY = n * (s.sumYY - w * y * y) - sy * sy;
    const double spreadX = n * (s.sumXX - w * x * x) - sx * sx;
    if (numerator == 0 || !(spreadY > 0) || !(spreadX > 0)) return 0;
    return numerator / (std::sqrt(spreadY) * std::sqrt(spreadX));
}

std::int32_t SplitForBlocks(CaseMatrix& setup, std::int32_t caseCount) {
    const int perColumn = SplitColumns(setup.floatCols, setup.floats.size(), setup.listed);
    if (perColumn <= 0) return 0;
    return std::min<std::int32_t>(perColumn, caseCount);
}

void MarkRemovedCases(CaseMatrix& setup, const CaseBlockSource& data, const RemovedCases& removed,
                      int yColumn) {
    if (removed.Empty()) return;
    float* y = setup.Col(yColumn);
    const std::int32_t count = setup.Count();
    for (std::int32_t e = 1; e <= count; ++e) {
        if (removed.Contains(data.LogicalCase(setup.firstCase + e - 1))) y[e] = kMissing;
    }
}

PairSums ReadPairSums(CaseBlockSource& data, CaseMatrix& setup, const RemovedCases& removed,
                      PairColumns columns) {
    PairSums sums;
    ForEachCaseBlock(data, setup, SplitForBlocks(setup, data.CaseCount()), removed, columns.y,
                     [&](std::int32_t, std::int32_t m) {
                         const float* w = setup.Col(0);
                         const float* ys = setup.Col(columns.y);
                         const float* xs = setup.Col(columns.x);
                         for (std::int32_t e = 1; e <= m; ++e) {
                             if (w[e] == 0 || IsMissing(xs[e]) || IsMissing(ys[e])) continue;
                             sums.Add(xs[e], ys[e], w[e]);
                         }
                     });
    return sums;
}

std::int32_t CountCasesAt(CaseBlockSource& data, CaseMatrix& setup, const RemovedCases& removed,
                          PairColumns columns, double x, double y) {
    std::int32_t count = 0;
    ForEachCaseBlock(data, setup, SplitForBlocks(setup, data.CaseCount()), removed, columns.y,
                     [&](std::int32_t, std::int32_t m) {
                         const float* w = setup.Col(0);
                         const float* ys = setup.Col(columns.y);
                         const float* xs = setup.Col(columns.x);
                         for (std::int32_t e = 1; e <= m; ++e) {
                             if (w[e] == 0 || IsMissing(ys[e])) continue;  // removed cases too
                             if (xs[e] == x && ys[e] == y) ++count;
                         }
                     });
    return count;
}

double CorrelationIfRemoved(CaseBlockSource& data, CaseMatrix& setup, const RemovedCases& removed,
                            PairColumns columns, double x, double y, double w) {
    return CorrelationIfRemoved(ReadPairSums(data, setup, removed, columns), x, y, w);
}

}  // namespace tb
