// Cells and default records, routed to the heading records or the current data source.
#include <algorithm>

#include "grid/GridCore.h"
#include "grid/GridMask.h"

namespace tb {

// Routes cell reads and writes by position: row -1 goes to the heading records in the state, and
// other rows, column -1 included, go to the current data source. GetCell gives the stored record,
// while GetCellMerged lays it over a default and lets CellRead change the result, giving the cell
// as displayed. Editing checks judge that displayed cell, but changes start from the stored one
// and go back through SetCell, where CellWriting may alter them.
bool GridCore::InTable(int col, int row) const {
    // Row -1 is the heading row and column -1 the heading column; nothing lies before them.
    return col >= -1 && row >= -1 && col < s_.numCols && row < s_.numRows;
}

int GridCore::GetCell(int col, int row, GridCell& cell) {
    cell.Clear();
    if (!InTable(col, row)) return 1;
    if (row == -1) {
        cell.CopyFrom(col == -1 ? s_.cornerCell : s_.colHeadings[static_cast<std::size_t>(col)]);
        return 0;
    }
    return CurrentDataSource()->GetCell(col, row, cell);
}

int GridCore::GetCellMerged(int col, int row, GridCell& cell) {
    cell.Clear();
    if (!InTable(col, row)) return 1;
    int answer = 0;
    if (row == -1) {
        cell.CopyFrom(s_.headingDefault);
        cell.MergeFrom(col == -1 ? s_.cornerCell : s_.colHeadings[static_cast<std::size_t>(col)]);
    } else {
        // The default goes in first and the source then fills the same record, so a field the
        // source leaves alone keeps its default.
        cell.CopyFrom(col == -1 ? s_.headingDefault
                                : s_.colDefaults[static_cast<std::size_t>(col)]);
        answer = CurrentDataSource()->GetCell(col, row, cell);
    }
    // Runs after the merge and whatever the source answered, so an override has the last word on
    // what is displayed without touching what is stored.
    CellRead(col, row, cell);
    return answer;
}

int GridCore::SetCell(int col, int row, const GridCell& cell) {
    if (!InTable(col, row)) return 1;
    // CellWriting may change the record, so it gets a copy and the caller's stays as it was.
    GridCell copy = cell;
    CellWriting(col, row, copy);
    if (row == -1) {
        GridCell& dest = col == -1 ? s_.cornerCell : s_.colHeadings[static_cast<std::size_t>(col)];
        copy.CopyTo(dest);
        return 0;
    }
    return CurrentDataSource()->SetCell(col, row, copy);
}

int GridCore::SetCellMapped(int col, int row, const GridCell& cell) {
    // Refuses the side heading and the corner; a column heading (row -1, column 0 or more) still
    // passes.
    if (col < 0) return 1;
    return SetCell(col, row, cell);
}

namespace {
template <typename Change>
int ChangeOne(GridCore& grid, int col, int row, Change change) {
    GridCell cell;
    // Starts from the stored record, not the merged one; otherwise the column's defaults would be
    // written into the cell and later changes of them would not reach it.
    grid.GetCell(col, row, cell);
    change(cell);
    grid.SetCell(col, row, cell);
    return 0;
}
}  // namespace

int GridCore::SetCellText(int col, int row, std::string_view text) {
    return ChangeOne(*this, col, row, [&](GridCell& c) { c.SetText(text); });
}
int GridCore::SetCellTextColor(int col, int row, GridColor color) {
    return ChangeOne(*this, col, row, [&](GridCell& c) { c.SetTextColor(color); });
}
int GridCore::SetCellBackColor(int col, int row, GridColor color) {
    return ChangeOne(*this, col, row, [&](GridCell& c) { c.SetBackColor(color); });
}
int GridCore::SetCellAlignment(int col, int row, int alignment) {
    return ChangeOne(*this, col, row, [&](GridCell& c) { c.SetAlignment(alignment); });
}
int GridCore::SetCellBorder(int col, int row, int border) {
    return ChangeOne(*this, col, row, [&](GridCell& c) { c.SetBorder(border); });
}

// Column -1 has no record here, since GetCellMerged takes the heading default for it.
int GridCore::SetColDefault(int col, const GridCell& cell) {
    if (col < 0 || col >= s_.numCols) return 1;
    s_.colDefaults[static_cast<std::size_t>(col)].CopyFrom(cell);
    return 0;
}

int GridCore::GetColDefault(int col, GridCell& cell) const {
    cell.Clear();
    if (col < 0 || col >= s_.numCols) return 1;
    cell.CopyFrom(s_.colDefaults[static_cast<std::size_t>(col)]);
    return 0;
}

int GridCore::SetGridDefault(const GridCell& cell) {
    s_.gridDefault.CopyFrom(cell);
    return 0;
}
int GridCore::GetGridDefault(GridCell& cell) const {
    cell.Clear();
    cell.CopyFrom(s_.gridDefault);
    return 0;
}
int GridCore::SetHeadingDefault(const GridCell& cell) {
    s_.headingDefault.CopyFrom(cell);
    return 0;
}
int GridCore::GetHeadingDefault(GridCell& cell) const {
    cell.Clear();
    cell.CopyFrom(s_.headingDefault);
    return 0;
}

bool GridCore::ShownTakesText(int col, int row, GridCell& shown) {
    if (col < 0 || row < 0 || !InTable(col, row)) return false;
    GetCellMerged(col, row, shown);
    // Both tests use merged values, so a column default can lock a cell or choose its type. A
    // readOnly of 1 locks; other values do not.
    return shown.readOnly != 1 && GetCellTypeById(shown.cellType)->CanEdit();
}

bool GridCore::CellTakesText(int col, int row) {
    GridCell shown;
    return ShownTakesText(col, row, shown);
}

// The order matters: the limit cuts the text already conformed to the mask, and CheckEditText sees
// the result of both. The caller's string may have been changed even when the answer is 0.
int GridCore::AcceptEditText(int col, int row, std::string& text) {
    GridCell shown;
    if (!ShownTakesText(col, row, shown)) return 0;
    GridMask mask(shown.mask);
    if (mask.Active()) text = mask.Conform(text);
    FieldCuts cut;  // the text as given is kept only when it is cut
    // A limitHigh of 0 is a real limit, while a negative one means no cut.
    if (shown.limitMode == 1 && shown.limitHigh >= 0)
        CutToField(text, static_cast<int>(shown.limitHigh), &cut);
    if (CheckEditText(col, row, text) == 0) return 0;
    // Only a cut text that is written is told as cut; a refused one says its own message.
    if (cut.count > 0) cuts_.Note(cut.whole, text, cut.limit);
    return 1;
}

}  // namespace tb
