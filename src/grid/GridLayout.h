// Layout arithmetic of the grid control: where its parts go and how far it can scroll.
#pragma once

#include "grid/GridHost.h"
#include "grid/GridState.h"

namespace tb {

// The largest first row that still fills the cell area: going up from the last row, the first
// row of the longest run at the end that fits entirely; the last row when not even it fits;
// never below 0.
int LargestTopRow(const GridState& s);
// The same over column widths and the cell-area width.
int LargestLeftCol(const GridState& s);

// Rectangles of the parts for a client of width x height, with the scroll bars as wide (high)
// as given (0 for a hidden bar).
GridLayoutRects PlacePartRects(const GridState& s, int width, int height, int vBar, int hBar);

// Widths that share `area` among columns of the given widths in proportion to them: every
// column but the last gets trunc(width x ratio), the last what is left. Widths summing to 0
// share equally. No width is negative.
std::vector<int> ShareWidths(const std::vector<int>& widths, int area);

}  // namespace tb
