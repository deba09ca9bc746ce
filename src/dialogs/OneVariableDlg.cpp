#include "dialogs/OneVariableDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "platform/Reporter.h"
#include "shell/CommandIds.h"
#include "shell/IdDialog.h"
#include "shell/PostedEvent.h"
#include "dialogs/VarDescEdit.h"
#include "dialogs/VarEntryEdit.h"
#include "dialogs/VarSearchHook.h"

namespace tb {

OneVariableDlg::OneVariableDlg(VarSelection& block, const char* caption, const char* roleName,
                               const char* roleLabel, QWidget* parent)
    : QDialog(parent), s_(block), roleName_(roleName) {
    setWindowTitle(QString::fromUtf8(caption));
    auto* grid = new QGridLayout(this);
    auto* listCaption = new QLabel("Variables");
    list_ = new QListWidget;
    auto* search = search_ = new QPushButton("Search");
    auto* fullList = fullList_ = new QPushButton("Full List");
    auto* arrow = new QPushButton("->");
    entry_ = new VarEntryEdit;
    description_ = new VarDescEdit;
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    grid->addWidget(listCaption, 0, 0);
    grid->addWidget(list_, 1, 0, 3, 1);
    grid->addWidget(arrow, 2, 1);
    grid->addWidget(new QLabel(QString::fromUtf8(roleLabel)), 1, 2);
    grid->addWidget(entry_, 2, 2);
    grid->addWidget(search, 4, 0);
    grid->addWidget(fullList, 5, 0);
    grid->addWidget(new QLabel("Variable Description"), 6, 0);
    grid->addWidget(description_, 7, 0, 1, 3);
    grid->addWidget(buttons, 8, 0, 1, 3);
    search->setAutoDefault(false);
    fullList->setAutoDefault(false);
    UpdateSearchButtons();
    Add(1011, listCaption), Add(1012, list_), Add(1013, search), Add(1014, fullList);
    Add(1016, entry_), Add(1027, description_), Add(1028, arrow);
    Add(1, ok_), Add(2, buttons->button(QDialogButtonBox::Cancel));

    listControl_ = std::make_unique<ListWidgetControl>(list_);
    descriptionControl_ = std::make_unique<DescriptionText>(description_);
    entryText_ = std::make_unique<LineEditText>(entry_);
    caption_ = std::make_unique<LabelText>(listCaption);
    s_.listBox = listControl_.get();
    s_.descriptionBox = descriptionControl_.get();
    s_.listCaption = caption_.get();
    s_.notifyDialog = [this](int m) { PostPrivateMessage(this, m); };
    entry_->block = &s_;
    entry_->roleName = roleName_;
    entry_->arrowId = 1028;
    entry_->fieldNumber = 1;
    entry_->required = 1;
    entry_->kind = 10;

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(arrow, &QPushButton::clicked, this, [this] { TakeHighlighted(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { TakeHighlighted(); });
    connect(list_, &QListWidget::currentRowChanged, this, [this] { s_.OnListSelChange(); });
    connect(search, &QPushButton::clicked, this, [this] {
        RunVarSearch(s_, caption_.get(), this);
        UpdateSearchButtons();
        entry_->setFocus();
    });
    connect(fullList, &QPushButton::clicked, this, [this] {
        s_.ShowFullList(caption_.get());
        UpdateSearchButtons();
        entry_->setFocus();
    });
}

OneVariableDlg::~OneVariableDlg() {
    s_.listBox = nullptr;
    s_.descriptionBox = nullptr;
    s_.listCaption = nullptr;
    s_.notifyDialog = nullptr;
}

void OneVariableDlg::UpdateSearchButtons() {
    search_->setEnabled(!s_.searchActive && HasVarSearchDialog());
    fullList_->setEnabled(s_.searchActive != 0);
}

bool OneVariableDlg::Prepare() {
    s_.FillVariableList();
    UpdateSearchButtons();
    if (!ListUsable(list_->count())) return false;
    if (s_.matrix.listed >= 1) s_.ShowSlotName(*entryText_, 1);
    entry_->setFocus();
    return true;
}

int OneVariableDlg::Run() {
    return Prepare() ? exec() : QDialog::Rejected;
}

QWidget* OneVariableDlg::Control(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

void OneVariableDlg::TakeHighlighted() {
    s_.ShowHighlightedName(*entryText_);
    FocusOk();
}

void OneVariableDlg::FocusOk() {
    ok_->setFocus();
    ok_->setDefault(true);
}

void OneVariableDlg::accept() {
    const int n = s_.ResolveEntry(*entryText_, roleName_, s_.matrix.vars[1].number, true);
    if (n > 0) {
        VarInfo info;
        if (GetVarInfo(*s_.dataSet, info, n) == 0 && CheckVarForRole(info, 2, roleName_)) {
            const std::string problem = ChoiceProblem(n);
            if (problem.empty()) {
                s_.matrix.vars[1] = info;
                s_.matrix.listed = 1;
                QDialog::accept();
                return;
            }
            ReportMessage(problem);
        }
    }
    entry_->setFocus();
}

bool OneVariableDlg::event(QEvent* e) {
    if (e->type() == PostedEvent::EventType()) {
        auto* p = static_cast<PostedEvent*>(e);
        if (p->kind() == PostedEvent::Kind::Command && p->id() == kCmdNextRoleField) FocusOk();
        if (p->kind() == PostedEvent::Kind::Message && p->id() == kMsgMakeDefault)
            ok_->setDefault(p->arg() == 1);
        return true;
    }
    return QDialog::event(e);
}

void OneVariableDlg::keyPressEvent(QKeyEvent* e) {
    if (PressFocusedButton(*this, *e)) return;
    QDialog::keyPressEvent(e);
}

}  // namespace tb
