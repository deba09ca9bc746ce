#include "analyses/correlation/CorreDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "analyses/correlation/CorreText.h"
#include "datastore/CaseConditions.h"
#include "platform/CNumber.h"
#include "platform/Reporter.h"
#include "dialogs/RoleLists.h"
#include "dialogs/SelectListRules.h"
#include "dialogs/SubsetConditions.h"
#include "dialogs/SubsetDialogs.h"
#include "dialogs/VarListCombo.h"
#include "shell/VarSelection.h"

namespace tb {

namespace {

constexpr int kChosenArrow = 1028;
constexpr int kChosenRole = 1;
constexpr int kSubsetRole = 2;

}  // namespace

CorreDlg::CorreDlg(VarSelection& block, bool restore, QWidget* parent)
    : CorreDlg(block, restore, QString::fromLatin1(kCorreCaption), kCorreMaxVariables, parent) {}

CorreDlg::CorreDlg(VarSelection& block, bool restore, const QString& caption, int limit,
                   QWidget* parent)
    : VarListDialog(block, parent),
      dialogs_(std::make_unique<SubsetDialogs>(this)),
      conditions_(std::make_unique<SubsetConditions>(block, *dialogs_)),
      limit_(limit) {
    auto* area = new QWidget;
    auto* grid = new QGridLayout(area);
    grid_ = grid;
    QPushButton* arrow = MakeArrow(kChosenArrow);
    chosen_ = Bind(new VarListCombo, kIdRoleIndependents);
    auto* optional = new QGroupBox(QStringLiteral("Optional"));
    auto* optionalGrid = new QGridLayout(optional);
    QPushButton* subsetArrow = MakeArrow(kIdRoleSubsetArrow);
    subsets_ = Bind(new VarListCombo, kIdRoleSubsets);
    auto* clearAll = Bind(new QPushButton(QStringLiteral("Clear &All")), kIdRoleClearAll);
    clearAll->setAutoDefault(false);
    grid->addWidget(new QLabel(QStringLiteral("Select Variables")), 0, 1);
    grid->addWidget(arrow, 1, 0);
    grid->addWidget(chosen_, 1, 1);
    optionalGrid->addWidget(new QLabel(QStringLiteral("Subset Variables")), 0, 1);
    optionalGrid->addWidget(subsetArrow, 1, 0);
    optionalGrid->addWidget(subsets_, 1, 1);
    grid->addWidget(optional, 2, 0, 1, 2);
    grid->addWidget(clearAll, 3, 1);
    grid->setRowStretch(5, 1);
    chosen_->setMinimumWidth(180);
    Build(caption, area);

    block.mainLimit = limit_;
    SetRole(*chosen_, block, kRoleMain, kIndependentName, kChosenArrow, kChosenRole);
    chosen_->required = 1;
    SetRole(*subsets_, block, kRoleSubset, kSubsetName, kIdRoleSubsetArrow, kSubsetRole);
    SetRoleBoxes({chosen_, subsets_});
    // The conditions wait above every entry the list can reach while the dialog is open.
    OpenChosenList(block, chosen_->Control(), restore);
    if (!restore) block.matrix.conditions = 0;
    BindBlock();
    block.FillComboFromSlots(subsets_->Control(), ConditionEntry(block.matrix, 1),
                             block.matrix.conditions);
    connect(arrow, &QPushButton::clicked, this, &CorreDlg::OnChosenArrow);
    connect(subsetArrow, &QPushButton::clicked, this, &CorreDlg::OnSubsetArrow);
    connect(clearAll, &QPushButton::clicked, this, &CorreDlg::OnClearAll);
    Activate(kChosenRole);
}

CorreDlg::~CorreDlg() = default;

void CorreDlg::OnChosenArrow() {
    VarSelection& s = Block();
    int count = s.matrix.listed;
    s.AddHighlighted(chosen_->Control(), count + 1, count, kTypeNumeric, limit_);
    s.matrix.listed = static_cast<std::int16_t>(count);
    Button(kChosenArrow)->setDefault(false);
    Activate(kChosenRole);
}

void CorreDlg::OnSubsetArrow() {
    conditions_->AddHighlightedSubsets(subsets_->Control());
    Button(kIdRoleSubsetArrow)->setDefault(false);
    Activate(kSubsetRole);
}

void CorreDlg::OnListDoubleClick() {
    VarSelection& s = Block();
    if (s.focusField == s.lastKeyField) {
        FocusRoleField();
        return;
    }
    if (ActiveRole() == kSubsetRole)
        OnSubsetArrow();
    else
        OnChosenArrow();
}

void CorreDlg::OnClearAll() {
    chosen_->Control().RemoveAll();
    chosen_->lineEdit()->clear();
    subsets_->Control().RemoveAll();
    subsets_->lineEdit()->clear();
    Block().matrix.listed = 0;
    Block().matrix.conditions = 0;
    Activate(kChosenRole);
}

// A variable typed into the list of chosen variables: appended when it is numeric and the
// list has room. The 51st is refused like the arrow's.
bool CorreDlg::TakeTypedVariable() {
    VarSelection& s = Block();
    LineEditText entry(chosen_->lineEdit());
    const int n = s.ParseVariableEntry(entry, "Variable", 0, false);
    if (n < 0) return false;
    if (n == 0) return true;
    if (s.matrix.listed >= limit_) {
        ReportMessage(CFormat("Can't add more than %d.", limit_), "Maximum Variables");
        return false;
    }
    if (!AppendTypedNumeric(s, chosen_->Control(), n, kIndependentName)) return false;
    chosen_->lineEdit()->clear();
    return true;
}

bool CorreDlg::TakeTypedSubset() {
    LineEditText entry(subsets_->lineEdit());
    return conditions_->TakeTypedCondition(subsets_->Control(), entry, kSubsetName);
}

void CorreDlg::OnOk() {
    VarSelection& s = Block();
    if (!TakeTypedVariable()) return Activate(kChosenRole);
    if (s.matrix.listed < 1) {
        ReportMessage(kCorreNoVariable);
        return Activate(kChosenRole);
    }
    if (!TakeTypedSubset()) return Activate(kSubsetRole);
    PlaceConditionsAfterList(s.matrix);
    accept();
}

bool CorreDlg::OnPostedCommand(int id, std::intptr_t) {
    if (id != kCmdNextRoleField) return false;
    FocusOk();
    return true;
}

}  // namespace tb
