#include "views/BarChart.h"

#include <algorithm>
#include <cmath>

#include "platform/CNumber.h"
#include "platform/qt/DrawContext.h"
#include "views/PlotScales.h"

namespace tb {

// What one vertical drawing worked out before drawing bars.
struct BarChart::Frame {
    int s = 0;   // one text line, negative
    int xo = 0;  // left offset of the axis and bars
    int hb = 0;  // height of the bar area (negative)
    int x1 = 0;  // left of the bars
    int yb = 0;  // baseline
    int total = 0;
    double scale = 0;  // twips per unit (negative: upwards)
    int pixel = 1;
    bool outlines = false;
    LabelRule rule;
    DcRect area;
};

namespace {

int ColourIndex(int series) {
    return 8 + series % 12;
}

DcBrush BrushAt(std::span<const DcBrush> brushes, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < brushes.size() ? brushes[std::size_t(i)]
                                                                  : DcBrush::StockGrey();
}

DcPen PenAt(std::span<const DcPen> pens, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < pens.size() ? pens[std::size_t(i)]
                                                               : DcPen::StockBlack();
}

}  // namespace

std::string BarChart::CategoryText(int k) const {
    if (static_cast<std::size_t>(k) < labels.size() && !labels[std::size_t(k)].empty())
        return labels[std::size_t(k)];
    const float code = static_cast<std::size_t>(k) < codes.size() ? codes[std::size_t(k)] : 0;
    return CFormat("%.*f", decimals, static_cast<double>(code));
}

int BarChart::LabelWidth(DrawContext& dc) const {
    if (labels.empty()) return CodeLabelWidth();
    int widest = 2 * digitWidth;
    for (int k = 1; k <= barCount; ++k)
        widest = std::max(widest, dc.TextExtent(CategoryText(k)).cx);
    return widest;
}

void BarChart::Draw(DrawContext& dc, std::span<const DcBrush> brushes, std::span<const DcPen> pens,
                    const DcRect& area) {
    const int n = barCount;
    if (n <= 0) {
        barWidth = 0;
        return;
    }
    Frame f;
    f.area = area;
    f.s = -21 * fontSize;
    const int d = digitWidth;
    const int w = area.right - area.left;
    const int h = area.bottom - area.top;
    const int v = ValueAxisWidth();
    int reserve = d;
    int below = f.s / 2;
    if (categoryLabelMode == 1) {
        reserve = fontSize > 12 ? 4 * charWidth : 5 * charWidth;
        below = 5 * f.s / 2;
    } else if (categoryLabelMode == 2) {
        reserve = charWidth;
        below = 3 * f.s / 2;
    }
    barWidth = std::min((w - d - reserve - v) / n, 15 * charWidth);
    gap = barWidth / 7;
    f.total = barWidth * n;
    f.xo = 4 * (w - f.total - v) / 10;
    f.outlines = !pens.empty() && barWidth >= charWidth;
    f.rule = ChooseLabelRule(barWidth, LabelWidth(dc), n, f.total);
    if (arrow) below += presentation ? 3 * f.s / 5 : f.s;
    f.hb = h - below;
    f.scale = (f.hb - f.s / 2.0) / DrawingAxisMaximum();
    if (valueAxisMode != 0) DrawValueAxis(dc, f);

    f.x1 = area.left + f.xo + v;
    f.yb = area.top + f.hb;
    dc.Polyline({{f.x1, area.top},
                 {f.x1 + f.total + 1, area.top},
                 {f.x1 + f.total + 1, f.yb},
                 {f.x1, f.yb},
                 {f.x1, area.top}});
    barArea = {f.x1, area.top, f.x1 + f.total + 1, f.yb};
    f.pixel = dc.OnePixel();
    dc.SetTextAlign(align::kCenter | align::kTop);
    for (int k = 1; k <= n; ++k) DrawBar(dc, brushes, pens, f, k);
}

void BarChart::DrawValueAxis(DrawContext& dc, const Frame& f) {
    const int d = digitWidth;
    const int xa = f.area.left + f.xo + ValueAxisWidth() - d;
    const int textX = copyAdjustment ? xa - d / 2 : xa;
    dc.SetTextAlign(align::kRight | align::kTop);
    for (int k = 0; k <= ticks; ++k) {
        const double value = k * static_cast<double>(unit);
        const int y = f.area.top + f.hb - f.s / 2 - static_cast<int>(std::trunc(value * f.scale));
        if (percentLabels) {
            if (ticks < 10 || k == 0 || k == 10) dc.TextOut(textX, y, TickLabel(value, unit) + "%");
        } else {
            dc.TextOut(textX, y, TickLabel(value, unit));
        }
        dc.Line(xa + d / 5, y + f.s / 2, xa + d, y + f.s / 2);
    }
}

void BarChart::DrawBar(DrawContext& dc, std::span<const DcBrush> brushes,
                       std::span<const DcPen> pens, const Frame& f, int k) {
    const int x = f.x1 + (k - 1) * barWidth;
    const int xc = x + barWidth / 2;
    const bool lowered = f.rule.Lowered(k, barCount);
    dc.SelectBrush(BrushAt(brushes, firstColour));
    if (categoryLabelMode != 0 && (f.rule.Labelled(k, barCount) || categoryLabelMode == 2)) {
        dc.Line(xc, f.yb, xc, f.yb + f.s / 2);
        dc.TextOut(xc, f.yb + f.s / 2 + (lowered ? f.s : 0), CategoryText(k));
    }
    const int bottom = copyAdjustment ? f.yb : (f.outlines ? f.yb + 1 : f.yb - f.pixel);
    const int minHeight = copyAdjustment ? std::max(1, f.pixel / 2) : f.pixel;
    auto usePen = [&](int colour) {
        dc.SelectPen(f.outlines ? PenAt(pens, colour) : DcPen::Null());
    };
    if (chartMode == kStackedMode) {
        double c = 0;
        int previousTop = bottom;
        for (int i = 0; i < seriesCount && i < kMaxSeries; ++i) {
            const float value = Value(i, k);
            if (value <= 0) continue;
            c += value;
            const bool ends = maximum - c < 0.01;
            if (ends) c = maximum;
            const int top = f.yb - static_cast<int>(std::trunc(c * f.scale));
            dc.SelectBrush(BrushAt(brushes, ColourIndex(i)));
            usePen(ColourIndex(i));
            dc.Rectangle(x + gap, top, x + barWidth - gap, previousTop);
            previousTop = top;
            if (ends) break;
        }
    } else {
        const float value = Value(0, k);
        if (value > 0) {
            int colour = firstColour;
            if (!colours.empty() && static_cast<std::size_t>(k) < colours.size())
                colour = colours[std::size_t(k)];
            dc.SelectBrush(BrushAt(brushes, colour));
            usePen(colour);
            int rise = static_cast<int>(std::trunc(value * f.scale));
            if (-rise < minHeight) rise = -minHeight;
            dc.Rectangle(x + gap, bottom - rise, x + barWidth - gap, bottom);
        }
    }
    if (arrow && k == selectedBar) DrawArrow(dc, brushes, f, xc);
}

void BarChart::DrawArrow(DrawContext& dc, std::span<const DcBrush> brushes, const Frame& f,
                         int xc) {
    const int s = f.s;
    const bool staggered = f.rule.AnyLowered();
    const int ya = staggered ? f.yb + 3 * s / 5 + 2 * s : f.yb + 4 * s / 5 + s;
    const int a = (presentation && staggered) ? -3 * s / 5 : -s;
    dc.SelectBrush(BrushAt(brushes, 10));
    if (presentation && staggered) {
        dc.Polygon({{xc, ya}, {xc + 3 * a / 4, ya - a}, {xc - 3 * a / 4, ya - a}});
    } else {
        dc.Polygon({{xc, ya},
                    {xc + 3 * a / 5, ya - a / 2},
                    {xc + a / 5, ya - a / 2},
                    {xc + a / 5, ya - a},
                    {xc - a / 5, ya - a},
                    {xc - a / 5, ya - a / 2},
                    {xc - 3 * a / 5, ya - a / 2}});
    }
    const DcRect device =
        dc.LogicalToDevice(DcRect{barArea.left + s, ya, barArea.right - s, ya - a - f.pixel});
    arrowArea = {device.left, device.top, device.right, device.bottom};
}

void BarChart::DrawLegend(DrawContext& dc, std::span<const DcBrush> brushes, const DcRect& area) {
    if (chartMode != kStackedMode) return;
    const int d = digitWidth;
    int left = area.left;
    int boxWidth = 0;
    int nameX = 0;
    if (area.right - area.left < 3 * d + 10 * charWidth) {
        boxWidth = 3 * d / 2;
        nameX = left + d + 2 * (d / 2);
    } else {
        left += d / 2;
        boxWidth = 2 * d;
        nameX = left + 3 * d;
    }
    const int height = std::abs(area.bottom - area.top);
    const int e = fontSize * (seriesCount + 1) * 23 < height ? -23 * fontSize : -21 * fontSize;
    dc.SetTextAlign(align::kLeft | align::kTop);
    int row = area.top;
    for (int i = 0; i < seriesCount && i < kMaxSeries; ++i) {
        dc.SelectBrush(BrushAt(brushes, ColourIndex(i)));
        const int boxTop = row + e / 10;
        dc.Rectangle(left, boxTop, left + boxWidth, boxTop + 8 * e / 10);
        if (static_cast<std::size_t>(i) < seriesNames.size())
            dc.TextOut(nameX, row, seriesNames[std::size_t(i)]);
        row += e;
    }
}

BkMode BarChart::DrawHorizontal(DrawContext& dc, std::span<const DcBrush> brushes,
                                const DcRect& area) {
    const int n = barCount;
    const BkMode previous = dc.SetBkMode(BkMode::Transparent);
    if (n <= 0) {
        barWidth = 0;
        return previous;
    }
    const int d = digitWidth;
    const int thickness = (area.bottom - area.top) / n;
    barWidth = thickness;
    gap = thickness / 7;
    const int room = area.right - area.left - d * (PrintedDigits(maximum) + 2);
    const double scale = room / static_cast<double>(DrawingAxisMaximum());
    const int left = area.left + d;
    const int end = area.top + n * thickness - 1;
    dc.Polyline({{area.right, area.top},
                 {area.right, end},
                 {left, end},
                 {left, area.top},
                 {area.right, area.top}});
    barArea = {left, area.top, area.right, end};
    dc.SetTextAlign(align::kLeft | align::kTop);
    for (int k = 1; k <= n; ++k) {
        const int slotTop = area.top + (k - 1) * thickness;
        const float value = Value(0, k);
        int colour = 8;
        if (!colours.empty() && static_cast<std::size_t>(k) < colours.size())
            colour = colours[std::size_t(k)];
        dc.SelectBrush(BrushAt(brushes, colour));
        const int length = static_cast<int>(std::trunc(scale * value));
        dc.Rectangle(left, slotTop + gap, left + length, slotTop + thickness - gap);
        if (value != 0)
            dc.TextOut(left + length + d / 2, slotTop + gap / 3, CFormat("%.0f", double(value)));
    }
    return previous;
}

}  // namespace tb
