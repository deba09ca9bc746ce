#include <gtest/gtest.h>

#include "views/BarChartData.h"

namespace tb {
namespace {

BarChartData WithValues(std::vector<float> v) {
    BarChartData c;
    c.barCount = static_cast<int>(v.size());
    v.insert(v.begin(), 0.0f);
    c.values[0] = v;
    return c;
}

TEST(BarChartDataTest, ComputeScale) {
    struct Case {
        const char* name;
        std::vector<float> values;
        float maximum, unit;
        int ticks;
        float axisMaximum;
    };
    const Case cases[] = {
        {"37", {12, 37, 5}, 37, 10, 4, 40},
        {"100 is a power of ten: one tenth", {100, 3}, 100, 10, 10, 100},
        {"0.35", {0.35f}, 0.35f, 1, 1, 1},
        {"1234", {1234}, 1234, 1000, 2, 2000},
        {"negative values count as 0", {-4, -2}, 0, 1, 1, 1},
        {"all zero: axis of 1", {0, 0, 0}, 0, 1, 1, 1},
        {"no bars: axis of 1", {}, 0, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BarChartData chart = WithValues(c.values);
        EXPECT_EQ(chart.ComputeScale(), c.ticks);
        EXPECT_FLOAT_EQ(chart.maximum, c.maximum);
        EXPECT_FLOAT_EQ(chart.unit, c.unit);
        EXPECT_EQ(chart.ticks, c.ticks);
        EXPECT_FLOAT_EQ(chart.axisMaximum, c.axisMaximum);
    }
}

TEST(BarChartDataTest, ScaleUsesShownBarsAndKeepsAFixedScale) {
    BarChartData chart = WithValues({500, 20, 7});
    chart.shown = {0, 2, 3, 0};  // bars 2 and 3 only
    chart.ComputeScale();
    EXPECT_FLOAT_EQ(chart.maximum, 20);
    EXPECT_EQ(chart.ticks, 2);  // 20 is not a power of ten: unit 10
    chart.fixedScale = 1;
    chart.values[0][2] = 90;
    chart.ComputeScale();
    EXPECT_FLOAT_EQ(chart.maximum, 20);
}

TEST(BarChartDataTest, HitTestAtBarEdges) {
    BarChartData chart;
    chart.barCount = 4;
    chart.barWidth = 100;
    chart.barArea = {1000, -500, 1401, -2500};
    struct Case {
        const char* name;
        int x, y, bar;
    };
    const Case cases[] = {
        {"left edge", 1000, -1000, 1},
        {"last twip of bar 1", 1099, -1000, 1},
        {"first twip of bar 2", 1100, -1000, 2},
        {"bar 4", 1399, -1000, 4},
        {"right edge", 1401, -1000, 0},
        {"left of the area", 999, -1000, 0},
        {"top edge", 1050, -500, 1},
        {"bottom edge", 1050, -2500, 1},
        {"above", 1050, -499, 0},
        {"below", 1050, -2501, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chart.HitTest(c.x, c.y), c.bar);
    }
    EXPECT_EQ(chart.GetBarRect(2), (BarRect{1100, -501, 1199, -2499}));
    chart.barWidth = 0;
    EXPECT_EQ(chart.HitTest(1050, -1000), 0);
}

TEST(BarChartDataTest, LabellingRule) {
    struct Case {
        const char* name;
        int barWidth, labelWidth, n;
        LabelRule::Kind kind;
        bool lastLowered;
    };
    const Case cases[] = {
        {"29 wide bars: every bar", 300, 200, 29, LabelRule::kEveryBar, false},
        {"30 wide bars: ends only", 300, 200, 30, LabelRule::kEndsOnly, false},
        {"narrow: staggered", 150, 200, 29, LabelRule::kStaggered, false},
        {"narrow, 30 bars", 150, 200, 30, LabelRule::kEndsOnly, false},
        {"very narrow, even n, bars close", 20, 200, 8, LabelRule::kEndsOnly, true},
        {"very narrow, odd n", 20, 200, 9, LabelRule::kEndsOnly, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LabelRule r = ChooseLabelRule(c.barWidth, c.labelWidth, c.n, c.barWidth * c.n);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.lastLowered, c.lastLowered);
    }
    const LabelRule staggered{LabelRule::kStaggered, false};
    EXPECT_TRUE(staggered.Lowered(2, 5));
    EXPECT_FALSE(staggered.Lowered(3, 5));
    const LabelRule ends{LabelRule::kEndsOnly, false};
    EXPECT_TRUE(ends.Labelled(1, 30));
    EXPECT_FALSE(ends.Labelled(15, 30));
    EXPECT_TRUE(ends.Labelled(30, 30));
}

// Widths of code labels and of the value axis come from the printed digits, so codes of 0
// or below and a zero axis have a width instead of the logarithm of a non-positive number.
TEST(BarChartDataTest, DigitWidthsOfCodesAndAxis) {
    struct Case {
        double value;
        int digits;
    };
    const Case cases[] = {{7, 1}, {10, 2}, {999.5, 3}, {0.5, 1}, {0, 1}, {-3, 2}, {-0.5, 1}};
    for (const Case& c : cases) EXPECT_EQ(PrintedDigits(c.value), c.digits) << c.value;

    BarChartData chart = WithValues({1, 2});
    chart.codes = {0, -1, 0};
    chart.digitWidth = 100;
    EXPECT_EQ(chart.CodeLabelWidth(), 100);
    chart.valueAxisMode = 2;
    chart.ComputeScale();
    EXPECT_EQ(chart.ValueAxisWidth(), 200);  // axis maximum 2: one digit plus one
    chart.valueAxisMode = 1;
    EXPECT_EQ(chart.ValueAxisWidth(), 900);
    chart.chartMode = kStackedMode;
    chart.percentLabels = 1;
    EXPECT_EQ(chart.ValueAxisWidth(), 400);
}

}  // namespace
}  // namespace tb
