// The grid control without its window: state, sizes, layout arithmetic, cells routed to the
// current data source, selection, clipboard texts, navigation and cell-change processing. The
// notifications are virtual operations: a grid that wants to react derives from the control and
// overrides them. Painting, the clipboard and the editor go through a GridHost.
//
// Codes: rows and columns from 0, row -1 the column headings, column -1 the row headings.
// Operations answer 0 done, 1 refused, 2 vetoed by a notification, 3 unknown code; data-source
// answers (-1 unsupported) are passed back unchanged.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "grid/GridCell.h"
#include "grid/GridCellType.h"
#include "grid/GridGeometry.h"
#include "grid/GridHost.h"
#include "grid/GridMemDataSource.h"
#include "grid/GridRepaintList.h"
#include "grid/GridSelection.h"
#include "grid/GridState.h"
#include "platform/FieldCut.h"
#include "platform/PastedBlock.h"

namespace tb {

class DrawContext;
class GridEditCtrl;
class GridHintWnd;

// Sections named to notifications: the part of the control concerned.
namespace gridsection {
constexpr int kCellArea = 1;
constexpr int kTopHeading = 2;
constexpr int kSideHeading = 3;
constexpr int kCorner = 4;
}  // namespace gridsection

// The texts compared byte by byte as unsigned bytes, case-sensitive.
int DefaultCompareCells(const GridCell& a, const GridCell& b);

struct GridPopupItem {
    int commandId = 0;
    std::string text;  // empty: a separator
};

class GridCore {
public:
    static constexpr int kDataSourceSlots = 5;

    explicit GridCore(const GridSystemColors& colors = GridSystemColors());
    virtual ~GridCore();
    GridCore(const GridCore&) = delete;
    GridCore& operator=(const GridCore&) = delete;

    void SetHost(GridHost* host) { host_ = host ? host : &nullHost_; }
    GridHost& Host() { return *host_; }
    GridState& State() { return s_; }
    const GridState& State() const { return s_; }

    // Table size and geometry.
    int SetNumberCols(int count, int redraw = 0);
    int SetNumberColsAndRedraw(int count) { return SetNumberCols(count, 1); }
    int GetNumberCols() const { return s_.numCols; }
    int SetNumberRows(int count, int redraw = 0);
    int SetNumberRowsAndRedraw(int count) { return SetNumberRows(count, 1); }
    int GetNumberRows() const { return s_.numRows; }
    int SetUniformRowHeight(int flag);
    int GetRowHeight(int row, int& height) const;
    int SetColWidth(int col, int width);
    int GetColWidth(int col, int& width) const;
    int FitColumnsToWindow(int first, int last);
    int InsertRow(int row);
    int AppendRow();
    int DeleteRow(int row);
    int SetTopHeadingHeight(int size);
    int SetSideHeadingWidth(int size);
    int SetVScrollWidth(int size);
    int SetHScrollHeight(int size);
    int GetTopHeadingHeight() const { return s_.topHeadingHeight; }
    int GetSideHeadingWidth() const { return s_.sideHeadingWidth; }
    int GetCellFromPoint(int x, int y, int& col, int& row, GridRect& rect) const;
    int GetCellRect(int col, int row, GridRect& rect) const;
    // Lays the parts out for a client of width x height (also on every size change).
    void Layout(int width, int height);

    // Cells and default records. All copy; none keeps the caller's record.
    int GetCell(int col, int row, GridCell& cell);
    int GetCellMerged(int col, int row, GridCell& cell);
    int SetCell(int col, int row, const GridCell& cell);
    int SetCellMapped(int col, int row, const GridCell& cell);
    int SetCellText(int col, int row, std::string_view text);
    int SetCellTextColor(int col, int row, GridColor c);
    int SetCellBackColor(int col, int row, GridColor c);
    int SetCellAlignment(int col, int row, int alignment);
    int SetCellBorder(int col, int row, int border);
    int SetColDefault(int col, const GridCell& cell);
    int GetColDefault(int col, GridCell& cell) const;
    int SetGridDefault(const GridCell& cell);
    int GetGridDefault(GridCell& cell) const;
    int SetHeadingDefault(const GridCell& cell);
    int GetHeadingDefault(GridCell& cell) const;

    // Current cell, scrolling and navigation.
    int GotoCell(int col, int row);
    int GotoRow(int row);
    int GotoCol(int col);
    int GotoColRelative(int delta) { return GotoCol(s_.currentCol + delta); }
    int MoveCurrentRow(int code);
    int MoveCurrentCol(int code);
    int ScrollVertical(int code);
    int ScrollHorizontal(int code);
    int SetTopRow(int row);
    int SetLeftCol(int col);
    int GetCurrentCol() const { return s_.currentCol; }
    int GetCurrentRow() const { return s_.currentRow; }
    // Runs after every move of the current cell or of the view, and on focus.
    void ProcessCellChange();

    // In-place editing.
    int StartEdit() { return StartEditWithKey(0); }
    int StartEditWithKey(int ch);
    int StartEditAt(int col, int row, int ch);
    // Moves the current cell as Tab, Return or an arrow of an edit does: a column step wraps
    // onto the next or previous row, and EditMoveNext is told the cell proposed (its row not
    // yet held to the table) and may change it or keep the cursor (1), or say that no cell is
    // left that way (-1).
    int StepCurrentCell(int colStep, int rowStep);
    // StepCurrentCell, then an edit of the cell reached (the editor closed when kept; -1 when
    // no cell is left that way).
    int ContinueEdit(int colStep, int rowStep);
    // The checks every new text of a cell passes, typed or pasted: the cell as displayed must
    // be editable (not read-only, a type that edits), the text is conformed to its mask and cut
    // to its length limit, and CheckEditText may refuse it. 1 when `text` may be written.
    int AcceptEditText(int col, int row, std::string& text);
    // The cell is in the table and, as displayed, takes a new text (not read-only, a type that
    // edits): the first of AcceptEditText's checks.
    bool CellTakesText(int col, int row);
    // The texts AcceptEditText cut to their cells' length limits since this was last asked;
    // whoever put them in tells the user (FieldCutMessage), once for a whole paste.
    FieldCuts TakeFieldCuts() { return std::exchange(cuts_, FieldCuts{}); }

    // Display, selection, cell types, menus.
    int SetCurrentCellMode(int mode);
    int EnableMultiSelect(int flag);
    int ClearSelection();
    int SelectRange(int startCol, int startRow, int endCol, int endRow);
    int GetFirstSelected(int& col, int& row) { return selection_.GetFirst(col, row); }
    int GetNextSelected(int& col, int& row) { return selection_.GetNext(col, row); }
    GridSelection& Selection() { return selection_; }
    GridRepaintList& RepaintList() { return repaint_; }
    int EnablePainting(int flag);
    int SetVScrollMode(int mode);
    int SetHScrollMode(int mode);
    int SetDefaultFont(const GridFont* font);
    int RedrawAll();
    int RedrawCell(int col, int row);
    int RedrawRow(int row);
    int RedrawCol(int col);
    int AddCellType(GridCellType* type);
    GridCellType* GetCellTypeById(int id) const;
    int EmptyPopupMenu();
    int AddPopupMenuItem(int commandId, std::string_view text);
    int EnablePopupMenu(int flag);
    const std::vector<GridPopupItem>& PopupMenuItems() const { return popup_; }

    // Data sources and sorting.
    int AddDataSource(GridDataSource* source);
    int SetDataSource(int slot);
    GridDataSource* CurrentDataSource() const { return sources_[current_]; }
    GridMemDataSource& MemDataSource() { return mem_; }
    int FindFirst(int col, std::string_view text, int& row);
    int FindNext(int col, std::string_view text, int& row);
    int SortBy(int col);
    int SortByCols(const int* cols, int count);

    // Clipboard.
    int CopySelected() { return CopyOrCut(false); }
    int CutSelected() { return CopyOrCut(true); }
    int Paste();
    int PasteText(std::string_view text);
    int CopyTextToClipboard(const std::string& text);
    int GetClipboardText(std::string& text);
    // The clipboard's text for a paste: 1 (with a message naming them) when it holds characters
    // the code page lacks, so nothing is pasted with a character changed.
    int GetPasteText(std::string& text);
    // The copy text of the selection: cells joined by a tab within a row, rows by a line feed.
    std::string SelectedText();

    // Notifications. Questions answer non-zero to let the control go on; reports are called
    // after the fact; a value by reference may be changed by the override.
    virtual void Setup() {}
    virtual int CanMoveCell(int /*oldCol*/, int /*oldRow*/, int /*newCol*/, int /*newRow*/) {
        return 1;
    }
    virtual int CanScrollView(int /*oldLeft*/, int /*oldTop*/, int /*newLeft*/, int /*newTop*/) {
        return 1;
    }
    virtual void RowsPastEnd(int /*rowCount*/, int /*wanted*/, int /*sourceAnswer*/) {}
    virtual void RowBeforeStart(int /*rowCount*/, int /*wantedRow*/) {}
    virtual int CanSizeColumn(int /*col*/) { return 1; }
    virtual void ColumnSizing(int /*col*/, int& /*width*/) {}
    virtual void ColumnSized(int /*col*/, int& /*width*/) {}
    virtual int CanSizeRow(int /*row*/) { return 1; }
    virtual void RowSizing(int /*row*/, int& /*height*/) {}
    virtual void RowSized(int /*row*/, int& /*height*/) {}
    virtual int CanSizeTopHeading() { return 1; }
    virtual int CanSizeSideHeading() { return 1; }
    virtual void ColumnChanged(int /*oldCol*/, int /*newCol*/) {}
    virtual void RowChanged(int /*oldRow*/, int /*newRow*/) {}
    virtual void CellChanged(int /*oldCol*/, int /*newCol*/, int /*oldRow*/, int /*newRow*/) {}
    virtual void LeftColumnChanged(int /*oldCol*/, int /*newCol*/) {}
    virtual void TopRowChanged(int /*oldRow*/, int /*newRow*/) {}
    virtual void CellClicked(int /*col*/, int /*row*/, int /*button*/, const GridRect& /*rect*/,
                             GridPoint /*point*/, int /*typeResult*/) {}
    virtual void CellRightClicked(int /*col*/, int /*row*/, int /*button*/,
                                  const GridRect& /*rect*/, GridPoint /*point*/,
                                  int /*typeResult*/) {}
    virtual void CellDoubleClicked(int /*col*/, int /*row*/, const GridRect& /*rect*/,
                                   GridPoint /*point*/, int /*typeResult*/) {}
    virtual void TopHeadingClicked(int /*col*/, int /*button*/) {}
    virtual void TopHeadingRightClicked(int /*col*/, int /*button*/) {}
    virtual void TopHeadingDoubleClicked(int /*col*/) {}
    virtual void SideHeadingClicked(int /*row*/, int /*button*/) {}
    virtual void SideHeadingRightClicked(int /*row*/, int /*button*/) {}
    virtual void SideHeadingDoubleClicked(int /*row*/) {}
    virtual void CornerClicked(int /*button*/) {}
    virtual void CornerRightClicked(int /*button*/) {}
    virtual void CornerDoubleClicked() {}
    virtual void KeyPressed(int& /*key*/, int /*typeResult*/) {}
    virtual void CharTyped(int& /*ch*/, int /*typeResult*/) {}
    virtual void CellRead(int /*col*/, int /*row*/, GridCell& /*cell*/) {}
    virtual void CellWriting(int /*col*/, int /*row*/, GridCell& /*cell*/) {}
    virtual void CellTypeEvent(int /*typeId*/, int /*col*/, int /*row*/, int /*code*/,
                               std::string& /*value*/) {}
    virtual int EditStarting(int /*col*/, int /*row*/, GridEditCtrl* /*editor*/) { return 1; }
    virtual int EditKeyCheck(int /*col*/, int /*row*/, GridEditCtrl* /*editor*/, int& /*ch*/) {
        return 1;
    }
    virtual int EditEnding(int /*col*/, int /*row*/, GridEditCtrl* /*editor*/) { return 1; }
    virtual int EditMoveNext(int /*col*/, int /*row*/, int& /*nextCol*/, int& /*nextRow*/) {
        return 1;
    }
    virtual void MenuCommand(int /*col*/, int /*row*/, int /*section*/, int /*commandId*/) {}
    virtual int MenuOpening(int /*col*/, int /*row*/, int /*section*/) { return 1; }
    virtual int VScrollHint(int /*row*/, int /*percent*/, GridHintWnd* /*hint*/) { return 1; }
    virtual int HScrollHint(int /*col*/, int /*percent*/, GridHintWnd* /*hint*/) { return 1; }
    virtual void PrepareDC(DrawContext& /*dc*/, int /*section*/) {}
    virtual int CompareCells(const GridCell& a, const GridCell& b) {
        return DefaultCompareCells(a, b);
    }
    virtual int EditStyle(int /*col*/, int /*row*/, GridRect& /*rect*/, const GridCell& /*cell*/,
                          unsigned& /*style*/, int /*unused*/) {
        return 0;
    }
    virtual int EditKeyDone(int /*col*/, int /*row*/, GridEditCtrl* /*editor*/, int& /*ch*/) {
        return 1;
    }
    // The last word on a new cell text, typed or pasted, after the mask and the length limit:
    // 0 refuses it (nothing is written); the text left in the reference is written.
    virtual int CheckEditText(int /*col*/, int /*row*/, std::string& /*text*/) { return 1; }

protected:
    // For the widget: built-in cell types it owns (registered in order after the base type), and
    // a drawing text type in place of the plain base type.
    int AddOwnedCellType(std::unique_ptr<GridCellType> type);
    void ReplaceBaseCellType(std::unique_ptr<GridCellType> type);

private:
    bool InTable(int col, int row) const;
    // CellTakesText, with the cell as displayed left in `shown`.
    bool ShownTakesText(int col, int row, GridCell& shown);
    int CheckRow(int wanted);
    int CheckTopRow(int wanted);
    int AskRows(int wanted, int limit);
    void KeepRowInView();
    void KeepColInView();
    void UpdateSelectionAfterMove();
    void MoveCellFocus();
    void RecomputeMaxTopRow();
    void RecomputeMaxLeftCol();
    int PageUpFrom(int row) const;
    int PageDownFrom(int row) const;
    int PageLeftFrom(int col) const;
    int PageRightFrom(int col) const;
    int PageDownTop() const;
    int PageRightLeft() const;
    void WrapColumn(int& col, int& row) const;
    void WrapAndClamp(int& col, int& row) const;
    int CopyOrCut(bool cut);
    // Writes one field of a block paste; a field no cell takes is noted in `left`.
    bool WritePastedField(int col, int row, std::string_view field, PasteLeftOut& left);
    void RelayoutIfShown();

    GridState s_;
    GridHost nullHost_;
    GridHost* host_ = &nullHost_;
    GridMemDataSource mem_;
    GridDataSource* sources_[kDataSourceSlots] = {};
    int current_ = 0;
    GridSelection selection_;
    GridRepaintList repaint_;
    std::vector<GridCellType*> types_;
    std::vector<std::unique_ptr<GridCellType>> ownedTypes_;
    std::vector<GridPopupItem> popup_;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    bool laidOut_ = false;
    bool layoutRunning_ = false;
    FieldCuts cuts_;
};

}  // namespace tb
