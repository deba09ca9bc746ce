#include "analyses/manova/ManovaTableViews.h"

#include "analyses/manova/ManovaTask.h"
#include "analyses/manova/ManovaViewCommands.h"
#include "settings/ConfigRecord.h"
#include "grid/OutputGrid.h"
#include "shell/CTabulorDoc.h"
#include "shell/CommandIds.h"

namespace tb {

ManovaTableView::ManovaTableView(ManovaTask& task, int panel)
    : tbTableView(task.Document(), &task), task_(task), panel_(panel) {}

int ManovaTableView::Decimals() const {
    const CTabulorDoc& doc = task_.Document();
    return doc.config ? doc.config->statDefaults.resultDecimals : 3;
}

ManovaHeader ManovaTableView::Header() const {
    CTabulorDoc& doc = task_.Document();
    return ManovaHeaderOf(doc.dataSet, task_.setup, doc.presentationMode != 0);
}

void ManovaTableView::Fill(OutputGrid& grid, const ManovaTableText& t) {
    const int cols = int(t.headings.size());
    const int rows = int(t.rows.size());
    grid.ClearCells();
    grid.SetFontSize(tableFontPoints);
    grid.SetSize(cols, rows);
    for (int c = 0; c < cols; ++c) grid.SetCellText(c, -1, t.headings[std::size_t(c)]);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const ManovaCell& cell = t.rows[std::size_t(r)][std::size_t(c)];
            if (cell.kind == ManovaCell::Number)
                grid.SetNumber(c, r, cell.value, cell.decimals, cell.flags);
            else if (cell.kind == ManovaCell::Text)
                grid.SetCellText(c, r, cell.text);
        }
    grid.ApplyFontAndAlignment();
    grid.SetCellAlignment(0, -1, 0);
    if (rows > 0) grid.SetBlockBorders(0, 0, cols - 1, rows - 1, 1, 1, 0);
    grid.FitColumns(0, cols - 1, 0, 0);
    grid.SetSideHeadingWidth(0);  // the row texts are the first column
}

bool ManovaTableView::OnCommand(int id, std::intptr_t arg) {
    if (id == kCmdCopy) {
        CopyToClipboard();
        return true;
    }
    return ManovaViewCommand(task_, this, panel_, id) || tbTableView::OnCommand(id, arg);
}

bool ManovaTableView::OnUpdateCommand(int id, CommandState& state) {
    if (id == kCmdCopy) {
        state.enabled = true;
        return true;
    }
    return ManovaViewCommandState(panel_, id, state) || tbTableView::OnUpdateCommand(id, state);
}

void ManovaTableView::OnBarNotify(int controlId, BarNotify code, int value) {
    if (code == BarNotify::CheckChanged) ManovaBarNotify(task_, this, panel_, controlId, value);
}

ManovaAnovaView::ManovaAnovaView(ManovaTask& task) : ManovaTableView(task, kManovaAnovaPanel) {
    hasSecondGrid = 0;
    hasNotes = 0;
    taskTitle = kManovaAnovaTitle;
    CreateWithGrids(kViewKind);
}

void ManovaAnovaView::OnUpdate() {
    const ManovaResults& r = task_.Results();
    taskTitle = kManovaAnovaTitle;
    ClearText();
    if (r.rows.empty()) return update();
    AddText(ManovaAnovaText(r, Header()));
    if (firstGrid) Fill(*firstGrid, ManovaAnovaTable(r, Decimals()));
    update();
}

ManovaMeansView::ManovaMeansView(ManovaTask& task) : ManovaTableView(task, kManovaMeansPanel) {
    CreateWithGrids(kViewKind);
}

void ManovaMeansView::OnUpdate() {
    const ManovaResults& r = task_.Results();
    ClearText();
    if (r.rows.empty()) return update();
    taskTitle = ManovaMeansTitle(r);
    AddText(ManovaMeansText(r, Header(), Decimals()));
    if (firstGrid) Fill(*firstGrid, ManovaMeansTable(r, Decimals()));
    update();
}

}  // namespace tb
