#include "fileops/import/AsciiWizard.h"

#include <QButtonGroup>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include "dialogs/WizardRules.h"
#include "platform/CNumber.h"
#include "platform/Reporter.h"
#include "platform/qt/QtText.h"
#include "shell/DlgControlIds.h"
#include "shell/ModalRunner.h"

namespace tb {

namespace {

// Engine texts are Windows-1252 with "\r\n" line ends.
QString Shown(std::string_view text) {
    QString s = FromCp1252(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

std::string Typed(const QString& text) {
    return ToCp1252(text);
}

QLabel* Text(const char* text, QWidget* parent) {
    auto* label = new QLabel(Shown(text), parent);
    label->setWordWrap(true);
    return label;
}

QFont FixedPitch() {
    QFont font(QStringLiteral("Courier New"), 9);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}

QPlainTextEdit* FixedBox(QWidget* parent, int id) {
    auto* box = new QPlainTextEdit(parent);
    box->setReadOnly(true);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setFont(FixedPitch());
    SetControlId(box, id);
    return box;
}

QLineEdit* Edit(QWidget* parent, int id) {
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    return edit;
}

}  // namespace

AsciiWizard::AsciiWizard(CTabulorDoc& doc, ProgressSink& progress,
                         const std::filesystem::path& source, QWidget* parent)
    : WizardSheet(QStringLiteral("Import ASCII Text File"), parent), doc_(doc) {
    engine_.sourcePath = source;
    engine_.progress = &progress;
    AddPage(new AsciiPage0(*this));
    AddPage(new AsciiPage1C(*this));
    AddPage(new AsciiPage1F(*this));
    AddPage(new AsciiPage2F(*this));
    AddPage(new AsciiPage3(*this));
    resize(720, 560);
}

AsciiPage0::AsciiPage0(AsciiWizard& wizard)
    : WizardPage(436, QStringLiteral("IMPORT ASCII TEXT FILE:  Step 1")), wizard_(wizard) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text("ASCII Text File:  first and last lines", this));
    preview_ = FixedBox(this, kPreviewId);
    layout->addWidget(preview_, 1);
    layout->addWidget(
        Text("ASCII Text FIle Type:\r\nTabulor has chosen a default type by looking "
             "for separators in the file.",
             this));
    auto* types = new QGridLayout;
    comma_ = new QRadioButton(QStringLiteral("Comma-Separated / Comma-Delimited Values"), this);
    fixed_ = new QRadioButton(QStringLiteral("Fixed-Field / Fixed Width Values"), this);
    SetControlId(comma_, kCommaId);
    SetControlId(fixed_, kFixedId);
    auto* group = new QButtonGroup(this);
    group->addButton(comma_);
    group->addButton(fixed_);
    auto* commaExample = new QLabel(QStringLiteral("12,3.5,\"Smith, John\",1"), this);
    auto* fixedExample = new QLabel(QStringLiteral("123.5Smith John1"), this);
    commaExample->setFont(FixedPitch());
    fixedExample->setFont(FixedPitch());
    types->addWidget(comma_, 0, 0);
    types->addWidget(commaExample, 0, 1);
    types->addWidget(fixed_, 1, 0);
    types->addWidget(fixedExample, 1, 1);
    types->setColumnStretch(1, 1);
    layout->addLayout(types);
    separatorNote_ = Text("", this);
    SetControlId(separatorNote_, kSeparatorNoteId);
    separatorNote_->hide();
    layout->addWidget(separatorNote_);
    auto* rows = new QGridLayout;
    before_ = Edit(this, kBeforeId);
    after_ = Edit(this, kAfterId);
    for (QLineEdit* e : {before_, after_}) {
        e->setMaxLength(1);
        e->setFixedWidth(40);
    }
    rows->addWidget(new QLabel(QStringLiteral("Rows (lines) to omit before the data:"), this), 0,
                    0);
    rows->addWidget(before_, 0, 1);
    rows->addWidget(new QLabel(QStringLiteral("Rows (lines) to omit after the data:"), this), 1, 0);
    rows->addWidget(after_, 1, 1);
    rows->setColumnStretch(2, 1);
    layout->addLayout(rows);
    namesNote_ = Text("", this);
    SetControlId(namesNote_, kNamesNoteId);
    namesNote_->hide();
    layout->addWidget(namesNote_);
}

void AsciiPage0::OnSetActive() {
    Sheet()->SetWizardButtons(kWizNext);
    if (!firstActivation_) return;
    firstActivation_ = false;
    AsciiSheet& engine = wizard_.Engine();
    if (!engine.ExamineSource()) {
        wizard_.CloseNow();
        Sheet()->SetWizardButtons(0);
        return;
    }
    preview_->setPlainText(Shown(engine.preview));
    // A file whose fields semicolons, tabs or blanks divide gets no type: either would cut them
    // wrong. A comma file that may be read another way gets a note, and the type.
    if (engine.separatorNote.empty()) (engine.commaFlag ? comma_ : fixed_)->setChecked(true);
    const std::string& note =
        engine.separatorNote.empty() ? engine.readingNote : engine.separatorNote;
    separatorNote_->setText(Shown(note));
    separatorNote_->setVisible(!note.empty());
    before_->setText(QStringLiteral("0"));
    after_->setText(QStringLiteral("0"));
    namesNote_->setText(Shown(engine.namesNote));
    namesNote_->setVisible(!engine.namesNote.empty());
}

int AsciiPage0::OnWizardNext() {
    AsciiSheet& engine = wizard_.Engine();
    if (!comma_->isChecked() && !fixed_->isChecked()) return engine.RefuseNoType();
    const int r =
        engine.TakeRows(Typed(before_->text()), Typed(after_->text()), comma_->isChecked());
    if (r < 0) return -1;
    return engine.commaFlag ? 440 : 437;
}

AsciiCountsPage::AsciiCountsPage(AsciiWizard& wizard, int templateId, const char* first,
                                 const char* second, const char* note)
    : WizardPage(templateId, QStringLiteral("IMPORT ASCII TEXT FILE:  Step 2")), wizard_(wizard) {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    first_ = Edit(this, kFirstId);
    second_ = Edit(this, kSecondId);
    missing_ = Edit(this, kMissingId);
    grid->addWidget(new QLabel(QString::fromLatin1(first), this), 0, 0);
    grid->addWidget(first_, 0, 1);
    grid->addWidget(new QLabel(QString::fromLatin1(second), this), 1, 0);
    grid->addWidget(second_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Optional Missing  Code:"), this), 2, 0);
    grid->addWidget(missing_, 2, 1);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    if (note) layout->addWidget(Text(note, this));
    layout->addStretch(1);
}

void AsciiCountsPage::ShowMissingCode() {
    const double code = wizard_.Engine().missingCode;
    missing_->setText(IsMissing(code) ? QString() : Shown(CFormat("%f", code)));
}

AsciiPage1C::AsciiPage1C(AsciiWizard& wizard)
    : AsciiCountsPage(wizard, 440, "Number of Variables:", "Number of Cases (If Known):",
                      "Leave the number of cases set to 0 unless you are sure of the number.") {}

void AsciiPage1C::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizNext);
    AsciiSheet& engine = wizard_.Engine();
    if (engine.variables == 0) {
        engine.PrepareCommaCounts();
        first_->setText(QString::number(engine.variables));
        second_->setText(QStringLiteral("0"));
    }
    ShowMissingCode();
}

int AsciiPage1C::OnWizardNext() {
    // The missing-data code is matched against the file's fields: typed as it is, or refused.
    const auto missing = StorableText(missing_->text(), missing_);
    if (!missing) return -1;
    Sheet()->SetWizardButtons(0);
    const int r = wizard_.Engine().TakeCommaCounts(Typed(first_->text()), Typed(second_->text()),
                                                   *missing);
    Sheet()->SetWizardButtons(kWizBack | kWizNext);
    return r < 0 ? -1 : 439;
}

AsciiPage1F::AsciiPage1F(AsciiWizard& wizard)
    : AsciiCountsPage(wizard, 437, "Columns per Case:", "Cases in the File:",
                      "(You can restore the original cases and columns by moving back to step "
                      "1.)") {}

void AsciiPage1F::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizNext);
    AsciiSheet& engine = wizard_.Engine();
    if (engine.cases == 0) {
        engine.PrepareFixedCounts();
        first_->setText(QString::number(engine.columns));
        second_->setText(QString::number(engine.cases));
    }
    ShowMissingCode();
}

int AsciiPage1F::OnWizardNext() {
    const auto missing = StorableText(missing_->text(), missing_);
    if (!missing) return -1;
    const int r = wizard_.Engine().TakeFixedCounts(Typed(first_->text()), Typed(second_->text()),
                                                   *missing);
    return r < 0 ? -1 : 0;
}

AsciiPage2F::AsciiPage2F(AsciiWizard& wizard)
    : WizardPage(438, QStringLiteral("IMPORT ASCII TEXT FILE:  Step 3")), wizard_(wizard) {
    auto* layout = new QVBoxLayout(this);
    rows_ = Text("ASCII Text File:  First 1 data rows", this);
    SetControlId(rows_, kRowsLabelId);
    layout->addWidget(rows_);
    ruler_ = FixedBox(this, kRulerId);
    layout->addWidget(ruler_, 2);
    tabNote_ = Text(asciimsg::kTabMarkNote, this);
    SetControlId(tabNote_, kTabNoteId);
    tabNote_->hide();
    layout->addWidget(tabNote_);
    layout->addWidget(
        Text("Enter variable locations by column number or column range,\r\ne.g.   "
             "1-4,6-9,A11-15,18,19,21-24,25,30,A31-36\r\n('A' precedes Alpha "
             "variables.  Variables are imported in the order listed.)",
             this));
    list_ = new QPlainTextEdit(this);
    SetControlId(list_, kListId);
    layout->addWidget(list_, 1);
    proposalNote_ = Text(asciimsg::kProposalNote, this);
    SetControlId(proposalNote_, kProposalNoteId);
    proposalNote_->hide();
    layout->addWidget(proposalNote_);
    connect(list_, &QPlainTextEdit::textChanged, this, &AsciiPage2F::ShowProposalNote);
    auto* autoFill = new QPushButton(QStringLiteral("Auto-Fill  1,2,3..."), this);
    SetControlId(autoFill, kAutoFillId);
    layout->addWidget(autoFill, 0, Qt::AlignLeft);
    connect(autoFill, &QPushButton::clicked, this, &AsciiPage2F::AutoFill);
}

void AsciiPage2F::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizNext);
    const AsciiSheet& engine = wizard_.Engine();
    const std::vector<std::string> rows = engine.RulerRows();
    rows_->setText(
        Shown(CFormat("ASCII Text File:  First %d data rows", static_cast<int>(rows.size()))));
    QString text;
    for (const std::string& line : engine.RulerLines()) text += Shown(line) + QLatin1Char('\n');
    for (const std::string& row : rows) text += Shown(row) + QLatin1Char('\n');
    text.chop(1);
    ruler_->setPlainText(text);
    // What a tab or an accent written apart takes in the rows.
    const std::string note = engine.RulerNote();
    tabNote_->setText(Shown(note));
    tabNote_->setVisible(!note.empty());
    // The list proposed for a file of one variable, unless the user has typed one of his own.
    if (list_->toPlainText().isEmpty() || list_->toPlainText() == proposed_) {
        proposed_ = Shown(engine.ProposedColumnList());
        list_->setPlainText(proposed_);
    }
    ShowProposalNote();
}

void AsciiPage2F::ShowProposalNote() {
    // Blank lines typed around the list leave it the list proposed.
    proposalNote_->setVisible(!proposed_.isEmpty() && list_->toPlainText().trimmed() == proposed_);
}

void AsciiPage2F::AutoFill() {
    list_->setPlainText(Shown(wizard_.Engine().AutoFillList()));
    CurrentReporter().Show(asciimsg::kAutoFillNote, asciimsg::kCaption, MsgIcon::Information,
                           MsgButtons::Ok);
}

int AsciiPage2F::OnWizardNext() {
    // The list names the new variables: letters they cannot hold are refused, never changed.
    const auto typed = StorableText(list_->toPlainText(), list_);
    if (!typed) return -1;
    std::string list = typed->substr(0, 29999);
    Sheet()->SetWizardButtons(0);
    int at = -1;
    const int ok = wizard_.Engine().ParseColumnList(list, at);
    if (ok) return 0;
    QTextCursor cursor = list_->textCursor();
    cursor.setPosition(std::clamp(at, 0, static_cast<int>(list_->toPlainText().size())));
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    list_->setTextCursor(cursor);
    list_->ensureCursorVisible();
    list_->setFocus();
    Sheet()->SetWizardButtons(kWizBack | kWizNext);
    return -1;
}

AsciiPage3::AsciiPage3(AsciiWizard& wizard)
    : WizardPage(439, QStringLiteral("IMPORT ASCII TEXT FILE:  FINISHED")), wizard_(wizard) {
    auto* layout = new QVBoxLayout(this);
    type_ = Text("", this);
    SetControlId(type_, kTypeId);
    summary_ = Text("", this);
    SetControlId(summary_, kSummaryId);
    layout->addWidget(
        Text("Press [Finish] to import the ASCII text file into a new data set.", this));
    layout->addWidget(type_);
    layout->addWidget(summary_);
    layout->addStretch(1);
}

void AsciiPage3::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizFinish);
    const AsciiSheet& engine = wizard_.Engine();
    type_->setText(engine.commaFlag ? QStringLiteral("Comma-Separated / Comma-Delimited Values")
                                    : QStringLiteral("Fixed-Field / Fixed Width Values"));
    summary_->setText(Shown(engine.SummaryText()));
}

int AsciiPage3::OnWizardBack() {
    return wizard_.Engine().commaFlag ? 440 : 438;
}

bool AsciiPage3::OnWizardFinish() {
    Sheet()->SetWizardButtons(0);
    const int ok = wizard_.Engine().ImportIntoDocument(wizard_.Document());
    Sheet()->SetWizardButtons(kWizBack | kWizFinish);
    return ok == 1;
}

int RunAsciiImportWizard(CTabulorDoc& doc, ProgressSink& progress,
                         const std::filesystem::path& source, QWidget* parent) {
    AsciiWizard wizard(doc, progress, source, parent);
    if (wizard.Closed()) return 0;
    return RunModal(wizard) == QDialog::Accepted ? 1 : 0;
}

}  // namespace tb
