#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "analyses/mapping/MapLayout.h"

namespace tb {
namespace {

TEST(MapLayout, SingleMapFitsWidthOrHeight) {
    MapPage page{12800, 12000, 120, 90, 10, 105, false, false};
    MapPaneLayout l = SingleMapLayout(page);
    EXPECT_EQ(l.map, (MapRect{120, -570, 12680, -570 - 7850}));  // 400/640 of the width
    EXPECT_EQ(l.legend, (MapPixel{12800 - 35 * 105 - 120, 90 + 1990 - 12000}));
    EXPECT_EQ(l.description, (MapPixel{6400, 90 + 240 - 12000}));
    page.height = 6000;  // room 6000 - 720 - 180 = 5100: the height decides
    l = SingleMapLayout(page);
    EXPECT_EQ(l.map, (MapRect{120, -570, 120 + 8160, -570 - 5100}));
    page.printingOrCopying = true;
    EXPECT_EQ(SingleMapLayout(page).legend, (MapPixel{120, -6000}));
}

// Printed, the legend hangs below the page at the left margin; where the paper below the
// header is too short for both, the page gives up the legend's height and a margin, so that
// the legend's last row ("Missing Data") ends on the paper, the map and the unit's line above
// it. Paper as a landscape and a portrait page leaves it, and no paper known (a copy).
TEST(MapLayout, PrintedLegendEndsOnThePaper) {
    struct Case {
        const char* name;
        int pageHeight;
        int paperHeight;
        int legendTop;  // the legend box's top (its y)
    };
    const int legend = 7 * 300 + 105;
    const Case cases[] = {
        {"landscape: the page and the legend overflow", 6000, 7000, -(7000 - legend - 90)},
        {"paper just holds page, legend and margin", 6000, 6000 + legend + 90, -6000},
        {"one twip short", 6000, 6000 + legend + 89, -5999},
        {"portrait: room to spare", 6000, 12000, -6000},
        {"a copy: no paper", 6000, 0, -6000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapPage page{9000, c.pageHeight, 120, 90, 10, 105, false, true};
        page.legendHeight = legend;
        page.paperHeight = c.paperHeight;
        const MapPaneLayout l = SingleMapLayout(page);
        EXPECT_EQ(l.legend, (MapPixel{120, c.legendTop}));
        if (c.paperHeight > 0) {
            EXPECT_GE(l.legend.y - legend, -c.paperHeight);
        }
        EXPECT_GE(l.map.bottom, l.description.y) << "the map ends above the unit's line";
        EXPECT_EQ(l.description.y, 90 + 240 + c.legendTop) << "right above the legend";
        EXPECT_GT(l.map.bottom - l.map.top, -(c.pageHeight - 720 - 180) - 1);
    }
}

// Printed on paper too short for the map and its legend, the map keeps its least size (an
// inch high) and the legend goes to a page of its own under the map's title; paper too short
// or too narrow for the map itself, or for the legend alone, prints nothing. Nothing is ever
// laid out above the page's top (into the page header). Page 9000 x 6000 twips, margins 120
// and 90, 10 points: the least map takes 1440 + 72 x 10 + 2 x 90 = 2340 of the paper, the
// legend 2205 and a margin of 90 below the page; alone, the title band of 480 and two margins.
TEST(MapLayout, PrintedMapKeepsItsLeastSize) {
    struct Case {
        const char* name;
        int paperHeight;
        int legendHeight;
        int width;
        int pages;
        bool legendAlone;
    };
    const int legend = 7 * 300 + 105;
    const Case cases[] = {
        {"room for both", 7000, legend, 9000, 1, false},
        {"just room for both", 2340 + legend + 90, legend, 9000, 1, false},
        {"one twip short: the legend alone", 2340 + legend + 89, legend, 9000, 2, true},
        {"just room for the legend alone", 480 + 180 + legend, legend, 9000, 2, true},
        {"one twip short of the legend alone", 480 + 180 + legend - 1, legend, 9000, 0, false},
        {"no legend, just room for the map", 2340, 0, 9000, 1, false},
        {"no legend, one twip short", 2339, 0, 9000, 0, false},
        {"shorter than the legend", 2000, legend, 9000, 0, false},
        {"just wide enough", 7000, legend, 2 * 120 + 2304, 1, false},
        {"one twip too narrow", 7000, legend, 2 * 120 + 2303, 0, false},
        {"a copy: no paper", 0, legend, 9000, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapPage page{c.width, 6000, 120, 90, 10, 105, false, true};
        page.legendHeight = c.legendHeight;
        page.paperHeight = c.paperHeight;
        const SingleMapPrint plan = PlanSingleMapPrint(page);
        EXPECT_EQ(plan.pages, c.pages);
        EXPECT_EQ(plan.legendAlone, c.legendAlone);
        if (plan.legendAlone) page.legendHeight = 0;
        const MapPaneLayout l = SingleMapLayout(page);
        EXPECT_LE(l.title.top, 0);
        EXPECT_LE(l.legend.y, l.map.bottom) << "the legend under the map, never above the page";
        if (plan.pages == 0) continue;
        EXPECT_GE(l.map.top - l.map.bottom, kLeastPrintedMapHeight);
        if (c.paperHeight > 0) {
            EXPECT_GE(l.description.y - 24 * 10, -c.paperHeight) << "the unit's line on the paper";
            if (!plan.legendAlone && c.legendHeight > 0) {
                EXPECT_GE(l.legend.y - c.legendHeight, -c.paperHeight);
            }
        }
        if (plan.legendAlone) {
            const MapPaneLayout alone = SingleMapLegendPage(page);
            EXPECT_EQ(alone.legend, (MapPixel{120, -(480 + 90)}));
            EXPECT_EQ(alone.title, l.title);
            EXPECT_GE(alone.legend.y - c.legendHeight, -c.paperHeight);
        }
    }
}

// A page about as tall as wide stacks the panes: each half of the page under the correlation's
// line (240 twips), a title band of 360 and the unit's line of 360 around a 640:400 map.
TEST(MapLayout, ComparePanesStack) {
    const MapPage page{12800, 12180, 120, 90, 10, 105, false, false};
    const MapPaneLayout top = CompareMapLayout(page, 1);
    const MapPaneLayout bottom = CompareMapLayout(page, 2);
    const int paneHeight = (12180 - 180 - 240) / 2;
    EXPECT_EQ(top.map.top, -90 - 360);
    EXPECT_EQ(bottom.pane.top, -90 - paneHeight - 240);
    EXPECT_EQ(bottom.map.top, bottom.pane.top - 360);
    EXPECT_GT(top.map.bottom, bottom.title.top - 1);
    EXPECT_EQ(top.map.right - top.map.left, (paneHeight - 720) * 640 / 400);
    EXPECT_EQ(bottom.map.left, top.map.left);
    // The selected unit's line (drawn up from its point, one 240-twip line) stays under the map.
    for (const MapPaneLayout& l : {top, bottom}) EXPECT_LT(l.description.y + 240, l.map.bottom);
}

// On the screen the legend box (33 digits wide) never covers the map and ends above the
// status line, whatever the window's shape: under the map or in a column beside it.
TEST(MapLayout, LegendNeverCoversTheMap) {
    struct Case {
        const char* name;
        int width, height;
        bool below;  // the legend under the map (else beside it)
    };
    const Case cases[] = {
        {"wide and low window", 21000, 11000, false},
        {"tall window", 12800, 14000, true},
        {"square", 12000, 12000, true},
        {"narrow", 6000, 9000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapPage page{c.width, c.height, 120, 90, 10, 105, false, false};
        page.legendHeight = 7 * 300 + 105;  // seven rows of a 240-twip line
        const MapPaneLayout l = SingleMapLayout(page);
        const MapRect legend{l.legend.x, l.legend.y, l.legend.x + 33 * 105,
                             l.legend.y - page.legendHeight};
        const bool apart = legend.left >= l.map.right || legend.top <= l.map.bottom;
        EXPECT_TRUE(apart) << "legend " << legend.left << "," << legend.top << " map right "
                           << l.map.right << " bottom " << l.map.bottom;
        EXPECT_EQ(legend.top <= l.map.bottom, c.below);
        EXPECT_LE(legend.right, c.width - 120);
        EXPECT_LE(legend.top, -(90 + 480));                 // under the title band
        EXPECT_GE(legend.bottom, 90 + 240 + 240 - c.height);  // above the status line
        EXPECT_GT(l.map.right - l.map.left, c.width / 3);
    }
}

// The compare view on window-shaped pages (twips, P = 10, digit width 105): two maps, their
// compact legends (seven rows), titles, the selected unit's lines and the correlation's line
// never overlap and stay on the page; on a wide page the maps go side by side, each near half
// the page's width (one above the other they would get about a third); on a tall page they
// stack.
TEST(MapLayout, CompareMapsUseThePage) {
    struct Case {
        const char* name;
        int width, height;
        bool legend;
        bool sideBySide;
        double widthShare;  // each map's width at least this share of the page's width
        int sideTitleLines = 1;  // a title wrapped in a pane side by side
    };
    const Case cases[] = {
        {"1600 x 1000 window", 23700, 11500, true, true, 0.45},
        {"1600 x 1000, a title on two lines", 23700, 11500, true, true, 0.44, 2},
        {"1024 x 720 window", 15000, 7700, true, true, 0.40},
        {"wide, no legend", 23700, 11500, false, true, 0.47},
        {"tall window", 12000, 16000, true, false, 0.60},
        {"square, no legend", 12000, 12000, false, false, 0.55},
    };
    constexpr int kLine = 240, kDw = 105, kLegendHeight = 7 * 300 + 105;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapPage page{c.width, c.height, 120, 90, 10, kDw, false, false};
        page.legendHeight = c.legend ? kLegendHeight : 0;
        page.titleHeights = {kLine, c.sideTitleLines * kLine};
        std::vector<std::pair<std::string, MapRect>> parts;
        for (int pane : {1, 2}) {
            const MapPaneLayout l = CompareMapLayout(page, pane);
            const std::string n = "pane " + std::to_string(pane) + " ";
            const int w = l.map.right - l.map.left;
            EXPECT_GE(w, c.widthShare * c.width) << n;
            EXPECT_NEAR(l.map.top - l.map.bottom, w * 400 / 640, 1) << n;
            // The title's lines as measured; the unit's line is drawn up from its point.
            const int titleHeight = page.titleHeights[c.sideBySide ? 1 : 0];
            parts.push_back({n + "title", {l.title.left, l.title.top, l.title.right,
                                           l.title.top - titleHeight}});
            parts.push_back({n + "map", l.map});
            if (c.legend)
                parts.push_back({n + "legend", {l.legend.x, l.legend.y, l.legend.x + 33 * kDw,
                                                l.legend.y - kLegendHeight}});
            // The longest unit line: "North Carolina   4188   (Rank: 33)", centred.
            const int half = 36 * kDw / 2;
            parts.push_back({n + "unit line", {l.description.x - half, l.description.y + kLine,
                                               l.description.x + half, l.description.y}});
            if (pane == 2) {
                // "r = -0.437**" right-aligned and the marks left-aligned above pane 2.
                parts.push_back({"correlation", {l.pane.right - 12 * kDw, l.pane.top + kLine,
                                                 l.pane.right, l.pane.top}});
                parts.push_back({"marks", {l.pane.left, l.pane.top + kLine,
                                           l.pane.left + 17 * kDw, l.pane.top}});
            }
        }
        const MapPaneLayout one = CompareMapLayout(page, 1), two = CompareMapLayout(page, 2);
        EXPECT_EQ(two.map.left > one.map.right, c.sideBySide);
        EXPECT_EQ(one.map.right - one.map.left, two.map.right - two.map.left);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const MapRect& a = parts[i].second;
            EXPECT_GE(a.left, 120) << parts[i].first;
            EXPECT_LE(a.right, c.width - 120) << parts[i].first;
            EXPECT_LE(a.top, -90) << parts[i].first;
            EXPECT_GE(a.bottom, 90 - c.height) << parts[i].first;
            for (std::size_t j = i + 1; j < parts.size(); ++j) {
                const MapRect& b = parts[j].second;
                const bool apart = a.right <= b.left || b.right <= a.left ||
                                   a.bottom >= b.top || b.bottom >= a.top;
                EXPECT_TRUE(apart) << parts[i].first << " overlaps " << parts[j].first;
            }
        }
    }
}

// A listing covers its map, widened to its own width as far as its pane reaches.
TEST(MapLayout, CompareListingKeepsItsColumns) {
    MapPaneLayout l;
    l.map = {120, -600, 4120, -3100};
    l.pane = {120, -240, 7000, -4000};
    EXPECT_EQ(CompareListingRect(l, 3000), (MapRect{120, -600, 4120, -3100}));
    EXPECT_EQ(CompareListingRect(l, 5000), (MapRect{120, -600, 5120, -3100}));
    EXPECT_EQ(CompareListingRect(l, 9000), (MapRect{120, -600, 7000, -3100}));
}

}  // namespace
}  // namespace tb
