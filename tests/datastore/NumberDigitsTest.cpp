/*
 * Checks, row by row, whether a typed number can be given back at its decimals after being stored
 * as a float or a double. NeedsMoreDigits gives the verdict, and float rows that fit are also
 * printed through FormatFixed as a cross-check.
 */
#include "datastore/NumberDigits.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/CNumber.h"

namespace tb {
namespace {

struct DigitsCase {
    const char* typed;
    // Rounding to these places counts too: 99999.996 at 2 decimals prints as 100000.00, but the
    // nearest float is 99999.9921875 and prints as 99999.99.
    int decimals;
    int kind;  // 3 a float, 4 a double
    bool needsMore;
};

// From number_digits_expected.py (its output in number_digits_expected.txt).
constexpr DigitsCase kCases[] = {
    {"9999999", 0, 3, false},
    {"999999.9", 1, 3, false},
    {"99999.99", 2, 3, false},
    {"9999.999", 3, 3, false},
    {"999.9999", 4, 3, false},
    {"99.99999", 5, 3, false},
    {"9.999999", 6, 3, false},
    {"0.9999999", 7, 3, false},
    {"0.09999999", 8, 3, false},
    {"0.009999999", 9, 3, false},
    {"0.0009999999", 10, 3, false},
    {"0.00009999999", 11, 3, false},
    {"0.000009999999", 12, 3, false},
    {"0.0000009999999", 13, 3, false},
    {"0.0000000999999", 13, 3, false},
    {"-0.0009999999", 10, 3, false},
    {"0.0009765625", 10, 3, false},
    {"0.0009999997", 10, 3, false},
    {"0.0009765629", 10, 3, true},
    {"-0.0009765636", 10, 3, true},
    {"0.0000009536746", 13, 3, true},
    {"10000000", 0, 3, true},
    {"-9999999", 0, 3, false},
    {"-10000000", 0, 3, true},
    {"0", 0, 3, false},
    {"-0", 0, 3, false},
    {"0.5", 0, 3, false},
    {"-0.004", 2, 3, false},
    {"99999.996", 2, 3, true},
    {"25000.50", 2, 3, false},
    {"-127.2500", 4, 3, false},
    {"16777217", 0, 3, true},
    {"999999999999999", 0, 4, false},
    {"1000000000000000", 0, 4, true},
    {"-999999999999999", 0, 4, false},
    {"9999999999999.99", 2, 4, false},
    {"99.9999999999999", 13, 4, false},
    {"100.0000000000000", 13, 4, true},
    {"0.0009999999999999", 13, 4, false},
};

TEST(NumberDigitsTest, AValueNeedsMoreDigitsOnlyWhenItsKindCannotGiveItBack) {
    for (const DigitsCase& c : kCases) {
        SCOPED_TRACE(std::string(c.typed) + " at " + std::to_string(c.decimals) + " decimals, kind " +
                     std::to_string(c.kind));
        const double typed = ParseDouble(c.typed).value();
        EXPECT_EQ(NeedsMoreDigits(typed, c.decimals, c.kind), c.needsMore);
        // A value the kind holds comes back from it printed as typed.
        if (!c.needsMore && c.kind == 3) {
            // Both sides are formatted, because the typed text may have more places than are asked
            // for, as 0.5 at 0 decimals. A double row would only compare the value with itself.
            EXPECT_EQ(FormatFixed(static_cast<float>(typed), c.decimals),
                      FormatFixed(typed, c.decimals));
        }
    }
}

TEST(NumberDigitsTest, KindsWithoutTypedDecimalsNeverNeedMore) {
    for (int kind : {0, 1, 2, 5, 7, 9}) {
        SCOPED_TRACE(kind);
        // Nine digits are too many for a float, so a false result here shows that the kind alone
        // decides.
        EXPECT_FALSE(NeedsMoreDigits(123456789.0, 0, kind));
    }
}

}  // namespace
}  // namespace tb
