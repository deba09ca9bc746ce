#include "datastore/Dates.h"

#include <algorithm>
#include <array>

#include "platform/Reporter.h"
#include "platform/Text.h"

namespace tb {

namespace {

constexpr std::string_view kWrongLength = "Date wrong length.  ";
constexpr std::string_view kProperFormat = "Proper format: ";
constexpr std::string_view kYearRange = "Year is not within specified range.";
constexpr std::string_view kYearDigits = "Year contains characters other than numbers. ";
constexpr std::string_view kMonthRange = "Month must be between 01 and 12.";
constexpr std::string_view kQuarterRange = "Quarter must be between 1 and 4. ";
constexpr std::string_view kDayWrong = "Day inappropriate.  ";
constexpr std::string_view kNotSupported = "This type date is not supported.";
constexpr std::string_view kUnknownFormat = "Unknown date format.";

// The fields of a typed date, month and day already padded to two characters.
struct DateFields {
    std::string_view year;
    std::string month;
    std::string day;
    std::string_view quarter;
};

bool AllDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Value of a text known to be all digits (at most a handful of them).
int DigitsValue(std::string_view s) {
    int v = 0;
    for (char c : s) v = v * 10 + (c - '0');
    return v;
}

// Format 6: one to five characters, an optional minus and at least one digit.
bool IsDateNumber(std::string_view s) {
    if (!s.empty() && s.front() == '-') s.remove_prefix(1);
    return AllDigits(s);
}

std::string PadTwo(std::string_view s) {
    std::string out(s);
    while (out.size() < 2) out.insert(out.begin(), '0');
    return out;
}

// Format 1: month and day of one or two characters, each ended by "/", then a 4-character year.
bool SplitMonthDayYear(std::string_view t, DateFields& f) {
    if (t.size() < 8 || t.size() > 10) return false;
    const auto slash1 = t.find('/');
    if (slash1 == std::string_view::npos || slash1 > 2) return false;
    const std::string_view rest = t.substr(slash1 + 1);
    const auto slash2 = rest.find('/');
    if (slash2 == std::string_view::npos || slash2 > 2) return false;
    if (rest.size() - slash2 - 1 != 4) return false;
    f.month = PadTwo(t.substr(0, slash1));
    f.day = PadTwo(rest.substr(0, slash2));
    f.year = rest.substr(slash2 + 1);
    return true;
}

// Reads the fields of a typed date by format; false when the text has the wrong form.
bool SplitDate(std::string_view t, int format, DateFields& f) {
    switch (format) {
        case kDateMonthDayYear:
            return SplitMonthDayYear(t, f);
        case kDateMonthDayYear2:
            if (t.size() != 8) return false;
            f.month = t.substr(0, 2);
            f.day = t.substr(3, 2);
            f.year = t.substr(6, 2);
            return true;
        case kDateYear:
            if (t.size() != 4) return false;
            f.year = t;
            return true;
        case kDateYearQuarter:
            if (t.size() != 6) return false;
            f.year = t.substr(0, 4);
            f.quarter = t.substr(5, 1);
            return true;
        case kDateYearMonth:
            if (t.size() != 6 && t.size() != 7) return false;
            f.year = t.substr(0, 4);
            f.month = PadTwo(t.substr(5));
            return true;
    }
    return false;
}

int Refuse(std::string_view message, int code) {
    ReportMessage(message);
    return code;
}

int CheckYear(std::string_view year, double lowest, double highest, double none) {
    if (!AllDigits(year)) return Refuse(kYearDigits, kDateBadYear);
    if (lowest != none) {
        const double v = DigitsValue(year);
        if (v < lowest || v > highest) return Refuse(kYearRange, kDateBadYear);
    } else if (year.size() != 4) {
        return Refuse(kYearDigits, kDateBadYear);
    }
    return kDateValid;
}

// Month, then quarter, then day, for the formats that have them.
int CheckMonthQuarterDay(int format, const DateFields& f) {
    int month = 0;
    if (!f.month.empty()) {
        month = AllDigits(f.month) && f.month.size() == 2 ? DigitsValue(f.month) : 0;
        if (month < 1 || month > 12) return Refuse(kMonthRange, kDateBadMonth);
    }
    if (!f.quarter.empty()) {
        const char q = f.quarter.front();
        if (q < '1' || q > '4') return Refuse(kQuarterRange, kDateBadQuarter);
    }
    if (!f.day.empty()) {
        // Two-digit years are of the 1900s (see ExpandTwoDigitYears).
        const int year = DigitsValue(f.year) + (format == kDateMonthDayYear2 ? 1900 : 0);
        const int day = AllDigits(f.day) && f.day.size() == 2 ? DigitsValue(f.day) : 0;
        if (day < 1 || day > DaysInMonth(month, year)) return Refuse(kDayWrong, kDateBadDay);
    }
    return kDateValid;
}

std::string NormalForm(int format, const DateFields& f) {
    const std::string year(f.year);
    switch (format) {
        case kDateMonthDayYear:
        case kDateMonthDayYear2:
            return f.month + "/" + f.day + "/" + year;
        case kDateYearQuarter:
            return year + ":" + std::string(f.quarter);
        case kDateYearMonth:
            return year + ":" + f.month;
    }
    return year;
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12, day 1..31).
int DaysFromCivil(int y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// A field of the normal form, or -1 when it is not all digits.
int Field(std::string_view t, std::size_t pos, std::size_t len) {
    const std::string_view s = t.substr(pos, len);
    return AllDigits(s) ? DigitsValue(s) : -1;
}

// The date as a count of the format's units from a fixed origin; nullopt when the text is no
// valid date of the format in normal form.
std::optional<int> DateOrdinal(int format, std::string_view t) {
    while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.remove_suffix(1);
    if (format == kDateNumber) {
        if (t.size() > 5 || !IsDateNumber(t)) return std::nullopt;
        return t.front() == '-' ? -DigitsValue(t.substr(1)) : DigitsValue(t);
    }
    if (static_cast<int>(t.size()) != DateTextLength(format)) return std::nullopt;
    switch (format) {
        case kDateMonthDayYear: {
            const int m = Field(t, 0, 2), d = Field(t, 3, 2), y = Field(t, 6, 4);
            if (y < 0 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(m, y)) return std::nullopt;
            return DaysFromCivil(y, m, d);
        }
        case kDateYear: {
            const int y = Field(t, 0, 4);
            if (y < 0) return std::nullopt;
            return y;
        }
        case kDateYearQuarter: {
            const int y = Field(t, 0, 4), q = Field(t, 5, 1);
            if (y < 0 || q < 1 || q > 4) return std::nullopt;
            return y * 4 + q - 1;
        }
        case kDateYearMonth: {
            const int y = Field(t, 0, 4), m = Field(t, 5, 2);
            if (y < 0 || m < 1 || m > 12) return std::nullopt;
            return y * 12 + m - 1;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string_view DateFormatName(int format) {
    static constexpr std::array<std::string_view, 6> kNames = {"MM/DD/YYYY", "MM/DD/YY", "YYYY",
                                                               "YYYY:Q",     "YYYY:MM",  "XXXXX"};
    return format >= 1 && format <= 6 ? kNames[format - 1] : std::string_view{};
}

int DateTextLength(int format) {
    static constexpr std::array<int, 6> kLengths = {10, 8, 4, 6, 7, 5};
    return format >= 1 && format <= 6 ? kLengths[format - 1] : 0;
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int month, int year) {
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int CheckDateText(std::string& text, int format, double lowestYear, double highestYear,
                  double noneMarker) {
    if (DateFormatName(format).empty()) return Refuse(kUnknownFormat, kDateBadForm);
    const std::string_view t = Trim(text);
    const std::string wrongForm = std::string(kWrongLength) + std::string(kProperFormat) +
                                  std::string(DateFormatName(format));

    if (format == kDateNumber) {
        if (t.empty() || t.size() > 5) return Refuse(wrongForm, kDateBadForm);
        if (!IsDateNumber(t)) return Refuse(kYearDigits, kDateBadYear);
        text = std::string(t);
        return kDateValid;
    }

    DateFields f;
    if (!SplitDate(t, format, f)) return Refuse(wrongForm, kDateBadForm);
    if (int r = CheckYear(f.year, lowestYear, highestYear, noneMarker); r != kDateValid) return r;
    if (int r = CheckMonthQuarterDay(format, f); r != kDateValid) return r;
    text = NormalForm(format, f);
    return kDateValid;
}

std::optional<int> DateDistance(int format, std::string_view first, std::string_view second) {
    if (format == kDateMonthDayYear2) {
        ReportMessage(kNotSupported);
        return std::nullopt;
    }
    const auto a = DateOrdinal(format, first);
    const auto b = DateOrdinal(format, second);
    if (!a || !b) return std::nullopt;
    return *b - *a;
}

bool ExpandTwoDigitYears(int count, std::span<char> entries) {
    if (count <= 0) return true;
    if (entries.size() / 10 < static_cast<std::size_t>(count)) return false;
    // From the last entry back: entry k moves from 8k to 10k, never over an unread entry.
    for (std::size_t k = static_cast<std::size_t>(count); k-- > 0;) {
        std::array<char, 8> old;
        std::copy_n(entries.begin() + 8 * k, 8, old.begin());
        char* out = entries.data() + 10 * k;
        if (old[0] == ' ') {
            std::fill_n(out, 10, ' ');
            continue;
        }
        const char expanded[10] = {old[0], old[1], '/', old[3], old[4],
                                   '/',    '1',    '9', old[6], old[7]};
        std::copy_n(expanded, 10, out);
    }
    return true;
}

}  // namespace tb
