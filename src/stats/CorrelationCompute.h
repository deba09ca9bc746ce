// The correlation routine: one pass over the cases of a data set fills a CorrelationMatrix
// with weighted counts, sums, cross-products, Pearson correlations, their significance marks,
// the covariance arrays and, listwise, Cronbach's alpha. The correlation task shows the
// record; the regression and factor-analysis tasks build on its covariance and sum arrays.
#pragma once

#include "stats/CorrelationMatrix.h"
#include "stats/Tabulation.h"

namespace tb {

// Before the call the caller sets cm.setup (variables 1..k with k = setup->listed, weight and
// subset conditions), cm.deletion and cm.oneTailed; the routine reads every case of `data`
// once, in blocks of the setup's 32,000-value case buffer, and overwrites the setup's case
// range and column split. Cases of weight 0 are left out entirely; a negative weight is used as it
// is.
//
// Returns 1. Pairwise, returns 0 when some variable has no positive variance (constant, or a
// weighted count of 1 or less) or some pair has no spread on either side: the arrays then hold
// what was computed and sumCol[i][i] stays the sum instead of becoming the mean. Also 0, with
// the record cleared, when the setup lists no variable or more than kCorrMaxVars, or when the
// cases could not be read (the source has told the user). Shows no message of its own. The
// caller fills cm.names afterwards when it needs them.
int ComputeCorrelationMatrix(CorrelationMatrix& cm, CaseBlockSource& data);

// Cronbach's alpha of variables 1..k from a listwise record: k / (k - 1) x (1 - sum of the
// item variances / variance of the sum). kAlphaNegative when two non-constant items correlate
// negatively, kAlphaNoVariance when no case is complete or the sum does not vary; 0 for k < 2.
double CronbachAlpha(const CorrelationMatrix& cm, int k);

}  // namespace tb
