#include "datastore/RoundDecimals.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/CNumber.h"

namespace tb {

namespace {
constexpr int kMaxDecimals = 30;  // beyond the digits a double carries
}

double RoundToDecimals(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    const std::string text = FormatFixed(value, std::clamp(decimals, 0, kMaxDecimals));
    return ParseDouble(text).value_or(value);
}

}  // namespace tb
