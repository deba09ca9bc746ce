// Ordinary least-squares multiple regression from a filled correlation record.
#pragma once

#include <array>

#include "stats/CorrelationMatrix.h"

namespace tb {

// At most 49 independents (plus the dependent) fit the correlation record.
inline constexpr int kMaxIndependents = 49;

// Everything the regression views show. The dependent is the last variable n = varCount of
// the correlation record, the independents are variables 1..k, k = n - 1. Per-variable arrays
// are indexed 1..n, per-independent arrays 1..k; slot 0 is unused.
struct RegressResult {
    const CorrelationMatrix* corr = nullptr;  // the record the result is computed from

    double rSquare = 0;
    double intercept = 0;
    double ssRegression = 0, ssResidual = 0, ssTotal = 0;
    double dfRegression = 0, dfResidual = 0, dfTotal = 0;  // k, N - 1 - k, N - 1
    double msRegression = 0, msResidual = 0;
    double F = 0, probF = 0;
    double stdErrEstimate = 0;  // square root of ssResidual / (N - 1 - k)

    std::array<double, kCorrSize> b{};     // unstandardised coefficients
    std::array<double, kCorrSize> beta{};  // standardised coefficients
    std::array<double, kCorrSize> seB{};   // standard errors of b
    std::array<double, kCorrSize> t{};
    std::array<float, kCorrSize> probT{};  // two-sided probability of t
    std::array<double, kCorrSize> mean{};
    std::array<double, kCorrSize> stdDev{};
};

inline constexpr const char* kRegressTooFewCases =
    "Perfect correlation between two or more variables or too many independent variables "
    "have been selected for the number of cases.";
inline constexpr const char* kRegressNoInverse = "Problem Inverting Covariance Matrix";
inline constexpr const char* kRegressBadCovariance =
    "There is a problem with the covariance matrix.  Calculations cannot be performed.";
inline constexpr const char* kRegressNotPositiveDefinite =
    "The pairwise covariance matrix is not positive definite.  Calculations cannot be "
    "performed; use listwise deletion instead.";

// Regresses the last variable of *result.corr on the others and fills the result. Returns 1,
// or 0 after telling the user why through the Reporter (too few cases for the number of
// independents, a covariance matrix that cannot be inverted, no residual variance, or pairwise
// cross-products that are not positive definite, which would give no real standard errors).
// On failure the fields stay as far as they were computed.
//
// The record is read as the correlation routine leaves it: N = n[0][0]; per variable i the
// sum sumRow[i][i], sum of squares sumXY[i][i] and, pairwise, the mean sumCol[i][i]; the
// cross-products cov (listwise N times the deviation products, pairwise the deviation products
// themselves).
int RegressFromCovariance(RegressResult& result);

}  // namespace tb
