#include "recode/wizards/RecodeDialogs.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/qt/QtText.h"
#include "recode/wizards/CustomRules.h"
#include "shell/DlgControlIds.h"
#include "shell/ModalRunner.h"

namespace tb {

EditRecodeDlg::EditRecodeDlg(std::int32_t kind, QWidget* parent) : IdDialog(parent) {
    setWindowTitle(QStringLiteral("EDITING RECODE WIZARD"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("This variable was created using the following recode option:")));
    auto* name = Bind(new QLineEdit(FromCp1252(RecodeKindName(kind))), 1067);
    name->setReadOnly(true);
    layout->addWidget(name);
    auto* edit = Bind(new QRadioButton(QStringLiteral("Edit recode information")), 1161);
    remove_ = Bind(new QRadioButton(QStringLiteral("Remove recode")), 1162);
    edit->setChecked(true);
    layout->addWidget(edit);
    layout->addWidget(remove_);
    layout->addWidget(MakeOkCancel());
}

void EditRecodeDlg::OnOk() {
    choice = remove_->isChecked() ? 1 : 0;
    accept();
}

RecodeFunctionsDlg::RecodeFunctionsDlg(QWidget* parent) : IdDialog(parent) {
    setWindowTitle(QStringLiteral("Recode functions"));
    auto* layout = new QVBoxLayout(this);
    auto* list = Bind(new QListWidget, 1398);
    for (const std::string& line : RecodeFunctionLines()) list->addItem(FromCp1252(line));
    list->setMinimumSize(720, 420);
    layout->addWidget(list);
    layout->addWidget(MakeOkCancel());
    if (QWidget* cancel = Control(kIdCancel)) cancel->hide();
}

MissingCategoriesDlg::MissingCategoriesDlg(const RecodeHeader& h, QWidget* parent)
    : IdDialog(parent), header(h) {
    setWindowTitle(QStringLiteral("MISSING DATA CATEGORIES"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Category Labels"));
    auto* inner = new QVBoxLayout(group);
    auto* text = new QLabel(QStringLiteral(
        "You may enter three category labels which will be treated as missing data when this "
        "recode is created."));
    text->setWordWrap(true);
    inner->addWidget(text);
    for (int i = 0; i < 3; ++i) {
        edits_[static_cast<std::size_t>(i)] =
            Bind(new QLineEdit(FromCp1252(header.Label(i))), 1141 + i);
        edits_[static_cast<std::size_t>(i)]->setMaxLength(10);
        inner->addWidget(edits_[static_cast<std::size_t>(i)]);
    }
    layout->addWidget(group);
    layout->addWidget(MakeOkCancel());
}

void MissingCategoriesDlg::OnOk() {
    std::array<std::string, 3> labels;
    for (std::size_t i = 0; i < 3; ++i) {
        const auto label = StorableText(edits_[i]->text(), edits_[i]);
        if (!label) return;
        labels[i] = *label;
    }
    entered = StoreMissingCategories(header, labels);
    accept();
}

QPushButton* AssignMissingButton(RecodeInfo& r, QWidget* page) {
    auto* button = new QPushButton(QStringLiteral("Assign Missing Categories"));
    SetControlId(button, 1401);
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, page, [&r, page] {
        MissingCategoriesDlg dlg(r.header, page);
        if (RunModal(dlg) != QDialog::Accepted) return;
        r.header = dlg.header;
        r.missingAssigned = dlg.entered;
    });
    return button;
}

}  // namespace tb
