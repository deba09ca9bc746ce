// Axis ranges, tick steps and the mapping of values to the plot area of an x-y graph. The
// nice range rule: tens around the data unless the data fill less than three quarters of
// them, then whole numbers; steps of a power of ten dividing the range.
#pragma once

#include <string>

namespace tb {

// Plot kinds: the task index of the task that owns the view.
inline constexpr int kPlotScatter = 5;
inline constexpr int kPlotAnova = 9;
inline constexpr int kPlotTTest = 10;
inline constexpr int kPlotTimeline = 11;
inline constexpr int kPlotCurveFit = 19;
inline constexpr int kPlotTimeSeries = 21;
inline constexpr int kPlotFactor = 22;
inline constexpr int kPlotManova = 24;
inline constexpr int kPlotCovariance = 25;

struct PlotScales {
    float xMin = 0;
    float xMax = 1;
    float yMin = 0;
    float yMax = 1;
    float yRange = 1;
    float xRange = 1;
    float yStep = 1;
    float xStep = 1;
};

// The plot area in twips (y up: top above bottom).
struct PlotRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A nice axis over [low, high]: its ends and tick step. A single value gets a range of at
// least 1 around it.
struct NiceAxis {
    float low = 0;
    float high = 1;
    float step = 1;
};
NiceAxis MakeNiceAxis(float low, float high);

// Ranges and steps for the plot kind; with categoricalX the x axis runs half a category
// beyond the first and last.
void SetScales(PlotScales& s, float xMin, float xMax, float yMin, float yMax, int plotKind,
               bool categoricalX);

// Page coordinates of a value, truncated toward zero. A zero range maps everything to the
// low edge instead of dividing by zero.
int MapX(const PlotScales& s, const PlotRect& r, double v);
int MapY(const PlotScales& s, const PlotRect& r, double v);

// Decimals that show every multiple of `step` as its own value: 0 for whole steps, 1 for
// tenths, 2 for steps such as 0.25 (at most 6). Steps are often floats (0.1f), so a step
// counts as whole at 10^d when it lies within a millionth of a whole number there.
int TickDecimals(double step);
// The label of tick `value` on an axis of ticks `step` apart: every tick of an axis gets
// the same decimals, so 0.1 apart reads 0.0, 0.1 ... 1.0.
std::string TickLabel(double value, double step);

// The tick values of an axis: 0, step, 2 step ... up to high and 0, -step ... down to low,
// those within [low, high] (0 twice when it is inside).
template <typename Visit>
void ForEachTick(float low, float high, float step, Visit visit) {
    if (step <= 0) return;
    for (float t = 0; t <= high; t += step)
        if (t >= low) visit(t);
    for (float t = 0; t >= low; t -= step)
        if (t <= high) visit(t);
}

}  // namespace tb
