#include "analyses/anova/AnovaTableViews.h"

#include "analyses/anova/AnovaTask.h"
#include "analyses/anova/AnovaViewCommands.h"
#include "settings/ConfigRecord.h"
#include "grid/OutputGrid.h"
#include "shell/CTabulorDoc.h"
#include "shell/CommandIds.h"

namespace tb {

AnovaTableView::AnovaTableView(AnovaTask& task, int panel)
    : tbTableView(task.Document(), &task), task_(task), panel_(panel) {}

AnovaTableInput AnovaTableView::Input() const {
    CTabulorDoc& doc = task_.Document();
    const AnovaComputation& c = task_.current;
    AnovaTableInput in;
    in.results = &c.results;
    in.variant = task_.variant;
    in.decimals = doc.config ? doc.config->statDefaults.resultDecimals : 3;
    in.dependentName = c.dependentName;
    in.independentName = c.independentName;
    in.presentation = doc.presentationMode != 0;
    in.setupLines = AnovaSetupLines(doc.dataSet, task_.setup, in.presentation);
    in.weighted = doc.dataSet.header.WeightVar() > 0;
    in.subset = task_.setup.conditions > 0;
    in.groupMinimum = int(task_.setup.vars[2].minimum);
    in.labelsPresent = c.labelsPresent;
    in.groupLabels = c.groupLabels;
    return in;
}

void AnovaTableView::Fill(OutputGrid& grid, const AnovaTable& t) {
    const int cols = int(t.columnHeadings.size());
    const int rows = int(t.rows.size());
    grid.ClearCells();
    grid.SetSize(cols, rows);
    grid.SetCellText(-1, -1, t.corner);
    for (int c = 0; c < cols; ++c) grid.SetCellText(c, -1, t.columnHeadings[std::size_t(c)]);
    for (int r = 0; r < rows; ++r) {
        grid.SetCellText(-1, r, t.rowHeadings[std::size_t(r)]);
        const auto& row = t.rows[std::size_t(r)];
        for (int c = 0; c < cols && c < int(row.size()); ++c) {
            const AnovaCell& cell = row[std::size_t(c)];
            if (cell.number)
                grid.SetNumber(c, r, cell.value, cell.decimals, cell.flags);
            else
                grid.SetCellText(c, r, cell.text);
        }
    }
    grid.SetFontSize(tableFontPoints);
    grid.ApplyFontAndAlignment();
    if (!bordered_) grid.SetBlockBorders(0, 0, cols - 1, rows - 1, 1, 1, 0);
    grid.FitColumns(-1, cols - 1, 0, 0);
}

void AnovaTableView::OnUpdate() {
    const AnovaTable t = BuildTable();
    taskTitle = t.title;
    ClearText();
    for (const std::string& line : t.lines) AddTextLine(line);
    if (OutputGrid* grid = Grid()) Fill(*grid, t);
    update();
}

bool AnovaTableView::OnCommand(int id, std::intptr_t arg) {
    if (id == kCmdCopy) {
        countLines = 0;
        CopyToClipboard();
        return true;
    }
    return AnovaViewCommand(task_, this, panel_, id) || tbTableView::OnCommand(id, arg);
}

bool AnovaTableView::OnUpdateCommand(int id, CommandState& state) {
    if (id == kCmdCopy) {
        state.enabled = true;
        return true;
    }
    return AnovaViewCommandState(panel_, id, state) || tbTableView::OnUpdateCommand(id, state);
}

void AnovaTableView::OnBarNotify(int controlId, BarNotify code, int value) {
    if (code == BarNotify::CheckChanged) AnovaBarNotify(task_, this, panel_, controlId, value);
}

AnovaAnovaView::AnovaAnovaView(AnovaTask& task) : AnovaTableView(task, kAnovaTablePanel) {
    bordered_ = false;
    hasSecondGrid = 1;
    hasNotes = 0;
    CreateWithGrids(kViewKind);
}

void AnovaAnovaView::OnUpdate() {
    firstGridShown = 0;
    AnovaTableView::OnUpdate();
}

AnovaMeansView::AnovaMeansView(AnovaTask& task) : AnovaTableView(task, kAnovaMeansPanel) {
    CreateWithGrids(kViewKind);
}

}  // namespace tb
