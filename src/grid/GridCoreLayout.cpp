// Layout of the parts, scroll limits, cell geometry and the display switches.
#include <algorithm>

#include "grid/GridCore.h"
#include "grid/GridLayout.h"

namespace tb {

// Divides the client area among headings, scroll bars and cells, and converts between points and
// cells. Layout sets the sizes, recomputes the scroll limits, which decide whether the bars show,
// and then hands the rectangles to the host. A bar that appears or goes outside a layout starts a
// new one with the last client size. The rest are display switches and redraw requests, which turn
// cells into areas for the host to invalidate.
void GridCore::Layout(int width, int height) {
    // The current row (column) shown whole stays whole when the cell area shrinks, as when a
    // scroll bar comes.
    GridRect cur;
    const bool curShown = laidOut_ && GetCellRect(s_.currentCol, s_.currentRow, cur) == 0;
    // Has to be worked out here, while the cell area still has its old size.
    const bool rowWasWhole = curShown && cur.top >= 0 && cur.bottom <= s_.cellAreaHeight;
    const bool colWasWhole = curShown && cur.left >= 0 && cur.right <= s_.cellAreaWidth;
    clientWidth_ = width;
    clientHeight_ = height;
    laidOut_ = true;
    // Keeps the two Recompute calls below from starting a nested Layout when a bar's shown state
    // changes.
    layoutRunning_ = true;
    // The limits are first computed as if both bars were there. With width 400, a 16 wide bar and
    // a 40 wide side heading, the area is 344; if the bar turns out hidden, it becomes 360 below.
    s_.cellAreaWidth = width - s_.vScrollWidth - s_.sideHeadingWidth;
    s_.cellAreaHeight = height - s_.topHeadingHeight - s_.hScrollHeight;
    RecomputeMaxLeftCol();
    RecomputeMaxTopRow();
    // A hidden bar takes no room.
    const int vBar = s_.vScrollShown ? s_.vScrollWidth : 0;
    const int hBar = s_.hScrollShown ? s_.hScrollHeight : 0;
    s_.cellAreaWidth = width - vBar - s_.sideHeadingWidth;
    s_.cellAreaHeight = height - s_.topHeadingHeight - hBar;
    // Needs the final area size, so it follows the second calculation.
    if (rowWasWhole) KeepRowInView();
    if (colWasWhole) KeepColInView();
    host_->PlaceParts(PlacePartRects(s_, width, height, vBar, hBar));
    // Scrolling done by this layout leaves no difference between the previous and the present
    // view.
    s_.prevLeftCol = s_.leftCol;
    s_.prevTopRow = s_.topRow;
    layoutRunning_ = false;
    host_->RefreshParts();
}

void GridCore::RelayoutIfShown() {
    // Before the first Layout no client size is known, so there is nothing to repeat.
    if (laidOut_) Layout(clientWidth_, clientHeight_);
}

void GridCore::RecomputeMaxTopRow() {
    s_.maxTopRow = LargestTopRow(s_);
    // Rows may have gone or the area grown, so the view is pulled back to the limit.
    if (s_.topRow > s_.maxTopRow) s_.topRow = s_.maxTopRow;
    const int shown = s_.maxTopRow > 0 ? 1 : 0;
    // Lays out again only when the bar comes or goes, as only then does the room for cells change
    // here.
    if (shown != s_.vScrollShown) {
        s_.vScrollShown = shown;
        if (!layoutRunning_) RelayoutIfShown();
    }
}

void GridCore::RecomputeMaxLeftCol() {
    s_.maxLeftCol = LargestLeftCol(s_);
    if (s_.leftCol > s_.maxLeftCol) s_.leftCol = s_.maxLeftCol;
    const int shown = s_.maxLeftCol > 0 ? 1 : 0;
    if (shown != s_.hScrollShown) {
        s_.hScrollShown = shown;
        if (!layoutRunning_) RelayoutIfShown();
    }
}

// The point is relative to the cell area. On 1, col and row are -1 and rect is untouched.
int GridCore::GetCellFromPoint(int x, int y, int& col, int& row, GridRect& rect) const {
    col = row = -1;
    if (x < 0 || y < 0 || x >= s_.cellAreaWidth || y >= s_.cellAreaHeight) return 1;
    int left = 0;
    int c = s_.leftCol;
    for (; c < s_.numCols; ++c) {
        int w = s_.ColWidth(c);
        // The right edge belongs to the next column: with widths 50 and 30 from column 0, x = 50
        // fails 50 < 50, left becomes 50, and 50 < 80 stops at column 1. A column of width 0 is
        // never hit.
        if (x < left + w) break;
        left += w;
    }
    int top = 0;
    int r = s_.topRow;
    for (; r < s_.numRows; ++r) {
        int h = s_.RowHeight(r);
        if (y < top + h) break;
        top += h;
    }
    if (c >= s_.numCols || r >= s_.numRows) return 1;
    col = c;
    row = r;
    rect = GridRect::FromSize(left, top, s_.ColWidth(c), s_.RowHeight(r));
    return 0;
}

// The rectangle is relative to the cell area and not clipped to it, so an answer of 0 does not
// mean the cell is visible.
int GridCore::GetCellRect(int col, int row, GridRect& rect) const {
    if (col < 0 || row < 0 || col >= s_.numCols || row >= s_.numRows) return 1;
    long long left = 0;
    for (int c = s_.leftCol; c < col; ++c) left += s_.ColWidth(c);
    // At most one of the two loops runs. With leftCol 2 and widths 50 and 30 before it, column 0
    // gets left = -80.
    for (int c = col; c < s_.leftCol; ++c) left -= s_.ColWidth(c);
    long long top = 0;
    if (s_.uniformRowHeight) {
        // Equal heights need no walk over the rows between, which could be long in a large table.
        top = static_cast<long long>(row - s_.topRow) * s_.defaultRowHeight;
    } else {
        for (int r = s_.topRow; r < row; ++r) top += s_.RowHeight(r);
        for (int r = row; r < s_.topRow; ++r) top -= s_.RowHeight(r);
    }
    rect = GridRect::FromSize(static_cast<int>(left), static_cast<int>(top), s_.ColWidth(col),
                              s_.RowHeight(row));
    return 0;
}

int GridCore::SetCurrentCellMode(int mode) {
    if (mode < 0 || mode > 3) return 1;
    s_.currentCellMode = mode;
    return 0;
}

int GridCore::EnableMultiSelect(int flag) {
    if (flag) {
        s_.multiSelect = 1;
        selection_.SetMode(1);
        selection_.StartBlock(s_.currentCol, s_.currentRow);
    } else {
        s_.multiSelect = 0;
        // Noted before the mode changes, while the selection is still as it was displayed.
        selection_.AddToRepaint(repaint_);
        selection_.SetMode(0);
    }
    return 0;
}

int GridCore::ClearSelection() {
    // Must precede Clear, after which the cells to repaint could no longer be found.
    selection_.AddToRepaint(repaint_);
    selection_.Clear();
    return 0;
}

int GridCore::SelectRange(int startCol, int startRow, int endCol, int endRow) {
    selection_.StartBlock(startCol, startRow);
    selection_.ExtendBlock(endCol, endRow);
    selection_.AddToRepaint(repaint_);
    return 0;
}

int GridCore::EnablePainting(int flag) {
    // Only 1 switches painting on; any other value, such as 2, switches it off.
    s_.paintingEnabled = flag == 1 ? 1 : 0;
    if (s_.paintingEnabled) RedrawAll();
    return 0;
}

int GridCore::SetVScrollMode(int mode) {
    if (mode < 0 || mode > 2) return 1;
    s_.vScrollMode = mode;
    host_->RefreshParts();
    return 0;
}

int GridCore::SetHScrollMode(int mode) {
    if (mode < 0 || mode > 1) return 1;
    s_.hScrollMode = mode;
    host_->RefreshParts();
    return 0;
}

int GridCore::SetDefaultFont(const GridFont* font) {
    // Keeps the pointer, not a copy, so the font must outlive its use by the grid.
    s_.defaultFont = font;
    host_->RefreshParts();
    return 0;
}

int GridCore::RedrawAll() {
    host_->InvalidateAll();
    host_->RefreshParts();
    return 0;
}

int GridCore::RedrawCell(int col, int row) {
    GridRect r;
    // A position outside the table, headings included, is passed over and still answers 0.
    if (GetCellRect(col, row, r) == 0) host_->InvalidateCellArea(r);
    return 0;
}

int GridCore::RedrawRow(int row) {
    GridRect r;
    // The leftmost column in view serves only to find the row's top and bottom; the area
    // invalidated spans the full cell width.
    if (s_.numCols == 0 || GetCellRect(s_.leftCol, row, r) != 0) return 0;
    host_->InvalidateCellArea({0, r.top, s_.cellAreaWidth, r.bottom});
    return 0;
}

int GridCore::RedrawCol(int col) {
    GridRect r;
    // Likewise measured at the top row in view, which a table without rows does not have.
    if (s_.numRows == 0 || GetCellRect(col, s_.topRow, r) != 0) return 0;
    host_->InvalidateCellArea({r.left, 0, r.right, s_.cellAreaHeight});
    return 0;
}

int GridCore::EmptyPopupMenu() {
    popup_.clear();
    return 0;
}

int GridCore::AddPopupMenuItem(int commandId, std::string_view text) {
    popup_.push_back({commandId, std::string(text)});
    return 0;
}

int GridCore::EnablePopupMenu(int flag) {
    s_.popupMenuEnabled = flag != 0 ? 1 : 0;
    return 0;
}

}  // namespace tb
