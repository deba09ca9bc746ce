#include "analyses/mapping/MapTask.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "analyses/mapping/MapCompView.h"
#include "analyses/mapping/MapCompute.h"
#include "analyses/mapping/MapDlg.h"
#include "analyses/mapping/MapMapView.h"
#include "analyses/mapping/MapRankView.h"
#include "analyses/mapping/MapViewIds.h"
#include "datastore/StoreCaseSource.h"
#include "platform/Reporter.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/DialogBar.h"
#include "shell/ModalRunner.h"
#include "shell/PanelHost.h"
#include "dialogs/SelectOneCaseDlg.h"

namespace tb {
namespace {

int PickWithDialog(const std::vector<std::string>& names, int lastFound) {
    const std::vector<std::string> cases(names.size() > 1 ? names.begin() + 1 : names.end(),
                                         names.end());
    SelectOneCaseDlg dlg(cases, lastFound, CMainFrame::Instance());
    if (RunModal(dlg) != QDialog::Accepted) return -1;
    return std::max(dlg.Chosen(), 0);
}

// The view's output slot by panel: 1 map, 2 listing, 3 compare.
int SlotOf(int panelId) {
    return panelId - kMapPanel + 1;
}

void AddButton(DialogBar& bar, const char* text, int id) {
    auto* button = new QPushButton(QString::fromLatin1(text));
    button->setCheckable(true);
    bar.AddControl(button, id);
}

void AddMapButtons(DialogBar& bar, int map, int rank, int alpha) {
    AddButton(bar, "Map", map);
    AddButton(bar, "List: Rank", rank);
    AddButton(bar, "List: Alpha", alpha);
}

}  // namespace

MapTask::MapTask(CTabulorDoc& doc) : TaskBase(doc) {
    runDialog = [](MapDlg& dlg) { return RunModal(dlg); };
    pickCase = PickWithDialog;
}

MapTask::~MapTask() = default;

TaskWindow* MapTask::CreateView(int panelId) {
    TaskWindow* view = nullptr;
    switch (panelId) {
        case kMapPanel:
            view = new MapMapView(Document(), this);
            break;
        case kMapRankPanel:
            view = new MapRankView(Document(), this);
            break;
        case kMapComparePanel:
            view = new MapCompView(Document(), this);
            break;
        default:
            break;
    }
    if (!AdoptView(SlotOf(panelId), view)) return nullptr;
    WireView(view);
    return view;
}

void MapTask::WireView(TaskWindow* window) {
    MapData* map = Data();
    auto changed = [this] { UpdateBars(); };
    if (auto* v = dynamic_cast<MapViewBase*>(window)) {
        v->map = map;
        v->pickCase = pickCase;
        v->stateChanged = changed;
        v->subsetMark = setup.conditions > 0;
        v->weightMark = Document().dataSet.header.WeightVar() > 0;
    } else if (auto* r = dynamic_cast<MapRankView*>(window)) {
        r->map = map;
        r->setup = &setup;
        r->pickCase = pickCase;
        r->stateChanged = changed;
    }
}

void MapTask::WireViews() {
    for (int slot = 1; slot <= 3; ++slot)
        if (TaskWindow* w = OutputWindow(slot)) WireView(w);
}

void MapTask::ReleaseMap() {
    if (loaded_) lastFound_ = data_.lastFound;
    data_ = MapData{};
    loaded_ = false;
    WireViews();
}

void MapTask::Compute() {
    if (!loaded_) return;
    StoreCaseSource source(Document().dataSet);
    ComputeMaps(Document().dataSet, source, setup, twoMaps_ ? &map2_ : nullptr, data_);
    data_.listings = {};
    WireViews();
}

bool MapTask::ChooseVariables(bool restore) {
    selection.dataSet = &Document().dataSet;
    selection.document = &Document();
    // Another variable count means other variables: the earlier choice is forgotten.
    const int count = Document().dataSet.header.NumVars();
    if (SpareCount() != count) {
        SetSpareCount(count);
        selection.shownCount = -1;
        selection.searchActive = 0;
        selectionMade = 0;
    }
    const bool earlier = restore || (reopened && selectionMade);
    if (earlier) {
        selection.matrix.CopySelectionFrom(setup);
        selection.matrix.vars[kMap2Slot] = twoMaps_ ? map2_ : VarInfo{};
    } else {
        selection.matrix.CopySelectionFrom(CaseMatrix{});
        selection.matrix.listed = 0;
        selection.matrix.vars[kMap2Slot] = VarInfo{};
    }
    const int templateId = Document().presentationMode ? kMapDialogPresentation : kMapDialog;
    MapDlg dlg(selection, earlier && twoMaps_, templateId, CMainFrame::Instance());
    if (runDialog(dlg) != QDialog::Accepted) return false;
    setup.CopySelectionFrom(selection.matrix);
    twoMaps_ = dlg.twoMaps;
    map2_ = twoMaps_ ? selection.matrix.vars[kMap2Slot] : VarInfo{};
    return true;
}

int MapTask::Start() {
    ReleaseMap();
    CTabulorDoc& doc = Document();
    if (LoadMapFile(doc.dataSet, doc.filePath, data_) != 1) return 0;
    loaded_ = true;
    data_.spotFill = 0;
    data_.legend = 0;
    if (!ChooseVariables(false)) {
        ReleaseMap();
        return 0;
    }
    selectionMade = 1;
    lastFound_ = KeepLastFound(lastFound_, caseCount_, data_.Cases());
    data_.lastFound = lastFound_;
    Compute();
    doc.UpdateAllViews();
    ShowFirstPanel();
    return 1;
}

void MapTask::ChangeVariables() {
    if (!loaded_ || !ChooseVariables(true)) return;
    Compute();
    data_.spotFill = 0;
    data_.legend = 0;
    data_.selected = {};
    data_.previous = {};
    Document().UpdateAllViews();
    ShowFirstPanel();
}

void MapTask::UpdateBars() const {
    CMainFrame* frame = CMainFrame::Instance();
    if (!frame || !loaded_) return;
    for (int id : {kMapBar, kMapCompareBar}) {
        DialogBar* bar = frame->DialogBarByTemplate(id);
        if (!bar) continue;
        for (const auto& [command, checked] : MapBarChecks(data_))
            if (auto* b = qobject_cast<QAbstractButton*>(bar->Control(command)))
                b->setChecked(checked);
    }
}

void MapTask::ShowFirstPanel() {
    data_.listings = {};
    UpdateBars();
    SwitchMainPanel(FirstMapPanel(twoMaps_));
}

void BuildMapBar(DialogBar& bar) {
    AddButton(bar, "Spot Fill", kCmdMapSpotFill);
    AddButton(bar, "Legend", kCmdMapLegend);
    AddButton(bar, "Find Case", kCmdMapFindCase);
    AddMapButtons(bar, kCmdMap1Map, kCmdMap1Rank, kCmdMap1Alpha);
}

void BuildMapCompareBar(DialogBar& bar) {
    AddButton(bar, "Spot Fill", kCmdMapSpotFill);
    AddButton(bar, "Legend", kCmdMapLegend);
    AddButton(bar, "Find Case", kCmdMapFindCase);
    bar.Contents()->addWidget(new QLabel(QStringLiteral("Map 1:")));
    AddMapButtons(bar, kCmdMap1Map, kCmdMap1Rank, kCmdMap1Alpha);
    bar.Contents()->addWidget(new QLabel(QStringLiteral("Map 2:")));
    AddMapButtons(bar, kCmdMap2Map, kCmdMap2Rank, kCmdMap2Alpha);
}

}  // namespace tb
