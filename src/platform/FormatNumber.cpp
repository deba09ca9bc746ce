#include "platform/FormatNumber.h"

#include <algorithm>
#include <cmath>

#include "platform/CNumber.h"

namespace tb {

namespace {
constexpr int kMaxDecimals = 100;
// A non-zero result shows at least this many significant digits.
constexpr int kMinSignificant = 4;

// A value that rounds to zero keeps no minus sign: "-0.00" becomes "0.00".
void DropSignOfZero(std::string& fixed) {
    if (fixed.size() > 1 && fixed.front() == '-' &&
        fixed.find_first_not_of("0.", 1) == std::string::npos)
        fixed.erase(0, 1);
}

std::string Fixed(double value, int decimals) {
    std::string s = FormatFixed(value, decimals);
    DropSignOfZero(s);
    return s;
}

// Digits from the first non-zero one on.
int SignificantDigits(const std::string& fixed) {
    const std::size_t first = fixed.find_first_of("123456789");
    if (first == std::string::npos) return 0;
    int n = 0;
    for (std::size_t i = first; i < fixed.size(); ++i)
        if (fixed[i] >= '0' && fixed[i] <= '9') ++n;
    return n;
}

int Decimals(const std::string& fixed) {
    const std::size_t point = fixed.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(fixed.size() - point - 1);
}

// The exponent form takes the decimals the width leaves beside "e+00" and the sign (the C
// library writes at least two exponent digits), between `fewest` and 6.
std::string Exponent(double value, int width, int fewest) {
    return FormatExponent(value, std::clamp(width - 7, fewest, 6));
}
}  // namespace

std::string FormatNumber(double value, int decimals, int width) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) value = 0.0;  // drops the sign of -0.0

    std::string fixed = Fixed(value, std::clamp(decimals, 0, kMaxDecimals));
    if (width >= 0 && fixed.size() <= static_cast<std::size_t>(width)) return fixed;
    return Exponent(value, width, 1);
}

std::string FormatResult(double value, int decimals, int width) {
    // Zero and the non-finite values have no digits to keep: they show as data values do.
    if (value == 0 || !std::isfinite(value)) return FormatNumber(value, decimals, width);
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    const auto fits = [width](const std::string& s) {
        return width >= 0 && s.size() <= static_cast<std::size_t>(width);
    };

    std::string fixed = Fixed(value, decimals);
    if (SignificantDigits(fixed) < kMinSignificant) {
        // Rounding to `decimals` lost the value: more decimals, then the added zeros go again.
        const int needed =
            kMinSignificant - 1 - static_cast<int>(std::floor(std::log10(std::abs(value))));
        // log10 may land one off near a power of ten: one decimal more then.
        for (int extra = 0; extra < 2 && SignificantDigits(fixed) < kMinSignificant; ++extra)
            fixed = Fixed(value, std::clamp(needed + extra, decimals, kMaxDecimals));
        if (SignificantDigits(fixed) < kMinSignificant)
            return Exponent(value, width, kMinSignificant - 1);
        while (Decimals(fixed) > decimals && fixed.back() == '0') fixed.pop_back();
        if (fixed.back() == '.') fixed.pop_back();
    }
    if (fits(fixed)) return fixed;
    // Too wide: fewer decimals while the digits that matter stay, before the exponent form.
    for (int k = Decimals(fixed) - 1; k >= 0; --k) {
        const std::string shorter = Fixed(value, k);
        if (SignificantDigits(shorter) < kMinSignificant) break;
        if (fits(shorter)) return shorter;
    }
    return Exponent(value, width, kMinSignificant - 1);
}

std::string TextToRtf(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + text.size() / 8 + 8);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\t':
                out += "\\tab ";
                break;
            case '\n':
                break;  // the line feed comes with the carriage return
            case '\r':
                out += "\r\n\\par ";
                break;
            case '\\':
            case '{':
            case '}':
                out += '\\';
                out += ch;
                break;
            default:
                if (c >= 0x80) {
                    // Rich text is 7-bit; higher bytes go as escapes in the ANSI code page.
                    out += "\\'";
                    out += kHex[c >> 4];
                    out += kHex[c & 0x0F];
                } else {
                    out += ch;
                }
        }
    }
    return out;
}

}  // namespace tb
