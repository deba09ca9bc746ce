// The axes of the plot helper: frame, ticks, end labels, titles and the timeline band.
#include <algorithm>
#include <cmath>

#include "datastore/CaseMatrix.h"
#include "platform/CNumber.h"
#include "platform/qt/DrawContext.h"
#include "platform/FormatNumber.h"
#include "views/GraphLayout.h"
#include "views/GraphPlot.h"
#include "views/TimelineAxis.h"

namespace tb {
namespace {

DcPen PenAt(GraphPlot::Pens p, int i) {
    return i >= 0 && std::size_t(i) < p.size() ? p[std::size_t(i)] : DcPen::StockBlack();
}

DcBrush BrushAt(GraphPlot::Brushes b, int i) {
    return i >= 0 && std::size_t(i) < b.size() ? b[std::size_t(i)] : DcBrush::StockGrey();
}

DcColor ColorAt(const ColorTable& t, int i) {
    const RgbEntry& e = t[std::size_t(i)];
    return DcColor::Rgb(e.red, e.green, e.blue);
}

}  // namespace

void GraphPlot::DrawAxes(const ColorTable& colors, Brushes brushes, Pens pens) {
    DrawContext& dc = *context;
    const DcFont bold{"Arial", -20 * layout->FontSize(), 700};
    const DcFont viewFont = dc.SelectFont(bold);
    const DcColor textColor = dc.TextColor();
    const DcPen pen = dc.Pen();
    const int m = markerSize;
    const DcBrush brush = dc.SelectBrush(DcBrush::Null());
    dc.Rectangle(plot.left - m, plot.top + m, plot.right + m, plot.bottom - m);
    dc.SelectBrush(brush);
    DrawYAxis(pens);
    dc.SelectFont(viewFont);
    const bool titled = plotKind != kPlotTimeline && plotKind != kPlotTimeSeries;
    if (titled) DrawTitles(colors, bold);
    dc.SetTextColor(textColor);
    dc.SelectFont(viewFont);
    dc.SelectPen(pen);
    if (categoricalX)
        DrawCategoryAxis();
    else if (plotKind == kPlotTimeline && timelineBand)
        DrawTimelineBand(brushes, pens);
    else if (!(plotKind == kPlotTimeSeries && seriesMode <= 1))
        DrawXAxis(pens);
    dc.SetTextColor(textColor);
    dc.SelectFont(viewFont);
    dc.SelectPen(pen);
    if (plotKind == kPlotFactor) scales.xStep = 1;
}

void GraphPlot::DrawYAxis(Pens pens) {
    DrawContext& dc = *context;
    const int m = markerSize;
    const int d = layout->digitWidth;
    const int lh = layout->lineHeight;
    ForEachTick(scales.yMin, scales.yMax, scales.yStep, [&](float t) {
        const int y = Y(t);
        dc.Line(plot.left - m, y, plot.left - d, y);
        if (timelineBand && static_cast<long long>(std::trunc(t)) % 10 == 0) {
            const DcPen previous = dc.SelectPen(PenAt(pens, 1));
            dc.Line(plot.left, y, plot.right, y);
            dc.SelectPen(previous);
        }
    });
    // Only the two ends are labelled, in the view's font.
    dc.SetTextAlign(align::kRight | align::kTop);
    const int decimals = plotKind == kPlotFactor ? 3 : 0;
    const int x = plot.left - d - (plotKind == kPlotFactor ? m : 0);
    dc.SelectFont(DcFont{"Arial", -20 * layout->FontSize()});
    dc.TextOut(x, plot.bottom + lh / 2, FormatNumber(scales.yMin, decimals, 10));
    dc.TextOut(x, plot.top + lh / 2, FormatNumber(scales.yMax, decimals, 10));
}

void GraphPlot::DrawTitles(const ColorTable& colors, const DcFont& bold) {
    DrawContext& dc = *context;
    const int d = layout->digitWidth;
    const int lh = layout->lineHeight;
    dc.SelectFont(bold);
    dc.SetTextColor(ColorAt(colors, presentation ? 11 : 8));
    dc.SetTextAlign(align::kCenter | align::kTop);
    // The y title stands letter below letter left of the axis. The letters overlap by a fifth
    // of a line: an opaque background would paint over the one above ("_" of "LIFE_EXP").
    const BkMode oldMode = dc.SetBkMode(BkMode::Transparent);
    const int middle = (plot.top + plot.bottom) / 2;
    int y = std::min(middle + int(yTitle.size() / 2) * lh, plot.top - lh / 2);
    for (char c : yTitle) {
        if (y <= plot.bottom + lh) break;
        // "_" sits low in its cell, on the next letter's top: it is raised into the gap.
        dc.TextOut(plot.left - 3 * d, c == '_' ? y + lh / 3 : y, std::string(1, c));
        y -= 4 * lh / 5;
    }
    dc.SetBkMode(oldMode);
    std::string spaced;
    for (char c : xTitle) {
        if (!spaced.empty()) spaced += ' ';
        spaced += c;
    }
    const int lines = staggered ? 2 : 1;
    dc.TextOut((plot.left + plot.right) / 2, plot.bottom - d - lines * lh + lh / 5, spaced);
}

void GraphPlot::DrawXAxis(Pens pens) {
    DrawContext& dc = *context;
    const int m = markerSize;
    const int d = layout->digitWidth;
    const float step = plotKind == kPlotFactor ? 1.0f : scales.xStep;
    ForEachTick(scales.xMin, scales.xMax, step,
                [&](float t) { dc.Line(X(t), plot.bottom - m, X(t), plot.bottom - d); });
    dc.SetTextAlign(align::kCenter | align::kTop);
    const int y = plot.bottom - d - (plotKind == kPlotFactor ? m : 0);
    if (plotKind == kPlotTimeSeries && timeSeries != nullptr) {
        dc.TextOut(plot.left, y, timeSeries->firstPeriodLabel);
        dc.TextOut(plot.right, y, timeSeries->lastPeriodLabel);
        return;
    }
    const bool loadings = plotKind == kPlotFactor &&
                          !(factor != nullptr && factor->plotMode == FactorResults::kScreeMode);
    const int decimals = loadings ? 3 : 0;
    dc.TextOut(plot.left, y, FormatNumber(scales.xMin, decimals, 10));
    dc.TextOut(plot.right, y, FormatNumber(scales.xMax, decimals, 10));
}

void GraphPlot::DrawCategoryAxis() {
    DrawContext& dc = *context;
    const int m = markerSize;
    const int d = layout->digitWidth;
    const int lh = layout->lineHeight;
    const int minimum = CategoryMinimum();
    const int categories =
        CategoryCount(plotKind == kPlotManova && setup != nullptr ? setup->listed : 2);
    const bool all = categories <= labelSlots;
    // The MANOVA axis runs over category positions 1 .. categories, not over the values.
    const float last = plotKind == kPlotManova ? float(minimum + categories - 1) : scales.xMax;
    dc.SetTextAlign(align::kCenter | align::kTop);
    for (int c = minimum; c <= last; ++c) {
        const int x = plotKind == kPlotManova ? X((c - minimum + 0.5) + scales.xMin) : X(c);
        dc.Line(x, plot.bottom - m, x, plot.bottom - d);
        const int position = c - minimum + 1;
        const bool ends = c == minimum || c + 1 > last;
        if (!all && !staggered && !ends) continue;
        const int lower = (staggered && c % 2 != 0) ? -lh : 0;
        if (position >= 0 && std::size_t(position) < categoryLabels.size())
            dc.TextOut(x, plot.bottom - d + lower, categoryLabels[std::size_t(position)]);
    }
}

void GraphPlot::DrawTimelineBand(Brushes brushes, Pens pens) {
    DrawContext& dc = *context;
    const int d = layout->digitWidth;
    const int lh = layout->lineHeight;
    const int m = markerSize;
    dc.FillRect({band.left, band.top, band.right, band.bottom}, BrushAt(brushes, 0));
    const bool events = timeline != nullptr && timeline->hasEvents && GetSelectionMarker(d);
    const int middle = (band.top + band.bottom) / 2;
    if (events) {
        const int e = timeline->currentEvent;
        const int s = timeline->startStep[std::size_t(e)];
        const int t = timeline->endStep[std::size_t(e)];
        dc.SelectPen(PenAt(pens, 6));
        dc.SelectBrush(BrushAt(brushes, 6));
        auto triangle = [&](int x) {
            dc.Polygon({{x - d / 2, band.bottom + d / 2},
                        {x + d / 2, band.bottom + d / 2},
                        {x, band.top - d / 2}});
        };
        const bool sIn = s >= scales.xMin && s <= scales.xMax;
        const bool tIn = t >= scales.xMin && t <= scales.xMax;
        if (sIn) triangle(eventStartX);
        if (t != s && (sIn || tIn)) {
            if (tIn) triangle(eventEndX);
            dc.Polygon({{eventStartX, band.bottom + d / 2},
                        {eventEndX, band.bottom + d / 2},
                        {eventEndX, band.top - d / 2},
                        {eventStartX, band.top - d / 2}});
        }
    }
    const std::vector<int> labelled = timeline != nullptr
                                          ? LabelledTimeSteps(*timeline, scales.xMin, scales.xMax)
                                          : std::vector<int>{};
    dc.SetTextAlign(align::kCenter | align::kTop);
    for (int k = static_cast<int>(std::trunc(scales.xMin)); k <= scales.xMax; ++k) {
        const int x = X(k);
        if (std::find(labelled.begin(), labelled.end(), k) != labelled.end()) {
            dc.SelectPen(PenAt(pens, 1));
            dc.Line(x, plot.top + m, x, plot.bottom - m);
            dc.SelectPen(PenAt(pens, 4));
            dc.Line(x, middle + lh / 2, x, middle - lh / 2);
            dc.TextOut(x, band.bottom, timeline->StepLabel(k));
        } else {
            dc.SelectPen(PenAt(pens, 1));
            dc.Line(x, middle + d / 2, x, middle - d / 2);
        }
    }
    if (events) {
        const DcPen dotted{PenStyle::Dot, presentation ? d / 5 : 2, PenAt(pens, 6).color};
        dc.SelectPen(dotted);
        dc.Line(eventStartX, plot.top, eventStartX, plot.bottom);
        if (eventEndX != eventStartX) dc.Line(eventEndX, plot.top, eventEndX, plot.bottom);
    }
    dc.SelectPen(PenAt(pens, 4));
    const DcBrush previous = dc.SelectBrush(DcBrush::Null());
    dc.Rectangle(band.left, band.top, band.right, band.bottom);
    dc.SelectBrush(previous);
}

}  // namespace tb
