// Moving the current cell and the view, with the checks a wanted row passes and the
// cell-change processing every move ends with.
#include <algorithm>

#include "grid/GridCore.h"

namespace tb {

// A row at or past `limit` first gives the data source and the owner a chance to add rows;
// 1 when it is still past the limit afterwards.
int GridCore::AskRows(int wanted, int limit) {
    // CheckRow passes the last row as the limit: with 10 rows and a wanted row 12, the limit is 9
    // and 3 rows are missing. CheckTopRow passes the highest top row instead.
    if (wanted <= limit) return 0;
    const int missing = wanted - limit;
    int out = 0;
    // The data source is asked before the owner. The row count is read anew for the second call,
    // while the missing count stays as first worked out, so callers test their own limit again
    // afterwards.
    CurrentDataSource()->RowsNeeded(s_.numRows, missing, out);
    RowsPastEnd(s_.numRows, missing, out);
    return 0;
}

// Answers 0 when the row can be gone to and 1 when it can't. The current row itself also gives 1,
// which is why GotoCell and GotoRow compare with it before they call.
int GridCore::CheckRow(int wanted) {
    if (wanted == s_.currentRow) return 1;
    if (wanted >= s_.numRows) {
        AskRows(wanted, s_.numRows - 1);
        // Tested against the row count a second time, because the calls inside AskRows may have
        // changed it.
        if (wanted >= s_.numRows) return 1;
    }
    if (wanted < 0) {
        // The owner hears of a row before the first, but the move is refused whatever it does
        // there.
        RowBeforeStart(s_.numRows, wanted);
        return 1;
    }
    return 0;
}

// The row that is already on top gives 1 here, so SetTopRow answers 1 for a scroll to where the
// view stands, while SetLeftCol answers 0 for the same case.
int GridCore::CheckTopRow(int wanted) {
    if (wanted == s_.topRow) return 1;
    if (wanted > s_.maxTopRow) {
        AskRows(wanted, s_.maxTopRow);
        if (wanted > s_.maxTopRow) return 1;
    }
    if (wanted < 0) {
        RowBeforeStart(s_.numRows, wanted);
        return 1;
    }
    return 0;
}

// Answers 0 when the cell is reached or was current already, 1 when the column or row can't be
// gone to, and 2 when CanMoveCell forbids the move.
int GridCore::GotoCell(int col, int row) {
    if (col < 0 || col >= s_.numCols) return 1;
    if (row != s_.currentRow && CheckRow(row) != 0) return 1;
    if (col == s_.currentCol && row == s_.currentRow) return 0;
    if (CanMoveCell(s_.currentCol, s_.currentRow, col, row) == 0) return 2;
    // Both halves are set before ProcessCellChange runs, since it finds out what moved by
    // comparing them with the previous pair.
    s_.currentCol = col;
    s_.currentRow = row;
    ProcessCellChange();
    return 0;
}

// A row that fails its check is pulled to the nearest end instead of being refused. With 10 rows
// and nobody adding one, row 12 becomes 9, and row -1 becomes 0 after RowBeforeStart has been
// told.
int GridCore::GotoRow(int row) {
    if (row != s_.currentRow && CheckRow(row) != 0) {
        row = std::clamp(row, 0, std::max(s_.numRows - 1, 0));
    }
    return GotoCell(s_.currentCol, row);
}

// Columns are clamped without asking anyone for more. With no columns the clamp gives 0, which
// GotoCell then refuses.
int GridCore::GotoCol(int col) {
    col = std::clamp(col, 0, std::max(s_.numCols - 1, 0));
    return GotoCell(col, s_.currentRow);
}

// Counts whole rows upwards, the starting row included. With an area of 100 and rows of 30, row 10
// leaves 70, 40 and 10 and then falls below zero, so the answer is 7.
int GridCore::PageUpFrom(int row) const {
    int remaining = s_.cellAreaHeight;
    while (row > 0) {
        remaining -= s_.RowHeight(row);
        if (remaining < 0) break;
        --row;
    }
    return row;
}

// The result may lie past the last row, as only the height stops the loop. GotoRow then asks for
// the missing rows or clamps.
int GridCore::PageDownFrom(int row) const {
    int remaining = s_.cellAreaHeight;
    while (remaining > 0) {
        remaining -= s_.RowHeight(row);
        if (remaining < 0) break;
        ++row;
    }
    return row;
}

int GridCore::PageLeftFrom(int col) const {
    int remaining = s_.cellAreaWidth;
    while (col > 0) {
        remaining -= s_.ColWidth(col);
        if (remaining < 0) break;
        --col;
    }
    return col;
}

// Like PageDownFrom, this isn't bounded by the last column; GotoCol clamps the result.
int GridCore::PageRightFrom(int col) const {
    int remaining = s_.cellAreaWidth;
    while (remaining > 0) {
        remaining -= s_.ColWidth(col);
        if (remaining < 0) break;
        ++col;
    }
    return col;
}

// Stops at the highest top row, so paging the view never asks for new rows. With rows of 30 in an
// area of 100, top row 10 would go to 13, but a highest top row of 12 ends it there.
int GridCore::PageDownTop() const {
    int row = s_.topRow;
    int remaining = s_.cellAreaHeight;
    while (row < s_.maxTopRow) {
        remaining -= s_.RowHeight(row);
        if (remaining < 0) break;
        ++row;
    }
    return row;
}

int GridCore::PageRightLeft() const {
    int col = s_.leftCol;
    int remaining = s_.cellAreaWidth;
    while (col < s_.maxLeftCol) {
        remaining -= s_.ColWidth(col);
        if (remaining < 0) break;
        ++col;
    }
    return col;
}

// Codes 0 to 5 mean one back, one on, a page back, a page on, first and last; others give 3. Steps
// beyond either end go to GotoRow unchecked, so the owner hears of them.
int GridCore::MoveCurrentRow(int code) {
    const int row = s_.currentRow;
    switch (code) {
        case 0:
            return GotoRow(row - 1);
        case 1:
            return GotoRow(row + 1);
        case 2:
            return GotoRow(PageUpFrom(row));
        case 3:
            return GotoRow(PageDownFrom(row));
        case 4:
            return GotoRow(0);
        case 5:
            return GotoRow(s_.numRows - 1);
        default:
            return 3;
    }
}

int GridCore::MoveCurrentCol(int code) {
    const int col = s_.currentCol;
    switch (code) {
        case 0:
            return GotoCol(col - 1);
        case 1:
            return GotoCol(col + 1);
        case 2:
            return col == 0 ? 1 : GotoCol(PageLeftFrom(col));
        case 3:
            return col >= s_.numCols - 1 ? 1 : GotoCol(PageRightFrom(col));
        case 4:
            return GotoCol(0);
        case 5:
            return GotoCol(s_.numCols - 1);
        default:
            return 3;
    }
}

// Moves the view and leaves the current cell alone. A single step isn't tested here, so one past
// the end reaches CheckTopRow and may bring new rows, while a page step at the end just gives 1.
int GridCore::ScrollVertical(int code) {
    const int top = s_.topRow;
    switch (code) {
        case 0:
            return SetTopRow(top - 1);
        case 1:
            return SetTopRow(top + 1);
        case 2:
            return top == 0 ? 1 : SetTopRow(PageUpFrom(top));
        case 3:
            return top >= s_.maxTopRow ? 1 : SetTopRow(PageDownTop());
        case 4:
            return SetTopRow(0);
        case 5:
            return SetTopRow(s_.maxTopRow);
        default:
            ProcessCellChange();
            return 0;
    }
}

// Single steps are tested here too, unlike the vertical ones, because no columns can be asked for
// at the edge.
int GridCore::ScrollHorizontal(int code) {
    const int left = s_.leftCol;
    switch (code) {
        case 0:
            return left == 0 ? 1 : SetLeftCol(left - 1);
        case 1:
            return left >= s_.maxLeftCol ? 1 : SetLeftCol(left + 1);
        case 2:
            return left == 0 ? 1 : SetLeftCol(PageLeftFrom(left));
        case 3:
            return left >= s_.maxLeftCol ? 1 : SetLeftCol(PageRightLeft());
        case 4:
            return SetLeftCol(0);
        case 5:
            return SetLeftCol(s_.maxLeftCol);
        default:
            ProcessCellChange();
            return 0;
    }
}

int GridCore::SetTopRow(int row) {
    if (CheckTopRow(row) != 0) return 1;
    if (CanScrollView(s_.leftCol, s_.topRow, s_.leftCol, row) == 0) return 2;
    s_.topRow = row;
    ProcessCellChange();
    return 0;
}

int GridCore::SetLeftCol(int col) {
    if (col < 0 || col > s_.maxLeftCol) return 1;
    if (col == s_.leftCol) return 0;
    if (CanScrollView(s_.leftCol, s_.topRow, col, s_.topRow) == 0) return 2;
    s_.leftCol = col;
    ProcessCellChange();
    return 0;
}

// With an area of 100, rows of 30, top row 5 and current row 10, rows 10, 9 and 8 fit and the top
// becomes 8. During a click the count starts at row 9, so a bottom row showing only in part stays
// where it is.
void GridCore::KeepRowInView() {
    const int cur = s_.currentRow;
    if (cur < s_.topRow) {
        s_.topRow = cur;
        return;
    }
    // The smallest top row from which the rows down to the current one (or the one before it,
    // while a click must not scroll) fit entirely; never past the current row.
    const int last = s_.keepRowInView ? cur : cur - 1;
    // Starting one past the last row covers a row too tall for the area: nothing fits, and the
    // limit below brings the top back to the current row.
    int top = last + 1;
    int remaining = s_.cellAreaHeight;
    for (int r = last; r >= 0; --r) {
        remaining -= s_.RowHeight(r);
        if (remaining < 0) break;
        top = r;
    }
    top = std::min(top, cur);
    if (top > s_.topRow) s_.topRow = top;
}

// The column twin of KeepRowInView; the same keepRowInView flag also holds back sideways scrolling
// during a click.
void GridCore::KeepColInView() {
    const int cur = s_.currentCol;
    if (cur < s_.leftCol) {
        s_.leftCol = cur;
        return;
    }
    const int last = s_.keepRowInView ? cur : cur - 1;
    int left = last + 1;
    int remaining = s_.cellAreaWidth;
    for (int c = last; c >= 0; --c) {
        remaining -= s_.ColWidth(c);
        if (remaining < 0) break;
        left = c;
    }
    left = std::min(left, cur);
    if (left > s_.leftCol) s_.leftCol = left;
}

// A move kind of 1 comes from the keys and 2 from a mouse press, both extending only with Shift; 3
// is a drag and always extends. The rest reduce the selection to the current cell.
void GridCore::UpdateSelectionAfterMove() {
    const bool extend =
        ((s_.moveKind == 1 || s_.moveKind == 2) && host_->ShiftHeld()) || s_.moveKind == 3;
    if (extend) {
        // Added to the repaint list before and after the change, so cells that leave the block are
        // repainted as well as those that join it.
        selection_.AddToRepaint(repaint_);
        selection_.ExtendBlock(s_.currentCol, s_.currentRow);
        selection_.AddToRepaint(repaint_);
    } else {
        selection_.AddToRepaint(repaint_);
        selection_.Clear();
        selection_.StartBlock(s_.currentCol, s_.currentRow);
    }
}

// The cell copy still describes the cell being left until GetCellMerged overwrites it, so
// LostFocus has to come first.
void GridCore::MoveCellFocus() {
    GetCellTypeById(s_.currentCellCopy.cellType)
        ->LostFocus(s_.prevCurrentCol, s_.prevCurrentRow, s_.currentCellCopy);
    GetCellMerged(s_.currentCol, s_.currentRow, s_.currentCellCopy);
    GetCellTypeById(s_.currentCellCopy.cellType)
        ->GotFocus(s_.currentCol, s_.currentRow, s_.currentCellCopy);
}

// Compares the current cell and view with the previous ones, which are updated only at the very
// end. Everything called in between can therefore still use both the old and the new positions.
void GridCore::ProcessCellChange() {
    const int oldRow = s_.prevCurrentRow;
    const int oldCol = s_.prevCurrentCol;
    const bool rowMoved = s_.currentRow != oldRow;
    const bool colMoved = s_.currentCol != oldCol;
    if (rowMoved) {
        KeepRowInView();
        RowChanged(oldRow, s_.currentRow);
    }
    if (colMoved) {
        KeepColInView();
        ColumnChanged(oldCol, s_.currentCol);
        CellChanged(oldCol, s_.currentCol, oldRow, s_.currentRow);
    } else if (rowMoved) {
        CellChanged(oldCol, s_.currentCol, oldRow, s_.currentRow);
    }
    // Tested after the two keep-in-view calls, so a scroll caused by the cell move is announced in
    // the same pass.
    if (s_.topRow != s_.prevTopRow) TopRowChanged(s_.prevTopRow, s_.topRow);
    if (s_.leftCol != s_.prevLeftCol) LeftColumnChanged(s_.prevLeftCol, s_.leftCol);
    const bool cellMoved = rowMoved || colMoved;
    if (s_.multiSelect && cellMoved) UpdateSelectionAfterMove();
    if (cellMoved) MoveCellFocus();
    // Runs even when nothing moved, which makes a plain call to this method a refresh.
    host_->RefreshParts();
    s_.prevCurrentRow = s_.currentRow;
    s_.prevCurrentCol = s_.currentCol;
    s_.prevTopRow = s_.topRow;
    s_.prevLeftCol = s_.leftCol;
}

// With 5 columns, column 5 of row 2 becomes column 0 of row 3, and column -1 becomes column 4 of
// row 1. The row may end up at -1 or at the row count.
void GridCore::WrapColumn(int& col, int& row) const {
    if (col > s_.numCols - 1) {
        col = 0;
        ++row;
    } else if (col < 0) {
        col = std::max(s_.numCols - 1, 0);
        --row;
    }
}

void GridCore::WrapAndClamp(int& col, int& row) const {
    WrapColumn(col, row);
    row = std::clamp(row, 0, std::max(s_.numRows - 1, 0));
}

// Answers 0 after a step, 1 when EditMoveNext stops it, and -1 when that reports a negative
// result, which the editor's Tab key takes as leave to move the focus on.
int GridCore::StepCurrentCell(int colStep, int rowStep) {
    int col = s_.currentCol + colStep;
    int row = s_.currentRow + rowStep;
    // The owner sees a row past either end as such: it may add one there, or say why not.
    WrapColumn(col, row);
    const int move = EditMoveNext(s_.currentCol, s_.currentRow, col, row);
    if (move == 0) return 1;
    if (move < 0) return -1;
    // Wrapped again because col and row went through EditMoveNext; only now is a row past either
    // end pulled back inside.
    WrapAndClamp(col, row);
    GotoCell(col, row);
    return 0;
}

int GridCore::ContinueEdit(int colStep, int rowStep) {
    if (const int step = StepCurrentCell(colStep, rowStep); step != 0) {
        host_->CloseEditor();
        return step;
    }
    return StartEdit();
}

int GridCore::StartEditWithKey(int ch) {
    const int col = s_.currentCol;
    const int row = s_.currentRow;
    if (col < 0 || col >= s_.numCols || row < 0 || row >= s_.numRows) return 1;
    GridCell shown;
    GetCellMerged(col, row, shown);
    if (shown.readOnly == 1 || !GetCellTypeById(shown.cellType)->CanEdit()) return 1;
    // Recorded before the editor opens, since ending the edit writes to this cell and not to
    // whichever is current by then.
    s_.editCol = col;
    s_.editRow = row;
    return host_->OpenEditor(col, row, ch) == 0 ? 0 : 1;
}

int GridCore::StartEditAt(int col, int row, int ch) {
    GotoCell(col, row);
    // Never edit another cell than the one asked for when the move did not happen.
    if (s_.currentCol != col || s_.currentRow != row) return 1;
    return StartEditWithKey(ch);
}

}  // namespace tb
