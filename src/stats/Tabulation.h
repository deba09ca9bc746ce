// Counting cases over the categories of integer variables.
#pragma once

#include "datastore/CaseBlockSource.h"
#include "datastore/CaseMatrix.h"
#include "datastore/FileLayout.h"
#include "datastore/VarInfo.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tb {

// A variable's name and category labels as an analysis shows them: labels[k - 1] is the label
// of category k (value minimum + k - 1); an empty or absent entry means no label.
struct VarLabels {
    std::string name;
    std::vector<std::string> labels;
};

// Names and labels are cut to the 10 characters of a short label.
std::string ShortText(std::string_view text);

// Category index of x for a variable whose categories start at `minimum`: trunc(x - (minimum -
// 1)) in 1..categories. 0 for the missing value and for any value outside that range, which
// every count treats as missing.
inline int CategoryIndex(float x, float minimum, std::int32_t categories) {
    if (IsMissing(x)) return 0;
    const double d = static_cast<double>(x) - (static_cast<double>(minimum) - 1.0);
    if (!(d >= 1.0 && d < static_cast<double>(categories) + 1.0)) return 0;
    return static_cast<int>(d);
}

// CategoryIndex with the variable's layout worked out once, for loops over many values (kept
// in a local, its bounds stay in registers).
class CategoryRule {
public:
    CategoryRule(float minimum, std::int32_t categories)
        : low_(static_cast<double>(minimum) - 1.0),
          top_(static_cast<double>(categories) + 1.0) {}

    int operator()(float x) const {
        if (IsMissing(x)) return 0;
        const double d = static_cast<double>(x) - low_;
        if (!(d >= 1.0 && d < top_)) return 0;
        return static_cast<int>(d);
    }

private:
    double low_, top_;
};

// A value's level of one variable: 1..k, or k + 1 for missing and out-of-range values (as
// CategoryIndex decides). Without branches: scattered codes would cost a misprediction each.
class LevelRule {
public:
    LevelRule() = default;
    explicit LevelRule(const VarInfo& v)
        : low_(static_cast<double>(v.minimum) - 1.0),
          top_(static_cast<double>(v.numCategories) + 1.0),
          missing_(v.numCategories + 1) {}

    int operator()(float x) const {
        // Clamped into [0, k + 1] first (a NaN becomes 0), so the cast is always defined:
        // below 1 is 0, at or above k + 1 is k + 1; 0 and the missing code then become k + 1.
        const double v = static_cast<double>(x) - low_;
        const double up = v > 0.0 ? v : 0.0;
        const int k = static_cast<int>(up < top_ ? up : top_);
        return (k == 0) | IsMissing(x) ? missing_ : k;
    }

    int Levels() const { return missing_; }  // k + 1: the highest level

private:
    double low_ = 0, top_ = 0;
    int missing_ = 1;
};

inline constexpr std::int32_t kMaxCountedCategories = 10000;

// Weighted counts of the categories of variable entry `slot` of setup (a listed or a control
// variable): counts is resized to categories + 2; counts[1..c] the categories, counts[c + 1] the
// missing values (and values outside the range), counts[0] = 0. Only cases of non-zero weight
// count, each adding its weight (1 in an unweighted file). Returns 0, or -1 when the entry is not a
// numeric variable of 1..kMaxCountedCategories categories or the cases could not be read.
int CountCategories(CaseBlockSource& source, const CaseMatrix& setup, int slot,
                    std::vector<float>& counts);

}  // namespace tb
