#include "analyses/logistic/LogisticTask.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "analyses/logistic/LogisticCompute.h"
#include "analyses/logistic/LogisticConvergeDlg.h"
#include "analyses/logistic/LogisticDlg.h"
#include "analyses/logistic/LogisticFit.h"
#include "analyses/logistic/LogisticNewRuleDlg.h"
#include "analyses/logistic/LogisticSave.h"
#include "analyses/logistic/LogisticText.h"
#include "analyses/logistic/LogisticViews.h"
#include "settings/ConfigRecord.h"
#include "platform/Progress.h"
#include "platform/Reporter.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/DialogBar.h"
#include "shell/ModalRunner.h"
#include "shell/PanelHost.h"

namespace tb {

namespace {

constexpr int kPanelButtons[][2] = {{kLogisticRegressButton, kLogisticRegressPanel},
                                    {kLogisticCovarButton, kLogisticCovarPanel},
                                    {kLogisticModelButton, kLogisticModelPanel}};

int AskToContinue(double& tolerance, std::int32_t& limit) {
    LogisticConvergeDlg dlg(tolerance, limit, CMainFrame::Instance());
    const int answer = RunModal(dlg);
    if (answer != kLogisticConverged) return kLogisticAcceptNonConvergence;
    tolerance = dlg.tolerance;
    limit = dlg.limit;
    return kLogisticConverged;
}

}  // namespace

LogisticTask::LogisticTask(CTabulorDoc& doc) : TaskBase(doc) {
    runDialog = [](LogisticDlg& dlg) { return dlg.exec(); };
}

LogisticTask::~LogisticTask() = default;

TaskWindow* LogisticTask::CreateView(int panelId) {
    TaskWindow* view = nullptr;
    switch (panelId) {
        case kLogisticRegressPanel:
            view = new LogisticRegressView(*this);
            break;
        case kLogisticCovarPanel:
            view = new LogisticCovarView(*this);
            break;
        case kLogisticModelPanel:
            view = new LogisticModelView(*this);
            break;
        default:
            break;
    }
    return AdoptView(panelId - kLogisticRegressPanel, view);
}

int LogisticTask::Decimals() const {
    const ConfigRecord* config = Document().config;
    return config ? config->statDefaults.resultDecimals : 3;
}

// The four options of the statistical defaults, the program's defaults where none is set.
void LogisticTask::ReadOptions() {
    const ConfigRecord* config = Document().config;
    const StatDefaultsBlock* d = config ? &config->statDefaults : nullptr;
    result_.maxIterations = d && d->logisticIterations > 0 ? d->logisticIterations : 25;
    result_.tolerance = d && d->logisticTolerance > 0 ? double(d->logisticTolerance) : 0.006;
    result_.rule = d && d->logisticCutoff > 0 ? d->logisticCutoff : 0.5f;
    result_.oneTailed = d && d->logisticTwoTailed == 1 ? 0 : 1;
}

void LogisticTask::Compute() {
    BusyScope busy;
    ReadOptions();
    LogisticCompute(Document().dataSet, setup, result_, AskToContinue);
}

int LogisticTask::ChooseAndCompute(bool restore) {
    selection.dataSet = &Document().dataSet;
    selection.document = &Document();
    for (;;) {
        selection.matrix.CopySelectionFrom(setup);
        RemoveConstantEntry(selection.matrix);
        LogisticDlg dlg(selection, restore, Document().config, CMainFrame::Instance());
        const int answer = runDialog(dlg);
        // Nothing to save to while the standard settings are in use.
        if (ConfigRecord* config = Document().config; config && !config->Path().empty())
            config->Save();
        ReadOptions();
        if (answer != QDialog::Accepted) return 0;
        selectionMade = 1;
        setup.CopySelectionFrom(selection.matrix);
        Compute();
        if (!result_.failed) return 1;
        restore = true;  // the same choices again
    }
}

int LogisticTask::Start() {
    return StartOnChoice([this](bool restore) { return ChooseAndCompute(restore); },
                         [this] { ShowFirstPanel(); });
}

void LogisticTask::ChangeVariables() {
    // A failed attempt overwrites the results and the case columns: Cancel brings both back.
    const CaseMatrix savedSetup = setup;
    const LogisticResult savedResult = result_;
    if (ChooseAndCompute(true)) {
        Document().UpdateAllViews();
        ShowFirstPanel();
        return;
    }
    setup = savedSetup;
    result_ = savedResult;
}

int LogisticTask::SavePredictedProbabilities() {
    if (result_.failed) return 0;
    CTabulorDoc& doc = Document();
    if (!doc.MakeWorkingCopy()) return 0;
    std::string name;
    const int saved = SaveLogisticProbabilities(doc.dataSet, setup, result_, name);
    const int count = doc.dataSet.header.NumVars();
    if (saved || SpareCount() != count) doc.SetModifiedFlag();
    if (saved) ReportMessage("Saved Pi as variable " + name, {}, MsgIcon::Information);
    if (SpareCount() != count) {
        SetSpareCount(count);
        selection.shownCount = -1;
    }
    return saved;
}

int LogisticTask::NewRule() {
    if (result_.failed) return 0;
    LogisticNewRuleDlg dlg(result_.rule, CMainFrame::Instance());
    if (RunModal(dlg) != 1) return 0;
    result_.rule = dlg.rule;
    LogisticReclassify(setup, result_);
    return 1;
}

void LogisticTask::RefreshModelFit() {
    if (!result_.failed) LogisticModelFit(result_);
}

void LogisticTask::UpdateBar(DialogBar& bar, int checkedPanel) const {
    for (const auto& [id, panel] : kPanelButtons) {
        if (auto* b = qobject_cast<QRadioButton*>(bar.Control(id))) {
            const QSignalBlocker quiet(b);
            b->setChecked(panel == checkedPanel);
            if (panel == checkedPanel) b->setFocus(Qt::OtherFocusReason);
        }
    }
    // The views answer Save Pi; only the predictions view answers New Rule.
    if (QWidget* save = bar.Control(kLogisticSaveButton)) save->setEnabled(!result_.failed);
    if (QWidget* rule = bar.Control(kLogisticRuleButton))
        rule->setEnabled(!result_.failed && checkedPanel == kLogisticModelPanel);
}

void LogisticTask::ShowFirstPanel() {
    SelectPanel(kLogisticRegressPanel);
}

void LogisticTask::SelectPanel(int panelId) {
    if (CMainFrame* frame = CMainFrame::Instance())
        if (DialogBar* bar = frame->DialogBarByTemplate(kLogisticBar)) UpdateBar(*bar, panelId);
    SwitchMainPanel(panelId);
}

void BuildLogisticBar(DialogBar& bar) {
    auto* group = new QGroupBox(QStringLiteral("Statistics"));
    auto* layout = new QVBoxLayout(group);
    bar.Contents()->addWidget(group);
    auto* radios = new QButtonGroup(group);
    for (const auto& [id, text] :
         {std::pair{kLogisticRegressButton, "Regressn"},
          std::pair{kLogisticCovarButton, "Covar/var"}, std::pair{kLogisticModelButton, "Model"}}) {
        auto* radio = new QRadioButton(QString::fromLatin1(text));
        layout->addWidget(radio);
        radios->addButton(radio);
        bar.AddControl(radio, id);
    }
    for (const auto& [id, text] :
         {std::pair{kLogisticSaveButton, "Save Pi"}, std::pair{kLogisticRuleButton, "New Rule"}}) {
        auto* button = new QPushButton(QString::fromLatin1(text));
        button->setEnabled(false);
        bar.AddControl(button, id);
    }
}

}  // namespace tb
