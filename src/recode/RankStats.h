// Statistics over all cases that rank and z-score recodes need before their values can be
// computed. Values are by logical case (index 0 = case 1), missing as kMissingD.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tb {

inline constexpr char kRankStyleMessage[] = "Rank style wrong";

struct MeanDeviation {
    double mean;
    double deviation;  // divisor n; missing values are left out
};

// Two passes in double precision; both missing (kMissingD) when no value is present.
MeanDeviation ComputeMeanDeviation(std::span<const double> values);

// Ranks by style (0 low to high, 1 high to low, 2 / 3 percentiles of those) with ties given
// the average (0), lowest (1) or highest (2) rank of their run; missing values get missing.
// An unknown style gives every case missing (the caller reports it).
std::vector<float> RankValues(std::span<const double> values, std::int32_t style,
                              std::int32_t ties);

}  // namespace tb
