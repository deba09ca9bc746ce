// Inclusion weights: the weight variable's value for each case, 0 for a missing weight and
// for a case that fails one of the matrix's subset conditions.
#pragma once

#include <span>

#include "datastore/CaseMatrix.h"

namespace tb {

// The list entry of subset condition i (1-based): firstCondition + i - 1, or listed + i when
// firstCondition is not set.
int ConditionEntry(const CaseMatrix& m, int i);

// Whether value x passes subset condition i of m. A range condition keeps low <= x <= high; a
// missing x passes only when low is at or below the missing value. A category condition drops
// a missing x (or NaN) and otherwise looks up the flag of slot trunc(x) - trunc(minimum) + 1 of the
// condition's variable; a value without a slot (outside 1 ... 100) fails a condition that
// lists the included categories and passes one that lists the excluded ones.
bool PassesCondition(const CaseMatrix& m, int i, float x);

// Weight column w[1 ... count] from the weight variable's values x[1 ... count]: a missing
// weight becomes 0. Without a weight variable pass an empty span: every weight becomes 1.
void SetWeights(std::span<float> w, std::span<const float> x);

// Whether every weight w[1 ... count] is +0 or 1 (compared as bits, so the loop vectorises):
// sums over such a block may count cases in integers and still equal the weighted sums.
bool UnitWeights(const float* w, int count);

// Sets w[j] to 0 for each case j whose value x[j] fails condition i.
void ApplyCondition(const CaseMatrix& m, int i, std::span<float> w, std::span<const float> x);

}  // namespace tb
