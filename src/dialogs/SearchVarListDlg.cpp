#include "dialogs/SearchVarListDlg.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/qt/QtText.h"
#include "shell/CTabulorDoc.h"
#include "shell/DlgControlIds.h"
#include "dialogs/SmallDialogRules.h"
#include "dialogs/VarListSearch.h"

namespace tb {

SearchVarListDlg::SearchVarListDlg(VarSelection& block, QWidget* parent)
    : QDialog(parent), block_(block) {
    setWindowTitle(QStringLiteral("Search Variable List"));
    const bool old = OldFile();
    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(QString::fromLatin1(SearchHintText(old)), this);
    hint->setWordWrap(true);
    SetControlId(hint, kHint);
    layout->addWidget(hint);
    const std::array<std::string, 3> remembered =
        block.document ? block.document->searchTexts : std::array<std::string, 3>{};
    for (int i = 0; i < 3; ++i) {
        auto* box = new QLineEdit(FromCp1252(remembered[std::size_t(i)]), this);
        SetControlId(box, kFirstBox + i);
        box->setEnabled(i == 0 || !old);
        layout->addWidget(box);
    }
    auto* options = new QGroupBox(QStringLiteral("Search Options"), this);
    auto* optionsLayout = new QVBoxLayout(options);
    auto* all = new QRadioButton(
        QStringLiteral("Select variables which contain ALL of the above words."), options);
    auto* any = new QRadioButton(
        QStringLiteral("Select variables which contain ANY of the above words."), options);
    SetControlId(all, kSearchAllButton);
    SetControlId(any, kSearchAnyButton);
    optionsLayout->addWidget(all);
    optionsLayout->addWidget(any);
    layout->addWidget(options);
    if (old) {
        all->setEnabled(false);
        any->setEnabled(false);
    } else {
        const int option = SearchOptionButton(block.document ? block.document->searchSetting : 0);
        (option == kSearchAnyButton ? any : all)->setChecked(true);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* clear = buttons->addButton(QStringLiteral("Clear &All"), QDialogButtonBox::ResetRole);
    SetControlId(clear, kClearAll);
    SetControlId(buttons->button(QDialogButtonBox::Ok), kIdOk);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), kIdCancel);
    connect(clear, &QPushButton::clicked, this, &SearchVarListDlg::ClearAll);
    connect(buttons, &QDialogButtonBox::accepted, this, &SearchVarListDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SearchVarListDlg::reject);
    layout->addWidget(buttons);

    auto* focus = ControlAs<QLineEdit>(this, kFirstBox + SearchFocusBox(remembered, old));
    focus->setFocus();
    focus->selectAll();
}

bool SearchVarListDlg::OldFile() const {
    return block_.dataSet && block_.dataSet->header.Version() < 4;
}

std::array<std::string, 3> SearchVarListDlg::Words() const {
    std::array<std::string, 3> words;
    for (int i = 0; i < 3; ++i)
        words[std::size_t(i)] = ToCp1252(ControlAs<QLineEdit>(this, kFirstBox + i)->text());
    return words;
}

void SearchVarListDlg::ClearAll() {
    for (int i = 0; i < 3; ++i) ControlAs<QLineEdit>(this, kFirstBox + i)->clear();
}

void SearchVarListDlg::accept() {
    if (!block_.dataSet) return;
    // A letter no name or description can hold is refused, named, not searched for as "?"
    // (which would find every text holding one).
    for (int i = 0; i < 3; ++i) {
        auto* box = ControlAs<QLineEdit>(this, kFirstBox + i);
        if (!StorableText(box->text(), box)) return;
    }
    const std::array<std::string, 3> words = Words();
    const auto* any = ControlAs<QRadioButton>(this, kSearchAnyButton);
    const bool all = OldFile() || !any->isChecked();
    if (!SearchVarList(*block_.dataSet, words, all, block_.analyzerOnly != 0, matches_)) {
        ControlById(this, kFirstBox)->setFocus();
        return;
    }
    if (block_.document) {
        block_.document->searchTexts = words;
        if (!OldFile()) block_.document->searchSetting = all ? kSearchAllButton : kSearchAnyButton;
    }
    QDialog::accept();
}

int RunSearchVarListDlg(VarSelection& block, TextControl* caption, QWidget* parent) {
    SearchVarListDlg dlg(block, parent);
    if (dlg.exec() != QDialog::Accepted) return 0;
    block.ApplySearch(dlg.Matches(), caption);
    return 1;
}

}  // namespace tb
