#include "analyses/crosstab/CrosstabStatView.h"

#include "analyses/crosstab/CrosstabDisplay.h"
#include "analyses/crosstab/CrosstabSummary.h"
#include "analyses/crosstab/CrosstabTask.h"
#include "platform/qt/ClipboardCopy.h"
#include "platform/qt/DrawContext.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/CommandIds.h"
#include "shell/PanelHost.h"
#include "dialogs/ResultViewCommands.h"

namespace tb {

namespace {

constexpr DcColor kWarningColor = DcColor::Rgb(192, 0, 0);

}  // namespace

bool CrosstabSharedCommand(CrosstabTask& task, QWidget* view, int id) {
    if (id >= kModeFrequency && id <= kModeExpected) {
        if (CMainFrame* frame = CMainFrame::Instance())
            frame->SwitchPanelAndPost(kCrosstabTablePanel, id);
        return true;
    }
    // The summary and the bars follow the control page too.
    if (id == kPageBackButton || id == kPageNextButton) {
        task.ChangeControlPage(id == kPageBackButton ? -1 : 1);
        return true;
    }
    return RunVariableCommand(id, task, view);
}

CrosstabStatView::CrosstabStatView(CrosstabTask& task, QWidget* parent)
    : tbStatView(task.Document(), &task, parent), task_(task) {
    viewKind = kCrosstabStatPanel;
    title = "Cross-tabulation:  Summary";
}

void CrosstabStatView::OnInitialUpdate() {
    tbStatView::OnInitialUpdate();
    task_.MarkPanel(kCrosstabStatPanel);
}

void CrosstabStatView::OnUpdate() {
    task_.PrepareSummary();
    title = "Cross-tabulation:  Summary";
    viewport()->update();
}

void CrosstabStatView::OnDraw(DrawContext& dc) {
    viewKind = kCrosstabStatPanel;
    presentation = task_.Document().presentationMode;
    BeginDrawing(dc);
    const std::vector<SummaryLine> lines = CrosstabSummaryLines(
        task_.Names(), task_.Results(), presentation != 0, task_.ResultDecimals());
    const int left = layout.marginX;
    const SummaryColumns columns = LayOutSummaryColumns(
        lines, [&dc](const std::string& text) { return dc.TextExtent(text).cx; }, left,
        charWidth);
    const DcColor normal = dc.TextColor();
    int y = -layout.marginY;
    for (const SummaryLine& line : lines) {
        if (line.kind == SummaryLine::kHeading) y -= lineHeight / 2;
        dc.SetTextColor(line.kind == SummaryLine::kWarning ? kWarningColor : normal);
        for (std::size_t i = 0; i < line.cells.size(); ++i) {
            const bool values = line.kind == SummaryLine::kValues;
            const bool value = values && i % 2 == 1;
            dc.SetTextAlign(value ? (align::kRight | align::kTop) : (align::kLeft | align::kTop));
            if (line.kind == SummaryLine::kMarkers)
                dc.TextOut(left + static_cast<int>(i) * 10 * charWidth, y, line.cells[i]);
            else if (!values)
                dc.TextOut(left, y, line.cells[i]);
            else if (i / 2 < columns.labelX.size())
                dc.TextOut(value ? columns.valueRight[i / 2] : columns.labelX[i / 2], y,
                           line.cells[i]);
        }
        y -= lineHeight;
        if (line.kind == SummaryLine::kHeading) {
            dc.Line(left, y + lineHeight / 8, columns.right, y + lineHeight / 8);
            y -= lineHeight / 4;
        }
    }
    dc.SetTextColor(normal);
    EndDrawing(dc);
}

std::string CrosstabStatView::CopyText() const {
    return CrosstabSummaryCopy(task_.Names(), task_.Results(), task_.ResultDecimals());
}

bool CrosstabStatView::OnCommand(int id, std::intptr_t arg) {
    if (CrosstabSharedCommand(task_, this, id)) return true;
    switch (id) {
        case kBarStackButton:
            SwitchMainPanel(kCrosstabBarPanel);
            return true;
        case kCmdCopy: {
            ClipboardCopy copy;
            copy.SetText(CopyText());
            copy.Commit();
            return true;
        }
        default:
            return tbStatView::OnCommand(id, arg);
    }
}

bool CrosstabStatView::OnUpdateCommand(int id, CommandState& state) {
    return ResultCommandState(id, state) || tbStatView::OnUpdateCommand(id, state);
}

void CrosstabStatView::OnBarNotify(int controlId, BarNotify code, int value) {
    if (code == BarNotify::CheckChanged && value == 1) OnCommand(controlId, 0);
}

}  // namespace tb
