#include "analyses/scatter/ScatterDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "datastore/CaseConditions.h"
#include "shell/CommandIds.h"
#include "dialogs/RoleLists.h"
#include "dialogs/SelectionSnapshot.h"
#include "dialogs/SubsetDialogs.h"
#include "dialogs/VarEntryEdit.h"
#include "dialogs/VarListCombo.h"
#include "shell/VarSelection.h"

namespace tb {

namespace {

constexpr int kDependentField = 1;
constexpr int kIndependentField = 2;
constexpr int kSubsetField = 3;
constexpr char kDependentRole[] = "Dependent variable";
constexpr char kIndependentRole[] = "Independent variable";
constexpr char kSubsetRole[] = "Subset variable";

void SetUpEntry(VarEntryEdit* e, VarSelection& block, const char* role, int arrow, int field) {
    e->block = &block;
    e->roleName = role;
    e->arrowId = arrow;
    e->fieldNumber = field;
    e->required = 1;
    e->kind = 10;
    e->setMinimumWidth(160);
}

}  // namespace

ScatterDlg::ScatterDlg(VarSelection& block, int templateId, const QString& caption, bool restore,
                       QWidget* parent)
    : VarListDialog(block, parent),
      templateId_(templateId),
      snapshot_(std::make_unique<SelectionSnapshot>(block)),
      dialogs_(std::make_unique<SubsetDialogs>(this)),
      conditions_(std::make_unique<SubsetConditions>(block, *dialogs_)) {
    if (!restore) {
        block.matrix.CopySelectionFrom(CaseMatrix{});
        block.matrix.listed = 2;
    }
    auto* area = new QWidget;
    auto* grid = new QGridLayout(area);
    dependent_ = Bind(new VarEntryEdit, kIdDependent);
    independent_ = Bind(new VarEntryEdit, kIdIndependent);
    subsets_ = Bind(new VarListCombo, kIdXySubsets);
    auto* clearAll = Bind(new QPushButton(QStringLiteral("Clear &All")), kIdXyClearAll);
    clearAll->setAutoDefault(false);
    grid->addWidget(new QLabel(QStringLiteral("Dependent Variable")), 0, 1);
    grid->addWidget(MakeArrow(kIdDependentArrow), 1, 0);
    grid->addWidget(dependent_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Independent Variable")), 2, 1);
    grid->addWidget(MakeArrow(kIdIndependentArrow), 3, 0);
    grid->addWidget(independent_, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Subset Variables")), 4, 1);
    grid->addWidget(MakeArrow(kIdXySubsetArrow), 5, 0);
    grid->addWidget(subsets_, 5, 1);
    grid->addWidget(clearAll, 6, 1);
    grid->setRowStretch(7, 1);
    Build(caption, area);

    SetUpEntry(dependent_, block, kDependentRole, kIdDependentArrow, kDependentField);
    SetUpEntry(independent_, block, kIndependentRole, kIdIndependentArrow, kIndependentField);
    subsets_->kind = kRoleSubset;
    subsets_->roleName = kSubsetRole;
    subsets_->required = 0;
    subsets_->block = &block;
    subsets_->arrowId = kIdXySubsetArrow;
    subsets_->fieldNumber = kSubsetField;
    BindBlock();
    if (restore) {
        LineEditText y(dependent_), x(independent_);
        block.ShowSlotName(y, 1);
        block.ShowSlotName(x, 2);
        block.FillComboFromSlots(subsets_->Control(), ConditionEntry(block.matrix, 1),
                                 block.matrix.conditions);
    }
    connect(Button(kIdDependentArrow), &QPushButton::clicked, this,
            [this] { OnArrow(kDependentField); });
    connect(Button(kIdIndependentArrow), &QPushButton::clicked, this,
            [this] { OnArrow(kIndependentField); });
    connect(Button(kIdXySubsetArrow), &QPushButton::clicked, this,
            [this] { OnArrow(kSubsetField); });
    connect(clearAll, &QPushButton::clicked, this, &ScatterDlg::OnClearAll);
    block.focusField = kDependentField;
    FocusRoleField();
}

ScatterDlg::~ScatterDlg() = default;

void ScatterDlg::FocusRoleField() {
    switch (Block().focusField) {
        case kIndependentField:
            independent_->setFocus(Qt::OtherFocusReason);
            break;
        case kSubsetField:
            subsets_->setFocus(Qt::OtherFocusReason);
            break;
        default:
            dependent_->setFocus(Qt::OtherFocusReason);
            break;
    }
}

void ScatterDlg::MoveOn(int field, int button) {
    if (button) Button(button)->setDefault(false);
    if (field == kDependentField) {
        Block().focusField = kIndependentField;
        FocusRoleField();
        return;
    }
    Block().focusField = field;
    FocusOk();
}

void ScatterDlg::OnArrow(int field) {
    VarSelection& s = Block();
    s.focusField = field;
    if (field == kSubsetField) {
        conditions_->AddHighlightedSubsets(subsets_->Control());
        MoveOn(field, kIdXySubsetArrow);
        return;
    }
    LineEditText entry(field == kDependentField ? dependent_ : independent_);
    s.ShowHighlightedName(entry);
    MoveOn(field, field == kDependentField ? kIdDependentArrow : kIdIndependentArrow);
}

void ScatterDlg::OnListDoubleClick() {
    VarSelection& s = Block();
    // A role just completed from the keyboard does not take the double click.
    if (s.focusField == s.lastKeyField) {
        FocusRoleField();
        return;
    }
    OnArrow(s.focusField >= kDependentField && s.focusField <= kSubsetField ? s.focusField
                                                                            : kDependentField);
}

void ScatterDlg::OnClearAll() {
    dependent_->clear();
    independent_->clear();
    subsets_->Control().RemoveAll();
    Block().matrix.conditions = 0;
    Block().focusField = kDependentField;
    FocusRoleField();
}

bool ScatterDlg::TakeRole(VarEntryEdit* entry, int slot, const char* roleName) {
    VarSelection& s = Block();
    LineEditText text(entry);
    const int current = s.matrix.vars[std::size_t(slot)].number;
    const int n = s.ParseVariableEntry(text, roleName, current, true);
    if (n <= 0) return false;
    VarInfo info;
    if (GetVarInfo(*s.dataSet, info, n) != 0 || !CheckVarForRole(info, kTypeNumeric, roleName))
        return false;
    s.matrix.vars[std::size_t(slot)] = info;
    return true;
}

void ScatterDlg::OnOk() {
    VarSelection& s = Block();
    s.matrix.listed = 2;
    if (!TakeRole(dependent_, 1, kDependentRole)) {
        s.focusField = kDependentField;
        FocusRoleField();
        return;
    }
    if (!TakeRole(independent_, 2, kIndependentRole)) {
        s.focusField = kIndependentField;
        FocusRoleField();
        return;
    }
    LineEditText typed(subsets_->lineEdit());
    if (!conditions_->TakeTypedCondition(subsets_->Control(), typed, kSubsetRole)) {
        s.focusField = kSubsetField;
        FocusRoleField();
        return;
    }
    accept();
}

void ScatterDlg::OnCancel() {
    snapshot_->Restore(Block());
    IdDialog::OnCancel();
}

bool ScatterDlg::OnPostedCommand(int id, std::intptr_t) {
    if (id != kCmdNextRoleField) return false;
    MoveOn(Block().focusField, 0);
    return true;
}

}  // namespace tb
