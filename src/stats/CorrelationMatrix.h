// The correlation record: weighted counts, sums, cross-products, correlations and their
// significance for every pair of the chosen variables. It is filled from a data set by the
// correlation routine and read by the correlation view, the regression solver and factor
// analysis. A plain record of about 170 KB: allocate it, never put it on the stack.
#pragma once

#include <array>
#include <cstdint>

#include "datastore/FileLayout.h"

namespace tb {

struct DataSetFile;
struct CaseMatrix;  // the analysis setup: chosen variables, weight, subset conditions

// Variables sit at 1..51; index 0 belongs to the case-weight column.
inline constexpr int kCorrSize = 52;
inline constexpr int kCorrMaxVars = kCorrSize - 1;

inline constexpr std::int16_t kListwise = 1;
inline constexpr std::int16_t kPairwise = 2;

// Cronbach's alpha codes.
inline constexpr double kAlphaNegative = -1.0;  // a negative correlation among the items
inline constexpr double kAlphaNoVariance = -99.0;

using CorrArray = std::array<std::array<double, kCorrSize>, kCorrSize>;

struct CorrelationMatrix {
    DataSetFile* dataSet = nullptr;  // set by the caller
    CaseMatrix* setup = nullptr;     // set by the caller
    std::array<char, 200> text{};    // heading scratch line of the correlation view
    std::int32_t blockCases = 0;     // cases per block read
    float missingCode = kMissing;
    std::int16_t deletion = kListwise;  // kListwise or kPairwise; set by the caller
    std::int16_t oneTailed = 0;         // non-zero: one-tailed significance; set by the caller

    // Listwise: [a][b] = N * sum(w xa xb) - sum(w xa) * sum(w xb) over the complete cases.
    // Pairwise: the sums of products of deviations, each pair's covariance scaled to
    // N - 1 of the whole sample. Mirrored.
    CorrArray cov{};
    CorrArray r{};  // Pearson correlations; the diagonal stays 0
    std::array<std::array<std::int16_t, kCorrSize>, kCorrSize> stars{};  // 2: p <= .01, 1: .05
    CorrArray caseCount{};     // only [0][0]: the unweighted cases that entered the sums
    double missingWeight = 0;  // listwise: weight of the cases dropped for a missing value
    double sampleWeight = 0;   // weight of every case read (weight not 0), either mode
    // Weighted N of each pair. [0][0]: listwise the weight of the complete cases, pairwise
    // the smallest positive pair N.
    CorrArray n{};
    CorrArray sumCol{};  // [a][b] = sum of w xb where a and b are present; pairwise after
                         // success [i][i] holds the mean of i instead
    CorrArray sumRow{};  // [a][b] = sum of w xa where a and b are present; mirrored
    CorrArray sumXY{};   // [a][b], a <= b: sum of w xa xb; upper triangle and diagonal only
    double alpha = 0;    // Cronbach's alpha (listwise), or kAlphaNegative / kAlphaNoVariance
    std::array<std::array<char, 11>, kCorrSize> names{};  // filled by the calling task

    // The number of chosen variables (1..varCount), as in the setup; set with the sums.
    std::int32_t varCount = 0;
};

}  // namespace tb
