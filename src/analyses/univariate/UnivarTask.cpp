#include "analyses/univariate/UnivarTask.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "analyses/univariate/UnivarBarView.h"
#include "analyses/univariate/UnivarDlg.h"
#include "analyses/univariate/UnivarPieView.h"
#include "analyses/univariate/UnivarTableView.h"
#include "settings/ConfigRecord.h"
#include "datastore/StoreCaseSource.h"
#include "platform/Reporter.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/DialogBar.h"
#include "shell/ModalRunner.h"

namespace tb {

namespace {

constexpr int kDefaultPercentDecimals = 1;
constexpr int kDefaultResultDecimals = 3;
constexpr int kFirstButton = kCmdUnivarPie;
constexpr int kLastButton = kCmdUnivarSummary;

}  // namespace

UnivarTask::UnivarTask(CTabulorDoc& doc) : TaskBase(doc) {}

UnivarTask::~UnivarTask() = default;

TaskWindow* UnivarTask::CreateView(int panelId) {
    PanelView* view = nullptr;
    switch (panelId) {
        case kUnivarPiePanel:
            view = new UnivarPieView(*this);
            break;
        case kUnivarBarPanel:
            view = new UnivarBarView(*this);
            break;
        case kUnivarTablePanel:
            view = new UnivarTableView(*this);
            break;
        default:
            break;
    }
    return AdoptView(panelId - kUnivarPiePanel, view);
}

int UnivarTask::PercentDecimals() const {
    const ConfigRecord* c = Document().config;
    return c ? c->statDefaults.percentDecimals : kDefaultPercentDecimals;
}

int UnivarTask::ResultDecimals() const {
    const ConfigRecord* c = Document().config;
    return c ? c->statDefaults.resultDecimals : kDefaultResultDecimals;
}

void UnivarTask::Compute() {
    StoreCaseSource source(Document().dataSet);
    ComputeUnivar(Document().dataSet, source, setup, result_);
}

bool UnivarTask::RunDialog(bool fresh) {
    selection.dataSet = &Document().dataSet;
    selection.document = &Document();
    if (fresh) {
        // An empty choice: one listed variable, subset conditions from slot 2, nothing else.
        CaseMatrix empty;
        empty.listed = 1;
        empty.firstCondition = 2;
        empty.omitEmpty = 1;
        empty.vars[1] = VarInfo{};
        selection.matrix.CopySelectionFrom(empty);
    } else {
        selection.matrix.CopySelectionFrom(setup);
    }
    UnivarDlg dlg(selection, Document().presentationMode != 0, CMainFrame::Instance());
    if (RunModal(dlg) != QDialog::Accepted) return false;
    setup.CopySelectionFrom(selection.matrix);
    return true;
}

int UnivarTask::Start() {
    // Another variable count means other variables: the earlier choice is forgotten.
    const int count = Document().dataSet.header.NumVars();
    if (SpareCount() != count) {
        SetSpareCount(count);
        selection.shownVariable = -1;
        selection.searchActive = 0;
        selectionMade = 0;
    }
    if (!RunDialog(!(reopened && selectionMade))) return 0;
    selectionMade = 1;
    const ConfigRecord* c = Document().config;
    setup.omitEmpty = static_cast<std::int16_t>(c ? c->statDefaults.omitEmptyEntries : 1);
    Compute();
    Document().UpdateAllViews();
    ShowFirstPanel();
    return 1;
}

void UnivarTask::ChangeVariables() {
    if (!RunDialog(false)) return;
    Compute();
    Document().UpdateAllViews();
    ShowFirstPanel();
}

void UnivarTask::UpdateBar() const {
    CMainFrame* frame = CMainFrame::Instance();
    DialogBar* bar = frame ? frame->DialogBarByTemplate(kUnivarBar) : nullptr;
    if (!bar) return;
    const bool enabled[] = {buttons_.pie, buttons_.barFreq, buttons_.barCum, true};
    for (int id = kFirstButton; id <= kLastButton; ++id) {
        auto* b = qobject_cast<QPushButton*>(bar->Control(id));
        if (!b) continue;
        b->setEnabled(enabled[id - kFirstButton]);
        b->setChecked(id == buttons_.checked);
    }
}

void UnivarTask::CheckButton(int id) {
    buttons_.checked = id;
    UpdateBar();
}

void UnivarTask::ShowFirstPanel() {
    buttons_ =
        ChooseUnivarFirstPanel(result_.freq, Document().presentationMode,
                               Document().config ? Document().config->UnivariateOpensOnBars() : 0);
    result_.selectedCategory = 1;
    UpdateBar();
    CMainFrame* frame = CMainFrame::Instance();
    if (!frame) {
        SwitchMainPanel(buttons_.panel);
        return;
    }
    // The frame does not switch to the panel it shows, nor post to it: a bar view already
    // shown must still change to the frequency bars.
    if (frame->CurrentPanel() == buttons_.panel) {
        if (buttons_.command) frame->ExecuteCommand(buttons_.command);
        return;
    }
    frame->SwitchPanelAndPost(buttons_.panel, buttons_.command);
}

void BuildUnivarBar(DialogBar& bar) {
    auto group = [&bar](const char* title, std::initializer_list<std::pair<const char*, int>> ids) {
        auto* box = new QGroupBox(QString::fromLatin1(title));
        auto* layout = new QVBoxLayout(box);
        for (const auto& [text, id] : ids) {
            auto* button = new QPushButton(QString::fromLatin1(text), box);
            button->setCheckable(true);
            layout->addWidget(button);
            bar.AddControl(button, id);
        }
        bar.Contents()->addWidget(box);
    };
    group("Graphs", {{"Pie", kCmdUnivarPie},
                     {"Bar Freq.", kCmdUnivarBarFreq},
                     {"Bar Cum.%", kCmdUnivarBarCum}});
    group("Statistics", {{"Summary", kCmdUnivarSummary}});
    bar.Contents()->addStretch(1);
}

}  // namespace tb
