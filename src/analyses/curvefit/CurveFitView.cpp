#include "analyses/curvefit/CurveFitView.h"

#include <QMouseEvent>
#include <QScrollBar>

#include "analyses/common/CaseMessages.h"
#include "analyses/curvefit/CurveFitTask.h"
#include "analyses/curvefit/CurveFitTerms.h"
#include "analyses/curvefit/CurveFitText.h"
#include "analyses/correlation/CorreText.h"
#include "analyses/scatter/ScatterLines.h"
#include "analyses/scatter/ScatterView.h"
#include "platform/CNumber.h"
#include "platform/Reporter.h"
#include "platform/qt/RecordingContext.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/CommandIds.h"
#include "shell/ModalRunner.h"
#include "dialogs/ResultViewCommands.h"
#include "dialogs/SelectOneCaseDlg.h"
#include "platform/FormatNumber.h"

namespace tb {
namespace {

DcColor Entry(const ColorTable& t, int i) {
    const RgbEntry& e = t[std::size_t(i)];
    return DcColor::Rgb(e.red, e.green, e.blue);
}

}  // namespace

CurveFitView::CurveFitView(CurveFitTask& task) : tbStatView(task.Document(), &task), task_(task) {
    title = kCurveGraphTitle;
    plot.plotKind = kPlotCurveFit;
}

CurveFitView::~CurveFitView() = default;

void CurveFitView::OnInitialUpdate() {
    XyPlotInitialUpdate(*this, plot);
}

bool CurveFitView::ResidualMode() const {
    return task_.Checked(kIdCurveResidual) && task_.rec.fitTerms > 0;
}

void CurveFitView::OnUpdate() {
    BindPlot();
    const CurveScanSummary& s = task_.rec.summary;
    plot.SetScales(s.xMin, s.xMax, s.yMin, s.yMax);
    title = ResidualMode() ? kCurveResidualTitle : kCurveGraphTitle;
    viewport()->update();
}

void CurveFitView::BindPlot() {
    plot.layout = &layout;
    plot.dataSet = &Document().dataSet;
    plot.setup = &task_.setup;
    plot.caseNames = task_.Names();
    // One block holds every case from case 1, so a row is its case number.
    plot.caseNumbers = nullptr;
    plot.rows = task_.rec.dataLoaded ? task_.setup.Count() : 0;
    model_ = task_.rec.Model();
    plot.curve = &model_;
    plot.line = nullptr;
}

int CurveFitView::CasesAtIdentified() const {
    const CaseMatrix& m = task_.setup;
    if (!task_.rec.dataLoaded) return 0;
    const CurveCase& c = task_.identified;
    int count = 0;
    for (std::int32_t e = 1; e <= m.Count(); ++e)
        if (m.Col(0)[e] != 0 && !IsMissing(m.Col(1)[e]) && m.Col(1)[e] == c.y && m.Col(2)[e] == c.x)
            ++count;
    return count;
}

void CurveFitView::PickAt(int x, int y) {
    // The residual graph maps Y on other scales; only the data points identify cases.
    if (ResidualMode()) return;
    BindPlot();
    task_.caseIdentified = false;
    if (task_.Problem() == nullptr && plot.HitTestPoint(x, y)) {
        task_.identified = {plot.highlight.row, plot.highlight.y, plot.highlight.x,
                            plot.highlight.weight, plot.hitText};
        task_.caseIdentified = true;
    }
    task_.ShowCaseButtons();
    viewport()->update();
}

void CurveFitView::OnFindCase() {
    if (task_.caseIdentified) {
        task_.caseIdentified = false;
    } else if (!task_.Names()) {
        ReportMessage(kNoCaseNames, kCurveCaption);
    } else {
        const std::vector<std::string> names(task_.caseNames.begin() + 1, task_.caseNames.end());
        SelectOneCaseDlg dlg(names, task_.lastChosen, this);
        if (RunModal(dlg) == QDialog::Accepted && dlg.Chosen() > 0) {
            const int c = dlg.Chosen();
            task_.lastChosen = c;
            BindPlot();
            if (task_.Problem() == nullptr && plot.Usable(c, {1, 2})) {
                task_.identified = {c, plot.Value(1, c), plot.Value(2, c), plot.Value(0, c),
                                    ScatterCaseName(task_.Names(), c)};
                task_.caseIdentified = true;
            } else {
                ReportMessage(ChosenCaseMessage(task_.rec.removed.Contains(c)), kCurveCaption);
            }
        }
    }
    task_.ShowCaseButtons();
    viewport()->update();
}

void CurveFitView::OnBarNotify(int controlId, BarNotify code, int value) {
    if (code != BarNotify::CheckChanged) return;
    if (CurveFunctionOfButton(controlId) != nullptr) {
        task_.SwitchFunction(controlId, value != 0);
        viewport()->update();
        return;
    }
    // The radio button that went off says nothing; Case answers every press.
    if (controlId == kIdCurveFindCase || value != 0) OnCommand(controlId, 0);
}

bool CurveFitView::OnCommand(int id, std::intptr_t arg) {
    if (RunVariableCommand(id, task_, this)) return true;
    switch (id) {
        case kIdCurvePoints:
            task_.SetEnabled(kIdCurveFindCase, true);
            task_.ShowCaseButtons();
            OnUpdate();
            return true;
        case kIdCurveResidual:
            task_.SetEnabled(kIdCurveFindCase, false);
            if (DialogBar* bar = task_.Bar()) {
                if (QWidget* w = bar->Control(kIdCurveRemove)) w->hide();
                if (QWidget* w = bar->Control(kIdCurveRemoveOff)) w->show();
            }
            OnUpdate();
            return true;
        case kIdCurveSummary:
            task_.SetEnabled(kIdCurveFindCase, false);
            SwitchMainPanel(kCurveStatPanel);
            return true;
        case kIdCurveSave:
            task_.SaveResiduals();
            return true;
        case kIdCurveDropCases:
        case kIdCurveDropFunctions:
            task_.SetDropMode(id == kIdCurveDropCases ? CurveDrop::Cases : CurveDrop::Functions);
            OnUpdate();
            return true;
        case kIdCurveFindCase:
            OnFindCase();
            return true;
        case kIdCurveRemove:
            task_.RemoveIdentified();
            OnUpdate();
            return true;
        case kCmdCopy:
            CopyGraphAsMetafile(0);
            return true;
        default:
            return tbStatView::OnCommand(id, arg);
    }
}

bool CurveFitView::OnUpdateCommand(int id, CommandState& state) {
    return ResultCommandState(id, state) || tbStatView::OnUpdateCommand(id, state);
}

DcPoint CurveFitView::PagePoint(QPoint device) const {
    auto dc =
        MakeClientContext(std::max(1, viewport()->width()), std::max(1, viewport()->height()));
    dc->SetMapMode(MapMode::Twips);
    dc->SetViewportOrg(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    return dc->DeviceToLogical(DcPoint{device.x(), device.y()});
}

void CurveFitView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const DcPoint p = PagePoint(event->position().toPoint());
    PickAt(p.x, p.y);
}

void CurveFitView::DrawFigures(DrawContext& dc) {
    const int decimals = ResultDecimals(Document().config);
    const bool shown = presentation != 0;
    const int centre = (plot.plot.left + plot.plot.right) / 2;
    const int below = plot.plot.bottom - digitWidth - plot.markerSize;
    dc.SetTextAlign(align::kCenter | align::kTop);
    dc.TextOut(centre, below - 2 * lineHeight, CurveFigureLine(task_.rec, decimals, shown));
    if (task_.caseIdentified || task_.rec.lastAdded == 0) return;
    const DcColor previous = dc.SetTextColor(Entry(colors, 9));
    dc.TextOut(centre, below - 3 * lineHeight, CurveGainLine(task_.rec, decimals, shown));
    dc.SetTextColor(previous);
}

void CurveFitView::DrawCaseBox(DrawContext& dc) {
    const CurveCase& c = task_.identified;
    const CaseMatrix& setup = task_.setup;
    const int left = layout.marginX;
    const int right = plot.plot.left - 3 * digitWidth;
    int y = (plot.plot.top + plot.plot.bottom) / 2 + 2 * lineHeight;
    dc.SetTextAlign(align::kLeft | align::kTop);
    const int atPoint = CasesAtIdentified();
    if (atPoint > 1) {
        const DcColor previous = dc.SetTextColor(Entry(colors, 18));
        dc.TextOut(left, y, CFormat("Multiple Cases(%d)", atPoint));
        dc.SetTextColor(previous);
        y -= lineHeight;
    }
    const DcColor previous = dc.SetTextColor(Entry(colors, 6));
    DcRect nameRect{left, y, std::max(left + digitWidth, right), y - 2 * lineHeight};
    dc.DrawText(c.label, nameRect, textfmt::kWordBreak | textfmt::kNoPrefix);
    dc.SetTextColor(previous);
    y -= 2 * lineHeight;
    dc.TextOut(left, y, "X  =  " + FormatNumber(c.x, setup.vars[2].width, 10));
    dc.TextOut(left, y - lineHeight, "Y  =  " + FormatNumber(c.y, setup.vars[1].width, 10));
}

void CurveFitView::DrawMarks(DrawContext& dc) {
    const bool subset = task_.setup.conditions > 0;
    const bool weight = Document().dataSet.header.WeightVar() > 0;
    dc.SetTextAlign(align::kLeft | align::kTop);
    if (subset) dc.TextOut(layout.marginX, -layout.marginY, "[Subset]");
    if (weight)
        dc.TextOut(layout.marginX + (subset ? 8 * digitWidth : 0), -layout.marginY, "[Weight]");
}

void CurveFitView::OnDraw(DrawContext& dc) {
    presentation = Document().presentationMode;
    BeginDrawing(dc);
    if (const char* problem = task_.Problem()) {
        // Told once when the data were scanned; the graph only says it again.
        dc.SetTextAlign(align::kCenter | align::kTop);
        dc.TextOut(layout.marginX + plotWidth / 2, -(layout.marginY + 2 * lineHeight), problem);
        EndDrawing(dc);
        return;
    }
    BindPlot();
    const CurveFitRecord& rec = task_.rec;
    const CurveScanSummary& s = rec.summary;
    const bool showCurve = rec.mask != 0 && rec.fitTerms > 0;
    plot.fitLine = showCurve ? 1 : 0;
    plot.residualLines = 0;
    plot.xTitle = task_.xName;
    plot.yTitle = task_.yName;
    const bool residual = ResidualMode();
    if (residual)
        plot.SetScales(s.xMin, s.xMax, rec.residualMin, rec.residualMax);
    else
        plot.SetScales(s.xMin, s.xMax, s.yMin, s.yMax);
    plot.SetupArea(dc, *this, Document().presentationMode);
    if (residual)
        plot.DrawResiduals(brushes, pens);
    else
        plot.DrawPoints(brushes, pens);
    plot.DrawAxes(colors, brushes, pens);
    if (showCurve) DrawFigures(dc);
    if (task_.caseIdentified && !residual) {
        DrawCaseBox(dc);
        const CurveCase& c = task_.identified;
        plot.highlight = {c.row, c.y, c.x, c.weight};
        plot.DrawHighlightPoint(brushes, pens);
    }
    DrawMarks(dc);
    EndDrawing(dc);
}

}  // namespace tb
