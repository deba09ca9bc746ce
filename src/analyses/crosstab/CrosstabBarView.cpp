#include "analyses/crosstab/CrosstabBarView.h"

#include <algorithm>

#include "analyses/crosstab/CrosstabDisplay.h"
#include "analyses/crosstab/CrosstabStatView.h"
#include "analyses/crosstab/CrosstabSummary.h"
#include "analyses/crosstab/CrosstabTask.h"
#include "platform/qt/DrawContext.h"
#include "shell/CTabulorDoc.h"
#include "shell/CommandIds.h"
#include "shell/PanelHost.h"
#include "dialogs/ResultViewCommands.h"

namespace tb {

CrosstabBarView::CrosstabBarView(CrosstabTask& task, QWidget* parent)
    : tbStatView(task.Document(), &task, parent), task_(task) {
    viewKind = kCrosstabBarPanel;
    title = "Cross-tabulation:  Bar Stack";
}

void CrosstabBarView::OnInitialUpdate() {
    tbStatView::OnInitialUpdate();
    task_.MarkPanel(kCrosstabBarPanel);
}

void CrosstabBarView::OnUpdate() {
    const CrosstabNames names = task_.Names();
    ClearCaption();
    AddCaptionLine(names.rowName + "      by      " + names.colName);
    title = "Cross-tabulation:  Bar Stack";
    FillCrosstabBars(chart_, task_.Record(), task_.ColumnMinimum());
    chart_.ComputeScale();
    viewport()->update();
}

void CrosstabBarView::OnDraw(DrawContext& dc) {
    viewKind = kCrosstabBarPanel;
    presentation = task_.Document().presentationMode;
    BeginDrawing(dc);
    chart_.presentation = presentation;
    chart_.charWidth = charWidth;
    chart_.digitWidth = digitWidth;
    chart_.fontSize = layout.FontSize();
    const int left = layout.marginX;
    const int top = -layout.marginY;
    const int right = left + std::max(layout.graphWidth, plotWidth - 2 * layout.marginX);
    const int bottom = top - std::max(layout.graphHeight, plotHeight - 2 * layout.marginY);
    const int captionHeight = DrawCaption(dc, {left, top, right, bottom});
    const int legendWidth = 14 * charWidth;
    const int chartTop = top - captionHeight - lineHeight;
    const int markersY = bottom + lineHeight;
    chart_.DrawLegend(dc, brushes, {right - legendWidth, chartTop, right, markersY});
    chart_.Draw(dc, brushes, pens, {left, chartTop, right - legendWidth, markersY + lineHeight});
    dc.SetTextAlign(align::kLeft | align::kTop);
    int x = left;
    for (const std::string& marker : CrosstabMarkers(task_.Names(), task_.Results())) {
        dc.TextOut(x, markersY, marker);
        x += 10 * charWidth;
    }
    EndDrawing(dc);
}

bool CrosstabBarView::OnCommand(int id, std::intptr_t arg) {
    if (CrosstabSharedCommand(task_, this, id)) return true;
    switch (id) {
        case kCrosstabSummaryButton:
            SwitchMainPanel(kCrosstabStatPanel);
            return true;
        case kCmdCopy:
            WithCopyAdjustment([this] { return CopyGraphAsMetafile(0.0f); });
            return true;
        default:
            return tbStatView::OnCommand(id, arg);
    }
}

DcRect CrosstabBarView::RecordCopy(DrawContext& dc) {
    return WithCopyAdjustment([&] { return RecordPicture(0.0f, dc); });
}

bool CrosstabBarView::OnUpdateCommand(int id, CommandState& state) {
    return ResultCommandState(id, state) || tbStatView::OnUpdateCommand(id, state);
}

void CrosstabBarView::OnBarNotify(int controlId, BarNotify code, int value) {
    if (code == BarNotify::CheckChanged && value == 1) OnCommand(controlId, 0);
}

}  // namespace tb
