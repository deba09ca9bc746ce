// Counting cases over the categories of integer variables, and the block-by-block reading
// every count shares. A pass never changes the task's setup: it reads through a copy that
// lists the variables it needs and keeps the setup's weight variable and subset conditions.
#pragma once

#include "datastore/CaseMatrix.h"
#include "datastore/FileLayout.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tb {

// Where case values come from. The store's implementation wraps LoadCaseBlock; tests and
// benchmarks hold the values in memory.
class CaseBlockSource {
public:
    virtual ~CaseBlockSource() = default;
    // Number of cases in the data set (logical cases 1..CaseCount()).
    virtual std::int32_t CaseCount() const = 0;
    // Fills, for cases m.firstCase..m.lastCase, column 0 with each case's inclusion weight (0
    // for a case that fails a subset condition or has a missing weight) and columns
    // 1..m.listed with the listed variables' values, in elements 1..m.Count(). Returns
    // m.Count(), or 0 when the cases could not be read (after telling the user).
    virtual std::int32_t LoadBlock(CaseMatrix& m) = 0;
    // Changes whenever the cases may have changed (a write to the data set, other weight
    // settings): what an analysis keeps from one pass for later pages or views is good only
    // while this stays the same. A source whose cases never change may keep 0.
    virtual std::uint64_t DataVersion() const { return 0; }
};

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

// A copy of setup's selection whose listed variables are `listed` (entries 1..n) followed by
// setup's subset conditions; no buffers.
CaseMatrix ReadingSetup(const CaseMatrix& setup, std::span<const VarInfo> listed);

// Reads cases first..last of m in blocks of as many cases as m's 32000-value buffer holds for
// its listed variables. After each block calls visit(m, count) (the visit may change the
// block's values); a visit that returns false ends the pass early. Returns 0, or -1 when the buffer
// could not be made or a block could not be read.
template <class Visit>
int ForEachCaseBlock(CaseBlockSource& source, CaseMatrix& m, std::int32_t first, std::int32_t last,
                     Visit&& visit);

// The case buffer of a reading setup: 32000 floats split into listed + 1 columns. Returns the
// cases per block, or -1.
int PrepareBlockColumns(CaseMatrix& m);

inline constexpr std::int32_t kMaxCountedCategories = 10000;

// Weighted counts of the categories of variable entry `slot` of setup (a listed or a control
// variable): counts is resized to categories + 2; counts[1..c] the categories, counts[c + 1] the
// missing values (and values outside the range), counts[0] = 0. Only cases of non-zero weight
// count, each adding its weight (1 in an unweighted file). Returns 0, or -1 when the entry is not a
// numeric variable of 1..kMaxCountedCategories categories or the cases could not be read.
int CountCategories(CaseBlockSource& source, const CaseMatrix& setup, int slot,
                    std::vector<float>& counts);

// ---------------------------------------------------------------------------------------

template <class Visit>
int ForEachCaseBlock(CaseBlockSource& source, CaseMatrix& m, std::int32_t first, std::int32_t last,
                     Visit&& visit) {
    const int perBlock = PrepareBlockColumns(m);
    if (perBlock <= 0) return -1;
    for (std::int32_t start = first; start <= last;) {
        const std::int32_t end =
            last - start < perBlock ? last : start + static_cast<std::int32_t>(perBlock) - 1;
        m.firstCase = start;
        m.lastCase = end;
        const std::int32_t count = source.LoadBlock(m);
        if (count != m.Count()) return -1;
        if (!visit(m, static_cast<int>(count))) return 0;
        if (end == last) break;
        start = end + 1;
    }
    return 0;
}

}  // namespace tb
