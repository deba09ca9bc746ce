/*
 * Finds the column, row or border at a heading position by summing sizes from the first scrolled
 * column or row, and turns a drag into a size.
 */
#include "grid/GridHeadingSizing.h"

#include <algorithm>

#include "grid/GridState.h"

namespace tb {

int ColumnBorderAt(const GridState& s, int x) {
    int border = 0;
    for (int c = s.leftCol; c < s.numCols; ++c) {
        border += s.ColWidth(c);
        // Both bounds are strict: a border at 50 answers to x from 48 to 52. With widths 50, 0, 0
        // the last column is returned.
        if (border - 3 < x && x < border + 3) {
            while (c + 1 < s.numCols && s.ColWidth(c + 1) < 3) ++c;
            return c;
        }
        if (border - 3 >= x) break;
    }
    return -1;
}

int RowBorderAt(const GridState& s, int y) {
    int border = 0;
    for (int r = s.topRow; r < s.numRows; ++r) {
        border += s.RowHeight(r);
        if (border - 3 < y && y < border + 3) {
            if (!s.uniformRowHeight) {
                while (r + 1 < s.numRows && s.RowHeight(r + 1) < 3) ++r;
            }
            return r;
        }
        if (border - 3 >= y) break;
    }
    return -1;
}

int DraggedSize(int startSize, int startPos, int pos) {
    return std::max(startSize + pos - startPos, 0);
}

int UniformDraggedHeight(const GridState& s, int row, int y) {
    // Rows topRow through `row` share y: topRow 2, row 4 and y 62 give 62 / 3 = 20.
    const int rows = std::max(row - s.topRow + 1, 1);
    return std::max(y / rows, 4);
}

int HeadingColumnAt(const GridState& s, int x) {
    for (int c = s.leftCol; c < s.numCols; ++c) {
        // A negative x gives leftCol, if that column exists.
        x -= s.ColWidth(c);
        if (x < 0) return c;
    }
    return -1;
}

int HeadingRowAt(const GridState& s, int y) {
    for (int r = s.topRow; r < s.numRows; ++r) {
        y -= s.RowHeight(r);
        if (y < 0) return r;
    }
    return -1;
}

}  // namespace tb
