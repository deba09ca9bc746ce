#include "analyses/timeseries/TimeSeriesTask.h"

#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "analyses/timeseries/TimeSeriesCochrane.h"
#include "analyses/timeseries/TimeSeriesDlg.h"
#include "analyses/timeseries/TimeSeriesEstimate.h"
#include "analyses/timeseries/TimeSeriesSave.h"
#include "analyses/timeseries/TimeSeriesText.h"
#include "analyses/timeseries/TimeSeriesViews.h"
#include "analyses/timeseries/TransformEffectsDlg.h"
#include "settings/ConfigRecord.h"
#include "datastore/CaseNames.h"
#include "datastore/DataSetFile.h"
#include "platform/CNumber.h"
#include "platform/Progress.h"
#include "platform/Reporter.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/DialogBar.h"
#include "shell/PanelHost.h"

namespace tb {

namespace {

constexpr int kPanelButtons[][2] = {{kTsSummaryButton, kTsGraphPanel},
                                    {kTsAnovaButton, kTsAnovaPanel},
                                    {kTsCorreButton, kTsCorrePanel},
                                    {kTsMeansButton, kTsMeanPanel}};

}  // namespace

TimeSeriesTask::TimeSeriesTask(CTabulorDoc& doc) : TaskBase(doc) {
    runVariableDialog = [](TimeSeriesDlg& dlg) { return dlg.exec(); };
    runTransformDialog = [](TransformEffectsDlg& dlg) { return dlg.exec(); };
    record_.dwTable = &dwTable_;
    record_.matrix = &setup;
}

TimeSeriesTask::~TimeSeriesTask() {
    dwTable_.Close();
}

TaskWindow* TimeSeriesTask::CreateView(int panelId) {
    TaskWindow* view = nullptr;
    switch (panelId) {
        case kTsGraphPanel:
            view = new TimeSeriesGraphView(*this);
            break;
        case kTsAnovaPanel:
            view = new TimeSeriesAnovaView(*this);
            break;
        case kTsDataPanel:
            view = new TimeSeriesDataView(*this);
            break;
        case kTsCorrePanel:
            view = new TimeSeriesCorreView(*this);
            break;
        case kTsMeanPanel:
            view = new TimeSeriesMeanView(*this);
            break;
        default:
            break;
    }
    return AdoptView(panelId - kTsGraphPanel, view);
}

void TimeSeriesTask::Compute() {
    TimeSeriesRecord& r = record_;
    r.rho = 0;
    r.coIterations = 0;
    r.durbinWatson = -1;
    r.firstUsable = r.firstFitted = r.sampleFirst;
    r.dataSet = &Document().dataSet;
    r.matrix = &setup;
    r.dwTable = &dwTable_;
    r.failed = 0;
    BusyScope busy;
    PrepareTimeSeriesSample(r);
    failed = r.failed;
}

int TimeSeriesTask::ResultDecimals() const {
    const ConfigRecord* c = Document().config;
    return c != nullptr ? c->statDefaults.resultDecimals : 3;
}

void TimeSeriesTask::ForgetSelection() {
    selection.shownCount = -1;
    selection.searchActive = 0;
    selection.currentVariable = 1;
    previousValid_ = 0;
    selectionMade = 0;
}

void TimeSeriesTask::CheckVariableCount() {
    const int count = Document().dataSet.header.NumVars();
    if (rememberedVars_ == count) return;
    rememberedVars_ = count;
    SetSpareCount(count);
    ForgetSelection();
}

void TimeSeriesTask::ReadDefaults() {
    if (ConfigRecord* c = Document().config) {
        c->Save();
        record_.dynamicForecast = c->statDefaults.dynamicForecast;
        record_.coIterationLimit =
            c->statDefaults.coIterations > 0 ? c->statDefaults.coIterations : 25;
        record_.coTolerance =
            c->statDefaults.coTolerance > 0 ? c->statDefaults.coTolerance : 0.005f;
    }
}

void TimeSeriesTask::RememberChosen() {
    CaseMatrix& m = selection.matrix;
    record_.chosenCount = m.listed;
    for (int j = 1; j <= m.listed && j < kTsSlots; ++j) {
        record_.chosenVars[std::size_t(j)] = m.vars[std::size_t(j)].number;
        m.vars[std::size_t(j)].loaded = 0;
        m.vars[std::size_t(j)].rangeCheck = 0;
    }
}

void TimeSeriesTask::RebuildChosen() {
    CaseMatrix& m = selection.matrix;
    m.listed = static_cast<std::int16_t>(record_.chosenCount);
    for (int j = 1; j <= m.listed && j < kTsSlots; ++j)
        GetVarInfo(Document().dataSet, m.vars[std::size_t(j)], record_.chosenVars[std::size_t(j)]);
}

int TimeSeriesTask::VariableDialog(bool restore) {
    selection.dataSet = &Document().dataSet;
    selection.document = &Document();
    TimeSeriesDlg dlg(selection, record_, restore, Document().config, CMainFrame::Instance());
    const int result = runVariableDialog(dlg);
    ReadDefaults();
    return result == QDialog::Accepted ? 1 : 0;
}

int TimeSeriesTask::TransformDialog() {
    TransformEffectsDlg dlg(selection, record_, CMainFrame::Instance());
    return runTransformDialog(dlg) == QDialog::Accepted ? 1 : 0;
}

bool TimeSeriesTask::LoadCaseNames() {
    DataSetFile& f = Document().dataSet;
    VarInfo nameVar;
    if (GetVarInfo(f, nameVar, f.header.CaseNameVar()) != 0) return false;
    record_.caseNameWidth = nameVar.width + 1;
    std::vector<std::string> names;
    const std::int32_t cases = f.header.NumCases();
    if (cases > 0) GetCaseNames(f, 1, cases, names, record_.caseNameWidth);
    record_.caseNames.assign(1, std::string());
    record_.caseNames.insert(record_.caseNames.end(), names.begin(), names.end());
    record_.caseNames.resize(std::size_t(cases) + 1);
    const int format = nameVar.numCategories;
    record_.periodicity = format == 4 ? 4 : format == 5 ? 12 : 0;
    return true;
}

int TimeSeriesTask::Start() {
    DataSetFile& f = Document().dataSet;
    const std::int32_t cases = f.header.NumCases();
    if (cases > kTsMaxCases) {
        ReportMessage(kTsTooManyCases);
        return 0;
    }
    if (f.header.TimeFile() == 0) {
        ReportMessage(kTsNotTimeFile);
        return 0;
    }
    dwTable_.Open(Document().programFolder / kDwTableFile);
    if (f.header.CaseNameVar() <= 0) {
        ReportMessage(kTsNoCaseName);
        return 0;
    }
    if (!LoadCaseNames()) return 0;
    if (f.header.WeightVar() > 0) ReportMessage(kTsWeightOff, {}, MsgIcon::Information);
    record_.rho = 0;
    record_.forecasting = 0;
    record_.laggedDependentLag = 0;
    record_.sampleFirst = 1;
    record_.sampleLast = cases;
    record_.cases = cases;
    CheckVariableCount();
    const bool restore = reopened && previousValid_;
    if (!restore) setup.CopySelectionFrom(CaseMatrix{});
    selection.matrix.CopySelectionFrom(setup);
    if (restore) RebuildChosen();
    for (bool again = restore;; again = true) {
        if (!VariableDialog(again)) return 0;
        previousValid_ = 1;
        RememberChosen();
        record_.estFirst = record_.savedFirst = record_.sampleFirst;
        record_.estLast = record_.savedLast = record_.sampleLast;
        record_.forecasting = 0;
        record_.fcFirst = record_.fcLast = 0;
        if (!TransformDialog()) {
            RebuildChosen();
            continue;
        }
        setup.CopySelectionFrom(selection.matrix);
        record_.refreshDescriptives = 1;
        record_.autoregression = 0;
        Compute();
        if (!failed) break;
        RebuildChosen();
        record_.sampleFirst = record_.savedFirst;
        record_.sampleLast = record_.savedLast;
    }
    selectionMade = 1;
    Document().UpdateAllViews();
    ShowFirstPanel();
    return 1;
}

void TimeSeriesTask::ChangeVariables() {
    CaseMatrix keep, oldSetup;
    keep.CopySelectionFrom(selection.matrix);
    oldSetup.CopySelectionFrom(setup);
    const TimeSeriesRecord snapshot = record_;
    bool replaced = false;  // a failed model took the place of the shown one
    record_.sampleFirst = record_.savedFirst;
    record_.sampleLast = record_.savedLast;
    RebuildChosen();
    for (;;) {
        if (!VariableDialog(true)) break;
        record_.laggedDependentLag = 0;
        RememberChosen();
        record_.estFirst = record_.sampleFirst;
        record_.estLast = record_.sampleLast;
        record_.forecasting = 0;
        record_.fcFirst = record_.fcLast = 0;
        if (!TransformDialog()) break;
        record_.autoregression = 0;
        setup.CopySelectionFrom(selection.matrix);
        record_.refreshDescriptives = 1;
        Compute();
        if (!failed) {
            Document().UpdateAllViews();
            ShowFirstPanel();
            return;
        }
        replaced = true;
        RebuildChosen();
        record_.sampleFirst = record_.savedFirst;
        record_.sampleLast = record_.savedLast;
    }
    // Cancelled: the previous model and its results stand.
    selection.matrix.CopySelectionFrom(keep);
    record_ = snapshot;
    if (replaced) {
        setup.CopySelectionFrom(oldSetup);
        record_.refreshDescriptives = 1;
        record_.autoregression = 0;
        Compute();
        Document().UpdateAllViews();
        ShowFirstPanel();
    }
}

void TimeSeriesTask::ModifyModel() {
    CaseMatrix keep, oldSetup;
    keep.CopySelectionFrom(selection.matrix);
    oldSetup.CopySelectionFrom(setup);
    const TimeSeriesRecord snapshot = record_;
    record_.sampleFirst = record_.savedFirst;
    record_.sampleLast = record_.savedLast;
    record_.failed = 0;
    bool replaced = false;
    for (;;) {
        if (!TransformDialog()) {
            selection.matrix.CopySelectionFrom(keep);
            record_ = snapshot;
            if (replaced) {
                setup.CopySelectionFrom(oldSetup);
                record_.refreshDescriptives = 1;
                record_.autoregression = 0;
                Compute();
            }
            break;
        }
        setup.CopySelectionFrom(selection.matrix);
        record_.refreshDescriptives = 1;
        record_.autoregression = 0;
        Compute();
        if (!failed) break;
        replaced = true;
        record_.failed = 0;
        record_.sampleFirst = record_.savedFirst;
        record_.sampleLast = record_.savedLast;
    }
    UpdateBar(kTsGraphPanel);
    Document().UpdateAllViews();
}

void TimeSeriesTask::ToggleAutoregression() {
    TimeSeriesRecord& r = record_;
    const auto plain = [this, &r] {
        r.autoregression = 0;
        r.rho = 0;
        r.durbinWatson = -1;
        r.coIterations = 0;
        r.refreshDescriptives = 1;
        Compute();
    };
    if (r.missingInside) {
        ReportMessage(kTsAutoregGap);
        r.autoregression = 0;
    } else if (r.autoregression) {
        plain();
    } else {
        r.autoregression = 1;
        r.refreshDescriptives = 0;
        BusyScope busy;
        if (!CochraneOrcutt(r)) plain();
    }
    if (CMainFrame* frame = CMainFrame::Instance())
        if (DialogBar* bar = frame->DialogBarByTemplate(kTsBar))
            if (auto* b = qobject_cast<QPushButton*>(bar->Control(kTsAutoregButton)))
                b->setChecked(r.autoregression != 0);
    Document().UpdateAllViews();
}

void TimeSeriesTask::SaveValues() {
    if (!Document().MakeWorkingCopy()) return;
    DataSetFile& f = Document().dataSet;
    const int k = record_.Regressors();
    const int decimals = ResultDecimals();
    std::string fitted, residual;
    if (!SaveTimeSeriesColumn(f, record_, k + 2, "Ft", TimeSeriesSavedLabel(record_, false),
                              decimals, fitted) ||
        !SaveTimeSeriesColumn(f, record_, k + 3, "Rs", TimeSeriesSavedLabel(record_, true),
                              decimals, residual))
        return;
    Document().SetModifiedFlag();
    ReportMessage(CFormat("Saved residual and fitted values as variables %s and %s",
                          residual.c_str(), fitted.c_str()),
                  {}, MsgIcon::Information);
    CheckVariableCount();
}

void TimeSeriesTask::ShowData(bool zScores) {
    record_.zScores = zScores ? 1 : 0;
    SelectPanel(kTsDataPanel);
}

TimeSeriesData& TimeSeriesTask::PlotData() {
    const TimeSeriesRecord& r = record_;
    const int n = r.Regressors() + 1;
    plot_.firstPeriodLabel = r.sampleFirstText;
    plot_.lastPeriodLabel = r.sampleLastText;
    plot_.standardise = r.zScores;
    plot_.forecast = r.forecasting && r.fcLast > 0 ? 1 : 0;
    plot_.firstForecastRow = r.fcFirst;
    plot_.lastForecastRow = r.fcLast;
    plot_.firstPlottedRow = r.sampleFirst;
    plot_.seriesNames.assign(std::size_t(kTsSlots), std::string());
    for (int j = 1; j < kTsSlots; ++j) plot_.seriesNames[std::size_t(j)] = TimeSeriesName(r, j);
    plot_.means.assign(std::size_t(n), 0.0);
    plot_.deviations.assign(std::size_t(n), 0.0);
    for (int j = 1; j <= n; ++j) {
        plot_.means[std::size_t(j - 1)] = r.descMean[std::size_t(j)];
        plot_.deviations[std::size_t(j - 1)] = r.descSd[std::size_t(j)];
    }
    return plot_;
}

void TimeSeriesTask::UpdateBar(int checkedPanel) {
    CMainFrame* frame = CMainFrame::Instance();
    DialogBar* bar = frame != nullptr ? frame->DialogBarByTemplate(kTsBar) : nullptr;
    if (bar == nullptr) return;
    const auto set = [bar](int id, bool checked) {
        if (auto* b = qobject_cast<QPushButton*>(bar->Control(id))) {
            b->setVisible(true);
            b->setChecked(checked);
        }
    };
    for (const auto& [id, panel] : kPanelButtons) set(id, panel == checkedPanel);
    set(kTsRawButton, checkedPanel == kTsDataPanel && !record_.zScores);
    set(kTsZButton, checkedPanel == kTsDataPanel && record_.zScores);
    set(kTsAutoregButton, record_.autoregression != 0);
    if (QWidget* b = bar->Control(kTsAutoregButton)) b->setEnabled(record_.laggedDependentLag <= 0);
}

void TimeSeriesTask::ShowFirstPanel() {
    SelectPanel(kTsGraphPanel);
}

void TimeSeriesTask::SelectPanel(int panelId) {
    UpdateBar(panelId);
    SwitchMainPanel(panelId);
}

void BuildTimeSeriesBar(DialogBar& bar) {
    const auto box = [&bar](const char* title) {
        auto* group = new QGroupBox(QString::fromLatin1(title));
        group->setLayout(new QVBoxLayout);
        bar.Contents()->addWidget(group);
        return group;
    };
    const auto button = [&bar](QWidget* group, int id, const char* text, bool checkable) {
        auto* b = new QPushButton(QString::fromLatin1(text));
        b->setCheckable(checkable);
        if (group != nullptr)
            group->layout()->addWidget(b);
        else
            bar.Contents()->addWidget(b);
        bar.AddControl(b, id);
    };
    QGroupBox* graph = box("Graph");
    button(graph, kTsSummaryButton, "Summary", true);
    button(graph, kTsRawButton, "Data (raw)", true);
    button(graph, kTsZButton, "Data (z)", true);
    QGroupBox* statistics = box("Statistics");
    button(statistics, kTsAnovaButton, "ANOVA", true);
    button(statistics, kTsCorreButton, "Correlation", true);
    button(statistics, kTsMeansButton, "Means", true);
    button(nullptr, kTsAutoregButton, "Autoreg.", true);
    button(nullptr, kTsModifyButton, "Modify Model", false);
    button(nullptr, kTsSaveButton, "Save Values", false);
}

}  // namespace tb
