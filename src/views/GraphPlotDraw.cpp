// The graphs the plot helper draws inside its axes.
#include <algorithm>
#include <cmath>

#include "datastore/CaseMatrix.h"
#include "platform/qt/DrawContext.h"
#include "views/GraphLayout.h"
#include "views/GraphPlot.h"

namespace tb {
namespace {

DcPen PenAt(GraphPlot::Pens p, int i) {
    return i >= 0 && std::size_t(i) < p.size() ? p[std::size_t(i)] : DcPen::StockBlack();
}

DcBrush BrushAt(GraphPlot::Brushes b, int i) {
    return i >= 0 && std::size_t(i) < b.size() ? b[std::size_t(i)] : DcBrush::StockGrey();
}

int NextColour(int b) {
    return b >= 19 ? 8 : b + 1;
}

}  // namespace

void GraphPlot::StraightLine() {
    if (line == nullptr) return;
    const double slope = line[0];
    const double intercept = line[1];
    double x1 = scales.xMin;
    double x2 = scales.xMax;
    double y1 = intercept + slope * x1;
    double y2 = intercept + slope * x2;
    auto clip = [&](double& x, double& y) {
        if (slope == 0) return;
        if (y > scales.yMax) {
            x = (scales.yMax - intercept) / slope;
            y = scales.yMax;
        } else if (y < scales.yMin) {
            x = (scales.yMin - intercept) / slope;
            y = scales.yMin;
        }
    };
    clip(x1, y1);
    clip(x2, y2);
    if (slope == 0 && (y1 > scales.yMax || y1 < scales.yMin)) return;
    context->Line(X(x1), Y(y1), X(x2), Y(y2));
}

void GraphPlot::FittedCurve() {
    if (curve == nullptr) return;
    DrawContext& dc = *context;
    const bool inverse =
        std::find(curve->termTypes.begin(), curve->termTypes.end(), 6) != curve->termTypes.end();
    bool lifted = !(inverse && scales.xMin < 0 && scales.xMax > 0);
    bool penDown = false;
    for (int i = 0; i <= 1000; ++i) {
        const double x = scales.xMin + i * (scales.xRange * 0.001);
        const double v = CurveFitValue(*curve, x);
        if (!std::isfinite(v)) {
            penDown = false;
            continue;
        }
        const double clamped = std::clamp(v, double(scales.yMin), double(scales.yMax));
        const bool outside = clamped != v;
        bool move = outside || !penDown;
        if (!lifted && x > 0) {
            lifted = true;
            move = true;
        }
        if (move)
            dc.MoveTo(X(x), Y(clamped));
        else
            dc.LineTo(X(x), Y(clamped));
        penDown = !outside;
    }
}

void GraphPlot::DrawPoints(Brushes brushes, Pens pens) {
    if (setup == nullptr) return;
    DrawContext& dc = *context;
    const int xc = XColumn();
    const int controlMinimum = static_cast<int>(std::trunc(setup->vars[3].minimum));
    for (int j = 1; j <= rows; ++j) {
        for (int c : YColumns()) {
            if (!Usable(j, {xc, c})) continue;
            int brush = 18;
            if (plotKind == kPlotCovariance) {
                if (!Usable(j, {3})) continue;
                brush = 8 + static_cast<int>(Value(3, j)) - controlMinimum;
            }
            const int x = X(Value(xc, j));
            const int y = Y(Value(c, j));
            const DcPen previous = dc.Pen();
            if (residualLines && line != nullptr) {
                const double onLine = line[1] + line[0] * Value(xc, j);
                const double clipped = std::clamp(onLine, double(scales.yMin), double(scales.yMax));
                dc.SelectPen(PenAt(pens, 12));
                dc.Line(x, y, x, Y(clipped));
                dc.SelectPen(previous);
            }
            dc.SelectBrush(BrushAt(brushes, brush));
            Point(x, y);
        }
    }
    if (fitLine) {
        const DcPen previous = dc.SelectPen(PenAt(pens, 9));
        if (plotKind == kPlotCurveFit)
            FittedCurve();
        else
            StraightLine();
        dc.SelectPen(previous);
    }
}

void GraphPlot::DrawResiduals(Brushes, Pens pens) {
    if (setup == nullptr || curve == nullptr) return;
    DrawContext& dc = *context;
    const DcPen previous = dc.SelectPen(PenAt(pens, 12));
    const int zero = Y(0);
    dc.Line(plot.left, zero, plot.right, zero);
    for (int j = 1; j <= rows; ++j) {
        if (!Usable(j, {1, 2})) continue;
        const double x = Value(2, j);
        const double residual = Value(1, j) - CurveFitValue(*curve, x);
        dc.Line(X(x), zero, X(x), Y(residual));
    }
    dc.SelectPen(previous);
}

void GraphPlot::DrawGroupLine(Brushes, Pens pens, int level) {
    const DcPen previous = context->SelectPen(PenAt(pens, level + 7));
    StraightLine();
    context->SelectPen(previous);
}

void GraphPlot::DrawMeansAndRanges(Brushes, Pens pens, const MeansBlock& r) {
    if (setup == nullptr) return;
    DrawContext& dc = *context;
    const int m = markerSize;
    const int minimum = static_cast<int>(std::trunc(setup->vars[2].minimum));
    const int maximum = static_cast<int>(std::trunc(setup->vars[2].maximum));
    bool havePrevious = false;
    DcPoint previousMean;
    for (int c = minimum; c <= maximum; ++c) {
        const std::size_t i = std::size_t(c - minimum);
        if (i >= r.counts.size() || r.counts[i] == 0) continue;
        const int x = X(c);
        const double mean = r.means[i];
        const int ym = Y(mean);
        dc.SelectPen(PenAt(pens, presentation ? 10 : 6));
        dc.Line(x - 2 * m, ym, x + 2 * m, ym);
        dc.SelectPen(PenAt(pens, 12));
        const double high = mean + r.deviations[i];
        const double low = mean - r.deviations[i];
        const int top = Y(std::min(high, double(scales.yMax)));
        const int bottom = Y(std::max(low, double(scales.yMin)));
        dc.Line(x - 2 * m, top, x - 2 * m, bottom);
        dc.Line(x + 2 * m, top, x + 2 * m, bottom);
        if (high <= scales.yMax) dc.Line(x - 2 * m, top, x + 2 * m, top);
        if (low >= scales.yMin) dc.Line(x - 2 * m, bottom, x + 2 * m, bottom);
        if (havePrevious) dc.Line(previousMean.x, previousMean.y, x, ym);
        previousMean = {x, ym};
        havePrevious = true;
    }
}

void GraphPlot::DrawHighlightPoint(Brushes brushes, Pens pens) {
    DrawContext& dc = *context;
    const int m = markerSize;
    const int x = X(highlight.x);
    const int y = Y(highlight.y);
    if (presentation) {
        dc.SelectBrush(BrushAt(brushes, 6));
        dc.Ellipse(x - 2 * m, y + 2 * m, x + 2 * m, y - 2 * m);
        return;
    }
    dc.SelectBrush(BrushAt(brushes, 0));
    const DcPen previous = dc.SelectPen(PenAt(pens, 6));
    dc.Rectangle(x - 2 * m, y + 2 * m, x + 2 * m, y - 2 * m);
    dc.SelectPen(previous);
    dc.SelectBrush(BrushAt(brushes, 8));
    dc.Ellipse(x - m + 1, y + m, x + m + 1, y - m);
}

void GraphPlot::DrawLoadings(Brushes brushes, Pens) {
    if (setup == nullptr || factor == nullptr) return;
    DrawContext& dc = *context;
    const int m = markerSize;
    for (int i = 0; i < setup->listed; ++i) {
        dc.SelectBrush(BrushAt(brushes, i == highlight.row ? 19 : 18));
        Point(X(Loading(i, factor->xFactor)), Y(Loading(i, factor->yFactor)));
    }
    if (scales.yMin != 0 && scales.yMax != 0) dc.Line(plot.left - m, Y(0), plot.right + m, Y(0));
    if (scales.xMin != 0 && scales.xMax != 0) dc.Line(X(0), plot.bottom - m, X(0), plot.top + m);
}

void GraphPlot::DrawScreePoints(Brushes brushes, Pens) {
    if (setup == nullptr || factor == nullptr) return;
    DrawContext& dc = *context;
    const int m = markerSize;
    dc.SelectBrush(BrushAt(brushes, 18));
    for (int i = 0; i < setup->listed && std::size_t(i) < factor->eigenvalues.size(); ++i) {
        const int x = X(i + 1) + 1;
        const int y = Y(factor->eigenvalues[std::size_t(i)]);
        dc.Ellipse(x - m, y + m, x + m, y - m);
    }
}

void GraphPlot::DrawSeriesLines(Brushes brushes, Pens pens) {
    if (setup == nullptr) return;
    DrawContext& dc = *context;
    const int m = markerSize;
    const int n = setup->listed;
    int b = presentation ? 9 : 8;
    for (int i = 1; i < n; ++i) {
        dc.SelectPen(PenAt(pens, b));
        dc.SelectBrush(BrushAt(brushes, b));
        bool previous = false;
        DcPoint last;
        for (int j = 1; j <= rows; ++j) {
            if (!Usable(j, {i, n})) continue;
            const float t = Value(n, j);
            if (t < scales.xMin || t > scales.xMax) continue;
            const DcPoint p{X(t), Y(Value(i, j))};
            if (previous) {
                dc.Line(last.x, last.y, p.x, p.y);
                DrawMarker({last.x - m, last.y + m, last.x + m, last.y - m}, i);
            }
            last = p;
            previous = true;
        }
        if (previous) DrawMarker({last.x - m, last.y + m, last.x + m, last.y - m}, i);
        b = NextColour(b);
    }
}

}  // namespace tb
