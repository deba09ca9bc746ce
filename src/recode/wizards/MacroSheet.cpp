/*
 * Lets the user write, change or fill in a stored recode macro through three wizard pages. The
 * first page lists the macros and, on Next, reads the chosen one into a MacroState that the pages
 * share by reference. The value Next returns names the page to open. The editing page saves a
 * macro file and leaves the recode's statement alone, while the applying page puts the substituted
 * statement into the recode. Statements and descriptions are held in CP1252 and converted for
 * display. RunMacroWizard resets the recode before the sheet opens and clears it again on Cancel.
 */
#include "recode/wizards/MacroSheet.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/VariableListDlg.h"
#include "dialogs/WizardRules.h"
#include "grid/GridCell.h"
#include "platform/CNumber.h"
#include "platform/Reporter.h"
#include "platform/qt/QtText.h"
#include "recode/wizards/CustomRules.h"
#include "recode/wizards/RecodeDialogs.h"
#include "recode/wizards/RecodeLaunch.h"
#include "shell/DlgControlIds.h"
#include "shell/ModalRunner.h"

namespace tb {
namespace {

// An action is its radio button's index plus one, so the third button (index 2) gives 3. Zero is
// no valid choice here; a cancelled run leaves it behind.
constexpr int kCreate = 1, kEdit = 2, kApply = 3;

// Calling this on a recode without a macro payload changes its kind to macro, so it is more than a
// getter. The second lookup relies on SetKind having created the payload.
MacroRecodeInfo& Macro(RecodeInfo& r) {
    if (!r.Payload<MacroRecodeInfo>()) r.SetKind(kRecodeMacro);
    return *r.Payload<MacroRecodeInfo>();
}

// Push buttons in a QDialog are auto-default unless told otherwise, so Enter pressed in a line
// edit could open the variable list instead of acting on the wizard.
QPushButton* SmallButton(const char* text, int id) {
    auto* b = WithControlId(new QPushButton(QString::fromLatin1(text)), id);
    b->setAutoDefault(false);
    return b;
}

void OpenVariableList(RecodeWizardContext& c, QWidget* parent) {
    VariableListDlg dlg(c.f, c.doc, parent);
    RunModal(dlg);
}

}  // namespace

// Both fields are set before the signal because the connected slot runs inside the emit and reads
// `text` for this row. The result is 1 whatever the slot decides, so a substitution that comes out
// too long still leaves the edit accepted.
int MacroGrid::CheckEditText(int, int row, std::string& edited) {
    text = edited;
    number = ParseDoublePrefix(text, nullptr);
    emit EditEnded(row);
    return 1;
}

// Headings are addressed with index -1, so these tests keep clicks on the heading row, the side
// column and other buttons from starting an edit.
void MacroGrid::CellClicked(int col, int row, int button, const GridRect&, GridPoint, int) {
    if (button == 0 && col == 0 && row >= 0) StartEdit();
}

// Control codes and Delete (0x7F) don't start an edit: Enter is 0x0D, below 0x20, and is passed
// over, while 'A' (0x41) is handed on as the first key.
void MacroGrid::CharTyped(int& ch, int) {
    if (ch >= 0x20 && ch != 0x7F) StartEditWithKey(ch);
}

// ---------------------------------------------------------------------------------------------
// Step 1

MacroP0::MacroP0(RecodeWizardContext& c, MacroState& m, QWidget* parent)
    : WizardPage(kTemplate, QStringLiteral("MACRO RECODE: Step 1"), parent), c_(c), m_(m) {
    auto* grid = new QGridLayout(this);
    const char* texts[] = {"Create Macro Recode", "Edit Macro Recode", "Apply Macro Recode"};
    auto* box = new QGroupBox;
    auto* boxLayout = new QVBoxLayout(box);
    for (int i = 0; i < 3; ++i) {
        auto* b = WithControlId(new QRadioButton(QString::fromLatin1(texts[i])), 1161 + i);
        actions_[static_cast<std::size_t>(i)] = b;
        boxLayout->addWidget(b);
        // The clicked signal comes from the user's clicks and not from setChecked, which is why
        // OnSetActive has to call SetAction itself.
        connect(b, &QRadioButton::clicked, this, [this, i] { SetAction(i + 1); });
    }
    grid->addWidget(box, 0, 0, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Existing Macros:")), 0, 1);
    list_ = WithControlId(new QListWidget, 1355);
    list_->setMinimumSize(200, 160);
    grid->addWidget(list_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Description:")), 2, 0, 1, 2);
    description_ = WithControlId(new QLineEdit, 1356);
    description_->setReadOnly(true);
    grid->addWidget(description_, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 1);
    connect(list_, &QListWidget::currentRowChanged, this, [this] { OnSelect(); });
}

void MacroP0::OnSetActive() {
    Sheet()->SetWizardButtons(kWizNext);
    int action = Macro(c_.r).action;
    // Zero or any other value outside 1 to 3 falls back to creating, which also keeps the index
    // below within the three buttons.
    if (action < kCreate || action > kApply) action = kCreate;
    actions_[static_cast<std::size_t>(action - 1)]->setChecked(true);
    // The list is filled on the first activation only. Coming back from a later page would
    // otherwise add the names twice and repeat the message about missing macros.
    if (!listed_) {
        listed_ = true;
        m_.macros = ListMacros();
        for (const MacroEntry& e : m_.macros) list_->addItem(QString::fromStdString(e.name));
        if (m_.macros.empty()) ReportMessage(kNoMacrosMessage, kMacroCaption, MsgIcon::Information);
    }
    SetAction(action);
}

// Stores the choice in the recode at once, so OnWizardNext and the editing page read it from there
// and not from the buttons. Creating needs no existing macro, hence the disabled list.
void MacroP0::SetAction(int action) {
    Macro(c_.r).action = action;
    list_->setEnabled(action != kCreate);
    description_->setEnabled(action != kCreate);
}

void MacroP0::OnSelect() {
    const int row = list_->currentRow();
    // Items were added in the order of m_.macros, so the row doubles as the index into it. With no
    // current row Qt gives -1, which stays -1 here and makes Next refuse to edit or apply.
    m_.selected = row >= 0 && row < static_cast<int>(m_.macros.size()) ? row : -1;
    if (m_.selected < 0) {
        description_->clear();
        return;
    }
    // Read into a local, since browsing the list should show a description without touching the
    // shared file that the later pages work from.
    MacroFile file;
    if (!ReadMacroFile(m_.macros[static_cast<std::size_t>(m_.selected)].path, file))
        description_->setText(QString::fromLatin1(kMacroFileProblem));
    else
        description_->setText(FromCp1252(file.description));
}

// Returns the template of the page to open, or -1 to stay on this one. Selection and file are
// checked for editing and applying alike, before either page can see them.
int MacroP0::OnWizardNext() {
    const int action = Macro(c_.r).action;
    if (action == kCreate) {
        // Drops whatever an earlier pass through Next had read into the shared state.
        m_.file = MacroFile{};
        return MacroPN1::kTemplate;
    }
    if (m_.selected < 0) {
        ReportMessage(kMustSelectMacroMessage, kMacroCaption);
        return -1;
    }
    // The file is read again because OnSelect kept only its description. This read fills the
    // shared m_.file that both later pages use.
    if (!ReadMacroFile(m_.macros[static_cast<std::size_t>(m_.selected)].path, m_.file)) {
        // A damaged file is used for nothing.
        ReportMessage(kMacroFileProblem, kMacroCaption);
        return -1;
    }
    return action == kEdit ? MacroPN1::kTemplate : MacroPA2::kTemplate;
}

// ---------------------------------------------------------------------------------------------
// Creating or editing

MacroPN1::MacroPN1(RecodeWizardContext& c, MacroState& m, QWidget* parent)
    : WizardPage(kTemplate, QStringLiteral("MACRO RECODE: Creating/Editing"), parent),
      c_(c),
      m_(m) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Name of Macro:")), 0, 0);
    name_ = WithControlId(new QLineEdit, 1363);
    name_->setMaxLength(kMacroMostName);
    name_->setMaximumWidth(120);
    grid->addWidget(name_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Description:")), 1, 0);
    description_ = WithControlId(new QLineEdit, 1362);
    description_->setMaxLength(kMacroMostDescription);
    grid->addWidget(description_, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Recode statement (use X1 to X99 for the unknowns):")),
                    2, 0, 1, 4);
    statement_ = WithControlId(new QPlainTextEdit, 1344);
    statement_->setMinimumHeight(140);
    grid->addWidget(statement_, 3, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Unknowns:")), 4, 0);
    unknowns_ = WithControlId(new QLabel(QString::fromLatin1(kMacroNoneText)), 1361);
    unknowns_->setWordWrap(true);
    grid->addWidget(unknowns_, 4, 1, 1, 3);
    auto* vars = SmallButton("Variable List", 1047);
    auto* functions = SmallButton("Available Functions", 1048);
    grid->addWidget(vars, 5, 0);
    grid->addWidget(functions, 5, 1);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(3, 1);
    // textChanged also fires for setPlainText, so loading a macro refreshes the unknowns just as
    // typing does.
    connect(statement_, &QPlainTextEdit::textChanged, this, &MacroPN1::ShowUnknowns);
    connect(vars, &QPushButton::clicked, this, [this] { OpenVariableList(c_, this); });
    connect(functions, &QPushButton::clicked, this, [this] {
        RecodeFunctionsDlg dlg(this);
        RunModal(dlg);
    });
}

// When editing, the name comes from the list entry and the rest from the file read at Step 1. The
// fields are refilled on each such activation, so changes left unsaved by going Back are replaced.
void MacroPN1::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizFinish);
    if (Macro(c_.r).action == kEdit && m_.selected >= 0) {
        name_->setText(QString::fromStdString(m_.macros[static_cast<std::size_t>(m_.selected)].name));
        description_->setText(FromCp1252(m_.file.description));
        statement_->setPlainText(FromCp1252(StatementForEdit(m_.file.statement)));
    }
    // Needed when creating, where no text is set and so no textChanged signal updates the label.
    ShowUnknowns();
}

void MacroPN1::ShowUnknowns() {
    unknowns_->setText(QString::fromStdString(
        MacroUnknownsText(ListMacroUnknowns(ToCp1252(statement_->toPlainText())))));
}

int MacroPN1::OnWizardBack() { return MacroP0::kTemplate; }

bool MacroPN1::OnWizardFinish() {
    // The three checks form a chain: each text is tested only if the one before it passed. A
    // statement with a value therefore proves that name and description have values too, and one
    // test covers the dereferences below.
    const auto name = StorableText(name_->text(), name_);
    const auto description = name ? StorableText(description_->text(), description_) : std::nullopt;
    const auto statement =
        description ? StorableText(statement_->toPlainText(), statement_) : std::nullopt;
    if (!statement) return false;
    const MacroSaveResult result = SaveMacro(UserMacroFolder(), m_.macros, *name, *description,
                                             StatementForStore(*statement));
    if (result == MacroSaveResult::Saved) return true;
    // A refusal sends the user to the name field. Other results short of Saved leave the focus
    // where it is, and the finish is turned down either way.
    if (result == MacroSaveResult::Refused) name_->setFocus();
    return false;
}

// ---------------------------------------------------------------------------------------------
// Applying

MacroPA2::MacroPA2(RecodeWizardContext& c, MacroState& m, QWidget* parent)
    : WizardPage(kTemplate, QStringLiteral("MACRO RECODE: Applying"), parent), c_(c), m_(m) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Recode statement:")), 0, 0);
    statement_ = WithControlId(new QPlainTextEdit, 1344);
    statement_->setReadOnly(true);
    statement_->setMinimumHeight(110);
    grid->addWidget(statement_, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Type a substitute value for each unknown:")), 2,
                    0, 1, 2);
    grid_ = WithControlId(new MacroGrid, 1361);
    grid_->setMinimumSize(360, 200);
    grid->addWidget(grid_, 3, 0, 1, 2);
    connect(grid_, &MacroGrid::EditEnded, this, &MacroPA2::OnGridEdit);
    auto* vars = SmallButton("Variable List", 1047);
    grid->addWidget(vars, 4, 0);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);
    connect(vars, &QPushButton::clicked, this, [this] { OpenVariableList(c_, this); });
}

void MacroPA2::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizFinish);
    // Each activation starts over from the statement as read, with empty substitutes and no
    // refusal pending. Finishing without an edit therefore hands on the statement unchanged.
    substituted_ = m_.file.statement;
    refused_ = false;
    statement_->setPlainText(FromCp1252(StatementForEdit(substituted_)));
    grid_->SetNumberRows(kRows);
    grid_->SetNumberCols(1);
    grid_->SetSideHeadingWidth(80);
    grid_->SetCellText(-1, -1, "UNKNOWN");
    grid_->SetCellText(0, -1, "Substitute value");
    // Rows follow the order of the unknowns, not their numbers: a macro using X1 and X4 gets "X1"
    // in row 0, "X4" in row 1 and blank headings below.
    for (int row = 0; row < kRows; ++row) {
        const bool used = row < static_cast<int>(m_.file.unknowns.size());
        grid_->SetCellText(-1, row,
                           used ? "X" + std::to_string(m_.file.unknowns[static_cast<std::size_t>(row)])
                                : std::string());
        grid_->SetCellText(0, row, "");
    }
    grid_->FitColumnsToWindow(0, 0);
    grid_->RedrawAll();
}

// Rebuilds the whole statement from the macro's original text and all the substitutes at each
// edit. Working on from substituted_ would fail when a value is corrected, because the unknown it
// replaced is no longer in that text. Edits in rows beyond the unknowns are not picked up.
void MacroPA2::OnGridEdit(int row) {
    const int used = static_cast<int>(m_.file.unknowns.size());
    if (row < 0 || row >= kRows) return;
    MacroSubstitutes subs;
    for (int k = 0; k < used; ++k) {
        std::string text;
        if (k == row) {
            // This runs from within CheckEditText, before the edit has been accepted, so the new
            // value comes from the grid's `text` and only the other rows are read from their
            // cells.
            text = grid_->text;
        } else {
            GridCell cell;
            grid_->GetCell(0, k, cell);
            text = cell.GetText();
        }
        // The slot is the unknown's number and not its row: if X7 is in row 0, its text goes to
        // subs[7].
        subs[static_cast<std::size_t>(m_.file.unknowns[static_cast<std::size_t>(k)])] = text;
    }
    std::string out;
    if (!SubstituteMacro(m_.file.statement, subs, out)) {
        // The last result that fitted stays in substituted_ and on display, though it no longer
        // matches the cells. The flag blocks Finish until a later edit gives a statement that
        // fits.
        refused_ = true;
        ReportMessage(kMacroResultTooLong, kMacroCaption);
        return;
    }
    refused_ = false;
    substituted_ = out;
    statement_->setPlainText(FromCp1252(StatementForEdit(substituted_)));
}

int MacroPA2::OnWizardBack() { return MacroP0::kTemplate; }

bool MacroPA2::OnWizardFinish() {
    if (refused_) {
        ReportMessage(kMacroResultTooLong, kMacroCaption);
        return false;
    }
    Macro(c_.r).statement = substituted_;
    return true;
}

// ---------------------------------------------------------------------------------------------

MacroSheet::MacroSheet(RecodeWizardContext& c, QWidget* parent)
    : WizardSheet(QStringLiteral("THIS"), parent), context_(c) {
    // The pages keep references, so they are given the sheet's own context_ and state_ and not the
    // constructor's argument.
    step1 = new MacroP0(context_, state_);
    apply = new MacroPA2(context_, state_);
    create = new MacroPN1(context_, state_);
    for (WizardPage* p : std::initializer_list<WizardPage*>{step1, apply, create}) AddPage(p);
    resize(640, 520);
}

int RunMacroWizard(DataSetFile& f, RecodeInfo& r, const RecodeOutputBlock& tables,
                   CaseMatrix& selection, std::int32_t v, CTabulorDoc* doc, QWidget* parent) {
    r.SetKind(kRecodeMacro);
    Macro(r).action = kCreate;
    // Cleared up front, because finishing after creating or editing does not write it; a statement
    // is found here afterwards only if a macro was applied.
    Macro(r).statement.clear();
    r.targetVar = v;
    r.wizardStep = 0;
    r.missingAssigned = 0;
    // The recode keeps a pointer to the caller's selection, which must therefore outlive its use
    // through the recode.
    r.selection = &selection;
    RecodeWizardContext context{f, r, selection, tables, doc};
    MacroSheet sheet(context, parent);
    // On Cancel the payload stays of the macro kind, but with action 0 and no statement, so
    // nothing looks ready to apply.
    if (RunModal(sheet) != QDialog::Accepted) {
        r.editMode = 0;
        Macro(r).action = 0;
        Macro(r).statement.clear();
        return kSheetCancelled;
    }
    return kSheetFinished;
}

}  // namespace tb
