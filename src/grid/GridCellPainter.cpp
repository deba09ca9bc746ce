/*
 * Paints one grid cell at a time. Paint draws the border, hands the rectangle left inside it to
 * the drawing for the cell's type, and puts the focus frame on top. The built-in types other than
 * the arrow get their text and its background from DrawText, so colours, clipping and margins are
 * settled in one place. The settings in s_ supply the colours for whatever a cell leaves unset,
 * and fontScale_ adapts fonts and rules to the printer.
 */
#include "grid/GridCellPainter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "grid/GridCellGeometry.h"
#include "grid/GridCellTypes.h"
#include "grid/GridCore.h"
#include "grid/GridDrawnCellType.h"
#include "grid/GridFont.h"
#include "platform/CNumber.h"
#include "platform/qt/DrawContext.h"

namespace tb {

// Red sits in the low byte: 0x0000FF gives (255, 0, 0). "Not set" comes out black, so callers put
// in the window colours before calling.
DcColor GridToDcColor(GridColor c) {
    if (c < 0) c = 0;
    return DcColor::Rgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

namespace {
DcRect ToDc(const GridRect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// Lines are filled rectangles one pixel thick; x2 itself is not painted, which matches the right
// and bottom edges of the rectangles used here.
void HLine(DrawContext& dc, int x1, int x2, int y, DcColor c) {
    dc.FillSolidRect({x1, y, x2, y + 1}, c);
}
void VLine(DrawContext& dc, int x, int y1, int y2, DcColor c) {
    dc.FillSolidRect({x, y1, x + 1, y2}, c);
}
// The arrow type's glyph: how many triangles and which way they point (0 = none).
struct ArrowGlyph {
    int count = 0;
    int direction = 1;  // 1 right, -1 left
};
// The exact values 32 and 128 point left and are tested first, because 32 would otherwise fall
// into the range up to 64. So 16 gives one triangle to the right, 64 two, and 256 none.
ArrowGlyph ArrowFor(int style) {
    if (style == 32) return {1, -1};
    if (style == 128) return {2, -1};
    if (style <= 16) return {1, 1};
    if (style <= 64) return {2, 1};
    return {};
}

// Small solid triangles, 7 pixels high, centred in `r`, in a one-pixel pen of `color`.
void DrawArrow(DrawContext& dc, const GridRect& r, int style, DcColor color) {
    const ArrowGlyph g = ArrowFor(style);
    const int cx = r.left + r.Width() / 2;
    const int cy = r.top + r.Height() / 2;
    dc.SelectPen(DcPen::Solid(color));
    dc.SelectBrush(DcBrush::Solid(color));
    for (int i = 0; i < g.count; ++i) {
        // Two triangles to the right have their bases at cx - 4 and cx + 1 and their tips at cx -
        // 1 and cx + 4, so the pair is centred. The direction factor mirrors this for the left.
        const int base = g.count == 1 ? cx - 2 * g.direction : cx + (i == 0 ? -4 : 1) * g.direction;
        dc.Polygon({{base, cy - 3}, {base, cy + 3}, {base + 3 * g.direction, cy}});
    }
}

// Has to rank the bits as BorderInnerRect does, so that the lines drawn on screen fill just the
// strip taken off the cell.
int Heaviest(int border, int bit) {
    if (border & (bit << 8)) return 3;
    if (border & (bit << 4)) return 2;
    return (border & bit) ? 1 : 0;
}
}  // namespace

// Draws the border and returns the rectangle inside it, in which Paint then draws the content. A
// border of 0 or "not set" draws nothing and gives back the whole cell.
GridRect GridCellPainter::DrawBorder(DrawContext& dc, const GridRect& r, int border) const {
    if (border <= 0) return r;
    const DcColor black = colors::kBlack;
    if (border & 0x3000) {
        // Sunken wins if both bevel bits are set. Dark on the top and left makes the cell look
        // pressed in; light there makes it look raised.
        const bool sunken = (border & 0x1000) != 0;
        const DcColor light = colors::kWhite;
        const DcColor dark = GridToDcColor(s_.colors.buttonShadow);
        const DcColor topLeft = sunken ? dark : light;
        const DcColor bottomRight = sunken ? light : dark;
        // Each round draws a ring one pixel further in, until the bevel width is reached.
        for (int i = 0; i < s_.bevelWidth; ++i) {
            HLine(dc, r.left + i, r.right - i, r.top + i, topLeft);
            VLine(dc, r.left + i, r.top + i, r.bottom - i, topLeft);
            HLine(dc, r.left + i, r.right - i, r.bottom - 1 - i, bottomRight);
            VLine(dc, r.right - 1 - i, r.top + i, r.bottom - i, bottomRight);
        }
        return BorderInnerRect(r, border, s_.bevelWidth);
    }
    // On paper a rule is as heavy as on screen: one screen pixel is fontScale_ printer pixels,
    // so the rules between cells do not thin away to nothing.
    const int weight = std::max(1, static_cast<int>(std::lround(fontScale_)));
    // Heavier rules are made of one-pixel lines added towards the inside: at a fontScale_ of 4.2
    // the weight is 4, so a 2-pixel rule takes 8 lines.
    for (int i = 0; i < Heaviest(border, 0x1) * weight; ++i)
        VLine(dc, r.left + i, r.top, r.bottom, black);
    for (int i = 0; i < Heaviest(border, 0x2) * weight; ++i)
        HLine(dc, r.left, r.right, r.top + i, black);
    for (int i = 0; i < Heaviest(border, 0x4) * weight; ++i)
        VLine(dc, r.right - 1 - i, r.top, r.bottom, black);
    for (int i = 0; i < Heaviest(border, 0x8) * weight; ++i)
        HLine(dc, r.left, r.right, r.bottom - 1 - i, black);
    return BorderInnerRect(r, border, s_.bevelWidth);
}

// Gives the index of the button held down, or -1 for none, also when there is no core or the type
// has no buttons. The answer belongs to the type, not to one cell, so Paint asks only for the
// current cell.
int GridCellPainter::PressedButton(int cellType) const {
    const GridCellType* type = core_ ? core_->GetCellTypeById(cellType) : nullptr;
    if (const auto* list = dynamic_cast<const GridDropListType*>(type))
        return list->Pressed() ? 0 : -1;
    if (const auto* spin = dynamic_cast<const GridSpinType*>(type)) return spin->PressedButton();
    return -1;
}

void GridCellPainter::DrawFitted(DrawContext& dc, const GridRect& r, const GridCell& cell,
                                 bool highlighted) const {
    const int style = std::max(cell.cellTypeStyle, 0);
    const std::string& text = (style & 8) ? cell.label : cell.text;
    DcFont font = dc.Font();
    // The same font copy is measured and then drawn, so the weight set here counts in the fitted
    // width as well.
    font.weight = 600;
    font.escapement = 0;
    const int height =
        FitFontHeight(static_cast<int>(text.size()), r.Width(), r.Height(), [&](int h) {
            font.height = h;
            // Each trial font is selected between Save and Restore, so the context has its own
            // font back after measuring.
            dc.Save();
            dc.SelectFont(font);
            const DcSize e = dc.TextExtent(text);
            dc.Restore();
            return GridExtent{e.cx, e.cy};
        });
    if (height <= 0) {  // nothing to fit: the plain text drawing
        DrawText(dc, r, cell, highlighted, false);
        return;
    }
    font.height = height;
    DrawText(dc, r, cell, highlighted, false, &font);
}

// Fills the rectangle and draws the text in one of three ways: wrapped, cut with an ellipsis, or
// on one line at the cell's alignment. A fitted font, when given, replaces the cell's font and is
// not scaled again.
void GridCellPainter::DrawText(DrawContext& dc, const GridRect& r, const GridCell& cell,
                               bool highlighted, bool label, const DcFont* fitted) const {
    const GridColor fore = highlighted ? cell.highlightTextColor : cell.textColor;
    const GridColor back = highlighted ? cell.highlightBackColor : cell.backColor;
    dc.FillSolidRect(ToDc(r), GridToDcColor(back < 0 ? s_.colors.window : back));
    // "Not set" is -1, which has all bits set and would switch on every style, so it counts as 0.
    const int style = std::max(cell.cellTypeStyle, 0);
    std::string text = (label || (style & 8)) ? cell.label : cell.text;
    // Comes after the fill, so an empty cell still gets its background.
    if (text.empty()) return;
    dc.Save();
    dc.IntersectClipRect(ToDc(r));
    if (fitted)
        dc.SelectFont(*fitted);
    else if (cell.font || s_.defaultFont || dc.IsPrinting())
        dc.SelectFont(ScaledGridFont(GridCellFont(cell.font, s_.defaultFont), fontScale_));
    dc.SetTextColor(GridToDcColor(fore < 0 ? s_.colors.windowText : fore));
    dc.SetBkMode(BkMode::Transparent);
    const DcSize ext = dc.TextExtent(text);
    int marginX = 3, marginY = 1;
    if (dc.IsPrinting()) {
        // Fixed pixel margins would be tiny on paper, so they are taken from the size of a sample
        // text: 160 by 90 gives 160 / 16 + 1 = 11 and 90 / 9 + 1 = 11.
        const DcSize probe = dc.TextExtent("Wg!");
        marginX = probe.cx / 16 + 1;
        marginY = probe.cy / 9 + 1;
    }
    if (style & 2) {  // word wrap from the top left
        // Wrapped text ignores the alignment and does not go through the check for numbers that
        // are too wide. The no-prefix flag keeps an ampersand as a plain character.
        DcRect box = ToDc(r);
        dc.DrawText(text, box, textfmt::kWordBreak | textfmt::kNoPrefix);
    } else if ((style & 4) && ext.cx > r.Width() - 6) {  // cut with an ellipsis
        const int dots = dc.TextExtent("...").cx;
        // The text is clipped where the dots begin. In a cell from 0 to 100 with dots 12 wide, the
        // cut is at 85 and the dots end at 97, 3 short of the edge.
        const int cut = r.right - 3 - dots;
        const int y = TextOrigin(r, cell.alignment, ext.cx, ext.cy, marginX, marginY).y;
        dc.Save();
        // In a very narrow cell the cut falls left of the cell; the limit keeps the clip rectangle
        // from turning inside out.
        dc.IntersectClipRect({r.left, r.top, std::max(cut, r.left), r.bottom});
        dc.TextOut(r.left + 3, y, text);
        // Lifts the narrower clip, which would hide the dots.
        dc.Restore();
        dc.TextOut(std::max(cut, r.left + 1), y, "...");
    } else {
        // A number too wide for its cell shows marks, never a cut number. The text is
        // measured already: only one wider than its room is looked at again.
        const int room = r.Width() - 2 * marginX;
        DcSize shownExt = ext;
        if (ext.cx > room) {
            std::string marks = FittedCellText(
                text, room, [&](std::string_view t) { return dc.TextExtent(t).cx; });
            if (marks != text) {
                text = std::move(marks);
                // The marks have their own width, and centred or right-aligned drawing needs that
                // one, not the number's.
                shownExt = dc.TextExtent(text);
            }
        }
        const GridPoint p = TextOrigin(r, cell.alignment, shownExt.cx, shownExt.cy, marginX, marginY);
        dc.TextOut(p.x, p.y, text);
    }
    dc.Restore();
}

// Draws the box on a strip at the left and leaves the rest of the cell to DrawText, which shows
// the label there. The cell's text is not shown.
void GridCellPainter::DrawCheckBox(DrawContext& dc, const GridRect& r, const GridCell& cell,
                                   bool highlighted) const {
    const GridRect box = CheckBoxRect(r);
    const GridColor back = highlighted ? cell.highlightBackColor : cell.backColor;
    dc.FillSolidRect({r.left, r.top, std::min(r.left + box.Width() + 6, r.right), r.bottom},
                     GridToDcColor(back < 0 ? s_.colors.window : back));
    const int style = std::max(cell.cellTypeStyle, 0);
    // A box smaller than 6 pixels has no room for its edges and mark and is left out; the strip
    // and the label are still drawn.
    if (box.Width() >= 6) {
        const DcColor light = DcColor::Rgb(225, 225, 225);
        const DcColor shadow = GridToDcColor(s_.colors.buttonShadow);
        const DcColor face = GridToDcColor(s_.colors.buttonFace);
        // Two rings give the box depth: 0x100 sinks it and 0x200 raises it. Without either bit it
        // gets a plain black outline.
        if (style & 0x300) {
            // Outer and inner edge: top/left colour, bottom/right colour.
            const bool sunken = style & 0x100;
            const DcColor outer[2] = {sunken ? shadow : light, sunken ? light : colors::kBlack};
            const DcColor inner[2] = {sunken ? colors::kBlack : face, sunken ? face : shadow};
            for (int i = 0; i < 2; ++i) {
                const DcColor* c = i == 0 ? outer : inner;
                HLine(dc, box.left + i, box.right - i, box.top + i, c[0]);
                VLine(dc, box.left + i, box.top + i, box.bottom - i, c[0]);
                HLine(dc, box.left + i, box.right - i, box.bottom - 1 - i, c[1]);
                VLine(dc, box.right - 1 - i, box.top + i, box.bottom - i, c[1]);
            }
            dc.FillSolidRect({box.left + 2, box.top + 2, box.right - 2, box.bottom - 2},
                             GridToDcColor(s_.colors.window));
        } else {
            dc.FillSolidRect(ToDc(box), colors::kBlack);
            dc.FillSolidRect({box.left + 1, box.top + 1, box.right - 1, box.bottom - 1},
                             GridToDcColor(s_.colors.window));
        }
        // The state comes from the number field, so setting only the text of the cell does not
        // check the box.
        if (cell.number > 0) {
            dc.SelectPen(DcPen::Solid(colors::kBlack, box.Width() > 9 ? 2 : 0));
            if (style & 0x1000) {  // a tick
                // For a 13-pixel box at 0, 0 the tick runs from (2, 6) down to (4, 10) and up to
                // (10, 2).
                const int midX = box.left + box.Width() / 3;
                dc.Polyline({{box.left + 2, box.top + box.Height() / 2},
                             {midX, box.bottom - 3},
                             {box.right - 3, box.top + 2}});
            } else {
                dc.Line(box.left + 2, box.top + 2, box.right - 2, box.bottom - 2);
                dc.Line(box.right - 3, box.top + 2, box.left + 1, box.bottom - 2);
            }
        }
    }
    GridRect rest = r;
    // The same expression ends the strip filled above, so the two backgrounds meet without a gap.
    rest.left = std::min(r.left + box.Width() + 6, r.right);
    DrawText(dc, rest, cell, highlighted, true);
}

// Draws the cell twice, first whole in normal colours and then in highlight colours clipped to the
// bar. The text keeps its place in both passes, so it changes colour exactly at the end of the
// bar.
void GridCellPainter::DrawPercentBar(DrawContext& dc, const GridRect& r,
                                     const GridCell& cell) const {
    const int value = PercentBarValue(cell.text);
    GridCell shown = cell;
    // Style 1 shows the label; any other shows the value, such as "% 40" for 40.
    shown.text = cell.cellTypeStyle == 1 ? cell.label : CFormat("%% %d", value);
    // The style number means something else to DrawText, so it is cleared on the copy.
    shown.cellTypeStyle = 0;
    DrawText(dc, r, shown, false, false);  // the rest: text colour on the background
    GridRect bar{r.left, r.top + 1, PercentBarRight(r, value), r.bottom - 1};
    // A value that leaves no bar needs no second pass.
    if (bar.Width() <= 0) return;
    dc.Save();
    dc.IntersectClipRect(ToDc(bar));
    DrawText(dc, r, shown, true, false);  // the bar: highlight colours
    dc.Restore();
}

// Splits the strip at the right into count buttons of equal height, so count must be at least 1. A
// pressed value of -1 matches no button and leaves all of them raised.
void GridCellPainter::DrawButtons(DrawContext& dc, const GridRect& r, int count,
                                  int pressed) const {
    const GridRect strip = ButtonStrip(r, s_.colors.vScrollWidth);
    const int h = strip.Height() / count;
    for (int i = 0; i < count; ++i) {
        GridRect b{strip.left, strip.top + i * h, strip.right, strip.top + (i + 1) * h};
        dc.FillSolidRect(ToDc(b), GridToDcColor(s_.colors.buttonFace));
        DrawBorder(dc, b, i == pressed ? 0x1000 : 0x2000);
        if (count == 2 && r.Height() <= 9) continue;  // no room for the spin arrows
        // A small black triangle: down on a drop list and the lower spin button, up above.
        const bool up = count == 2 && i == 0;
        const int cx = b.left + b.Width() / 2;
        const int cy = b.top + b.Height() / 2;
        // Mirrors the triangle: for the lower button the base is at cy - 1 and the tip at cy + 2,
        // for the upper one at cy + 1 and cy - 2.
        const int d = up ? -1 : 1;
        dc.SelectPen(DcPen::Solid(colors::kBlack));
        dc.SelectBrush(DcBrush::Solid(colors::kBlack));
        dc.Polygon({{cx - 3, cy - d}, {cx + 3, cy - d}, {cx, cy + 2 * d}});
    }
}

void GridCellPainter::Paint(DrawContext& dc, const GridRect& rect, const GridCell& cell,
                            bool selected, bool current) const {
    const GridRect inner = DrawBorder(dc, rect, cell.border);
    // Bit 2 of the mode gives the current cell the colours of a selected one; bit 1, tested at the
    // end, adds the focus frame.
    const bool highlighted = selected || (current && (s_.currentCellMode & 2));
    switch (cell.cellType) {
        case gridtype::kCheckBox:
            DrawCheckBox(dc, inner, cell, highlighted);
            break;
        case gridtype::kArrow: {
            const GridColor fore = highlighted ? cell.highlightTextColor : cell.textColor;
            const GridColor back = highlighted ? cell.highlightBackColor : cell.backColor;
            dc.FillSolidRect(ToDc(inner), GridToDcColor(back < 0 ? s_.colors.window : back));
            // The background is filled at any width, but a cell of 3 pixels or less gets no arrow.
            if (inner.Width() > 3) {
                dc.Save();
                dc.IntersectClipRect(ToDc(inner));
                DrawArrow(dc, inner, std::max(cell.cellTypeStyle, 0),
                          GridToDcColor(fore < 0 ? s_.colors.windowText : fore));
                dc.Restore();
            }
            break;
        }
        case gridtype::kPercentBar:
            DrawPercentBar(dc, inner, cell);
            break;
        case gridtype::kDropList:
        case gridtype::kSpin: {
            // A drop list with style 0x10 shows its button only while it is the current cell.
            if (cell.cellType == gridtype::kDropList && (std::max(cell.cellTypeStyle, 0) & 0x10) &&
                !current) {
                DrawText(dc, inner, cell, highlighted, false);
                break;
            }
            GridRect text = inner;
            // The text ends where the button strip begins. DrawButtons works out the strip from
            // the same width, so the two do not overlap.
            text.right = ButtonStrip(inner, s_.colors.vScrollWidth).left;
            DrawText(dc, text, cell, highlighted, false);
            DrawButtons(dc, inner, cell.cellType == gridtype::kSpin ? 2 : 1,
                        current ? PressedButton(cell.cellType) : -1);
            break;
        }
        case gridtype::kFitFont:
            DrawFitted(dc, inner, cell, highlighted);
            break;
        default: {
            // Catches the remaining types, including "not set". A type that can draw itself does
            // so with the scale passed on; anything else is shown as plain text.
            auto* own =
                core_ ? dynamic_cast<GridDrawnCellType*>(core_->GetCellTypeById(cell.cellType))
                      : nullptr;
            if (own && cell.cellType > 0)
                own->Draw(dc, inner, cell, highlighted, fontScale_);
            else
                DrawText(dc, inner, cell, highlighted, false);
            break;
        }
    }
    // Comes last, since the fills above would paint over it. Two nested rectangles make the frame
    // two pixels thick.
    if (current && (s_.currentCellMode & 1)) {
        dc.FocusRect(ToDc(inner));
        dc.FocusRect({inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1});
    }
}

}  // namespace tb
