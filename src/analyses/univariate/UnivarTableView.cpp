#include "analyses/univariate/UnivarTableView.h"

#include <QFont>
#include <QFontMetrics>

#include "analyses/univariate/UnivarSummary.h"
#include "analyses/univariate/UnivarTask.h"
#include "analyses/univariate/UnivarViewCommands.h"
#include "datastore/DescriptionTexts.h"
#include "datastore/NameCache.h"
#include "grid/OutputGrid.h"
#include "grid/OutputTable.h"
#include "platform/qt/DrawContext.h"
#include "shell/CTabulorDoc.h"
#include "shell/CommandIds.h"

namespace tb {

namespace {

constexpr int kViewKind = 6;
constexpr int kVariableLineLimit = 2000;
constexpr int kMinColumnChars = 7;

}  // namespace

UnivarTableView::UnivarTableView(UnivarTask& task, QWidget* parent)
    : tbTableView(task.Document(), &task, parent), task_(task) {
    CreateWithGrids(kViewKind);
    taskTitle = "Univariate:  Summary";
}

bool UnivarTableView::HasStatistics() const {
    const FreqTable& t = task_.Result().freq;
    return t.var.kind < 5 && t.N >= 1 && task_.Result().computed;
}

void UnivarTableView::OnUpdate() {
    taskTitle = "Univariate:  Summary";
    ClearText();
    extraText.clear();
    presentation = Document().presentationMode;
    DataSetFile& f = Document().dataSet;
    const FreqTable& t = task_.Result().freq;
    if (t.var.number > 0) AddVariableLine(f, t.var.number, kVariableLineLimit);
    if (task_.setup.conditions > 0) {
        std::string subset;
        GetSubsetText(f, task_.setup, subset, false);
        AddTextLine(subset);
    }
    const int weight = f.header.WeightVar();
    if (weight > 0) {
        std::string name;
        GetVarName(f, weight, name);
        AddTextLine("Weight Variable:    " + name);
    }
    if (!presentation) {
        std::string missing;
        GetMissingNamesText(f, missing, true);
        if (!missing.empty()) AddTextLine(missing);
    }
    extraLines = 0;
    extraLineCount = presentation ? 5 : 4;
    firstGrid->ClearCells();
    firstGrid->SetSize(0, 0);
    if (t.var.kind >= 5) {
        AddTextLine("");
        AddTextLine(t.var.kind <= 7 ? "Date Variable." : "Alpha Variable.");
    } else if (!HasStatistics()) {
        AddTextLine("");
        AddTextLine("Table is empty (0 cases).");
    } else {
        const std::string note = UnivarTruncationNote(t, presentation);
        if (!note.empty()) AddTextLine(note);
        extraLines = 1;
        FillGrid();
        extraText = BuildUnivarStatBlock(t, task_.ResultDecimals(), presentation).extraText;
    }
    update();
}

void UnivarTableView::FillGrid() {
    const UnivarResult& r = task_.Result();
    const FreqTable& t = r.freq;
    const int p = task_.PercentDecimals();
    const int d = task_.ResultDecimals();
    const std::vector<int> rows = UnivarTableRows(t, task_.setup.omitEmpty != 0);
    OutputGrid& g = *firstGrid;
    g.ClearCells();
    g.SetFontSize(tableFontPoints);
    g.SetSize(4, static_cast<int>(rows.size()));
    g.SetPlainHeadings(1);
    g.SetCellText(-1, -1, UnivarCornerHeading(r));
    const char* headings[] = {"Freq.", "%", "Cum.%", "Z-Score"};
    for (int c = 0; c < 4; ++c) g.SetCellText(c, -1, headings[c]);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const int i = rows[row];
        const auto at = static_cast<std::size_t>(i);
        const int y = static_cast<int>(row);
        g.SetCellText(-1, y, UnivarRowHeading(r, i));
        g.SetNumber(0, y, t.counts[at], 0, 0);
        g.SetNumber(1, y, t.percents[at], p, outputflag::kFixedDecimals);
        g.SetNumber(2, y, t.cumPercents[at], p, outputflag::kFixedDecimals);
        // A column of z-scores reads down: every row the same decimals.
        g.SetNumber(3, y, t.zScores[at], d, outputflag::kFixedDecimals);
    }
    g.ApplyFontAndAlignment();
    const QFontMetrics metrics(QFont(QStringLiteral("Arial"), tableFontPoints));
    g.FitColumns(-1, 3, 0, kMinColumnChars * metrics.averageCharWidth());
}

void UnivarTableView::DrawStatistics(DrawContext& dc) {
    const UnivarStatBlock block =
        BuildUnivarStatBlock(task_.Result().freq, task_.ResultDecimals(), presentation);
    extraText = block.extraText;
    const int w = widthOfW;
    const int d = widthOfDigit;
    const int column = 7 * w + 8 * d;
    const int left = dc.IsPrinting() ? printLeft : marginX;
    dc.SetTextAlign(align::kLeft | align::kTop);
    for (const UnivarStatItem& item : block.items) {
        const int x = left + item.column * column;
        const int y = extraLinesY + item.line * lineStep;
        dc.SetTextAlign(align::kLeft | align::kTop);
        dc.TextOut(x, y, item.label);
        const int valueEnd = x + column - (item.column == 2 ? 3 * d : d + w);
        dc.SetTextAlign(align::kRight | align::kTop);
        dc.TextOut(valueEnd, y, item.value);
    }
    dc.SetTextAlign(align::kLeft | align::kTop);
    for (std::size_t i = 0; i < block.intervalLines.size(); ++i) {
        const int y = extraLinesY + (block.firstIntervalLine + static_cast<int>(i)) * lineStep;
        dc.TextOut(left, y, block.intervalLines[i]);
    }
}

void UnivarTableView::OnDraw(DrawContext& dc) {
    BeginDrawing(dc);
    DrawContents(dc);
    if (extraLines && HasStatistics()) DrawStatistics(dc);
    EndDrawing(dc);
}

bool UnivarTableView::OnCommand(int id, std::intptr_t arg) {
    if (UnivarSharedCommand(task_, this, kUnivarTablePanel, id)) return true;
    if (id == kCmdCopy) {
        CopyToClipboard();
        return true;
    }
    return tbTableView::OnCommand(id, arg);
}

bool UnivarTableView::OnUpdateCommand(int id, CommandState& state) {
    if (UnivarSharedCommandState(task_, kUnivarTablePanel, id, state)) return true;
    if (id == kCmdCopy) {
        state.enabled = true;
        return true;
    }
    return tbTableView::OnUpdateCommand(id, state);
}

}  // namespace tb
