/*
 * Draws and measures a cell holding a number, optional stars after it and an optional count on a
 * second line. SplitCountCell yields the three parts; number and count end at a common right edge,
 * and the stars start there. GetBestSize reserves the same star room as Draw, so the two must
 * change together.
 */
#include "grid/NumberCountCellType.h"

#include <algorithm>

#include "grid/GridCellPainter.h"
#include "grid/GridFont.h"
#include "grid/GridState.h"
#include "platform/qt/DrawContext.h"

namespace tb {

namespace {

const std::string& ShownText(const GridCell& cell) {
    // A negative style is taken as 0; in two's complement -1 has bit 8 set and would wrongly pick
    // the label.
    return (std::max(cell.cellTypeStyle, 0) & 8) ? cell.label : cell.text;
}

}  // namespace

void NumberCountCellType::Draw(DrawContext& dc, const GridRect& rect, const GridCell& cell,
                               bool highlighted, double fontScale) {
    const GridState* s = State();
    const GridSystemColors colors = s ? s->colors : GridSystemColors();
    const GridFont* defaultFont = s ? s->defaultFont : nullptr;
    GridColor fore = highlighted ? cell.highlightTextColor : cell.textColor;
    GridColor back = highlighted ? cell.highlightBackColor : cell.backColor;
    // A negative colour means none was set in the cell, so the system's colour for that state
    // steps in.
    if (fore < 0) fore = highlighted ? colors.highlightText : colors.windowText;
    if (back < 0) back = highlighted ? colors.highlight : colors.window;

    const DcRect r{rect.left, rect.top, rect.right, rect.bottom};
    dc.FillSolidRect(r, GridToDcColor(back));
    // Clip, font and colours set from here on are undone by Restore, so they do not leak into the
    // next cell.
    dc.Save();
    dc.IntersectClipRect(r);
    dc.SelectFont(ScaledGridFont(GridCellFont(cell.font, defaultFont), fontScale));
    dc.SetTextColor(GridToDcColor(fore));
    dc.SetBkMode(BkMode::Transparent);
    dc.SetTextAlign(align::kLeft | align::kTop);
    // Measured after SelectFont, as the extents depend on the font. In print the margins grow with
    // them: a probe 320 wide and 90 high gives 320 / 16 + 1 = 21 and 90 / 9 + 1 = 11, where the
    // screen has 3 and 1.
    const DcSize probe = dc.TextExtent("Wg)");
    const int lineHeight = probe.cy;
    const int margin = dc.IsPrinting() ? probe.cx / 16 + 1 : 3;
    const int top = rect.top + (dc.IsPrinting() ? lineHeight / 9 + 1 : 1);
    // Room for " **" is kept even without stars, so numbers line up down a column.
    const int edge = rect.right - dc.TextExtent(" **").cx - margin;

    const CountCellParts parts = SplitCountCell(ShownText(cell));
    dc.TextOut(edge - dc.TextExtent(parts.number).cx, top, parts.number);
    if (!parts.stars.empty()) dc.TextOut(edge, top, parts.stars);
    if (!parts.count.empty())
        dc.TextOut(edge - dc.TextExtent(parts.count).cx, top + lineHeight, parts.count);
    dc.Restore();
}

GridExtent NumberCountCellType::GetBestSize(const GridCell& cell) {
    const GridState* s = State();
    const DcFont font = GridCellFont(cell.font, s ? s->defaultFont : nullptr);
    const int lineHeight = GridTextExtent(font, "Wg)").cy;
    const CountCellParts parts = SplitCountCell(ShownText(cell));
    GridExtent size{0, lineHeight};
    if (!parts.count.empty()) {
        size.cx = GridTextExtent(font, parts.count).cx;
        // A count needs the second line: a line height of 16 gives 35.
        size.cy = 2 * lineHeight + 3;
    }
    size.cx = std::max(size.cx, GridTextExtent(font, parts.number).cx);
    // Added to the wider of the two lines, whether or not there are stars, to match the edge in
    // Draw.
    size.cx += GridTextExtent(font, " **").cx;
    return size;
}

}  // namespace tb
