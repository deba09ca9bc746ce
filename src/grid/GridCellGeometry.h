// Geometry shared by drawing and editing a cell: what its border leaves inside, and where its
// text goes.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "grid/GridGeometry.h"

namespace tb {

// The rectangle inside a cell's border: each side moves in by its heaviest line (1, 2 or 3
// pixels), or every side by the bevel width when a bevel bit (0x1000, 0x2000) is set. A
// negative (not set) border leaves the rectangle.
GridRect BorderInnerRect(const GridRect& cell, int border, int bevelWidth);

// Where text of the given extent starts in `rect` for alignment bits (2 right, 4 centre; 0x10
// bottom, 0x20 centre), kept `marginX`/`marginY` from the edges it is aligned to.
GridPoint TextOrigin(const GridRect& rect, int alignment, int textWidth, int textHeight,
                     int marginX = 3, int marginY = 1);

// The pixel height of the font that makes a text of `chars` characters as wide as a cell of
// `cellWidth`: `measure(height)` gives the text's extent in that font. Starts from 1.5 times
// the width per character, corrects by the measured proportion, then steps by one pixel to
// the last height that is not wider than the cell; at most the cell height, at least 2.
// 0 for an empty text or a cell without width (drawn as plain text).
int FitFontHeight(int chars, int cellWidth, int cellHeight,
                  const std::function<GridExtent(int height)>& measure);

// The text a cell shows when `room` pixels are left for it between its margins: the text
// itself when it fits or is no number (ParseDouble reads all of it); a wider number becomes a
// row of '#' filling the room, at least one, since a number cut at either end reads as
// another number. `width` gives a text's pixel width in the cell's font.
std::string FittedCellText(const std::string& text, int room,
                           const std::function<int(std::string_view)>& width);

}  // namespace tb
