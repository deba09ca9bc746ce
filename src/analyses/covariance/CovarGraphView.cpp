#include "analyses/covariance/CovarGraphView.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QScrollBar>
#include <array>

#include "analyses/common/CaseMessages.h"
#include "analyses/covariance/CovarTask.h"
#include "analyses/covariance/CovarText.h"
#include "analyses/covariance/CovarViewCommands.h"
#include "platform/Reporter.h"
#include "platform/qt/RecordingContext.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/CommandIds.h"
#include "shell/DialogBar.h"
#include "dialogs/SelectOneCaseDlg.h"

namespace tb {

namespace {

constexpr int kCaseTextColour = 12;

QCheckBox* BarCheck(int id) {
    CMainFrame* frame = CMainFrame::Instance();
    DialogBar* bar = frame ? frame->DialogBarByTemplate(kCovarBar) : nullptr;
    return bar ? qobject_cast<QCheckBox*>(bar->Control(id)) : nullptr;
}

}  // namespace

CovarGraphView::CovarGraphView(CovarTask& task, QWidget* parent)
    : tbStatView(task.Document(), &task, parent), task_(task) {
    pickCase = [this](const std::vector<std::string>& names, int last) {
        SelectOneCaseDlg dlg(names, last > 0 ? last : -1, this);
        return dlg.exec() == QDialog::Accepted ? dlg.Chosen() : -1;
    };
}

void CovarGraphView::OnInitialUpdate() {
    tbStatView::OnInitialUpdate();
    task_.UpdateCaseControls();
}

void CovarGraphView::OnUpdate() {
    title = kCovarCaption;
    plot.layout = &layout;
    plot.dataSet = &Document().dataSet;
    plot.setup = &task_.setup;
    plot.plotKind = kPlotCovariance;
    plot.rows = task_.rows;
    plot.covar = &task_.legend;
    plot.caseNames = task_.caseNames.empty() ? nullptr : &task_.caseNames;
    plot.caseNumbers = task_.caseNumbers.empty() ? nullptr : task_.caseNumbers.data();
    const CovarStats& s = task_.stats;
    plot.SetScales(s.xMin, s.xMax, s.yMin, s.yMax);
    if (!task_.caseSelected) selectedRow = 0;
    viewport()->update();
}

std::vector<std::string> CovarGraphView::CaseLines() const {
    const CaseMatrix& s = task_.setup;
    CovarCaseInput in;
    in.casesAtPoint = casesAtPoint;
    in.label = selectedLabel;
    in.x = plot.highlight.x;
    in.y = plot.highlight.y;
    in.xDecimals = s.vars[2].width;
    in.yDecimals = s.vars[1].width;
    const CovarColumns cols = CovarColumnsOf(s, task_.rows);
    const int g = cols.c != nullptr && selectedRow >= 1 && selectedRow <= task_.rows
                      ? CategoryIndex(cols.c[selectedRow], cols.minimum, task_.stats.K)
                      : 0;
    if (g > 0 && std::size_t(g) < task_.levelLabels.size())
        in.category = task_.levelLabels[std::size_t(g)];
    return CovarCaseLines(in);
}

void CovarGraphView::DrawCaseText(DrawContext& dc) {
    const std::vector<std::string> lines = CaseLines();
    const int left = layout.marginX;
    const int right = plot.plot.left - 3 * digitWidth;
    int y = plot.plot.top;
    const RgbEntry& e = colors[kCaseTextColour];
    const DcColor previous = dc.SetTextColor(DcColor::Rgb(e.red, e.green, e.blue));
    dc.SetTextAlign(align::kLeft | align::kTop);
    std::size_t i = 0;
    if (casesAtPoint > 1) {
        dc.TextOut(left, y, lines[i++]);
        y -= lineHeight;
    }
    // The label is word-wrapped over two lines.
    DcRect labelRect{left, y, std::max(left + digitWidth, right), y - 2 * lineHeight};
    dc.DrawText(lines[i++], labelRect, textfmt::kWordBreak | textfmt::kNoPrefix);
    y -= 2 * lineHeight;
    for (; i < lines.size(); ++i, y -= lineHeight) dc.TextOut(left, y, lines[i]);
    dc.SetTextColor(previous);
}

void CovarGraphView::DrawMarks(DrawContext& dc) {
    dc.SetTextAlign(align::kLeft | align::kBottom);
    const int y = -(plotHeight - layout.marginY);
    if (task_.setup.conditions > 0) dc.TextOut(layout.marginX, y, "[Subset]");
    if (Document().dataSet.header.WeightVar() > 0)
        dc.TextOut(layout.marginX + 8 * charWidth, y, "[Weight]");
}

void CovarGraphView::OnDraw(DrawContext& dc) {
    viewKind = kViewKind;
    presentation = Document().presentationMode;
    BeginDrawing(dc);
    const CovarStats& s = task_.stats;
    if (s.failed || !task_.loaded || plot.setup == nullptr) {
        dc.TextOut(layout.marginX, -layout.marginY, "Results will be shown here.");
        EndDrawing(dc);
        return;
    }
    plot.yTitle = task_.yName;
    plot.xTitle = task_.xName;
    plot.fitLine = 0;
    plot.residualLines = 0;
    for (const auto& [id, on] : {std::pair{kCovarLinesCheck, task_.linesShown},
                                 std::pair{kCovarCaseCheck, task_.caseSelected}}) {
        if (QCheckBox* box = BarCheck(id)) {
            const QSignalBlocker quiet(box);
            box->setEnabled(true);
            box->setChecked(on != 0);
        }
    }
    plot.SetScales(s.xMin, s.xMax, s.yMin, s.yMax);
    plot.SetupArea(dc, *this, presentation);
    plot.DrawControlLegend(colors, brushes);
    plot.DrawPoints(brushes, pens);
    plot.DrawAxes(colors, brushes, pens);
    DrawMarks(dc);
    if (task_.linesShown) {
        for (int g = 1; g <= s.K; ++g) {
            const CovarGroup& grp = s.groups[std::size_t(g)];
            if (!(grp.n > 1)) continue;
            const std::array<double, 2> line{grp.b, grp.a};
            plot.line = line.data();
            plot.DrawGroupLine(brushes, pens, g);
        }
        plot.line = nullptr;
    }
    if (task_.caseSelected) {
        DrawCaseText(dc);
        plot.DrawHighlightPoint(brushes, pens);
    }
    EndDrawing(dc);
}

DcPoint CovarGraphView::PagePoint(int px, int py) const {
    auto dc =
        MakeClientContext(std::max(1, viewport()->width()), std::max(1, viewport()->height()));
    dc->SetMapMode(MapMode::Twips);
    dc->SetViewportOrg(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    return dc->DeviceToLogical(DcPoint{px, py});
}

void CovarGraphView::Select(int row, std::string label) {
    const CaseMatrix& s = task_.setup;
    plot.highlight = {row, s.Col(1)[row], s.Col(2)[row], s.Col(0)[row]};
    selectedRow = row;
    selectedLabel = std::move(label);
    casesAtPoint = CovarCasesAt(CovarColumnsOf(s, task_.rows), task_.stats.K, plot.highlight.x,
                                plot.highlight.y);
    task_.caseSelected = 1;
}

void CovarGraphView::ClickAt(int x, int y) {
    const bool hit =
        plot.setup != nullptr && task_.loaded && !task_.stats.failed && plot.HitTestPoint(x, y) &&
        CovarPlotted(CovarColumnsOf(task_.setup, task_.rows), task_.stats.K, plot.highlight.row);
    if (hit)
        Select(plot.highlight.row, plot.hitText);
    else
        task_.caseSelected = 0;
    task_.UpdateCaseControls();
    viewport()->update();
}

void CovarGraphView::FindCase() {
    if (task_.caseSelected) {
        task_.caseSelected = 0;
    } else if (task_.caseNames.size() < 2) {
        ReportMessage(kCovarNoNamesMessage, kCovarCaption);
    } else if (pickCase) {
        const std::vector<std::string> names(task_.caseNames.begin() + 1, task_.caseNames.end());
        const int chosen = pickCase(names, task_.lastChosenCase);
        if (chosen > 0) {
            task_.lastChosenCase = chosen;
            const CovarColumns cols = CovarColumnsOf(task_.setup, task_.rows);
            if (CovarPlotted(cols, task_.stats.K, chosen))
                Select(chosen, task_.caseNames[std::size_t(chosen)]);
            else
                ReportMessage(ChosenCaseMessage(task_.removed.Contains(chosen)), kCovarCaption);
        }
    }
    task_.UpdateCaseControls();
    viewport()->update();
}

void CovarGraphView::RemoveSelected() {
    if (!task_.caseSelected) return;
    task_.RemoveCase(selectedRow);
}

void CovarGraphView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    const DcPoint p = PagePoint(at.x(), at.y());
    ClickAt(p.x, p.y);
}

void CovarGraphView::OnBarNotify(int controlId, BarNotify code, int value) {
    if (code != BarNotify::CheckChanged) return;
    if (controlId == kCovarCaseCheck)
        FindCase();
    else if (controlId == kCovarLinesCheck)
        OnCommand(kCovarLinesCheck, 0);
    else
        CovarBarNotify(task_, this, kCovarGraphPanel, controlId, value);
}

bool CovarGraphView::OnCommand(int id, std::intptr_t arg) {
    switch (id) {
        case kCovarCaseCheck:
            FindCase();
            return true;
        case kCovarRemoveButton:
            RemoveSelected();
            return true;
        case kCovarLinesCheck:
            task_.linesShown = task_.linesShown ? 0 : 1;
            viewport()->update();
            return true;
        case kCmdCopy:
            CopyGraphAsMetafile(0);
            return true;
        case kCmdCopyGraphic:
            return true;
        default:
            return CovarViewCommand(task_, this, kCovarGraphPanel, id) ||
                   tbStatView::OnCommand(id, arg);
    }
}

bool CovarGraphView::OnUpdateCommand(int id, CommandState& state) {
    switch (id) {
        case kCovarCaseCheck:
        case kCovarLinesCheck:
        case kCmdCopy:
        case kCmdCopyGraphic:
            state.enabled = true;
            return true;
        case kCovarRemoveButton:
            state.enabled = task_.caseSelected != 0;
            return true;
        case kCmdFileSettings:
            state.enabled = false;
            return true;
        default:
            return CovarViewCommandState(kCovarGraphPanel, id, state) ||
                   tbStatView::OnUpdateCommand(id, state);
    }
}

}  // namespace tb
