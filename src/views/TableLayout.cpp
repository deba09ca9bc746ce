#include "views/TableLayout.h"

#include <algorithm>

namespace tb {
namespace {

int ToPixels(int twips, int dpi) {
    return twips * dpi / 1440;
}

int ToTwips(int pixels, int dpi) {
    return pixels * 1440 / dpi;
}

PixelSize Fitted(const TableGridFacts& grid, int maxWidth, int maxHeight) {
    if (!grid.fittedSize) return {std::max(0, maxWidth), std::max(0, maxHeight)};
    return grid.fittedSize(std::max(0, maxWidth), std::max(0, maxHeight));
}

}  // namespace

int TextLinesAllowed(const TableLayoutInput& in, int windowLines) {
    int reserved = in.extraLines ? in.extraLineCount : 0;
    if (in.second.exists && in.second.shown)
        reserved += in.second.lastRow > 2 ? in.second.lastRow + 2 : 3;
    if (in.first.shown) reserved += 3;
    if (in.hasNotes) reserved += 3;
    return windowLines - reserved;
}

TableLayout LayoutTableView(const TableLayoutInput& in) {
    TableLayout out;
    int y = in.marginY;
    if (in.showText) {
        out.textRectLeft = in.marginX;
        out.textRectTop = -in.marginY;
        out.textRectRight = in.width - in.marginX;
        out.textRectBottom = in.marginY - in.height;
        const int lineHeight = std::max(1, in.textLineHeight);
        const int allowed = std::max(0, TextLinesAllowed(in, in.height / lineHeight)) * lineHeight;
        out.textHeight = in.textHeight;
        if (out.textHeight > allowed) {
            out.textHeight = allowed;
            out.textRectBottom = out.textRectTop - allowed;
        }
        y += out.textHeight;
    }
    if (in.extraLines) {
        out.extraLinesY = -y;
        y += in.extraLineCount * (in.lineStep < 0 ? -in.lineStep : in.lineStep);
    }
    y += in.marginY;

    if (in.second.exists && in.second.shown) {
        const PixelSize size = Fitted(in.second, ToPixels(in.width - 2 * in.marginX, in.dpiX),
                                      ToPixels(in.height - in.marginY - y, in.dpiY));
        out.second = {ToPixels(in.marginX, in.dpiX), ToPixels(y, in.dpiY), size.cx, size.cy};
        y += ToTwips(size.cy, in.dpiY) + in.marginY;
    }

    if (in.first.exists) {
        int x = in.marginX;
        int minWidth = 0, minHeight = 0;
        if (in.first.axisTitles) {
            const int sw = in.first.sideWidth;
            const int th = in.first.headingHeight;
            minWidth = th / 4 + in.first.columnTitleWidth + sw;
            minHeight = th + th / 4 + in.first.rowTitleWidth;
            x += th;
            y += th;
        }
        PixelSize size;
        if (in.first.shown) {
            size = Fitted(in.first, ToPixels(in.width - in.marginX - x, in.dpiX),
                          ToPixels(in.height - y - in.marginY, in.dpiY));
            if (in.first.axisTitles) {
                size.cx = std::max(size.cx, ToPixels(minWidth, in.dpiX));
                size.cy = std::max(size.cy, ToPixels(minHeight, in.dpiY));
            }
        }
        size.cx = std::max(0, size.cx);
        out.first = {ToPixels(x, in.dpiX), ToPixels(y, in.dpiY), size.cx, size.cy};
        y += ToTwips(size.cy, in.dpiY) + in.marginY;
    }

    if (in.hasNotes) {
        out.notes = {ToPixels(in.marginX, in.dpiX), ToPixels(y, in.dpiY),
                     std::max(0, ToPixels(in.width - 2 * in.marginX, in.dpiX)),
                     std::max(0, ToPixels(in.height - y - in.marginY, in.dpiY))};
    }
    return out;
}

}  // namespace tb
