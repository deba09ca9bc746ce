#include "views/BarChartData.h"

#include <algorithm>
#include <cmath>

#include "views/PlotScales.h"

namespace tb {

LabelRule ChooseLabelRule(int barWidth, int labelWidth, int n, int total) {
    LabelRule rule;
    if (barWidth > labelWidth && n < 30) {
        rule.kind = LabelRule::kEveryBar;
    } else if (barWidth > labelWidth / 2 && n < 30) {
        rule.kind = LabelRule::kStaggered;
    } else {
        rule.kind = LabelRule::kEndsOnly;
        rule.lastLowered = n % 2 == 0 && total - barWidth <= labelWidth;
    }
    return rule;
}

int PrintedDigits(double value) {
    double whole = std::trunc(std::fabs(value));
    int digits = 1;
    while (whole >= 10 && digits < 40) {
        whole = std::floor(whole / 10);
        ++digits;
    }
    return value <= -1 ? digits + 1 : digits;
}

float BarChartData::Value(int series, int k) const {
    const auto& v = values[static_cast<std::size_t>(series)];
    return k >= 0 && static_cast<std::size_t>(k) < v.size() ? v[static_cast<std::size_t>(k)] : 0.0f;
}

int BarChartData::ComputeScale() {
    if (fixedScale) return ticks;
    float top = 0;
    // The first series only: stacked charts of percentages fix their scale.
    auto consider = [&](int k) { top = std::max(top, Value(0, k)); };
    if (!shown.empty()) {
        for (int i = 1; i <= barCount && static_cast<std::size_t>(i) < shown.size(); ++i)
            consider(shown[static_cast<std::size_t>(i)]);
    } else {
        for (int k = 1; k <= barCount; ++k) consider(k);
    }
    maximum = top;
    if (maximum <= 0) {
        // log10 of 0 has no scale: one tick of 1.
        unit = 1;
        ticks = 1;
        axisMaximum = 1;
        return ticks;
    }
    unit = static_cast<float>(std::pow(10.0, std::trunc(std::log10(double(maximum)))));
    if (unit == maximum) unit /= 10;
    ticks = static_cast<std::int16_t>(std::ceil(maximum / unit));
    axisMaximum = ticks * unit;
    return ticks;
}

int BarChartData::HitTest(int x, int y) const {
    if (barWidth == 0) return 0;
    const int hi = std::max(barArea.top, barArea.bottom);
    const int lo = std::min(barArea.top, barArea.bottom);
    if (y > hi || y < lo || x < barArea.left || x >= barArea.right) return 0;
    return (x - barArea.left) / barWidth + 1;
}

BarRect BarChartData::GetBarRect(int k) const {
    return {barArea.left + (k - 1) * barWidth, barArea.top - 1, barArea.left + k * barWidth - 1,
            barArea.bottom + 1};
}

int BarChartData::ValueAxisWidth() const {
    if (chartMode == kStackedMode && percentLabels) return 4 * digitWidth;
    switch (valueAxisMode) {
        case 1:
            return 9 * digitWidth;
        case 2: {
            // The point and decimals of a fractional unit take room too.
            const int decimals = TickDecimals(unit);
            return (PrintedDigits(DrawingAxisMaximum()) + 1 + (decimals > 0 ? decimals + 1 : 0)) *
                   digitWidth;
        }
        default:
            return 0;
    }
}

int BarChartData::CodeLabelWidth() const {
    const float code = barCount >= 1 && static_cast<std::size_t>(barCount) < codes.size()
                           ? codes[static_cast<std::size_t>(barCount)]
                           : 0.0f;
    return PrintedDigits(code) * digitWidth;
}

}  // namespace tb
