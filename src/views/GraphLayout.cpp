#include "views/GraphLayout.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace tb {
namespace {

int TwipsToDevice(int twips, int dpi) {
    return static_cast<int>(std::lround(twips * static_cast<double>(dpi) / 1440.0));
}

}  // namespace

int LayoutPageSize(GraphLayout& layout, const FontMeasures& font, int width, int height, int mode,
                   int presentation, int dpiX, int dpiY) {
    const int oldWidth = layout.pageWidth;
    const int oldHeight = layout.pageHeight;
    if (mode != kLayoutRestore) {
        layout.charWidth = font.charWidth;
        layout.digitWidth = font.digitWidth;
        layout.lineHeight = font.textHeight + font.textHeight / 20;
    }
    const int w = layout.charWidth;
    const int d = layout.digitWidth;
    if (presentation == 0) {
        layout.graphWidth = 28 * (w + d);
        layout.graphHeight = 21 * layout.lineHeight;
    } else {
        layout.graphWidth = 15 * w + 18 * d;
        layout.graphHeight = 14 * layout.lineHeight;
    }
    layout.textWidth = layout.graphWidth;
    layout.pageWidth = layout.graphWidth + 2 * layout.marginX;
    layout.pageHeight = layout.graphHeight + 2 * layout.marginY;
    if (mode == kLayoutInitial) {
        layout.minWidth = layout.pageWidth;
        layout.minHeight = layout.pageHeight;
        layout.minDeviceWidth = TwipsToDevice(layout.pageWidth, dpiX);
        layout.minDeviceHeight = TwipsToDevice(layout.pageHeight, dpiY);
    } else if (mode == kLayoutResize) {
        layout.tooSmall = (width < layout.minWidth || height < layout.minHeight) ? 1 : 0;
    }
    if (mode != kLayoutRestore && layout.pageWidth == oldWidth && layout.pageHeight == oldHeight)
        return 0;
    return 1;
}

bool ResizeNeedsLayout(GraphLayout& layout, int cx, int cy, int twipsWidth, int twipsHeight) {
    if (cx <= 0 || cy <= 0) return false;
    if (cx == layout.clientWidth && cy == layout.clientHeight) return false;
    layout.clientWidth = cx;
    layout.clientHeight = cy;
    const bool bigEnough = twipsWidth >= layout.minWidth && twipsHeight >= layout.minHeight;
    return bigEnough || layout.tooSmall == 0;
}

ContentSize ScrollContentSize(int pageWidth, int pageHeight, int drawnRight, int drawnBottom,
                              int marginX, int marginY, int clientWidth, int clientHeight) {
    ContentSize s{pageWidth, pageHeight};
    // Two pixels of slack: a drawing grown to the window may end a rounding past its edge.
    constexpr int kSlack = 30;
    if (drawnRight != INT_MIN && drawnRight > clientWidth + kSlack)
        s.width = std::max(s.width, drawnRight + marginX);
    if (drawnBottom != INT_MAX && -drawnBottom > clientHeight + kSlack)
        s.height = std::max(s.height, -drawnBottom + marginY);
    return s;
}

void FitPageToPaper(GraphLayout& layout, int printableWidth, int printableHeight) {
    if (layout.pageWidth <= 0 || printableWidth <= 0 || printableHeight <= 0) return;
    const double grow = static_cast<double>(printableWidth) / layout.pageWidth;
    const int height = static_cast<int>(std::lround(layout.pageHeight * std::max(grow, 1.0)));
    // Never past the paper: what hangs at the page's foot (a legend) stays on it.
    const int newHeight = std::min(height, printableHeight);
    layout.graphWidth += printableWidth - layout.pageWidth;
    layout.textWidth = layout.graphWidth;
    layout.graphHeight += newHeight - layout.pageHeight;
    layout.pageWidth = printableWidth;
    layout.pageHeight = newHeight;
}

}  // namespace tb
