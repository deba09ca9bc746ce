#include "analyses/correlation/CorreView.h"

#include "analyses/correlation/CorreTask.h"
#include "analyses/correlation/CorreText.h"
#include "grid/OutputGrid.h"
#include "shell/CTabulorDoc.h"
#include "shell/CommandIds.h"
#include "dialogs/ResultViewCommands.h"

namespace tb {

CorreView::CorreView(CorreTask& task, QWidget* parent)
    : tbTableView(task.Document(), &task, parent), task_(task) {
    CreateWithGrids(kCorrePanel);
    taskTitle = kCorreCaption;
}

void CorreView::OnUpdate() {
    CTabulorDoc& doc = Document();
    presentation = doc.presentationMode;
    const CorrelationMatrix& cm = task_.Matrix();
    ClearText();
    AddText(CorreViewText(doc.dataSet, task_.setup, cm, presentation, ResultDecimals(doc.config),
                          task_.Computed()));
    FillGrid();
    update();
}

void CorreView::FillGrid() {
    const CorrelationMatrix& cm = task_.Matrix();
    OutputGrid& grid = *firstGrid;
    grid.ClearCells();
    firstGridShown = task_.Computed() ? 1 : 0;
    const int k = task_.Computed() ? cm.varCount : 0;
    grid.SetFontSize(tableFontPoints);
    grid.SetSize(k, k);
    grid.SetPlainHeadings(1);
    const int decimals = ResultDecimals(Document().config);
    for (int i = 1; i <= k; ++i) {
        const char* name = cm.names[std::size_t(i)].data();
        grid.SetCellText(i - 1, -1, name);
        grid.SetCellText(-1, i - 1, name);
        for (int j = 1; j <= k; ++j) {
            const CorreCell c = CorreCellAt(cm, i, j);
            grid.SetNumberWithCount(i - 1, j - 1, c.value, c.stars, c.count, decimals);
        }
    }
    grid.ApplyFontAndAlignment();
    if (k > 0) grid.SetBlockBorders(0, 0, k - 1, k - 1, 1, 1, 1);
    // Eight characters of digits: a W-wide minimum holds fewer columns than the numbers need.
    grid.FitColumns(-1, k - 1, 0, 8 * grid.widthOfDigit);
}

bool CorreView::OnCommand(int id, std::intptr_t arg) {
    if (RunVariableCommand(id, task_, this)) return true;
    const CorrelationMatrix& cm = task_.Matrix();
    switch (id) {
        case kCorrePairwise:
            task_.SetOptions(kPairwise, cm.oneTailed);
            return true;
        case kCorreListwise:
            task_.SetOptions(kListwise, cm.oneTailed);
            return true;
        case kCorreOneTailed:
            task_.SetOptions(cm.deletion, 1);
            return true;
        case kCorreTwoTailed:
            task_.SetOptions(cm.deletion, 0);
            return true;
        case kCmdPrint:
            keepRowPairs = cm.deletion == kPairwise ? 1 : 0;
            keepColPairs = 1;
            Print();
            return true;
        case kCmdCopy:
            countLines = cm.deletion == kPairwise ? 1 : 0;
            CopyToClipboard();
            return true;
        default:
            return tbTableView::OnCommand(id, arg);
    }
}

bool CorreView::OnUpdateCommand(int id, CommandState& state) {
    return ResultCommandState(id, state) || tbTableView::OnUpdateCommand(id, state);
}

void CorreView::OnBarNotify(int controlId, BarNotify code, int value) {
    if (code == BarNotify::CheckChanged && value == 1) OnCommand(controlId, 0);
}

}  // namespace tb
