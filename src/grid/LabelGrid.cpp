/*
 * Adapts the general grid to the small tables of dialogs, with `kind` steering clicks, typing,
 * edits and pastes. An edit passes EditStarting, then CheckEditText judges the new text, and
 * EditMoveNext picks the cell to go on with. The last two share editRejected: a refused or cut
 * event-table text sets it, and the next move uses it to hold the column. The rules themselves
 * come from LabelGridRules; this class ties them to the control's callbacks.
 */
#include "grid/LabelGrid.h"

#include <QKeyEvent>
#include <algorithm>

#include "datastore/DataSetFile.h"
#include "datastore/VarInfo.h"
#include "grid/LabelGridRules.h"
#include "platform/Reporter.h"
#include "platform/qt/LimitedPaste.h"
#include "shell/PostedEvent.h"

namespace tb {
namespace {

constexpr GridColor kShadeGrey = 0xB4B4B4;  // (180, 180, 180)
constexpr GridColor kWhite = 0xFFFFFF;
constexpr GridColor kPreviewFirstColumnText = 0x0000C8;  // (200, 0, 0), stored 0x00BBGGRR
constexpr int kPreviewBorder = 0x408;  // a 3-pixel line on the right, 1 pixel at the bottom
constexpr int kPreviewLengthLimit = 10;
constexpr int kHeadingLeftBottom = 0x11;
constexpr int kMaxCaseNameWidth = 150;

}  // namespace

// A virtual call in a constructor runs this class's MenuOpening, even when a derived object is
// being built.
LabelGrid::LabelGrid(QWidget* parent) : GridCtrl(parent) {
    // The items are there from the start: the control opens no menu without any.
    MenuOpening(-1, -1, gridsection::kCellArea);
}

void LabelGrid::Setup() {
    editRejected = 0;
}

void LabelGrid::CellClicked(int col, int row, int button, const GridRect&, GridPoint, int) {
    const bool onCell = col >= 0 && row >= 0;
    switch (kind) {
        case labelkind::kEventDates:
            if (button == 0 && onCell) StartEdit();
            SetCurrentCellMode(0);
            break;
        case labelkind::kCategories:
            // On release: the press may still become a drag of the selection.
            if (button == 0 && onCell) StartEdit();
            editRejected = 0;
            break;
        case labelkind::kPreview:
            break;
        default:
            SetCurrentCellMode(1);
            RedrawAll();
            break;
    }
}

void LabelGrid::CharTyped(int& ch, int) {
    // Control characters and 0x7F open no editor, while a space (0x20) does. A fresh edit starts
    // without an older rejection.
    if (ch < 0x20 || ch == 0x7F) return;
    editRejected = 0;
    StartEditWithKey(ch);
}

int LabelGrid::EditStarting(int, int, GridEditCtrl*) {
    if (!KindEdits(kind)) return 0;
    if (kind == labelkind::kEventDates) {
        SetCurrentCellMode(0);
        SetCurrentCellMode(1);
    }
    return 1;
}

int LabelGrid::EditMoveNext(int col, int row, int& nextCol, int& nextRow) {
    // Past the first or the last label, Tab and Shift+Tab go on to the form's other controls.
    if (kind == labelkind::kCategories &&
        !CategoryEditStep(col, row, GetNumberCols(), GetNumberRows(), nextCol, nextRow))
        return -1;
    // Runs after CategoryEditStep, which needs to see column 0 to recognise a step back. With two
    // columns, Shift+Tab from (1,3) proposes (0,3) and becomes (1,2); had column 0 been turned
    // into 1 first, editing would stay on (1,3). Tab proposes (0,4), which becomes (1,4) here.
    AdjustNextEditColumn(kind, col, editRejected != 0, nextCol);
    // One rejection holds the column for one move only.
    if (kind == labelkind::kEventDates) editRejected = 0;
    return 1;
}

int LabelGrid::CheckEditText(int col, int row, std::string& text) {
    if (!KindEdits(kind)) return 0;
    if (kind != labelkind::kEventDates) {
        // Posted, so it arrives once the text is in the cell.
        if (editReport) PostPrivateMessage(editReport, kEditFinishedMessage, row * 65536 + col);
        return 1;
    }
    GridCell start;
    GetCell(eventcol::kStart, row, start);
    const EventCellVerdict verdict = CheckEventCell(col, text, start.text, dateForm);
    // Rejected and written are independent: a description cut to its limit is stored, yet editing
    // stays in its column.
    if (verdict.rejected) editRejected = 1;
    return verdict.write ? 1 : 0;
}

bool LabelGrid::TakesTyping() {
    return KindEdits(kind) && GridCtrl::TakesTyping();
}

void LabelGrid::PasteBlock() {
    // The open editor has to close first; when EndEdit reports failure, nothing is pasted.
    if (EndEdit(true))
        MenuCommand(GetCurrentCol(), GetCurrentRow(), gridsection::kCellArea, kCmdPaste);
}

namespace {

bool IsPasteOverride(QEvent* e) {
    return e->type() == QEvent::ShortcutOverride && IsPasteKey(static_cast<QKeyEvent*>(e));
}

}  // namespace

// Qt offers a key as ShortcutOverride before it triggers shortcuts. Accepting it makes the key
// arrive as an ordinary key press, which keyPressEvent turns into a paste. The preview does not
// claim it, so the key goes the base class's way.
bool LabelGrid::event(QEvent* e) {
    if (KindEdits(kind) && IsPasteOverride(e)) {
        e->accept();
        return true;
    }
    return GridCtrl::event(e);
}

// The same claim for an override event that reaches the viewport instead of the grid itself.
bool LabelGrid::viewportEvent(QEvent* e) {
    if (KindEdits(kind) && IsPasteOverride(e)) {
        e->accept();
        return true;
    }
    return GridCtrl::viewportEvent(e);
}

void LabelGrid::keyPressEvent(QKeyEvent* e) {
    if (KindEdits(kind) && IsPasteKey(e)) {
        e->accept();
        MenuCommand(GetCurrentCol(), GetCurrentRow(), gridsection::kCellArea, kCmdPaste);
        return;
    }
    GridCtrl::keyPressEvent(e);
}

int LabelGrid::MenuOpening(int, int, int) {
    // Emptied first, since the items would otherwise be added again at each opening.
    EmptyPopupMenu();
    AddPopupMenuItem(kCmdCut, "Cut");
    AddPopupMenuItem(kCmdCopy, "Copy");
    AddPopupMenuItem(kCmdPaste, "Paste");
    return 1;
}

void LabelGrid::MenuCommand(int, int, int, int commandId) {
    switch (commandId) {
        case kCmdCut:
            CutSelected();
            break;
        case kCmdCopy:
            CopySelected();
            break;
        case kCmdPaste:
            Paste();
            ClearSelection();
            break;
        default:
            ReportMessage("Problem with grid options");
            break;
    }
}

int LabelGrid::SetupForRecode(DataSetFile& file) {
    // A negative case count is taken as no rows.
    SetNumberRows(std::max(0, file.header.NumCases()), 1);
    EnablePopupMenu(0);
    SetUniformRowHeight(1);
    EnableMultiSelect(0);
    SetCurrentCellMode(0);

    GridCell plain;
    plain.SetDataKind(gridkind::kText);
    plain.SetLimitMode(1);
    plain.SetLimits(0, kPreviewLengthLimit);
    plain.SetUserFlag(0);
    SetGridDefault(plain);

    // Copied once `plain` is complete, so the first column has the same length limit and data kind
    // and differs only in border and text colour.
    GridCell first = plain;
    first.SetBorder(kPreviewBorder);
    first.SetTextColor(kPreviewFirstColumnText);
    SetColDefault(0, first);

    const int caseNameVar = file.header.CaseNameVar();
    VarInfo info;
    // Without a case-name variable, or when its details can't be read, the headings keep their
    // look and width. Ten pixels are given per character up to the cap: width 8 gives 80, width 20
    // gives 150.
    if (caseNameVar > 0 && GetVarInfo(file, info, caseNameVar) == 0) {
        GridCell heading;
        GetHeadingDefault(heading);
        heading.SetAlignment(kHeadingLeftBottom);
        heading.SetCellType(0);
        SetHeadingDefault(heading);
        SetSideHeadingWidth(std::min(10 * static_cast<int>(info.width), kMaxCaseNameWidth));
    }
    return 1;
}

void LabelGrid::ShadeColumns(int flag) {
    for (int col = 0; col < GetNumberCols(); ++col) {
        // Each column's default is read, changed and written back, so that its other settings,
        // such as the preview's first-column border, survive the shading.
        GridCell cell;
        GetColDefault(col, cell);
        cell.SetBackColor(flag ? kShadeGrey : kWhite);
        SetColDefault(col, cell);
    }
    RedrawAll();
    GotoCell(0, 0);
}

}  // namespace tb
