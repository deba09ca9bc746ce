#include "app/AboutDlg.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace tb {

AboutDlg::AboutDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("aboutDlg"));
    setWindowTitle(QStringLiteral("About Tabulor"));
    auto* column = new QVBoxLayout(this);
    auto* name = new QLabel(QStringLiteral("<b>Tabulor</b>"), this);
    name->setObjectName(QStringLiteral("productName"));
    column->addWidget(name);
    auto* version =
        new QLabel(QStringLiteral("Version %1").arg(QCoreApplication::applicationVersion()), this);
    version->setObjectName(QStringLiteral("productVersion"));
    column->addWidget(version);
    column->addWidget(new QLabel(
        QStringLiteral("A statistics program for teaching and small research projects."), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    column->addWidget(buttons);
}

}  // namespace tb
