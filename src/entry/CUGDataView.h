// Panel 44: the entry grid over the run's columns and rows. Leaving it commits the cell being
// edited and runs the after-entry update once.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "entry/DataEntrySource.h"
#include "entry/EntryCells.h"
#include "entry/QuestionPanel.h"
#include "grid/GridCtrl.h"
#include "shell/PanelView.h"

namespace tb {

class DataEntryTask;
struct VarRecord;

// Popup and Edit-menu commands of the grid.
inline constexpr int kGridCut = 1000;
inline constexpr int kGridCopy = 1001;
inline constexpr int kGridPaste = 1002;
inline constexpr int kGridEditName = 1027;

// The grid: refuses a typed text the variable does not take, with the cell kept in edit (a
// number too long for its field empties the cell); every key reaches the edit, so a number is
// checked whole, never cut by a typing limit. Cuts, copies and pastes blocks with one level
// of undo; adds cases when asked to.
class DataGrid final : public GridCtrl {
public:
    DataGrid(DataEntryTask& task, DataEntrySource& source, QWidget* parent = nullptr);
    int CheckEditText(int col, int row, std::string& text) override;
    void RowsPastEnd(int rowCount, int wanted, int sourceAnswer) override;
    int EditStarting(int col, int row, GridEditCtrl* editor) override;
    int EditEnding(int col, int row, GridEditCtrl* editor) override;
    void CellWriting(int col, int row, GridCell& cell) override;
    // A move on after an edit passes over the columns that take no typed values; at the last
    // case of a run that adds none the cursor stays, and the user is told why.
    int EditMoveNext(int col, int row, int& nextCol, int& nextRow) override;
    void CharTyped(int& ch, int typeResult) override;
    void CellClicked(int col, int row, int button, const GridRect& rect, GridPoint point,
                     int processed) override;
    void CellChanged(int oldCol, int newCol, int oldRow, int newRow) override;
    void TopHeadingClicked(int col, int button) override;
    void TopHeadingRightClicked(int col, int button) override { TopHeadingClicked(col, 1); }
    void SideHeadingClicked(int row, int button) override;
    void SideHeadingRightClicked(int row, int button) override { SideHeadingClicked(row, 1); }
    void CornerClicked(int button) override;
    // The case's name is edited from its heading or its case-name cell.
    void CellDoubleClicked(int col, int row, const GridRect& rect, GridPoint point,
                           int processed) override;
    void SideHeadingDoubleClicked(int row) override;
    int CanSizeRow(int) override { return 0; }
    int CanSizeTopHeading() override { return 0; }
    int MenuOpening(int col, int row, int section) override;
    void MenuCommand(int col, int row, int section, int commandId) override;

    // Edit menu: 0 cut, 1 copy, 2 paste, 7 edit name, on the current selection.
    void EditCommand(int command);
    // 0 when undone, -1 when there was nothing to undo.
    int Undo();
    int Redo();
    // 1 undo possible, 2 redo possible, 0 nothing.
    int GetUndoState() const { return undo_.kind == -1 ? 0 : undo_.state; }
    // Bounds of the selection (the current cell when none); false without either.
    bool GetSelectionBounds(int& c1, int& r1, int& c2, int& r2);
    // The block's text ("\t" between cells, "\n" after each row); `clear` empties the cells.
    std::string GetBlockText(int c1, int r1, int c2, int r2, bool clear);
    int SelectionKind() const { return selKind_; }
    // Told after the current cell or the selection changed: 1 a cell, 2 columns, 3 rows.
    std::function<void(int kind)> onSelChange;
    // The view's Edit > Paste, which a block pasted into the open editor runs.
    std::function<void()> onBlockPaste;
    void PasteBlock() override;
    // Whether the clipboard text could be pasted at the current cell (no message, no change).
    bool PasteFits();
    // The run's columns that take typing and its rows, for the cursor's moves (a listing is
    // read through every cell).
    PanelRoom Room();
    // Why the cursor stays at the last case (nothing in a listing).
    void SayLastCase();
    // An edit is open whose text was typed (not yet written).
    bool EditTyped();

protected:
    // Tab and Shift+Tab move the cursor to the next or previous cell, as from an edit, also
    // while no cell is being edited: in the entry grid they never take the keys away.
    bool event(QEvent* e) override;

private:
    struct UndoRecord {
        int state = 0;  // 0 nothing, 1 undo possible, 2 redo possible
        int c1 = 0, r1 = 0, c2 = -1, r2 = -1;
        int kind = -1;  // -1 copy (nothing to undo), 0 cut, 1 paste or edit
        int selKind = 1;
        std::string text;
    };
    void Clipboard(int command, int selKind);
    // The Edit Case Name dialog for the row's case; `typed` (when not empty) replaces the
    // name in the box, as typing replaces a cell's text.
    void EditCaseName(int row, const QString& typed = {});
    // Whether the name of the case in `row` can be edited here (time series: the message).
    bool NameEditable(int row, bool say);
    bool CaseNameColumn(int col);
    // Writes a block text from (c1, r1); `tellLeft`: says which pasted values no cell took.
    void WriteBlock(int c1, int r1, const std::string& text, bool tellLeft);
    bool AddCasesTo(std::int32_t count);
    void SelectBlock(int c1, int r1, int c2, int r2);

    DataEntryTask& task_;
    DataEntrySource& source_;
    OpenedAnswer opened_;  // the cell being edited and the text its edit opened with
    UndoRecord undo_;
    UndoRecord pending_;
    int selKind_ = 1;
    bool editEnding_ = false;  // the next write is the edit's own
    bool blockWriting_ = false;  // a paste or undo writes: refused fields open no edit
    bool addingCases_ = false;  // a cell change is adding cases (its own moves pass)
    bool editRefused_ = false;  // the edit just ended was refused: it opens again, in place
};

class CUGDataView : public QWidget, public PanelView {
public:
    explicit CUGDataView(DataEntryTask& task, QWidget* parent = nullptr);
    ~CUGDataView() override;

    QWidget* Widget() override { return this; }
    void OnInitialUpdate() override;
    void OnUpdate() override;
    bool LeavePanel() override;
    void StayOnPanel() override;
    bool OnCommand(int id, std::intptr_t arg) override;
    bool OnUpdateCommand(int id, CommandState& state) override;

    // Writes the cell being edited, if any.
    virtual void FinishEdit();
    // A typed value is waiting to be written (Save has it to write).
    virtual bool EntryPending();
    // Prints the selected block, or every row and column (with headings).
    int Print();
    DataGrid* Grid() const { return grid_; }
    DataEntrySource& Source() { return *source_; }

protected:
    DataEntryTask& Task() const { return task_; }
    void LayOut();
    // Rows the grid shows for the run.
    int GridRows() const;

private:
    // Width of column c for the values its variable has held (kColumnWidth when unread).
    int ColumnWidth(int c);
    // The width of a column whose variable's record is `rec`.
    int WidthFor(const VarRecord& rec);

    DataEntryTask& task_;
    std::unique_ptr<DataEntrySource> source_;
    DataGrid* grid_ = nullptr;
    bool left_ = false;
    std::vector<std::int32_t> planned_;  // the columns the last plan made
    int laidOut_ = -1;                   // the entry state's `built` when last laid out
};

}  // namespace tb
