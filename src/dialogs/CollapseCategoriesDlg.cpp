#include "dialogs/CollapseCategoriesDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/qt/QtText.h"
#include "shell/DlgControlIds.h"
#include "dialogs/SmallDialogRules.h"

namespace tb {

CollapseCategoriesDlg::CollapseCategoriesDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Collapse Categories"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* label = new QLineEdit(this);
    label->setMaxLength(kNewNameChars);
    SetControlId(label, kLabelBox);
    form->addRow(QStringLiteral("New Category label"), label);
    layout->addLayout(form);
    auto* action = new QGroupBox(QStringLiteral("Action"), this);
    auto* actionLayout = new QVBoxLayout(action);
    auto* create = new QRadioButton(QStringLiteral("Create New collapsed category"), action);
    auto* convert = new QRadioButton(QStringLiteral("Convert to Missing Data (Drop)"), action);
    SetControlId(create, kCreate);
    SetControlId(convert, kConvert);
    create->setChecked(true);
    actionLayout->addWidget(create);
    actionLayout->addWidget(convert);
    layout->addWidget(action);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), kIdOk);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), kIdCancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CollapseCategoriesDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CollapseCategoriesDlg::reject);
    layout->addWidget(buttons);
    label->setFocus();
}

void CollapseCategoriesDlg::accept() {
    convert_ = ControlAs<QRadioButton>(this, kConvert)->isChecked() ? 1 : 0;
    auto* box = ControlAs<QLineEdit>(this, kLabelBox);
    const auto typed = StorableText(box->text(), box);
    if (!typed) return;
    label_ = CollapsedLabel(*typed, convert_ != 0);
    box->setText(FromCp1252(label_));
    QDialog::accept();
}

}  // namespace tb
