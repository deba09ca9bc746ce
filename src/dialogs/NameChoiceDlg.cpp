#include "dialogs/NameChoiceDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/qt/QtText.h"
#include "shell/DlgControlIds.h"
#include "dialogs/SmallDialogRules.h"

namespace tb {

NameChoiceDlg::NameChoiceDlg(const QString& text, const QString& first, const QString& second,
                             const std::string& name, bool cancel, QWidget* parent, int maxChars)
    : QDialog(parent), maxChars_(maxChars) {
    auto* layout = new QVBoxLayout(this);
    text_ = new QLabel(text, this);
    text_->setWordWrap(true);
    SetControlId(text_, kText);
    layout->addWidget(text_);
    name_ = new QLineEdit(FromCp1252(name.substr(0, std::size_t(maxChars))), this);
    name_->setMaxLength(maxChars);
    SetControlId(name_, kNameBox);
    if (!first.isEmpty()) {
        auto* group = new QButtonGroup(this);
        auto* a = new QRadioButton(first, this);
        auto* b = new QRadioButton(second, this);
        SetControlId(a, kFirstChoice);
        SetControlId(b, kSecondChoice);
        group->addButton(a, 0);
        group->addButton(b, 1);
        layout->addWidget(a);
        layout->addWidget(b);
        name_->setReadOnly(true);
        connect(group, &QButtonGroup::idClicked, this, &NameChoiceDlg::Choose);
    }
    layout->addWidget(name_);
    auto buttonSet =
        cancel ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::Ok;
    auto* buttons = new QDialogButtonBox(buttonSet, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    SetControlId(ok_, kIdOk);
    // OK waits for a choice: Return before one is made must not pass for either answer.
    ok_->setEnabled(first.isEmpty());
    if ((cancel_ = buttons->button(QDialogButtonBox::Cancel))) SetControlId(cancel_, kIdCancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &NameChoiceDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &NameChoiceDlg::reject);
    layout->addWidget(buttons);
}

std::string NameChoiceDlg::Name() const {
    return TypedLetters(name_->text()).bytes.substr(0, std::size_t(maxChars_));
}

bool NameChoiceDlg::NameStorable() {
    return name_->isReadOnly() || StorableText(name_->text(), name_).has_value();
}

void NameChoiceDlg::accept() {
    if (!NameStorable()) return;
    QDialog::accept();
}

void NameChoiceDlg::Choose(int choice) {
    choice_ = choice;
    ok_->setEnabled(true);
    name_->setReadOnly(choice != 1);
    if (choice == 1) {
        name_->setFocus();
        name_->selectAll();
    }
}

}  // namespace tb
