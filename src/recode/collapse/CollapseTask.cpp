#include "recode/collapse/CollapseTask.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "datastore/StoreCaseSource.h"
#include "platform/Reporter.h"
#include "recode/collapse/CollapseDistView.h"
#include "recode/collapse/CollapseRangeSheet.h"
#include "recode/collapse/CollapseVariablesDlg.h"
#include "recode/wizards/RecodeCommit.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/DialogBar.h"
#include "shell/ModalRunner.h"
#include "shell/PanelHost.h"

namespace tb {

CollapseTask::CollapseTask(CTabulorDoc& doc) : TaskBase(doc) {
    runDialog = [](CollapseVariablesDlg& dlg) { return dlg.Prepare() ? RunModal(dlg) : 0; };
    runSheet = [](CollapseRangeSheet& sheet) { return RunModal(sheet); };
}

CollapseTask::~CollapseTask() = default;

TaskWindow* CollapseTask::CreateView(int panelId) {
    return AdoptView(0, panelId == kCollapsePanel ? new CollapseDistView(*this) : nullptr);
}

void CollapseTask::Compute() {
    DataSetFile& f = Document().dataSet;
    StoreCaseSource source(f);
    ComputeCollapse(f, source, setup, setup.vars[1], state);
}

bool CollapseTask::ChooseVariable(bool showCurrent) {
    selection.dataSet = &Document().dataSet;
    selection.document = &Document();
    const int count = Document().dataSet.header.NumVars();
    if (SpareCount() != count) {
        SetSpareCount(count);
        selection.shownCount = -1;
        selection.searchActive = 0;
    }
    if (showCurrent) {
        selection.matrix.CopySelectionFrom(setup);
    } else {
        selection.matrix.CopySelectionFrom(CaseMatrix{});
        selection.matrix.listed = 0;
    }
    CollapseVariablesDlg dlg(selection, CMainFrame::Instance());
    return runDialog(dlg) == QDialog::Accepted;
}

int CollapseTask::Start() {
    CTabulorDoc& doc = Document();
    if (doc.MakeWorkingCopy() == 0) return 0;
    DataSetFile& f = doc.dataSet;
    // The space rule of the recode task: a variable count at its limit refuses.
    if (!RoomForVariable(f)) {
        ReportMessage(kNoSpaceMessage, kCollapseCaption);
        return 0;
    }
    state.newVarNumber = f.header.NumVars() + 1;
    bool showCurrent = false;
    for (;;) {
        if (!ChooseVariable(showCurrent)) return 0;
        showCurrent = true;
        setup.CopySelectionFrom(selection.matrix);
        setup.listed = 1;
        selectionMade = 1;
        Compute();
        if (!FitsCollapseByDistribution(setup.vars[1])) return CollapseByRange();
        if (state.freq.N != 0) {
            ShowFirstPanel();
            return 1;
        }
        const char* ask = f.header.NumCases() > 0 ? kCollapseAllMissingAsk : kCollapseNoCasesAsk;
        if (CurrentReporter().AskYesNo(ask, kCollapseCaption)) return CollapseByRange();
    }
}

void CollapseTask::ChangeVariables() {
    CaseMatrix saved;
    saved.CopySelectionFrom(setup);
    saved.listed = setup.listed;
    auto restore = [&] {
        setup.CopySelectionFrom(saved);
        setup.listed = saved.listed;
        Compute();
    };
    for (;;) {
        if (!ChooseVariable(true)) return restore();
        const VarInfo chosen = selection.matrix.vars[1];
        if (chosen.number >= state.newVarNumber) {
            ReportMessage(kCollapseLowerNumberMessage, kCollapseCaption);
            return restore();
        }
        setup.CopySelectionFrom(selection.matrix);
        setup.listed = 1;
        Compute();
        if (!FitsCollapseByDistribution(chosen)) {
            ReportMessage(kCollapseNotEligibleMessage, kCollapseCaption);
            continue;
        }
        if (state.freq.N == 0) {
            ReportMessage(kCollapseAllMissingMessage, kCollapseCaption);
            continue;
        }
        Document().UpdateAllViews();
        ShowFirstPanel();
        return;
    }
}

int CollapseTask::CollapseByRange() {
    CollapseRangeSheet sheet(Document().dataSet, setup.vars[1], state.newVarNumber,
                             state.newName, state.newDescription, Document().spellingPath,
                             CMainFrame::Instance());
    if (runSheet(sheet) != QDialog::Rejected && sheet.Created()) Document().SetModifiedFlag();
    return 0;
}

void CollapseTask::ShowFirstPanel() {
    if (CMainFrame* frame = CMainFrame::Instance())
        if (DialogBar* bar = frame->DialogBarByTemplate(kCollapseBar)) {
            if (auto* b = qobject_cast<QRadioButton*>(bar->Control(kCmdCollapseFrequency)))
                b->setChecked(true);
            if (auto* b = qobject_cast<QRadioButton*>(bar->Control(kCmdCollapseCumulative)))
                b->setChecked(false);
        }
    SwitchMainPanel(kCollapsePanel);
}

void BuildCollapseBar(DialogBar& bar) {
    auto* finish = new QPushButton(QStringLiteral("Finish"));
    bar.AddControl(finish, kCmdCollapseFinish);
    auto* box = new QGroupBox(QStringLiteral("Distribution"));
    auto* layout = new QVBoxLayout(box);
    auto* freq = new QRadioButton(QStringLiteral("Frequency"), box);
    auto* cum = new QRadioButton(QStringLiteral("Cumulative"), box);
    freq->setChecked(true);
    layout->addWidget(freq);
    layout->addWidget(cum);
    bar.AddControl(freq, kCmdCollapseFrequency);
    bar.AddControl(cum, kCmdCollapseCumulative);
    bar.Contents()->addWidget(box);
    bar.Contents()->addStretch(1);
}

}  // namespace tb
