#include "analyses/curvefit/CurveFitStatView.h"

#include "analyses/curvefit/CurveFitTask.h"
#include "analyses/curvefit/CurveFitTerms.h"
#include "analyses/curvefit/CurveFitText.h"
#include "analyses/correlation/CorreText.h"
#include "datastore/NameCache.h"
#include "grid/OutputTable.h"
#include "grid/OutputGrid.h"
#include "platform/Reporter.h"
#include "shell/CTabulorDoc.h"
#include "shell/CommandIds.h"
#include "shell/PanelHost.h"
#include "dialogs/ResultViewCommands.h"

namespace tb {
namespace {

CurveNames NamesOf(CurveFitTask& task) {
    DataSetFile& f = task.Document().dataSet;
    const CaseMatrix& m = task.setup;
    CurveNames names{task.yName, task.xName, {}, {}};
    for (int c = 0; c < m.conditions; ++c) {
        std::string name;
        GetVarName(f, m.vars[std::size_t(m.firstCondition + c)].number, name);
        names.subsets.push_back(name);
    }
    if (const int w = f.header.WeightVar(); w > 0) GetVarName(f, w, names.weight);
    return names;
}

}  // namespace

CurveFitStatView::CurveFitStatView(CurveFitTask& task, QWidget* parent)
    : tbTableView(task.Document(), &task, parent), task_(task) {
    taskTitle = kCurveStatTitle;
    hasSecondGrid = 0;
    CreateWithGrids(kCurveStatPanel);
}

void CurveFitStatView::OnUpdate() {
    presentation = Document().presentationMode;
    const int decimals = ResultDecimals(Document().config);
    ClearText();
    AddText(CurveStatHeading(task_.rec, NamesOf(task_), decimals, presentation != 0));
    FillTable();
    update();
}

void CurveFitStatView::FillTable() {
    const CurveFitRecord& rec = task_.rec;
    const RegressResult& r = rec.result;
    const int d = ResultDecimals(Document().config);
    const int terms = rec.mask != 0 ? rec.fitTerms : 0;
    OutputGrid& g = *firstGrid;
    g.ClearCells();
    g.SetFontSize(tableFontPoints);
    g.SetSize(5, std::max(1, terms));
    g.SetPlainHeadings(0);
    const char* headings[] = {"Unstand.b", "Stand.Beta", "Std.Err.b", "t", "Prob."};
    for (int c = 0; c < 5; ++c) g.SetCellText(c, -1, headings[c]);
    for (int i = 1; i <= terms; ++i) {
        const CurveFunction* f = CurveFunctionOf(rec.terms[std::size_t(i - 1)]);
        g.SetCellText(-1, i - 1, f ? f->name : "");
        const auto at = std::size_t(i);
        g.SetNumber(0, i - 1, r.b[at], d, 0);
        g.SetNumber(1, i - 1, r.beta[at], d, 0);
        g.SetNumber(2, i - 1, r.seB[at], d, 0);
        g.SetNumber(3, i - 1, r.t[at], d, 0);
        g.SetNumber(4, i - 1, r.probT[at], d, outputflag::kFixedDecimals);
    }
    if (terms == 0) {
        g.SetCellText(-1, 0, "");
        // Only where the table is in view: every view is updated after a new choice.
        if (PanelHost* host = MainPanelHost(); host && host->CurrentPanel() == kCurveStatPanel)
            ReportMessage(kCurveNoFunctions, kCurveCaption, MsgIcon::Warning);
    }
    g.ApplyFontAndAlignment();
    g.SetBlockBorders(0, 0, 4, std::max(1, terms) - 1, 5, std::max(1, terms), 0);
    g.FitColumns(-1, 4, 0, 8 * g.widthOfW);
}

void CurveFitStatView::ToPoints() {
    task_.SetChecked(kIdCurveSummary, false);
    task_.SetChecked(kIdCurvePoints, true);
    task_.SetEnabled(kIdCurveFindCase, true);
    if (PanelHost* host = MainPanelHost())
        host->SwitchPanelAndPost(kCurveGraphPanel, kIdCurvePoints);
}

void CurveFitStatView::OnBarNotify(int controlId, BarNotify code, int value) {
    if (code != BarNotify::CheckChanged) return;
    if (CurveFunctionOfButton(controlId) != nullptr) {
        task_.SwitchFunction(controlId, value != 0);
        if (task_.rec.mask != 0 && task_.rec.fitTerms > 0)
            OnUpdate();
        else
            ToPoints();
        return;
    }
    if (value != 0) OnCommand(controlId, 0);
}

bool CurveFitStatView::OnCommand(int id, std::intptr_t arg) {
    if (RunVariableCommand(id, task_, this)) return true;
    switch (id) {
        case kIdCurvePoints:
        case kIdCurveResidual:
            if (PanelHost* host = MainPanelHost()) host->SwitchPanelAndPost(kCurveGraphPanel, id);
            return true;
        case kIdCurveSave:
            task_.SaveResiduals();
            return true;
        case kIdCurveDropCases:
        case kIdCurveDropFunctions:
            task_.SetDropMode(id == kIdCurveDropCases ? CurveDrop::Cases : CurveDrop::Functions);
            ToPoints();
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

bool CurveFitStatView::OnUpdateCommand(int id, CommandState& state) {
    return ResultCommandState(id, state) || tbTableView::OnUpdateCommand(id, state);
}

}  // namespace tb
