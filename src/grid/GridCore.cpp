/*
 * Keeps the grid's dimensions, sizes, cell types and data sources consistent in the shared state
 * s_, to which the cell types and the selection hold pointers. Row edits go to the current data
 * source first; only when it answers 0 are the heights, the row count and the current row
 * adjusted, and then the grid is redrawn. SetNumberCols and SetNumberRows are where counts change,
 * and they pull the current cell back into range. Setters answer 0 on success and nonzero on
 * refusal.
 */
#include "grid/GridCore.h"

#include <algorithm>
#include <climits>

#include "grid/GridCellTypes.h"
#include "grid/GridLayout.h"

namespace tb {

// Compares bytes as unsigned, so those from 0x80 up sort after ASCII and case matters: "B" against
// "a" gives 66 - 97 = -31. When one text begins the other, the shorter comes first.
int DefaultCompareCells(const GridCell& a, const GridCell& b) {
    const std::string& x = a.text;
    const std::string& y = b.text;
    std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        int d = static_cast<unsigned char>(x[i]) - static_cast<unsigned char>(y[i]);
        if (d != 0) return d;
    }
    if (x.size() == y.size()) return 0;
    return x.size() < y.size() ? -1 : 1;
}

GridCore::GridCore(const GridSystemColors& colors) : selection_(&s_) {
    s_.colors = colors;
    s_.vScrollWidth = colors.vScrollWidth;
    s_.hScrollHeight = colors.hScrollHeight;

    s_.gridDefault.SetText("");
    s_.gridDefault.SetDataKind(gridkind::kText);
    s_.gridDefault.SetAlignment(1);
    s_.gridDefault.SetTextColor(colors.windowText);
    s_.gridDefault.SetBackColor(colors.window);
    s_.gridDefault.SetHighlightTextColor(colors.highlightText);
    s_.gridDefault.SetHighlightBackColor(colors.highlight);
    s_.gridDefault.SetBorder(0x0C);
    s_.gridDefault.SetReadOnly(0);

    s_.headingDefault.SetAlignment(gridalign::kCenter | gridalign::kVCenter);
    s_.headingDefault.SetTextColor(0x000000);
    s_.headingDefault.SetBackColor(colors.buttonFace);
    s_.headingDefault.SetBorder(0x2000);

    sources_[0] = &mem_;
    mem_.SetGrid(this);
    // The base type must be registered first: types_[0] is the fallback of GetCellTypeById and the
    // entry ReplaceBaseCellType swaps.
    AddOwnedCellType(std::make_unique<GridCellType>(0, true, false));
    AddOwnedCellType(std::make_unique<GridCheckBoxType>());
    AddOwnedCellType(std::make_unique<GridDropListType>());
    AddOwnedCellType(std::make_unique<GridArrowType>());
    AddOwnedCellType(std::make_unique<GridFitFontType>());
    AddOwnedCellType(std::make_unique<GridPercentBarType>());
    AddOwnedCellType(std::make_unique<GridSpinType>());
}

GridCore::~GridCore() = default;

int GridCore::AddOwnedCellType(std::unique_ptr<GridCellType> type) {
    GridCellType* raw = type.get();
    // Moving the unique_ptr leaves the object where it is, so raw stays valid for types_.
    ownedTypes_.push_back(std::move(type));
    return AddCellType(raw);
}

void GridCore::ReplaceBaseCellType(std::unique_ptr<GridCellType> type) {
    type->Attach(&s_, this);
    types_[0] = type.get();
    // The former base type stays in ownedTypes_, so pointers to it remain valid until the grid
    // goes. The new one must not be null.
    ownedTypes_.push_back(std::move(type));
}

// Takes no ownership: a type passed in directly must outlive its use by the grid. The answer is
// the type's id, not its position.
int GridCore::AddCellType(GridCellType* type) {
    if (!type) return -1;
    type->Attach(&s_, this);
    types_.push_back(type);
    return type->GetId();
}

// The first type registered under an id wins. Zero, negative and unknown ids get the base type, so
// the result is not null after construction.
GridCellType* GridCore::GetCellTypeById(int id) const {
    if (id > 0) {
        for (GridCellType* t : types_) {
            if (t->GetId() == id) return t;
        }
    }
    return types_[0];
}

int GridCore::SetNumberCols(int count, int redraw) {
    if (count < 0) return 1;
    const std::size_t n = static_cast<std::size_t>(count);
    // Columns that remain keep their settings; only added ones take the current defaults.
    s_.colWidths.resize(n, s_.defaultColWidth);
    s_.colDefaults.resize(n, s_.gridDefault);
    s_.colHeadings.resize(n, s_.cornerCell);
    s_.numCols = count;
    RecomputeMaxLeftCol();
    if (count > 0) {
        // Cutting 8 columns to 5 with column 7 current moves it to 4 and reports the change.
        if (s_.currentCol >= count || s_.currentCol < 0) {
            s_.currentCol = count - 1;
            ProcessCellChange();
        }
    } else {
        s_.currentCol = s_.prevCurrentCol = s_.leftCol = s_.prevLeftCol = 0;
    }
    if (redraw) RedrawAll();
    return 0;
}

int GridCore::SetNumberRows(int count, int redraw) {
    if (count < 0) return 1;
    if (!s_.uniformRowHeight) {
        // Past the limit the individual heights are freed and the rows become uniform. Lowering
        // the count later does not undo this; SetUniformRowHeight does.
        if (count > kGridMaxRowsWithHeights) {
            s_.rowHeights.clear();
            s_.rowHeights.shrink_to_fit();
            s_.uniformRowHeight = 1;
        } else {
            s_.rowHeights.resize(static_cast<std::size_t>(count), s_.defaultRowHeight);
        }
    }
    s_.numRows = count;
    if (count > 0) {
        if (s_.topRow > count - 1) s_.topRow = count - 1;
        RecomputeMaxTopRow();
        if (s_.currentRow >= count || s_.currentRow < 0) {
            s_.currentRow = count - 1;
            ProcessCellChange();
        }
    } else {
        s_.currentRow = s_.prevCurrentRow = s_.topRow = s_.prevTopRow = 0;
        RecomputeMaxTopRow();
    }
    if (redraw) RedrawAll();
    return 0;
}

int GridCore::SetUniformRowHeight(int flag) {
    if (flag == 1) {
        s_.uniformRowHeight = 1;
        s_.rowHeights.clear();
        RecomputeMaxTopRow();
        RedrawAll();
        return 0;
    }
    // Past the limit the rows stay uniform: say so rather than answer as if switched.
    if (s_.numRows > kGridMaxRowsWithHeights) return 1;
    // Cleared first because SetNumberRows sizes rowHeights only when the flag is off. Heights
    // discarded by an earlier switch to uniform come back as the default.
    s_.uniformRowHeight = 0;
    SetNumberRows(s_.numRows, 0);
    RecomputeMaxTopRow();
    RedrawAll();
    return 0;
}

int GridCore::GetRowHeight(int row, int& height) const {
    if (row < 0 || row >= s_.numRows) return 1;
    height = s_.RowHeight(row);
    return 0;
}

int GridCore::SetColWidth(int col, int width) {
    if (col < 0 || col >= s_.numCols || width < 0) return 1;
    s_.colWidths[static_cast<std::size_t>(col)] = width;
    RecomputeMaxLeftCol();
    RedrawAll();
    return 0;
}

int GridCore::GetColWidth(int col, int& width) const {
    if (col < 0 || col >= s_.numCols) return 1;
    width = s_.colWidths[static_cast<std::size_t>(col)];
    return 0;
}

int GridCore::FitColumnsToWindow(int first, int last) {
    if (first < 0 || first > last || last >= s_.numCols) return 1;
    std::vector<int> widths(s_.colWidths.begin() + first, s_.colWidths.begin() + last + 1);
    std::vector<int> shared = ShareWidths(widths, s_.cellAreaWidth);
    // The shared widths count from 0, so with first = 2 column 2 takes shared[0].
    for (int c = first; c <= last; ++c) SetColWidth(c, shared[static_cast<std::size_t>(c - first)]);
    return 0;
}

int GridCore::InsertRow(int row) {
    if (row < 0 || row > s_.numRows || s_.numRows == INT_MAX) return 2;
    int answer = CurrentDataSource()->InsertRow(row);
    if (answer != 0) return answer;
    const bool hadRows = s_.numRows > 0;
    // The new height goes in before SetNumberRows, whose resize would otherwise add it at the end
    // and shift the heights below `row` by one. At the limit it is skipped, as SetNumberRows then
    // drops the heights.
    if (!s_.uniformRowHeight && s_.numRows < kGridMaxRowsWithHeights) {
        s_.rowHeights.insert(s_.rowHeights.begin() + row, s_.defaultRowHeight);
    }
    SetNumberRows(s_.numRows + 1, 0);
    // Keeps the same row current: with row 4 current, an insert at 2 makes it 5. In an empty grid
    // the first row is already current at 0, and stepping on would pass the end.
    if (hadRows && row <= s_.currentRow) ++s_.currentRow;
    RedrawAll();
    return 0;
}

int GridCore::AppendRow() {
    if (s_.numRows == INT_MAX) return 2;
    int answer = CurrentDataSource()->AppendRow();
    if (answer != 0) return answer;
    SetNumberRows(s_.numRows + 1, 0);
    RedrawAll();
    return 0;
}

int GridCore::DeleteRow(int row) {
    if (s_.numRows <= 0 || row < 0 || row >= s_.numRows) return 2;
    int answer = CurrentDataSource()->DeleteRow(row);
    if (answer != 0) return answer;
    if (!s_.uniformRowHeight && row < static_cast<int>(s_.rowHeights.size())) {
        s_.rowHeights.erase(s_.rowHeights.begin() + row);
    }
    // Done before the count shrinks: of 10 rows with 9 current, deleting row 3 gives 8, which
    // fits. Deleting row 9 itself leaves 9, which SetNumberRows pulls back to 8 and reports.
    if (row < s_.currentRow) --s_.currentRow;
    SetNumberRows(s_.numRows - 1, 0);
    s_.prevTopRow = s_.topRow;
    RedrawAll();
    return 0;
}

int GridCore::SetTopHeadingHeight(int size) {
    if (size < 0) return 1;
    s_.topHeadingHeight = size;
    RelayoutIfShown();
    return 0;
}

int GridCore::SetSideHeadingWidth(int size) {
    if (size < 0) return 1;
    s_.sideHeadingWidth = size;
    RelayoutIfShown();
    return 0;
}

int GridCore::SetVScrollWidth(int size) {
    if (size < 0) return 1;
    s_.vScrollWidth = size;
    RelayoutIfShown();
    return 0;
}

int GridCore::SetHScrollHeight(int size) {
    if (size < 0) return 1;
    s_.hScrollHeight = size;
    RelayoutIfShown();
    return 0;
}

// Takes the first free slot; slot 0 already holds the grid's own mem_. Only the pointer is kept,
// so the source must outlive its use here.
int GridCore::AddDataSource(GridDataSource* source) {
    if (!source) return -1;
    for (int slot = 0; slot < kDataSourceSlots; ++slot) {
        if (!sources_[slot]) {
            sources_[slot] = source;
            source->SetGrid(this);
            return slot;
        }
    }
    return -1;
}

// Refuses slot 0 and empty slots, leaving the current source as it was. Switching neither changes
// the row count nor redraws.
int GridCore::SetDataSource(int slot) {
    if (slot < 1 || slot >= kDataSourceSlots || !sources_[slot]) return 1;
    current_ = slot;
    return 0;
}

int GridCore::FindFirst(int col, std::string_view text, int& row) {
    return CurrentDataSource()->FindFirst(col, text, row);
}
int GridCore::FindNext(int col, std::string_view text, int& row) {
    return CurrentDataSource()->FindNext(col, text, row);
}
// Passes on the source's answer and requests no redraw of its own.
int GridCore::SortBy(int col) {
    return CurrentDataSource()->SortBy(col);
}
int GridCore::SortByCols(const int* cols, int count) {
    return CurrentDataSource()->SortByCols(cols, count);
}

}  // namespace tb
