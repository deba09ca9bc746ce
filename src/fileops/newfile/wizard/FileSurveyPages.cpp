#include "fileops/newfile/wizard/FileSurveyPages.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/VariableListDlg.h"
#include "dialogs/WizardRules.h"
#include "fileops/newfile/wizard/FileNewSheet.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "platform/qt/QtText.h"
#include "shell/CTabulorDoc.h"
#include "shell/DlgControlIds.h"
#include "shell/ModalRunner.h"
#include "shell/VarSelection.h"
#include "survey/QuestionBank.h"
#include "survey/QuestionBankDlg.h"

namespace tb {

using namespace newfilewiz;

namespace {

QLabel* Wrapped(QWidget* page, const QString& text) {
    auto* l = new QLabel(text, page);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

}  // namespace

// ---- the survey page ----

FileSurvey::FileSurvey(FileNewSheet& sheet, SurveyWizardChoice& choice)
    : WizardPage(kSurveyPage, {}), sheet_(sheet), c_(choice) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Name of project folder (required):"), this), 0, 0);
    folder_ = WithControlId(new QLineEdit(this), kProjectFolder);
    folder_->setMaxLength(200);
    grid->addWidget(folder_, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("File Description (optional):"), this), 2, 0);
    description_ = WithControlId(new QLineEdit(this), kDescription);
    description_->setMaxLength(static_cast<int>(kDescriptionTyped));
    description_->setMinimumWidth(description_->fontMetrics().averageCharWidth() * 64);
    grid->addWidget(description_, 3, 0, 1, 2);
    auto* type = new QGroupBox(QStringLiteral("Type of master file"), this);
    auto* typeLayout = new QVBoxLayout(type);
    auto* typeGroup = new QButtonGroup(this);
    const char* types[3] = {"Survey file", "Test file", "Study file"};
    for (int i = 0; i < 3; ++i) {
        types_[static_cast<std::size_t>(i)] =
            WithControlId(new QRadioButton(QString::fromLatin1(types[i]), type), 1161 + i);
        typeGroup->addButton(types_[static_cast<std::size_t>(i)]);
        typeLayout->addWidget(types_[static_cast<std::size_t>(i)]);
    }
    auto* pw = new QGroupBox(QStringLiteral("Password checking"), this);
    auto* pwLayout = new QVBoxLayout(pw);
    auto* pwGroup = new QButtonGroup(this);
    const char* pws[3] = {"No checking", "Must enter valid Password",
                          "Each Password can only be used one time"};
    for (int i = 0; i < 3; ++i) {
        passwords_[static_cast<std::size_t>(i)] =
            WithControlId(new QRadioButton(QString::fromLatin1(pws[i]), pw), 1164 + i);
        pwGroup->addButton(passwords_[static_cast<std::size_t>(i)]);
        pwLayout->addWidget(passwords_[static_cast<std::size_t>(i)]);
    }
    grid->addWidget(type, 4, 0);
    grid->addWidget(pw, 4, 1);
    grid->setRowStretch(5, 1);
}

void FileSurvey::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizNext);
    types_[static_cast<std::size_t>(std::clamp(c_.fileType, 0, 2))]->setChecked(true);
    passwords_[static_cast<std::size_t>(std::clamp(c_.passwordChecking, 0, 2))]->setChecked(true);
    description_->setText(FromCp1252(sheet_.state.description));
    folder_->setText(FromCp1252(c_.folderName));
    folder_->setFocus();
}

bool FileSurvey::Keep() {
    const auto description = StorableText(description_->text(), description_);
    const auto folder = description ? StorableText(folder_->text(), folder_) : std::nullopt;
    if (!folder) return false;
    sheet_.state.description = *description;
    c_.folderName = *folder;
    for (int i = 0; i < 3; ++i) {
        if (types_[static_cast<std::size_t>(i)]->isChecked()) c_.fileType = i;
        if (passwords_[static_cast<std::size_t>(i)]->isChecked()) c_.passwordChecking = i;
    }
    return true;
}

int FileSurvey::OnWizardBack() {
    if (!Keep()) return -1;
    return kKindPage;
}

int FileSurvey::OnWizardNext() {
    if (!Keep()) return -1;
    if (!LeaveSurveyPage(sheet_.Document().dataFolder, c_, CurrentReporter())) {
        folder_->setFocus();
        return -1;
    }
    // The master is made before its page shows, so that a failure keeps this page; the
    // folder just made goes again, and the same name can be tried once more.
    sheet_.DiscardFile();
    if (!CreateSurveyMaster(sheet_.Document(), sheet_.state.description, c_)) {
        RemoveMadeFolder(c_, c_.projectFolder);
        folder_->setFocus();
        return -1;
    }
    sheet_.MarkFileMade();
    return kSurvey2Page;
}

// ---- the master file page ----

FileSurvey2::FileSurvey2(FileNewSheet& sheet, SurveyWizardChoice& choice)
    : WizardPage(kSurvey2Page, {}), sheet_(sheet), c_(choice) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(Wrapped(this, QStringLiteral(
                                      "The master file has been created.  You may take questions "
                                      "(variables) from a question bank now, or define them "
                                      "later with the Define and Edit Variables task.")),
                    0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Question banks:"), this), 1, 0);
    banks_ = WithControlId(new QListWidget(this), kBankList);
    grid->addWidget(banks_, 2, 0, 1, 2);
    bankText_ = WithControlId(new QLineEdit(this), kBankDescription);
    bankText_->setReadOnly(true);
    grid->addWidget(bankText_, 3, 0, 1, 2);
    select_ = WithControlId(new QPushButton(QStringLiteral("Select Variables"), this),
                            kSelectVariables);
    view_ = WithControlId(new QPushButton(QStringLiteral("View Current Variables"), this),
                          kViewVariables);
    grid->addWidget(select_, 4, 0);
    grid->addWidget(view_, 4, 1);
    grid->setRowStretch(2, 1);
    select_->setEnabled(false);
    connect(banks_, &QListWidget::currentRowChanged, this, [this] { OnBankChanged(); });
    connect(select_, &QPushButton::clicked, this, [this] { OnSelectVariables(); });
    connect(view_, &QPushButton::clicked, this, [this] { OnViewVariables(); });
}

void FileSurvey2::OnSetActive() {
    // Next only: the project folder is made by now, and going back would only ask for
    // another name.
    Sheet()->SetWizardButtons(kWizNext);
    // The survey page's Next made the master anew.
    view_->setEnabled(sheet_.Document().dataSet.header.NumVars() > 0);
    ListBanksOnce();
}

void FileSurvey2::ListBanksOnce() {
    // A list with a highlighted bank is kept as it is.
    if (banks_->currentRow() >= 0) return;
    banks_->clear();
    bankText_->clear();
    const std::vector<BankEntry> found = ListBanks(BankFolder());
    for (const BankEntry& e : found) banks_->addItem(FromCp1252(e.name));
    select_->setEnabled(!found.empty());
    if (found.empty()) {
        ReportMessage(surveywiz::kNoBanks, {}, MsgIcon::Information);
        return;
    }
    int row = 0;
    for (std::size_t i = 0; i < found.size(); ++i)
        if (EqualsIgnoreCase(found[i].name, currentBank_)) row = static_cast<int>(i);
    banks_->setCurrentRow(row);
}

void FileSurvey2::OnBankChanged() {
    QListWidgetItem* item = banks_->currentItem();
    if (!item) return;
    currentBank_ = ToCp1252(item->text());
    const auto file = FindBank(BankFolder(), currentBank_);
    bankText_->setText(
        FromCp1252(file ? BankDescriptionText(*file) : std::string(surveywiz::kBankProblem)));
    bankText_->setCursorPosition(0);
}

void FileSurvey2::OnSelectVariables() {
    QListWidgetItem* item = banks_->currentItem();
    if (!item) return;
    currentBank_ = ToCp1252(item->text());
    // The bank is open only while its questions are chosen and taken.
    QuestionBank bank(BankFolder());
    if (bank.Open(currentBank_) != 1) return;
    CTabulorDoc& doc = sheet_.Document();
    VarSelection block;
    block.dataSet = &bank.File();
    QuestionBankDlg dlg(block, AsciiUpper(currentBank_), this);
    if (RunModal(dlg) == QDialog::Accepted &&
        TakeBankQuestions(doc.dataSet, bank, dlg.Chosen(), c_.projectFolder,
                          GraphicNameAsker(this)) > 0)
        doc.SetModifiedFlag(true);
    bank.Close();
    view_->setEnabled(doc.dataSet.header.NumVars() > 0);
}

void FileSurvey2::OnViewVariables() {
    CTabulorDoc& doc = sheet_.Document();
    if (doc.dataSet.header.NumVars() < 1) return;
    VariableListDlg dlg(doc.dataSet, &doc, this);
    RunModal(dlg);
}

int FileSurvey2::OnWizardBack() {
    sheet_.DiscardFile();
    return kSurveyPage;
}

int FileSurvey2::OnWizardNext() { return kSurvey3Page; }

// ---- readiness ----

FileSurvey3::FileSurvey3(FileNewSheet& sheet) : WizardPage(kSurvey3Page, {}), sheet_(sheet) {
    auto* grid = new QVBoxLayout(this);
    readiness_ = WithControlId(Wrapped(this, {}), kProjectFolder);
    grid->addWidget(readiness_);
    const std::pair<int, const char*> steps[] = {
        {1260, "Add variables.\nNew variables may be added and current variables may be edited "
               "using the Define and Edit Variables task."},
        {1355, "Define skips/filters.\nContingent skips may be designed using the Skip/Filter "
               "option in the Survey/Test File Options task."},
        {1356, "Enter/List correct answers.\nFor the test and study modes, correct answers may be "
               "provided in the Enter Data task and reviewed in the List Data task."},
        {1438, "View or print codebook.\nA list of questions and response categories may be "
               "viewed in the Codebook task."},
        {1440, "Optional Settings.\nAdditional options are available in the Survey/Test File "
               "Options task."},
    };
    for (const auto& [id, text] : steps)
        grid->addWidget(WithControlId(Wrapped(this, QString::fromLatin1(text)), id));
    grid->addStretch(1);
}

void FileSurvey3::OnSetActive() {
    Sheet()->SetWizardButtons(kWizFinish);
    // Only the master this wizard made is ever called ready.
    const bool ready = sheet_.FileMade() && sheet_.Document().dataSet.header.NumVars() > 0;
    readiness_->setText(QString::fromLatin1(ready ? surveywiz::kReady : surveywiz::kNotReady));
}

void AddSurveyPages(FileNewSheet& sheet) {
    // The pages share the choices for the wizard's lifetime.
    auto* choice = new SurveyWizardChoice;
    auto* first = new FileSurvey(sheet, *choice);
    QObject::connect(first, &QObject::destroyed, [choice] { delete choice; });
    sheet.OnCancel([choice] { RemoveMadeFolders(*choice); });
    sheet.AddPage(first);
    sheet.AddPage(new FileSurvey2(sheet, *choice));
    sheet.AddPage(new FileSurvey3(sheet));
    sheet.Kinds().EnableKind(NewFileKind::Survey, true);
}

}  // namespace tb
