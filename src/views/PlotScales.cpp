#include "views/PlotScales.h"

#include <algorithm>
#include <cmath>

#include "platform/CNumber.h"

namespace tb {

NiceAxis MakeNiceAxis(float low, float high) {
    NiceAxis a;
    // The tenth is taken in single precision, as stored results were made.
    const float tenthHigh = high * 0.1f;
    const float tenthLow = low * 0.1f;
    a.high = 10 * std::ceil(tenthHigh);
    a.low = 10 * std::floor(tenthLow);
    float range = a.high - a.low;
    if (high - low < 0.75f * range) {
        a.high = std::ceil(high);
        a.low = std::floor(low);
        range = a.high - a.low;
    }
    if (range <= 0) {
        // One value: a range around it instead of a zero range.
        a.low = std::floor(low - 0.5f);
        a.high = std::ceil(high + 0.5f);
        range = a.high - a.low;
    }
    const double n = std::trunc(std::log10(double(range)));
    double q = range / std::pow(10.0, n);
    if (q == 1) q = 10;
    a.step = static_cast<float>(range / q);
    return a;
}

void SetScales(PlotScales& s, float xMin, float xMax, float yMin, float yMax, int plotKind,
               bool categoricalX) {
    const NiceAxis y = MakeNiceAxis(yMin, yMax);
    s.yMin = y.low;
    s.yMax = y.high;
    s.yStep = y.step;
    if (categoricalX) {
        s.xMin = xMin - 0.5f;
        s.xMax = xMax + 0.5f;
        s.xStep = 1;
    } else if (plotKind == kPlotTimeline || plotKind == kPlotTimeSeries) {
        s.xMin = xMin;
        s.xMax = xMax;
        s.xStep = 1;
    } else if (plotKind == kPlotFactor) {
        s.xMin = xMin;
        s.xMax = xMax;
        s.yMin = yMin;
        s.yMax = yMax;
        s.xStep = 0.1f;
        s.yStep = 0.1f;
    } else {
        const NiceAxis x = MakeNiceAxis(xMin, xMax);
        s.xMin = x.low;
        s.xMax = x.high;
        s.xStep = x.step;
    }
    s.yRange = s.yMax - s.yMin;
    s.xRange = s.xMax - s.xMin;
}

int TickDecimals(double step) {
    step = std::fabs(step);
    if (!(step > 0) || !std::isfinite(step)) return 0;
    double scaled = step;
    for (int d = 0; d < 6; ++d, scaled *= 10)
        if (std::fabs(scaled - std::round(scaled)) <= 1e-6 * std::max(1.0, scaled)) return d;
    return 6;
}

std::string TickLabel(double value, double step) {
    const int d = TickDecimals(step);
    std::string text = CFormat("%.*f", d, value);
    // A tick that rounds to zero is 0, never -0.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

int MapX(const PlotScales& s, const PlotRect& r, double v) {
    if (s.xRange == 0) return r.left;
    return r.left + static_cast<int>(std::trunc((v - s.xMin) / s.xRange * (r.right - r.left)));
}

int MapY(const PlotScales& s, const PlotRect& r, double v) {
    if (s.yRange == 0) return r.bottom;
    return r.bottom - static_cast<int>(std::trunc((v - s.yMin) / s.yRange * (r.bottom - r.top)));
}

}  // namespace tb
