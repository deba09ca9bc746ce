#include "analyses/mapping/MapLayout.h"

#include <algorithm>

namespace tb {

MapPaneLayout SingleMapLayout(const MapPage& page) {
    const int p = page.points, mx = page.marginX, my = page.marginY;
    MapPaneLayout l;
    l.title = {mx, -my, page.width - mx, -(48 * p + my)};
    int w = page.width - 2 * mx;
    int h = w * 400 / 640;
    const int room = page.height - 72 * p - 2 * my;
    if (h > room) {
        h = std::max(room, 0);
        w = h * 640 / 400;
    }
    const int top = -(48 * p + my);
    l.map = {mx, top, mx + w, top - h};
    l.description = {page.width / 2, my + 24 * p - page.height};
    if (page.printingOrCopying) {
        l.legend = {mx, -page.height};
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

MapPaneLayout CompareMapLayout(const MapPage& page, int pane) {
    const int p = page.points, mx = page.marginX, my = page.marginY;
    const int paneHeight = (page.height - 2 * my) / 2;
    const int paneTop = -my - (pane == 2 ? paneHeight : 0);
    const int legendWidth = (p < 13 ? 35 : 22) * page.digitWidth;
    MapPaneLayout l;
    l.title = {mx, paneTop, page.width - mx, paneTop - 36 * p};
    // Below the map the selected unit's line, clear of the map's lower edge and insets.
    int h = std::max(paneHeight - 72 * p, 0);
    int w = h * 640 / 400;
    const int room = page.width - 2 * mx - legendWidth;
    if (w > room) {
        w = std::max(room, 0);
        h = w * 400 / 640;
    }
    const int top = paneTop - 36 * p;
    l.map = {mx, top, mx + w, top - h};
    l.legend = {mx + w + page.digitWidth, top};
    l.description = {mx + w / 2, paneTop - paneHeight + 6 * p};
    return l;
}

}  // namespace tb
