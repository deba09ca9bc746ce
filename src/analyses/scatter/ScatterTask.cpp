#include "analyses/scatter/ScatterTask.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <new>

#include "analyses/scatter/ScatterDlg.h"
#include "analyses/scatter/ScatterView.h"
#include "settings/ConfigRecord.h"
#include "datastore/StoreCaseSource.h"
#include "platform/Progress.h"
#include "platform/Reporter.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/DialogBar.h"
#include "shell/ModalRunner.h"
#include "shell/PanelHost.h"

namespace tb {

ScatterTask::ScatterTask(CTabulorDoc& doc) : TaskBase(doc) {}

ScatterTask::~ScatterTask() = default;

TaskWindow* ScatterTask::CreateView(int) {
    return AdoptView(0, new ScatterView(*this));
}

void ScatterTask::ReleaseResults() {
    caseNames.clear();
    caseNames.shrink_to_fit();
}

void ScatterTask::Compute() {
    DataSetFile& f = Document().dataSet;
    stats.dataSet = &f;
    stats.setup = &setup;
    // The block in the buffer may hold other variables or older values.
    stats.singleBlock = 0;
    StoreCaseSource source(f);
    ScatterSums(stats, source);
    NameOutlier(stats, Names(), f.header.NumCases());
}

void ScatterTask::Recompute() {
    StoreCaseSource source(Document().dataSet);
    ScatterSums(stats, source);
    NameOutlier(stats, Names(), Document().dataSet.header.NumCases());
    TellProblem();
}

bool ScatterTask::TellProblem() const {
    const ScatterProblem p = ScatterProblemOf(stats);
    if (p == ScatterProblem::None) return true;
    ReportMessage(ScatterProblemText(p), kScatterCaption);
    return false;
}

bool ScatterTask::ChooseVariables(bool restore) {
    CTabulorDoc& doc = Document();
    selection.dataSet = &doc.dataSet;
    selection.document = &doc;
    ForgetChoiceOfOtherVariables();
    const bool saved = restore || (reopened && selectionMade);
    if (saved) selection.matrix.CopySelectionFrom(setup);
    const bool exhibra = doc.presentationMode != 0;
    ScatterDlg dlg(selection, exhibra ? kScatterDialogExhibra : kScatterDialog,
                   QString::fromLatin1(exhibra ? kScatterCaptionExhibra : kScatterCaption), saved,
                   CMainFrame::Instance());
    return RunModal(dlg) == QDialog::Accepted;
}

void ScatterTask::TakeChoice() {
    selectionMade = 1;
    setup.CopySelectionFrom(selection.matrix);
    stats.pass = 0;
    stats.singleBlock = 0;
    stats.removed.Clear();
    stats.outlierShown = 0;
    stats.caseSelected = 0;
    Compute();
    TellProblem();
    Document().UpdateAllViews();
    ShowFirstPanel();
}

int ScatterTask::Start() {
    if (!PrepareScatterCases(Document().dataSet, setup, caseNames, kScatterNoMemory,
                             kScatterCaption))
        return 0;
    lastChosen = 0;
    stats.pass = 0;
    stats.singleBlock = 0;
    stats.removed.Clear();
    if (!ChooseVariables(false)) return 0;
    TakeChoice();
    return 1;
}

void ScatterTask::ChangeVariables() {
    if (!ChooseVariables(true)) return;
    TakeChoice();
}

void ScatterTask::ShowFirstPanel() {
    CMainFrame* frame = CMainFrame::Instance();
    DialogBar* bar = frame ? frame->DialogBarByTemplate(kScatterBar) : nullptr;
    if (bar) {
        const ConfigRecord* config = Document().config;
        const bool line = config != nullptr && config->ScatterRegLineOn() != 0;
        for (int id : {kIdRegLine, kIdResiduals, kIdFindCase, kIdOutlier}) {
            if (auto* box = qobject_cast<QCheckBox*>(bar->Control(id))) {
                const QSignalBlocker quiet(box);
                box->setChecked(id == kIdRegLine && line);
            }
        }
        if (QWidget* remove = bar->Control(kIdRemove)) remove->hide();
        if (QWidget* off = bar->Control(kIdRemoveOff)) off->show();
    }
    SwitchMainPanel(kScatterPanel);
}

void BuildScatterBar(DialogBar& bar) {
    bar.AddControl(new QCheckBox(QStringLiteral("Reg. Line")), kIdRegLine);
    bar.AddControl(new QCheckBox(QStringLiteral("Residuals")), kIdResiduals);
    auto* find = new QGroupBox(QStringLiteral("Find"));
    auto* inside = new QVBoxLayout(find);
    bar.Contents()->addWidget(find);
    auto* byCase = new QCheckBox(QStringLiteral("Case"), find);
    auto* outlier = new QCheckBox(QStringLiteral("Outlier"), find);
    inside->addWidget(byCase);
    inside->addWidget(outlier);
    bar.AddControl(byCase, kIdFindCase);
    bar.AddControl(outlier, kIdOutlier);
    // Two buttons in one place: the live one while a case is shown, its disabled twin else.
    auto* remove = new QPushButton(QStringLiteral("Remove"));
    auto* removeOff = new QPushButton(QStringLiteral("Remove"));
    removeOff->setEnabled(false);
    bar.AddControl(remove, kIdRemove);
    bar.AddControl(removeOff, kIdRemoveOff);
    remove->hide();
}

}  // namespace tb
