#include "analyses/crosstab/CrosstabDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shell/CommandIds.h"
#include "dialogs/RoleLists.h"
#include "dialogs/SelectListRules.h"
#include "dialogs/SubsetConditions.h"
#include "dialogs/SubsetDialogs.h"
#include "dialogs/VarEntryEdit.h"
#include "dialogs/VarListCombo.h"
#include "shell/VarSelection.h"

namespace tb {

namespace {

constexpr int kRowField = 1;
constexpr int kColField = 2;
constexpr int kSubsetField = 3;
constexpr int kControlField = 4;
constexpr int kEntryFields = 2;  // fields the arrows and Enter step through
constexpr char kRowRole[] = "Row variable";
constexpr char kColRole[] = "Column variable";
constexpr char kSubsetRole[] = "Subset variable";
constexpr char kControlRole[] = "Control variable";

}  // namespace

CrosstabDlg::CrosstabDlg(VarSelection& block, bool presentation, QWidget* parent)
    : VarListDialog(block, parent),
      subsetDialogs_(std::make_unique<SubsetDialogs>(this)),
      conditions_(std::make_unique<SubsetConditions>(block, *subsetDialogs_)) {
    auto* area = new QWidget;
    auto* grid = new QGridLayout(area);
    row_ = Bind(new VarEntryEdit, kIdRowEntry);
    col_ = Bind(new VarEntryEdit, kIdColEntry);
    subsets_ = Bind(new VarListCombo, kIdCrosstabSubsets);
    controls_ = Bind(new VarListCombo, kIdControls);
    auto* clearAll = Bind(new QPushButton(QStringLiteral("Clear &All")), kIdCrosstabClearAll);
    clearAll->setAutoDefault(false);
    const std::pair<int, QWidget*> roles[] = {{kIdRowArrow, row_},
                                              {kIdColArrow, col_},
                                              {kIdCrosstabSubsetArrow, subsets_},
                                              {kIdControlArrow, controls_}};
    const char* captions[] = {"Row Variable", "Column Variable", "Subset Variables",
                              "Control Variables"};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(QString::fromLatin1(captions[i])), 2 * i, 1);
        grid->addWidget(MakeArrow(roles[i].first), 2 * i + 1, 0);
        grid->addWidget(roles[i].second, 2 * i + 1, 1);
    }
    grid->addWidget(clearAll, 8, 1);
    grid->setRowStretch(9, 1);
    row_->setMinimumWidth(180);
    Build(presentation ? QStringLiteral("Cross-Tabulation") : QStringLiteral("Cross-tabulation"),
          area);

    const struct {
        VarEntryEdit* edit;
        const char* role;
        int arrow, field;
    } entries[] = {{row_, kRowRole, kIdRowArrow, kRowField},
                   {col_, kColRole, kIdColArrow, kColField}};
    for (const auto& e : entries) {
        e.edit->block = &block;
        e.edit->roleName = e.role;
        e.edit->arrowId = e.arrow;
        e.edit->fieldNumber = e.field;
        e.edit->required = 1;
        e.edit->kind = 10;
    }
    const struct {
        VarListCombo* combo;
        int kind;
        const char* role;
        int arrow, field;
    } combos[] = {{subsets_, kRoleSubset, kSubsetRole, kIdCrosstabSubsetArrow, kSubsetField},
                  {controls_, kRoleControl, kControlRole, kIdControlArrow, kControlField}};
    for (const auto& c : combos) {
        c.combo->kind = c.kind;
        c.combo->roleName = c.role;
        c.combo->required = 0;
        c.combo->block = &block;
        c.combo->arrowId = c.arrow;
        c.combo->fieldNumber = c.field;
    }
    BindBlock();
    ShowChoices();
    connect(Button(kIdRowArrow), &QPushButton::clicked, this, [this] { TakeHighlighted(1); });
    connect(Button(kIdColArrow), &QPushButton::clicked, this, [this] { TakeHighlighted(2); });
    connect(Button(kIdCrosstabSubsetArrow), &QPushButton::clicked, this, [this] {
        conditions_->AddHighlightedSubsets(subsets_->Control());
        Block().focusField = kSubsetField;
    });
    connect(Button(kIdControlArrow), &QPushButton::clicked, this, [this] {
        Block().AddHighlightedControls(controls_->Control());
        Block().focusField = kControlField;
    });
    connect(clearAll, &QPushButton::clicked, this, &CrosstabDlg::OnClearAll);
    block.focusField = kRowField;
    FocusRoleField();
}

CrosstabDlg::~CrosstabDlg() {
    Unbind();
}

void CrosstabDlg::ShowChoices() {
    VarSelection& s = Block();
    const CaseMatrix& m = s.matrix;
    LineEditText rowText(row_), colText(col_);
    if (m.listed >= 1 && m.vars[1].number > 0) s.ShowSlotName(rowText, 1);
    if (m.listed >= 2 && m.vars[2].number > 0) s.ShowSlotName(colText, 2);
    s.FillComboFromSlots(subsets_->Control(), m.firstCondition, m.conditions);
    s.FillComboFromSlots(controls_->Control(), m.firstControl, m.controls);
}

void CrosstabDlg::FocusRoleField() {
    switch (Block().focusField) {
        case kColField:
            col_->setFocus(Qt::OtherFocusReason);
            break;
        case kSubsetField:
            subsets_->setFocus(Qt::OtherFocusReason);
            break;
        case kControlField:
            controls_->setFocus(Qt::OtherFocusReason);
            break;
        default:
            row_->setFocus(Qt::OtherFocusReason);
            break;
    }
}

void CrosstabDlg::NextRoleField(bool step) {
    VarSelection& s = Block();
    if (s.focusField > kEntryFields) return;  // the combos keep the focus
    if (tb::NextRoleField(s.focusField, kEntryFields, step) == 0) {
        FocusOk();
        return;
    }
    FocusRoleField();
}

void CrosstabDlg::TakeHighlighted(int field) {
    LineEditText entry(field == kRowField ? row_ : col_);
    Block().ShowHighlightedName(entry);
    Block().focusField = field;
    NextRoleField(true);
}

void CrosstabDlg::OnListDoubleClick() {
    VarSelection& s = Block();
    switch (s.focusField) {
        case kSubsetField:
            conditions_->AddHighlightedSubsets(subsets_->Control());
            break;
        case kControlField:
            s.AddHighlightedControls(controls_->Control());
            break;
        case kColField:
            TakeHighlighted(kColField);
            break;
        default:
            TakeHighlighted(kRowField);
            break;
    }
}

void CrosstabDlg::OnClearAll() {
    VarSelection& s = Block();
    row_->clear();
    col_->clear();
    subsets_->clear();
    controls_->clear();
    s.matrix.conditions = 0;
    s.matrix.controls = 0;
    s.focusField = kRowField;
    FocusRoleField();
}

bool CrosstabDlg::AcceptEntry(VarEntryEdit* entry, int slot, const char* role) {
    VarSelection& s = Block();
    LineEditText text(entry);
    const int n =
        s.ResolveEntry(text, role, s.matrix.vars[static_cast<std::size_t>(slot)].number, true);
    VarInfo info;
    if (n > 0 && s.dataSet && GetVarInfo(*s.dataSet, info, n) == 0 &&
        CheckVarForRole(info, 16, role)) {
        s.matrix.vars[static_cast<std::size_t>(slot)] = info;
        return true;
    }
    s.focusField = slot;
    FocusRoleField();
    return false;
}

bool CrosstabDlg::AcceptTyped(VarListCombo* combo, const char* role) {
    VarSelection& s = Block();
    const int at = combo->currentIndex();
    if (combo->currentText().trimmed().isEmpty() ||
        (at >= 0 && combo->itemText(at) == combo->currentText()))
        return true;
    LineEditText text(combo->lineEdit());
    const int n = s.ParseVariableEntry(text, role, 0, false);
    if (n == 0) return true;
    if (n > 0 && combo->AddVariable(n)) {
        combo->lineEdit()->clear();
        return true;
    }
    s.focusField = combo->fieldNumber;
    FocusRoleField();
    return false;
}

void CrosstabDlg::OnOk() {
    if (!AcceptEntry(row_, kRowField, kRowRole) || !AcceptEntry(col_, kColField, kColRole)) return;
    if (!AcceptTyped(subsets_, kSubsetRole) || !AcceptTyped(controls_, kControlRole)) return;
    Block().matrix.listed = 2;
    accept();
}

bool CrosstabDlg::OnPostedCommand(int id, std::intptr_t) {
    if (id != kCmdNextRoleField) return false;
    NextRoleField(true);
    return true;
}

}  // namespace tb
