#include "shell/IdDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

#include "shell/CommandIds.h"
#include "shell/DialogKeys.h"
#include "shell/PostedEvent.h"

namespace tb {

bool PressFocusedButton(QWidget& host, QKeyEvent& e) {
    if (e.key() != Qt::Key_Return && e.key() != Qt::Key_Enter) return false;
    auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
    const bool focused = button && host.isAncestorOf(button) && button->isEnabled() &&
                         button->isVisible();
    if (ButtonForReturn(focused, false) != ReturnPress::FocusedButton) return false;
    e.accept();
    button->click();
    return true;
}

IdDialog::IdDialog(QWidget* parent) : QDialog(parent) {}

QWidget* IdDialog::Control(int id) const {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

QPushButton* IdDialog::Button(int id) const {
    return Control<QPushButton>(id);
}

void IdDialog::BindWidget(QWidget* widget, int id) {
    controls_[id] = widget;
    widget->setObjectName(QStringLiteral("control%1").arg(id));
}

void IdDialog::MakeDefault(int id) {
    for (const auto& [controlId, widget] : controls_)
        if (auto* button = qobject_cast<QPushButton*>(widget)) button->setDefault(controlId == id);
}

QWidget* IdDialog::MakeOkCancel() {
    // The row belongs to the dialog from the start: a button only becomes its dialog's default
    // when it already has the dialog above it, or the dialog later takes its first button.
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    auto* ok = Bind(new QPushButton(QStringLiteral("OK")), kIdOk);
    auto* cancel = Bind(new QPushButton(QStringLiteral("Cancel")), kIdCancel);
    layout->addWidget(ok);
    layout->addWidget(cancel);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { OnOk(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    return row;
}

bool IdDialog::event(QEvent* e) {
    if (e->type() == PostedEvent::EventType()) {
        auto* posted = static_cast<PostedEvent*>(e);
        if (posted->kind() == PostedEvent::Kind::Message && posted->id() == kMsgMakeDefault) {
            MakeDefault(static_cast<int>(posted->arg()));
            return true;
        }
        if (posted->kind() == PostedEvent::Kind::Command)
            OnPostedCommand(posted->id(), posted->arg());
        return true;
    }
    return QDialog::event(e);
}

void IdDialog::keyPressEvent(QKeyEvent* e) {
    // A button that is not auto-default passes Return on to the dialog's default (a role's
    // arrow while a role is being chosen): the button the user is on is the one meant.
    if (PressFocusedButton(*this, *e)) return;
    QDialog::keyPressEvent(e);
}

void IdDialog::reject() {
    // Esc, the close box and Cancel all cancel through OnCancel, which ends in QDialog::reject.
    if (cancelling_) {
        QDialog::reject();
        return;
    }
    cancelling_ = true;
    OnCancel();
    cancelling_ = false;
}

}  // namespace tb
