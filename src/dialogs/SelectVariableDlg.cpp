#include "dialogs/SelectVariableDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "datastore/VarInfo.h"
#include "shell/CommandIds.h"
#include "dialogs/SelectVariableCheck.h"
#include "dialogs/VarEntryEdit.h"
#include "shell/VarSelection.h"

namespace tb {

namespace {

constexpr int kEntryField = 1;
constexpr int kEntryKind = 10;

}  // namespace

SelectVariableDlg::SelectVariableDlg(VarSelection& block, QWidget* parent)
    : SelectVariableDlg(nullptr, &block, parent) {}

SelectVariableDlg::SelectVariableDlg(const std::string& title, DataSetFile& dataSet,
                                     int typeCheckCode, QWidget* parent)
    : SelectVariableDlg(std::make_unique<VarSelection>(), nullptr, parent) {
    caption = title;
    typeCheck = typeCheckCode;
    own_->dataSet = &dataSet;
}

SelectVariableDlg::SelectVariableDlg(std::unique_ptr<VarSelection> own, VarSelection* block,
                                     QWidget* parent)
    : VarListDialog(own ? *own : *block, parent), own_(std::move(own)) {
    auto* area = new QWidget;
    auto* grid = new QGridLayout(area);
    QPushButton* arrow = MakeArrow(1028);
    entry_ = Bind(new VarEntryEdit, kIdVariableEntry);
    entry_->setMinimumWidth(160);
    entryLabel_ = new QLabel;
    grid->addWidget(entryLabel_, 0, 1);
    grid->addWidget(arrow, 1, 0);
    grid->addWidget(entry_, 1, 1);
    grid->setRowStretch(2, 1);
    Build(QStringLiteral("Select Variable"), area);
    entry_->kind = kEntryKind;
    SetRoles("Variable", "Analyzer variable", "Selected variable");
    entry_->required = 1;
    entry_->block = &Block();
    entry_->arrowId = 1028;
    entry_->fieldNumber = kEntryField;
    connect(arrow, &QPushButton::clicked, this, &SelectVariableDlg::OnArrow);
}

SelectVariableDlg::~SelectVariableDlg() {
    entry_->block = nullptr;
    Unbind();
}

void SelectVariableDlg::SetRoles(const std::string& label, const std::string& entryRole,
                                 const std::string& okRole) {
    entryLabel_->setText(QString::fromStdString(label));
    entry_->roleName = entryRole;
    okRole_ = okRole;
}

void SelectVariableDlg::Prepare() {
    // The caller may set the caption and the checks after construction.
    setWindowTitle(QString::fromStdString(caption));
    if (!bound_) BindBlock();
    bound_ = true;
    Block().focusField = kEntryField;
    FocusRoleField();
}

void SelectVariableDlg::showEvent(QShowEvent* e) {
    Prepare();
    VarListDialog::showEvent(e);
}

void SelectVariableDlg::FocusRoleField() {
    entry_->setFocus(Qt::OtherFocusReason);
}

void SelectVariableDlg::MoveOn() {
    Block().focusField = kEntryField;
    FocusOk();
}

void SelectVariableDlg::OnArrow() {
    LineEditText text(entry_);
    Block().ShowHighlightedName(text);
    MoveOn();
}

void SelectVariableDlg::OnListDoubleClick() {
    OnArrow();
}

bool SelectVariableDlg::OnPostedCommand(int id, std::intptr_t) {
    if (id != kCmdNextRoleField) return false;
    MoveOn();
    return true;
}

void SelectVariableDlg::OnOk() {
    VarSelection& s = Block();
    LineEditText text(entry_);
    const int n = s.ParseVariableEntry(text, okRole_, 0, true);
    if (n <= 0 || !s.dataSet || slot < 0 || slot >= kMatrixVarSlots) {
        FocusRoleField();
        return;
    }
    VarInfo& info = s.matrix.vars[static_cast<std::size_t>(slot)];
    if (GetVarInfo(*s.dataSet, info, n) != 0) {
        FocusRoleField();
        return;
    }
    chosenVariable = n;
    chosenName = s.VarName(n);
    if (!CheckSelectedVariable(info, typeCheck)) {
        s.focusField = kEntryField;
        FocusRoleField();
        return;
    }
    accept();
}

}  // namespace tb
