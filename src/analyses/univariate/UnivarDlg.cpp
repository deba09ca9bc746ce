#include "analyses/univariate/UnivarDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "analyses/univariate/UnivarResult.h"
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

constexpr int kPrimaryField = 1;
constexpr int kSubsetField = 2;
constexpr char kPrimaryRole[] = "Primary variable";
constexpr char kSubsetRole[] = "Subset variable";

}  // namespace

UnivarDlg::UnivarDlg(VarSelection& block, bool exhibra, QWidget* parent)
    : VarListDialog(block, parent),
      templateId_(exhibra ? kUnivarExhibraDialog : kUnivarDialog),
      snapshot_(std::make_unique<SelectionSnapshot>(block)),
      dialogs_(std::make_unique<SubsetDialogs>(this)),
      conditions_(std::make_unique<SubsetConditions>(block, *dialogs_)) {
    auto* area = new QWidget;
    auto* grid = new QGridLayout(area);
    QPushButton* entryArrow = MakeArrow(kIdUnivarEntryArrow);
    entry_ = Bind(new VarEntryEdit, kIdUnivarEntry);
    entry_->setMinimumWidth(180);
    auto* optional = new QGroupBox(QStringLiteral("Optional"));
    auto* optionalGrid = new QGridLayout(optional);
    QPushButton* subsetArrow = MakeArrow(kIdUnivarSubsetArrow);
    subsets_ = Bind(new VarListCombo, kIdUnivarSubsets);
    optionalGrid->addWidget(new QLabel(QStringLiteral("Subset Variables")), 0, 1);
    optionalGrid->addWidget(subsetArrow, 1, 0);
    optionalGrid->addWidget(subsets_, 1, 1);
    auto* clearAll = Bind(new QPushButton(QStringLiteral("Clear &All")), kIdUnivarClearAll);
    clearAll->setAutoDefault(false);
    grid->addWidget(new QLabel(QStringLiteral("Primary Variable")), 0, 1);
    grid->addWidget(entryArrow, 1, 0);
    grid->addWidget(entry_, 1, 1);
    grid->addWidget(optional, 2, 0, 1, 2);
    grid->addWidget(clearAll, 3, 1);
    grid->setRowStretch(4, 1);
    Build(QString::fromLatin1(kUnivarCaption), area);

    entry_->block = &block;
    entry_->roleName = kPrimaryRole;
    entry_->required = 1;
    entry_->arrowId = kIdUnivarEntryArrow;
    entry_->fieldNumber = kPrimaryField;
    subsets_->kind = kRoleSubset;
    subsets_->roleName = kSubsetRole;
    subsets_->required = 0;
    subsets_->block = &block;
    subsets_->arrowId = kIdUnivarSubsetArrow;
    subsets_->fieldNumber = kSubsetField;
    BindBlock();
    CaseMatrix& m = block.matrix;
    if (m.conditions > 0 && m.firstCondition <= 0)
        m.firstCondition = static_cast<std::int16_t>(m.listed + 1);
    if (m.firstCondition <= 0) m.firstCondition = 2;
    if (m.listed >= 1 && m.vars[1].number > 0) {
        LineEditText text(entry_);
        block.ShowSlotName(text, 1);
    }
    block.FillComboFromSlots(subsets_->Control(), ConditionEntry(m, 1), m.conditions);
    connect(entryArrow, &QPushButton::clicked, this, &UnivarDlg::OnEntryArrow);
    connect(subsetArrow, &QPushButton::clicked, this, &UnivarDlg::OnSubsetArrow);
    connect(clearAll, &QPushButton::clicked, this, &UnivarDlg::OnClearAll);
    block.focusField = kPrimaryField;
    FocusRoleField();
}

UnivarDlg::~UnivarDlg() = default;

void UnivarDlg::FocusRoleField() {
    if (Block().focusField == kSubsetField)
        subsets_->setFocus(Qt::OtherFocusReason);
    else
        entry_->setFocus(Qt::OtherFocusReason);
}

void UnivarDlg::Advance(int button) {
    // The primary variable is the last stepped role: OK comes next.
    if (button) Button(button)->setDefault(false);
    FocusOk();
}

void UnivarDlg::OnEntryArrow() {
    LineEditText text(entry_);
    Block().ShowHighlightedName(text);
    Block().focusField = kPrimaryField;
    Advance(kIdUnivarEntryArrow);
}

void UnivarDlg::OnSubsetArrow() {
    conditions_->AddHighlightedSubsets(subsets_->Control());
    Button(kIdUnivarSubsetArrow)->setDefault(false);
    Block().focusField = kSubsetField;
    FocusRoleField();
}

void UnivarDlg::OnListDoubleClick() {
    VarSelection& s = Block();
    if (s.focusField == s.lastKeyField) {
        FocusRoleField();
        return;
    }
    if (s.focusField == kSubsetField)
        OnSubsetArrow();
    else
        OnEntryArrow();
}

void UnivarDlg::OnClearAll() {
    subsets_->Control().RemoveAll();
    subsets_->lineEdit()->clear();
    entry_->clear();
    Block().matrix.conditions = 0;
    Block().focusField = kPrimaryField;
    FocusRoleField();
}

void UnivarDlg::OnOk() {
    VarSelection& s = Block();
    CaseMatrix& m = s.matrix;
    LineEditText text(entry_);
    const int n =
        s.ParseVariableEntry(text, kPrimaryRole, std::max<int>(m.vars[1].number, 0), true);
    if (n <= 0) {
        s.focusField = kPrimaryField;
        FocusRoleField();
        return;
    }
    VarInfo info;
    if (GetVarInfo(*s.dataSet, info, n) != 0 || !CheckVarForRole(info, 2, kPrimaryRole)) {
        s.focusField = kPrimaryField;
        FocusRoleField();
        return;
    }
    m.vars[1] = info;
    m.listed = 1;
    LineEditText typed(subsets_->lineEdit());
    if (!conditions_->TakeTypedCondition(subsets_->Control(), typed, kSubsetRole)) {
        s.focusField = kSubsetField;
        FocusRoleField();
        return;
    }
    accept();
}

void UnivarDlg::OnCancel() {
    snapshot_->Restore(Block());
    IdDialog::OnCancel();
}

bool UnivarDlg::OnPostedCommand(int id, std::intptr_t) {
    if (id != kCmdNextRoleField) return false;
    if (Block().focusField == kSubsetField) {
        FocusRoleField();
        return true;
    }
    Advance(0);
    return true;
}

}  // namespace tb
