// Dates of date variables (kind 7): each case holds its date as text in one of six formats.
// The format code lives in the variable's category count; the functions here take it as a
// plain int, so they need no descriptor.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tb {

// Date format codes.
constexpr int kDateMonthDayYear = 1;   // "MM/DD/YYYY", distance in days
constexpr int kDateMonthDayYear2 = 2;  // "MM/DD/YY", no distance
constexpr int kDateYear = 3;           // "YYYY", distance in years
constexpr int kDateYearQuarter = 4;    // "YYYY:Q", distance in quarters
constexpr int kDateYearMonth = 5;      // "YYYY:MM", distance in months
constexpr int kDateNumber = 6;         // up to five digits, "XXXXX"

// Results of CheckDateText.
constexpr int kDateValid = 0;
constexpr int kDateBadForm = 1;
constexpr int kDateBadMonth = 2;
constexpr int kDateBadQuarter = 3;
constexpr int kDateBadDay = 4;
constexpr int kDateBadYear = 5;

// The format's name as shown to the user ("MM/DD/YYYY" ...), "" for an unknown code.
std::string_view DateFormatName(int format);

// Length of a date in normal form (at most, for format 6); 0 for an unknown code.
int DateTextLength(int format);

// Gregorian rule: every fourth year, but not centuries unless divisible by 400.
bool IsLeapYear(int year);
int DaysInMonth(int month, int year);

// Checks a typed date and, when it is valid, replaces it by its normal form (surrounding
// blanks dropped, one-digit month and day padded, the format's own separators). The year
// must be all digits; when lowestYear differs from noneMarker it must also lie within
// lowestYear..highestYear, otherwise it must be exactly four digits (so format 2 needs a
// range). Format 6 takes one to five digits, with an optional leading minus, and no range.
// Returns kDateValid or the first fault found (after showing its message); on a fault the
// text is left as it was.
int CheckDateText(std::string& text, int format, double lowestYear, double highestYear,
                  double noneMarker);

// The second date minus the first in the format's unit (days, years, quarters, months, or
// the plain number for format 6). Both dates must be in normal form; trailing blanks and
// NULs of a fixed-width field are ignored. Returns nullopt for a text that is not a valid
// date of the format, and for format 2 and unknown codes (format 2 shows "This type date is
// not supported.").
std::optional<int> DateDistance(int format, std::string_view first, std::string_view second);

// Rewrites `count` 8-byte "MM/DD/YY" entries (entry k at byte 8k) in place as 10-byte
// "MM/DD/19YY" entries (entry k at byte 10k); an entry that begins with a blank becomes ten
// blanks. Returns false, changing nothing, when the buffer holds fewer than 10 x count bytes.
bool ExpandTwoDigitYears(int count, std::span<char> entries);

}  // namespace tb
