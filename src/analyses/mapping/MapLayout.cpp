#include "analyses/mapping/MapLayout.h"

#include <algorithm>

namespace tb {

namespace {

constexpr int kLegendDigits = 33;  // the width of the legend box, in digit widths

// One pane of the compare view, the panes side by side or one above the other, its legend
// beside its map or under it. `fits` is false when the legend is taller than the pane's room.
struct ComparePane {
    MapPaneLayout layout;
    bool fits = true;
};

ComparePane LayOutComparePane(const MapPage& page, int pane, bool sideBySide, bool legendBeside) {
    const int p = page.points, mx = page.marginX, my = page.marginY, dw = page.digitWidth;
    const int band = 24 * p;  // the correlation's line, right above pane 2
    MapRect cell;
    if (sideBySide) {
        const int gap = 2 * dw;
        const int w = CompareTitleWidth(page, true);
        const int left = mx + (pane == 2 ? w + gap : 0);
        cell = {left, -my - band, left + w, my - page.height};
    } else {
        const int h = std::max((page.height - 2 * my - band) / 2, 0);
        const int top = pane == 2 ? -my - h - band : -my;
        cell = {mx, top, page.width - mx, top - h};
    }
    ComparePane out;
    MapPaneLayout& l = out.layout;
    l.pane = cell;
    const int titleBand =
        std::max(36 * p, page.titleHeights[sideBySide ? 1 : 0] + 12 * p);
    l.title = {cell.left, cell.top, cell.right, cell.top - titleBand};
    const int top = l.title.bottom;
    // The selected unit's line sits under everything, clear of the map's insets.
    const int floor = cell.bottom + 36 * p;
    const int legendHeight = std::max(page.legendHeight, 0);
    const bool beside = legendBeside && legendHeight > 0;
    int roomW = cell.right - cell.left;
    int roomH = top - floor;
    if (beside) {
        roomW -= (kLegendDigits + 2) * dw;
        out.fits = legendHeight <= roomH;
    } else if (legendHeight > 0) {
        roomH -= legendHeight + dw;
    }
    const int w = std::max(std::min(roomW, roomH * 640 / 400), 0);
    l.map = {cell.left, top, cell.left + w, top - w * 400 / 640};
    if (beside)
        l.legend = {l.map.right + dw, top};
    else
        l.legend = {std::max(cell.left, l.map.right - kLegendDigits * dw), l.map.bottom - dw};
    l.description = {(l.map.left + l.map.right) / 2, cell.bottom + 6 * p};
    return out;
}

// The page height the single map's least printed size takes: title band, map, unit's line
// and the margins.
int LeastPrintedPageHeight(const MapPage& page) {
    return kLeastPrintedMapHeight + 72 * page.points + 2 * page.marginY;
}

}  // namespace

MapPaneLayout SingleMapLayout(const MapPage& page) {
    const int p = page.points, mx = page.marginX, my = page.marginY;
    // The printed legend hangs below the page: on paper the page leaves it room, but never
    // the map's least size (PlanSingleMapPrint sends the legend to a page of its own then).
    int height = page.height;
    if (page.printingOrCopying && page.paperHeight > 0) {
        const int below = page.legendHeight > 0 ? page.legendHeight + my : 0;
        height = std::max(std::min(height, page.paperHeight - below), LeastPrintedPageHeight(page));
    }
    MapPaneLayout l;
    l.title = {mx, -my, page.width - mx, -(48 * p + my)};
    int w = page.width - 2 * mx;
    int h = w * 400 / 640;
    const int room = height - 72 * p - 2 * my;
    if (h > room) {
        h = std::max(room, 0);
        w = h * 640 / 400;
    }
    const int top = -(48 * p + my);
    l.map = {mx, top, mx + w, top - h};
    l.description = {page.width / 2, my + 24 * p - height};
    if (page.printingOrCopying) {
        l.legend = {mx, -height};
    } else if (page.legendHeight > 0) {
        const int gap = page.digitWidth;
        const int legendX = page.width - 35 * page.digitWidth - mx +
                            (page.presentation ? 5 * page.digitWidth : 0);
        // Above the status line's top (24 points up, one line high).
        const int lowest = my + 48 * p + page.digitWidth / 2 - page.height;
        const auto fit = [](int width, int height) {
            width = std::max(width, 0);
            height = std::max(height, 0);
            return std::min(width, height * 640 / 400);
        };
        // Under the map: the map gives up the legend's height; beside it: its column.
        const int wBelow = fit(page.width - 2 * mx, top - lowest - page.legendHeight - gap);
        const int wBeside = fit(legendX - gap - mx, std::min(room, top - lowest));
        if (wBelow >= wBeside) {
            l.map = {mx, top, mx + wBelow, top - wBelow * 400 / 640};
            l.legend = {legendX, l.map.bottom - gap};
        } else {
            l.map = {mx, top, mx + wBeside, top - wBeside * 400 / 640};
            l.legend = {legendX, std::max(lowest + page.legendHeight, l.map.bottom + page.legendHeight)};
            l.legend.y = std::min(l.legend.y, top);
        }
    } else {
        l.legend = {
            page.width - 35 * page.digitWidth - mx + (page.presentation ? 5 * page.digitWidth : 0),
            my + 199 * p - page.height};
    }
    return l;
}

SingleMapPrint PlanSingleMapPrint(const MapPage& page) {
    SingleMapPrint plan;
    if (!page.printingOrCopying || page.paperHeight <= 0) return plan;
    const int my = page.marginY;
    const int leastWidth = kLeastPrintedMapHeight * 640 / 400;
    const int leastHeight = LeastPrintedPageHeight(page);
    if (page.width - 2 * page.marginX < leastWidth || page.paperHeight < leastHeight) {
        plan.pages = 0;
        return plan;
    }
    const int legend = std::max(page.legendHeight, 0);
    if (legend == 0 || leastHeight + legend + my <= page.paperHeight) return plan;
    if (48 * page.points + 2 * my + legend > page.paperHeight) {
        plan.pages = 0;
        return plan;
    }
    plan.pages = 2;
    plan.legendAlone = true;
    return plan;
}

MapPaneLayout SingleMapLegendPage(const MapPage& page) {
    const int p = page.points, mx = page.marginX, my = page.marginY;
    MapPaneLayout l;
    l.title = {mx, -my, page.width - mx, -(48 * p + my)};
    l.map = {mx, l.title.bottom, mx, l.title.bottom};
    l.legend = {mx, l.title.bottom};
    l.description = {page.width / 2, l.title.bottom};
    return l;
}

int CompareTitleWidth(const MapPage& page, bool sideBySide) {
    const int all = page.width - 2 * page.marginX;
    return std::max(sideBySide ? (all - 2 * page.digitWidth) / 2 : all, 0);
}

MapPaneLayout CompareMapLayout(const MapPage& page, int pane) {
    // Both panes have the same size in either arrangement: pane 1 decides.
    MapPaneLayout best;
    int bestWidth = -1;
    for (const bool sideBySide : {false, true}) {
        for (const bool legendBeside : {true, false}) {
            const ComparePane c = LayOutComparePane(page, pane, sideBySide, legendBeside);
            const int w = c.fits ? c.layout.map.right - c.layout.map.left : -1;
            if (w > bestWidth) {
                bestWidth = w;
                best = c.layout;
            }
        }
    }
    return best;
}

MapRect CompareListingRect(const MapPaneLayout& l, int listingWidth) {
    const int right = std::max(l.map.right, std::min(l.map.left + listingWidth, l.pane.right));
    return {l.map.left, l.map.top, right, l.map.bottom};
}

}  // namespace tb
