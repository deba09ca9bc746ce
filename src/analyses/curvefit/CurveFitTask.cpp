#include "analyses/curvefit/CurveFitTask.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <new>

#include "analyses/curvefit/CurveFitSave.h"
#include "analyses/curvefit/CurveFitStatView.h"
#include "analyses/curvefit/CurveFitTerms.h"
#include "analyses/curvefit/CurveFitText.h"
#include "analyses/curvefit/CurveFitView.h"
#include "analyses/scatter/ScatterDlg.h"
#include "analyses/scatter/ScatterLines.h"
#include "datastore/NameCache.h"
#include "datastore/StoreCaseSource.h"
#include "platform/Progress.h"
#include "platform/Reporter.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/DialogBar.h"
#include "shell/ModalRunner.h"
#include "shell/PanelHost.h"

namespace tb {

CurveFitTask::CurveFitTask(CTabulorDoc& doc) : TaskBase(doc) {}

CurveFitTask::~CurveFitTask() = default;

TaskWindow* CurveFitTask::CreateView(int panelId) {
    TaskWindow* view = nullptr;
    if (panelId == kCurveGraphPanel)
        view = new CurveFitView(*this);
    else if (panelId == kCurveStatPanel)
        view = new CurveFitStatView(*this);
    return AdoptView(panelId - kCurveGraphPanel, view);
}

void CurveFitTask::ReleaseResults() {
    caseNames.clear();
    caseNames.shrink_to_fit();
}

void CurveFitTask::Compute() {
    DataSetFile& f = Document().dataSet;
    GetVarName(f, setup.vars[1].number, yName);
    GetVarName(f, setup.vars[2].number, xName);
    BusyScope busy;
    StoreCaseSource source(f);
    CurveFitScan(rec, source, setup);
}

const char* CurveFitTask::Problem() const {
    if (rec.summary.TooFewCases()) return kTooFewCases;
    if (rec.summary.NoVariance()) return kNoVariance;
    return nullptr;
}

bool CurveFitTask::TellProblem() const {
    const char* problem = Problem();
    if (problem == nullptr) return true;
    ReportMessage(CurveProblemText(problem, rec), kCurveCaption);
    return false;
}

bool CurveFitTask::ChooseVariables(bool restore) {
    CTabulorDoc& doc = Document();
    selection.dataSet = &doc.dataSet;
    selection.document = &doc;
    ForgetChoiceOfOtherVariables();
    const bool saved = restore || (reopened && selectionMade);
    if (saved) selection.matrix.CopySelectionFrom(setup);
    const bool exhibra = doc.presentationMode != 0;
    ScatterDlg dlg(selection, exhibra ? kCurveDialogExhibra : kCurveDialog,
                   QString::fromLatin1(kCurveCaption), saved, CMainFrame::Instance());
    return RunModal(dlg) == QDialog::Accepted;
}

void CurveFitTask::TakeChoice() {
    selectionMade = 1;
    setup.CopySelectionFrom(selection.matrix);
    rec.dataLoaded = false;
    rec.removed.Clear();
    // The bar shows "Functions" under Drop after every choice, so that is the mode.
    rec.drop = CurveDrop::Functions;
    CurveFitClearFunctions(rec);
    caseIdentified = false;
    Compute();
    TellProblem();
    Document().UpdateAllViews();
    ShowFirstPanel();
}

int CurveFitTask::Start() {
    if (!PrepareScatterCases(Document().dataSet, setup, caseNames, kCurveNoMemory, kCurveCaption))
        return 0;
    lastChosen = 0;
    rec.dataLoaded = false;
    rec.removed.Clear();
    if (!ChooseVariables(false)) return 0;
    TakeChoice();
    return 1;
}

void CurveFitTask::ChangeVariables() {
    if (!ChooseVariables(true)) return;
    TakeChoice();
}

DialogBar* CurveFitTask::Bar() const {
    CMainFrame* frame = CMainFrame::Instance();
    return frame ? frame->DialogBarByTemplate(kCurveFitBar) : nullptr;
}

bool CurveFitTask::Checked(int id) const {
    DialogBar* bar = Bar();
    auto* b = bar ? qobject_cast<QAbstractButton*>(bar->Control(id)) : nullptr;
    return b != nullptr && b->isChecked();
}

void CurveFitTask::SetChecked(int id, bool on) const {
    DialogBar* bar = Bar();
    if (auto* b = bar ? qobject_cast<QAbstractButton*>(bar->Control(id)) : nullptr) {
        const QSignalBlocker quiet(b);
        // Radio buttons of one group leave their exclusive group to be unchecked.
        QButtonGroup* group = b->group();
        if (!on && group) group->setExclusive(false);
        b->setChecked(on);
        if (!on && group) group->setExclusive(true);
    }
}

void CurveFitTask::SetEnabled(int id, bool on) const {
    DialogBar* bar = Bar();
    if (QWidget* w = bar ? bar->Control(id) : nullptr) w->setEnabled(on);
}

void CurveFitTask::ResetFunctionButtons() const {
    for (const CurveFunction& f : CurveFunctions()) {
        SetChecked(f.buttonId, false);
        SetEnabled(f.buttonId, rec.sumsValid && rec.Available(f.code));
    }
}

void CurveFitTask::ShowFitButtons() const {
    const bool fitted = rec.mask != 0 && rec.fitTerms > 0;
    SetEnabled(kIdCurveSummary, fitted);
    SetEnabled(kIdCurveResidual, fitted);
    SetEnabled(kIdCurveSave, fitted);
    if (!fitted) {
        SetChecked(kIdCurveResidual, false);
        SetChecked(kIdCurveSummary, false);
        SetChecked(kIdCurvePoints, true);
    }
}

void CurveFitTask::ShowCaseButtons() const {
    DialogBar* bar = Bar();
    if (!bar) return;
    SetChecked(kIdCurveFindCase, caseIdentified);
    if (QWidget* remove = bar->Control(kIdCurveRemove)) remove->setVisible(caseIdentified);
    if (QWidget* off = bar->Control(kIdCurveRemoveOff)) off->setVisible(!caseIdentified);
}

void CurveFitTask::ShowFirstPanel() {
    CurveFitClearFunctions(rec);
    caseIdentified = false;
    SetChecked(kIdCurvePoints, true);
    SetChecked(kIdCurveSummary, false);
    SetChecked(kIdCurveResidual, false);
    SetChecked(kIdCurveDropFunctions, rec.drop == CurveDrop::Functions);
    SetChecked(kIdCurveDropCases, rec.drop == CurveDrop::Cases);
    ResetFunctionButtons();
    SetEnabled(kIdCurveFindCase, true);
    ShowFitButtons();
    ShowCaseButtons();
    SwitchMainPanel(kCurveGraphPanel);
}

void CurveFitTask::SwitchFunction(int buttonId, bool on) {
    const CurveFunction* f = CurveFunctionOfButton(buttonId);
    if (f == nullptr) return;
    if (!CurveFitSwitch(rec, setup, f->code, on)) SetChecked(buttonId, !on);
    ShowFitButtons();
}

void CurveFitTask::SetDropMode(CurveDrop mode) {
    rec.drop = mode;
    rec.dataLoaded = false;
    rec.lastAdded = 0;
    Compute();
    CurveFitClearFunctions(rec);
    ResetFunctionButtons();
    ShowFitButtons();
    TellProblem();
}

void CurveFitTask::RemoveIdentified() {
    if (!caseIdentified) return;
    if (rec.removed.Count() >= RemovedCases::kCapacity) {
        ReportMessage(kNoMoreDeletions, kCurveCaption);
        return;
    }
    rec.removed.Add(identified.row);
    SetChecked(kIdCurveFindCase, false);
    if (DialogBar* bar = Bar())
        if (QWidget* w = bar->Control(kIdCurveFindCase)) w->setFocus(Qt::OtherFocusReason);
    rec.dataLoaded = false;
    rec.lastAdded = 0;
    Compute();
    if (rec.mask != 0 && (!rec.sumsValid || !CurveFitCompute(rec, setup))) rec.fitTerms = 0;
    caseIdentified = false;
    ShowCaseButtons();
    ShowFitButtons();
    TellProblem();
}

void CurveFitTask::SaveResiduals() {
    CTabulorDoc& doc = Document();
    DataSetFile& f = doc.dataSet;
    std::string name;
    const auto workingCopy = [&doc] { return doc.MakeWorkingCopy() == 1; };
    if (!CurveFitSaveResiduals(f, rec, setup, yName, xName, workingCopy, name)) return;
    doc.SetModifiedFlag(true);
    ReportMessage(std::string(kCurveSavedResidual) + name, kCurveCaption);
    // The new variable joins the list the variable dialog offers.
    const int count = f.header.NumVars();
    if (SpareCount() != count) {
        SetSpareCount(count);
        selection.shownCount = -1;
    }
}

void BuildCurveFitBar(DialogBar& bar) {
    const auto group = [&bar](const char* title) {
        auto* box = new QGroupBox(QString::fromLatin1(title));
        box->setLayout(new QVBoxLayout);
        bar.Contents()->addWidget(box);
        return box;
    };
    const auto add = [&bar](QGroupBox* box, QAbstractButton* b, int id) {
        if (box) box->layout()->addWidget(b);
        bar.AddControl(b, id);
        return b;
    };
    // Data Pnts, Residual and Summary are one choice across two boxes.
    QGroupBox* graph = group("Graph");
    auto* panels = new QButtonGroup(graph);
    panels->addButton(add(graph, new QRadioButton(QStringLiteral("Data Pnts")), kIdCurvePoints));
    panels->addButton(add(graph, new QRadioButton(QStringLiteral("Residual")), kIdCurveResidual));
    QGroupBox* statistics = group("Statistics");
    panels->addButton(
        add(statistics, new QRadioButton(QStringLiteral("Summary")), kIdCurveSummary));
    QGroupBox* drop = group("Drop");
    auto* drops = new QButtonGroup(drop);
    drops->addButton(add(drop, new QRadioButton(QStringLiteral("Cases")), kIdCurveDropCases));
    drops->addButton(
        add(drop, new QRadioButton(QStringLiteral("Functions")), kIdCurveDropFunctions));
    add(nullptr, new QPushButton(QStringLiteral("Save Resids.")), kIdCurveSave);
    QGroupBox* functions = group("Functions");
    for (const CurveFunction& f : CurveFunctions())
        add(functions, new QCheckBox(QString::fromLatin1(f.caption)), f.buttonId);
    QGroupBox* find = group("Find");
    add(find, new QCheckBox(QStringLiteral("Case")), kIdCurveFindCase);
    // Two buttons in one place: the live one while a case is identified, its disabled twin else.
    auto* remove = add(find, new QPushButton(QStringLiteral("Remove")), kIdCurveRemove);
    auto* removeOff = add(find, new QPushButton(QStringLiteral("Remove")), kIdCurveRemoveOff);
    removeOff->setEnabled(false);
    remove->hide();
}

}  // namespace tb
