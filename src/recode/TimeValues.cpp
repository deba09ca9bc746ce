#include "recode/TimeValues.h"

#include <cctype>
#include <cmath>

#include "datastore/FileLayout.h"

namespace tb {
namespace {

constexpr int kDateMonthDayYear = 1;
constexpr int kDateMonthDayShortYear = 2;
constexpr int kDateYearQuarter = 4;
constexpr int kDateYearMonth = 5;

// The number written by the characters [at, at + n) of text; -1 when they are not digits.
int Digits(const std::string& text, std::size_t at, std::size_t n) {
    if (at + n > text.size()) return -1;
    int v = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
        v = v * 10 + (text[i] - '0');
    }
    return v;
}

double Season(const std::string& name, int dateFormat, bool quarters) {
    int month = -1;
    if (dateFormat == kDateMonthDayYear || dateFormat == kDateMonthDayShortYear)
        month = Digits(name, 0, 2);
    else if (dateFormat == kDateYearMonth && name.size() >= 2)
        month = Digits(name, name.size() - 2, 2);
    else if (dateFormat == kDateYearQuarter && !name.empty()) {
        const int q = Digits(name, name.size() - 1, 1);
        return q < 1 ? kMissingD : (q - 1) % 4 + 1;
    }
    if (month < 1) return kMissingD;
    return quarters ? ((month - 1) / 3) % 4 + 1 : (month - 1) % 12 + 1;
}

double At(std::span<const double> source, long long c) {  // c 1-based
    return c >= 1 && c <= static_cast<long long>(source.size())
               ? source[static_cast<std::size_t>(c - 1)]
               : kMissingD;
}

double Difference(std::span<const double> source, long long c, bool logs) {
    const double cur = At(source, c), prev = At(source, c - 1);
    if (c < 2 || cur == kMissingD || prev == kMissingD) return kMissingD;
    if (!logs) return cur - prev;
    if (cur <= 0 || prev <= 0) return kMissingD;
    return std::log(cur) - std::log(prev);
}

}  // namespace

std::vector<double> TimeValues(const TimeRecodeInfo& t, std::size_t cases,
                               std::span<const double> source,
                               std::span<const std::string> caseNames, int dateFormat) {
    std::vector<double> out(cases, kMissingD);
    for (std::size_t i = 0; i < cases; ++i) {
        const long long c = static_cast<long long>(i) + 1;
        const double d = static_cast<double>(c);
        switch (t.timeKind) {
            case 1:
                out[i] = d;
                break;
            case 2:
                out[i] = d * d;
                break;
            case 3:
                out[i] = d * d * d;
                break;
            case 4:
            case 5:
                if (i < caseNames.size())
                    out[i] = Season(caseNames[i], dateFormat, t.timeKind == 5);
                break;
            case 6: {
                const long long j = c - 1 + t.shift;
                if (j >= 0 && j < static_cast<long long>(cases)) out[i] = At(source, j + 1);
                break;
            }
            case 7:
                out[i] = Difference(source, c, false);
                break;
            case 8:
                out[i] = Difference(source, c, true);
                break;
            default:
                break;
        }
    }
    return out;
}

}  // namespace tb
