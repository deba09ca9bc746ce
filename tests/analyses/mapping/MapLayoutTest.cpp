#include <gtest/gtest.h>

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

TEST(MapLayout, ComparePanesStack) {
    const MapPage page{12800, 12180, 120, 90, 10, 105, false, false};
    const MapPaneLayout top = CompareMapLayout(page, 1);
    const MapPaneLayout bottom = CompareMapLayout(page, 2);
    EXPECT_EQ(top.map.top, -90 - 360);
    EXPECT_EQ(bottom.map.top, -90 - 6000 - 360);
    EXPECT_GT(top.map.bottom, bottom.title.top - 1);
    EXPECT_EQ(top.map.right - top.map.left, (6000 - 720) * 640 / 400);
    EXPECT_EQ(top.legend.x, top.map.right + 105);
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

}  // namespace
}  // namespace tb
