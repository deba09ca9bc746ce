#include "analyses/anova/AnovaTask.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <new>

#include "analyses/anova/AnovaCases.h"
#include "analyses/anova/AnovaDlg.h"
#include "analyses/anova/AnovaGraphView.h"
#include "analyses/anova/AnovaTableViews.h"
#include "datastore/StoreCaseSource.h"
#include "platform/Reporter.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/DialogBar.h"
#include "shell/ModalRunner.h"
#include "shell/PanelHost.h"

namespace tb {

namespace {

DialogBar* Bar() {
    CMainFrame* frame = CMainFrame::Instance();
    return frame ? frame->DialogBarByTemplate(kAnovaBar) : nullptr;
}

template <class T>
T* BarControl(int id) {
    DialogBar* bar = Bar();
    return bar ? qobject_cast<T*>(bar->Control(id)) : nullptr;
}

void SetChecked(int id, bool on) {
    if (auto* b = BarControl<QAbstractButton>(id)) {
        const QSignalBlocker quiet(b);
        b->setChecked(on);
    }
}

}  // namespace

AnovaTask::AnovaTask(CTabulorDoc& doc, int index) : TaskBase(doc), variant(index) {
    runDialog = [](AnovaDlg& dlg) { return RunModal(dlg); };
}

AnovaTask::~AnovaTask() = default;

TaskWindow* AnovaTask::CreateView(int panelId) {
    PanelView* view = nullptr;
    if (panelId == kAnovaGraphPanel)
        view = new AnovaGraphView(*this);
    else if (panelId == kAnovaTablePanel)
        view = new AnovaAnovaView(*this);
    else if (panelId == kAnovaMeansPanel)
        view = new AnovaMeansView(*this);
    return AdoptView(panelId - kAnovaGraphPanel, view);
}

bool AnovaTask::LoadCaseIdentification() {
    DataSetFile& f = Document().dataSet;
    const std::int32_t cases = std::max(0, f.header.NumCases());
    caseNames.clear();
    caseNumbers.clear();
    // The store serves cases in case order: graph row j is case j.
    try {
        caseNumbers.resize(std::size_t(cases) + 1);
        for (std::int32_t j = 0; j <= cases; ++j) caseNumbers[std::size_t(j)] = float(j);
        LoadAnovaCaseNames(f, caseNames);
    } catch (const std::bad_alloc&) {
        caseNames.clear();
        ReportMessage(kAnovaNamesMemoryMessage, {}, MsgIcon::None);
    }
    lastChosenCase = 0;
    return true;
}

void AnovaTask::LoadGraphCases() {
    StoreCaseSource source(Document().dataSet);
    graphRows = std::max(0, LoadAnovaGraphCases(source, setup, current.results));
}

void AnovaTask::Compute() {
    StoreCaseSource source(Document().dataSet);
    current.results.upToDate = 0;
    ComputeAnovaTask(Document().dataSet, source, setup, current);
    LoadGraphCases();
}

int AnovaTask::ChooseAndCompute(bool start) {
    selection.dataSet = &Document().dataSet;
    selection.document = &Document();
    const int count = Document().dataSet.header.NumVars();
    if (SpareCount() != count) {
        SetSpareCount(count);
        selection.shownCount = -1;
        selection.searchActive = 0;
        if (start) selectionMade = 0;
    }
    if (start && !(reopened && selectionMade)) {
        CaseMatrix empty;
        empty.listed = 2;
        empty.firstCondition = 3;
        selection.matrix.CopySelectionFrom(empty);
    } else {
        selection.matrix.CopySelectionFrom(setup);
    }
    for (;;) {
        AnovaDlg dlg(selection, variant, CMainFrame::Instance());
        if (runDialog(dlg) != QDialog::Accepted) return 0;
        // A fresh result: the shown one stays until this one passes the checks.
        AnovaComputation fresh;
        StoreCaseSource source(Document().dataSet);
        ComputeAnovaTask(Document().dataSet, source, selection.matrix, fresh);
        const AnovaCheck check = CheckAnovaResults(fresh.results, variant);
        if (check == AnovaCheck::NotTwoGroups) {
            const MsgAnswer a = CurrentReporter().AskYesNoCancel(AnovaCheckMessage(check), "");
            if (a == MsgAnswer::Cancel) return 0;
            if (a != MsgAnswer::Yes) continue;
            variant = kAnovaVariant;
        } else if (check != AnovaCheck::Ok) {
            ReportMessage(AnovaCheckMessage(check), {}, MsgIcon::Warning);
            continue;
        }
        selectionMade = 1;
        setup.CopySelectionFrom(selection.matrix);
        current = std::move(fresh);
        caseSelected = 0;
        LoadGraphCases();
        return 1;
    }
}

int AnovaTask::Start() {
    DataSetFile& f = Document().dataSet;
    if (EnsureCaseBuffer(f.header.NumCases(), setup, 2, f.header.NumCases()) != 0) {
        ReportMessage(kAnovaMemoryMessage, {}, MsgIcon::Warning);
        return 0;
    }
    LoadCaseIdentification();
    variant = taskIndex == kTTestVariant ? kTTestVariant : kAnovaVariant;
    if (!ChooseAndCompute(true)) return 0;
    Document().UpdateAllViews();
    ShowFirstPanel();
    return 1;
}

void AnovaTask::ChangeVariables() {
    if (!ChooseAndCompute(false)) return;
    Document().UpdateAllViews();
    ShowFirstPanel();
}

bool AnovaTask::RemoveSelectedCase(int caseNumber) {
    if (!AddRemovedCase(current.results, caseNumber)) {
        ReportMessage(kAnovaNoMoreDeletionsMessage, {}, MsgIcon::Warning);
        return false;
    }
    caseSelected = 0;
    Compute();
    UpdateCaseControls();
    if (auto* box = BarControl<QCheckBox>(kAnovaCaseCheck)) box->setFocus();
    Document().UpdateAllViews();
    return true;
}

void AnovaTask::UpdateCaseControls(bool enableCase) {
    SetChecked(kAnovaCaseCheck, caseSelected != 0);
    if (auto* box = BarControl<QCheckBox>(kAnovaCaseCheck)) box->setEnabled(enableCase);
    if (auto* b = BarControl<QPushButton>(kAnovaRemoveButton)) b->setVisible(caseSelected != 0);
    if (auto* b = BarControl<QPushButton>(kAnovaRemoveTwin)) b->setVisible(caseSelected == 0);
}

void AnovaTask::ShowPanel(int panel) {
    SetChecked(kAnovaSummaryButton, panel == kAnovaGraphPanel);
    SetChecked(kAnovaTableButton, panel == kAnovaTablePanel);
    SetChecked(kAnovaMeansButton, panel == kAnovaMeansPanel);
    if (panel != kAnovaGraphPanel)
        if (auto* box = BarControl<QCheckBox>(kAnovaCaseCheck)) box->setEnabled(false);
    SwitchMainPanel(panel);
}

void AnovaTask::ShowFirstPanel() {
    caseSelected = 0;
    UpdateCaseControls();
    ShowPanel(kAnovaGraphPanel);
}

void BuildAnovaBar(DialogBar& bar) {
    auto group = [&bar](const char* title) {
        auto* box = new QGroupBox(title);
        box->setLayout(new QVBoxLayout);
        bar.Contents()->addWidget(box);
        return box;
    };
    auto add = [&bar](QGroupBox* box, QWidget* w, int id) {
        box->layout()->addWidget(w);
        bar.AddControl(w, id);
    };
    QGroupBox* graph = group("Graph");
    QGroupBox* stats = group("Statistics");
    QGroupBox* find = group("Find");
    const std::pair<QGroupBox*, const char*> radios[] = {
        {graph, "Summary"}, {stats, "ANOVA"}, {stats, "Means"}};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(radios[i].second);
        r->setAutoExclusive(false);  // the task sets the checks of the three
        add(radios[i].first, r, kAnovaSummaryButton + i);
    }
    add(find, new QCheckBox("Case"), kAnovaCaseCheck);
    add(find, new QPushButton("Remove"), kAnovaRemoveButton);
    add(find, new QPushButton("Remove"), kAnovaRemoveTwin);
    bar.Control(kAnovaRemoveButton)->hide();
    bar.Control(kAnovaRemoveTwin)->setEnabled(false);  // it only holds the place
    bar.Contents()->addStretch(1);
}

}  // namespace tb
