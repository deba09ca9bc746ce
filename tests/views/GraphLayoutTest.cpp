#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "views/GraphLayout.h"

namespace tb {
namespace {

// W = 165, D = 105, text height 200: line height 210.
constexpr FontMeasures kFont{165, 105, 200};

GraphLayout ScreenLayout() {
    GraphLayout l;
    l.marginX = 120;
    l.marginY = 90;
    return l;
}

TEST(GraphLayoutTest, PageSizeFollowsFontInBothProportions) {
    struct Case {
        const char* name;
        int presentation;
        int graphWidth, graphHeight;
    };
    const Case cases[] = {
        {"normal: 28 (W + D) by 21 LH", 0, 28 * 270, 21 * 210},
        {"presentation: 15 W + 18 D by 14 LH", 1, 15 * 165 + 18 * 105, 14 * 210},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphLayout l = ScreenLayout();
        EXPECT_EQ(LayoutPageSize(l, kFont, 0, 0, kLayoutInitial, c.presentation), 1);
        EXPECT_EQ(l.lineHeight, 210);
        EXPECT_EQ(l.graphWidth, c.graphWidth);
        EXPECT_EQ(l.textWidth, c.graphWidth);
        EXPECT_EQ(l.graphHeight, c.graphHeight);
        EXPECT_EQ(l.pageWidth, c.graphWidth + 240);
        EXPECT_EQ(l.pageHeight, c.graphHeight + 180);
        EXPECT_EQ(l.minWidth, l.pageWidth);
        EXPECT_EQ(l.minHeight, l.pageHeight);
        EXPECT_EQ(l.minDeviceWidth, (l.pageWidth * 96 + 720) / 1440);
        EXPECT_EQ(l.minDeviceHeight, (l.pageHeight * 96 + 720) / 1440);
    }
}

TEST(GraphLayoutTest, ReturnsZeroWhenNothingChangedAndOneOnRestore) {
    GraphLayout l = ScreenLayout();
    ASSERT_EQ(LayoutPageSize(l, kFont, 0, 0, kLayoutInitial, 0), 1);
    EXPECT_EQ(LayoutPageSize(l, kFont, 9000, 9000, kLayoutResize, 0), 0);
    EXPECT_EQ(LayoutPageSize(l, kFont, 0, 0, kLayoutPrintOrCopy, 0), 0);
    // Restore keeps the metrics it has (the font passed is ignored) and always reports a change.
    const GraphLayout before = l;
    EXPECT_EQ(LayoutPageSize(l, FontMeasures{1, 1, 1}, 0, 0, kLayoutRestore, 0), 1);
    EXPECT_EQ(l.charWidth, before.charWidth);
    EXPECT_EQ(l.pageWidth, before.pageWidth);
    // A larger font grows the page, but a print layout leaves the minimum alone.
    EXPECT_EQ(LayoutPageSize(l, FontMeasures{200, 120, 240}, 0, 0, kLayoutPrintOrCopy, 0), 1);
    EXPECT_EQ(l.pageWidth, 28 * 320 + 240);
    EXPECT_EQ(l.minWidth, before.minWidth);
}

TEST(GraphLayoutTest, ResizeMarksTooSmallBelowTheMinimum) {
    GraphLayout l = ScreenLayout();
    LayoutPageSize(l, kFont, 0, 0, kLayoutInitial, 0);
    LayoutPageSize(l, kFont, l.minWidth - 1, l.minHeight, kLayoutResize, 0);
    EXPECT_EQ(l.tooSmall, 1);
    LayoutPageSize(l, kFont, l.minWidth, l.minHeight, kLayoutResize, 0);
    EXPECT_EQ(l.tooSmall, 0);
    LayoutPageSize(l, kFont, l.minWidth, l.minHeight - 1, kLayoutResize, 0);
    EXPECT_EQ(l.tooSmall, 1);
}

// The resize rule on a window of 15 twips a pixel: once a resize below the minimum laid out,
// further small sizes do not lay out until the minimum is reached again.
TEST(GraphLayoutTest, TooSmallWindowLaysOutOnceUntilLargeAgain) {
    GraphLayout l = ScreenLayout();
    LayoutPageSize(l, kFont, 0, 0, kLayoutInitial, 0);
    const int bigX = l.minWidth / 15 + 10;
    const int bigY = l.minHeight / 15 + 10;
    struct Step {
        const char* name;
        int cx, cy;
        bool layout;
    };
    const Step steps[] = {
        {"large enough", bigX, bigY, true},
        {"same size again", bigX, bigY, false},
        {"first size below the minimum", 100, 100, true},
        {"second size below the minimum", 120, 110, false},
        {"zero size", 0, 50, false},
        {"back to the minimum", bigX, bigY, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        const bool relayout = ResizeNeedsLayout(l, s.cx, s.cy, s.cx * 15, s.cy * 15);
        EXPECT_EQ(relayout, s.layout);
        if (relayout) LayoutPageSize(l, kFont, s.cx * 15, s.cy * 15, kLayoutResize, 0);
    }
}

TEST(GraphLayoutTest, ConstructionValues) {
    GraphLayout l;
    EXPECT_EQ(l.FontSize(), 11);
    EXPECT_EQ(l.pageWidth, 5400);
    EXPECT_EQ(l.pageHeight, 4000);
    EXPECT_EQ(l.minDeviceWidth, 620);
    EXPECT_EQ(l.tooSmall, 1);
    EXPECT_EQ(l.fitToWindow, 1);
    l.SetFontSize(14);
    EXPECT_EQ(l.fontSizes, (std::array<int, 4>{14, 14, 14, 14}));
}

// The scroll range covers the page and whatever was drawn past it, plus the far margin.
TEST(GraphLayoutTest, ScrollRangeCoversEverythingDrawn) {
    struct Case {
        const char* name;
        int right, bottom;  // reach of the drawing, y up
        int width, height;
    };
    const std::vector<Case> cases = {
        {"nothing drawn", INT_MIN, INT_MAX, 5400, 4000},
        {"within the page", 3000, -2000, 5400, 4000},
        {"three columns past the right edge", 9000, -2000, 9120, 4000},
        {"long listing below", 3000, -7000, 5400, 7090},
        {"both", 6000, -4500, 6120, 4590},
        // Client 5000 x 3000: a graph grown to fill it needs no scrolling of its own.
        {"grown to the client", 5000, -3000, 5400, 4000},
        {"a rounding past the client", 5020, -3030, 5400, 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ContentSize s =
            ScrollContentSize(5400, 4000, c.right, c.bottom, 120, 90, 5000, 3000);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
    }
}

// On paper the graph takes the printable width; its height grows in proportion up to what is
// left below the header, and a page larger than the paper comes down to it.
TEST(GraphLayoutTest, PrintedGraphTakesThePapersWidth) {
    struct Case {
        const char* name;
        int paperWidth, paperHeight;
        int pageWidth, pageHeight, graphWidth, graphHeight;
    };
    // Page 6000 x 4000 twips, graph 5760 x 3820 inside its margins.
    const std::vector<Case> cases = {
        {"letter width, room below", 12000, 14000, 12000, 8000, 11760, 7820},
        {"height limited by the paper", 12000, 6000, 12000, 6000, 11760, 5820},
        {"paper narrower than the page", 5000, 14000, 5000, 4000, 4760, 3820},
        {"room below smaller than the page", 9000, 3000, 9000, 3000, 8760, 2820},
        {"both smaller", 5000, 3000, 5000, 3000, 4760, 2820},
        {"paper just the page's size", 6000, 4000, 6000, 4000, 5760, 3820},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphLayout l = ScreenLayout();
        l.pageWidth = 6000;
        l.pageHeight = 4000;
        l.graphWidth = l.textWidth = 5760;
        l.graphHeight = 3820;
        FitPageToPaper(l, c.paperWidth, c.paperHeight);
        EXPECT_EQ(l.pageWidth, c.pageWidth);
        EXPECT_EQ(l.pageHeight, c.pageHeight);
        EXPECT_EQ(l.graphWidth, c.graphWidth);
        EXPECT_EQ(l.textWidth, c.graphWidth);
        EXPECT_EQ(l.graphHeight, c.graphHeight);
    }
}

}  // namespace
}  // namespace tb
