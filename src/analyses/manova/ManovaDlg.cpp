/*
 * Runs the dialog that picks a MANOVA's variables and leaves the choice in the selection block's
 * CaseMatrix. While the dialog is open the roles are kept apart: the dependent in entry 1, the
 * independents from entry 2, the covariates from firstControl and the subset conditions in a range
 * of their own. The arrow buttons append highlighted names to these ranges, and OK also takes
 * names still standing in the boxes. Only when every check has passed does OK merge covariates and
 * independents into one list. ManovaRolesFromCombined undoes that merge, and Cancel puts back the
 * selection saved at construction.
 */
#include "analyses/manova/ManovaDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <vector>

#include "settings/ConfigRecord.h"
#include "settings/StatDefaults.h"
#include "datastore/CaseConditions.h"
#include "platform/Reporter.h"
#include "dialogs/RoleLists.h"
#include "dialogs/SelectListRules.h"
#include "dialogs/SelectionSnapshot.h"
#include "dialogs/StatDefaultsSheet.h"
#include "dialogs/SubsetConditions.h"
#include "dialogs/SubsetDialogs.h"
#include "dialogs/VarEntryEdit.h"
#include "dialogs/VarListCombo.h"
#include "shell/VarSelection.h"

namespace tb {

namespace {

constexpr int kCovariateCombo = 1023;
constexpr int kCovariateArrow = 1030;
constexpr int kSettings = 1043;
// Role codes handed to SetRole and compared with ActiveRole(); they are separate from the control
// ids above.
constexpr int kDependentRole = 1;
constexpr int kIndependentRole = 2;
constexpr int kCovariateRole = 3;
constexpr int kSubsetRole = 4;
constexpr int kListLimit = 50;
constexpr char kCovariateName[] = "Covariates";

}  // namespace

// Starts listed at 1 even though no dependent is chosen yet, so the first independent lands in
// entry 2. Covariates and conditions get fixed starting entries, so adding an independent does not
// shift them.
void ResetManovaSetup(CaseMatrix& m) {
    CaseMatrix empty;
    empty.listed = 1;  // the dependent's entry
    empty.conditions = 0;
    empty.firstCondition = kParkedConditionEntry;
    empty.controls = 0;
    empty.firstControl = kManovaFirstCovariate;
    m.CopySelectionFrom(empty);
}

// Expects the merged list and moves the independents back down to entry 2. With 2 covariates and 3
// independents, listed is 6; entries 4, 5, 6 go to 2, 3, 4 and listed becomes 4. Copying upwards
// from the lowest entry is what keeps the overlapping move correct. The covariates are not copied
// back to firstControl, so they must still be there. A list already split must not be passed
// again: with 2 covariates its independents would be shifted a second time.
void ManovaRolesFromCombined(CaseMatrix& m) {
    const int v = m.controls;
    const int w = m.listed - v - 1;
    if (w < 1) return;
    for (int i = 0; i < w; ++i) m.vars[std::size_t(2 + i)] = m.vars[std::size_t(v + 2 + i)];
    m.listed = std::int16_t(w + 1);
}

// The snapshot is taken before the body runs, so Cancel can also undo the reset done further down.
ManovaDlg::ManovaDlg(VarSelection& block, ConfigRecord* config, bool restore, QWidget* parent)
    : VarListDialog(block, parent),
      config_(config),
      snapshot_(std::make_unique<SelectionSnapshot>(block)),
      dialogs_(std::make_unique<SubsetDialogs>(this)),
      conditions_(std::make_unique<SubsetConditions>(block, *dialogs_)) {
    auto* area = new QWidget;
    auto* grid = new QGridLayout(area);
    dependent_ = Bind(new VarEntryEdit, kIdRoleDependent);
    independents_ = Bind(new VarListCombo, kIdRoleIndependents);
    covariates_ = Bind(new VarListCombo, kCovariateCombo);
    subsets_ = Bind(new VarListCombo, kIdRoleSubsets);
    auto* optional = new QGroupBox(QStringLiteral("Optional"));
    auto* optionalGrid = new QGridLayout(optional);
    auto* clearAll = Bind(new QPushButton(QStringLiteral("Clear &All")), kIdRoleClearAll);
    auto* settings = Bind(new QPushButton(QStringLiteral("Settings")), kSettings);
    // Push buttons in a QDialog are auto-default, so without this Enter could press one of these
    // instead of OK.
    clearAll->setAutoDefault(false);
    settings->setAutoDefault(false);
    const std::pair<const char*, std::pair<int, QWidget*>> roles[] = {
        {"Dependent Variable", {kIdRoleDependentArrow, dependent_}},
        {"Independent Variables", {kIdRoleIndependentArrow, independents_}},
        {"Covariates", {kCovariateArrow, covariates_}}};
    // A role takes two rows, caption above arrow and box, so the three fill rows 0 to 5, the group
    // box row 6 and the buttons row 7.
    int row = 0;
    for (const auto& [caption, arrowAndBox] : roles) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption)), row++, 1);
        grid->addWidget(MakeArrow(arrowAndBox.first), row, 0);
        grid->addWidget(arrowAndBox.second, row++, 1);
    }
    optionalGrid->addWidget(new QLabel(QStringLiteral("Subset Variables")), 0, 1);
    optionalGrid->addWidget(MakeArrow(kIdRoleSubsetArrow), 1, 0);
    optionalGrid->addWidget(subsets_, 1, 1);
    grid->addWidget(optional, row++, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(clearAll);
    buttons->addWidget(settings);
    grid->addLayout(buttons, row++, 1);
    grid->setRowStretch(row, 1);
    Build(QStringLiteral("Manova"), area);

    dependentText_ = std::make_unique<LineEditText>(dependent_);
    SetRole(*dependent_, block, kRoleEntry, kDependentName, kIdRoleDependentArrow, kDependentRole);
    block.mainLimit = kListLimit;  // also for a name typed and entered in a role box
    SetRole(*independents_, block, kRoleAfterFirst, kIndependentName, kIdRoleIndependentArrow,
            kIndependentRole);
    SetRole(*covariates_, block, kRoleSecond, kCovariateName, kCovariateArrow, kCovariateRole);
    SetRole(*subsets_, block, kRoleSubset, kSubsetName, kIdRoleSubsetArrow, kSubsetRole);
    for (VarListCombo* c : {independents_, covariates_, subsets_}) c->setMinimumWidth(180);
    SetRoleBoxes({dependent_, independents_, covariates_, subsets_});

    CaseMatrix& m = block.matrix;
    // With restore set the matrix is shown as it stands and must have the roles split; in a merged
    // list the covariates would turn up among the independents.
    if (!restore) ResetManovaSetup(m);
    BindBlock();
    if (m.vars[1].number > 0) block.ShowSlotName(*dependentText_, 1);
    block.FillComboFromSlots(independents_->Control(), 2, m.listed - 1);
    block.FillComboFromSlots(covariates_->Control(), m.firstControl, m.controls);
    block.FillComboFromSlots(subsets_->Control(), ConditionEntry(m, 1), m.conditions);
    connect(Button(kIdRoleDependentArrow), &QPushButton::clicked, this, &ManovaDlg::OnDependentArrow);
    connect(Button(kIdRoleIndependentArrow), &QPushButton::clicked, this, &ManovaDlg::OnIndependentArrow);
    connect(Button(kCovariateArrow), &QPushButton::clicked, this, &ManovaDlg::OnCovariateArrow);
    connect(Button(kIdRoleSubsetArrow), &QPushButton::clicked, this, &ManovaDlg::OnSubsetArrow);
    connect(clearAll, &QPushButton::clicked, this, &ManovaDlg::OnClearAll);
    connect(settings, &QPushButton::clicked, this, &ManovaDlg::OnSettings);
    runSettings = [this] {
        if (config_) RunStatDefaults(*config_, StatPage::Manova, this);
    };
    Activate(kDependentRole);
}

// The role boxes are child widgets and outlive this body, so their pointers to the block are
// cleared first. The conditions helper also refers to the block and goes before Unbind.
ManovaDlg::~ManovaDlg() {
    dependent_->block = nullptr;
    independents_->block = nullptr;
    covariates_->block = nullptr;
    subsets_->block = nullptr;
    conditions_.reset();
    Unbind();
}

// From the dependent on to the independent variables; after those OK becomes the default.
void ManovaDlg::Advance() {
    if (ActiveRole() == kDependentRole) return Activate(kIndependentRole);
    FocusOk();
}

void ManovaDlg::OnDependentArrow() {
    Block().ShowHighlightedName(*dependentText_);
    Block().focusField = kDependentRole;
    Advance();
}

void ManovaDlg::OnIndependentArrow() {
    VarSelection& s = Block();
    if (s.matrix.listed - 1 >= kManovaMaxIndependents) {
        ReportMessage(kManovaIndependentLimit);
    } else {
        // listed includes the dependent, so it is also the last entry in use: with two
        // independents it is 3 and the next goes into entry 4.
        int count = s.matrix.listed;
        s.AddHighlighted(independents_->Control(), count + 1, count, kTypeInteger30, kListLimit);
        s.matrix.listed = std::int16_t(count);
    }
    Activate(kIndependentRole);
}

void ManovaDlg::OnCovariateArrow() {
    VarSelection& s = Block();
    if (s.matrix.controls >= kManovaMaxCovariates) {
        ReportMessage(kManovaCovariateLimit);
    } else {
        // Unlike listed, controls counts from zero at firstControl, so the next free entry is
        // their plain sum.
        int count = s.matrix.controls;
        s.AddHighlighted(covariates_->Control(), s.matrix.firstControl + count, count, kTypeNumeric,
                         kListLimit);
        s.matrix.controls = std::int16_t(count);
    }
    Activate(kCovariateRole);
}

void ManovaDlg::OnSubsetArrow() {
    conditions_->AddHighlightedSubsets(subsets_->Control());
    Activate(kSubsetRole);
}

void ManovaDlg::OnListDoubleClick() {
    VarSelection& s = Block();
    if (s.focusField == s.lastKeyField) return FocusRoleField();
    switch (ActiveRole()) {
        case kIndependentRole:
            return OnIndependentArrow();
        case kCovariateRole:
            return OnCovariateArrow();
        case kSubsetRole:
            return OnSubsetArrow();
        default:
            return OnDependentArrow();
    }
}

// Resets the counts but leaves the old entries in vars. They are harmless past the counts, and
// entry 1 is rewritten from the dependent box before OK accepts.
void ManovaDlg::OnClearAll() {
    for (VarListCombo* c : {independents_, covariates_, subsets_}) {
        c->Control().RemoveAll();
        c->lineEdit()->clear();
    }
    dependent_->clear();
    CaseMatrix& m = Block().matrix;
    m.listed = 1;
    m.controls = 0;
    m.conditions = 0;
    Activate(kDependentRole);
}

void ManovaDlg::OnSettings() {
    if (runSettings) runSettings();
}

// A name typed into a role box and not yet entered: checked and appended, or a refusal.
bool ManovaDlg::TakeTyped(VarListCombo* box, const char* role, int code, bool independent) {
    VarSelection& s = Block();
    LineEditText entry(box->lineEdit());
    const int n = s.ParseVariableEntry(entry, role, 0, false);
    if (n < 0) return false;
    // Zero passes with nothing appended, whereas OnOk refuses zero for the dependent.
    if (n == 0) return true;
    VarInfo info;
    if (GetVarInfo(*s.dataSet, info, n) != 0 || !CheckVarForRole(info, code, role)) return false;
    CaseMatrix& m = s.matrix;
    const int slot = independent ? m.listed + 1 : m.firstControl + m.controls;
    // Keeps the new entry below the parked conditions, which it would otherwise overwrite.
    if (slot >= kParkedConditionEntry) return false;
    m.vars[std::size_t(slot)] = info;
    if (independent)
        ++m.listed;
    else
        ++m.controls;
    // The list and the matrix grow together, and clearing the text keeps a second OK from adding
    // the same name again if a later check fails.
    box->Control().Append(s.VarName(n), n);
    box->lineEdit()->clear();
    return true;
}

// Merges covariates and independents behind the dependent. With 2 covariates and 3 independents,
// the covariates go to entries 2 and 3, the independents to 4, 5 and 6, and listed becomes 6.
// controls keeps its value, since it is what tells the two groups apart afterwards.
void ManovaDlg::WriteCombinedList() {
    CaseMatrix& m = Block().matrix;
    const int w = m.listed - 1;
    const int v = m.controls;
    // The independents are copied out first because the covariates are about to be written over
    // them from entry 2 on.
    std::vector<VarInfo> factors(m.vars.begin() + 2, m.vars.begin() + 2 + w);
    for (int i = 0; i < v; ++i)
        m.vars[std::size_t(2 + i)] = m.vars[std::size_t(m.firstControl + i)];
    for (int i = 0; i < w; ++i) m.vars[std::size_t(v + 2 + i)] = factors[std::size_t(i)];
    m.listed = std::int16_t(1 + v + w);
}

// A failed check moves to the role concerned and leaves the dialog open. Names accepted before
// that stay in their lists.
void ManovaDlg::OnOk() {
    VarSelection& s = Block();
    if (!TakeTyped(independents_, kIndependentName, kTypeInteger30, true))
        return Activate(kIndependentRole);
    // Tested after the typed name is taken, so a single independent typed but not entered is
    // enough.
    if (s.matrix.listed < 2) {
        ReportMessage(kManovaNoIndependent);
        return Activate(kIndependentRole);
    }
    if (!TakeTyped(covariates_, kCovariateName, kTypeNumeric, false))
        return Activate(kCovariateRole);
    const int n = s.ParseVariableEntry(*dependentText_, kDependentName, 0, true);
    VarInfo dependent;
    if (n <= 0 || GetVarInfo(*s.dataSet, dependent, n) != 0 ||
        !CheckVarForRole(dependent, kTypeNumeric, kDependentName))
        return Activate(kDependentRole);
    s.matrix.vars[1] = dependent;
    LineEditText subset(subsets_->lineEdit());
    const int c = s.ParseVariableEntry(subset, kSubsetName, 0, false);
    if (c < 0) return Activate(kSubsetRole);
    if (c > 0) {
        if (!conditions_->AddSubsetCondition(subsets_->Control(), c)) return Activate(kSubsetRole);
        subsets_->lineEdit()->clear();
    }
    // Must come last: the steps above, and the arrows after a refusal, read listed as the
    // dependent plus the independents alone.
    WriteCombinedList();
    accept();
}

void ManovaDlg::OnCancel() {
    snapshot_->Restore(Block());
    IdDialog::OnCancel();
}

bool ManovaDlg::OnPostedCommand(int id, std::intptr_t) {
    if (id != kCmdNextRoleField) return false;
    Advance();
    return true;
}

}  // namespace tb
