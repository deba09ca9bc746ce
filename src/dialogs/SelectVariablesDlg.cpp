#include "dialogs/SelectVariablesDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "shell/CommandIds.h"
#include "dialogs/RoleLists.h"
#include "dialogs/SelectListRules.h"
#include "dialogs/SelectionSnapshot.h"
#include "dialogs/VarListCombo.h"
#include "shell/VarSelection.h"

namespace tb {

namespace {

constexpr int kChosenField = 1;
constexpr int kSubsetField = 2;

}  // namespace

SelectVariablesDlg::SelectVariablesDlg(VarSelection& block, bool keepExisting, QWidget* parent)
    : VarListDialog(block, parent), snapshot_(std::make_unique<SelectionSnapshot>(block)) {
    auto* area = new QWidget;
    auto* grid = new QGridLayout(area);
    QPushButton* arrow = MakeArrow(kIdChosenArrow);
    chosen_ = Bind(new VarListCombo, kIdChosenList);
    auto* clearAll = Bind(new QPushButton(QStringLiteral("Clear &All")), kIdClearAll);
    clearAll->setAutoDefault(false);
    // The subset role of this template does nothing here; it is shown inactive.
    QPushButton* subsetArrow = MakeArrow(kIdSubsetArrow);
    subsets_ = Bind(new QComboBox, kIdSubsetList);
    subsetArrow->setEnabled(false);
    subsets_->setEnabled(false);
    grid->addWidget(new QLabel(QStringLiteral("Variables")), 0, 1);
    grid->addWidget(arrow, 1, 0);
    grid->addWidget(chosen_, 1, 1);
    grid->addWidget(clearAll, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Subset Variables")), 3, 1);
    grid->addWidget(subsetArrow, 4, 0);
    grid->addWidget(subsets_, 4, 1);
    grid->setRowStretch(5, 1);
    chosen_->setMinimumWidth(180);
    Build(QStringLiteral("Select Variables"), area);

    // Typed entries follow the list the dialog edits: the caller's numbers, or the main list.
    chosen_->kind = block.numbersMode ? kRoleNumbers : kRoleMain;
    chosen_->roleName = "Independent variable";
    chosen_->required = 1;
    chosen_->block = &block;
    chosen_->arrowId = kIdChosenArrow;
    chosen_->fieldNumber = kChosenField;
    OpenChosenList(block, chosen_->Control(), keepExisting);
    BindBlock();
    connect(arrow, &QPushButton::clicked, this, &SelectVariablesDlg::OnArrow);
    connect(clearAll, &QPushButton::clicked, this, &SelectVariablesDlg::OnClearAll);
    block.focusField = kChosenField;
    FocusRoleField();
}

SelectVariablesDlg::~SelectVariablesDlg() = default;

void SelectVariablesDlg::FocusRoleField() {
    if (Block().focusField == kSubsetField && subsets_->isEnabled())
        subsets_->setFocus(Qt::OtherFocusReason);
    else
        chosen_->setFocus(Qt::OtherFocusReason);
}

void SelectVariablesDlg::NextRoleField(bool step, int button) {
    VarSelection& s = Block();
    const int field = tb::NextRoleField(s.focusField, fieldCount_, step);
    if (button) Button(button)->setDefault(false);
    if (field == 0) {
        FocusOk();
        return;
    }
    FocusRoleField();
}

void SelectVariablesDlg::OnArrow() {
    AddHighlightedToList(Block(), chosen_->Control());
    Block().focusField = kChosenField;
    NextRoleField(true, kIdChosenArrow);
}

void SelectVariablesDlg::OnListDoubleClick() {
    VarSelection& s = Block();
    if (s.focusField != s.lastKeyField)
        OnArrow();
    else
        FocusRoleField();
}

void SelectVariablesDlg::OnClearAll() {
    ClearChosenList(Block(), chosen_->Control());
    Block().focusField = kChosenField;
    FocusRoleField();
}

void SelectVariablesDlg::OnOk() {
    LineEditText entry(chosen_->lineEdit());
    if (AcceptTypedVariable(Block(), entry) < 0) {
        FocusRoleField();
        return;
    }
    accept();
}

void SelectVariablesDlg::OnCancel() {
    snapshot_->Restore(Block());
    IdDialog::OnCancel();
}

bool SelectVariablesDlg::OnPostedCommand(int id, std::intptr_t) {
    if (id != kCmdNextRoleField) return false;
    NextRoleField(true, 0);
    return true;
}

}  // namespace tb
