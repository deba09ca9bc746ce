#include "analyses/vova/AnalyzerView.h"

#include <QFont>
#include <QFontMetrics>
#include <QPlainTextEdit>

#include "analyses/vova/AnalyzerPrintDlg.h"
#include "analyses/vova/AnalyzerReport.h"
#include "analyses/vova/AnalyzerTask.h"
#include "analyses/vova/AnalyzerViews.h"
#include "grid/OutputGrid.h"
#include "platform/qt/DrawContext.h"
#include "platform/qt/PrintRun.h"
#include "platform/qt/PrintSetup.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/CommandIds.h"
#include "shell/ModalRunner.h"
#include "dialogs/VariablesUsedDlg.h"

namespace tb {

namespace {

constexpr int kAnalyzerKind = 8;
constexpr int kMinimumColumnDigits = 8;
constexpr int kLinesBeforeNewPage = 11;

}  // namespace

AnalyzerView::AnalyzerView(AnalyzerTask& task, QWidget* parent)
    : tbTableView(task.Document(), &task, parent), task_(task) {
    hasNotes = 1;
    CreateWithGrids(kAnalyzerKind);
    taskTitle = "Vova-Zozorazo";
    // The notes are for reading and copying; the keys stay with the view.
    notes->setReadOnly(true);
    notes->setFocusPolicy(Qt::NoFocus);
}

void AnalyzerView::FillGrid(const AnalyzerTable& table) {
    OutputGrid& grid = *firstGrid;
    const int cols = static_cast<int>(table.columnHeadings.size());
    const int rows = static_cast<int>(table.cells.size());
    grid.ClearCells();
    grid.SetSize(cols, rows);
    for (int c = 0; c < cols; ++c)
        grid.SetCellText(c, -1, table.columnHeadings[static_cast<std::size_t>(c)]);
    for (int r = 0; r < rows; ++r) {
        grid.SetCellText(-1, r, table.rowHeadings[static_cast<std::size_t>(r)]);
        const auto& row = table.cells[static_cast<std::size_t>(r)];
        for (int c = 0; c < cols && c < static_cast<int>(row.size()); ++c)
            grid.SetCellText(c, r, row[static_cast<std::size_t>(c)]);
    }
    grid.SetFontSize(tableFontPoints);
    grid.ApplyFontAndAlignment();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) grid.SetCellAlignment(c, r, gridalign::kRight);
    const QFontMetrics metrics(QFont(QStringLiteral("Arial"), tableFontPoints));
    grid.FitColumns(-1, cols - 1, 0, kMinimumColumnDigits * metrics.horizontalAdvance('0'));
}

void AnalyzerView::BuildAnalyzerView(int v) {
    AnalyzerData* d = task_.Data();
    if (!d) return;
    const AnalyzerContent c = BuildAnalyzerContent(*d, v);
    ClearText();
    AddText(c.text);
    if (c.gridShown) FillGrid(c.table);
    firstGridShown = c.gridShown ? 1 : 0;
    firstGrid->setVisible(c.gridShown);
    ClearNotes();
    AppendNotes(c.notes);
}

void AnalyzerView::OnUpdate() {
    AnalyzerData* d = task_.Data();
    if (!d) return;
    BuildAnalyzerView(d->currentSelection);
    if (CMainFrame* frame = CMainFrame::Instance())
        if (DialogBar* bar = frame->DialogBarByTemplate(kAnalyzerBar)) task_.UpdateBar(*bar);
    update();
}

bool AnalyzerView::OnCommand(int id, std::intptr_t arg) {
    if (id >= kSummaryButton && id <= kLastViewButton) {
        if (task_.Data() && SelectAnalyzerView(*task_.Data(), id))
            task_.Document().UpdateAllViews();
        return true;
    }
    if (id == kCmdPrint) {
        Print();
        return true;
    }
    if (id == kCmdCopy) {
        CopyToClipboard();
        return true;
    }
    if (id == kCmdVariableInfo) {
        RunVariablesUsed(task_, this);
        return true;
    }
    return tbTableView::OnCommand(id, arg);
}

bool AnalyzerView::OnUpdateCommand(int id, CommandState& state) {
    if (id >= kSummaryButton && id <= kLastViewButton) return true;
    if (id == kCmdPrint || id == kCmdPrintPreview || id == kCmdCopy || id == kCmdVariableInfo) {
        state.enabled = task_.Data() != nullptr;
        return true;
    }
    return tbTableView::OnUpdateCommand(id, state);
}

void AnalyzerView::Print() {
    AnalyzerData* d = task_.Data();
    if (!d) return;
    AnalyzerPrintDlg dlg(task_.Document(), this);
    if (RunModal(dlg) != QDialog::Accepted) return;
    if (dlg.toFile) {
        SaveAnalyzerText(*d, dlg.fileName, task_.Document().filePath, dlg.allTables);
        OnUpdate();
    } else if (dlg.allTables) {
        PrintAllAnalyzerTables();
    } else {
        tbTableView::Print();
    }
}

bool AnalyzerView::PrintAllAnalyzerTables() {
    PrintOptions options;
    options.pageRange = false;
    options.minPage = 1;
    options.maxPage = 1;
    const bool ok = PrintDocument(taskTitle, options, [this](PrintRun& run) {
        DrawContext& dc = run.Context();
        BeginPrintLayout(dc, dc.DeviceToLogical(run.PrintableArea()));
        BuildPrintHeader();
        PrintPageHeader(dc);
        const bool printed = PrintAllBody(run);
        EndPrintLayout(dc);
        return printed;
    });
    // The table in the record is the one generated last: bring back the current view's.
    if (AnalyzerData* d = task_.Data(); d && d->currentSelection >= 0)
        WriteCrosstabSummary(*d, d->currentSelection);
    OnUpdate();
    return ok;
}

bool AnalyzerView::PrintAllBody(PrintRun& run) {
    AnalyzerData* d = task_.Data();
    if (!d) return false;
    for (int k = 0; k < d->entryCount; ++k) {
        WriteCrosstabSummary(*d, k);
        BuildAnalyzerView(k);
        if (k > 0) {
            const std::string name = d->entries[static_cast<std::size_t>(k)].name;
            const bool room = print.bottom - print.y > kLinesBeforeNewPage * printLineHeight;
            if (!room && !StartPrintPage(run)) return false;
            text = room ? " \r\n \r\n \r\n(" + name + ")\r\n" : "(" + name + ")\r\n";
        }
        if (!PrintBody(run)) return false;
    }
    return true;
}

}  // namespace tb
