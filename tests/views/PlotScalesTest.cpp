/*
 * Checks the arithmetic beneath the plots: rounding data ranges to scales, stepping through ticks,
 * mapping values to coordinates and dividing a page into margins and plot area. SetScales fills
 * the ranges and steps that MapX and MapY divide by, and ComputePlotArea supplies the kind of
 * rectangle they map into. The functions are called directly with plain numbers, without a drawing
 * context, so expected values can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "views/PlotArea.h"
#include "views/PlotScales.h"

namespace tb {
namespace {

TEST(PlotScalesTest, NiceRanges) {
    struct Case {
        const char* name;
        float xMin, xMax, yMin, yMax;
        int kind;
        bool categorical;
        PlotScales expected;  // xMin, xMax, yMin, yMax, yRange, xRange, yStep, xStep
    };
    // Ends move outwards to a multiple of the step: -12..38 with step 10 becomes -20..40, a range
    // of 60. Whole ends such as 3..7 stay. Categories gain half a unit at both ends, so 1..5
    // becomes 0.5..5.5. A constant 5 becomes 4..6, which keeps the range from being 0.
    const Case cases[] = {
        {"0..100 both ways",
         0,
         100,
         0,
         100,
         kPlotScatter,
         false,
         {0, 100, 0, 100, 100, 100, 10, 10}},
        {"3..7: whole numbers, step 1", 3, 7, 3, 7, kPlotScatter, false, {3, 7, 3, 7, 4, 4, 1, 1}},
        {"5..25: step 10", 5, 25, 5, 25, kPlotScatter, false, {5, 25, 5, 25, 20, 20, 10, 10}},
        {"-12..38: tens",
         -12,
         38,
         -12,
         38,
         kPlotScatter,
         false,
         {-20, 40, -20, 40, 60, 60, 10, 10}},
        {"categorical 1..5", 1, 5, 0, 50, kPlotAnova, true, {0.5f, 5.5f, 0, 50, 50, 5, 10, 1}},
        {"timeline keeps x", 1, 37, 0, 7, kPlotTimeline, false, {1, 37, 0, 7, 7, 36, 1, 1}},
        {"factor keeps all",
         -0.4f,
         0.9f,
         -0.2f,
         0.8f,
         kPlotFactor,
         false,
         {-0.4f, 0.9f, -0.2f, 0.8f, 1.0f, 1.3f, 0.1f, 0.1f}},
        {"a constant variable gets a range around it",
         5,
         5,
         2,
         2,
         kPlotScatter,
         false,
         {4, 6, 1, 3, 2, 2, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotScales s;
        // The y ends come from the same call but are rounded by themselves: the timeline case
        // keeps x at 1..37 while y gets its own step.
        SetScales(s, c.xMin, c.xMax, c.yMin, c.yMax, c.kind, c.categorical);
        EXPECT_FLOAT_EQ(s.xMin, c.expected.xMin);
        EXPECT_FLOAT_EQ(s.xMax, c.expected.xMax);
        EXPECT_FLOAT_EQ(s.yMin, c.expected.yMin);
        EXPECT_FLOAT_EQ(s.yMax, c.expected.yMax);
        EXPECT_FLOAT_EQ(s.yRange, c.expected.yRange);
        EXPECT_FLOAT_EQ(s.xRange, c.expected.xRange);
        EXPECT_FLOAT_EQ(s.yStep, c.expected.yStep);
        EXPECT_FLOAT_EQ(s.xStep, c.expected.xStep);
    }
}

TEST(PlotScalesTest, TicksStartFromZero) {
    std::vector<float> ticks;
    // Ticks are multiples of the step counted from zero, not from the minimum, so 5..25 gives 10
    // and 20 rather than 5, 15 and 25.
    ForEachTick(5, 25, 10, [&](float t) { ticks.push_back(t); });
    EXPECT_EQ(ticks, (std::vector<float>{10, 20}));
    ticks.clear();
    ForEachTick(-20, 20, 10, [&](float t) { ticks.push_back(t); });
    // Zero is visited twice, once on the way up and once on the way down, so a callback must
    // tolerate a repeated tick when the range spans zero.
    EXPECT_EQ(ticks, (std::vector<float>{0, 10, 20, 0, -10, -20}));
}

TEST(PlotScalesTest, MappingTruncatesTowardZero) {
    PlotScales s;
    SetScales(s, 0, 3, 0, 3, kPlotScatter, false);
    // Left, top, right, bottom: 1000 units each way, with the smallest y value at the bottom,
    // -2000.
    const PlotRect r{1000, -1000, 2000, -2000};
    EXPECT_EQ(MapX(s, r, 0), 1000);
    EXPECT_EQ(MapX(s, r, 1), 1333);   // 333.3
    EXPECT_EQ(MapX(s, r, 2), 1666);   // 666.6
    // The offset is truncated before the edge is added: -333.3 becomes -333 and gives 667, while
    // truncating the sum 666.7 would give 666.
    EXPECT_EQ(MapX(s, r, -1), 667);   // -333.3 toward zero
    EXPECT_EQ(MapY(s, r, 1), -1667);  // -2000 + 333.3
    EXPECT_EQ(MapY(s, r, 3), -1000);
    // A zero range must not be divided by; any value then maps to the left edge.
    s.xRange = 0;
    EXPECT_EQ(MapX(s, r, 7), 1000);
}

// A page of 9000 by 6000 with round font measures, so that margins counted in digits and lines are
// easy to add up. Tests change single fields of the copy they get.
PlotAreaInput Page(int kind) {
    PlotAreaInput in;
    in.plotKind = kind;
    in.width = 9000;
    in.height = 6000;
    in.marginX = 120;
    in.marginY = 90;
    in.digitWidth = 100;
    in.charWidth = 160;
    in.lineHeight = 200;
    return in;
}

TEST(PlotAreaTest, ScatterCurveAndCovariancePlotsAreSquare) {
    for (int kind : {kPlotScatter, kPlotCurveFit, kPlotCovariance}) {
        SCOPED_TRACE(kind);
        const PlotArea a = ComputePlotArea(Page(kind));
        EXPECT_EQ(a.plot.right - a.plot.left, a.plot.top - a.plot.bottom);
        // Margin, 22 digit widths and one marker size: 120 + 2200 + 50 = 2370.
        EXPECT_EQ(a.plot.left, 120 + 22 * 100 + 50);
        EXPECT_EQ(a.markerSize, 50);
    }
    // Others are no taller than wide, and wider when the page is.
    const PlotArea anova = ComputePlotArea(Page(kPlotAnova));
    // Left 1070 and right 7830 leave a width of 6760; top -340 and bottom -5360 leave a height of
    // 5020, so the plot may stay wider than tall.
    EXPECT_EQ(anova.plot.left, 120 + 900 + 50);
    EXPECT_EQ(anova.plot.right, 9000 - 1000 - 120 - 50);
    EXPECT_EQ(anova.plot.top, -(200 + 50 + 90));
    EXPECT_EQ(anova.plot.bottom, 2 * 200 - 6000 + 100 + 50 + 90);
    PlotAreaInput narrow = Page(kPlotAnova);
    // The same side margins leave only 3000 - 1170 - 1070 = 760 of width, far less than the 5020
    // of height, so the height comes down to the width.
    narrow.width = 3000;
    const PlotArea tall = ComputePlotArea(narrow);
    EXPECT_EQ(tall.plot.top - tall.plot.bottom, tall.plot.right - tall.plot.left);
}

// Lines under a plot, on a page from 120 to 9880 twips: centred under the plot where they fit,
// moved in where they would run off an edge, from the left margin where they cannot fit.
TEST(PlotAreaTest, LinesUnderThePlotStayOnThePage) {
    struct Case {
        const char* name;
        int centre, width, expected;
    };
    // The result is a centre, not a left edge. A width of 4000 around 8000 would end at 10000, so
    // the centre moves to 9880 - 2000 = 7880. A width of 12000 cannot fit and starts at the
    // margin: 120 + 6000 = 6120.
    const Case cases[] = {
        {"fits under the plot", 5000, 2000, 5000},
        {"odd width that fits", 9000, 1001, 9000},
        {"would end past the right edge", 8000, 4000, 7880},
        {"would start left of the margin", 1000, 4000, 2120},
        {"exactly the room", 8000, 9760, 5000},
        {"wider than the room", 5000, 12000, 6120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CentreWithin(c.centre, c.width, 120, 9880), c.expected);
    }
}

// A line too wide for the page is drawn in a font smaller in proportion.
TEST(PlotAreaTest, ATooWideLineGetsASmallerFont) {
    struct Case {
        const char* name;
        int height, width, room, expected;
    };
    // The height is scaled by room / width only when the line is too wide: -240 * 9900 / 11000 =
    // -216. The sign is kept, and -124.97 becomes -124, so rounding never makes the font larger
    // than the room allows. A measured width of 0 leaves the height as it is.
    const Case cases[] = {
        {"fits", -240, 9000, 9760, -240},
        {"exactly fits", -240, 9760, 9760, -240},
        {"a tenth too wide", -240, 11000, 9900, -216},
        {"twice too wide, rounded towards zero", -250, 9762, 4880, -124},
        {"positive heights alike", 250, 9762, 4880, 124},
        {"nothing measured", -240, 0, 100, -240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FontHeightToFit(c.height, c.width, c.room), c.expected);
    }
}

TEST(PlotAreaTest, MarginsByKind) {
    struct Case {
        const char* name;
        PlotAreaInput in;
        int left, right, top, bottom, staggered;
    };
    PlotAreaInput scree = Page(kPlotFactor);
    scree.screeMode = true;
    PlotAreaInput events = Page(kPlotTimeline);
    events.hasEvents = true;
    PlotAreaInput manyCategories = Page(kPlotAnova);
    manyCategories.categoricalX = true;
    manyCategories.xCategories = 9;  // 7 slots: 9 do not fit, 4 do
    PlotAreaInput series = Page(kPlotTimeSeries);
    series.seriesMode = 1;  // k = 29, r = 8
    // Expected margins are counts, not coordinates: digit widths at the sides, text lines above
    // and below. Staggered labels take a second row, so the anova case needs 3 lines at the bottom
    // where the plain one above needs 2.
    const Case cases[] = {
        {"scree", scree, 9, 0, 1, 3, 0},
        {"loadings", Page(kPlotFactor), 12, 12, 1, 6, 0},
        {"timeline with events", events, 9, 3, 2, 8, 0},
        {"anova, staggered labels", manyCategories, 9, 10, 1, 3, 1},
        {"time series mode 1", series, 9, 5, 2, 11, 0},
        {"other", Page(3), 6, 0, 1, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlotArea a = ComputePlotArea(c.in);
        EXPECT_EQ(a.leftDigits, c.left);
        EXPECT_EQ(a.rightDigits, c.right);
        EXPECT_EQ(a.topLines, c.top);
        EXPECT_EQ(a.bottomLines, c.bottom);
        EXPECT_EQ(a.staggered, c.staggered);
    }
}

}  // namespace
}  // namespace tb
