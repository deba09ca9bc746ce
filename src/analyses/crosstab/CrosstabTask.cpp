#include "analyses/crosstab/CrosstabTask.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "analyses/vova/AnalyzerData.h"
#include "analyses/crosstab/CrosstabBarView.h"
#include "analyses/crosstab/CrosstabCombine.h"
#include "analyses/crosstab/CrosstabDisplay.h"
#include "analyses/crosstab/CrosstabDlg.h"
#include "analyses/crosstab/CrosstabOrdinal.h"
#include "analyses/crosstab/CrosstabStatView.h"
#include "analyses/crosstab/CrosstabTableView.h"
#include "settings/ConfigRecord.h"
#include "datastore/StoreCaseSource.h"
#include "platform/Progress.h"
#include "platform/Reporter.h"
#include "platform/qt/QtText.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "dialogs/CollapseCategoriesDlg.h"
#include "shell/DialogBar.h"
#include "shell/ModalRunner.h"
#include "shell/PanelHost.h"

namespace tb {

namespace {

// Output slots of the three views.
constexpr int kTableSlot = 0;
constexpr int kStatSlot = 1;
constexpr int kBarSlot = 2;

template <class T>
T* BarControl(DialogBar* bar, int id) {
    return bar ? qobject_cast<T*>(bar->Control(id)) : nullptr;
}

}  // namespace

CrosstabTask::CrosstabTask(CTabulorDoc& doc)
    : TaskBase(doc),
      record_(std::make_unique<CrosstabRecord>()),
      source_(std::make_unique<StoreCaseSource>(doc.dataSet)) {
    record_->selectMode = '0';
    results_.record = record_.get();
    runDialog = [](CrosstabDlg& dlg) { return RunModal(dlg); };
}

CrosstabTask::~CrosstabTask() = default;

TaskWindow* CrosstabTask::CreateView(int panelId) {
    TaskWindow* view = nullptr;
    int slot = 0;
    switch (panelId) {
        case kCrosstabTablePanel:
            view = new CrosstabTableView(*this), slot = kTableSlot;
            break;
        case kCrosstabStatPanel:
            view = new CrosstabStatView(*this), slot = kStatSlot;
            break;
        case kCrosstabBarPanel:
            view = new CrosstabBarView(*this), slot = kBarSlot;
            break;
        default:
            break;
    }
    return AdoptView(slot, view);
}

void CrosstabTask::Compute() {
    DataSetFile& f = Document().dataSet;
    record_->source = source_.get();
    record_->setup = &setup;
    const VarLabels row = ReadTableLabels(f, setup.vars[1]);
    const VarLabels col = ReadTableLabels(f, setup.vars[2]);
    std::vector<VarLabels> controls;
    for (int i = 0; i < setup.controls; ++i)
        controls.push_back(
            ReadTableLabels(f, setup.vars[static_cast<std::size_t>(setup.firstControl + i)]));
    {
        BusyScope busy;
        ComputeCrosstab(results_, pages_, row, col, controls);
    }
    tableEmpty_ = record_->N() == 0;
    resetMode = 1;
}

bool CrosstabTask::ChooseVariables(bool restore) {
    CTabulorDoc& doc = Document();
    selection.dataSet = &doc.dataSet;
    selection.document = &doc;
    // Another variable count means other variables: the earlier choice is forgotten.
    const int count = doc.dataSet.header.NumVars();
    if (SpareCount() != count) {
        SetSpareCount(count);
        selection.shownCount = -1;
        selection.searchActive = 0;
        if (!restore) selectionMade = 0;
    }
    if (!restore && !(reopened && selectionMade)) {
        setup.CopySelectionFrom(CaseMatrix{});
        setup.listed = 2;
        setup.conditions = 0;
        setup.firstCondition = kFirstCondition;
        setup.controls = 0;
        setup.firstControl = kFirstControl;
    }
    selection.matrix.CopySelectionFrom(setup);
    CrosstabDlg dlg(selection, doc.presentationMode != 0, CMainFrame::Instance());
    if (runDialog(dlg) != QDialog::Accepted) return false;
    selectionMade = 1;
    setup.CopySelectionFrom(selection.matrix);
    setup.omitEmpty = doc.config && doc.config->statDefaults.omitEmptyEntries == 0 ? 0 : 1;
    results_.partialGammaDone = 0;
    return true;
}

int CrosstabTask::Start() {
    if (!ChooseVariables(false)) return 0;
    Compute();
    Document().UpdateAllViews();
    ShowFirstPanel();
    return 1;
}

void CrosstabTask::ChangeVariables() {
    if (!ChooseVariables(true)) return;
    Compute();
    Document().UpdateAllViews();
    ShowFirstPanel();
}

DialogBar* CrosstabTask::Bar() const {
    CMainFrame* frame = CMainFrame::Instance();
    return frame ? frame->DialogBarByTemplate(kCrosstabBarTemplate) : nullptr;
}

void CrosstabTask::ShowFirstPanel() {
    UpdateDialogBar(true);
    SwitchMainPanel(kCrosstabTablePanel);
}

void CrosstabTask::UpdateDialogBar(bool reset) {
    DialogBar* bar = Bar();
    if (!bar) return;
    CrosstabBarInput in;
    in.reset = reset;
    in.tableEmpty = tableEmpty_;
    in.controlCount = results_.controlCount;
    in.pages = pages_;
    in.chiDF = results_.chiDF;
    in.N = record_->N();
    in.categoryRows = DisplayedCategoryRows(*record_);
    for (int id = kModeFrequency; id <= kModeExpected; ++id)
        if (auto* r = BarControl<QRadioButton>(bar, id); r && r->isChecked()) in.checkedMode = id;
    if (auto* b = BarControl<QPushButton>(bar, kCrosstabSummaryButton))
        in.summaryChecked = b->isChecked();
    if (auto* b = BarControl<QPushButton>(bar, kBarStackButton))
        in.barStackChecked = b->isChecked();
    in.allowCollapse = AllowCollapse();
    const CrosstabBarState s = CrosstabBarRules(in);

    for (int id = kModeFrequency; id <= kModeExpected; ++id) {
        if (auto* r = BarControl<QRadioButton>(bar, id)) {
            const QSignalBlocker quiet(r);
            r->setEnabled(s.modesEnabled);
            r->setChecked(id == s.checkedMode);
        }
    }
    if (auto* b = BarControl<QPushButton>(bar, kCrosstabSummaryButton)) {
        b->setEnabled(s.summaryEnabled);
        b->setChecked(s.summaryChecked);
    }
    if (auto* b = BarControl<QPushButton>(bar, kBarStackButton)) {
        b->setEnabled(s.barStackEnabled);
        b->setChecked(s.barStackChecked);
    }
    if (auto* t = BarControl<QLabel>(bar, kPageText)) {
        t->setVisible(s.pageControlsVisible);
        t->setText(QString::fromLatin1(s.pageText.c_str()));
    }
    const std::pair<int, bool> arrows[] = {{kPageBackButton, s.backEnabled},
                                           {kPageNextButton, s.nextEnabled}};
    for (auto [id, enabled] : arrows)
        if (auto* b = BarControl<QPushButton>(bar, id)) {
            b->setVisible(s.pageControlsVisible);
            b->setEnabled(enabled);
        }
    if (auto* b = BarControl<QPushButton>(bar, kCollapseButton)) b->setVisible(s.collapseVisible);
    if (CMainFrame* frame = CMainFrame::Instance();
        !s.showTablePanel && frame &&
        (frame->CurrentPanel() == kCrosstabStatPanel || frame->CurrentPanel() == kCrosstabBarPanel))
        ClearModeChecks(*bar);
    if (s.showTablePanel) {
        if (auto* table = dynamic_cast<CrosstabTableView*>(OutputWindow(kTableSlot)))
            table->SetMode(kModeFrequency);
        SwitchMainPanel(kCrosstabTablePanel);
    }
}

void CrosstabTask::ChangeControlPage(int step) {
    record_->source = source_.get();
    record_->setup = &setup;
    {
        BusyScope busy;
        if (!tb::ChangeControlPage(results_, pages_, step)) return;
    }
    tableEmpty_ = record_->N() == 0;
    UpdateDialogBar(false);
    Document().UpdateAllViews();
}

void CrosstabTask::CombineSelection(bool drop) {
    CrosstabRecord& rec = *record_;
    if (rec.selectMode != 'R' && rec.selectMode != 'C') {
        if (!drop) ReportMessage(kSelectFirstMessage);
        return;
    }
    CollapseChoice choice = CollapseChoice::Drop;
    std::string label;
    if (!drop) {
        CollapseCategoriesDlg dlg(CMainFrame::Instance());
        if (auto* box = dlg.findChild<QLineEdit*>())
            box->setText(FromCp1252(FirstSelectedLabel(rec)));
        if (RunModal(dlg) != QDialog::Accepted)
            choice = CollapseChoice::Cancel;
        else if (dlg.Convert())
            choice = CollapseChoice::Drop;
        else
            choice = CollapseChoice::NewCategory, label = dlg.Label(), rec.newLabel = label;
    }
    tb::CombineAndRefresh(results_, choice, label);
    tableEmpty_ = rec.N() == 0;
    UpdateDialogBar(false);
    Document().UpdateAllViews();
}

void CrosstabTask::PrepareSummary() {
    record_->source = source_.get();
    record_->setup = &setup;
    BusyScope busy;
    CrosstabSummaryStats(results_);
    tableEmpty_ = record_->N() == 0;
}

void CrosstabTask::ClearModeChecks(DialogBar& bar) {
    // Away from the table no mode is checked, so that any mode pressed, the one the table
    // showed too, takes the user back to the table.
    for (int id = kModeFrequency; id <= kModeExpected; ++id) {
        if (auto* r = BarControl<QRadioButton>(&bar, id)) {
            const QSignalBlocker quiet(r);
            r->setAutoExclusive(false);
            r->setChecked(false);
            r->setAutoExclusive(true);
        }
    }
}

void CrosstabTask::MarkPanel(int panelId) {
    DialogBar* bar = Bar();
    if (bar && (panelId == kCrosstabStatPanel || panelId == kCrosstabBarPanel))
        ClearModeChecks(*bar);
    if (auto* b = BarControl<QPushButton>(bar, kCrosstabSummaryButton))
        b->setChecked(panelId == kCrosstabStatPanel);
    if (auto* b = BarControl<QPushButton>(bar, kBarStackButton))
        b->setChecked(panelId == kCrosstabBarPanel);
}

int CrosstabTask::PercentDecimals() const {
    const ConfigRecord* c = Document().config;
    return c ? c->statDefaults.percentDecimals : 1;
}

int CrosstabTask::ResultDecimals() const {
    const ConfigRecord* c = Document().config;
    return c ? c->statDefaults.resultDecimals : 3;
}

bool CrosstabTask::AllowCollapse() const {
    const ConfigRecord* c = Document().config;
    return !c || c->AllowCrosstabCollapse() != 0;
}

bool CrosstabTask::ShowCramersV() const {
    const ConfigRecord* c = Document().config;
    return c && c->ShowCramersV() != 0;
}

bool CrosstabTask::Presentation() const {
    return Document().presentationMode != 0;
}

CrosstabNames CrosstabTask::Names() const {
    return ReadCrosstabNames(Document().dataSet, setup, Presentation());
}

void BuildCrosstabBar(DialogBar& bar) {
    auto* tables = new QGroupBox(QStringLiteral("Tables"));
    auto* tableLayout = new QVBoxLayout(tables);
    const char* modes[] = {"Frequency", "Column %", "Row %", "Total %", "Expected"};
    for (int id = kModeFrequency; id <= kModeExpected; ++id) {
        auto* r = new QRadioButton(QString::fromLatin1(modes[id - kModeFrequency]), tables);
        tableLayout->addWidget(r);
        bar.AddControl(r, id);
    }
    auto* page = new QLabel(tables);
    page->setAlignment(Qt::AlignCenter);
    tableLayout->addWidget(page);
    bar.AddControl(page, kPageText);
    auto* arrows = new QHBoxLayout;
    for (int id : {kPageBackButton, kPageNextButton}) {
        auto* b = new QPushButton(
            id == kPageBackButton ? QStringLiteral("<-") : QStringLiteral("->"), tables);
        arrows->addWidget(b);
        bar.AddControl(b, id);
    }
    tableLayout->addLayout(arrows);
    auto* collapse = new QPushButton(QStringLiteral("Collapse"), tables);
    tableLayout->addWidget(collapse);
    bar.AddControl(collapse, kCollapseButton);
    bar.Contents()->addWidget(tables);

    const std::pair<const char*, std::pair<int, const char*>> groups[] = {
        {"Statistics", {kCrosstabSummaryButton, "Summary"}},
        {"Graph", {kBarStackButton, "Bar Stack"}}};
    for (const auto& [title, button] : groups) {
        auto* box = new QGroupBox(QString::fromLatin1(title));
        auto* layout = new QVBoxLayout(box);
        auto* b = new QPushButton(QString::fromLatin1(button.second), box);
        b->setCheckable(true);
        layout->addWidget(b);
        bar.AddControl(b, button.first);
        bar.Contents()->addWidget(box);
    }
    for (int id : {kPageText, kPageBackButton, kPageNextButton}) bar.Control(id)->hide();
}

}  // namespace tb
