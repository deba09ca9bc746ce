#include "shell/DlgControlIds.h"

namespace tb {

namespace {
constexpr char kIdProperty[] = "controlId";
}  // namespace

void SetControlId(QWidget* control, int id) {
    control->setProperty(kIdProperty, id);
    control->setObjectName(QStringLiteral("id%1").arg(id));
}

QWidget* ControlById(const QWidget* dialog, int id) {
    if (!dialog) return nullptr;
    for (QWidget* w : dialog->findChildren<QWidget*>())
        if (w->property(kIdProperty).toInt() == id) return w;
    return nullptr;
}

}  // namespace tb
