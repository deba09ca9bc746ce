#include "analyses/logistic/LogisticViews.h"

#include <cmath>

#include "analyses/logistic/LogisticTask.h"
#include "analyses/logistic/LogisticText.h"
#include "grid/OutputTable.h"
#include "grid/OutputGrid.h"
#include "shell/CTabulorDoc.h"
#include "shell/CommandIds.h"
#include "dialogs/ResultViewCommands.h"
#include "stats/Probability.h"

namespace tb {

namespace {

const std::string& ParameterName(const LogisticResult& r, int j) {
    return r.names[std::size_t(j + 1)];
}

}  // namespace

LogisticTableView::LogisticTableView(LogisticTask& task, int kind, QWidget* parent)
    : tbTableView(task.Document(), &task, parent), task_(task), kind_(kind) {
    CreateWithGrids(kind);
}

LogisticTextSource LogisticTableView::Source() const {
    return {&Document().dataSet, &task_.setup, Document().presentationMode, task_.Decimals()};
}

bool LogisticTableView::OnCommand(int id, std::intptr_t arg) {
    if (RunVariableCommand(id, task_, this)) return true;
    switch (id) {
        case kLogisticRegressButton:
        case kLogisticCovarButton:
        case kLogisticModelButton: {
            const int panel = kLogisticRegressPanel + (id - kLogisticRegressButton);
            if (panel != kind_) task_.SelectPanel(panel);
            return true;
        }
        case kLogisticSaveButton:
            task_.SavePredictedProbabilities();
            return true;
        case kCmdCopy:
            CopyToClipboard();
            return true;
        case kCmdPrintPreview:
            return true;
        default:
            return tbTableView::OnCommand(id, arg);
    }
}

bool LogisticTableView::OnUpdateCommand(int id, CommandState& state) {
    const int panelButton = kLogisticRegressButton + (kind_ - kLogisticRegressPanel);
    if (id >= kLogisticRegressButton && id <= kLogisticModelButton) {
        state.enabled = id != panelButton;
        return true;
    }
    if (id == kLogisticSaveButton) {
        state.enabled = !task_.Result().failed;
        return true;
    }
    if (ResultCommandState(id, state)) return true;
    return tbTableView::OnUpdateCommand(id, state);
}

void LogisticTableView::OnBarNotify(int controlId, BarNotify code, int value) {
    if (code == BarNotify::CheckChanged && value == 1) OnCommand(controlId, 0);
}

void LogisticTableView::Show(const std::vector<std::string>& lines, int cols, int rows) {
    presentation = Document().presentationMode;
    ClearText();
    for (const std::string& line : lines) AddTextLine(line);
    OutputGrid& g = *firstGrid;
    g.ClearCells();
    g.SetFontSize(tableFontPoints);
    g.SetPlainHeadings(1);
    g.SetSize(cols, rows);
}

void LogisticTableView::FinishGrid(int cols, int rows) {
    OutputGrid& g = *firstGrid;
    g.ApplyFontAndAlignment();
    if (cols > 0 && rows > 0) g.SetBlockBorders(0, 0, cols - 1, rows - 1, 1, 1, 1);
    g.FitColumns(-1, cols - 1, 0, 8 * g.widthOfW);
    firstGridShown = task_.Result().failed ? 0 : 1;
    update();
}

LogisticRegressView::LogisticRegressView(LogisticTask& task, QWidget* parent)
    : LogisticTableView(task, kLogisticRegressPanel, parent) {
    taskTitle = "Logistic Regression:  Logistic Regression Coefficients";
}

void LogisticRegressView::OnUpdate() {
    const LogisticResult& r = task_.Result();
    const int n = r.failed ? 0 : r.n;
    const int d = task_.Decimals();
    Show(LogisticRegressLines(Source(), r), 4, n);
    OutputGrid& g = *firstGrid;
    const char* headings[] = {"Beta Coef.", "Std. Err.", "Prob.", "Odds Ratio"};
    for (int c = 0; c < 4; ++c) g.SetCellText(c, -1, headings[c]);
    for (int j = 1; j <= n; ++j) {
        const double b = r.b[std::size_t(j)];
        const double se = std::sqrt(r.cov[std::size_t(j)][std::size_t(j)]);
        double p = NormalTailProbability(b / se);
        if (!r.oneTailed) p *= 2;
        g.SetCellText(-1, j - 1, ParameterName(r, j));
        g.SetNumber(0, j - 1, b, d, 0);
        g.SetNumber(1, j - 1, se, d, 0);
        g.SetNumber(2, j - 1, p, d, outputflag::kFixedDecimals);
        if (j > 1) g.SetNumber(3, j - 1, std::exp(b), d, 0);
    }
    FinishGrid(4, n);
}

LogisticCovarView::LogisticCovarView(LogisticTask& task, QWidget* parent)
    : LogisticTableView(task, kLogisticCovarPanel, parent) {
    taskTitle = "Logistic Regression:  Estimated Approximate Covariance-Variance Matrix";
}

void LogisticCovarView::OnUpdate() {
    const LogisticResult& r = task_.Result();
    const int n = r.failed ? 0 : r.n;
    Show(LogisticCovarLines(Source(), r), n, n);
    OutputGrid& g = *firstGrid;
    for (int j = 1; j <= n; ++j) {
        g.SetCellText(j - 1, -1, ParameterName(r, j));
        g.SetCellText(-1, j - 1, ParameterName(r, j));
        for (int l = 1; l <= n; ++l)
            g.SetNumber(l - 1, j - 1, r.cov[std::size_t(j)][std::size_t(l)], task_.Decimals(), 0);
    }
    FinishGrid(n, n);
}

LogisticModelView::LogisticModelView(LogisticTask& task, QWidget* parent)
    : LogisticTableView(task, kLogisticModelPanel, parent) {
    taskTitle = "Logistic Regression:  Predictions/Chi-Square";
}

void LogisticModelView::OnUpdate() {
    task_.RefreshModelFit();
    Rebuild();
}

void LogisticModelView::Rebuild() {
    const LogisticResult& r = task_.Result();
    const int rows = r.failed ? 0 : 3;
    const int d = task_.Decimals();
    Show(LogisticModelLines(Source(), r), 3, rows);
    OutputGrid& g = *firstGrid;
    for (int k = 0; k < 2; ++k) {
        g.SetCellText(k, -1, r.labels[std::size_t(k)]);
        if (rows > 0) g.SetCellText(-1, k, r.labels[std::size_t(k)]);
    }
    for (int row = 0; row < rows - 1; ++row) {
        const double miss = r.table[std::size_t(row)][0], hit = r.table[std::size_t(row)][1];
        const double right = row == 0 ? miss : hit;
        g.SetNumber(0, row, miss, 0, 0);
        g.SetNumber(1, row, hit, 0, 0);
        if (miss + hit > 0)
            g.SetNumber(2, row, 100.0 * right / (miss + hit), d, outputflag::kFixedDecimals);
    }
    if (rows > 0 && r.N > 0)
        g.SetNumber(2, 2, 100.0 * (double(r.table[0][0]) + r.table[1][1]) / r.N, d,
                    outputflag::kFixedDecimals);
    FinishGrid(3, rows);
}

bool LogisticModelView::OnCommand(int id, std::intptr_t arg) {
    if (id != kLogisticRuleButton) return LogisticTableView::OnCommand(id, arg);
    OnNewRule();
    return true;
}

bool LogisticModelView::OnUpdateCommand(int id, CommandState& state) {
    if (id == kLogisticRuleButton) {
        state.enabled = !task_.Result().failed;
        return true;
    }
    return LogisticTableView::OnUpdateCommand(id, state);
}

void LogisticModelView::OnNewRule() {
    if (task_.NewRule()) Rebuild();
}

}  // namespace tb
