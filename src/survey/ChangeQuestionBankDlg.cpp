#include "survey/ChangeQuestionBankDlg.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/Reporter.h"
#include "platform/Text.h"
#include "platform/qt/QtText.h"
#include "shell/DlgControlIds.h"

namespace tb {

ChangeQuestionBankDlg::ChangeQuestionBankDlg(const std::filesystem::path& folder,
                                             const std::string& current, QWidget* parent)
    : QDialog(parent), folder_(folder) {
    setWindowTitle(QStringLiteral("Change Question Bank"));
    auto* layout = new QVBoxLayout(this);

    create_ = WithControlId(
        new QRadioButton(QStringLiteral("Create new Question Bank with the following name:"), this),
        kCreateChoice);
    layout->addWidget(create_);
    name_ = WithControlId(new QLineEdit(this), kNameBox);
    name_->setMaxLength(kBankNameLength);
    layout->addWidget(name_);
    layout->addWidget(
        WithControlId(new QLabel(QStringLiteral("and description:"), this), kAndDescription));
    description_ = WithControlId(new QLineEdit(this), kDescriptionBox);
    description_->setMaxLength(kBankDescriptionLength);
    description_->setMinimumWidth(description_->fontMetrics().averageCharWidth() *
                                  kBankDescriptionLength);
    layout->addWidget(description_);

    change_ = WithControlId(
        new QRadioButton(QStringLiteral("Change to the Question Bank highlighted below."), this),
        kChangeChoice);
    layout->addWidget(change_);
    auto* group = WithControlId(
        new QGroupBox(QStringLiteral("Select Existing Question Bank "), this), kGroup);
    auto* inner = new QVBoxLayout(group);
    list_ = WithControlId(new QListWidget(group), kBankList);
    inner->addWidget(list_);
    shown_ = WithControlId(new QLineEdit(group), kDescriptionShown);
    shown_->setReadOnly(true);
    inner->addWidget(shown_);
    layout->addWidget(group);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), kIdOk);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), kIdCancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &ChangeQuestionBankDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ChangeQuestionBankDlg::reject);
    layout->addWidget(buttons);

    connect(create_, &QRadioButton::clicked, this, [this] { Choose(0); });
    connect(change_, &QRadioButton::clicked, this, [this] { Choose(1); });
    connect(list_, &QListWidget::currentRowChanged, this, &ChangeQuestionBankDlg::Highlight);

    banks_ = ListBanks(folder_);
    result_.highlighted = AsciiUpper(current);
    if (banks_.empty()) {
        CurrentReporter().Message(kNoBanksMessage, {}, MsgIcon::Information);
        // With nothing to change to, creating a bank is the one choice left.
        Choose(0);
        change_->setEnabled(false);
        return;
    }
    int row = 0;
    int widest = 0;
    for (std::size_t i = 0; i < banks_.size(); ++i) {
        list_->addItem(FromCp1252(banks_[i].name));
        if (banks_[i].name == result_.highlighted) row = static_cast<int>(i);
        // Each file is read once: the highlight shows the text kept here.
        const auto text = ReadBankDescription(banks_[i].path);
        shownTexts_.push_back(FromCp1252(text ? *text : std::string(kBankProblemText)));
        if (text) widest = std::max(widest, shown_->fontMetrics().horizontalAdvance(shownTexts_.back()));
    }
    // Every listed bank's description shows whole, without scrolling the box.
    const int frame = 2 * shown_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, shown_);
    shown_->setMinimumWidth(std::max(description_->minimumWidth(), widest + frame + 8));
    Choose(1);
    list_->setCurrentRow(row);
    Highlight(row);
}

void ChangeQuestionBankDlg::Highlight(int row) {
    if (row < 0 || row >= static_cast<int>(banks_.size())) return;
    result_.highlighted = banks_[static_cast<std::size_t>(row)].name;
    shown_->setText(shownTexts_[static_cast<std::size_t>(row)]);
    shown_->setCursorPosition(0);  // a long description is read from its start
}

void ChangeQuestionBankDlg::Choose(int choice) {
    create_->setChecked(choice == 0);
    change_->setChecked(choice == 1);
    name_->setEnabled(choice == 0);
    description_->setEnabled(choice == 0);
    if (choice == 0) name_->setFocus();
}

void ChangeQuestionBankDlg::accept() {
    const int choice = create_->isChecked() ? 0 : 1;
    // A new bank's name and description are stored: letters they cannot hold are refused.
    std::optional<std::string> typedName = ToCp1252(name_->text());
    std::optional<std::string> description = ToCp1252(description_->text());
    if (choice == 0) {
        typedName = StorableText(name_->text(), name_);
        description = typedName ? StorableText(description_->text(), description_) : std::nullopt;
        if (!description) return;
    }
    const std::string name(Trim(*typedName));
    if (choice == 0) {
        if (name.empty()) {
            CurrentReporter().Message(kBankNeedsNameMessage);
            name_->setFocus();
            return;
        }
        if (!IsPlainBankName(name)) {
            CurrentReporter().Message(kBankNameRuleMessage);
            name_->setFocus();
            name_->selectAll();
            return;
        }
    }
    result_.accepted = true;
    result_.choice = choice;
    result_.name = name;
    result_.description = *description;
    QDialog::accept();
}

}  // namespace tb
