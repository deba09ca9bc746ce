// The reading pass of the correlation routine and the sums it keeps while it derives the
// results. Each variable's values are taken about its first value seen (its origin): the
// correlations and covariances do not change, but a constant variable gives sums of exactly 0
// instead of the rounding residue of large squares, and close values keep their digits.
#pragma once

#include "stats/CorrelationMatrix.h"
#include "stats/Tabulation.h"

namespace tb {

struct CorrelationWork {
    int k = 0;
    std::array<double, kCorrSize> origin{};
    std::array<bool, kCorrSize> hasOrigin{};
    // With d = x - origin, over the cases where a and b are both present:
    CorrArray col{};  // [a][b]: sum of w db (both halves)
    CorrArray sq{};   // [a][b]: sum of w db^2 (both halves)
    CorrArray xy{};   // [a][b], a <= b: sum of w da db

    // While reading: the lower halves of col and sq transposed, so that a case adds along
    // rows only (pairwise, cases with a value missing); the sums of w d and w d^2 per variable
    // and the weight of the complete cases (listwise every case; pairwise the complete ones,
    // which add the same to every pair).
    CorrArray colT{};
    CorrArray sqT{};
    std::array<double, kCorrSize> sum{};
    std::array<double, kCorrSize> sumSq{};
    double completeWeight = 0;
};

// Splits cm.setup's 32,000-value case buffer (cm.blockCases cases a block, at most the case
// count), reads every case of `data` into it and adds each case of non-zero weight: pair
// counts to cm.n, case counts to cm.caseCount[0][0], complete-case weight to cm.n[0][0],
// listwise the dropped weight to cm.missingWeight; the sums to `work`. False when the buffer
// could not be made or a block could not be read.
bool ReadCorrelationSums(CorrelationMatrix& cm, CorrelationWork& work, CaseBlockSource& data);

// Writes the record's sum arrays (sumCol, sumRow, sumXY) from the work's sums, back about 0.
void StoreCorrelationSums(CorrelationMatrix& cm, const CorrelationWork& work);

}  // namespace tb
