#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "datastore/FileLayout.h"
#include "datastore/RoundDecimals.h"
#include "support/TestSupport.h"

namespace tb::test {
namespace {

void CheckRounding() {
    struct Row {
        double value;
        int decimals;
        double expect;
    } rows[] = {
        {3.14159, 2, 3.14},
        {1234.5678, 3, 1234.568},
        {-2.71828, 1, -2.7},
        {0.125, 2, 0.12},  // exactly halfway: to even, as printing rounds
        {2.5, 0, 2},
        {3.7, -1, 4},  // negative decimals count as 0
        {1e-7, 3, 0},
        {123456789.987654321, 4, 123456789.9877},
        {kMissingD, 2, kMissingD},  // a whole number prints and reads back exactly
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        EXPECT_EQ(RoundToDecimals(r.value, r.decimals), r.expect);
    }
    EXPECT_TRUE(std::isnan(RoundToDecimals(std::nan(""), 2)));
    EXPECT_EQ(RoundToDecimals(std::numeric_limits<double>::infinity(), 2),
              std::numeric_limits<double>::infinity());
}

TEST(RoundToDecimals, RoundsToTheDecimals) {
    CheckRounding();
}

// Under a comma-decimal locale the printed text must still read back as the same number.
TEST(RoundToDecimals, SameUnderACommaLocale) {
    ASSERT_TRUE(WithCommaLocale(&CheckRounding));
}

}  // namespace
}  // namespace tb::test
