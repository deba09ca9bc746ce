#include "dialogs/SelectSubsetDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "datastore/CaseConditions.h"
#include "shell/CommandIds.h"
#include "dialogs/RoleLists.h"
#include "dialogs/SelectionSnapshot.h"
#include "dialogs/SubsetDialogs.h"
#include "dialogs/VarListCombo.h"
#include "shell/VarSelection.h"

namespace tb {

namespace {

constexpr int kSubsetField = 1;
constexpr char kRoleName[] = "Subset variable";

}  // namespace

SelectSubsetDlg::SelectSubsetDlg(VarSelection& block, QWidget* parent)
    : VarListDialog(block, parent),
      snapshot_(std::make_unique<SelectionSnapshot>(block)),
      dialogs_(std::make_unique<SubsetDialogs>(this)),
      conditions_(std::make_unique<SubsetConditions>(block, *dialogs_)) {
    auto* area = new QWidget;
    auto* grid = new QGridLayout(area);
    QPushButton* arrow = MakeArrow(kIdSubsetComboArrow);
    combo_ = Bind(new VarListCombo, kIdSubsetCombo);
    combo_->setMinimumWidth(180);
    auto* clearAll = Bind(new QPushButton(QStringLiteral("Clear &All")), kIdSubsetClearAll);
    clearAll->setAutoDefault(false);
    grid->addWidget(Bind(new QLabel(QStringLiteral("Subset Variables")), 1019), 0, 1);
    grid->addWidget(arrow, 1, 0);
    grid->addWidget(combo_, 1, 1);
    grid->addWidget(clearAll, 2, 1);
    grid->setRowStretch(3, 1);
    Build(QStringLiteral("Select Subset"), area);

    combo_->kind = kRoleSubset;
    combo_->roleName = kRoleName;
    combo_->required = 0;
    combo_->block = &block;
    combo_->arrowId = kIdSubsetComboArrow;
    combo_->fieldNumber = kSubsetField;
    BindBlock();
    block.FillComboFromSlots(combo_->Control(), ConditionEntry(block.matrix, 1),
                             block.matrix.conditions);
    connect(arrow, &QPushButton::clicked, this, &SelectSubsetDlg::OnArrow);
    connect(clearAll, &QPushButton::clicked, this, &SelectSubsetDlg::OnClearAll);
    block.focusField = kSubsetField;
    FocusRoleField();
}

SelectSubsetDlg::~SelectSubsetDlg() = default;

void SelectSubsetDlg::FocusRoleField() {
    combo_->setFocus(Qt::OtherFocusReason);
}

void SelectSubsetDlg::OnArrow() {
    conditions_->AddHighlightedSubsets(combo_->Control());
    Button(kIdSubsetComboArrow)->setDefault(false);
    FocusRoleField();
}

void SelectSubsetDlg::OnListDoubleClick() {
    VarSelection& s = Block();
    if (s.focusField != s.lastKeyField)
        OnArrow();
    else
        FocusRoleField();
}

void SelectSubsetDlg::OnClearAll() {
    combo_->Control().RemoveAll();
    Block().matrix.conditions = 0;
    Block().matrix.controls = 0;
    FocusRoleField();
}

void SelectSubsetDlg::OnOk() {
    LineEditText entry(combo_->lineEdit());
    if (!conditions_->TakeTypedCondition(combo_->Control(), entry, kRoleName)) {
        FocusRoleField();
        return;
    }
    accept();
}

void SelectSubsetDlg::OnCancel() {
    snapshot_->Restore(Block());
    IdDialog::OnCancel();
}

bool SelectSubsetDlg::OnPostedCommand(int id, std::intptr_t) {
    if (id != kCmdNextRoleField) return false;
    FocusOk();
    return true;
}

}  // namespace tb
