#include "entry/EntryDialogs.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "datastore/DataSetFile.h"
#include "datastore/CaseNames.h"
#include "dialogs/SelectSubsetDlg.h"
#include "dialogs/SelectVariableDlg.h"
#include "dialogs/SelectVariableCheck.h"
#include "dialogs/SelectVariablesDlg.h"
#include "dialogs/VarListCombo.h"
#include "dialogs/VarNumberList.h"
#include "entry/EntryLists.h"
#include "entry/EntryRun.h"
#include "platform/CNumber.h"
#include "platform/Reporter.h"
#include "platform/qt/QtText.h"
#include "shell/ModalRunner.h"
#include "shell/VarSelection.h"

namespace tb {
namespace {

QString Q(const std::string& s) { return FromCp1252(s); }

std::string TrimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

// Names of cases 1 ... n through the case order.
std::vector<std::string> CaseNamesInOrder(DataSetFile& f) {
    EntryState s;
    std::vector<std::string> out;
    if (!ReadEntryOrder(f, s)) return out;
    for (std::int32_t k = 1; k <= f.header.NumCases(); ++k) {
        std::string name;
        GetCaseName(f, s.caseOrder[k - 1], name, 256);
        out.push_back(TrimRight(name));
    }
    return out;
}

}  // namespace

EntrySetupDlg::EntrySetupDlg(bool listing, DataSetFile& f, VarSelection& block,
                             EntryChoices& choices, QWidget* parent)
    : IdDialog(parent), listing_(listing), f_(f), block_(block), choices_(choices), work_(choices) {
    setWindowTitle(listing ? QStringLiteral("Listing Data") : QStringLiteral("Data Entry"));
    const bool mapOrTime = f.header.MapAttached() != 0 || f.header.TimeFile() != 0;
    options_ = EntryCaseOptions(listing, mapOrTime);
    auto* layout = new QVBoxLayout(this);

    auto* choice = new QGroupBox(QStringLiteral("Choose Cases and Variables"));
    auto* grid = new QGridLayout(choice);
    auto* casesLabel = Bind(new QLabel(QStringLiteral("Cases:")), kIdEntryCasesLabel);
    cases_ = Bind(new QComboBox, listing ? kIdListCases : kIdEntryCases);
    for (const std::string& o : options_) cases_->addItem(Q(o));
    vars_ = Bind(new QComboBox, listing ? kIdListVars : kIdEntryVars);
    vars_->addItems({QStringLiteral("All Variables"), QStringLiteral("Selected Variables")});
    grid->addWidget(casesLabel, 0, 0);
    grid->addWidget(cases_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Variables:")), 1, 0);
    grid->addWidget(vars_, 1, 1);
    reorder_ = Bind(new QCheckBox(QStringLiteral("Reorder cases")),
                    listing ? kIdListReorder : kIdEntryReorder);
    reorderText_ = Bind(new QLabel, listing ? kIdListReorderText : kIdEntryReorderText);
    reorderText_->setMinimumWidth(220);
    grid->addWidget(reorder_, 2, 0);
    grid->addWidget(reorderText_, 2, 1);
    layout->addWidget(choice);
    if (f.header.Version() == 104) {
        cases_->hide();
        casesLabel->setText(QString::fromLatin1(kSurveyOneCaseText));
    }

    if (listing) {
        questions_ = Bind(new QCheckBox(QStringLiteral("Enable Question Display")), kIdListQuestions);
        questions_->setChecked(work_.questionDisplay != 0);
        layout->addWidget(questions_);
    } else {
        auto* format = new QGroupBox(QStringLiteral("Entry Format"));
        auto* formatLayout = new QVBoxLayout(format);
        radios_[0] = Bind(new QRadioButton(QStringLiteral("Grid Entry")), kIdEntryGridRadio);
        radios_[1] = Bind(new QRadioButton(QStringLiteral("Question Entry (by case)")), kIdEntryByCaseRadio);
        radios_[2] = Bind(new QRadioButton(QStringLiteral("Question Entry (with grid)")), kIdEntryWithGridRadio);
        auto* group = new QButtonGroup(this);
        for (int k = 0; k < 3; ++k) {
            group->addButton(radios_[k], k);
            formatLayout->addWidget(radios_[k]);
        }
        radios_[std::clamp(work_.formRadio, 0, 2)]->setChecked(true);
        layout->addWidget(format);
        rekey_ = Bind(new QCheckBox(QStringLiteral("Enable Rekey Verification")), kIdEntryRekey);
        rekey_->setChecked(work_.rekey != 0);
        layout->addWidget(rekey_);
        connect(rekey_, &QCheckBox::clicked, this, &EntrySetupDlg::OnRekey);
        connect(radios_[1], &QRadioButton::clicked, this, &EntrySetupDlg::OnByCase);
    }
    layout->addWidget(MakeOkCancel());

    // First start: Next Case when there is one, else All Cases.
    int option = work_.caseOption;
    if (option < 0 || option >= static_cast<int>(options_.size())) option = 0;
    cases_->setCurrentIndex(option);
    lastCaseIndex_ = option;
    vars_->setCurrentIndex(work_.varOption == 1 ? 1 : 0);
    if (work_.orderVariable > 0) {
        reorder_->setChecked(true);
        reorderText_->setText(Q(work_.orderText));
    }
    connect(cases_, &QComboBox::activated, this, &EntrySetupDlg::OnCaseOption);
    connect(vars_, &QComboBox::activated, this, &EntrySetupDlg::OnVarOption);
    connect(reorder_, &QCheckBox::clicked, this, &EntrySetupDlg::OnReorder);
}

bool EntrySetupDlg::NextCaseShown() const {
    return !options_.empty() && options_.front() == "Next Case";
}

void EntrySetupDlg::OnCaseOption(int index) {
    if (busy_) return;
    busy_ = true;
    const std::string text = cases_->itemText(index).toStdString();
    if (text == "Variable Based Subset") {
        SelectSubsetDlg dialog(block_, this);
        RunModal(dialog);
        if (block_.matrix.conditions <= 0) cases_->setCurrentIndex(0);
    } else if (text == "Selected Cases") {
        if (!ChooseCases()) cases_->setCurrentIndex(work_.cases.empty() ? 0 : lastCaseIndex_);
    } else if (text == "Next Case") {
        if (reorder_->isChecked()) {
            CurrentReporter().Message(kNextCaseReorderMessage);
            cases_->setCurrentIndex(1);
        } else if (rekey_ && rekey_->isChecked()) {
            CurrentReporter().Message(kNextCaseRekeyMessage);
            cases_->setCurrentIndex(1);
        }
    }
    lastCaseIndex_ = cases_->currentIndex();
    busy_ = false;
}

bool EntrySetupDlg::ChooseCases() {
    if (f_.header.CaseNameVar() > 0) {
        EntryCasesDlg dialog(CaseNamesInOrder(f_), work_.casesArePositions ? std::vector<std::int32_t>{} : work_.cases,
                             f_.header.CaseListText(), this);
        if (RunModal(dialog) != QDialog::Accepted || dialog.cases.empty()) return false;
        work_.cases = dialog.cases;
        if (dialog.savedChanged) {
            f_.header.SetCaseListText(dialog.saved);
            f_.WriteHeader();
            if (onSavedList) onSavedList();
        }
    } else {
        SelectCasesDlg dialog(work_.typedCases, f_.header.NumCases(), this);
        if (RunModal(dialog) != QDialog::Accepted || dialog.cases.empty()) return false;
        work_.cases = dialog.cases;
        work_.typedCases = dialog.typed;
    }
    work_.casesArePositions = false;
    return true;
}

void EntrySetupDlg::OnVarOption(int index) {
    if (index != 1) return;
    EntryVarsDlg dialog(block_, f_.header.VarListText(), this);
    const bool ok = RunModal(dialog) == QDialog::Accepted;
    if (dialog.savedChanged) {
        f_.header.SetVarListText(dialog.saved);
        f_.WriteHeader();
        if (onSavedList) onSavedList();
    }
    if (!ok || block_.matrix.listed <= 0) vars_->setCurrentIndex(0);
}

EntryVarsDlg::EntryVarsDlg(VarSelection& block, std::string savedList, QWidget* parent)
    : SelectVariablesDlg(block, true, parent), saved(std::move(savedList)) {
    auto* row = new QWidget;
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    text_ = Bind(new QLineEdit, kIdCasesText);
    auto* usePrevious = Bind(new QPushButton(QStringLiteral("Use Previous List")), kIdUsePrevious);
    auto* saveCurrent = Bind(new QPushButton(QStringLiteral("Save Current List")), kIdSaveCurrent);
    usePrevious->setAutoDefault(false);
    saveCurrent->setAutoDefault(false);
    grid->addWidget(new QLabel(QStringLiteral("Variable numbers:")), 0, 0);
    grid->addWidget(text_, 0, 1, 1, 2);
    grid->addWidget(usePrevious, 1, 1);
    grid->addWidget(saveCurrent, 1, 2);
    // Below the description, above OK and Cancel.
    if (auto* outer = qobject_cast<QGridLayout*>(layout())) {
        QLayoutItem* item = outer->itemAtPosition(outer->rowCount() - 1, 0);
        QWidget* buttons = item ? item->widget() : nullptr;
        const int at = outer->rowCount() - (buttons ? 1 : 0);
        if (buttons) outer->removeWidget(buttons);
        outer->addWidget(row, at, 0, 1, 3);
        if (buttons) outer->addWidget(buttons, at + 1, 0, 1, 3);
    } else if (layout()) {
        layout()->addWidget(row);
    }
    usePrevious->setEnabled(!saved.empty());
    saveCurrent->setEnabled(false);
    ToText();
    // The typed numbers and the chosen list follow each other.
    connect(text_, &QLineEdit::textEdited, this, [this, saveCurrent] {
        FromText();
        saveCurrent->setEnabled(true);
    });
    auto follow = [this, saveCurrent] {
        if (fromText_) return;
        ToText();
        saveCurrent->setEnabled(true);
    };
    connect(Chosen()->model(), &QAbstractItemModel::rowsInserted, this, follow);
    connect(Chosen()->model(), &QAbstractItemModel::rowsRemoved, this, follow);
    connect(usePrevious, &QPushButton::clicked, this, [this] {
        text_->setText(Q(saved));
        FromText();
    });
    connect(saveCurrent, &QPushButton::clicked, this, [this, usePrevious] {
        saved = text_->text().toStdString().substr(0, 511);
        savedChanged = true;
        usePrevious->setEnabled(true);
    });
}

void EntryVarsDlg::ToText() {
    std::vector<std::int32_t> numbers;
    for (int k = 1; k <= Block().matrix.listed; ++k)
        numbers.push_back(Block().matrix.vars[static_cast<std::size_t>(k)].number);
    text_->setText(Q(FormatNumberRuns(numbers)));
}

void EntryVarsDlg::FromText() {
    fromText_ = true;
    const std::int32_t count = Block().dataSet ? Block().dataSet->header.NumVars() : 0;
    Chosen()->OnDeleteAll();
    for (std::int32_t v : ParsePickedCases(text_->text().toStdString(), count)) Chosen()->AddVariable(v);
    fromText_ = false;
}

void EntrySetupDlg::OnReorder(bool on) {
    if (!on) {
        reorderText_->clear();
        work_.orderVariable = 0;
        work_.orderText.clear();
        return;
    }
    if (NextCaseShown() && cases_->currentIndex() == 0) {
        CurrentReporter().Message(kReorderNextCaseMessage);
        reorder_->setChecked(false);
        return;
    }
    if (radios_[1] && radios_[1]->isChecked()) {
        CurrentReporter().Message(kReorderQuestionMessage);
        reorder_->setChecked(false);
        return;
    }
    const VarInfo kept = block_.matrix.vars[1];
    SelectVariableDlg dialog(block_, this);
    dialog.caption = kOrderCaption;
    dialog.SetRoles(kOrderEntryRole, kOrderEntryRole, kOrderOkRole);
    dialog.slot = 1;
    dialog.typeCheck = kSelectAny;
    const bool ok = RunModal(dialog) == QDialog::Accepted && dialog.chosenVariable > 0;
    block_.matrix.vars[1] = kept;
    if (!ok) {
        reorder_->setChecked(false);
        return;
    }
    work_.orderVariable = dialog.chosenVariable;
    work_.orderText = ReorderText(dialog.chosenVariable, TrimRight(dialog.chosenName));
    reorderText_->setText(Q(work_.orderText));
}

void EntrySetupDlg::OnRekey(bool on) {
    if (on && NextCaseShown() && cases_->currentIndex() == 0) {
        CurrentReporter().Message(kRekeyNextCaseMessage);
        rekey_->setChecked(false);
    }
}

void EntrySetupDlg::OnByCase() {
    if (reorder_->isChecked() && work_.orderVariable > 0) {
        CurrentReporter().Message(kQuestionReorderMessage);
        radios_[2]->setChecked(true);
        radios_[2]->setFocus();
    }
}

void EntrySetupDlg::OnOk() {
    work_.caseOption = cases_->currentIndex();
    work_.varOption = vars_->currentIndex();
    if (!reorder_->isChecked()) work_.orderVariable = 0;
    if (rekey_) work_.rekey = rekey_->isChecked() ? 1 : 0;
    if (questions_) work_.questionDisplay = questions_->isChecked() ? 1 : 0;
    for (int k = 0; k < 3; ++k)
        if (radios_[k] && radios_[k]->isChecked()) work_.formRadio = k;
    const std::string option = cases_->currentText().toStdString();
    if (option == "Variable Based Subset" && block_.matrix.conditions > 0) {
        work_.cases = SubsetPositions(f_, block_.matrix);
        work_.casesArePositions = true;
    } else if (option == "All Cases" && listing_) {
        work_.cases.clear();
    }
    choices_ = work_;
    accept();
}

SelectCasesDlg::SelectCasesDlg(const std::string& text, std::int32_t numCases, QWidget* parent)
    : IdDialog(parent), numCases_(numCases) {
    setWindowTitle(QStringLiteral("Select Cases"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Enter case numbers (for example 1-3,45,102):")));
    edit_ = Bind(new QLineEdit(Q(text)), kIdTypedCases);
    edit_->setMinimumWidth(280);
    layout->addWidget(edit_);
    layout->addWidget(Bind(new QLabel(Q(CFormat("Current number of cases: %d", numCases))),
                           kIdCurrentCases));
    layout->addWidget(MakeOkCancel());
}

void SelectCasesDlg::OnOk() {
    typed = edit_->text().toStdString();
    TypedCases t = ParseTypedCases(typed, numCases_);
    if (t.cases.empty()) {
        reject();
        return;
    }
    if (t.duplicates) CurrentReporter().Message(kDuplicateCasesMessage);
    if (t.full) {
        CurrentReporter().Message(kTooManyCasesMessage);
        return;
    }
    cases = std::move(t.cases);
    accept();
}

EntryCasesDlg::EntryCasesDlg(std::vector<std::string> names, std::vector<std::int32_t> chosen,
                             std::string savedList, QWidget* parent)
    : IdDialog(parent), cases(std::move(chosen)), saved(std::move(savedList)), names_(std::move(names)) {
    setWindowTitle(QStringLiteral("Selecting Cases for Data Entry"));
    auto* grid = new QGridLayout(this);
    list_ = Bind(new QListWidget, kIdAllCasesList);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (std::size_t k = 0; k < names_.size(); ++k)
        list_->addItem(Q(CFormat("%5d) ", static_cast<int>(k + 1)) + names_[k]));
    list_->setMinimumSize(220, 260);
    auto* arrow = Bind(new QPushButton(QStringLiteral("->")), kIdCasesArrow);
    combo_ = Bind(new QComboBox, kIdChosenCases);
    combo_->setMinimumWidth(200);
    text_ = Bind(new QLineEdit, kIdCasesText);
    auto* clear = Bind(new QPushButton(QStringLiteral("Clear &All")), kIdCasesClear);
    auto* usePrevious = Bind(new QPushButton(QStringLiteral("Use Previous List")), kIdUsePrevious);
    auto* saveCurrent = Bind(new QPushButton(QStringLiteral("Save Current List")), kIdSaveCurrent);
    for (QPushButton* b : {arrow, clear, usePrevious, saveCurrent}) b->setAutoDefault(false);
    grid->addWidget(new QLabel(QStringLiteral("All Cases")), 0, 0);
    grid->addWidget(list_, 1, 0, 6, 1);
    grid->addWidget(arrow, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Case")), 0, 2);
    grid->addWidget(combo_, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Case numbers:")), 2, 2);
    grid->addWidget(text_, 3, 2);
    grid->addWidget(clear, 4, 2);
    grid->addWidget(usePrevious, 5, 2);
    grid->addWidget(saveCurrent, 6, 2);
    grid->addWidget(MakeOkCancel(), 7, 0, 1, 3);
    saveCurrent->setEnabled(false);
    usePrevious->setEnabled(!saved.empty());
    Rewrite();
    connect(arrow, &QPushButton::clicked, this, &EntryCasesDlg::OnArrow);
    connect(list_, &QListWidget::itemDoubleClicked, this, &EntryCasesDlg::OnArrow);
    connect(clear, &QPushButton::clicked, this, [this, saveCurrent] {
        cases.clear();
        Rewrite();
        saveCurrent->setEnabled(false);
    });
    connect(text_, &QLineEdit::textEdited, this, [this, saveCurrent] {
        OnTextEdited();
        saveCurrent->setEnabled(true);
    });
    connect(usePrevious, &QPushButton::clicked, this, [this] {
        text_->setText(Q(saved));
        OnTextEdited();
    });
    connect(saveCurrent, &QPushButton::clicked, this, [this, usePrevious] {
        saved = text_->text().toStdString().substr(0, 511);
        savedChanged = true;
        usePrevious->setEnabled(true);
    });
}

void EntryCasesDlg::Rewrite() {
    combo_->clear();
    for (std::int32_t n : cases) {
        const std::string name = n >= 1 && n <= static_cast<std::int32_t>(names_.size()) ? names_[n - 1] : "";
        combo_->addItem(Q(CFormat("%d) ", n) + name));
    }
    text_->setText(Q(FormatCaseRuns(cases)));
}

void EntryCasesDlg::OnArrow() {
    if (cases.size() >= kMaxChosenCases) {
        CurrentReporter().Message("Can't add any more cases.");
        return;
    }
    for (int row = 0; row < list_->count(); ++row) {
        if (!list_->item(row)->isSelected()) continue;
        const std::int32_t n = row + 1;
        if (std::find(cases.begin(), cases.end(), n) == cases.end() && cases.size() < kMaxChosenCases)
            cases.push_back(n);
    }
    Rewrite();
    if (auto* b = Button(kIdSaveCurrent)) b->setEnabled(true);
}

void EntryCasesDlg::OnTextEdited() {
    cases = ParsePickedCases(text_->text().toStdString(), static_cast<std::int32_t>(names_.size()));
    combo_->clear();
    for (std::int32_t n : cases) combo_->addItem(Q(CFormat("%d) ", n) + names_[n - 1]));
}

EditCaseNameDlg::EditCaseNameDlg(const std::string& name, int limit, QWidget* parent)
    : IdDialog(parent), limit_(limit) {
    setWindowTitle(QString());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Case name:")));
    edit_ = Bind(new QLineEdit(Q(name)), kIdCaseNameEdit);
    edit_->setMinimumWidth(240);
    layout->addWidget(edit_);
    layout->addWidget(MakeOkCancel());
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Counted in the file's bytes, one a character; the cut keeps the letters as typed.
        bool cut = false;
        const std::string kept = LimitCaseName(ToCp1252(text), limit_, cut);
        if (!cut) return;
        CurrentReporter().Message(CFormat(kNameLimitFormat, limit_));
        edit_->setText(text.left(static_cast<qsizetype>(kept.size())));
    });
    edit_->selectAll();
}

void EditCaseNameDlg::OnOk() {
    // A name with letters the file cannot hold is refused whole; the box keeps it to be mended.
    if (!StorableText(edit_->text(), edit_)) return;
    accept();
}

std::string EditCaseNameDlg::Name() const { return TypedLetters(edit_->text()).bytes; }

MismatchDlg::MismatchDlg(const std::string& existing, const std::string& typed, QWidget* parent)
    : IdDialog(parent) {
    setWindowTitle(QString());
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("Mismatch"));
    auto* grid = new QGridLayout(box);
    existing_ = Bind(new QRadioButton(QStringLiteral("Use Existing Value:")), kIdMismatchExisting);
    new_ = Bind(new QRadioButton(QStringLiteral("Use New Value:")), kIdMismatchNew);
    grid->addWidget(existing_, 0, 0);
    grid->addWidget(new QLabel(Q(existing)), 0, 1);
    grid->addWidget(new_, 1, 0);
    grid->addWidget(new QLabel(Q(typed)), 1, 1);
    existing_->setChecked(true);
    layout->addWidget(box);
    layout->addWidget(MakeOkCancel());
}

int MismatchDlg::Choice() const {
    if (existing_->isChecked()) return 0;
    if (new_->isChecked()) return 1;
    return -1;
}

MultiResponseDlg::MultiResponseDlg(const std::vector<std::string>& labels, const std::string& given,
                                   bool readOnly, QWidget* parent)
    : IdDialog(parent), answer(given), readOnly_(readOnly) {
    setWindowTitle(QStringLiteral("Multiple Response Answers"));
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel(QStringLiteral(
        "Please click on any category that should be checked.  If this question has no correct "
        "answers, click the no grading button."));
    prompt->setWordWrap(true);
    layout->addWidget(prompt);
    list_ = Bind(new QListWidget, kIdAnswerList);
    for (std::size_t k = 0; k < labels.size(); ++k) {
        auto* item = new QListWidgetItem(Q(labels[k]), list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(k < given.size() && given[k] == '1' ? Qt::Checked : Qt::Unchecked);
    }
    layout->addWidget(list_);
    auto* noGrading = Bind(new QPushButton(QStringLiteral("No Grading")), kIdNoGrading);
    noGrading->setAutoDefault(false);
    layout->addWidget(noGrading);
    layout->addWidget(MakeOkCancel());
    if (readOnly) {
        prompt->clear();
        noGrading->hide();
        list_->setEnabled(false);
    }
    connect(noGrading, &QPushButton::clicked, this, [this] {
        answer.assign(static_cast<std::size_t>(list_->count()), '*');
        accept();
    });
}

void MultiResponseDlg::OnOk() {
    if (!readOnly_) {
        answer.clear();
        for (int k = 0; k < list_->count(); ++k)
            answer.push_back(list_->item(k)->checkState() == Qt::Checked ? '1' : '0');
    }
    accept();
}

}  // namespace tb
