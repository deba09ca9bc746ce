#include "shell/DialogBar.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "shell/IdDialog.h"

namespace tb {

DialogBar::DialogBar(int templateId, int barId, QWidget* parent)
    : QFrame(parent), templateId_(templateId), barId_(barId) {
    setObjectName(QStringLiteral("bar%1").arg(templateId));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* inner = new QWidget(this);
    contents_ = new QVBoxLayout(inner);
    contents_->setAlignment(Qt::AlignTop);
    outer->addWidget(inner);
    // The border on the bar's right side.
    auto* border = new QFrame(this);
    border->setFrameShape(QFrame::VLine);
    border->setFrameShadow(QFrame::Sunken);
    outer->addWidget(border);
}

QWidget* DialogBar::AddControl(QWidget* control, int id) {
    controls_[id] = control;
    control->setProperty("tbId", id);
    if (!control->parent()) contents_->addWidget(control);

    if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        connect(spin, &QSpinBox::valueChanged, this,
                [this, id](int v) { emit Notify(id, BarNotify::SpinChanged, v); });
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        connect(edit, &QLineEdit::textChanged, this,
                [this, id] { emit Notify(id, BarNotify::EditChanged, 0); });
    } else if (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control)) {
        auto* button = static_cast<QAbstractButton*>(control);
        connect(button, &QAbstractButton::toggled, this,
                [this, id](bool on) { emit Notify(id, BarNotify::CheckChanged, on ? 1 : 0); });
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        connect(button, &QAbstractButton::clicked, this, [this, id] { emit Command(id); });
    }
    return control;
}

QWidget* DialogBar::Control(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

void DialogBar::keyPressEvent(QKeyEvent* e) {
    if (PressFocusedButton(*this, *e)) return;
    QFrame::keyPressEvent(e);
}

}  // namespace tb
