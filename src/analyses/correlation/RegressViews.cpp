#include "analyses/correlation/RegressViews.h"

#include "analyses/correlation/CorreText.h"
#include "analyses/correlation/RegressTask.h"
#include "analyses/correlation/RegressText.h"
#include "grid/OutputTable.h"
#include "grid/OutputGrid.h"
#include "shell/CTabulorDoc.h"
#include "shell/CommandIds.h"
#include "dialogs/ResultViewCommands.h"

namespace tb {

namespace {

std::string NameOf(const CorrelationMatrix& cm, int i) {
    return cm.names[std::size_t(i)].data();
}

}  // namespace

bool RegressViewCommand(RegressTask& task, QWidget* view, int id) {
    if (RunVariableCommand(id, task, view)) return true;
    const CorrelationMatrix& cm = *task.Run().corr;
    switch (id) {
        case kRegressSummaryButton:
            task.SelectPanel(kRegressBetaPanel);
            return true;
        case kRegressAnovaButton:
            task.SelectPanel(kRegressAnovaPanel);
            return true;
        case kRegressCorreButton:
            task.SelectPanel(kRegressCorrePanel);
            return true;
        case kRegressMeansButton:
            task.SelectPanel(kRegressMeanPanel);
            return true;
        case kRegressPairwise:
        case kRegressListwise:
            task.SetOptions(id == kRegressPairwise ? kPairwise : kListwise, cm.oneTailed);
            return true;
        case kRegressOneTailed:
        case kRegressTwoTailed:
            task.SetOptions(cm.deletion, id == kRegressOneTailed ? 1 : 0);
            return true;
        default:
            return false;
    }
}

bool RegressViewUpdateCommand(int id, CommandState& state) {
    return VariableCommandState(id, state);
}

RegressTableView::RegressTableView(RegressTask& task, int panelId, QWidget* parent)
    : tbTableView(task.Document(), &task, parent), task_(task) {
    hasSecondGrid = panelId == kRegressAnovaPanel ? 1 : 0;
    CreateWithGrids(panelId);
}

bool RegressTableView::OnCommand(int id, std::intptr_t arg) {
    if (RegressViewCommand(task_, this, id)) return true;
    if (id == kCmdCopy) {
        CopyToClipboard();
        return true;
    }
    return tbTableView::OnCommand(id, arg);
}

bool RegressTableView::OnUpdateCommand(int id, CommandState& state) {
    if (RegressViewUpdateCommand(id, state)) return true;
    if (id == kCmdCopy) {
        state.enabled = true;
        return true;
    }
    return tbTableView::OnUpdateCommand(id, state);
}

void RegressTableView::OnBarNotify(int controlId, BarNotify code, int value) {
    if (code == BarNotify::CheckChanged && value == 1) OnCommand(controlId, 0);
}

int RegressTableView::Decimals() const {
    return ResultDecimals(Document().config);
}

RegressAnovaView::RegressAnovaView(RegressTask& task, QWidget* parent)
    : RegressTableView(task, kRegressAnovaPanel, parent) {
    taskTitle = "Regression:  ANOVA";
}

void RegressAnovaView::OnUpdate() {
    presentation = Document().presentationMode;
    ClearText();
    AddText(
        RegressAnovaText(Document().dataSet, task_.setup, task_.Run(), presentation, Decimals()));
    FillAnova();
    FillCoefficients();
    firstGridShown = secondGridShown = task_.Run().failed ? 0 : 1;
    update();
}

void RegressAnovaView::FillAnova() {
    const RegressResult& r = task_.Run().result;
    const int d = Decimals();
    // The base lays the second grid out above the first.
    OutputGrid& g = *secondGrid;
    g.ClearCells();
    g.SetFontSize(tableFontPoints);
    g.SetSize(6, task_.Run().failed ? 0 : 3);
    const bool p = presentation != 0;
    const char* headings[] = {"Source", p ? "Sum of Sqrs" : "Sum of Squares",
                              "DF",     p ? "Mean Sq." : "Mean Square",
                              "F",      "Prob."};
    for (int c = 0; c < 6; ++c) g.SetCellText(c, -1, headings[c]);
    if (!task_.Run().failed) {
        g.SetCellText(0, 0, p ? "Regression" : "REGRESSION");
        g.SetCellText(0, 1, p ? "Residual" : "RESIDUAL");
        g.SetCellText(0, 2, "TOTAL");
        g.SetNumber(1, 0, r.ssRegression, d, 0);
        g.SetNumber(2, 0, r.dfRegression, 0, 0);
        g.SetNumber(3, 0, r.msRegression, d, 0);
        g.SetNumber(4, 0, r.F, d, 0);
        g.SetNumber(5, 0, r.probF, d, outputflag::kFixedDecimals);
        g.SetNumber(1, 1, r.ssResidual, d, 0);
        g.SetNumber(2, 1, r.dfResidual, 0, 0);
        g.SetNumber(3, 1, r.msResidual, d, 0);
        g.SetNumber(1, 2, r.ssTotal, d, 0);
        g.SetNumber(2, 2, r.dfTotal, 0, 0);
    }
    g.ApplyFontAndAlignment();
    g.SetCellAlignment(0, -1, 0);
    g.FitColumns(0, 5, 0, 5 * g.widthOfW);
    g.SetSideHeadingWidth(0);  // the sources are the first column
}

void RegressAnovaView::FillCoefficients() {
    const RegressRun& run = task_.Run();
    const RegressResult& r = run.result;
    const int d = Decimals();
    const int k = run.failed ? 0 : run.Independents();
    OutputGrid& g = *firstGrid;
    g.ClearCells();
    g.SetFontSize(tableFontPoints);
    g.SetSize(4, k);
    const char* headings[] = {"Unstand.b", "Stand.Beta", "Std.Err.b", "t"};
    for (int c = 0; c < 4; ++c) g.SetCellText(c, -1, headings[c]);
    for (int i = 1; i <= k; ++i) {
        g.SetCellText(-1, i - 1, NameOf(*run.corr, i));
        g.SetNumber(0, i - 1, r.b[std::size_t(i)], d, 0);
        g.SetNumber(1, i - 1, r.beta[std::size_t(i)], d, 0);
        g.SetNumber(2, i - 1, r.seB[std::size_t(i)], d, 0);
        g.SetNumberWithCount(3, i - 1, r.t[std::size_t(i)],
                             CoefficientStars(r.probT[std::size_t(i)]), -1.0f, d);
    }
    g.ApplyFontAndAlignment();
    g.FitColumns(-1, 3, 0, 8 * g.widthOfW);
}

RegressCorreView::RegressCorreView(RegressTask& task, QWidget* parent)
    : RegressTableView(task, kRegressCorrePanel, parent) {
    taskTitle = "Regression:  Correlation";
}

void RegressCorreView::OnUpdate() {
    presentation = Document().presentationMode;
    const RegressRun& run = task_.Run();
    const CorrelationMatrix& cm = *run.corr;
    ClearText();
    AddText(RegressCorreText(Document().dataSet, task_.setup, run, presentation, Decimals()));
    OutputGrid& g = *firstGrid;
    g.ClearCells();
    g.SetFontSize(tableFontPoints);
    const int n = run.failed ? 0 : cm.varCount;
    g.SetSize(n, n);
    for (int i = 1; i <= n; ++i) {
        g.SetCellText(i - 1, -1, NameOf(cm, i));
        g.SetCellText(-1, i - 1, NameOf(cm, i));
        for (int j = 1; j <= n; ++j) {
            const CorreCell c = CorreCellAt(cm, i, j);
            g.SetNumberWithCount(i - 1, j - 1, c.value, c.stars, c.count, Decimals());
        }
    }
    g.ApplyFontAndAlignment();
    if (n > 0) g.SetBlockBorders(0, 0, n - 1, n - 1, 1, 1, 1);
    g.FitColumns(-1, n - 1, 0, 8 * g.widthOfW);
    firstGridShown = run.failed ? 0 : 1;
    update();
}

bool RegressCorreView::OnCommand(int id, std::intptr_t arg) {
    const bool pairwise = task_.Run().corr->deletion == kPairwise;
    if (id == kCmdPrint) keepRowPairs = pairwise ? 1 : 0;
    if (id == kCmdCopy) countLines = pairwise ? 1 : 0;
    return RegressTableView::OnCommand(id, arg);
}

RegressMeanView::RegressMeanView(RegressTask& task, QWidget* parent)
    : RegressTableView(task, kRegressMeanPanel, parent) {
    taskTitle = "Regression:  Means";
}

void RegressMeanView::OnUpdate() {
    presentation = Document().presentationMode;
    const RegressRun& run = task_.Run();
    const RegressResult& r = run.result;
    ClearText();
    AddText(RegressMeansText(Document().dataSet, task_.setup, run, presentation));
    OutputGrid& g = *firstGrid;
    g.ClearCells();
    g.SetFontSize(tableFontPoints);
    const int n = run.failed ? 0 : run.corr->varCount;
    g.SetSize(3, n);
    const char* headings[] = {"N", "Mean", "Std.Dev."};
    for (int c = 0; c < 3; ++c) g.SetCellText(c, -1, headings[c]);
    for (int i = 1; i <= n; ++i) {
        g.SetCellText(-1, i - 1, NameOf(*run.corr, i));
        g.SetNumber(0, i - 1, run.corr->n[std::size_t(i)][std::size_t(i)], 0, 0);
        g.SetNumber(1, i - 1, r.mean[std::size_t(i)], Decimals(), 0);
        g.SetNumber(2, i - 1, r.stdDev[std::size_t(i)], Decimals(), 0);
    }
    g.ApplyFontAndAlignment();
    g.FitColumns(-1, 2, 0, 8 * g.widthOfW);
    firstGridShown = run.failed ? 0 : 1;
    update();
}

}  // namespace tb
