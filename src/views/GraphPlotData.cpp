#include "views/GraphPlotData.h"

#include <cmath>
#include <limits>

#include "datastore/CaseMatrix.h"
#include "platform/CNumber.h"
#include "views/TimelineAxis.h"

namespace tb {
namespace {

double Term(int type, double x) {
    switch (type) {
        case 1:
            return x;
        case 2:
            return x * x;
        case 3:
            return x * x * x;
        case 4:
            return std::log(x);
        case 5:
            return std::sqrt(x);
        case 6:
            return 1.0 / x;
        default:
            return 0;
    }
}

bool Inside(int x, int y, const PlotRect& r, int grow) {
    return x >= r.left - grow && x <= r.right + grow && y <= r.top + grow && y >= r.bottom - grow;
}

}  // namespace

double CurveFitValue(const CurveFitModel& model, double x) {
    double v = model.intercept;
    for (std::size_t i = 0; i < model.coefficients.size() && i < model.termTypes.size(); ++i)
        v += model.coefficients[i] * Term(model.termTypes[i], x);
    return v;
}

void GraphPlotData::SetScales(float xMin, float xMax, float yMin, float yMax) {
    tb::SetScales(scales, xMin, xMax, yMin, yMax, plotKind, categoricalX != 0);
}

void GraphPlotData::ApplyArea(const PlotArea& area) {
    plot = area.plot;
    markerSize = area.markerSize;
    topLines = area.topLines;
    leftDigits = area.leftDigits;
    bottomLines = area.bottomLines;
    rightDigits = area.rightDigits;
    labelSlots = area.labelSlots;
    staggered = area.staggered;
    if (timelineBand) band = area.band;
}

float GraphPlotData::Value(int column, int row) const {
    if (setup == nullptr || column < 0 || column >= setup->FloatColumnCount() || row < 0)
        return kPlotMissing;
    if (static_cast<std::size_t>(row) >= setup->ColumnRoom(column)) return kPlotMissing;
    return setup->Col(column)[row];
}

bool GraphPlotData::Usable(int row, std::initializer_list<int> columns) const {
    if (Value(0, row) == 0 || Value(0, row) == kPlotMissing) return false;
    for (int c : columns)
        if (Value(c, row) == kPlotMissing) return false;
    return true;
}

int GraphPlotData::XColumn() const {
    if (plotKind == kPlotCovariance) return 2;
    return setup != nullptr ? setup->listed : 0;
}

std::vector<int> GraphPlotData::YColumns() const {
    if (plotKind == kPlotCovariance) return {1};
    std::vector<int> cols;
    for (int c = 1; c < XColumn(); ++c) cols.push_back(c);
    return cols;
}

int GraphPlotData::HitTestPoint(int x, int y) {
    if (!Inside(x, y, plot, markerSize)) return 0;
    const int xc = XColumn();
    double best = std::numeric_limits<double>::max();
    int bestRow = 0;
    int bestColumn = 0;
    for (int j = 1; j <= rows; ++j) {
        for (int c : YColumns()) {
            if (!Usable(j, {xc, c})) continue;
            const double dx = X(Value(xc, j)) - x;
            const double dy = Y(Value(c, j)) - y;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d < best) {
                best = d;
                bestRow = j;
                bestColumn = c;
            }
        }
    }
    if (bestRow == 0 || best > (plot.right - plot.left) / 5) return 0;
    highlight = {bestRow, Value(bestColumn, bestRow), Value(xc, bestRow), Value(0, bestRow)};
    const int caseNumber =
        caseNumbers != nullptr ? static_cast<int>(caseNumbers[bestRow]) : bestRow;
    if (caseNames != nullptr && caseNumber >= 0 &&
        static_cast<std::size_t>(caseNumber) < caseNames->size())
        hitText = (*caseNames)[std::size_t(caseNumber)];
    else
        hitText = CFormat("Case Number %d", caseNumber);
    return 1;
}

double GraphPlotData::Loading(int variable, int factorNumber) const {
    if (factor == nullptr || setup == nullptr) return 0;
    const std::vector<double>& m =
        factor->rotation == FactorResults::kRotationNone ? factor->unrotated : factor->rotated;
    const std::size_t at = std::size_t((factorNumber - 1) * setup->listed + variable);
    return at < m.size() ? m[at] : 0;
}

int GraphPlotData::HitTestLoading(int x, int y) {
    if (factor == nullptr || setup == nullptr || !Inside(x, y, plot, 0)) return 0;
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < setup->listed; ++i) {
        const double dx = X(Loading(i, factor->xFactor)) - x;
        const double dy = Y(Loading(i, factor->yFactor)) - y;
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d < best) {
            best = d;
            highlight.row = i;
        }
    }
    return best <= (plot.right - plot.left) / 5 ? 1 : 0;
}

int GraphPlotData::HitTestTimeline(int x, int y) {
    if (!timelineBand || timeline == nullptr) return 0;
    if (y > band.top || y < band.bottom || x < plot.left || x > plot.right) return 0;
    const int k = TimelineStepAt(x, plot.left, plot.right, scales.xMin, scales.xRange);
    return SelectTimelineEvent(*timeline, k, lastStep);
}

int GraphPlotData::GetSelectionMarker(int digitWidth) {
    if (timeline == nullptr || !timeline->hasEvents) return 0;
    const int e = timeline->currentEvent;
    if (e < 0 || e >= timeline->eventCount || e >= kTimelineEvents) return 0;
    const int s = timeline->startStep[std::size_t(e)];
    const int t = timeline->endStep[std::size_t(e)];
    eventStartX = s < scales.xMin ? plot.left : X(s);
    eventEndX = t > scales.xMax ? plot.right : X(t);
    eventRect = {eventStartX - digitWidth / 2, plot.top, eventEndX + digitWidth / 2,
                 band.bottom + digitWidth / 2};
    return 1;
}

}  // namespace tb
