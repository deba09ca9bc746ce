/*
 * Runs the wizard that defines a variable by a typed recode statement. Step 1 stores name, type
 * and missing-data rule in the shared RecodeInfo and picks one of three Step 2 pages by type. A
 * Step 2 page keeps the storage record being edited in desc_, copies it to the target, compiles
 * the statement and shows a preview. CheckStatement remembers its result and the text it checked,
 * and Next goes on only when that text is still the one on screen. The wizardStep bits tell a
 * first visit from a return, and RunCustomWizard hands the whole sheet to the launcher as a
 * callback.
 */
#include "recode/wizards/CustomSheet.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QVBoxLayout>
#include <cmath>

#include "datastore/Dates.h"
#include "datastore/NameCache.h"
#include "datastore/VarNames.h"
#include "dialogs/CVSpell1.h"
#include "dialogs/VariableListDlg.h"
#include "dialogs/WizardRules.h"
#include "grid/GridCell.h"
#include "grid/LabelGrid.h"
#include "grid/LabelGridRules.h"
#include "platform/CNumber.h"
#include "platform/Reporter.h"
#include "platform/qt/QtText.h"
#include "recode/RecodeCustom.h"
#include "recode/RecodeLanguage.h"
#include "shell/DlgControlIds.h"
#include "shell/ModalRunner.h"
#include "recode/wizards/CustomRules.h"
#include "recode/wizards/RecodeCommit.h"
#include "recode/wizards/RecodeDialogs.h"
#include "recode/wizards/RecodeGridSource.h"
#include "recode/wizards/RecodeLaunch.h"
#include "recode/wizards/RecodePages.h"

namespace tb {
namespace {

// wizardStep bits of this wizard.
constexpr int kStepVisited = 1;
// This bit and the next two mark that a Step 2 page has had its one-time setup, so coming back
// keeps what the user entered. Step 1 clears them when the type changes.
constexpr int kAlphaSetUp = 2;
constexpr int kDateSetUp = 4;
constexpr int kNumericSetUp = 8;
// Set when Next accepts a statement and cleared together with the setup bits.
constexpr int kStatementAccepted = 0x10;

// The numbers index types_, give the button ids (1140 + type) and are stored in variableType, so
// they must keep the order of typeNames in Step 1.
constexpr int kTypeNumeric = 0, kTypeAlpha = 1, kTypeDate = 2;
// Row count of the category grid on the numeric page, and so also the most categories an edit
// loads: indexes 0 to 100.
constexpr int kPreviewRows = 101;

// Gives the custom payload, first switching the recode to the custom kind when it holds another
// one. The dereference relies on SetKind having created the payload.
CustomRecodeInfo& Custom(RecodeInfo& r) {
    if (!r.Payload<CustomRecodeInfo>()) r.SetKind(kRecodeCustom);
    return *r.Payload<CustomRecodeInfo>();
}

// A missing bound shows as an empty box. Whole numbers avoid %g, which turns to exponents: 1500000
// shows as "1500000" and not "1.5e+06", while 2.5 goes through %g and shows as "2.5".
QString BoundText(float v) {
    if (v == kMissing) return {};
    if (std::trunc(v) == v) return QString::fromStdString(CFormat("%.0f", static_cast<double>(v)));
    return QString::fromStdString(CFormat("%g", static_cast<double>(v)));
}

// Next from Step 1 and Back from the end page both use this, so they agree on the Step 2 page. A
// value that is neither alpha nor date leads to the numeric page.
int StepPageOf(int variableType) {
    return variableType == kTypeAlpha  ? CCustomP1A::kTemplate
           : variableType == kTypeDate ? CCustomP1D::kTemplate
                                       : CCustomP1N::kTemplate;
}

void OpenVariableList(RecodeWizardContext& c, QWidget* parent) {
    VariableListDlg dlg(c.f, c.doc, parent);
    RunModal(dlg);
}

void OpenFunctions(QWidget* parent) {
    RecodeFunctionsDlg dlg(parent);
    RunModal(dlg);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Step 1

CCustomP0::CCustomP0(RecodeWizardContext& c, QWidget* parent)
    : WizardPage(kTemplate, QStringLiteral("CUSTOM RECODE: Step 1"), parent), c_(c) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Variable Name:")), 0, 0);
    name_ = WithControlId(new QLineEdit, 1209);
    name_->setMaxLength(10);
    grid->addWidget(name_, 0, 1);
    spelling_ = WithControlId(new QCheckBox(QStringLiteral("Spell Checking Enabled")), 1279);
    grid->addWidget(spelling_, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Variable Description:")), 1, 0, 1, 3);
    description_ = WithControlId(new QPlainTextEdit, 1117);
    description_->setMinimumHeight(70);
    // Spelling starts switched off: the user turns it on.
    spell_ = HookSpelling(this, spelling_, description_, SpellingPathOf(c_.doc), false);
    // The edit has no signal for losing the focus, so the page watches its events and checks the
    // spelling in eventFilter.
    description_->installEventFilter(this);
    grid->addWidget(description_, 2, 0, 1, 3);

    auto* typeBox = new QGroupBox(QStringLiteral("Type of Variable"));
    auto* typeLayout = new QHBoxLayout(typeBox);
    const char* typeNames[] = {"Numeric", "Alpha", "Date"};
    for (int i = 0; i < 3; ++i) {
        // Each set of radio buttons sits in its own group box: buttons with the same parent
        // exclude each other, so the type and the missing-data rule stay independent.
        types_[static_cast<std::size_t>(i)] = WithControlId(new QRadioButton(QString::fromLatin1(typeNames[i])), 1140 + i);
        typeLayout->addWidget(types_[static_cast<std::size_t>(i)]);
    }
    grid->addWidget(typeBox, 3, 0, 1, 3);

    auto* missingBox = new QGroupBox(QStringLiteral("Missing Data"));
    auto* missingLayout = new QGridLayout(missingBox);
    missingAsMissing_ = WithControlId(new QRadioButton(QStringLiteral(
                               "Cases with missing data on any component variable should be "
                               "assigned to missing data.")),
                           1161);
    missingAsValue_ = WithControlId(new QRadioButton(QStringLiteral(
                             "Missing data should be treated as if it had the following value:")),
                         1162);
    missingValue_ = WithControlId(new QLineEdit, 1067);
    missingValue_->setMaximumWidth(90);
    missingLayout->addWidget(missingAsMissing_, 0, 0, 1, 2);
    missingLayout->addWidget(missingAsValue_, 1, 0);
    missingLayout->addWidget(missingValue_, 1, 1);
    grid->addWidget(missingBox, 4, 0, 1, 3);
    grid->addWidget(AssignMissingButton(c_.r, this), 5, 0);
    grid->setRowStretch(6, 1);

    // clicked fires for the user's clicks and not for setChecked, so filling the page in
    // OnSetActive does not run the slot and move the focus.
    connect(missingAsMissing_, &QRadioButton::clicked, this, &CCustomP0::OnMissingRule);
    connect(missingAsValue_, &QRadioButton::clicked, this, &CCustomP0::OnMissingRule);
}

// Runs each time the page is shown. Name and description are filled on the first visit only, so a
// return keeps what was typed; the type and the missing-data rule are read again from the payload
// each time.
void CCustomP0::OnSetActive() {
    Sheet()->SetWizardButtons(kWizNext);
    RecodeInfo& r = c_.r;
    CustomRecodeInfo& custom = Custom(r);
    // The bit has to be read before the next line sets it.
    const bool first = (r.wizardStep & kStepVisited) == 0;
    r.wizardStep |= kStepVisited;
    if (r.editMode == 1) {
        if (first) {
            name_->setText(FromCp1252(r.target.name));
            description_->setPlainText(FromCp1252(r.target.description));
        }
        // Numbers and texts are stored differently: an edit keeps the side it is on.
        const bool numeric = r.target.record.kind <= 4;
        types_[kTypeAlpha]->setEnabled(!numeric);
        types_[kTypeNumeric]->setEnabled(numeric);
    } else if (first) {
        custom.variableType = 0;
        custom.missingAsValue = 0;
        name_->setText(FromCp1252(r.target.name));
        description_->setPlainText(FromCp1252(r.target.description));
    }
    // The clamp keeps the index inside types_ whatever was stored: 7 would select button 2.
    const int type = std::clamp(custom.variableType, 0, 2);
    types_[static_cast<std::size_t>(type)]->setChecked(true);
    (custom.missingAsValue == 1 ? missingAsValue_ : missingAsMissing_)->setChecked(true);
    // The value is shown and can be edited only while the rule that uses it is chosen; otherwise
    // the box is empty and disabled.
    missingValue_->setEnabled(custom.missingAsValue == 1);
    missingValue_->setText(custom.missingAsValue == 1 ? QString::number(custom.missingValue)
                                                      : QString());
}

bool CCustomP0::eventFilter(QObject* watched, QEvent* event) {
    if (watched == description_ && event->type() == QEvent::FocusOut && spell_ &&
        spelling_->isChecked() && !checking_) {
        // A context menu or another window taking the focus is not leaving the box.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        if (why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason) {
            // Checking may itself move the focus; the flag keeps such a loss from starting a
            // second check inside the first.
            checking_ = true;
            spell_->CheckText(description_->toPlainText());
            // Unchanged text is not written back, because setPlainText would reset the cursor and
            // the undo history.
            if (spell_->GetCheckedText() != description_->toPlainText())
                description_->setPlainText(spell_->GetCheckedText());
            checking_ = false;
        }
    }
    // The event is passed on in every case, so the edit still handles its own loss of focus.
    return WizardPage::eventFilter(watched, event);
}

void CCustomP0::OnMissingRule() {
    const bool value = missingAsValue_->isChecked();
    missingValue_->setEnabled(value);
    if (value) missingValue_->setFocus();
}

// Returns the template id of the next page, or -1 to stay. Type and missing-data rule are stored
// before the name is checked, so they are kept even when the name is refused.
int CCustomP0::OnWizardNext() {
    RecodeInfo& r = c_.r;
    CustomRecodeInfo& custom = Custom(r);
    // Numeric is the answer when no button is checked.
    int type = kTypeNumeric;
    for (int i = 0; i < 3; ++i)
        if (types_[static_cast<std::size_t>(i)]->isChecked()) type = i;
    // Only a real change of type resets the record. Going Back and then Next with the same type
    // leaves the work done in Step 2 alone.
    if (type != custom.variableType) {
        VarRecord& d = r.target.record;
        // A rangeCheck of -1 stands for no range here: the numeric page takes over bounds only
        // when it is 1.
        if (type == kTypeNumeric) {
            d.kind = static_cast<std::int32_t>(StorageKind::Float32);
            d.minimum = d.maximum = kMissing;
            d.numCategories = 0;
            d.width = 0;
            d.rangeCheck = -1;
        } else {
            // Alpha and date both start as fixed text of width 10. For a date, ApplyFormat on the
            // date page then sets the date kind and the width of the format.
            d.kind = static_cast<std::int32_t>(StorageKind::FixedText);
            custom.alphaWidthChoice = 1;
            d.width = 10;
            d.numCategories = 0;
            d.minimum = d.maximum = kMissing;
            d.rangeCheck = -1;
            c_.selection.listed = 0;
        }
        // The Step 2 page of the new type starts afresh.
        r.wizardStep &= ~(kAlphaSetUp | kDateSetUp | kNumericSetUp | kStatementAccepted);
    }
    custom.variableType = type;
    custom.missingAsValue = missingAsValue_->isChecked() ? 1 : 0;
    bool ok = false;
    // Only whole numbers are taken: "-9" gives -9, while an empty box or "2.5" fails the
    // conversion and stores 0.
    const int value = missingValue_->text().trimmed().toInt(&ok);
    custom.missingValue = ok ? value : 0;

    // The description is tried only after the name has passed, so the user deals with one refusal
    // at a time. An empty storedDescription therefore covers a refusal of either text.
    const auto storedName = StorableText(name_->text().trimmed(), name_);
    const auto storedDescription =
        storedName ? StorableText(description_->toPlainText(), description_) : std::nullopt;
    if (!storedDescription) return -1;
    const std::string& name = *storedName;
    if (name.empty()) {
        ReportMessage(kMustNameMessage, kRecodeCaption);
        name_->setFocus();
        return -1;
    }
    // 0 means the name can be used; a positive result is treated as the number of the variable
    // that has it. Editing variable 12 without renaming it gives 12, equal to targetVar, and
    // passes; 7 would be reported as taken. A negative result stays on the page with no message
    // from this method.
    const int owner = ValidateVarName(c_.f, name);
    if (owner == 0 || (owner > 0 && owner == r.targetVar)) {
        r.target.name = name;
        std::string description = *storedDescription;
        // The limit counts stored bytes, so the cut is made after the conversion: 300 bytes become
        // the first 256.
        if (description.size() > 256) description.resize(256);
        r.target.description = description;
        return StepPageOf(type);
    }
    if (owner > 0) ReportMessage(kNameTakenMessage, kCustomCaption);
    name_->setFocus();
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Step 2, common

CustomStepPage::CustomStepPage(RecodeWizardContext& c, int templateId, const QString& caption,
                               bool numeric, QWidget* parent)
    : WizardPage(templateId, caption, parent), c_(c), numeric_(numeric) {
    auto* layout = new QVBoxLayout(this);
    // An empty host that the constructor of each derived page fills with its own controls. The
    // base constructor runs first, so controls_ exists by then.
    controls_ = new QWidget;
    layout->addWidget(controls_);
    layout->addWidget(new QLabel(QStringLiteral("Recode statement:")));
    statement_ = WithControlId(new QPlainTextEdit, 1344);
    statement_->setMinimumHeight(80);
    statement_->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(statement_, 1);
    auto* buttons = new QHBoxLayout;
    auto* list = WithControlId(new QPushButton(QStringLiteral("Variable List")), 1047);
    auto* functions = WithControlId(new QPushButton(QStringLiteral("Available Functions")), 1048);
    auto* show = WithControlId(new QPushButton(QStringLiteral("Show recoded data (blanks indicate missing data)")), 1401);
    for (QPushButton* b : {list, functions, show}) {
        // In a dialog push buttons are auto-default, and Enter could press one of these instead of
        // moving through the wizard.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    preview_ = WithControlId(new LabelGrid, 1208);
    preview_->kind = labelkind::kPreview;
    preview_->setMinimumSize(460, 170);
    layout->addWidget(preview_, 2);
    connect(list, &QPushButton::clicked, this, [this] { OpenVariableList(c_, this); });
    connect(functions, &QPushButton::clicked, this, [this] { OpenFunctions(this); });
    // The result is dropped here but stays in lastCheck_ and lastChecked_, so a check that passed
    // need not be repeated by Next.
    connect(show, &QPushButton::clicked, this, [this] { CheckStatement(); });
    // textChanged also fires when the program sets the text, which is why ShowStatement raises
    // filling_ around its own call.
    connect(statement_, &QPlainTextEdit::textChanged, this, &CustomStepPage::OnStatementEdited);
}

CustomStepPage::~CustomStepPage() {
    // The grid must not read through a source that is gone.
    labels_.reset();
}

// Does nothing while the labels are already held, so returning to a page does not replace the
// holder. Leaving by Next or Back, or closing the sheet, releases them.
void CustomStepPage::HoldLabels() {
    if (!labels_) labels_.emplace(c_.f, c_.r.header);
}

// Converts without asking whether the file can hold every letter; CheckStatement makes that test
// before it compiles.
std::string CustomStepPage::StatementText() const {
    return TypedLetters(statement_->toPlainText()).bytes;
}

void CustomStepPage::ShowStatement() {
    // Without the flag, merely showing the stored statement would count as an edit, shade the
    // preview and zero lineCount.
    filling_ = true;
    statement_->setPlainText(FromCp1252(StatementForEdit(Custom(c_.r).statement)));
    filling_ = false;
}

void CustomStepPage::StoreStatement() {
    Custom(c_.r).statement = StatementForStore(StatementText());
}

// An edit makes the preview out of date, so it is shaded, and lineCount drops to 0 as after a
// failed check. lastCheck_ is left alone: Next notices the edit by comparing the text with
// lastChecked_.
void CustomStepPage::OnStatementEdited() {
    if (filling_) return;
    if (previewReady_) preview_->ShadeColumns(1);
    Custom(c_.r).lineCount = 0;
}

// Runs once per page, at the first check of storable text, so a page where nothing is checked
// builds no source.
void CustomStepPage::SetupPreview() {
    if (previewReady_) return;
    previewReady_ = true;
    source_ = std::make_unique<RecodeGridSource>(c_.f, c_.r, c_.selection, c_.tables);
    SetupRecodePreview(*preview_, c_.f);
    // Starts with the target column alone; CheckStatement adds the source columns once a statement
    // compiles. Row -1 is the heading row.
    preview_->SetNumberCols(1);
    preview_->SetColWidth(0, 200);
    preview_->SetCellText(0, -1, c_.r.target.name);
    // The grid gets a plain pointer while source_ keeps the ownership, so source_ must stay in
    // place as long as the grid reads from it.
    const int slot = preview_->AddDataSource(source_.get());
    preview_->SetDataSource(slot);
    preview_->ShadeColumns(1);
}

// Compiles the text on screen and refreshes the preview. Returns 0 when the statement compiled;
// other values mean refused, blank or failed, and on the numeric page a value above 1 is also the
// position of the error. The result is kept in lastCheck_ as well.
int CustomStepPage::CheckStatement() {
    RecodeInfo& r = c_.r;
    CustomRecodeInfo& custom = Custom(r);
    // Copied first, so the compiler and the preview work with the kind and width now chosen on the
    // page.
    r.target.record = desc_;
    // A statement with letters the file cannot hold is refused before it is compiled: a
    // quoted text must never compare as something else.
    const TypedText typed = TypedLetters(statement_->toPlainText());
    if (!CheckStorable(typed)) {
        statement_->setFocus();
        return lastCheck_ = 1;
    }
    const std::string& text = typed.bytes;
    SetupPreview();
    // Blank text is not compiled. It gives 1, which counts as a failure but lies below the values
    // that mark a position.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        preview_->ShadeColumns(1);
        return lastCheck_ = 1;
    }
    // Cleared before a numeric compile so that the mark of an earlier statement does not reach the
    // end page, which reads it.
    if (numeric_) custom.program.usesCasePosition = 0;
    custom.statement = StatementForStore(text);
    const int lines = CountRecodeLines(custom.statement);
    custom.lineCount = lines;
    const int result = CompileCustomRecode(c_.f, r, c_.selection, true, SystemRecodeClock());
    lastCheck_ = result;
    // Stored after a failed compile too: it records which text lastCheck_ speaks about, not that
    // the text was good.
    lastChecked_ = text;
    custom.lineCount = result == 0 ? lines : 0;
    if (numeric_ && result > 1) {
        // The compiler counts in the stored text (CR LF); the edit shows LF only.
        const std::string& stored = custom.statement;
        // The result counts from 1. For "A\r\nB" with the error at B the result is 4, so at is 3;
        // one CR comes before it, and the cursor goes to 2, which is B in the edit's "A\nB". The
        // min keeps a position past the end inside the text.
        const std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(result - 1), stored.size());
        const int crs = static_cast<int>(std::count(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(at), '\r'));
        QTextCursor cursor = statement_->textCursor();
        cursor.setPosition(static_cast<int>(at) - crs);
        // Selects the one character at the error so that it stands out; at the end of the text
        // there is nothing to select.
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        statement_->setTextCursor(cursor);
        statement_->ensureCursorVisible();
    } else if (numeric_ && result == 0) {
        // Removes the mark that an earlier failed check may have left.
        QTextCursor cursor = statement_->textCursor();
        cursor.clearSelection();
        statement_->setTextCursor(cursor);
    }
    if (result != 0) {
        preview_->ShadeColumns(1);
        return result;
    }
    const std::vector<std::int32_t> sources = PreviewSourceColumns(custom.program.sources);
    // Column 0 is the target and the sources follow. With sources {0, 5} there are three columns:
    // the target, "Case #" for the 0, and "5) " with the name of variable 5.
    preview_->SetNumberCols(static_cast<int>(sources.size()) + 1);
    preview_->SetCellText(0, -1, r.target.name);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const int col = static_cast<int>(i) + 1;
        std::string heading = "Case #";
        if (sources[i] != 0) {
            heading = CFormat("%d) %s", sources[i], VarNameOf(c_.f, sources[i]).c_str());
        }
        preview_->SetCellText(col, -1, heading);
        preview_->SetColWidth(col, 110);
        GridCell marker;
        // The default cell is read, changed and written back, so its other settings survive.
        preview_->GetColDefault(col, marker);
        marker.SetUserFlag(1);
        preview_->SetColDefault(col, marker);
    }
    // Mirrors the preview columns, with 0 in the place of the target: sources {3, 5} give {0, 3,
    // 5}.
    varList_.assign(1, 0);
    varList_.insert(varList_.end(), sources.begin(), sources.end());
    source_->SetColumns(sources);
    // Asked after SetColumns, once the source knows its columns. A problem is reported, but the
    // check still counts as passed.
    const std::string& problem = source_->Problem();
    if (!problem.empty()) ReportMessage(problem);
    preview_->ShadeColumns(0);
    return 0;
}

// Next on the alpha and date pages. After a failed check the text is checked again, and a pass
// goes straight on. With lastCheck_ at 0, text that differs from lastChecked_ is checked and
// previewed and the page stays, so the user sees the result before a second Next moves on.
bool CustomStepPage::AcceptStatement() {
    if (lastCheck_ != 0 && CheckStatement() != 0) return false;
    StoreStatement();
    const std::string text = StatementText();
    // Reached with blank text when lastCheck_ is 0, for example on a fresh page; the user then
    // gets a message instead of a failed check.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        ReportMessage(kMustProvideMessage, kCustomCaption);
        return false;
    }
    if (text != lastChecked_) {
        CheckStatement();
        return false;
    }
    if (lastCheck_ != 0) {
        statement_->setFocus();
        return false;
    }
    c_.r.wizardStep |= kStatementAccepted;
    return true;
}

// Ends Step 2 for types without categories. Values and labels are emptied so that those of an
// earlier numeric definition do not stay with a text or date variable.
int CustomStepPage::EndWithoutLabels() {
    RecodeInfo& r = c_.r;
    r.target.record = desc_;
    r.target.values.clear();
    r.target.shortLabels.clear();
    r.target.longLabels.clear();
    ReleaseLabels();
    return CCustomEnd::kTemplate;
}

// Keeps the typed statement without checking it. The argument sets how the next Next begins: 1
// makes it check first, 0 leaves the decision to the comparison with lastChecked_.
int CustomStepPage::BackToStart(int check) {
    ReleaseLabels();
    StoreStatement();
    lastCheck_ = check;
    return CCustomP0::kTemplate;
}

// ---------------------------------------------------------------------------------------------
// Step 2, numeric

CCustomP1N::CCustomP1N(RecodeWizardContext& c, QWidget* parent)
    : CustomStepPage(c, kTemplate, QStringLiteral("CUSTOM RECODE: Step 2 (Numeric variable)"),
                     true, parent) {
    auto* grid = new QGridLayout(controls_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Decimals:")), 0, 0);
    decimalsBox_ = WithControlId(new QLineEdit, 1303);
    decimalsBox_->setMaximumWidth(50);
    grid->addWidget(decimalsBox_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Minimum:")), 1, 0);
    minBox_ = WithControlId(new QLineEdit, 1139);
    minBox_->setMaximumWidth(90);
    grid->addWidget(minBox_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Maximum:")), 2, 0);
    maxBox_ = WithControlId(new QLineEdit, 1138);
    maxBox_->setMaximumWidth(90);
    grid->addWidget(maxBox_, 2, 1);
    range_ = WithControlId(new QCheckBox(QStringLiteral("Range checking")), 1189);
    grid->addWidget(range_, 3, 0, 1, 2);
    precision_ = WithControlId(new QCheckBox(QStringLiteral("Precision Variable")), 1390);
    grid->addWidget(precision_, 4, 0, 1, 2);
    labelGrid_ = WithControlId(new LabelGrid, 1301);
    labelGrid_->kind = labelkind::kCategories;
    labelGrid_->setMinimumSize(260, 150);
    grid->addWidget(labelGrid_, 0, 2, 5, 1);
    grid->setColumnStretch(2, 1);

    // textEdited fires for typing only, so the setText and clear calls in ShowBounds, OnPrecision
    // and OnBoundEdited itself do not call the slot again.
    connect(minBox_, &QLineEdit::textEdited, this, [this] { OnBoundEdited(minBox_, minimum_); });
    connect(maxBox_, &QLineEdit::textEdited, this, [this] { OnBoundEdited(maxBox_, maximum_); });
    connect(range_, &QCheckBox::clicked, this, &CCustomP1N::OnRangeClicked);
    connect(precision_, &QCheckBox::clicked, this, &CCustomP1N::OnPrecision);
    // editingFinished comes with Enter or when the focus leaves, so a half-typed number is not
    // judged.
    connect(decimalsBox_, &QLineEdit::editingFinished, this, &CCustomP1N::OnDecimals);
}

void CCustomP1N::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizNext);
    RecodeInfo& r = c_.r;
    HoldLabels();
    Custom(r).lineCount = 0;
    // Each visit starts as unchecked, so Next compiles the statement unless the Show button has
    // already passed it.
    lastCheck_ = 1;
    if ((r.wizardStep & kNumericSetUp) == 0) {
        r.wizardStep |= kNumericSetUp;
        c_.selection.listed = 0;
        labelGrid_->SetNumberCols(2);
        labelGrid_->SetNumberRows(kPreviewRows);
        labelGrid_->SetCellText(0, -1, "Value");
        labelGrid_->SetCellText(1, -1, "Category Name");
        labelGrid_->SetColWidth(0, 70);
        // Three quarters of the grid less 14, but at least 80: a grid 260 wide gives 195 - 14 =
        // 181.
        labelGrid_->SetColWidth(1, std::max(80, labelGrid_->width() * 3 / 4 - 14));
        // Setup can run again after the type was changed and changed back, so the texts of the
        // earlier round are emptied first.
        for (int row = 0; row < kPreviewRows; ++row) {
            labelGrid_->SetCellText(0, row, "");
            labelGrid_->SetCellText(1, row, "");
        }
        if (r.editMode == 1) {
            desc_ = r.target.record;
            // Bounds in the record count only when rangeCheck is 1; otherwise they are taken as
            // missing, whatever the fields hold.
            const bool kept = desc_.rangeCheck == 1;
            minimum_ = kept ? desc_.minimum : kMissing;
            maximum_ = kept ? desc_.maximum : kMissing;
            // For a numeric variable the record's width carries the number of decimals.
            decimals_ = desc_.width;
            precision_->setChecked(desc_.kind == static_cast<std::int32_t>(StorageKind::Float64));
            // Stops at the last grid row. shortLabels is read with the same index, so it must be
            // at least as long as the part of values shown.
            for (std::size_t k = 0; k < r.target.values.size() && k < kPreviewRows; ++k) {
                labelGrid_->SetCellText(0, static_cast<int>(k),
                                        CFormat("%g", static_cast<double>(r.target.values[k])));
                labelGrid_->SetCellText(1, static_cast<int>(k), r.target.shortLabels[k]);
            }
        } else {
            desc_ = r.target.record;
            desc_.kind = static_cast<std::int32_t>(StorageKind::Float32);
            desc_.rangeCheck = -1;
            desc_.width = 0;
            decimals_ = 0;
            minimum_ = maximum_ = kMissing;
            precision_->setChecked(false);
        }
    }
    // Outside the setup block, so each visit reloads the stored statement; BackToStart stores it
    // on the way out for this reason.
    ShowStatement();
    decimalsBox_->setText(QString::number(decimals_));
    ShowBounds();
    // Has to come after ShowBounds: for a precision variable it clears the bounds and turns off
    // the boxes just filled.
    OnPrecision();
}

void CCustomP1N::ShowBounds() {
    minBox_->setText(BoundText(minimum_));
    maxBox_->setText(BoundText(maximum_));
    // One bound is enough to make a range.
    range_->setChecked(minimum_ != kMissing || maximum_ != kMissing);
}

// bound refers to minimum_ or maximum_, so the member is up to date before the test for both
// missing. Clearing the only bound left therefore also unticks range checking, and typing a number
// ticks it.
void CCustomP1N::OnBoundEdited(QLineEdit* box, float& bound) {
    const std::string kept = FilterBoundText(ToCp1252(box->text()));
    // Written back only when the filter removed something, because setText moves the cursor to the
    // end and would disturb typing in the middle.
    if (QString::fromStdString(kept) != box->text()) box->setText(QString::fromStdString(kept));
    std::size_t used = 0;
    const double v = ParseDoublePrefix(kept, &used);
    if (used == 0) {
        bound = kMissing;
        if (minimum_ == kMissing && maximum_ == kMissing) range_->setChecked(false);
    } else {
        bound = static_cast<float>(v);
        range_->setChecked(true);
    }
}

// The box has already changed when clicked arrives, so isChecked gives the new state. Ticking it
// needs at least one bound; unticking it shows a warning and then drops both.
void CCustomP1N::OnRangeClicked() {
    if (range_->isChecked()) {
        if (minimum_ == kMissing && maximum_ == kMissing) {
            ReportMessage(kNeedBoundMessage, kCustomCaption);
            range_->setChecked(false);
        }
    } else if (minimum_ != kMissing || maximum_ != kMissing) {
        ReportMessage(kRangeOffWarning, kCustomCaption);
        minimum_ = maximum_ = kMissing;
        minBox_->clear();
        maxBox_->clear();
    }
}

// A precision variable has neither range nor category labels, so turning it on disables those
// controls and discards the bounds. Turning it off enables them again but does not bring the
// bounds back.
void CCustomP1N::OnPrecision() {
    const bool on = precision_->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{minBox_, maxBox_, range_, labelGrid_})
        w->setEnabled(!on);
    labelGrid_->ShadeColumns(on ? 1 : 0);
    if (on) {
        range_->setChecked(false);
        minimum_ = maximum_ = kMissing;
        minBox_->clear();
        maxBox_->clear();
    }
}

// Takes whole numbers from 0 to kMostDecimals. Other input puts the last accepted number back in
// the box, and only one that is too large gets a message: "abc" and "-1" are replaced silently.
void CCustomP1N::OnDecimals() {
    bool ok = false;
    const int d = decimalsBox_->text().trimmed().toInt(&ok);
    if (ok && d >= 0 && d <= kMostDecimals) {
        decimals_ = d;
        desc_.width = d;
        return;
    }
    if (ok && d > kMostDecimals) ReportMessage(kTooManyDecimalsMessage, kCustomCaption);
    decimalsBox_->setText(QString::number(decimals_));
}

int CCustomP1N::OnWizardNext() {
    RecodeInfo& r = c_.r;
    // Takes the decimals box first, so that the check below copies the current number to the
    // target along with desc_.
    OnDecimals();
    desc_.width = decimals_;
    if (lastCheck_ != 0 && CheckStatement() != 0) return -1;
    StoreStatement();
    r.wizardStep |= kStatementAccepted;
    // The text was changed after a check that passed: it is checked and previewed again, and the
    // page stays so the user can look at the result.
    if (StatementText() != lastChecked_) {
        CheckStatement();
        return -1;
    }
    // Bounds, decimals and precision together decide how the numbers are stored, so this waits
    // until the statement has been accepted.
    const NumericStorage s =
        CustomNumericStorage(minimum_, maximum_, decimals_, precision_->isChecked());
    desc_.kind = s.kind;
    desc_.rangeCheck = s.rangeCheck;
    desc_.numCategories = s.numCategories;
    desc_.minimum = precision_->isChecked() ? kMissing : minimum_;
    desc_.maximum = precision_->isChecked() ? kMissing : maximum_;
    desc_.width = decimals_;
    std::vector<float> values;
    std::vector<std::string> names;
    if (!precision_->isChecked()) {
        for (int row = 0; row < labelGrid_->GetNumberRows(); ++row) {
            GridCell value, name;
            labelGrid_->GetCell(0, row, value);
            labelGrid_->GetCell(1, row, name);
            const std::string v = value.GetText(), n = name.GetText();
            // A label needs both a value and a name. Incomplete rows are skipped, so gaps are
            // allowed: with only rows 0 and 3 filled, two labels are stored.
            if (v.find_first_not_of(' ') == std::string::npos || n.empty()) continue;
            std::size_t used = 0;
            values.push_back(static_cast<float>(ParseDoublePrefix(v, &used)));
            // Pushed together with its value, so both lists keep the same length and order. Names
            // are cut to their first 10 bytes.
            names.push_back(n.substr(0, 10));
        }
    }
    AddCategoryLabels(r.target, static_cast<int>(values.size()), values, names);
    // Written after the labels, so the target's record ends up exactly as desc_.
    r.target.record = desc_;
    ReleaseLabels();
    return CCustomEnd::kTemplate;
}

int CCustomP1N::OnWizardBack() {
    return BackToStart(1);
}

// ---------------------------------------------------------------------------------------------
// Step 2, alpha

CCustomP1A::CCustomP1A(RecodeWizardContext& c, QWidget* parent)
    : CustomStepPage(c, kTemplate, QStringLiteral("CUSTOM RECODE: Step 2 (Alpha variable)"),
                     false, parent) {
    // No check has failed yet: Next after typing checks, shows the preview and stays.
    lastCheck_ = 0;
    auto* box = new QGroupBox(QStringLiteral("Length of Variable"));
    auto* grid = new QGridLayout(box);
    const char* names[] = {"10 char.", "20 char.", "30 char.", "50 char.", "Specify length:", "Open-ended"};
    for (int i = 0; i < 6; ++i) {
        widths_[static_cast<std::size_t>(i)] = WithControlId(new QRadioButton(QString::fromLatin1(names[i])), 1161 + i);
        // Two rows of three, using every second column. "Specify length:" (i = 4) lands in row 1,
        // column 2, which leaves column 3 for its length box.
        grid->addWidget(widths_[static_cast<std::size_t>(i)], i / 3, (i % 3) * 2);
        connect(widths_[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i] {
            // Choices count from 1, so button 4 is choice 5. The width is applied before the check
            // because the preview has to show the texts at the new length.
            ApplyWidth(i + 1);
            CheckStatement();
        });
    }
    length_ = WithControlId(new QLineEdit, 1272);
    length_->setMaximumWidth(60);
    grid->addWidget(length_, 1, 3);
    auto* layout = new QVBoxLayout(controls_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    connect(length_, &QLineEdit::editingFinished, this, &CCustomP1A::OnLength);
}

// Sets width and kind together, so they cannot disagree: width 0 means open text, any other width
// fixed text. The length box is enabled only for choice 5, which takes its width from there.
void CCustomP1A::ApplyWidth(int choice) {
    CustomRecodeInfo& custom = Custom(c_.r);
    custom.alphaWidthChoice = choice;
    length_->setEnabled(choice == 5);
    const int width = AlphaWidthForChoice(choice, ToCp1252(length_->text()));
    desc_.width = width;
    desc_.kind = static_cast<std::int32_t>(width == 0 ? StorageKind::OpenText : StorageKind::FixedText);
}

void CCustomP1A::OnLength() {
    // The box counts only while "Specify length:" is chosen.
    if (!length_->isEnabled()) return;
    const LengthCheck c = FilterLengthText(ToCp1252(length_->text()));
    length_->setText(QString::fromStdString(c.text));
    if (!c.message.empty()) ReportMessage(c.message, kCustomCaption);
    // ok alone decides. A refused length keeps the focus in the box and leaves the earlier width
    // in desc_.
    if (!c.ok) {
        length_->setFocus();
        return;
    }
    ApplyWidth(5);
    CheckStatement();
}

// The statement is loaded only at setup, since the edit keeps its own text between visits.
// lastCheck_ is not reset either, so a check that passed still counts on return.
void CCustomP1A::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizNext);
    RecodeInfo& r = c_.r;
    CustomRecodeInfo& custom = Custom(r);
    HoldLabels();
    custom.lineCount = 0;
    if ((r.wizardStep & kAlphaSetUp) == 0) {
        r.wizardStep |= kAlphaSetUp;
        desc_ = r.target.record;
        if (r.editMode == 0) {
            desc_.kind = static_cast<std::int32_t>(StorageKind::FixedText);
            desc_.width = 10;
            custom.alphaWidthChoice = 1;
            c_.selection.listed = 0;
        } else if (custom.alphaWidthChoice == 5) {
            // Filled before ApplyWidth below, which reads the width for choice 5 from this box.
            length_->setText(QString::number(desc_.width));
        }
        ShowStatement();
    }
    // A stored choice outside 1 to 6 is pulled in, so 0 selects the first button.
    const int choice = std::clamp(custom.alphaWidthChoice, 1, 6);
    widths_[static_cast<std::size_t>(choice - 1)]->setChecked(true);
    // Called directly because setChecked does not emit clicked.
    ApplyWidth(choice);
}

int CCustomP1A::OnWizardNext() {
    if (!AcceptStatement()) return -1;
    desc_.kind = static_cast<std::int32_t>(desc_.width == 0 ? StorageKind::OpenText : StorageKind::FixedText);
    return EndWithoutLabels();
}

int CCustomP1A::OnWizardBack() {
    return BackToStart(0);
}

// ---------------------------------------------------------------------------------------------
// Step 2, date

CCustomP1D::CCustomP1D(RecodeWizardContext& c, QWidget* parent)
    : CustomStepPage(c, kTemplate, QStringLiteral("CUSTOM RECODE: Step 2 (Date variable)"),
                     false, parent) {
    // As on the alpha page, no check has failed yet, so new text is first checked by the
    // comparison in AcceptStatement.
    lastCheck_ = 0;
    auto* box = new QGroupBox(QStringLiteral("Date Format"));
    auto* row = new QHBoxLayout(box);
    struct Format {
        int id, code;
        const char* text;
    };
    // id is the control's number; code is the date format, the value that goes into the record.
    const Format buttons[] = {{1204, 1, "MM/DD/YYYY"},
                              {1201, 3, "YYYY"},
                              {1202, 4, "YYYY:Q"},
                              {1203, 5, "YYYY:MM"},
                              {1205, 6, "XXXX"}};
    for (const auto& [id, code, label] : buttons) {
        auto* b = WithControlId(new QRadioButton(QString::fromLatin1(label)), id);
        row->addWidget(b);
        formats_.push_back({b, code});
        // code is copied under its own name because a structured binding cannot be captured
        // directly before C++20.
        connect(b, &QRadioButton::clicked, this, [this, code = code] {
            ApplyFormat(code);
            CheckStatement();
        });
    }
    auto* layout = new QVBoxLayout(controls_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
}

// A date record keeps its format code in numCategories, which is a float, and its width follows
// from the format.
void CCustomP1D::ApplyFormat(int code) {
    desc_.kind = static_cast<std::int32_t>(StorageKind::DateText);
    desc_.numCategories = static_cast<float>(code);
    desc_.width = DateTextLength(code);
}

void CCustomP1D::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizNext);
    RecodeInfo& r = c_.r;
    // Held here too, so the preview reads what the commit will read.
    HoldLabels();
    Custom(r).lineCount = 0;
    if ((r.wizardStep & kDateSetUp) == 0) {
        r.wizardStep |= kDateSetUp;
        desc_ = r.target.record;
        if (r.editMode == 0) {
            ApplyFormat(kDateYear);
            c_.selection.listed = 0;
        }
        ShowStatement();
    }
    int code = static_cast<int>(desc_.numCategories);
    // Both codes share one button. ApplyFormat below then writes the common code to desc_, so an
    // edited variable takes it over as well.
    if (code == kDateMonthDayYear2) code = kDateMonthDayYear;
    for (const auto& [button, c] : formats_) button->setChecked(c == code);
    ApplyFormat(code);
}

int CCustomP1D::OnWizardNext() {
    if (!AcceptStatement()) return -1;
    return EndWithoutLabels();
}

int CCustomP1D::OnWizardBack() {
    return BackToStart(0);
}

// ---------------------------------------------------------------------------------------------
// End

CCustomEnd::CCustomEnd(RecodeWizardContext& c, CCustomSheet& sheet, QWidget* parent)
    : WizardPage(kTemplate, QStringLiteral("CUSTOM RECODE: FINISHED"), parent), c_(c), sheet_(sheet) {
    auto* layout = new QVBoxLayout(this);
    text_ = WithControlId(new QLabel, 1260);
    text_->setWordWrap(true);
    layout->addWidget(text_);
    // The question whether to keep the recode is not asked: the launcher decides.
    auto* group = WithControlId(new QGroupBox(QStringLiteral("Should recode information be saved with variable?")), 1356);
    auto* groupLayout = new QHBoxLayout(group);
    auto* yes = WithControlId(new QRadioButton(QStringLiteral("Yes")), 1276);
    auto* no = WithControlId(new QRadioButton(QStringLiteral("No")), 1282);
    groupLayout->addWidget(yes);
    groupLayout->addWidget(no);
    group->hide();
    layout->addWidget(group);
    layout->addStretch(1);
}

// Reads the mark left by the last compile. A statement that uses the case position gets its own
// closing text and sets saveChoice to 0, which RunCustomWizard passes to the launcher.
void CCustomEnd::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizFinish);
    const bool position = Custom(c_.r).program.usesCasePosition != 0;
    text_->setText(QString::fromLatin1(CustomEndText(position)));
    if (position) sheet_.saveChoice = 0;
}

int CCustomEnd::OnWizardBack() {
    return StepPageOf(Custom(c_.r).variableType);
}

// ---------------------------------------------------------------------------------------------
// Sheet and launcher

CCustomSheet::CCustomSheet(RecodeWizardContext& c, QWidget* parent)
    : WizardSheet(QStringLiteral("THIS"), parent), context_(c) {
    // All pages work on the same context_, which is how Step 1's choices reach the others. The end
    // page also gets the sheet, because it writes saveChoice.
    step1 = new CCustomP0(context_);
    numeric = new CCustomP1N(context_);
    alpha = new CCustomP1A(context_);
    date = new CCustomP1D(context_);
    end = new CCustomEnd(context_, *this);
    // Step 1 is added first. The pages name their successor by template id, so the order of the
    // three Step 2 pages does not set the path.
    for (WizardPage* p : std::initializer_list<WizardPage*>{step1, numeric, alpha, date, end})
        AddPage(p);
    resize(720, 640);
}

// Finish, Cancel and closing the window all end here. ReleaseLabels is called for pages that were
// not visited too, so it has to accept a page that holds nothing.
void CCustomSheet::done(int result) {
    // However the wizard closes, the file's missing-data names are back.
    for (CustomStepPage* p : std::initializer_list<CustomStepPage*>{numeric, alpha, date})
        p->ReleaseLabels();
    WizardSheet::done(result);
}

int RunCustomWizard(DataSetFile& f, RecodeInfo& r, const RecodeOutputBlock& tables,
                    CaseMatrix& selection, std::int32_t v, CTabulorDoc* doc, QWidget* parent,
                    bool* committed) {
    // Must come before the launch, since the pages read the recode as soon as they are shown.
    PrepareCustomRecode(r);
    return LaunchRecodeWizard(f, r, selection, v, true, [&](int& save) {
        // Declared before the sheet so that it outlives it: the pages refer to the context until
        // they are destroyed.
        RecodeWizardContext context{f, r, selection, tables, doc};
        CCustomSheet sheet(context, parent);
        // Saving is the default; only the end page changes it.
        sheet.saveChoice = 1;
        const int result = RunModal(sheet);
        // Read while the sheet still exists, whether it was finished or cancelled.
        save = sheet.saveChoice;
        return result == QDialog::Accepted ? kSheetFinished : kSheetCancelled;
    }, {}, committed);
}

}  // namespace tb
