/*
 * Computes the mean and deviation of a set of values and ranks them, leaving missing values out of
 * both. RankValues sorts indexes rather than the values themselves, numbers them by position,
 * evens out ties and writes the ranks back in the original order, so entry c of the result belongs
 * to entry c of the input.
 */
#include "recode/RankStats.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "datastore/FileLayout.h"

namespace tb {

MeanDeviation ComputeMeanDeviation(std::span<const double> values) {
    double sum = 0;
    double n = 0;
    for (double x : values)
        if (x != kMissingD) {
            sum += x;
            n += 1;
        }
    if (n == 0) return {kMissingD, kMissingD};
    const double mean = sum / n;
    double squares = 0;
    for (double x : values)
        if (x != kMissingD) squares += (x - mean) * (x - mean);
    // The divisor is n, not n - 1: the values 2 and 4 give mean 3 and deviation 1.
    return {mean, std::sqrt(squares / n)};
}

std::vector<float> RankValues(std::span<const double> values, std::int32_t style,
                              std::int32_t ties) {
    const std::size_t count = values.size();
    std::vector<float> ranks(count, kMissing);
    if (style < 0 || style > 3) return ranks;
    std::vector<std::size_t> index(count);
    std::iota(index.begin(), index.end(), std::size_t{0});
    // Largest first; missing values (the smallest) last.
    std::stable_sort(index.begin(), index.end(),
                     [&](std::size_t a, std::size_t b) { return values[a] > values[b]; });
    const double valid = static_cast<double>(
        std::count_if(values.begin(), values.end(), [](double x) { return x != kMissingD; }));
    const bool fromLow = style == 0 || style == 2;
    std::vector<double> rank(count, kMissingD);
    for (std::size_t k = 0; k < count; ++k) {
        if (values[index[k]] == kMissingD) continue;
        // This relies on missing values being sorted last, so that k runs over the valid ones
        // without gaps. Styles 0 and 2 count from the smallest value, 1 and 3 from the largest; 2
        // and 3 then become a percentage of the valid count.
        const double counter =
            fromLow ? valid - static_cast<double>(k) : static_cast<double>(k + 1);
        rank[index[k]] = style >= 2 ? counter * 100 / valid : counter;
    }
    for (std::size_t start = 0; start < count;) {
        std::size_t end = start + 1;
        while (end < count && values[index[end]] == values[index[start]]) ++end;
        if (values[index[start]] != kMissingD && end - start > 1) {
            double low = rank[index[start]], high = low;
            for (std::size_t k = start; k < end; ++k) {
                low = std::min(low, rank[index[k]]);
                high = std::max(high, rank[index[k]]);
            }
            // For 20, 20, 10, 5 in style 0 the ranks start as 4, 3, 2, 1; the two 20s then share
            // 3.5 when ties is 0, 4 when it is 2 and 3 otherwise.
            const double tied = ties == 0 ? (low + high) * 0.5 : ties == 2 ? high : low;
            for (std::size_t k = start; k < end; ++k) rank[index[k]] = tied;
        }
        start = end;
    }
    for (std::size_t c = 0; c < count; ++c)
        if (rank[c] != kMissingD) ranks[c] = static_cast<float>(rank[c]);
    return ranks;
}

}  // namespace tb
