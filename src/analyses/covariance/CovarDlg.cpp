#include "analyses/covariance/CovarDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "analyses/covariance/CovarText.h"
#include "datastore/CaseConditions.h"
#include "dialogs/RoleLists.h"
#include "dialogs/SelectListRules.h"
#include "dialogs/SelectionSnapshot.h"
#include "dialogs/SubsetDialogs.h"
#include "dialogs/VarEntryEdit.h"
#include "dialogs/VarListCombo.h"
#include "shell/CommandIds.h"
#include "shell/VarSelection.h"

namespace tb {

namespace {

constexpr int kRoleFields = 3;  // the subset field is not stepped into
constexpr int kSubsetField = 4;
constexpr char kSubsetRole[] = "Subset variable";

struct Role {
    int id;
    int arrow;
    const char* title;  // the label above the box
    const char* name;   // the name the entry's messages use
    int requirement;    // of CheckVarForRole
};

constexpr Role kRoles[3] = {
    {kIdCovarDependent, 1028, "Dependent Variable", "Dependent variable", 2},
    {kIdCovarIndependent, 1029, "Independent Variable", "Independent variable", 2},
    {kIdCovarControl, 1030, "Control Variable", "Control variable", kTypeInteger30},
};

}  // namespace

CovarDlg::CovarDlg(VarSelection& block, bool previous, QWidget* parent)
    : VarListDialog(block, parent),
      snapshot_(std::make_unique<SelectionSnapshot>(block)),
      dialogs_(std::make_unique<SubsetDialogs>(this)),
      conditions_(std::make_unique<SubsetConditions>(block, *dialogs_)) {
    auto* area = new QWidget;
    auto* grid = new QGridLayout(area);
    for (int i = 0; i < 3; ++i) {
        const Role& r = kRoles[i];
        QPushButton* arrow = MakeArrow(r.arrow);
        VarEntryEdit* e = Bind(new VarEntryEdit, r.id);
        e->kind = 10;
        e->roleName = r.name;
        e->required = 1;
        e->block = &block;
        e->arrowId = r.arrow;
        e->fieldNumber = i + 1;
        e->setMinimumWidth(160);
        entries_[i] = e;
        grid->addWidget(new QLabel(QString::fromLatin1(r.title)), 2 * i, 1);
        grid->addWidget(arrow, 2 * i + 1, 0);
        grid->addWidget(e, 2 * i + 1, 1);
        connect(arrow, &QPushButton::clicked, this, [this, i] { OnArrow(i + 1); });
    }
    auto* optional = new QGroupBox(QStringLiteral("Optional"));
    auto* inside = new QGridLayout(optional);
    QPushButton* subsetArrow = MakeArrow(1031);
    subsets_ = Bind(new VarListCombo, kIdCovarSubsets);
    inside->addWidget(new QLabel(QStringLiteral("Subset Variables")), 0, 1, Qt::AlignLeft);
    inside->addWidget(subsetArrow, 1, 0);
    inside->addWidget(subsets_, 1, 1);
    inside->setColumnStretch(1, 1);
    subsetArrow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    grid->addWidget(optional, 6, 0, 1, 2);
    auto* clearAll = Bind(new QPushButton(QStringLiteral("Clear &All")), 1042);
    clearAll->setAutoDefault(false);
    grid->addWidget(clearAll, 7, 1);
    grid->setRowStretch(8, 1);
    Build(QString::fromLatin1(kCovarCaption), area);

    subsets_->kind = kRoleSubset;
    subsets_->roleName = kSubsetRole;
    subsets_->required = 0;
    subsets_->block = &block;
    subsets_->arrowId = 1031;
    subsets_->fieldNumber = kSubsetField;
    BindBlock();
    CaseMatrix& m = block.matrix;
    if (previous) {
        for (int i = 0; i < 3; ++i)
            if (const int n = m.vars[std::size_t(i + 1)].number; n > 0)
                entries_[i]->setText(QString::fromStdString(block.VarName(n)));
        block.FillComboFromSlots(subsets_->Control(), ConditionEntry(m, 1), m.conditions);
    }
    connect(subsetArrow, &QPushButton::clicked, this, &CovarDlg::OnSubsetArrow);
    connect(clearAll, &QPushButton::clicked, this, &CovarDlg::OnClearAll);
    block.focusField = 1;
    FocusRoleField();
}

CovarDlg::~CovarDlg() {
    for (VarEntryEdit* e : entries_) e->block = nullptr;
    subsets_->block = nullptr;
    conditions_.reset();
    Unbind();
}

void CovarDlg::FocusRoleField() {
    const int field = Block().focusField;
    if (field == kSubsetField)
        subsets_->setFocus(Qt::OtherFocusReason);
    else
        entries_[field >= 1 && field <= 3 ? field - 1 : 0]->setFocus(Qt::OtherFocusReason);
}

void CovarDlg::NextField() {
    if (tb::NextRoleField(Block().focusField, kRoleFields, true) == 0) {
        FocusOk();
        return;
    }
    FocusRoleField();
}

void CovarDlg::OnArrow(int field) {
    LineEditText text(entries_[field - 1]);
    Block().ShowHighlightedName(text);
    Block().focusField = field;
    NextField();
}

void CovarDlg::OnSubsetArrow() {
    conditions_->AddHighlightedSubsets(subsets_->Control());
    Block().focusField = kSubsetField;
    FocusRoleField();
}

void CovarDlg::OnListDoubleClick() {
    const int field = Block().focusField;
    // The box just confirmed with Enter keeps its entry.
    if (field == Block().lastKeyField) return;
    if (field == kSubsetField)
        OnSubsetArrow();
    else
        OnArrow(field >= 1 && field <= 3 ? field : 1);
}

void CovarDlg::OnClearAll() {
    subsets_->Control().RemoveAll();
    for (VarEntryEdit* e : entries_) e->clear();
    Block().matrix.conditions = 0;
    Block().focusField = 1;
    FocusRoleField();
}

bool CovarDlg::ResolveRole(int role) {
    VarSelection& s = Block();
    const Role& r = kRoles[role - 1];
    LineEditText text(entries_[role - 1]);
    VarInfo& info = s.matrix.vars[std::size_t(role)];
    const int n = s.ParseVariableEntry(text, r.name, info.number, true);
    VarInfo read;
    if (n <= 0 || GetVarInfo(*s.dataSet, read, n) != 0 ||
        !CheckVarForRole(read, r.requirement, r.name))
        return false;
    info = read;
    return true;
}

void CovarDlg::OnOk() {
    VarSelection& s = Block();
    for (int role = 1; role <= 3; ++role) {
        if (!ResolveRole(role)) {
            s.focusField = role;
            FocusRoleField();
            return;
        }
    }
    LineEditText typed(subsets_->lineEdit());
    const int n = s.ParseVariableEntry(typed, kSubsetRole, 0, false);
    if (n < 0 || (n > 0 && conditions_->AddSubsetCondition(subsets_->Control(), n) == 0)) {
        s.focusField = kSubsetField;
        FocusRoleField();
        return;
    }
    if (n > 0) subsets_->lineEdit()->clear();
    s.matrix.listed = 3;
    accept();
}

void CovarDlg::OnCancel() {
    snapshot_->Restore(Block());
    IdDialog::OnCancel();
}

bool CovarDlg::OnPostedCommand(int id, std::intptr_t) {
    // A box confirmed with Enter: on to the next role, or to OK after the last.
    if (id != kCmdNextRoleField) return false;
    NextField();
    return true;
}

}  // namespace tb
