#include "analyses/factor/FactorTask.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "analyses/factor/FactorConvergeDlg.h"
#include "analyses/factor/FactorDlg.h"
#include "analyses/factor/FactorExtract.h"
#include "analyses/factor/FactorGraphViews.h"
#include "analyses/factor/FactorIds.h"
#include "analyses/factor/FactorScores.h"
#include "analyses/factor/FactorTableViews.h"
#include "analyses/factor/FactorText.h"
#include "analyses/factor/SelectFactorsDlg.h"
#include "settings/ConfigRecord.h"
#include "settings/StatDefaults.h"
#include "datastore/NameCache.h"
#include "datastore/StoreCaseSource.h"
#include "platform/Progress.h"
#include "platform/Reporter.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/DialogBar.h"
#include "shell/PanelHost.h"
#include "stats/CorrelationCompute.h"

namespace tb {

namespace {

constexpr int kPanels[] = {kFactorCorrePanel,  kFactorScreePanel, kFactorInitialPanel,
                           kFactorFactorPanel, kFactorMeanPanel,  kFactorGraphPanel};
constexpr int kRadioIds[] = {kFactorInitialButton, kFactorScreeButton,     kFactorUnrotatedButton,
                             kFactorRotatedButton, kFactorStructureButton, kFactorCorrelButton,
                             kFactorGraphButton,   kFactorScoresButton,    kFactorCorrelationButton,
                             kFactorMeansButton};

DialogBar* FactorBar() {
    CMainFrame* frame = CMainFrame::Instance();
    return frame ? frame->DialogBarByTemplate(kFactorBar) : nullptr;
}

}  // namespace

FactorTask::FactorTask(CTabulorDoc& doc)
    : TaskBase(doc), matrix_(std::make_unique<CorrelationMatrix>()) {
    res_.correlations = matrix_.get();
    runDialog = [](FactorDlg& dlg) { return dlg.exec(); };
    runConverge = [](FactorConvergeDlg& dlg) { return dlg.exec(); };
    runSelectFactors = [](SelectFactorsDlg& dlg) { return dlg.exec(); };
    res_.ask = [this](std::string_view caption, float& tolerance, int& limit) {
        FactorConvergeDlg dlg(std::string(caption), tolerance, limit, CMainFrame::Instance());
        if (runConverge(dlg) != QDialog::Accepted) return 2;
        tolerance = dlg.Tolerance();
        limit = dlg.Limit();
        return 1;
    };
    RefreshDefaults();
}

FactorTask::~FactorTask() {
    FreeResults();
}

TaskWindow* FactorTask::CreateView(int panelId) {
    TaskWindow* view = nullptr;
    switch (panelId) {
        case kFactorCorrePanel:
            view = new FactorCorreView(*this);
            break;
        case kFactorScreePanel:
            view = new FactorScreeView(*this);
            break;
        case kFactorInitialPanel:
            view = new FactorInitialView(*this);
            break;
        case kFactorFactorPanel:
            view = new FactorFactorView(*this);
            break;
        case kFactorMeanPanel:
            view = new FactorMeanView(*this);
            break;
        case kFactorGraphPanel:
            view = new FactorGraphView(*this);
            break;
        default:
            break;
    }
    const auto* panel = std::find(std::begin(kPanels), std::end(kPanels), panelId);
    return AdoptView(static_cast<int>(panel - std::begin(kPanels)), view);
}

void FactorTask::RefreshDefaults() {
    if (const ConfigRecord* config = Document().config) {
        res_.defaults = config->statDefaults.factor;
        return;
    }
    StatDefaultsBlock shipped;
    ResetStatDefaults(shipped);
    res_.defaults = shipped.factor;
}

void FactorTask::SaveConfig() {
    ConfigRecord* config = Document().config;
    if (config && !config->Path().empty()) config->Save();
}

int FactorTask::Decimals() const {
    return Document().config ? Document().config->statDefaults.resultDecimals : 3;
}

std::vector<std::string> FactorTask::Names() const {
    std::vector<std::string> names;
    for (int i = 1; i <= matrix_->varCount; ++i)
        names.emplace_back(matrix_->names[std::size_t(i)].data());
    return names;
}

void FactorTask::FreeResults() {
    res_.Free();
}

void FactorTask::Compute() {
    FreeResults();
    RefreshDefaults();
    const FactorDefaults& d = res_.defaults;
    res_.graphX = 1;
    res_.graphY = 2;
    res_.tableSelector = d.rotation == kRotationNone ? kTableFinal : kTableRotated;
    matrix_->deletion = d.listwise ? kListwise : kPairwise;
    matrix_->oneTailed = d.twoTailed == 0 ? 1 : 0;
    if (DialogBar* bar = FactorBar()) UpdateBarStates(*bar);
    res_.title = FactorTitle(d.principalComponents);
    DataSetFile& f = Document().dataSet;
    matrix_->dataSet = &f;
    matrix_->setup = &setup;
    BusyScope busy;
    StoreCaseSource source(f);
    int ok = ComputeCorrelationMatrix(*matrix_, source);
    for (int i = 1; i <= std::min<int>(setup.listed, kCorrMaxVars); ++i) {
        std::string name;
        GetVarName(f, setup.vars[std::size_t(i)].number, name);
        auto& slot = matrix_->names[std::size_t(i)];
        slot.fill('\0');
        std::memcpy(slot.data(), name.data(), std::min(name.size(), slot.size() - 1));
    }
    if (ok) ok = ComputeFactorSolution(res_);
    // A failure leaves nothing the views could show.
    if (!ok) FreeResults();
    res_.failed = ok ? 0 : 1;
}

int FactorTask::ChooseAndCompute(bool restore) {
    selection.dataSet = &Document().dataSet;
    selection.document = &Document();
    for (;;) {
        selection.matrix.CopySelectionFrom(setup);
        FactorDlg dlg(selection, restore, Document().config, CMainFrame::Instance());
        const int answer = runDialog(dlg);
        SaveConfig();
        RefreshDefaults();
        if (answer != QDialog::Accepted) return 0;
        selectionMade = 1;
        setup.CopySelectionFrom(selection.matrix);
        Compute();
        if (!res_.failed) return 1;
        restore = true;  // the same choices again
    }
}

int FactorTask::Start() {
    return StartOnChoice([this](bool restore) { return ChooseAndCompute(restore); },
                         [this] { ShowFirstPanel(); });
}

void FactorTask::ChangeVariables() {
    RefreshDefaults();
    if (!ChooseAndCompute(true)) return;
    Document().UpdateAllViews();
    ShowFirstPanel();
}

void FactorTask::UpdateBarStates(DialogBar& bar) const {
    const int rotation = res_.defaults.rotation;
    const auto enable = [&bar](int id, bool on) {
        if (QWidget* w = bar.Control(id)) w->setEnabled(on);
    };
    enable(kFactorCorrelButton, rotation == kRotationOblique);
    enable(kFactorStructureButton, rotation == kRotationOblique);
    enable(kFactorRotatedButton, rotation != kRotationNone);
}

void FactorTask::CheckOnly(int buttonId) {
    DialogBar* bar = FactorBar();
    if (!bar) return;
    for (int id : kRadioIds)
        if (auto* b = qobject_cast<QRadioButton*>(bar->Control(id))) {
            const QSignalBlocker block(b);
            // One group: unchecking needs the group's exclusivity off for a moment.
            QButtonGroup* group = b->group();
            if (group) group->setExclusive(false);
            b->setChecked(id == buttonId);
            if (group) group->setExclusive(true);
        }
}

void FactorTask::ShowFirstPanel() {
    if (DialogBar* bar = FactorBar()) UpdateBarStates(*bar);
    CheckOnly(res_.defaults.rotation == kRotationNone ? kFactorUnrotatedButton
                                                      : kFactorRotatedButton);
    SwitchMainPanel(kFactorFactorPanel);
}

void FactorTask::SetGraphButtons(int panelId, bool showSelect, bool enableGraph) {
    DialogBar* bar = FactorBar();
    if (!bar) return;
    if (const CMainFrame* frame = CMainFrame::Instance();
        frame != nullptr && frame->CurrentPanel() != panelId)
        return;
    if (QWidget* w = bar->Control(kFactorSelectFactors)) w->setVisible(showSelect);
    if (QWidget* w = bar->Control(kFactorGraphButton)) w->setEnabled(enableGraph);
}

void FactorTask::GoTo(int buttonId) {
    const FactorButtonTarget target = FactorTargetOf(buttonId);
    if (target.panel == 0) return;
    if (target.table != 0) res_.tableSelector = target.table;
    CheckOnly(buttonId);
    SwitchMainPanel(target.panel);
}

void FactorTask::SaveScores() {
    if (!res_.HasResults()) return;
    CTabulorDoc& doc = Document();
    if (!doc.MakeWorkingCopy()) return;
    const int saved = SaveFactorScores(doc.dataSet, setup, res_, Decimals());
    if (saved > 0) doc.SetModifiedFlag();
    if (saved == res_.factors) ReportMessage(kFactorScoresSaved);
    const int count = doc.dataSet.header.NumVars();
    if (SpareCount() != count) {
        SetSpareCount(count);
        selection.shownCount = -1;
        selectionMade = 0;
    }
    doc.UpdateAllViews();
}

void BuildFactorBar(DialogBar& bar) {
    auto* buttons = new QButtonGroup(&bar);
    const auto box = [&bar](const char* title) {
        auto* group = new QGroupBox(QString::fromLatin1(title));
        group->setLayout(new QVBoxLayout);
        bar.Contents()->addWidget(group);
        return group;
    };
    const auto radio = [&](QGroupBox* group, int id, const char* text, bool enabled) {
        auto* b = new QRadioButton(QString::fromLatin1(text));
        b->setEnabled(enabled);
        buttons->addButton(b);
        group->layout()->addWidget(b);
        bar.AddControl(b, id);
    };
    QGroupBox* selection = box("Selection");
    radio(selection, kFactorInitialButton, "Initial Solution", true);
    radio(selection, kFactorScreeButton, "Scree", true);
    QGroupBox* finals = box("Final Factors");
    radio(finals, kFactorUnrotatedButton, "Unrotated", true);
    radio(finals, kFactorRotatedButton, "Rotated", true);
    radio(finals, kFactorStructureButton, "Structure", false);
    radio(finals, kFactorCorrelButton, "Correl.", false);
    radio(finals, kFactorGraphButton, "Graph", false);
    radio(finals, kFactorScoresButton, "Scores", true);
    QGroupBox* variables = box("Variables");
    radio(variables, kFactorCorrelationButton, "Correlation", true);
    radio(variables, kFactorMeansButton, "Means", true);
    QGroupBox* cases = box("Cases");
    auto* save = new QPushButton(QStringLiteral("Save Scores"));
    cases->layout()->addWidget(save);
    bar.AddControl(save, kFactorSaveScores);
    auto* select = new QPushButton(QStringLiteral("Select New      Factors"));
    select->setVisible(false);
    bar.Contents()->addWidget(select);
    bar.AddControl(select, kFactorSelectFactors);
}

}  // namespace tb
