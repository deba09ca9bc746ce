#include "analyses/mapping/MapDraw.h"

#include "datastore/FileLayout.h"
#include "platform/qt/DrawContext.h"

namespace tb {

namespace {

constexpr int kSelectedBrush = 14;

std::vector<DcPoint> ToPoints(const std::vector<MapPixel>& pixels) {
    std::vector<DcPoint> out;
    out.reserve(pixels.size());
    for (const MapPixel& p : pixels) out.push_back({p.x, p.y});
    return out;
}

void DrawOverlay(DrawContext& dc, const MapData& data, const MapRect& rect) {
    const MapGeometry& g = data.geometry;
    std::vector<MapPixel> line;
    for (std::int32_t id : g.overlay.segments) {
        BuildPolygonPoints(g, std::span<const std::int32_t>(&id, 1), data.transform, rect, line);
        dc.Polyline(ToPoints(line));
    }
}

void DrawCircle(DrawContext& dc, MapPixel c, int radius) {
    dc.Ellipse(c.x - radius, c.y + radius, c.x + radius, c.y - radius);
}

// The value circles: every unit with a value and a spot inside the design space, the
// selected one last in the highlight brush.
void DrawCircles(DrawContext& dc, const MapBrushes& brushes, const MapRect& rect,
                 const MapData& data, int which, int first, int last) {
    const MapSeries& s = data.maps[static_cast<std::size_t>(which)];
    const MapGeometry& g = data.geometry;
    const CircleSizes sizes = CircleSizesFor(g.radius, rect, s.var.minimum, s.var.maximum);
    const auto radius = [&](float v) { return data.spotFill ? sizes.Radius(v) : sizes.base; };
    const int selected = data.selected[static_cast<std::size_t>(which)];
    for (int p = first; p <= last; ++p) {
        const auto unit = static_cast<std::size_t>(s.order[static_cast<std::size_t>(p)]);
        const float v = s.ValueAt(p);
        const MapLabelPoint spot = g.units[unit].Spot();
        if (p == selected || IsMissing(v) || spot.x <= 0 || spot.x >= kNoSpotX) continue;
        dc.SelectBrush(brushes[static_cast<std::size_t>(8 + s.ClassOfPosition(p))]);
        DrawCircle(dc, SpotCentre(data.transform, rect, spot), radius(v));
    }
    if (selected >= first && selected <= last && selected > 0) {
        const auto unit = static_cast<std::size_t>(s.order[static_cast<std::size_t>(selected)]);
        const float v = s.ValueAt(selected);
        dc.SelectBrush(brushes[kSelectedBrush]);
        DrawCircle(dc, SpotCentre(data.transform, rect, g.units[unit].Spot()),
                   IsMissing(v) ? sizes.base : radius(v));
    }
}

}  // namespace

void DrawMap(DrawContext& dc, const MapBrushes& brushes, const MapRect& rect, const MapData& data,
             int which, int first, int last) {
    const MapSeries& s = data.maps[static_cast<std::size_t>(which)];
    const MapGeometry& g = data.geometry;
    first = std::max(first, 1);
    last = std::min(last, s.Cases());
    if (first > last) return;
    if (first != last && g.hasOverlay) DrawOverlay(dc, data, rect);
    const bool hollow = g.IsPointMap() || data.spotFill;
    const int selected = data.selected[static_cast<std::size_t>(which)];
    std::vector<MapPixel> outline;
    for (int p = first; p <= last; ++p) {
        const auto unit = static_cast<std::size_t>(s.order[static_cast<std::size_t>(p)]);
        const bool isSelected = p == selected;
        if (hollow || (!isSelected && IsMissing(s.ValueAt(p))))
            dc.SelectBrush(DcBrush::Null());
        else if (isSelected)
            dc.SelectBrush(brushes[kSelectedBrush]);
        else
            dc.SelectBrush(brushes[static_cast<std::size_t>(8 + s.ClassOfPosition(p))]);
        for (const auto& poly : g.units[unit].polygons) {
            BuildPolygonPoints(g, poly, data.transform, rect, outline);
            dc.Polygon(ToPoints(outline));
        }
    }
    if (hollow) DrawCircles(dc, brushes, rect, data, which, first, last);
}

void DrawMapWithPointer(DrawContext& dc, const MapBrushes& brushes, const MapRect& rect,
                        const MapData& data, int which) {
    const MapSeries& s = data.maps[static_cast<std::size_t>(which)];
    dc.Save();
    dc.IntersectClipRect({rect.left, rect.top, rect.right, rect.bottom});
    DrawMap(dc, brushes, rect, data, which, 1, s.Cases());
    dc.Restore();
    const int selected = data.selected[static_cast<std::size_t>(which)];
    if (selected < 1 || selected > s.Cases()) return;
    const auto unit = static_cast<std::size_t>(s.order[static_cast<std::size_t>(selected)]);
    const MapPixel tip = SpotTip(data.transform, rect, data.geometry.units[unit].Spot());
    dc.SelectBrush(brushes[0]);
    dc.Polygon(ToPoints(PointerPolygon(tip, rect)));
}

int MapLegendHeight(const MapLegendMetrics& m, const MapData& data, int which, bool headings) {
    const auto rows =
        MapLegendRows(data.maps[static_cast<std::size_t>(which)],
                      data.labels[static_cast<std::size_t>(which)], m.presentation != 0, headings);
    return (m.lineHeight + m.lineHeight / 4) * static_cast<int>(rows.size()) + m.digitWidth;
}

DcRect DrawMapLegend(DrawContext& dc, const MapBrushes& brushes, const MapLegendMetrics& m,
                     int left, int top, const MapData& data, int which, bool headings) {
    const auto rows =
        MapLegendRows(data.maps[static_cast<std::size_t>(which)],
                      data.labels[static_cast<std::size_t>(which)], m.presentation != 0, headings);
    const int rowHeight = m.lineHeight + m.lineHeight / 4;
    const int dw = m.digitWidth;
    const DcRect box{left, top, left + 33 * dw,
                     top - rowHeight * static_cast<int>(rows.size()) - dw};
    dc.SelectBrush(brushes[m.presentation ? 3 : 1]);
    dc.Rectangle(box);
    const unsigned previous = dc.SetTextAlign(align::kLeft | align::kTop);
    const BkMode bk = dc.SetBkMode(BkMode::Transparent);
    int y = top - dw / 2;
    for (const MapLegendRow& row : rows) {
        if (row.mapClass >= 0) {
            dc.SelectBrush(brushes[static_cast<std::size_t>(8 + row.mapClass)]);
            dc.Rectangle(left + dw, y - rowHeight / 8, left + 4 * dw,
                         y - rowHeight + rowHeight / 8);
        }
        dc.TextOut(left + 5 * dw, y, row.low);
        dc.TextOut(left + 15 * dw, y, row.to);
        dc.TextOut(left + 18 * dw, y, row.high);
        dc.SetTextAlign(align::kRight | align::kTop);
        dc.TextOut(left + 32 * dw, y, row.count);
        dc.SetTextAlign(align::kLeft | align::kTop);
        y -= rowHeight;
    }
    dc.SetBkMode(bk);
    dc.SetTextAlign(previous);
    return box;
}

}  // namespace tb
