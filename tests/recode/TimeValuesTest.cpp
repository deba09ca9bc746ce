// Trends, seasons from dated case names, lags and differences.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "datastore/FileLayout.h"
#include "recode/TimeValues.h"

namespace tb::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr double M = kMissingD;

// The case count is the longer of the two lists, so a trend or lag test can leave out the names
// and a season test can pass an empty source.
std::vector<double> Time(std::int32_t kind, std::int32_t shift, std::vector<double> source,
                         std::vector<std::string> names = {}, int format = 0) {
    const std::size_t cases = std::max(source.size(), names.size());
    return TimeValues(TimeRecodeInfo{kind, shift}, cases, source, names, format);
}

TEST(TimeValuesTest, TrendsLagsAndDifferences) {
    const std::vector<double> x{2, 4, M, 8};
    // Trends are powers of the case number and not of the source, so the missing third case still
    // gives 3, 9 and 27.
    EXPECT_THAT(Time(1, 0, x), ElementsAre(1, 2, 3, 4));
    EXPECT_THAT(Time(2, 0, x), ElementsAre(1, 4, 9, 16));
    EXPECT_THAT(Time(3, 0, x), ElementsAre(1, 8, 27, 64));
    // Case i reads case i + shift: with -1 case 3 takes 4 from case 2, while case 1 has nothing
    // before it and case 4 meets the missing case 3.
    EXPECT_THAT(Time(6, -1, x), ElementsAre(M, 2, 4, M));
    EXPECT_THAT(Time(6, 1, x), ElementsAre(4, M, 8, M));
    EXPECT_THAT(Time(6, 0, x), ElementsAreArray(x));
    EXPECT_THAT(Time(6, -9, x), ElementsAre(M, M, M, M));
    EXPECT_THAT(Time(7, 0, x), ElementsAre(M, 2, M, M));
    // Differences of logarithms: case 2 gives ln e - ln 1 = 1. Case 3 has no logarithm, and case 4
    // is missing because its predecessor is.
    const std::vector<double> logs = Time(8, 0, {1, std::exp(1.0), -1, 2});
    EXPECT_EQ(logs[0], M);
    EXPECT_DOUBLE_EQ(logs[1], 1);
    EXPECT_EQ(logs[2], M);
    EXPECT_EQ(logs[3], M);
}

TEST(TimeValuesTest, SeasonsFromDatedCaseNames) {
    struct Case {
        std::string name;
        std::vector<std::string> names;
        int format;
        std::vector<double> months, quarters;
    };
    // Month 11 falls in quarter 4. A year:quarter name has no month, so both kinds return its
    // quarter number.
    const std::vector<Case> cases{
        {"year:month", {"1997:11", "1998:01", "1998:06"}, 5, {11, 1, 6}, {4, 1, 2}},
        {"month/day/two-digit year", {"03/15/98", "12/01/98"}, 2, {3, 12}, {1, 4}},
        {"month/day/year", {"07/04/1998"}, 1, {7}, {3}},
        {"year:quarter", {"1998:3", "1998:1"}, 4, {3, 1}, {3, 1}},
        {"year only", {"1998"}, 3, {M}, {M}},
        {"not a date", {"xx/yy/zz", ""}, 1, {M, M}, {M, M}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THAT(Time(4, 0, {}, c.names, c.format), ElementsAreArray(c.months));
        EXPECT_THAT(Time(5, 0, {}, c.names, c.format), ElementsAreArray(c.quarters));
    }
}

}  // namespace
}  // namespace tb::test
