#include "entry/CUGDataView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrinter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "datastore/CategoryLabels.h"
#include "datastore/VarInfo.h"
#include "entry/DataEntryTask.h"
#include "entry/EntryCells.h"
#include "entry/EntryDialogs.h"
#include "entry/EntryRecodes.h"
#include "entry/EntryRun.h"
#include "entry/EntrySetup.h"
#include "grid/GridCell.h"
#include "grid/GridPrintJob.h"
#include "platform/CNumber.h"
#include "platform/Reporter.h"
#include "platform/qt/QtText.h"
#include "platform/qt/PrintSetup.h"
#include "shell/CommandIds.h"
#include "shell/CommandRouter.h"
#include "shell/ModalRunner.h"

namespace tb {
namespace {

constexpr int kHeadingWidth = 60;
constexpr int kColumnWidth = 90;
// Blank a cell keeps each side of its text: the painter's margin and the grid line.
constexpr int kCellPad = 4;

}  // namespace

DataGrid::DataGrid(DataEntryTask& task, DataEntrySource& source, QWidget* parent)
    : GridCtrl(parent), task_(task), source_(source) {}

int DataGrid::CheckEditText(int col, int row, std::string& text) {
    // An edit left with the text it opened with was not typed into: it writes nothing, so a
    // cell opened and left (a refused number's emptied edit, a rekey cell shown blank) keeps
    // its stored value and asks nothing.
    if (!blockWriting_ && opened_.Untyped(col, row, text)) return 0;
    // A typed number longer than its field takes is refused whole, never cut to fit: the
    // message names it and the cell comes back in edit emptied, to be typed again. A pasted
    // one is refused alike, unless it is a value the column holds as it stands.
    std::string message = source_.TooLongNumber(col, text, blockWriting_);
    const bool tooLong = !message.empty();
    if (!tooLong && source_.Acceptable(col, text, message)) return 1;
    if (!message.empty()) CurrentReporter().Message(message);
    if (blockWriting_) return 0;  // a pasted field is simply not written
    // The cell stays in edit with the refused text, for the user to mend.
    editRefused_ = true;
    const std::string kept = tooLong ? std::string() : text;
    QTimer::singleShot(0, this, [this, col, row, kept, tooLong] {
        editRefused_ = false;
        if (StartEditAt(col, row, 0) != 0 || !Editor()) return;
        Editor()->setText(FromCp1252(kept));
        if (tooLong) opened_ = OpenedAnswer{col, row, kept};  // emptied, not typed
    });
    return 0;
}

void DataGrid::RowsPastEnd(int /*rowCount*/, int /*wanted*/, int /*sourceAnswer*/) {}

int DataGrid::EditStarting(int col, int row, GridEditCtrl* /*editor*/) {
    editRefused_ = false;
    if (source_.ReadOnlyColumn(col)) return 0;
    if (row >= task_.state.rows && !(task_.state.caseMode == 0 && row == task_.state.rows))
        return 0;
    GridCell c;
    GetCell(col, row, c);
    pending_ = UndoRecord{1, col, row, col, row, 1, 1, c.GetText() + "\n"};
    opened_ = OpenedAnswer{col, row, c.GetText()};
    return 1;
}

int DataGrid::EditEnding(int col, int row, GridEditCtrl* /*editor*/) {
    editEnding_ = pending_.c1 == col && pending_.r1 == row;
    return 1;
}

void DataGrid::CellWriting(int col, int row, GridCell& cell) {
    // An edit that changed its cell can be undone; one that left the text as it was cannot.
    if (editEnding_ && pending_.c1 == col && pending_.r1 == row && cell.GetText() + "\n" != pending_.text)
        undo_ = pending_;
    editEnding_ = false;
}

int DataGrid::EditMoveNext(int col, int row, int& nextCol, int& nextRow) {
    // A refused value keeps its cell: the edit opens there again with the text to mend.
    if (editRefused_) {
        editRefused_ = false;
        return 0;
    }
    if (GetNumberCols() <= 0) return 1;
    const PanelMove move = NextGridCell(col, row, nextCol, nextRow, Room());
    if (move.lastCase) {
        SayLastCase();
        return 0;
    }
    nextCol = move.col;
    nextRow = move.row;
    return 1;
}

PanelRoom DataGrid::Room() {
    const EntryState& s = task_.state;
    std::vector<bool> readOnly(s.variables.size());
    if (!s.listing)
        for (std::size_t c = 0; c < readOnly.size(); ++c)
            readOnly[c] = source_.ReadOnlyColumn(static_cast<int>(c));
    return MakePanelRoom(std::move(readOnly), s.rows, s.listing ? 1 : s.caseMode);
}

void DataGrid::SayLastCase() {
    const EntryState& s = task_.state;
    if (!s.listing)
        CurrentReporter().Message(LastCaseMessage(s.caseMode, s.mapOrTime != 0, s.survey != 0));
}

bool DataGrid::EditTyped() {
    const QLineEdit* editor = Editor();
    return editor && !opened_.Untyped(State().editCol, State().editRow, ToCp1252(editor->text()));
}

bool DataGrid::event(QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
        if (tab && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            const bool back = k->key() == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier);
            if ((!Editor() || EndEdit(true)) && GetCurrentCol() >= 0 && GetCurrentRow() >= 0)
                StepCurrentCell(back ? -1 : 1, 0);
            return true;
        }
    }
    return GridCtrl::event(e);
}

void DataGrid::CharTyped(int& ch, int /*typeResult*/) {
    if (ch < 0x20 || ch == 0x7F) return;
    if (task_.state.listing) return;
    // The case-name cell takes no value: what is typed there starts the case's new name.
    if (CaseNameColumn(GetCurrentCol()) && ch < 0x100) {
        if (NameEditable(GetCurrentRow(), true))
            EditCaseName(GetCurrentRow(), TypedKey(ch));
        return;
    }
    if (task_.state.entryForm != 0) return;
    // A key on a column that is worked out (a recode) or kept out of typing is never dropped
    // without a word.
    if (GetCurrentCol() >= 0 && GetCurrentRow() >= 0 && source_.ReadOnlyColumn(GetCurrentCol())) {
        CurrentReporter().Message(kReadOnlyCellMessage);
        return;
    }
    StartEditWithKey(ch);
}

bool DataGrid::CaseNameColumn(int col) {
    const std::int32_t name = task_.state.caseNameVar;
    return col >= 0 && name > 0 && source_.Variable(col) == name;
}

bool DataGrid::NameEditable(int row, bool say) {
    const EntryState& s = task_.state;
    if (s.listing || s.caseNameVar <= 0 || row < 0 || row >= s.rows) return false;
    if (s.timeSeries) {
        if (say) CurrentReporter().Message(kEditNameTimeMessage);
        return false;
    }
    return true;
}

void DataGrid::CellDoubleClicked(int col, int row, const GridRect& /*rect*/, GridPoint /*point*/,
                                 int /*processed*/) {
    if (CaseNameColumn(col) && NameEditable(row, true)) EditCaseName(row);
}

void DataGrid::SideHeadingDoubleClicked(int row) {
    if (NameEditable(row, true)) EditCaseName(row);
}

bool DataGrid::AddCasesTo(std::int32_t count) {
    EntryState& s = task_.state;
    DataSetFile& f = task_.Document().dataSet;
    const bool ok = AddEntryCases(f, s, count, task_.runner);
    task_.Document().SetModifiedFlag(true);
    SetNumberRows(std::max<int>(GetNumberRows(), s.rows + (s.caseMode == 0 ? 1 : 0)));
    return ok;
}

void DataGrid::CellChanged(int oldCol, int newCol, int oldRow, int newRow) {
    EntryState& s = task_.state;
    bool& busy = addingCases_;
    // The owner hears of the change once the cases it asked for are there.
    struct Tell {
        DataGrid& g;
        bool outer;
        ~Tell() {
            if (outer && g.onSelChange) g.onSelChange(1);
        }
    } tell{*this, !busy};
    if (busy || s.listing || s.caseMode != 0 || newRow < s.rows || newRow < 0) return;
    busy = true;
    // Past the cases of a next-case run: the rows in between become cases.
    if (newRow > s.rows && !CurrentReporter().AskYesNo(kAddCasesQuestion)) {
        GotoCell(newCol, std::max(0, s.rows - 1));
        busy = false;
        return;
    }
    if (AddCasesTo(newRow)) source_.AppendRow();
    SetNumberRows(std::max(GetNumberRows(), s.rows + 1));
    RedrawAll();
    (void)oldCol;
    (void)oldRow;
    busy = false;
}

void DataGrid::CellClicked(int col, int row, int button, const GridRect& /*rect*/,
                           GridPoint /*point*/, int /*processed*/) {
    if (col < 0 || row < 0) return;
    selKind_ = 1;
    const EntryState& s = task_.state;
    // A multiple-response question of a master file is answered in its dialog.
    if (button == 0 && s.survey && !s.listing && row < s.rows) {
        VarInfo info;
        if (GetVarInfo(task_.Document().dataSet, info, source_.Variable(col)) == 0 && info.kind == 6) {
            std::vector<std::string> labels;
            std::vector<float> values;
            GetCategoryLabelTexts(task_.Document().dataSet, info, labels, values, 1);
            labels.resize(static_cast<std::size_t>(std::max(0, static_cast<int>(info.numCategories))));
            for (std::size_t k = 0; k < labels.size(); ++k)
                if (labels[k].empty()) labels[k] = CFormat("Category %d", static_cast<int>(k + 1));
            GridCell c;
            GetCell(col, row, c);
            MultiResponseDlg dialog(labels, c.GetText(), s.listing != 0, this);
            RunModal(dialog);
            GridCell answer;
            answer.SetText(dialog.answer);
            SetCell(col, row, answer);
            RedrawAll();
        }
    }
}

void DataGrid::SelectBlock(int c1, int r1, int c2, int r2) {
    ClearSelection();
    SelectRange(c1, r1, c2, r2);
    RedrawAll();
}

void DataGrid::TopHeadingClicked(int col, int button) {
    if (button != 1 || col < 0) return;
    const EntryState& s = task_.state;
    const int last = std::max(0, s.rows - 1);
    if (s.rows <= 0) return;
    GotoCell(col, GetCurrentRow() < 0 ? 0 : std::min(GetCurrentRow(), last));
    SelectBlock(col, 0, col, last);
    selKind_ = 2;
    if (onSelChange) onSelChange(2);
}

void DataGrid::SideHeadingClicked(int row, int button) {
    if (button != 1 || row < 0 || row >= task_.state.rows) return;
    GotoCell(std::max(0, GetCurrentCol()), row);
    SelectBlock(0, row, GetNumberCols() - 1, row);
    selKind_ = 3;
    if (onSelChange) onSelChange(3);
}

void DataGrid::CornerClicked(int button) {
    if (button != 1 || task_.state.rows <= 0) return;
    SelectBlock(0, 0, GetNumberCols() - 1, task_.state.rows - 1);
    selKind_ = 1;
}

bool DataGrid::GetSelectionBounds(int& c1, int& r1, int& c2, int& r2) {
    int col = 0, row = 0;
    bool any = false;
    for (int more = GetFirstSelected(col, row); more == 0; more = GetNextSelected(col, row)) {
        if (!any) {
            c1 = c2 = col;
            r1 = r2 = row;
            any = true;
        }
        c1 = std::min(c1, col);
        c2 = std::max(c2, col);
        r1 = std::min(r1, row);
        r2 = std::max(r2, row);
    }
    if (!any && GetCurrentCol() >= 0 && GetCurrentRow() >= 0) {
        c1 = c2 = GetCurrentCol();
        r1 = r2 = GetCurrentRow();
        any = true;
    }
    return any;
}

std::string DataGrid::GetBlockText(int c1, int r1, int c2, int r2, bool clear) {
    struct Block {
        DataEntrySource& s;
        explicit Block(DataEntrySource& src) : s(src) { s.blockAccess = true; }
        ~Block() { s.blockAccess = false; }
    } block(source_);
    std::string text;
    for (int r = r1; r <= r2; ++r) {
        for (int c = c1; c <= c2; ++c) {
            GridCell cell;
            GetCell(c, r, cell);
            text += cell.GetText();
            if (c < c2) text.push_back('\t');
            if (clear && !source_.ReadOnlyColumn(c)) {
                SetCell(c, r, GridCell());
                task_.state.SetVerified(r, c, false);
            }
        }
        text.push_back('\n');
    }
    return text;
}

void DataGrid::WriteBlock(int c1, int r1, const std::string& text, bool tellLeft) {
    // Refused fields are not written; their message is shown once.
    OneMessageScope once;
    blockWriting_ = true;
    struct Block {
        DataEntrySource& s;
        explicit Block(DataEntrySource& src) : s(src) { s.blockAccess = true; }
        ~Block() { s.blockAccess = false; }
    } block(source_);
    TakeFieldCuts();
    PasteLeftOut left;
    const std::vector<std::vector<std::string>> rows = SplitBlockText(text);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const int col = c1 + static_cast<int>(c), row = r1 + static_cast<int>(r);
            std::string field = rows[r][c];
            if (col >= GetNumberCols() || row >= task_.state.rows) {
                left.NoteOutside(field);
                continue;
            }
            if (!CellTakesText(col, row)) {
                left.NoteLocked(field);
                continue;
            }
            if (AcceptEditText(col, row, field) == 0) continue;
            GridCell cell;
            cell.SetText(field);
            SetCell(col, row, cell);
            task_.state.SetVerified(row, col, false);
        }
    blockWriting_ = false;
    RedrawAll();
    // Texts cut to their fields are told once for the whole block, and so are the pasted
    // values no cell took (an undo puts back what those cells showed: nothing is lost there).
    const std::string cut = FieldCutMessage(TakeFieldCuts());
    if (!cut.empty()) CurrentReporter().Message(cut);
    const std::string leftOut = PasteLeftOutMessage(left);
    if (tellLeft && !leftOut.empty()) CurrentReporter().Message(leftOut);
}

bool DataGrid::PasteFits() {
    std::string text;
    if (GetClipboardText(text) != 0 || text.empty()) return false;
    EntryState& s = task_.state;
    PasteRoom room{GetNumberCols(), task_.Document().dataSet.header.NumCases(), s.rows,
                   s.caseMode, s.mapOrTime != 0};
    return !CheckPasteFit(MeasurePasteText(text), std::max(0, GetCurrentCol()),
                          std::max(0, GetCurrentRow()), room).refused;
}

void DataGrid::PasteBlock() {
    if (onBlockPaste)
        onBlockPaste();
    else
        GridCtrl::PasteBlock();
}

void DataGrid::EditCommand(int command) {
    int kind = selKind_;
    Clipboard(command, kind);
}

void DataGrid::Clipboard(int command, int selKind) {
    EntryState& s = task_.state;
    DataSetFile& f = task_.Document().dataSet;
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    if (!GetSelectionBounds(c1, r1, c2, r2)) return;
    if (command == 7) {
        if (s.timeSeries) {
            CurrentReporter().Message(kEditNameTimeMessage);
            return;
        }
        EditCaseName(r1);
        return;
    }
    if (s.listing && command != 1) return;
    if (command != 1 && selKind == 1 && source_.ReadOnlyColumn(c1)) {
        CurrentReporter().Message(kReadOnlyBlockMessage);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    if (command == 1 || command == 0) {
        r2 = std::min(r2, s.rows - 1);
        if (r2 < r1) return;
        const std::string text = GetBlockText(c1, r1, c2, r2, command == 0);
        CopyTextToClipboard(text);
        if (command == 0) {
            for (int c = c1; c <= c2; ++c)
                if (c < static_cast<int>(s.rescan.size())) s.rescan[c] = 1;
            undo_ = UndoRecord{1, c1, r1, c2, r2, 0, selKind, text};
            task_.Document().SetModifiedFlag(true);
        }
        SelectBlock(c1, r1, c2, r2);
        return;
    }
    // Paste.
    if (r2 > r1 && c2 > c1 && selKind == 1) {
        CurrentReporter().Message(kPasteBlockOnMessage);
        ClearSelection();
        return;
    }
    if (selKind == 2 && s.caseMode == 2) {
        CurrentReporter().Message(kPasteColumnsListedMessage);
        return;
    }
    if (selKind == 3 && s.useChosen) {
        CurrentReporter().Message(kPasteRowsChosenMessage);
        return;
    }
    std::string text;
    if (GetPasteText(text) != 0 || text.empty()) return;
    const PasteShape shape = MeasurePasteText(text);
    PasteRoom room{GetNumberCols(), f.header.NumCases(), s.rows, s.caseMode, s.mapOrTime != 0};
    PasteFit fit = CheckPasteFit(shape, c1, r1, room);
    if (fit.refused) {
        if (!fit.message.empty()) CurrentReporter().Message(fit.message);
        return;
    }
    const bool single = c1 == c2 && r1 == r2;
    if (!single && !(c2 - c1 + 1 == shape.columns && r2 - r1 + 1 == shape.rows) &&
        selKind == 1) {
        CurrentReporter().Message(kPasteMismatchMessage);
        return;
    }
    for (int c = fit.firstCol; c <= fit.lastCol; ++c) {
        if (source_.NameOrWeightColumn(c)) {
            CurrentReporter().Message(kPasteCaseNameMessage);
            return;
        }
        if (source_.RecodedColumn(c)) {
            CurrentReporter().Message(kPasteRecodedMessage);
            return;
        }
    }
    bool keepUndo = true;
    const long cells = static_cast<long>(shape.columns) * shape.rows;
    if (cells > kUndoCellLimit && CurrentReporter().AskYesNo(kPasteSkipUndoQuestion))
        keepUndo = false;
    if (fit.addCases) {
        if (!CurrentReporter().AskYesNo(kPasteAddCasesQuestion)) return;
        if (!AddCasesTo(fit.lastRow + 1)) return;
    }
    const int lastRow = std::min(fit.lastRow, s.rows - 1);
    const std::string replaced = GetBlockText(fit.firstCol, fit.firstRow, fit.lastCol, lastRow, false);
    for (int c = fit.firstCol; c <= fit.lastCol; ++c)
        if (c < static_cast<int>(s.rescan.size())) s.rescan[c] = 1;
    WriteBlock(fit.firstCol, fit.firstRow, text, true);
    // Pasted values are typed by nobody: they are not verified.
    for (int r = fit.firstRow; r <= lastRow; ++r)
        for (int c = fit.firstCol; c <= fit.lastCol; ++c) s.SetVerified(r, c, false);
    undo_ = UndoRecord{keepUndo ? 1 : 0, fit.firstCol, fit.firstRow, fit.lastCol, lastRow, 1,
                       selKind, keepUndo ? replaced : std::string()};
    SelectBlock(fit.firstCol, fit.firstRow, fit.lastCol, lastRow);
}

int DataGrid::Undo() {
    if (undo_.state != 1 || undo_.kind == -1) return -1;
    const std::string present = GetBlockText(undo_.c1, undo_.r1, undo_.c2, undo_.r2, false);
    GotoCell(undo_.c1, undo_.r1);
    WriteBlock(undo_.c1, undo_.r1, undo_.text, false);
    undo_.text = present;
    undo_.state = 2;
    SelectBlock(undo_.c1, undo_.r1, undo_.c2, undo_.r2);
    return 0;
}

int DataGrid::Redo() {
    if (undo_.state != 2) return -1;
    const std::string present = GetBlockText(undo_.c1, undo_.r1, undo_.c2, undo_.r2, false);
    GotoCell(undo_.c1, undo_.r1);
    WriteBlock(undo_.c1, undo_.r1, undo_.text, false);
    undo_.text = present;
    undo_.state = 0;
    SelectBlock(undo_.c1, undo_.r1, undo_.c2, undo_.r2);
    return 0;
}

void DataGrid::EditCaseName(int row, const QString& typed) {
    EntryState& s = task_.state;
    if (s.caseNameVar <= 0 || row < 0 || row >= s.rows) return;
    EditCaseNameDlg dialog(typed.isEmpty() ? source_.CaseName(row) : std::string(),
                           s.caseNameWidth > 0 ? s.caseNameWidth : 255, this);
    if (!typed.isEmpty()) {
        dialog.Edit()->setText(typed);
        dialog.Edit()->deselect();  // typing goes on after the first character
        dialog.Edit()->end(false);
    }
    if (RunModal(dialog) != QDialog::Accepted) return;
    if (source_.WriteCaseName(row, dialog.Name())) {
        task_.Document().SetModifiedFlag(true);
        RedrawAll();
    }
}

int DataGrid::MenuOpening(int col, int row, int section) {
    const EntryState& s = task_.state;
    if (s.survey || s.listing) return 0;
    EmptyPopupMenu();
    switch (section) {
        case gridsection::kCellArea:
            if (col < 0 || row < 0) return 0;
            AddPopupMenuItem(kGridCut, "Cut");
            AddPopupMenuItem(kGridCopy, "Copy");
            if (PasteFits()) AddPopupMenuItem(kGridPaste, "Paste");
            return 1;
        case gridsection::kTopHeading:
            TopHeadingClicked(col, 1);
            AddPopupMenuItem(kGridCut + 10, "Cut");
            AddPopupMenuItem(kGridCopy + 10, "Copy");
            if (undo_.selKind == 2) AddPopupMenuItem(kGridPaste + 10, "Paste");
            return 1;
        case gridsection::kSideHeading:
            SideHeadingClicked(row, 1);
            // Only a named case's heading has a menu: its name can be edited.
            if (row >= s.rows || s.timeSeries || s.caseNameVar <= 0) return 0;
            AddPopupMenuItem(kGridEditName, "Edit Name");
            return 1;
        case gridsection::kCorner:
            AddPopupMenuItem(kGridCopy + 10, "Copy");
            return 1;
        default:
            return 0;
    }
}

void DataGrid::MenuCommand(int /*col*/, int row, int /*section*/, int commandId) {
    if (commandId == kGridEditName) {
        if (task_.state.timeSeries) {
            CurrentReporter().Message(kEditNameTimeMessage);
            return;
        }
        EditCaseName(row);
        return;
    }
    const int kind = commandId >= 1020 ? 3 : commandId >= 1010 ? 2 : 1;
    Clipboard(commandId % 10, kind);
}

CUGDataView::CUGDataView(DataEntryTask& task, QWidget* parent)
    : QWidget(parent), task_(task) {
    source_ = std::make_unique<DataEntrySource>(task.Document().dataSet, task.state, task.runner);
    source_->onWrite = [&task] { task.Document().SetModifiedFlag(true); };
    // A value wider than any before widens its column, so that it shows whole.
    source_->onColumnWritten = [this](int col) {
        int now = 0;
        const int wanted = ColumnWidth(col);
        if (grid_ && grid_->GetColWidth(col, now) == 0 && wanted > now) {
            grid_->SetColWidth(col, wanted);
            grid_->RedrawAll();
        }
    };
    source_->askMismatch = [this](const std::string& existing, const std::string& typed) {
        MismatchDlg dialog(existing, typed, this);
        if (RunModal(dialog) != QDialog::Accepted) return -1;
        return dialog.Choice();
    };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    grid_ = new DataGrid(task, *source_, this);
    // A block pasted into the open editor is pasted as Edit > Paste pastes it.
    grid_->onBlockPaste = [this] { OnCommand(kCmdPaste, 0); };
    // The frame focuses the view once it shows it: the keys go on to the grid.
    setFocusProxy(grid_);
    layout->addWidget(grid_);
    grid_->Setup();
    grid_->SetDataSource(grid_->AddDataSource(source_.get()));
}

CUGDataView::~CUGDataView() {
    // The source goes before the grid: an edit still open must not reach it afterwards.
    grid_->EndEdit(false);
    if (task_.view == this) task_.view = nullptr;
}

int CUGDataView::GridRows() const {
    const EntryState& s = task_.state;
    if (s.listing || s.caseMode != 0) return std::max(0, s.rows);
    // A next-case run shows the store's empty slots too, so a click can reach them.
    return std::max(s.rows + 1, task_.Document().dataSet.header.CaseCapacity());
}

void CUGDataView::LayOut() {
    EntryState& s = task_.state;
    DataSetFile& f = task_.Document().dataSet;
    laidOut_ = s.built;
    // Which variables are offered, once per set of columns (its messages are said once).
    if (s.variables != planned_ || s.readOnly.size() != s.variables.size()) {
        ColumnPlan plan;
        const bool ok = PlanEntryColumns(f, s.variables, s.rekey != 0, s.listing != 0, plan);
        for (const std::string& m : plan.messages) CurrentReporter().Message(m);
        if (!ok) return;
        s.variables = plan.variables;
        s.readOnly = plan.readOnly;
        s.rescan = plan.rescan;
        s.deferred = plan.deferred;
        planned_ = s.variables;
        bool any = s.listing != 0;
        for (std::uint8_t r : s.readOnly) any = any || r == 0;
        if (!any) CurrentReporter().Message(kNoEntryColumnsMessage);
    }
    if (s.rekey) s.SizeRekeyFlags(s.rows, static_cast<std::int32_t>(s.variables.size()));
    // A next-case run starts on a new case; a full store grows before the grid shows.
    if (s.caseMode == 0 && !s.listing && s.rows <= f.header.NumCases()) source_->AppendRow();
    grid_->SetNumberCols(static_cast<int>(s.variables.size()));
    grid_->SetNumberRows(GridRows());
    grid_->EnablePopupMenu(s.listing || s.survey ? 0 : 1);
    grid_->EnableMultiSelect(s.survey ? 0 : 1);
    grid_->EmptyPopupMenu();
    if (!s.listing && !s.survey) grid_->AddPopupMenuItem(kGridCopy, "Copy");
    const int nameWidth = CaseNameHeadingWidth(s.caseNameWidth);
    grid_->SetSideHeadingWidth(nameWidth > 0 ? nameWidth : kHeadingWidth);
    grid_->SetTopHeadingHeight(40);
    GridCell highlight;
    grid_->GetGridDefault(highlight);
    for (int c = 0; c < static_cast<int>(s.variables.size()); ++c) {
        VarInfo info;
        VarRecord rec;
        const bool read = GetVarRecord(f, info, rec, s.variables[c]) == 0;
        if (!read) info.kind = 3;
        grid_->SetColWidth(c, read ? WidthFor(rec) : kColumnWidth);
        // A column default replaces the grid's whole: it takes the grid's highlight colours,
        // or a selected block would look like any other.
        GridCell column;
        column.SetBackColor(0xFFFFFF);
        column.SetHighlightTextColor(highlight.highlightTextColor);
        column.SetHighlightBackColor(highlight.highlightBackColor);
        column.SetAlignment((info.kind == 8 || info.kind == 9 ? 0 : gridalign::kRight) | gridalign::kBottom);
        // A text's letters stop at the length of its field as they are typed, as in the
        // question forms; a number is taken whole and checked whole.
        if (read && info.kind >= 6 && info.kind <= 9) {
            column.SetLimitMode(1);
            column.SetLimits(0, AnswerTypingLimit(info));
        }
        grid_->SetColDefault(c, column);
        GridCell heading;
        heading.SetText(source_->Heading(c));
        heading.SetCellTypeStyle(2);  // two lines: the number over the name
        grid_->SetCell(c, -1, heading);
    }
    int first = 0;
    while (first < static_cast<int>(s.variables.size()) && source_->ReadOnlyColumn(first)) ++first;
    if (first >= static_cast<int>(s.variables.size())) first = 0;
    const int row = s.caseMode == 0 && !s.listing ? std::max(0, s.rows - 1) : 0;
    grid_->SetCurrentCellMode(1);
    if (s.rows > 0) {
        grid_->GotoCell(first, row);
        grid_->SetLeftCol(first);
        grid_->SetTopRow(row);
    }
    grid_->RedrawAll();
}

int CUGDataView::ColumnWidth(int c) {
    const EntryState& s = task_.state;
    VarInfo info;
    VarRecord rec;
    if (c < 0 || c >= static_cast<int>(s.variables.size()) ||
        GetVarRecord(task_.Document().dataSet, info, rec, s.variables[static_cast<std::size_t>(c)]) != 0)
        return kColumnWidth;
    return WidthFor(rec);
}

int CUGDataView::WidthFor(const VarRecord& rec) {
    return EntryColumnWidth(rec, kColumnWidth, kCellPad,
                            [this](std::string_view t) { return grid_->CellTextWidth(t); });
}

void CUGDataView::OnInitialUpdate() {
    left_ = false;
    task_.view = this;
    LayOut();
}

void CUGDataView::OnUpdate() {
    const EntryState& s = task_.state;
    // New lists (Change Variables): the grid is laid out afresh.
    if (s.built != laidOut_ && s.rows >= 0 && s.ready) {
        LayOut();
        // The run shown anew (rekey turned on, other cases) takes the keys at once, wherever
        // they were when Change Variables was asked for.
        if (isVisible()) setFocus(Qt::OtherFocusReason);
        return;
    }
    const int wanted = GridRows();
    if (s.rows >= 0 && grid_->GetNumberRows() != wanted) grid_->SetNumberRows(wanted);
    grid_->RedrawAll();
}

void CUGDataView::FinishEdit() {
    if (grid_->Editor()) grid_->EndEdit(true);
    OnUpdate();
}

bool CUGDataView::EntryPending() {
    return grid_->EditTyped();
}

bool CUGDataView::LeavePanel() {
    FinishEdit();
    if (left_) return true;
    left_ = true;
    // The update runs now, so that a save asked for next holds what it recomputes; the grid
    // goes on showing the run's cases behind that question, and after it when the panel stays.
    task_.UpdateDependentRecodes();
    task_.ResumeRun();
    return true;
}

void CUGDataView::StayOnPanel() {
    // The run goes on; the next leaving updates again.
    left_ = false;
    OnUpdate();
}

int CUGDataView::Print() {
    FinishEdit();
    QPrinter printer(QPrinter::HighResolution);
    ApplySessionPrintSetup(printer);
    PrintOptions options;
    options.selection = true;
    if (!CurrentPrintSetup().Choose(printer, options)) return 0;
    const EntryState& s = task_.state;
    int c1 = 0, r1 = 0, c2 = grid_->GetNumberCols() - 1, r2 = s.rows - 1;
    // "Selection" prints the selected block; otherwise every case of the run.
    if (printer.printRange() == QPrinter::Selection) {
        int b1 = 0, b2 = 0, b3 = 0, b4 = 0;
        if (!grid_->GetSelectionBounds(b1, b2, b3, b4)) return 0;
        c1 = b1;
        r1 = b2;
        c2 = b3;
        r2 = std::min(b4, s.rows - 1);
    }
    if (r2 < r1 || c2 < c1) return 0;
    GridPrintJob job(*grid_);
    job.SetPrinter(&printer);
    return job.PrintPages(gridprint::kColumnHeadings | gridprint::kRowHeadings, c1, r1, c2, r2);
}

bool CUGDataView::OnCommand(int id, std::intptr_t /*arg*/) {
    switch (id) {
        case kCmdCopy:
            FinishEdit();
            grid_->EditCommand(1);
            return true;
        case kCmdCut:
            if (task_.state.listing) return true;
            FinishEdit();
            grid_->EditCommand(0);
            OnUpdate();
            return true;
        case kCmdPaste:
            if (task_.state.listing) return true;
            FinishEdit();
            grid_->EditCommand(2);
            OnUpdate();
            return true;
        case kCmdUndo:
            if (!task_.state.listing) grid_->Undo();
            return true;
        case kCmdRedo:
            if (!task_.state.listing) grid_->Redo();
            return true;
        case kCmdEditCaseName:
            if (task_.state.listing) return true;
            FinishEdit();
            grid_->EditCommand(7);
            return true;
        case kCmdPrint:
            Print();
            return true;
        default:
            return false;
    }
}

bool CUGDataView::OnUpdateCommand(int id, CommandState& state) {
    const EntryState& s = task_.state;
    switch (id) {
        case kCmdCopy:
        case kCmdPrint:
            state.enabled = true;
            return true;
        case kCmdCut:
            state.enabled = !s.listing;
            return true;
        case kCmdPaste: {
            std::string text;
            state.enabled = !s.listing && grid_->GetClipboardText(text) == 0 && !text.empty();
            return true;
        }
        case kCmdUndo:
            state.enabled = !s.listing && grid_->GetUndoState() == 1;
            return true;
        case kCmdRedo:
            state.enabled = !s.listing && grid_->GetUndoState() == 2;
            return true;
        case kCmdEditCaseName:
            state.enabled = !s.listing && s.caseNameVar > 0;
            return true;
        case kCmdFileSave:
            // A value being typed is a change to save: Save writes it first. Otherwise the
            // document answers.
            if (s.listing || !EntryPending()) return false;
            state.enabled = true;
            return true;
        default:
            return false;
    }
}

}  // namespace tb
