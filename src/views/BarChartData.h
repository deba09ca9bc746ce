// What a bar chart shows and the arithmetic of its layout: the value scale, the labelling of
// the categories, hit tests on the bars. Coordinates are twips with y up; the drawing itself
// is the UI's BarChart.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tb {

struct BarRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const BarRect&) const = default;
};

// Which categories get a label under the axis.
struct LabelRule {
    enum Kind { kEveryBar, kStaggered, kEndsOnly } kind = kEveryBar;
    bool lastLowered = false;  // kEndsOnly: bar n one line lower

    bool Labelled(int k, int n) const { return kind != kEndsOnly || k == 1 || k == n; }
    bool Lowered(int k, int n) const {
        if (kind == kStaggered) return k % 2 == 0;
        return kind == kEndsOnly && lastLowered && k == n;
    }
    bool AnyLowered() const { return kind == kStaggered || (kind == kEndsOnly && lastLowered); }
};

// Labelling for bars `barWidth` wide whose labels are `labelWidth` wide; `total` is the width
// of all n bars.
LabelRule ChooseLabelRule(int barWidth, int labelWidth, int n, int total);

// Places the integer part of `value` takes when printed (a sign counts): the digit count that
// sizes code labels and value axes.
int PrintedDigits(double value);

inline constexpr int kMaxSeries = 12;
inline constexpr int kStackedMode = 3;

class BarChartData {
public:
    // Category k's code at [k], k = 1 ... n; printed when the category has no label.
    std::vector<float> codes;
    // Brush number of bar k at [k]; empty: every bar in firstColour.
    std::vector<std::int16_t> colours;
    // The bars whose values count for the scale, at [1 ... count]; empty: bars 1 ... n.
    std::vector<std::int16_t> shown;
    // Bar values at [k]; in stacked mode one array per series.
    std::array<std::vector<float>, kMaxSeries> values;
    int decimals = 0;                      // of printed codes
    std::vector<std::string> labels;       // label of bar k at [k]; empty: codes are printed
    std::vector<std::string> seriesNames;  // name of series i at [i]
    int firstColour = 8;
    int digitWidth = 105;
    int charWidth = 165;
    int fontSize = 11;
    int reserved = 0;
    int barCount = 0;
    int selectedBar = 1;
    int chartMode = 0;  // kStackedMode: stacked series
    int percentLabels = 0;
    int presentation = 0;
    int copyAdjustment = 0;     // set while the chart is copied as a picture
    int categoryLabelMode = 1;  // 0 none, 1 labels below bars, 2 every bar labelled
    int valueAxisMode = 1;      // 0 none, 1 nine digits wide, 2 as wide as the maximum
    int arrow = 0;              // selection arrow under the selected bar
    float maximum = 0;
    float unit = 0;
    float axisMaximum = 0;
    std::int16_t ticks = 0;
    int fixedScale = 0;
    int seriesCount = 0;
    BarRect barArea;
    BarRect arrowArea;  // device pixels
    int barWidth = 0;
    int gap = 0;

    // Maximum, unit, ticks and axis maximum from the values (kept when fixedScale is set).
    // The axis always spans at least 1: a chart of zeros or of no bars gets one tick of 1.
    int ComputeScale();
    // Bar 1 ... n under the point, or 0.
    int HitTest(int x, int y) const;
    BarRect GetBarRect(int k) const;

    // Width of the value axis labels for the vertical chart.
    int ValueAxisWidth() const;
    // Width a code label takes: the digits of bar n's printed code.
    int CodeLabelWidth() const;
    float Value(int series, int k) const;
    // The axis maximum the drawing divides by, never 0.
    float DrawingAxisMaximum() const { return axisMaximum > 0 ? axisMaximum : 1.0f; }
};

}  // namespace tb
