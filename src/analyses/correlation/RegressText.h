// The text blocks of the regression task's table views, and the marks of a coefficient's t.
#pragma once

#include <string>

#include "analyses/correlation/RegressRun.h"

namespace tb {

inline constexpr char kRegressCaption[] = "Regression";
inline constexpr char kRegressSignificance[] = "Significance Levels: **=.01, *=.05";

// "Analysis of Variance", the dependent, N and missing, the setting lines, R-square and
// intercept, the standard error of the estimate and the deletion line; without a result the
// numbers give way to "Not computable".
std::string RegressAnovaText(DataSetFile& f, const CaseMatrix& setup, const RegressRun& run,
                             int presentation, int decimals);

// "Correlation Coefficients", the setting lines, then listwise N, missing and Cronbach's
// alpha, or pairwise the smallest pair N (as what it is), then the deletion line.
std::string RegressCorreText(DataSetFile& f, const CaseMatrix& setup, const RegressRun& run,
                             int presentation, int decimals);

// The heading of the means table and the setting lines.
std::string RegressMeansText(DataSetFile& f, const CaseMatrix& setup, const RegressRun& run,
                             int presentation);

// The "Missing" beside N: listwise the weight of the cases dropped; pairwise the weight of
// the cases read less the smallest pair's N.
double RegressMissingWeight(const CorrelationMatrix& cm);

// Stars of a coefficient's t: 2 when probT <= .01, 1 when <= .05, else 0.
int CoefficientStars(double probT);

}  // namespace tb
