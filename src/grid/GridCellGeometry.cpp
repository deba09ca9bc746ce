/*
 * Computes where things go in a cell without drawing anything. Text sizes come from measuring
 * functions passed in by the caller, so the results follow whatever font and device the caller
 * uses.
 */
#include "grid/GridCellGeometry.h"

#include <algorithm>

#include "grid/GridCell.h"
#include "platform/CNumber.h"

namespace tb {

namespace {
// Heaviest line on one side: bit for 1 pixel, then << 4 for 2 and << 8 for 3.
int SideWidth(int border, int oneBit) {
    // The heaviest line is tested first, so it wins when several bits of a side are set. For bit
    // 0x4, 0x40 means 2 pixels and 0x400 means 3.
    if (border & (oneBit << 8)) return 3;
    if (border & (oneBit << 4)) return 2;
    if (border & oneBit) return 1;
    return 0;
}
}  // namespace

GridRect BorderInnerRect(const GridRect& cell, int border, int bevelWidth) {
    if (border <= 0) return cell;
    GridRect r = cell;
    // A bevel takes over from the line bits: all four sides move in alike.
    if (border & 0x3000) {
        r.left += bevelWidth;
        r.top += bevelWidth;
        r.right -= bevelWidth;
        r.bottom -= bevelWidth;
        return r;
    }
    r.left += SideWidth(border, 0x1);
    r.top += SideWidth(border, 0x2);
    r.right -= SideWidth(border, 0x4);
    r.bottom -= SideWidth(border, 0x8);
    return r;
}

GridPoint TextOrigin(const GridRect& rect, int alignment, int textWidth, int textHeight,
                     int marginX, int marginY) {
    // -1 has all its bits set and would pass for centred, so "not set" becomes 0, top left.
    if (alignment < 0) alignment = 0;
    GridPoint p{rect.left + marginX, rect.top + marginY};
    if (alignment & gridalign::kCenter) {
        // Centring ignores the margin, and a text wider than the cell starts left of it: 50 in 40
        // gives -5.
        p.x = rect.left + (rect.Width() - textWidth) / 2;
    } else if (alignment & gridalign::kRight) {
        p.x = rect.right - textWidth - marginX;
    }
    if (alignment & gridalign::kVCenter) {
        p.y = rect.top + (rect.Height() - textHeight) / 2;
    } else if (alignment & gridalign::kBottom) {
        p.y = rect.bottom - textHeight - marginY;
    }
    return p;
}

int FitFontHeight(int chars, int cellWidth, int cellHeight,
                  const std::function<GridExtent(int height)>& measure) {
    // Ends the growing loop even if the measured width stops increasing.
    constexpr int kTallest = 500;
    if (chars <= 0 || cellWidth <= 0) return 0;
    // For 5 characters in 100 pixels the first guess is 30; if that measures 120 by 30, the next
    // line corrects it to 25.
    int height = std::max(cellWidth / chars * 3 / 2, 1);
    const GridExtent first = measure(height);
    if (first.cx > 0) height = std::clamp(first.cy * cellWidth / first.cx, 1, kTallest);
    int width = measure(height).cx;
    if (width < cellWidth) {
        while (width < cellWidth && height < kTallest) width = measure(++height).cx;
        --height;
    } else if (width > cellWidth) {
        while (width > cellWidth && height > 1) width = measure(--height).cx;
        --height;
    }
    return std::max(std::min(height, cellHeight), 2);
}

std::string FittedCellText(const std::string& text, int room,
                           const std::function<int(std::string_view)>& width) {
    if (text.empty() || width(text) <= room || !ParseDouble(text)) return text;
    // With 30 pixels of room and marks 8 wide, three fit.
    std::string marks = "#";
    // Bounded, whatever the measure answers.
    while (marks.size() < 2 * text.size() + 8 && width(marks + "#") <= room) marks += '#';
    return marks;
}

}  // namespace tb
