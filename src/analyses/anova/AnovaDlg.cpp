#include "analyses/anova/AnovaDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "analyses/anova/AnovaReport.h"
#include "datastore/CaseConditions.h"
#include "platform/Reporter.h"
#include "shell/CommandIds.h"
#include "dialogs/RoleLists.h"
#include "dialogs/SelectListRules.h"
#include "dialogs/SelectionSnapshot.h"
#include "dialogs/SubsetDialogs.h"
#include "dialogs/VarEntryEdit.h"
#include "dialogs/VarListCombo.h"
#include "shell/VarSelection.h"

namespace tb {

namespace {

constexpr int kRoleFields = 2;  // the subset field is not stepped into
constexpr int kSubsetField = 3;
constexpr char kDependentRole[] = "Dependent variable";
constexpr char kIndependentRole[] = "Independent variable";
constexpr char kSubsetRole[] = "Subset variable";

void SetUpEntry(VarEntryEdit* e, VarSelection& block, const char* role, int arrow, int field) {
    e->kind = 10;
    e->roleName = role;
    e->required = 1;
    e->block = &block;
    e->arrowId = arrow;
    e->fieldNumber = field;
    e->setMinimumWidth(160);
}

}  // namespace

AnovaDlg::AnovaDlg(VarSelection& block, int variant, QWidget* parent)
    : VarListDialog(block, parent),
      snapshot_(std::make_unique<SelectionSnapshot>(block)),
      dialogs_(std::make_unique<SubsetDialogs>(this)),
      conditions_(std::make_unique<SubsetConditions>(block, *dialogs_)) {
    auto* area = new QWidget;
    auto* grid = new QGridLayout(area);
    QPushButton* arrow1 = MakeArrow(1028);
    QPushButton* arrow2 = MakeArrow(1029);
    QPushButton* arrow3 = MakeArrow(1031);
    dependent_ = Bind(new VarEntryEdit, kIdAnovaDependent);
    independent_ = Bind(new VarEntryEdit, kIdAnovaIndependent);
    subsets_ = Bind(new VarListCombo, kIdAnovaSubsets);
    auto* clearAll = Bind(new QPushButton(QStringLiteral("Clear &All")), 1042);
    clearAll->setAutoDefault(false);
    grid->addWidget(new QLabel(QStringLiteral("Dependent variable")), 0, 1);
    grid->addWidget(arrow1, 1, 0);
    grid->addWidget(dependent_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Independent variable")), 2, 1);
    grid->addWidget(arrow2, 3, 0);
    grid->addWidget(independent_, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Subset variable")), 4, 1);
    grid->addWidget(arrow3, 5, 0);
    grid->addWidget(subsets_, 5, 1);
    grid->addWidget(clearAll, 6, 1);
    grid->setRowStretch(7, 1);
    Build(QString::fromLatin1(AnovaCaption(variant)), area);

    SetUpEntry(dependent_, block, kDependentRole, 1028, 1);
    SetUpEntry(independent_, block, kIndependentRole, 1029, 2);
    subsets_->kind = kRoleSubset;
    subsets_->roleName = kSubsetRole;
    subsets_->required = 0;
    subsets_->block = &block;
    subsets_->arrowId = 1031;
    subsets_->fieldNumber = kSubsetField;
    BindBlock();
    CaseMatrix& m = block.matrix;
    if (m.vars[1].number > 0)
        dependent_->setText(QString::fromStdString(block.VarName(m.vars[1].number)));
    if (m.vars[2].number > 0)
        independent_->setText(QString::fromStdString(block.VarName(m.vars[2].number)));
    block.FillComboFromSlots(subsets_->Control(), ConditionEntry(m, 1), m.conditions);
    connect(arrow1, &QPushButton::clicked, this, [this] { OnArrow(1); });
    connect(arrow2, &QPushButton::clicked, this, [this] { OnArrow(2); });
    connect(arrow3, &QPushButton::clicked, this, &AnovaDlg::OnSubsetArrow);
    connect(clearAll, &QPushButton::clicked, this, &AnovaDlg::OnClearAll);
    block.focusField = 1;
    FocusRoleField();
}

AnovaDlg::~AnovaDlg() {
    dependent_->block = nullptr;
    independent_->block = nullptr;
    subsets_->block = nullptr;
    conditions_.reset();
    Unbind();
}

void AnovaDlg::FocusRoleField() {
    switch (Block().focusField) {
        case 2:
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

void AnovaDlg::NextField() {
    if (tb::NextRoleField(Block().focusField, kRoleFields, true) == 0) {
        FocusOk();
        return;
    }
    FocusRoleField();
}

void AnovaDlg::OnArrow(int field) {
    LineEditText text(field == 1 ? dependent_ : independent_);
    Block().ShowHighlightedName(text);
    Block().focusField = field;
    NextField();
}

void AnovaDlg::OnSubsetArrow() {
    conditions_->AddHighlightedSubsets(subsets_->Control());
    Block().focusField = kSubsetField;
    FocusRoleField();
}

void AnovaDlg::OnListDoubleClick() {
    VarSelection& s = Block();
    if (s.focusField == kSubsetField)
        OnSubsetArrow();
    else
        OnArrow(s.focusField == 2 ? 2 : 1);
}

void AnovaDlg::OnClearAll() {
    subsets_->Control().RemoveAll();
    dependent_->clear();
    independent_->clear();
    Block().matrix.conditions = 0;
    Block().focusField = 1;
    FocusRoleField();
}

int AnovaDlg::ResolveRole(VarEntryEdit* entry, const char* roleName, int slot) {
    VarSelection& s = Block();
    LineEditText text(entry);
    VarInfo& info = s.matrix.vars[std::size_t(slot)];
    const int n = s.ParseVariableEntry(text, roleName, info.number, true);
    VarInfo read;
    if (n <= 0 || GetVarInfo(*s.dataSet, read, n) != 0 || !CheckVarForRole(read, 2, roleName))
        return 0;
    if (slot == 2) {
        const std::string problem = AnovaIndependentProblem(read);
        if (!problem.empty()) {
            ReportMessage(problem, {}, MsgIcon::None);
            return 0;
        }
    }
    info = read;
    return n;
}

void AnovaDlg::OnOk() {
    VarSelection& s = Block();
    for (int role = 1; role <= 2; ++role) {
        if (ResolveRole(role == 1 ? dependent_ : independent_,
                        role == 1 ? kDependentRole : kIndependentRole, role) == 0) {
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
    s.matrix.listed = 2;
    accept();
}

void AnovaDlg::OnCancel() {
    snapshot_->Restore(Block());
    IdDialog::OnCancel();
}

bool AnovaDlg::OnPostedCommand(int id, std::intptr_t) {
    if (id != kCmdNextRoleField) return false;
    if (Block().focusField != kSubsetField) NextField();
    return true;
}

}  // namespace tb
