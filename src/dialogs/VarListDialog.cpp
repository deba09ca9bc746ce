#include "dialogs/VarListDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

#include "shell/PostedEvent.h"
#include "dialogs/VarDescEdit.h"
#include "dialogs/VarSearchHook.h"
#include "shell/VarSelection.h"

namespace tb {

VarListDialog::VarListDialog(VarSelection& block, QWidget* parent)
    : IdDialog(parent), block_(block) {}

VarListDialog::~VarListDialog() {
    Unbind();
}

void VarListDialog::Build(const QString& title, QWidget* roleArea, bool cancel) {
    setWindowTitle(title);
    auto* caption = Bind(new QLabel(QStringLiteral("Variables")), kIdListCaption);
    list_ = Bind(new QListWidget, kIdVarList);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setMinimumSize(200, 220);
    auto* search = Bind(new QPushButton(QStringLiteral("Search")), kIdSearch);
    auto* fullList = Bind(new QPushButton(QStringLiteral("Full List")), kIdFullList);
    search->setAutoDefault(false);
    fullList->setAutoDefault(false);
    auto* descCaption =
        Bind(new QLabel(QStringLiteral("Variable Description")), kIdDescriptionCaption);
    description_ = Bind(new VarDescEdit, kIdDescription);
    description_->setReadOnly(true);
    description_->setMinimumHeight(90);
    description_->installEventFilter(this);
    description_->viewport()->installEventFilter(this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(caption, 0, 0, 1, 2);
    grid->addWidget(list_, 1, 0, 1, 2);
    grid->addWidget(search, 2, 0);
    grid->addWidget(fullList, 2, 1);
    if (roleArea) grid->addWidget(roleArea, 0, 2, 3, 1);
    grid->addWidget(descCaption, 3, 0, 1, 3);
    grid->addWidget(description_, 4, 0, 1, 3);
    QWidget* buttons = MakeOkCancel();
    if (!cancel) Button(kIdCancel)->hide();
    grid->addWidget(buttons, 5, 0, 1, 3);

    connect(search, &QPushButton::clicked, this, &VarListDialog::OnSearch);
    connect(fullList, &QPushButton::clicked, this, &VarListDialog::OnFullList);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { OnListDoubleClick(); });
}

void VarListDialog::BindBlock() {
    listControl_ = std::make_unique<ListWidgetControl>(list_);
    descriptionControl_ = std::make_unique<DescriptionText>(description_);
    captionControl_ = std::make_unique<LabelText>(Control<QLabel>(kIdListCaption));
    block_.listBox = listControl_.get();
    block_.descriptionBox = descriptionControl_.get();
    block_.listCaption = captionControl_.get();
    block_.notifyDialog = [this](int message) { PostPrivateMessage(this, message); };
    block_.FillVariableList();
    UpdateSearchButtons();
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        block_.OnListSelChange();
        FocusRoleField();
    });
}

void VarListDialog::Unbind() {
    if (unbound_) return;
    unbound_ = true;
    if (list_) list_->disconnect(this);
    if (block_.listBox == listControl_.get()) block_.listBox = nullptr;
    if (block_.descriptionBox == descriptionControl_.get()) block_.descriptionBox = nullptr;
    if (block_.listCaption == captionControl_.get()) block_.listCaption = nullptr;
    block_.notifyDialog = nullptr;
}

int VarListDialog::ActiveRole() const {
    const int f = block_.focusField;
    return f >= 1 && f <= static_cast<int>(roleBoxes_.size()) ? f : 1;
}

void VarListDialog::Activate(int role) {
    block_.focusField = role;
    FocusRoleField();
}

void VarListDialog::FocusOk() {
    Button(kIdOk)->setFocus(Qt::OtherFocusReason);
    MakeDefault(kIdOk);
}

void VarListDialog::EndArrow(int arrow, int role) {
    Button(arrow)->setDefault(false);
    block_.focusField = role;
}

void VarListDialog::FocusRoleField() {
    if (roleBoxes_.empty())
        list_->setFocus(Qt::OtherFocusReason);
    else
        roleBoxes_[static_cast<std::size_t>(ActiveRole() - 1)]->setFocus(Qt::OtherFocusReason);
}

void VarListDialog::UpdateSearchButtons() {
    Button(kIdSearch)->setEnabled(!block_.searchActive && HasVarSearchDialog());
    Button(kIdFullList)->setEnabled(block_.searchActive != 0);
}

QPushButton* VarListDialog::MakeArrow(int id) {
    auto* arrow = Bind(new QPushButton, id);
    arrow->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    arrow->setToolTip(QStringLiteral("->"));
    arrow->setAutoDefault(false);
    return arrow;
}

void VarListDialog::OnSearch() {
    RunVarSearch(block_, captionControl_.get(), this);
    UpdateSearchButtons();
    Button(kIdSearch)->setDefault(false);
    FocusRoleField();
}

void VarListDialog::OnFullList() {
    block_.ShowFullList(captionControl_.get());
    UpdateSearchButtons();
    Button(kIdFullList)->setDefault(false);
    FocusRoleField();
}

bool VarListDialog::eventFilter(QObject* watched, QEvent* e) {
    // A click in the description box sends the focus back where the user was choosing.
    if ((watched == description_ || watched == description_->viewport()) &&
        e->type() == QEvent::MouseButtonRelease)
        FocusRoleField();
    return IdDialog::eventFilter(watched, e);
}

}  // namespace tb
