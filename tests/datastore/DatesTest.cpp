/*
 * Checks typed dates in six formats, the signed distance between two dates, and the widening of
 * two-digit years in a packed buffer. CheckDateText comes first in normal use: it rewrites a valid
 * text in place to its full-width form, and DateDistance accepts that form only. Expected day
 * counts, month counts and month lengths come from std::chrono, so an error in the code under test
 * cannot hide in the expectations. Messages go to a recording reporter, which lets the tests tell
 * a refusal with a message from a silent one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "datastore/Dates.h"
#include "platform/CNumber.h"
#include "support/TestSupport.h"

namespace tb {
namespace {

namespace chr = std::chrono;

// Given as the lowest year it turns the range check off, and the highest year, 0 in those rows, is
// then ignored.
constexpr double kNone = -9999;  // the none marker callers pass

// Reference day numbers from the standard calendar, not from the code under test.
int ChronoDays(int y, unsigned m, unsigned d) {
    // Counts days from 1970-01-01, negative before it. The tests use differences, so the choice of
    // origin does not matter.
    return chr::sys_days{chr::year{y} / chr::month{m} / chr::day{d}}.time_since_epoch().count();
}

// Does not check the date, which lets the month-length test build days that do not exist, such as
// 02/30/2000.
std::string Mdy(int y, unsigned m, unsigned d) {
    return CFormat("%02u/%02u/%04d", m, d, y);
}

class DatesTest : public ::testing::Test {
protected:
    // Declared before the scope that refers to it: members are built in this order and destroyed
    // in reverse, so the reporter outlives its use.
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
};

struct CheckCase {
    int format;
    const char* text;
    // Both limits are inclusive: 2010 passes with 2000 to 2010, and 1999 does not.
    double lowest;
    double highest;
    // 0 is valid, 1 a wrong length, layout or unknown format, 2 the month, 3 the quarter, 4 the
    // day and 5 the year.
    int code;
    const char* result;  // the normal form when valid, else the message shown
};

TEST_F(DatesTest, CheckDateTextTable) {
    // Several rows aim at careless number parsing. A colon follows 9 in ASCII, so plain digit
    // arithmetic would read the day "1:" as 1 * 10 + 10 = 20 and let it pass; "+999" would convert
    // to a year within its range. "1999/01/01" has the right length but its separators in the
    // wrong places. "02/29/00" is refused because 00 means 1900, which is no leap year. Format 6
    // is a plain number, so "7" passes although a year range is given.
    const std::vector<CheckCase> cases = {
        // MM/DD/YYYY
        {1, "1/5/1999", kNone, 0, 0, "01/05/1999"},
        {1, " 12/31/1999 ", kNone, 0, 0, "12/31/1999"},
        {1, "02/29/1996", kNone, 0, 0, "02/29/1996"},
        {1, "02/29/2000", kNone, 0, 0, "02/29/2000"},
        {1, "02/29/1997", kNone, 0, 4, "Day inappropriate.  "},
        {1, "02/29/1900", kNone, 0, 4, "Day inappropriate.  "},
        {1, "02/29/2100", kNone, 0, 4, "Day inappropriate.  "},
        {1, "04/31/1999", kNone, 0, 4, "Day inappropriate.  "},
        {1, "05/31/1999", kNone, 0, 0, "05/31/1999"},
        {1, "01/00/1999", kNone, 0, 4, "Day inappropriate.  "},
        {1, "01/32/1999", kNone, 0, 4, "Day inappropriate.  "},
        {1, "01/1:/1999", kNone, 0, 4, "Day inappropriate.  "},
        {1, "13/01/1999", kNone, 0, 2, "Month must be between 01 and 12."},
        {1, "00/10/1999", kNone, 0, 2, "Month must be between 01 and 12."},
        {1, "0a/10/1999", kNone, 0, 2, "Month must be between 01 and 12."},
        {1, "1:/10/1999", kNone, 0, 2, "Month must be between 01 and 12."},
        {1, "/12/1999", kNone, 0, 2, "Month must be between 01 and 12."},
        {1, "01/05/199a", kNone, 0, 5, "Year contains characters other than numbers. "},
        {1, "01/05/19a9", -2000, 3000, 5, "Year contains characters other than numbers. "},
        {1, "01/05/1999", 2000, 2010, 5, "Year is not within specified range."},
        {1, "01/05/2010", 2000, 2010, 0, "01/05/2010"},
        {1, "1999/01/01", kNone, 0, 1, "Date wrong length.  Proper format: MM/DD/YYYY"},
        {1, "1/5/99", kNone, 0, 1, "Date wrong length.  Proper format: MM/DD/YYYY"},
        {1, "01/05/19999", kNone, 0, 1, "Date wrong length.  Proper format: MM/DD/YYYY"},
        {1, "01-05-1999", kNone, 0, 1, "Date wrong length.  Proper format: MM/DD/YYYY"},
        // MM/DD/YY: its two-digit year passes only with a range, and is of the 1900s.
        {2, "12/31/99", kNone, 0, 5, "Year contains characters other than numbers. "},
        {2, "12/31/99", -2000, 3000, 0, "12/31/99"},
        {2, "12-31-99", -2000, 3000, 0, "12/31/99"},
        {2, "02/29/96", -2000, 3000, 0, "02/29/96"},
        {2, "02/29/00", -2000, 3000, 4, "Day inappropriate.  "},
        {2, "13/01/99", -2000, 3000, 2, "Month must be between 01 and 12."},
        {2, "12/31/9x", -2000, 3000, 5, "Year contains characters other than numbers. "},
        {2, "12/31/9", -2000, 3000, 1, "Date wrong length.  Proper format: MM/DD/YY"},
        // YYYY
        {3, "1999", kNone, 0, 0, "1999"},
        {3, "19a9", kNone, 0, 5, "Year contains characters other than numbers. "},
        {3, "+999", -2000, 3000, 5, "Year contains characters other than numbers. "},
        {3, "1999", 2000, 2010, 5, "Year is not within specified range."},
        {3, "199", kNone, 0, 1, "Date wrong length.  Proper format: YYYY"},
        // YYYY:Q
        {4, "1999:3", kNone, 0, 0, "1999:3"},
        {4, "1999-3", kNone, 0, 0, "1999:3"},
        {4, "1999:5", kNone, 0, 3, "Quarter must be between 1 and 4. "},
        {4, "1999:0", kNone, 0, 3, "Quarter must be between 1 and 4. "},
        {4, "1999:Q", kNone, 0, 3, "Quarter must be between 1 and 4. "},
        {4, "19x9:1", kNone, 0, 5, "Year contains characters other than numbers. "},
        {4, "1999:13", kNone, 0, 1, "Date wrong length.  Proper format: YYYY:Q"},
        // YYYY:MM
        {5, "1999:3", kNone, 0, 0, "1999:03"},
        {5, "1999:12", kNone, 0, 0, "1999:12"},
        {5, "1999/07", kNone, 0, 0, "1999:07"},
        {5, "1999:13", kNone, 0, 2, "Month must be between 01 and 12."},
        {5, "1999:00", kNone, 0, 2, "Month must be between 01 and 12."},
        {5, "1999:0", kNone, 0, 2, "Month must be between 01 and 12."},
        {5, "1999:1a", kNone, 0, 2, "Month must be between 01 and 12."},
        {5, "1999:123", kNone, 0, 1, "Date wrong length.  Proper format: YYYY:MM"},
        {5, "99:1", kNone, 0, 1, "Date wrong length.  Proper format: YYYY:MM"},
        // XXXXX
        {6, "12345", kNone, 0, 0, "12345"},
        {6, "7", 2000, 2010, 0, "7"},
        {6, "-42", kNone, 0, 0, "-42"},
        {6, "123456", kNone, 0, 1, "Date wrong length.  Proper format: XXXXX"},
        {6, "", kNone, 0, 1, "Date wrong length.  Proper format: XXXXX"},
        {6, "12a", kNone, 0, 5, "Year contains characters other than numbers. "},
        {6, "-", kNone, 0, 5, "Year contains characters other than numbers. "},
        // No such format.
        {0, "1999", kNone, 0, 1, "Unknown date format."},
        {7, "1999", kNone, 0, 1, "Unknown date format."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + " '" + c.text + "'");
        reporter.Clear();
        // A fresh copy, because the checker writes the normal form into its argument and the
        // original is needed for comparison after a refusal.
        std::string text = c.text;
        EXPECT_EQ(CheckDateText(text, c.format, c.lowest, c.highest, kNone), c.code);
        if (c.code == kDateValid) {
            EXPECT_EQ(text, c.result);
            EXPECT_TRUE(reporter.Empty());
        } else {
            EXPECT_EQ(text, c.text);  // a refused text is left alone
            EXPECT_EQ(reporter.Texts(), std::vector<std::string>{c.result});
        }
    }
}

// Every day of 1896..2104 is accepted and the day after each month's last is refused; the
// month lengths come from the standard calendar.
TEST_F(DatesTest, MonthLengthsFollowTheGregorianCalendar) {
    // The span holds 1900 and 2100, which are not leap years, and 2000, which is, so both century
    // rules are met.
    for (int y = 1896; y <= 2104; ++y) {
        for (unsigned m = 1; m <= 12; ++m) {
            const unsigned last = static_cast<unsigned>(
                chr::year_month_day_last{chr::year{y} / chr::month{m} / chr::last}.day());
            SCOPED_TRACE(Mdy(y, m, last));
            std::string valid = Mdy(y, m, last);
            ASSERT_EQ(CheckDateText(valid, kDateMonthDayYear, kNone, 0, kNone), kDateValid);
            // At most 32, so the text keeps its two-digit day and can fail only on the day, not on
            // its length.
            std::string invalid = Mdy(y, m, last + 1);
            ASSERT_EQ(CheckDateText(invalid, kDateMonthDayYear, kNone, 0, kNone), kDateBadDay);
        }
    }
}

struct DistanceCase {
    int format;
    std::string first;
    std::string second;
    int expected;
};

// Subtracting two year-month values gives whole months with a sign: from 1999-12 to 2000-01 is 1,
// and the reverse is -1.
int Months(int y1, int m1, int y2, int m2) {
    return static_cast<int>(
        (chr::year{y2} / chr::month(m2) - chr::year{y1} / chr::month(m1)).count());
}

TEST_F(DatesTest, DateDistanceIsSignedInEveryUnit) {
    auto days = [](int y1, unsigned m1, unsigned d1, int y2, unsigned m2, unsigned d2) {
        return DistanceCase{1, Mdy(y1, m1, d1), Mdy(y2, m2, d2),
                            ChronoDays(y2, m2, d2) - ChronoDays(y1, m1, d1)};
    };
    auto months = [](int y1, int m1, int y2, int m2) {
        return DistanceCase{5, CFormat("%04d:%02d", y1, m1), CFormat("%04d:%02d", y2, m2),
                            Months(y1, m1, y2, m2)};
    };
    // A quarter is turned into its first month, 3q - 2, so quarter 1 is month 1 and quarter 4 is
    // month 10. The month difference is then a multiple of 3 and divides exactly for either sign:
    // 1999:4 to 2000:1 is 3 months, or 1 quarter.
    auto quarters = [](int y1, int q1, int y2, int q2) {
        return DistanceCase{4, CFormat("%04d:%d", y1, q1), CFormat("%04d:%d", y2, q2),
                            Months(y1, 3 * q1 - 2, y2, 3 * q2 - 2) / 3};
    };
    auto years = [](int y1, int y2) {
        return DistanceCase{3, CFormat("%04d", y1), CFormat("%04d", y2),
                            static_cast<int>((chr::year{y2} - chr::year{y1}).count())};
    };
    // Years are padded to four digits, so year 1 is written 0001 and keeps the width the format
    // demands. The rows favour places where a sign or a leap day is easily lost: year ends, the
    // end of February in century years, and a second date earlier than the first.
    const std::vector<DistanceCase> cases = {
        days(1999, 12, 31, 2000, 1, 1),  // 1
        days(2000, 1, 1, 1999, 12, 31),  // -1
        days(1996, 1, 1, 1997, 1, 1),    // 366
        days(1997, 1, 1, 1996, 1, 1),    // -366
        days(1900, 2, 28, 1900, 3, 1),   // 1: 1900 is no leap year
        days(2000, 2, 28, 2000, 3, 1),   // 2
        days(2100, 3, 1, 2100, 2, 28),   // -1
        days(1899, 12, 31, 2101, 1, 1),  // across 1900, 2000 and 2100
        days(2101, 1, 1, 1899, 12, 31),
        days(2024, 3, 15, 2024, 3, 15),  // 0
        days(2024, 7, 1, 2024, 3, 15),   // earlier in the same year
        days(1, 1, 1, 9999, 12, 31),
        days(9999, 12, 31, 1, 1, 1),
        months(1999, 12, 2000, 1),
        months(2000, 1, 1999, 12),
        months(2000, 3, 1998, 7),
        months(1998, 7, 1998, 7),
        quarters(1999, 4, 2000, 1),
        quarters(2000, 1, 1999, 4),
        quarters(2003, 2, 1999, 3),
        years(1999, 2000),
        years(2000, 1999),
        years(2024, 1066),
        {6, "42", "100", 58},
        {6, "100", "42", -58},
        {6, "-5", "5", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + ": " + c.first + " -> " + c.second);
        EXPECT_EQ(DateDistance(c.format, c.first, c.second), c.expected);
        // Swapping the dates must flip the sign exactly, which catches a leap day counted in one
        // direction only.
        EXPECT_EQ(DateDistance(c.format, c.second, c.first), -c.expected);
    }
    EXPECT_TRUE(reporter.Empty());
    // The edge cases as plain numbers, in case the calendar above were wrong too.
    EXPECT_EQ(DateDistance(1, "12/31/1999", "01/01/2000"), 1);
    EXPECT_EQ(DateDistance(1, "01/01/1996", "01/01/1997"), 366);
    EXPECT_EQ(DateDistance(1, "01/01/2000", "12/31/1999"), -1);
}

// Distances from one origin to every day of 1896..2104, each date first normalised by the
// checker from its short typed form.
TEST_F(DatesTest, DayDistanceAgreesWithTheCalendarEveryDay) {
    const int origin = ChronoDays(1970, 1, 1);
    // Steps through a plain day count and converts each day to a date afterwards, so no day is
    // skipped at a month or year end.
    for (chr::sys_days d = chr::sys_days{chr::year{1896} / 1 / 1};
         d <= chr::sys_days{chr::year{2104} / 12 / 31}; d += chr::days{1}) {
        const chr::year_month_day ymd{d};
        // Written without leading zeros, as in 1/5/1999. The checker has to pad it, since the
        // distance function would refuse this form.
        std::string text = CFormat("%u/%u/%d", static_cast<unsigned>(ymd.month()),
                                   static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()));
        ASSERT_EQ(CheckDateText(text, kDateMonthDayYear, kNone, 0, kNone), kDateValid) << text;
        // The text is the second date, so days before 1970 must come out negative.
        ASSERT_EQ(DateDistance(kDateMonthDayYear, "01/01/1970", text),
                  d.time_since_epoch().count() - origin)
            << text;
    }
}

TEST_F(DatesTest, DateDistanceRefusals) {
    // Both dates are well formed; it is the format with two-digit years that is refused, and this
    // refusal shows a message.
    EXPECT_EQ(DateDistance(kDateMonthDayYear2, "12/31/99", "01/01/00"), std::nullopt);
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{"This type date is not supported."});
    reporter.Clear();

    // These give no result and no message. "1/1/1999" and "1999:3" would pass the checker, but
    // here they are refused because they are not yet in normal form. The 0 at the end of each row
    // is not used.
    const std::vector<DistanceCase> malformed = {
        {0, "1999", "2000", 0},
        {7, "1999", "2000", 0},
        {1, "13/01/1999", "01/01/1999", 0},
        {1, "02/29/1999", "01/01/1999", 0},
        {1, "1/1/1999", "01/01/1999", 0},
        {1, "", "01/01/1999", 0},
        {3, "19a9", "2000", 0},
        {3, "199", "2000", 0},
        {4, "1999:5", "2000:1", 0},
        {5, "1999:3", "1999:04", 0},
        {6, "123456", "1", 0},
        {6, "", "1", 0},
    };
    for (const auto& c : malformed) {
        SCOPED_TRACE(std::to_string(c.format) + ": " + c.first);
        EXPECT_EQ(DateDistance(c.format, c.first, c.second), std::nullopt);
    }
    EXPECT_TRUE(reporter.Empty());

    // Fixed-width fields padded with blanks or NULs read as their date.
    EXPECT_EQ(DateDistance(kDateYear, "1999  ", std::string_view("2001\0\0", 6)), 2);
}

TEST_F(DatesTest, ExpandTwoDigitYears) {
    // Three fields of 8 characters stand side by side without separators, the middle one blank.
    std::string buffer = std::string("12/31/99" "        " "01/05/07");
    // Three fields of 10 need 30 characters. The fill character makes any byte left unwritten show
    // up in the comparison.
    buffer.resize(30, '#');
    ASSERT_TRUE(ExpandTwoDigitYears(3, buffer));
    // The fields move from offsets 8 and 16 to 10 and 20, over bytes that held other fields, so
    // the last date also proves that nothing was overwritten before it was read. The blank field
    // grows to ten blanks instead of gaining a century, and 07 becomes 1907.
    EXPECT_EQ(buffer, std::string("12/31/1999" "          " "01/05/1907"));

    std::string small = std::string("12/31/99" "01/05/07");
    // Two widened fields need 20 characters, so 19 is the largest size that must be refused.
    small.resize(19, '#');
    const std::string before = small;
    EXPECT_FALSE(ExpandTwoDigitYears(2, small));
    // The refusal has to come before the first byte is changed; a half-widened buffer could not be
    // read in either layout.
    EXPECT_EQ(small, before);

    // No fields need no room, so this succeeds and leaves the buffer as it is.
    EXPECT_TRUE(ExpandTwoDigitYears(0, small));
    EXPECT_EQ(small, before);
}

}  // namespace
}  // namespace tb
