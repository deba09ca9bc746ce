#include "analyses/covariance/CovarTask.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <new>

#include "analyses/covariance/CovarDlg.h"
#include "analyses/covariance/CovarGraphView.h"
#include "analyses/covariance/CovarTableViews.h"
#include "analyses/covariance/CovarText.h"
#include "analyses/anova/AnovaCases.h"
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

namespace {

template <class T>
T* BarControl(int id) {
    CMainFrame* frame = CMainFrame::Instance();
    DialogBar* bar = frame ? frame->DialogBarByTemplate(kCovarBar) : nullptr;
    return bar ? qobject_cast<T*>(bar->Control(id)) : nullptr;
}

void SetChecked(int id, bool on) {
    if (auto* b = BarControl<QAbstractButton>(id)) {
        const QSignalBlocker quiet(b);
        b->setChecked(on);
    }
}

std::string NameOf(DataSetFile& f, const VarInfo& v) {
    std::string name;
    if (GetVarName(f, v.number, name) != 0) name.clear();
    return name;
}

}  // namespace

CovarTask::CovarTask(CTabulorDoc& doc) : TaskBase(doc) {
    // Modal as every variable dialog, through the runner a test may install.
    runDialog = [](CovarDlg& dlg) { return RunModal(dlg); };
}

CovarTask::~CovarTask() = default;

TaskWindow* CovarTask::CreateView(int panelId) {
    PanelView* view = nullptr;
    if (panelId == kCovarGraphPanel)
        view = new CovarGraphView(*this);
    else if (panelId == kCovarEquationsPanel)
        view = new CovarEquationsView(*this);
    else if (panelId == kCovarAnovaPanel)
        view = new CovarAnovaView(*this);
    return AdoptView(panelId - kCovarGraphPanel, view);
}

void CovarTask::Compute() {
    BusyScope busy;
    DataSetFile& f = Document().dataSet;
    yName = NameOf(f, setup.vars[1]);
    xName = NameOf(f, setup.vars[2]);
    cName = NameOf(f, setup.vars[3]);
    if (!loaded) {
        StoreCaseSource source(f);
        rows = LoadCovarCases(source, setup);
        if (rows == -1) ReportMessage(kCovarMemoryMessage, kCovarCaption, MsgIcon::Warning);
        rows = std::max(rows, 0);
        loaded = 1;
    }
    DropRemovedCases(setup, rows, removed.Cases());
    stats = ComputeCovar(CovarColumnsOf(setup, rows));
    if (stats.failed) {
        ReportMessage(kCovarTooFewMessage, kCovarCaption);
        return;
    }
    levelLabels = CovarLevelLabels(f, setup.vars[3], stats.K);
    legend.controlTitle = cName;
    legend.levelLabels.assign(levelLabels.begin() + 1, levelLabels.end());
}

void CovarTask::LoadCaseIdentification() {
    DataSetFile& f = Document().dataSet;
    const std::int32_t cases = std::max(0, f.header.NumCases());
    caseNames.clear();
    caseNumbers.clear();
    // The store serves cases in case order: row j is case j.
    try {
        caseNumbers.resize(std::size_t(cases) + 1);
        for (std::int32_t j = 0; j <= cases; ++j) caseNumbers[std::size_t(j)] = float(j);
        BusyScope busy;
        LoadAnovaCaseNames(f, caseNames);
    } catch (const std::bad_alloc&) {
        caseNames.clear();
        ReportMessage(kCovarNamesMemoryMessage, kCovarCaption);
    }
    lastChosenCase = 0;
}

void CovarTask::ClearRunState() {
    removed.Clear();
    caseSelected = 0;
    loaded = 0;
    linesShown = 0;
}

bool CovarTask::ChooseAndCompute(bool previous) {
    CTabulorDoc& doc = Document();
    selection.dataSet = &doc.dataSet;
    selection.document = &doc;
    const int count = doc.dataSet.header.NumVars();
    if (SpareCount() != count) {
        SetSpareCount(count);
        selection.shownCount = -1;
        selection.searchActive = 0;
        selectionMade = 0;
    }
    if (!previous && !(reopened && selectionMade)) {
        CaseMatrix empty;
        empty.listed = 3;
        empty.firstCondition = 4;
        setup.CopySelectionFrom(empty);
    }
    selection.matrix.CopySelectionFrom(setup);
    bool offer = previous || (reopened && selectionMade);
    for (;;) {
        CovarDlg dlg(selection, offer, CMainFrame::Instance());
        if (runDialog(dlg) != QDialog::Accepted) return false;
        // After a failed computation the dialog opens again with the choices just made.
        offer = true;
        selectionMade = 1;
        setup.CopySelectionFrom(selection.matrix);
        ClearRunState();
        Compute();
        if (!stats.failed) return true;
        loaded = 0;
        selection.matrix.CopySelectionFrom(setup);
    }
}

int CovarTask::Start() {
    DataSetFile& f = Document().dataSet;
    if (EnsureCaseBuffer(f.header.NumCases(), setup, 3, f.header.NumCases()) != 0) {
        ReportMessage(kCovarMemoryMessage, kCovarCaption, MsgIcon::Warning);
        return 0;
    }
    LoadCaseIdentification();
    ClearRunState();
    if (!ChooseAndCompute(false)) return 0;
    Document().UpdateAllViews();
    ShowFirstPanel();
    return 1;
}

void CovarTask::ChangeVariables() {
    if (!ChooseAndCompute(true)) return;
    Document().UpdateAllViews();
    ShowFirstPanel();
}

bool CovarTask::RemoveCase(std::int32_t position) {
    if (removed.Count() >= RemovedCases::kCapacity) {
        ReportMessage(kCovarNoMoreDeletionsMessage, kCovarCaption, MsgIcon::Warning);
        return false;
    }
    removed.Add(position);
    caseSelected = 0;
    Compute();
    UpdateCaseControls();
    if (auto* box = BarControl<QCheckBox>(kCovarCaseCheck)) box->setFocus();
    Document().UpdateAllViews();
    return true;
}

void CovarTask::UpdateCaseControls() {
    SetChecked(kCovarCaseCheck, caseSelected != 0);
    if (auto* b = BarControl<QPushButton>(kCovarRemoveButton)) b->setVisible(caseSelected != 0);
    if (auto* b = BarControl<QPushButton>(kCovarRemoveTwin)) b->setVisible(caseSelected == 0);
}

void CovarTask::ShowPanel(int panel) {
    SetChecked(kCovarSummaryButton, panel == kCovarGraphPanel);
    SetChecked(kCovarAnovaButton, panel == kCovarAnovaPanel);
    SetChecked(kCovarEquationsButton, panel == kCovarEquationsPanel);
    if (panel != kCovarGraphPanel)
        for (int id : {kCovarCaseCheck, kCovarLinesCheck})
            if (auto* box = BarControl<QCheckBox>(id)) box->setEnabled(false);
    SwitchMainPanel(panel);
}

void CovarTask::ShowFirstPanel() {
    UpdateCaseControls();
    ShowPanel(kCovarGraphPanel);
}

void BuildCovarBar(DialogBar& bar) {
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
    const std::tuple<QGroupBox*, const char*, int> radios[] = {
        {graph, "Summary", kCovarSummaryButton},
        {stats, "ANOVA", kCovarAnovaButton},
        {stats, "Equations", kCovarEquationsButton}};
    for (const auto& [box, text, id] : radios) {
        auto* r = new QRadioButton(text);
        r->setAutoExclusive(false);  // the task sets the checks of the three
        add(box, r, id);
    }
    add(find, new QCheckBox("Case"), kCovarCaseCheck);
    add(find, new QPushButton("Remove"), kCovarRemoveButton);
    add(find, new QPushButton("Remove"), kCovarRemoveTwin);
    // The bar's push buttons get no command update here: the live Remove stays enabled and is
    // shown only while a case is selected.
    bar.Control(kCovarRemoveButton)->hide();
    bar.Control(kCovarRemoveTwin)->setEnabled(false);  // it only holds the place
    auto* lines = new QCheckBox("Lines");
    lines->setEnabled(false);
    bar.Contents()->addWidget(lines);
    bar.AddControl(lines, kCovarLinesCheck);
    bar.Contents()->addStretch(1);
}

}  // namespace tb
