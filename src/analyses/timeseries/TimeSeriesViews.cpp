#include "analyses/timeseries/TimeSeriesViews.h"

#include "analyses/timeseries/TimeSeriesTask.h"
#include "analyses/timeseries/TimeSeriesText.h"
#include "datastore/DescriptionTexts.h"
#include "datastore/NameCache.h"
#include "grid/OutputTable.h"
#include "grid/OutputGrid.h"
#include "shell/CTabulorDoc.h"
#include "shell/CommandIds.h"
#include "dialogs/ResultViewCommands.h"
#include "stats/CorrelationStars.h"

namespace tb {

bool TimeSeriesViewCommand(TimeSeriesTask& task, QWidget* view, int id) {
    if (RunVariableCommand(id, task, view)) return true;
    switch (id) {
        case kTsSummaryButton:
            task.SelectPanel(kTsGraphPanel);
            return true;
        case kTsAnovaButton:
            task.SelectPanel(kTsAnovaPanel);
            return true;
        case kTsCorreButton:
            task.SelectPanel(kTsCorrePanel);
            return true;
        case kTsMeansButton:
            task.SelectPanel(kTsMeanPanel);
            return true;
        case kTsRawButton:
            task.ShowData(false);
            return true;
        case kTsZButton:
            task.ShowData(true);
            return true;
        case kTsAutoregButton:
            task.ToggleAutoregression();
            return true;
        case kTsModifyButton:
            task.ModifyModel();
            return true;
        case kTsSaveButton:
            task.SaveValues();
            return true;
        default:
            return false;
    }
}

bool TimeSeriesViewUpdateCommand(int id, CommandState& state) {
    return VariableCommandState(id, state);
}

TimeSeriesTableView::TimeSeriesTableView(TimeSeriesTask& task, int panelId, QWidget* parent)
    : tbTableView(task.Document(), &task, parent), task_(task), panel_(panelId) {
    hasSecondGrid = panelId == kTsAnovaPanel ? 1 : 0;
    const int kind = panelId == kTsAnovaPanel ? 33 : panelId == kTsCorrePanel ? 16 : 18;
    CreateWithGrids(kind);
}

bool TimeSeriesTableView::OnCommand(int id, std::intptr_t arg) {
    // The panel buttons of the view's own panel leave it as it is.
    if ((id == kTsAnovaButton && panel_ == kTsAnovaPanel) ||
        (id == kTsCorreButton && panel_ == kTsCorrePanel) ||
        (id == kTsMeansButton && panel_ == kTsMeanPanel))
        return true;
    if (TimeSeriesViewCommand(task_, this, id)) return true;
    if (id == kCmdCopy) {
        CopyToClipboard();
        return true;
    }
    return tbTableView::OnCommand(id, arg);
}

bool TimeSeriesTableView::OnUpdateCommand(int id, CommandState& state) {
    if (TimeSeriesViewUpdateCommand(id, state)) return true;
    if (id == kCmdCopy) {
        state.enabled = true;
        return true;
    }
    return tbTableView::OnUpdateCommand(id, state);
}

void TimeSeriesTableView::OnBarNotify(int, BarNotify, int) {}

std::string TimeSeriesTableView::MissingNames() const {
    std::string s;
    GetMissingNamesText(Document().dataSet, s, true);
    return s;
}

TimeSeriesAnovaView::TimeSeriesAnovaView(TimeSeriesTask& task, QWidget* parent)
    : TimeSeriesTableView(task, kTsAnovaPanel, parent) {
    taskTitle = "Time Series:  ANOVA";
}

void TimeSeriesAnovaView::OnUpdate() {
    presentation = Document().presentationMode;
    TimeSeriesRecord& r = task_.Record();
    ClearText();
    AddText(TimeSeriesAnovaText(r, MissingNames(), presentation, task_.ResultDecimals()));
    FillAnova();
    FillCoefficients();
    firstGridShown = secondGridShown = task_.failed ? 0 : 1;
    update();
}

void TimeSeriesAnovaView::FillAnova() {
    TimeSeriesRecord& r = task_.Record();
    const int d = task_.ResultDecimals();
    TimeSeriesAnovaF(r);
    OutputGrid& g = *secondGrid;
    g.ClearCells();
    g.SetFontSize(tableFontPoints);
    g.SetSize(6, 3);
    const bool p = presentation != 0;
    const char* headings[] = {"Source", p ? "Sum of Sqrs" : "Sum of Squares",
                              "DF",     p ? "Mean Sq." : "Mean Square",
                              "F",      "Prob."};
    for (int c = 0; c < 6; ++c) g.SetCellText(c, -1, headings[c]);
    g.SetCellText(0, 0, p ? "Regression" : "REGRESSION");
    g.SetCellText(0, 1, p ? "Residual" : "RESIDUAL");
    g.SetCellText(0, 2, "TOTAL");
    const auto ms = [](double ss, int df) { return df > 0 ? ss / df : 0.0; };
    g.SetNumber(1, 0, r.ssRegression, d, 0);
    g.SetNumber(2, 0, r.dfRegression, 0, 0);
    g.SetNumber(3, 0, ms(r.ssRegression, r.dfRegression), d, 0);
    g.SetNumber(4, 0, r.F, d, 0);
    g.SetNumber(5, 0, r.probF, d, outputflag::kFixedDecimals);
    g.SetNumber(1, 1, r.ssResidual, d, 0);
    g.SetNumber(2, 1, r.dfResidual, 0, 0);
    g.SetNumber(3, 1, ms(r.ssResidual, r.dfResidual), d, 0);
    g.SetCellText(4, 1, " ");
    g.SetCellText(5, 1, " ");
    g.SetNumber(1, 2, r.ssTotal, d, 0);
    g.SetNumber(2, 2, r.dfTotal, 0, 0);
    for (int c = 3; c < 6; ++c) g.SetCellText(c, 2, " ");
    g.ApplyFontAndAlignment();
    g.SetCellAlignment(0, -1, 0);
    g.FitColumns(0, 5, 0, 5 * g.widthOfW);
    g.SetSideHeadingWidth(0);
}

void TimeSeriesAnovaView::FillCoefficients() {
    const TimeSeriesRecord& r = task_.Record();
    const int d = task_.ResultDecimals();
    const int k = task_.failed ? 0 : r.Regressors();
    OutputGrid& g = *firstGrid;
    g.ClearCells();
    g.SetFontSize(tableFontPoints);
    g.SetSize(3, k);
    const char* headings[] = {"Unstand.b", "Std.Err.b", "t"};
    for (int c = 0; c < 3; ++c) g.SetCellText(c, -1, headings[c]);
    for (int i = 1; i <= k; ++i) {
        g.SetCellText(-1, i - 1, TimeSeriesName(r, i));
        g.SetNumber(0, i - 1, r.b[std::size_t(i)], d, 0);
        g.SetNumber(1, i - 1, r.se[std::size_t(i)], d, 0);
        g.SetNumberWithCount(2, i - 1, r.t[std::size_t(i)],
                             SignificanceStars(r.probT[std::size_t(i)]), -1.0f, d);
    }
    g.ApplyFontAndAlignment();
    g.FitColumns(-1, 2, 0, 8 * g.widthOfW);
}

TimeSeriesCorreView::TimeSeriesCorreView(TimeSeriesTask& task, QWidget* parent)
    : TimeSeriesTableView(task, kTsCorrePanel, parent) {
    taskTitle = "Time Series:  Correlation";
}

void TimeSeriesCorreView::OnUpdate() {
    presentation = Document().presentationMode;
    const TimeSeriesRecord& r = task_.Record();
    DataSetFile& f = Document().dataSet;
    std::string subset, weight;
    if (task_.setup.conditions > 0) GetSubsetText(f, task_.setup, subset, false);
    if (f.header.WeightVar() > 0) GetVarName(f, f.header.WeightVar(), weight);
    ClearText();
    AddText(TimeSeriesCorreText(r, subset, weight, MissingNames(), presentation));
    OutputGrid& g = *firstGrid;
    g.ClearCells();
    g.SetFontSize(tableFontPoints);
    const int n = task_.failed ? 0 : r.Regressors() + 1;
    const int d = task_.ResultDecimals();
    g.SetSize(n, n);
    for (int i = 1; i <= n; ++i) {
        g.SetCellText(i - 1, -1, TimeSeriesName(r, i));
        g.SetCellText(-1, i - 1, TimeSeriesName(r, i));
        for (int j = 1; j <= n; ++j) {
            const int stars = i == j ? 0 : int(r.Mark(i, j));
            g.SetNumberWithCount(i - 1, j - 1, i == j ? 1.0 : r.R(i, j), stars, -1.0f, d);
        }
    }
    g.ApplyFontAndAlignment();
    if (n > 0) g.SetBlockBorders(0, 0, n - 1, n - 1, 1, 1, 1);
    g.FitColumns(-1, n - 1, 0, 8 * g.widthOfW);
    firstGridShown = task_.failed ? 0 : 1;
    update();
}

TimeSeriesMeanView::TimeSeriesMeanView(TimeSeriesTask& task, QWidget* parent)
    : TimeSeriesTableView(task, kTsMeanPanel, parent) {
    taskTitle = "Time Series:  Means";
}

void TimeSeriesMeanView::OnUpdate() {
    presentation = Document().presentationMode;
    const TimeSeriesRecord& r = task_.Record();
    ClearText();
    AddText(TimeSeriesMeansText(r, MissingNames(), presentation));
    OutputGrid& g = *firstGrid;
    g.ClearCells();
    g.SetFontSize(tableFontPoints);
    const int n = task_.failed ? 0 : r.Regressors() + 1;
    g.SetSize(3, n);
    const char* headings[] = {"N", "Mean", "Std.Dev."};
    for (int c = 0; c < 3; ++c) g.SetCellText(c, -1, headings[c]);
    for (int i = 1; i <= n; ++i) {
        g.SetCellText(-1, i - 1, TimeSeriesName(r, i));
        g.SetNumber(0, i - 1, r.N, 0, 0);
        g.SetNumber(1, i - 1, r.descMean[std::size_t(i)], task_.ResultDecimals(), 0);
        g.SetNumber(2, i - 1, r.descSd[std::size_t(i)], task_.ResultDecimals(), 0);
    }
    g.ApplyFontAndAlignment();
    g.FitColumns(-1, 2, 0, 8 * g.widthOfW);
    firstGridShown = task_.failed ? 0 : 1;
    update();
}

}  // namespace tb
