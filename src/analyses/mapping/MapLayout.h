// Where the parts of the map views go on a graphic view's page (twips, y up, the page below
// y = 0): the title, the map, the legend and the status line of one map, and the two panes
// of the compare view.
#pragma once

#include <array>

#include "analyses/mapping/MapTransform.h"

namespace tb {

// What the arithmetic needs of the page: the plot extent, margins, the font's point size and
// digit width, and whether the page is printed or copied.
struct MapPage {
    int width = 0;
    int height = 0;
    int marginX = 0;
    int marginY = 0;
    int points = 10;
    int digitWidth = 105;
    bool presentation = false;
    bool printingOrCopying = false;
    int legendHeight = 0;  // of the single map's legend box; 0: no legend
    // Printing: the paper's room below the page header; the single map's legend ends within
    // it. 0: not printing, or the room is not known.
    int paperHeight = 0;
    // Compare view: the taller title's height wrapped to the width of a pane one above the
    // other [0] or side by side [1] (see CompareTitleWidth); 0: one line.
    std::array<int, 2> titleHeights{};
};

struct MapPaneLayout {
    MapRect title;         // word-wrapped title
    MapRect map;           // 640:400 map rectangle
    MapPixel legend;       // top-left corner of the legend
    MapPixel description;  // centre of the status line (its y also for "[Subset]")
    MapRect pane;          // compare view: the pane's whole area
};

// The single-map view: title band of 48 points, the map as wide as the page allows (its
// height at most the page less 72 points), status line 24 points above the bottom. On the
// screen a legend (`legendHeight` > 0) never covers the map: it goes under the map's right
// end or in a column right of the map, whichever leaves the larger map, and ends above the
// status line. Printing or copying, the legend is at the lower left below the page; on paper
// too short for the page and the legend the page gives up the legend's height, down to what
// the map's least printed size takes.
MapPaneLayout SingleMapLayout(const MapPage& page);

// On paper the single map is never less than an inch high (twips), 640:400 wide: below the
// header, a page keeps room for its title band, a map that size and the unit's line.
inline constexpr int kLeastPrintedMapHeight = 1440;

// How the single map prints on paper that leaves `paperHeight` below the page header: the map
// and its legend on one page; or the map alone and the legend on a page of its own under the
// map's title, where both do not fit; or nothing, where the page is too small for the map at
// its least size (or for the legend alone). Not printing (no paper known): one page.
struct SingleMapPrint {
    int pages = 1;             // 0: the page is too small
    bool legendAlone = false;  // the legend goes to page 2
};
SingleMapPrint PlanSingleMapPrint(const MapPage& page);

// Page 2 of a printout whose legend goes alone: the title where page 1 has it, the legend at
// the left margin right below the title band; no map.
MapPaneLayout SingleMapLegendPage(const MapPage& page);

// Pane 1 or 2 of the compare view. The panes share the page one above the other or side by
// side, and each pane's compact legend (`legendHeight` high, 33 digit widths wide; 0: none)
// goes in a column right of its map or under it: of the four ways, the one that leaves the
// larger maps (one above the other on a tie). In a pane: the title band (36 points, or the
// wrapped title's height and 12 points), the map,
// the legend when under it, and the selected unit's line below everything (36 points). A
// band one line high (24 points) right above pane 2 holds the correlation and the marks.
MapPaneLayout CompareMapLayout(const MapPage& page, int pane);

// The width a pane's title wraps to, panes one above the other or side by side.
int CompareTitleWidth(const MapPage& page, bool sideBySide);

// Where a pane's listing goes: over its map, widened to the listing's own width (twips) as
// far as the pane reaches, so that no column is cut when the pane has the room.
MapRect CompareListingRect(const MapPaneLayout& l, int listingWidth);

}  // namespace tb
