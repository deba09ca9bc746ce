#include "analyses/anova/AnovaGraphView.h"

#include <algorithm>

#include <QMouseEvent>
#include <QScrollBar>

#include "analyses/common/CaseMessages.h"
#include "analyses/anova/AnovaCases.h"
#include "analyses/anova/AnovaTask.h"
#include "analyses/anova/AnovaViewCommands.h"
#include "settings/ConfigRecord.h"
#include "datastore/CategoryLabels.h"
#include "platform/CNumber.h"
#include "platform/Reporter.h"
#include "platform/qt/PrintRun.h"
#include "platform/qt/RecordingContext.h"
#include "shell/CTabulorDoc.h"
#include "shell/CommandIds.h"
#include "dialogs/SelectOneCaseDlg.h"
#include "views/tbTableView.h"

namespace tb {

namespace {

constexpr int kHighlightColour = 6;

int ResultDecimals(const CTabulorDoc& doc) {
    return doc.config ? doc.config->statDefaults.resultDecimals : 3;
}

}  // namespace

AnovaGraphView::AnovaGraphView(AnovaTask& task, QWidget* parent)
    : tbStatView(task.Document(), &task, parent), task_(task) {
    pickCase = [this](const std::vector<std::string>& names, int last) {
        SelectOneCaseDlg dlg(names, last > 0 ? last : -1, this);
        return dlg.exec() == QDialog::Accepted ? dlg.Chosen() : -1;
    };
}

void AnovaGraphView::OnInitialUpdate() {
    tbStatView::OnInitialUpdate();
    task_.UpdateCaseControls();
}

void AnovaGraphView::OnUpdate() {
    const AnovaComputation& c = task_.current;
    title = AnovaTitle(task_.variant, "Summary");
    plot.layout = &layout;
    plot.dataSet = &Document().dataSet;
    plot.setup = &task_.setup;
    plot.plotKind = task_.variant;
    plot.rows = task_.graphRows;
    plot.caseNames = task_.caseNames.empty() ? nullptr : &task_.caseNames;
    plot.caseNumbers = task_.caseNumbers.empty() ? nullptr : task_.caseNumbers.data();
    plot.xTitle = c.independentName;
    plot.yTitle = c.dependentName;
    // The axis shows labels only: categories without one stay unnamed.
    plot.categoryLabels.assign(kAnovaGroups + 1, std::string());
    const VarInfo& grp = task_.setup.vars[2];
    plot.categoricalX =
        GetCategoryLabelsOrLong(Document().dataSet, grp, plot.categoryLabels, kAnovaGroups, false) == 0;
    if (!task_.caseSelected) selectedCase = 0;
    viewport()->update();
}

void AnovaGraphView::OnDraw(DrawContext& dc) {
    viewKind = kViewKind;
    presentation = Document().presentationMode;
    BeginDrawing(dc);
    const AnovaResults& r = task_.Results();
    if (!r.upToDate || r.totalN == 0 || plot.setup == nullptr) {
        // Nothing is computed here: the task computes before the view is drawn.
        dc.TextOut(layout.marginX, -layout.marginY, "Results will be shown here.");
        EndDrawing(dc);
        return;
    }
    const AnovaYRange y = AnovaGraphRange(r);
    const int minimum = int(task_.setup.vars[2].minimum);
    plot.SetScales(float(minimum), float(r.lastGroupValue), float(y.low), float(y.high));
    plot.SetupArea(dc, *this, presentation);
    MeansBlock means;
    means.counts.assign(r.groupN.begin(), r.groupN.end());
    means.means.assign(r.groupMean.begin(), r.groupMean.end());
    means.deviations.assign(r.groupSD.begin(), r.groupSD.end());
    plot.DrawPoints(brushes, pens);
    plot.DrawMeansAndRanges(brushes, pens, means);
    plot.DrawOverallMean(colors, brushes, pens, r.grandMean, ResultDecimals(Document()));
    plot.DrawAxes(colors, brushes, pens);
    if (task_.caseSelected) {
        std::string label = selectedLabel;
        if (casesAtPoint > 1) label += CFormat("  (Multiple Cases(%d))", casesAtPoint);
        const RgbEntry& e = colors[kHighlightColour];
        const DcColor old = dc.SetTextColor(DcColor::Rgb(e.red, e.green, e.blue));
        DcRect above{plot.plot.left, -layout.marginY, plot.plot.right,
                     plot.plot.top + plot.markerSize};
        dc.DrawText(label, above, textfmt::kWordBreak | textfmt::kCenter);
        dc.SetTextColor(old);
        plot.DrawHighlightPoint(brushes, pens);
    }
    std::string foot;
    if (task_.setup.conditions > 0) foot = "[Subset]";
    if (Document().dataSet.header.WeightVar() > 0) foot += foot.empty() ? "[Weight]" : "  [Weight]";
    if (!foot.empty()) {
        dc.SetTextAlign(align::kLeft | align::kBottom);
        dc.TextOut(layout.marginX, -(plotHeight - layout.marginY), foot);
    }
    EndDrawing(dc);
}

DcPoint AnovaGraphView::PagePoint(int px, int py) const {
    auto dc =
        MakeClientContext(std::max(1, viewport()->width()), std::max(1, viewport()->height()));
    dc->SetMapMode(MapMode::Twips);
    dc->SetViewportOrg(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    return dc->DeviceToLogical(DcPoint{px, py});
}

void AnovaGraphView::ClickAt(int x, int y) {
    if (plot.setup != nullptr && task_.Results().upToDate && plot.HitTestPoint(x, y)) {
        const int row = plot.highlight.row;
        selectedCase = row < int(task_.caseNumbers.size()) ? int(task_.caseNumbers[row]) : row;
        selectedLabel = plot.hitText;
        casesAtPoint =
            AnovaCasesAt(task_.setup, task_.graphRows, plot.highlight.x, plot.highlight.y);
        task_.caseSelected = 1;
    } else {
        task_.caseSelected = 0;
    }
    task_.UpdateCaseControls();
    viewport()->update();
}

void AnovaGraphView::FindCase() {
    if (task_.caseSelected) {
        task_.caseSelected = 0;
    } else if (task_.caseNames.size() < 2) {
        ReportMessage(kAnovaNoNamesMessage, {}, MsgIcon::None);
    } else if (pickCase) {
        const std::vector<std::string> names(task_.caseNames.begin() + 1, task_.caseNames.end());
        const int chosen = pickCase(names, task_.lastChosenCase);
        if (chosen > 0) {
            const int row = AnovaPlottedRow(task_.setup, task_.graphRows, chosen);
            if (row > 0) {
                const CaseMatrix& s = task_.setup;
                plot.highlight = {row, s.Col(1)[row], s.Col(2)[row], s.Col(0)[row]};
                selectedCase = chosen;
                selectedLabel = task_.caseNames[std::size_t(chosen)];
                casesAtPoint = AnovaCasesAt(s, task_.graphRows, plot.highlight.x, plot.highlight.y);
                task_.caseSelected = 1;
            } else {
                const AnovaResults& res = task_.Results();
                const bool removed =
                    std::find(res.removedCases.begin() + 1,
                              res.removedCases.begin() + 1 + res.removedCount,
                              chosen) != res.removedCases.begin() + 1 + res.removedCount;
                ReportMessage(ChosenCaseMessage(removed), {}, MsgIcon::None);
            }
            task_.lastChosenCase = chosen;
        }
    }
    task_.UpdateCaseControls();
    viewport()->update();
}

void AnovaGraphView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    const DcPoint p = PagePoint(at.x(), at.y());
    ClickAt(p.x, p.y);
}

void AnovaGraphView::OnBarNotify(int controlId, BarNotify code, int value) {
    if (code != BarNotify::CheckChanged) return;
    if (controlId == kAnovaCaseCheck)
        FindCase();
    else
        AnovaBarNotify(task_, this, kAnovaGraphPanel, controlId, value);
}

bool AnovaGraphView::OnCommand(int id, std::intptr_t arg) {
    switch (id) {
        case kAnovaCaseCheck:
            FindCase();
            return true;
        case kAnovaRemoveButton:
            if (task_.caseSelected) task_.RemoveSelectedCase(selectedCase);
            return true;
        case kCmdCopy:
            CopyGraphAsMetafile(0);
            return true;
        default:
            return AnovaViewCommand(task_, this, kAnovaGraphPanel, id) ||
                   tbStatView::OnCommand(id, arg);
    }
}

bool AnovaGraphView::OnUpdateCommand(int id, CommandState& state) {
    switch (id) {
        case kAnovaCaseCheck:
        case kCmdCopy:
            state.enabled = true;
            return true;
        case kAnovaRemoveButton:
            state.enabled = task_.caseSelected != 0;
            return true;
        default:
            return AnovaViewCommandState(kAnovaGraphPanel, id, state) ||
                   tbStatView::OnUpdateCommand(id, state);
    }
}

}  // namespace tb
