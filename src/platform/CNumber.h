// Numbers written and parsed in the C locale, whatever LC_NUMERIC says.
#pragma once

#include <cstdarg>
#include <optional>
#include <string>
#include <string_view>

namespace tb {

// printf-style formatting under the "C" locale.
std::string CFormat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string CFormatV(const char* fmt, std::va_list args);

// "%.*f" and "%.*e" of the C library, locale-free.
std::string FormatFixed(double value, int decimals);
std::string FormatExponent(double value, int decimals);
// Shortest text that reads back as the same double.
std::string FormatShortest(double value);

// Parses the whole text (leading and trailing blanks allowed) as a number; a decimal point is
// always '.', never ','.
std::optional<double> ParseDouble(std::string_view text);
std::optional<long long> ParseInteger(std::string_view text);

// Like strtod on a prefix: parses the longest number at the start of text (after blanks) and
// reports how many bytes it used (0 when none).
double ParseDoublePrefix(std::string_view text, std::size_t* used);

}  // namespace tb
