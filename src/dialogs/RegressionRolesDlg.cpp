#include "dialogs/RegressionRolesDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "datastore/CaseConditions.h"
#include "dialogs/RoleLists.h"
#include "dialogs/SelectListRules.h"
#include "dialogs/SubsetConditions.h"
#include "dialogs/SubsetDialogs.h"
#include "dialogs/VarEntryEdit.h"
#include "dialogs/VarListCombo.h"
#include "platform/Reporter.h"
#include "shell/CommandIds.h"
#include "shell/VarSelection.h"

namespace tb {

RegressionRolesDlg::RegressionRolesDlg(VarSelection& block, int maxIndependents,
                                       const char* limitMessage, QWidget* parent)
    : VarListDialog(block, parent),
      dialogs_(std::make_unique<SubsetDialogs>(this)),
      conditions_(std::make_unique<SubsetConditions>(block, *dialogs_)),
      maxIndependents_(maxIndependents),
      limitMessage_(limitMessage) {}

RegressionRolesDlg::~RegressionRolesDlg() = default;

void RegressionRolesDlg::BuildRoles(const QString& caption, QPushButton* extra) {
    auto* area = new QWidget;
    auto* grid = new QGridLayout(area);
    dependent_ = Bind(new VarEntryEdit, kIdRoleDependent);
    independents_ = Bind(new VarListCombo, kIdRoleIndependents);
    subsets_ = Bind(new VarListCombo, kIdRoleSubsets);
    auto* optional = new QGroupBox(QStringLiteral("Optional"));
    auto* optionalGrid = new QGridLayout(optional);
    auto* clearAll = Bind(new QPushButton(QStringLiteral("Clear &All")), kIdRoleClearAll);
    clearAll->setAutoDefault(false);
    grid->addWidget(new QLabel(QStringLiteral("Dependent Variable")), 0, 1);
    grid->addWidget(MakeArrow(kIdRoleDependentArrow), 1, 0);
    grid->addWidget(dependent_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Independent Variables")), 2, 1);
    grid->addWidget(MakeArrow(kIdRoleIndependentArrow), 3, 0);
    grid->addWidget(independents_, 3, 1);
    optionalGrid->addWidget(new QLabel(QStringLiteral("Subset Variables")), 0, 1);
    optionalGrid->addWidget(MakeArrow(kIdRoleSubsetArrow), 1, 0);
    optionalGrid->addWidget(subsets_, 1, 1);
    grid->addWidget(optional, 4, 0, 1, 2);
    grid->addWidget(clearAll, 5, 1);
    int rows = 6;
    if (extra) {
        extra->setAutoDefault(false);
        grid->addWidget(extra, rows++, 1);
    }
    grid->setRowStretch(rows, 1);
    independents_->setMinimumWidth(180);
    Build(caption, area);

    VarSelection& block = Block();
    dependentText_ = std::make_unique<LineEditText>(dependent_);
    SetRole(*dependent_, block, kRoleEntry, kDependentName, kIdRoleDependentArrow, kDependentRole);
    block.mainLimit = maxIndependents_;  // also for a name typed and entered in the combo
    SetRole(*independents_, block, kRoleMain, kIndependentName, kIdRoleIndependentArrow,
            kIndependentRole);
    independents_->required = 1;
    SetRole(*subsets_, block, kRoleSubset, kSubsetName, kIdRoleSubsetArrow, kSubsetRole);
    SetRoleBoxes({dependent_, independents_, subsets_});
}

void RegressionRolesDlg::OpenRoles(bool restore) {
    VarSelection& block = Block();
    CaseMatrix& m = block.matrix;
    OpenChosenList(block, independents_->Control(), restore);
    if (!restore) m.conditions = 0;
    BindBlock();
    block.FillComboFromSlots(subsets_->Control(), ConditionEntry(m, 1), m.conditions);
    connect(Button(kIdRoleDependentArrow), &QPushButton::clicked, this,
            &RegressionRolesDlg::OnDependentArrow);
    connect(Button(kIdRoleIndependentArrow), &QPushButton::clicked, this,
            &RegressionRolesDlg::OnIndependentArrow);
    connect(Button(kIdRoleSubsetArrow), &QPushButton::clicked, this, &RegressionRolesDlg::OnSubsetArrow);
    connect(Button(kIdRoleClearAll), &QPushButton::clicked, this, &RegressionRolesDlg::OnClearAll);
    Activate(kDependentRole);
}

// The dependent leads on to the independents; after the independents OK becomes the default.
void RegressionRolesDlg::Advance() {
    if (ActiveRole() == kDependentRole) return Activate(kIndependentRole);
    if (ActiveRole() == kSubsetRole) return FocusRoleField();
    FocusOk();
}

void RegressionRolesDlg::OnDependentArrow() {
    Block().ShowHighlightedName(*dependentText_);
    EndArrow(kIdRoleDependentArrow, kDependentRole);
    Advance();
}

void RegressionRolesDlg::OnIndependentArrow() {
    AddHighlightedIndependents(Block(), independents_->Control(), maxIndependents_, limitMessage_);
    EndArrow(kIdRoleIndependentArrow, kIndependentRole);
    Advance();
}

void RegressionRolesDlg::OnSubsetArrow() {
    conditions_->AddHighlightedSubsets(subsets_->Control());
    Button(kIdRoleSubsetArrow)->setDefault(false);
    Activate(kSubsetRole);
}

void RegressionRolesDlg::OnListDoubleClick() {
    VarSelection& s = Block();
    if (s.focusField == s.lastKeyField) return FocusRoleField();
    switch (ActiveRole()) {
        case kIndependentRole:
            return OnIndependentArrow();
        case kSubsetRole:
            return OnSubsetArrow();
        default:
            return OnDependentArrow();
    }
}

void RegressionRolesDlg::OnClearAll() {
    independents_->Control().RemoveAll();
    independents_->lineEdit()->clear();
    subsets_->Control().RemoveAll();
    subsets_->lineEdit()->clear();
    dependent_->clear();
    Block().matrix.listed = 0;
    Block().matrix.conditions = 0;
    Activate(kDependentRole);
}

bool RegressionRolesDlg::AddTypedIndependent(int n) {
    if (!AppendTypedNumeric(Block(), independents_->Control(), n, kIndependentName)) return false;
    independents_->lineEdit()->clear();
    return true;
}

bool RegressionRolesDlg::TakeTypedSubset() {
    LineEditText subset(subsets_->lineEdit());
    return conditions_->TakeTypedCondition(subsets_->Control(), subset, kSubsetName);
}

bool RegressionRolesDlg::OnPostedCommand(int id, std::intptr_t) {
    if (id != kCmdNextRoleField) return false;
    Advance();
    return true;
}

}  // namespace tb
