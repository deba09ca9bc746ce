// The frequency distribution of one numeric variable with its summary statistics. Exact mode
// keeps one entry per integer value from the variable's minimum to its maximum; grouped mode
// (decimals, or more categories than the table holds) cuts the range into at most 1000
// classes of equal width by dropping trailing digits, and the median becomes an estimate.
#pragma once

#include "datastore/VarInfo.h"
#include "stats/Tabulation.h"

#include <cstdint>
#include <vector>

namespace tb {

inline constexpr int kFreqCapacity = 1504;  // what the analyses use
inline constexpr int kFreqMaxClasses = 1000;
inline constexpr int kFreqListLimit = 1502;  // exact mode lists non-empty entries below this

struct FreqTable {
    // The owner sizes the five arrays (capacity entries each); the builder never resizes them.
    explicit FreqTable(int capacity = kFreqCapacity);

    std::int32_t capacity;
    std::vector<float> values;    // exact: entry i's value (entry 0: -9999); grouped: class i's
                                  // lower bound (entry 0 one class below the minimum)
    std::vector<float> counts;    // entry 0: weighted count of missing values
    std::vector<float> percents;  // of N; entry 0 is 0
    std::vector<float> cumPercents;
    std::vector<float> zScores;      // (values[i] - mean) / stdDev; 0 when the variance is 0
    float scale = 1;                 // classes per unit: 1 exact, a power of ten grouped
    float classSpan = 0;             // grouped: (maximum - minimum) * scale + 1.01
    std::int32_t maxClasses = 0;     // grouped: the class limit
    std::int32_t digitsDropped = 0;  // grouped: trailing digits (decimals included) dropped
    std::int32_t grouped = 0;
    std::int32_t listValid = 0;  // nonEmptyList was built
    double N = 0;                // sum of weights of the valid values
    double sumX = 0;
    double sumXX = 0;
    double mean = 0;
    double median = 0;
    double variance = 0;  // N - 1 in the denominator
    double stdDev = 0;
    std::int16_t n = 0;  // entries 1..n are used
    std::int16_t nonEmpty = 0;
    std::int16_t lastNonEmpty = 0;
    std::int16_t groupedFlag = 0;
    VarInfo var{};                           // set by the caller
    std::vector<std::int16_t> nonEmptyList;  // 1-based, entries 1..nonEmpty
};

// Builds table's distribution of table.var over every case of the data set (1..CaseCount()),
// with setup's weight variable and subset conditions; setup itself is not changed. Cases of
// weight 0 count nowhere; a missing value, or one outside the variable's range, adds its
// weight to counts[0] only. Returns 0, or -1 when the variable is not numeric, the arrays do
// not have `capacity` entries, or the cases could not be read (the table then holds no
// result).
int BuildFrequencies(CaseBlockSource& source, const CaseMatrix& setup, FreqTable& table);

}  // namespace tb
