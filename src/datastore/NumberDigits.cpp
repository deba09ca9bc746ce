#include "datastore/NumberDigits.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "platform/CNumber.h"

namespace tb {

int DigitsAtDecimals(double value, int decimals) {
    if (!std::isfinite(value)) return std::numeric_limits<int>::max();
    const std::string printed = FormatFixed(std::fabs(value), std::clamp(decimals, 0, 30));
    int digits = 0;
    bool leading = true;
    for (char c : printed) {
        if (c < '0' || c > '9') continue;
        if (leading && c == '0') continue;
        leading = false;
        ++digits;
    }
    return std::max(digits, 1);
}

int DigitsHeld(int kind) {
    if (kind == 3) return kFloatDigits;
    if (kind == 4) return kDoubleDigits;
    return 0;
}

bool NeedsMoreDigits(double value, int decimals, int kind) {
    const int held = DigitsHeld(kind);
    if (held == 0) return false;
    if (DigitsAtDecimals(value, decimals) > held) return true;
    if (kind != 3) return false;
    // Just above some powers of two (10 decimals near 0.001, 13 near 0.000001) a float's
    // spacing is wider than the last decimal: there 7 digits do not all come back.
    const int shown = std::clamp(decimals, 0, 30);
    const std::string printed = FormatFixed(value, shown);
    const std::optional<double> read = ParseDouble(printed);
    return !read || FormatFixed(static_cast<float>(*read), shown) != printed;
}

}  // namespace tb
