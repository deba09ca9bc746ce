/*
 * Keeps the picked questions in picks_ and shows them in two places, the entry box as text and the
 * combo box as names. The arrow and a double click add to picks_ and then rewrite both boxes,
 * while typing rebuilds picks_ and refills the combo box alone. OK accepts the dialog once
 * something is picked. The two functions at the end wrap modal dialogs as callbacks that return
 * nullopt when the user backs out.
 */
#include "survey/QuestionBankDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "dialogs/DupVarNameDlg.h"
#include "dialogs/GraphicNameDlg.h"
#include "platform/Reporter.h"
#include "platform/qt/QtText.h"
#include "shell/ModalRunner.h"
#include "shell/VarSelection.h"

namespace tb {

QuestionBankDlg::QuestionBankDlg(VarSelection& block, const std::string& bankName, QWidget* parent)
    : VarListDialog(block, parent) {
    auto* area = new QWidget(this);
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    entry_ = Bind(new QLineEdit, kIdBankEntry);
    chosen_ = Bind(new QComboBox, kIdBankChosen);
    chosen_->setMinimumWidth(220);
    auto* clearAll = Bind(new QPushButton(QStringLiteral("Clear &All")), kIdBankClearAll);
    // Without this, Enter pressed in the entry box could trigger this button and wipe the picks.
    clearAll->setAutoDefault(false);
    auto* note = Bind(
        new QLabel(QStringLiteral(
            "Variables will be added to your data file in the order that they are selected. (* "
            "indicates variable can be used in VovaZozorazo task.)")),
        kIdBankNote);
    note->setWordWrap(true);
    note->setMaximumWidth(260);
    grid->addWidget(new QLabel(QStringLiteral("Questions to add:")), 0, 0, 1, 2);
    grid->addWidget(MakeArrow(kIdBankArrow), 1, 0);
    grid->addWidget(entry_, 1, 1);
    grid->addWidget(chosen_, 2, 1);
    grid->addWidget(clearAll, 3, 1);
    grid->addWidget(note, 4, 0, 1, 2);
    grid->setRowStretch(5, 1);
    Build(QStringLiteral("Select from Question Bank: ") + FromCp1252(bankName), area);

    connect(Button(kIdBankArrow), &QPushButton::clicked, this, &QuestionBankDlg::OnArrow);
    connect(clearAll, &QPushButton::clicked, this, &QuestionBankDlg::OnClearAll);
    // textEdited fires for typing but not for setText or clear. With textChanged, showing 60 picks
    // added by the arrow would parse them back as typed text and cut them to kMostTyped.
    connect(entry_, &QLineEdit::textEdited, this, &QuestionBankDlg::OnEntryEdited);
    Block().markAnalyzer = 1;
    BindBlock();
}

QuestionBankDlg::~QuestionBankDlg() = default;

void QuestionBankDlg::FocusRoleField() {
    chosen_->setFocus(Qt::OtherFocusReason);
}

void QuestionBankDlg::ShowChosen(bool entryToo) {
    ListChosen();
    if (entryToo) entry_->setText(FromCp1252(picks_.Text()));
    FocusRoleField();
}

void QuestionBankDlg::ListChosen() {
    chosen_->clear();
    for (int n : picks_.chosen) chosen_->addItem(FromCp1252(Block().VarName(n)), n);
}

void QuestionBankDlg::OnArrow() {
    // In list order, whatever order they were highlighted in.
    for (int row = 0; row < List()->count(); ++row) {
        QListWidgetItem* item = List()->item(row);
        // Add gives 1 for a question already picked, so duplicates don't end the loop; 0 means the
        // list is full, and stopping there shows the message once.
        if (item->isSelected() && !picks_.Add(item->data(Qt::UserRole).toInt())) break;
    }
    ShowChosen(true);
}

void QuestionBankDlg::OnListDoubleClick() {
    if (QListWidgetItem* item = List()->currentItem()) picks_.Add(item->data(Qt::UserRole).toInt());
    ShowChosen(true);
}

void QuestionBankDlg::OnClearAll() {
    picks_.Clear();
    entry_->clear();
    ShowChosen(false);
}

// The whole text is read again at each edit, so earlier picks last only while the text names them:
// cutting "3,5-7,1" to "3,5-7" drops 1.
void QuestionBankDlg::OnEntryEdited() {
    // The focus stays in the box while the list is typed ("1,3" is three keys).
    picks_.SetFromText(ToCp1252(entry_->text()), Block().NumVars());
    ListChosen();
}

void QuestionBankDlg::OnOk() {
    if (picks_.chosen.empty()) {
        CurrentReporter().Message(kNothingPickedMessage);
        FocusRoleField();
        return;
    }
    accept();
}

AskGraphicName GraphicNameAsker(QWidget* parent) {
    return [parent](const std::string& taken) -> std::optional<GraphicChoice> {
        GraphicNameDlg dlg(taken, parent);
        // A negative choice counts as giving up even when the dialog was accepted; 0 replaces the
        // taken graphic, and a higher one goes on with the typed name.
        if (RunModal(dlg) != QDialog::Accepted || dlg.Choice() < 0) return std::nullopt;
        return GraphicChoice{dlg.Choice() == 0, dlg.Name()};
    };
}

AskQuestionName QuestionNameAsker(DataSetFile& f, QWidget* parent) {
    // The data set is held by reference, so it must outlive the returned callback.
    return [&f, parent](int holder, const std::string& name) -> std::optional<std::string> {
        DupVarNameDlg dlg(f, holder, name, parent);
        if (RunModal(dlg) != QDialog::Accepted || dlg.Choice() != 1) return std::nullopt;
        return dlg.Name();
    };
}

}  // namespace tb
