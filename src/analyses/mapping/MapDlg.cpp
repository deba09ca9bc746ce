#include "analyses/mapping/MapDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "analyses/mapping/MapTaskRules.h"
#include "datastore/CaseConditions.h"
#include "datastore/VarInfo.h"
#include "shell/CommandIds.h"
#include "dialogs/RoleLists.h"
#include "dialogs/SubsetConditions.h"
#include "dialogs/SubsetDialogs.h"
#include "dialogs/VarEntryEdit.h"
#include "dialogs/VarListCombo.h"
#include "shell/VarSelection.h"

namespace tb {
namespace {

constexpr int kMap1Field = 1;
constexpr int kMap2Field = 2;
constexpr int kSubsetField = 3;
constexpr int kEntryKind = 10;
constexpr char kMap1Role[] = "Map 1 variable";
constexpr char kMap2Role[] = "Map 2 variable";
constexpr char kSubsetRole[] = "Subset variable";
constexpr char kMap1Label[] = "Mapping variable";
constexpr int kNotNumeric = -2;

void SetUpEntry(VarEntryEdit* e, VarSelection& s, const char* role, int arrow, int field,
                bool required) {
    e->kind = kEntryKind;
    e->roleName = role;
    e->required = required ? 1 : 0;
    e->block = &s;
    e->arrowId = arrow;
    e->fieldNumber = field;
    e->setMinimumWidth(160);
}

}  // namespace

MapDlg::MapDlg(VarSelection& block, bool two, int templateNumber, QWidget* parent)
    : VarListDialog(block, parent),
      templateId(templateNumber),
      dialogs_(std::make_unique<SubsetDialogs>(this)),
      conditions_(std::make_unique<SubsetConditions>(block, *dialogs_)) {
    auto* area = new QWidget;
    auto* grid = new QGridLayout(area);
    map1_ = Bind(new VarEntryEdit, kMap1Entry);
    map2_ = Bind(new VarEntryEdit, kMap2Entry);
    subsets_ = Bind(new VarListCombo, kSubsetCombo);
    subsets_->setMinimumWidth(160);
    auto* optional = new QGroupBox(QStringLiteral("Optional"));
    auto* optionalGrid = new QGridLayout(optional);
    optionalGrid->addWidget(new QLabel(QStringLiteral("Variable 2")), 0, 1);
    optionalGrid->addWidget(MakeArrow(kMap2Arrow), 1, 0);
    optionalGrid->addWidget(map2_, 1, 1);
    auto* clearAll = Bind(new QPushButton(QStringLiteral("Clear &All")), kClearAll);
    clearAll->setAutoDefault(false);
    grid->addWidget(new QLabel(QStringLiteral("Variable 1")), 0, 1);
    grid->addWidget(MakeArrow(kMap1Arrow), 1, 0);
    grid->addWidget(map1_, 1, 1);
    grid->addWidget(optional, 2, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Subset Variables")), 3, 1);
    grid->addWidget(MakeArrow(kSubsetArrow), 4, 0);
    grid->addWidget(subsets_, 4, 1);
    grid->addWidget(clearAll, 5, 1);
    grid->setRowStretch(6, 1);
    Build(QString::fromLatin1(kMapCaption), area);
    if (templateId == kMapDialogPresentation) {
        QFont big = font();
        big.setPointSize(big.pointSize() + 4);
        setFont(big);
    }

    SetUpEntry(map1_, block, kMap1Role, kMap1Arrow, kMap1Field, true);
    SetUpEntry(map2_, block, kMap2Role, kMap2Arrow, kMap2Field, false);
    subsets_->kind = kRoleSubset;
    subsets_->roleName = kSubsetRole;
    subsets_->block = &block;
    subsets_->arrowId = kSubsetArrow;
    subsets_->fieldNumber = kSubsetField;
    BindBlock();

    // The earlier choices.
    CaseMatrix& m = block.matrix;
    LineEditText text1(map1_), text2(map2_);
    if (m.listed >= 1) block.ShowSlotName(text1, 1);
    if (two && m.vars[kMap2Slot].number > 0) block.ShowSlotName(text2, kMap2Slot);
    block.FillComboFromSlots(subsets_->Control(), ConditionEntry(m, 1), m.conditions);

    connect(Button(kMap1Arrow), &QPushButton::clicked, this, [this] { OnArrow(kMap1Field); });
    connect(Button(kMap2Arrow), &QPushButton::clicked, this, [this] { OnArrow(kMap2Field); });
    connect(Button(kSubsetArrow), &QPushButton::clicked, this, [this] { OnArrow(kSubsetField); });
    connect(clearAll, &QPushButton::clicked, this, &MapDlg::OnClearAll);
    Activate(kMap1Field);
}

MapDlg::~MapDlg() {
    map1_->block = nullptr;
    map2_->block = nullptr;
    subsets_->block = nullptr;
}

void MapDlg::Activate(int field) {
    Block().focusField = field;
    FocusRoleField();
}

void MapDlg::FocusRoleField() {
    switch (Block().focusField) {
        case kMap2Field:
            map2_->setFocus(Qt::OtherFocusReason);
            break;
        case kSubsetField:
            subsets_->setFocus(Qt::OtherFocusReason);
            break;
        default:
            map1_->setFocus(Qt::OtherFocusReason);
    }
}

void MapDlg::MoveOn() {
    FocusOk();
}

void MapDlg::OnArrow(int field) {
    VarSelection& s = Block();
    s.focusField = field;
    if (field == kSubsetField) {
        conditions_->AddHighlightedSubsets(subsets_->Control());
        Button(kSubsetArrow)->setDefault(false);
        FocusRoleField();
        return;
    }
    LineEditText text(field == kMap1Field ? map1_ : map2_);
    s.ShowHighlightedName(text);
    MoveOn();
}

void MapDlg::OnListDoubleClick() {
    VarSelection& s = Block();
    const int field =
        s.focusField >= kMap1Field && s.focusField <= kSubsetField ? s.focusField : kMap1Field;
    if (s.focusField == s.lastKeyField && s.lastKeyField != 0) {
        if (field == kSubsetField)
            FocusRoleField();
        else
            MoveOn();
        return;
    }
    OnArrow(field);
}

void MapDlg::OnClearAll() {
    subsets_->Control().RemoveAll();
    map1_->clear();
    map2_->clear();
    Block().matrix.conditions = 0;
    Activate(kMap1Field);
}

int MapDlg::ReadEntry(VarEntryEdit* entry, const char* roleName, int slot, bool required) {
    VarSelection& s = Block();
    LineEditText text(entry);
    VarInfo& held = s.matrix.vars[static_cast<std::size_t>(slot)];
    const int n = s.ResolveEntry(text, roleName, held.number, required);
    if (n <= 0 || !s.dataSet) return n;
    VarInfo info;
    if (GetVarInfo(*s.dataSet, info, n) != 0 || !CheckVarForRole(info, kTypeNumeric, roleName))
        return kNotNumeric;
    held = info;
    return n;
}

void MapDlg::OnOk() {
    VarSelection& s = Block();
    const int map1 = ReadEntry(map1_, kMap1Label, 1, true);
    const int map2 = ReadEntry(map2_, kMap2Role, kMap2Slot, false);
    if (map2 == kNotNumeric) {
        Activate(kMap1Field);
        return;
    }
    if (map2 < 0) {
        Activate(kMap2Field);
        return;
    }
    if (map1 <= 0) {
        Activate(kMap1Field);
        return;
    }
    twoMaps = map2 > 0;
    s.matrix.listed = 1;
    LineEditText subsetText(subsets_->lineEdit());
    if (!conditions_->TakeTypedCondition(subsets_->Control(), subsetText, kSubsetRole)) {
        Activate(kSubsetField);
        return;
    }
    accept();
}

bool MapDlg::OnPostedCommand(int id, std::intptr_t) {
    if (id != kCmdNextRoleField) return false;
    MoveOn();
    return true;
}

}  // namespace tb
