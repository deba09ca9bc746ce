#include "views/PlotArea.h"

#include <algorithm>

namespace tb {
namespace {

void SideMargins(const PlotAreaInput& in, PlotArea& a) {
    switch (in.plotKind) {
        case kPlotScatter:
            // A digit's room on the right: the last x label is centred on the plot's edge.
            a.leftDigits = 22;
            a.rightDigits = 1;
            break;
        case kPlotCurveFit:
        case kPlotCovariance:
            a.leftDigits = 22;
            a.rightDigits = 0;
            break;
        case kPlotAnova:
        case kPlotTTest:
            a.leftDigits = 9;
            a.rightDigits = 10;
            break;
        case kPlotTimeline:
            a.leftDigits = 9;
            a.rightDigits = 3;
            break;
        case kPlotTimeSeries:
            a.leftDigits = 9;
            a.rightDigits = 5;
            break;
        case kPlotFactor:
            if (in.screeMode) {
                a.leftDigits = 9;
                a.rightDigits = 0;
                if (in.xMax < 10) a.markerSize *= 2;
            } else {
                a.leftDigits = 12;
                a.rightDigits = 12;
            }
            break;
        default:
            a.leftDigits = 6;
            a.rightDigits = 0;
            break;
    }
}

// Categories that do not all fit but whose every other one does: two label rows.
bool Staggers(int categories, int slots) {
    return categories > slots && static_cast<int>((categories + 0.5) * 0.5) <= slots;
}

void TimeSeriesLines(const PlotAreaInput& in, PlotArea& a) {
    const int k = (in.height - 2 * in.marginY) / in.lineHeight;
    const int r = (5 * k - 25) / 14;
    switch (in.seriesMode) {
        case 1:
            a.topLines = 2;
            a.bottomLines = r + 3;
            break;
        case 2:
            a.topLines = k - r - 2;
            a.bottomLines = 2;
            break;
        case 3:
            a.topLines = (in.listedCount - 1) / 3 + 2;
            a.bottomLines = 2;
            break;
        default:
            break;
    }
}

void TopBottomLines(const PlotAreaInput& in, PlotArea& a) {
    a.topLines = 1;
    a.bottomLines = 2;
    const int n = in.listedCount;
    const int c = in.controlCount;
    switch (in.plotKind) {
        case kPlotScatter:
        case kPlotCurveFit:
            a.bottomLines = 4;
            break;
        case kPlotAnova:
            if (in.categoricalX && Staggers(in.xCategories, a.labelSlots)) {
                a.bottomLines = 3;
                a.staggered = 1;
            }
            break;
        case kPlotTimeline:
            a.topLines = 2;
            a.bottomLines = in.hasEvents ? (in.presentation ? 5 : 8) : 2;
            break;
        case kPlotTimeSeries:
            TimeSeriesLines(in, a);
            break;
        case kPlotFactor:
            a.bottomLines = in.screeMode ? 3 : 6;
            break;
        case kPlotManova:
            a.topLines = 1;
            if (n - c > 1) a.topLines += std::max(2, (in.legendCategories + 3) / 4);
            // The control texts, two to a line, and a line after them.
            if (n - c > 2) a.topLines += (n - c - 1) / 2 + 1;
            if (Staggers(in.xCategories, a.labelSlots)) {
                a.bottomLines = 3;
                a.staggered = 1;
            }
            break;
        case kPlotCovariance:
            a.topLines = in.legendCategories / 3 + 2;
            break;
        default:
            break;
    }
}

}  // namespace

PlotArea ComputePlotArea(const PlotAreaInput& in) {
    PlotArea a;
    const int d = in.digitWidth;
    const int lh = in.lineHeight;
    a.markerSize = in.presentation ? d / 4 : d / 2;
    SideMargins(in, a);
    const int m = a.markerSize;
    a.plot.left = in.marginX + d * a.leftDigits + m;
    a.plot.right = in.width - d * a.rightDigits - in.marginX - m;
    a.labelSlots = (a.plot.right - a.plot.left) / (7 * in.charWidth);
    a.staggered = 0;
    TopBottomLines(in, a);
    a.plot.top = -(a.topLines * lh + m + in.marginY);
    a.plot.bottom = a.bottomLines * lh - in.height + d + m + in.marginY;
    const int plotWidth = a.plot.right - a.plot.left;
    if (a.plot.top - a.plot.bottom > plotWidth) a.plot.bottom = a.plot.top - plotWidth;
    if (in.plotKind == kPlotScatter || in.plotKind == kPlotCurveFit ||
        in.plotKind == kPlotCovariance)
        a.plot.right = a.plot.left + (a.plot.top - a.plot.bottom);
    if (in.timelineBand) {
        a.band.left = a.plot.left - d;
        a.band.right = a.plot.right + d;
        a.band.top = a.plot.bottom - m - 1;
        a.band.bottom = a.band.top - lh;
    }
    return a;
}

int FontHeightToFit(int height, int textWidth, int room) {
    if (textWidth <= room || textWidth <= 0) return height;
    const long long scaled = static_cast<long long>(height) * std::max(room, 1) / textWidth;
    return static_cast<int>(scaled);
}

int CentreWithin(int centre, int textWidth, int left, int right) {
    const int half = textWidth / 2;
    // Centre alignment puts the line's left end at centre - textWidth / 2.
    if (textWidth >= right - left) return left + half;
    if (centre - half < left) return left + half;
    if (centre - half + textWidth > right) return right - textWidth + half;
    return centre;
}

}  // namespace tb
