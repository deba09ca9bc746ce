// Drawing a shaded map and its legend through DrawContext, in the twips page of a graphic
// view. Brushes are the view's colour table: 8 + class for classes 0..5, 14 the selected
// unit, 0 the pointer, 1 (3 in presentation mode) the legend box.
#pragma once

#include <array>

#include "analyses/mapping/MapData.h"
#include "platform/qt/DrawTypes.h"
#include "views/ColorTable.h"

namespace tb {

class DrawContext;

using MapBrushes = std::array<DcBrush, kColorEntries>;

// The units at sorted positions first..last of map `which` (0 or 1) drawn into rect, with
// the overlay first (when first != last) and the value circles after (point maps, or with
// "Spot Fill" on).
void DrawMap(DrawContext& dc, const MapBrushes& brushes, const MapRect& rect, const MapData& data,
             int which, int first, int last);

// The whole map clipped to rect, then the pointer at the selected unit.
void DrawMapWithPointer(DrawContext& dc, const MapBrushes& brushes, const MapRect& rect,
                        const MapData& data, int which);

// Metrics of the legend's rows and columns, from the view's layout.
struct MapLegendMetrics {
    int lineHeight = 240;
    int digitWidth = 120;
    int presentation = 0;
};

// The height of the legend box DrawMapLegend draws.
int MapLegendHeight(const MapLegendMetrics& m, const MapData& data, int which, bool headings);
// The legend box with its top-left corner at (left, top); returns its rectangle.
DcRect DrawMapLegend(DrawContext& dc, const MapBrushes& brushes, const MapLegendMetrics& m,
                     int left, int top, const MapData& data, int which, bool headings);

}  // namespace tb
