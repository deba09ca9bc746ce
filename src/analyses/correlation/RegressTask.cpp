#include "analyses/correlation/RegressTask.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "analyses/correlation/RegressBetaDiagram.h"
#include "analyses/correlation/RegressDlg.h"
#include "analyses/correlation/RegressViews.h"
#include "settings/ConfigRecord.h"
#include "platform/Progress.h"
#include "platform/Reporter.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/DialogBar.h"
#include "shell/PanelHost.h"

namespace tb {

namespace {

constexpr int kPanelButtons[][2] = {{kRegressSummaryButton, kRegressBetaPanel},
                                    {kRegressAnovaButton, kRegressAnovaPanel},
                                    {kRegressCorreButton, kRegressCorrePanel},
                                    {kRegressMeansButton, kRegressMeanPanel}};

}  // namespace

RegressTask::RegressTask(CTabulorDoc& doc) : TaskBase(doc) {
    runDialog = [](RegressDlg& dlg) { return dlg.exec(); };
}

RegressTask::~RegressTask() = default;

TaskWindow* RegressTask::CreateView(int panelId) {
    TaskWindow* view = nullptr;
    switch (panelId) {
        case kRegressBetaPanel:
            view = new RegressBetaView(*this);
            break;
        case kRegressCorrePanel:
            view = new RegressCorreView(*this);
            break;
        case kRegressAnovaPanel:
            view = new RegressAnovaView(*this);
            break;
        case kRegressMeanPanel:
            view = new RegressMeanView(*this);
            break;
        default:
            break;
    }
    return AdoptView(panelId - kRegressBetaPanel, view);
}

void RegressTask::Compute() {
    BusyScope busy;
    run_.Compute(Document().dataSet, setup, [this] { ShowFirstPanel(); });
}

int RegressTask::ChooseAndCompute(bool restore) {
    selection.dataSet = &Document().dataSet;
    selection.document = &Document();
    for (;;) {
        selection.matrix.CopySelectionFrom(setup);
        RegressDlg dlg(selection, restore, CMainFrame::Instance());
        if (runDialog(dlg) != QDialog::Accepted) return 0;
        setup.CopySelectionFrom(selection.matrix);
        selectionMade = 1;
        run_.inDialog = 1;
        Compute();
        run_.inDialog = 0;
        if (!run_.failed) return 1;
        restore = true;  // the same choices again
    }
}

int RegressTask::Start() {
    const int count = Document().dataSet.header.NumVars();
    if (SpareCount() != count) {
        SetSpareCount(count);
        selection.shownCount = -1;
        selection.searchActive = 0;
        selectionMade = 0;
    }
    const bool restore = reopened && selectionMade;
    if (!restore) {
        setup.CopySelectionFrom(CaseMatrix{});
        setup.omitEmpty = 1;
    }
    const ConfigRecord* config = Document().config;
    run_.corr->deletion = config && config->CorrelationListwise() ? kListwise : kPairwise;
    run_.corr->oneTailed = config && config->CorrelationTwoTailed() ? 0 : 1;
    if (!ChooseAndCompute(restore)) return 0;
    Document().UpdateAllViews();
    ShowFirstPanel();
    return 1;
}

void RegressTask::ChangeVariables() {
    CaseMatrix saved;
    saved.CopySelectionFrom(setup);
    if (ChooseAndCompute(true)) {
        Document().UpdateAllViews();
        ShowFirstPanel();
        return;
    }
    // Cancelled: the earlier setup again, and its results when a failed attempt replaced them.
    setup.CopySelectionFrom(saved);
    if (!run_.failed) return;
    run_.inDialog = 1;
    Compute();
    run_.inDialog = 0;
    Document().UpdateAllViews();
}

void RegressTask::SetOptions(int deletion, int oneTailed) {
    CorrelationMatrix& cm = *run_.corr;
    if (deletion == cm.deletion && oneTailed == cm.oneTailed) return;
    cm.deletion = static_cast<std::int16_t>(deletion);
    cm.oneTailed = static_cast<std::int16_t>(oneTailed);
    Compute();
    Document().UpdateAllViews();
}

int RegressTask::FirstPanel() const {
    return RegressFirstPanel(run_.Independents(), Document().presentationMode);
}

void RegressTask::UpdateBar(DialogBar& bar, int checkedPanel) const {
    const bool fits = BetaDiagramFits(run_.Independents(), Document().presentationMode);
    for (const auto& [id, panel] : kPanelButtons) {
        auto* b = qobject_cast<QPushButton*>(bar.Control(id));
        if (!b) continue;
        b->setVisible(true);
        b->setEnabled(id != kRegressSummaryButton || fits);
        b->setChecked(panel == checkedPanel);
    }
    const auto set = [&bar](int id, bool on) {
        if (auto* b = qobject_cast<QRadioButton*>(bar.Control(id))) {
            const QSignalBlocker block(b);
            b->setChecked(on);
        }
    };
    const CorrelationMatrix& cm = *run_.corr;
    set(kRegressPairwise, cm.deletion == kPairwise);
    set(kRegressListwise, cm.deletion != kPairwise);
    set(kRegressOneTailed, cm.oneTailed != 0);
    set(kRegressTwoTailed, cm.oneTailed == 0);
}

void RegressTask::ShowFirstPanel() {
    SelectPanel(FirstPanel());
}

void RegressTask::SelectPanel(int panelId) {
    if (CMainFrame* frame = CMainFrame::Instance())
        if (DialogBar* bar = frame->DialogBarByTemplate(kRegressBar)) UpdateBar(*bar, panelId);
    SwitchMainPanel(panelId);
}

void BuildRegressBar(DialogBar& bar) {
    const auto box = [&bar](const char* title) {
        auto* group = new QGroupBox(QString::fromLatin1(title));
        group->setLayout(new QVBoxLayout);
        bar.Contents()->addWidget(group);
        return group;
    };
    const auto button = [&bar](QGroupBox* group, int id, const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text));
        b->setCheckable(true);
        group->layout()->addWidget(b);
        bar.AddControl(b, id);
    };
    const auto radios = [&bar, &box](const char* title, int first, const char* a, const char* b) {
        QGroupBox* group = box(title);
        auto* buttons = new QButtonGroup(group);
        for (auto [id, text] : {std::pair{first, a}, std::pair{first + 1, b}}) {
            auto* radio = new QRadioButton(QString::fromLatin1(text));
            group->layout()->addWidget(radio);
            buttons->addButton(radio);
            bar.AddControl(radio, id);
        }
    };
    button(box("Graph"), kRegressSummaryButton, "Summary");
    QGroupBox* statistics = box("Statistics");
    button(statistics, kRegressAnovaButton, "ANOVA");
    button(statistics, kRegressCorreButton, "Correlation");
    button(statistics, kRegressMeansButton, "Means");
    radios("Deletion", kRegressPairwise, "Pairwise", "Listwise");
    radios("Test", kRegressOneTailed, "1-tailed", "2-tailed");
}

}  // namespace tb
