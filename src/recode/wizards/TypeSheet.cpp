/*
 * Builds a new variable by giving a one-digit category code to each combination of the categories
 * of up to three existing variables. Step 1 takes the name and categories, step 2 the sources,
 * step 3 a code per combination, and step 4 previews the result. The pages share categories,
 * chosen sources and the codesValid flag through the sheet, while the codes themselves live in the
 * recode's payload, indexed by combination row. wizardStep rises from page to page and marks which
 * first-visit setup has been done, so the pages rely on being reached in order.
 */
#include "recode/wizards/TypeSheet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "datastore/VarNames.h"
#include "datastore/VarTexts.h"
#include "platform/Text.h"
#include "dialogs/VariableListDlg.h"
#include "dialogs/WizardRules.h"
#include "grid/GridCell.h"
#include "grid/LabelGrid.h"
#include "grid/LabelGridRules.h"
#include "platform/CNumber.h"
#include "platform/Reporter.h"
#include "platform/qt/QtText.h"
#include "recode/wizards/CustomRules.h"
#include "recode/wizards/RecodeGridSource.h"
#include "recode/wizards/RecodeLaunch.h"
#include "recode/wizards/WizardVarList.h"
#include "shell/DlgControlIds.h"
#include "shell/ModalRunner.h"

namespace tb {
namespace {

constexpr int kBottomBorder = 0x8;

// Creates the payload if the record holds another kind, so the reference returned can be used
// without a null test.
TypologyRecodeInfo& Typology(RecodeInfo& r) {
    if (!r.Payload<TypologyRecodeInfo>()) r.SetKind(kRecodeTypology);
    return *r.Payload<TypologyRecodeInfo>();
}

// Reads a cell without its trailing blanks, so a category name made up of spaces counts as empty.
std::string Text(LabelGrid* grid, int col, int row) {
    GridCell cell;
    grid->GetCell(col, row, cell);
    return std::string(TrimRight(cell.GetText()));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The combination grid

void TypologyGrid::CharTyped(int& ch, int) {
    // Typing works on the current row whatever column the cursor is in. On every path past this
    // check ch ends up as 0, so the typed character is used up here and not left for the caller.
    const int row = GetCurrentRow();
    if (row < 0) return;
    if (GetCurrentCol() != codeCol) GotoCell(codeCol, row);
    switch (TypologyCodeKey(categories_, ch)) {
        case CodeKey::Clear:
            // Code and category name are cleared together, because the second column merely
            // mirrors the first.
            SetCellText(codeCol, row, "");
            SetCellText(codeCol + 1, row, "");
            break;
        case CodeKey::Accept:
            // The digit is also the index of the category line: typing '3' writes "3" in the code
            // column and lines[3] beside it. The index relies on TypologyCodeKey accepting digits
            // only.
            SetCellText(codeCol, row, std::string(1, static_cast<char>(ch)));
            SetCellText(codeCol + 1, row, categories_.lines[static_cast<std::size_t>(ch - '0')]);
            break;
        case CodeKey::Refuse:
            ReportMessage(kNoSuchValueMessage);
            ch = 0;
            RedrawRow(row);
            // Returns early so the cursor stays on the row for another try; accepted and cleared
            // rows move on to the next.
            return;
    }
    ch = 0;
    RedrawRow(row);
    if (row + 1 < GetNumberRows()) GotoCell(codeCol, row + 1);
}

// A click in any column lands in the code column, the one place where input belongs. Negative rows
// are headings and are ignored.
void TypologyGrid::CellClicked(int, int row, int, const GridRect&, GridPoint, int) {
    if (row >= 0) GotoCell(codeCol, row);
}

// ---------------------------------------------------------------------------------------------
// Step 1

TypeP0::TypeP0(RecodeWizardContext& c, TypeSheet& sheet, QWidget* parent)
    : WizardPage(kTemplate, QStringLiteral("TYPOLOGY RECODE: Step 1"), parent), c_(c), sheet_(sheet) {
    auto* grid = new QGridLayout(this);
    auto* intro = new QLabel(QString::fromLatin1(kTypologyIntro));
    intro->setWordWrap(true);
    grid->addWidget(intro, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Define the NEW variable:")), 1, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Name")), 2, 0);
    name = WithControlId(new QLineEdit, 1209);
    name->setMaxLength(10);
    grid->addWidget(name, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Description:")), 3, 0);
    description = WithControlId(new QPlainTextEdit, 1027);
    description->setMaximumHeight(70);
    grid->addWidget(description, 3, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Define the categories of the new variable:")), 4, 0, 1, 3);
    categories = WithControlId(new LabelGrid, 1301);
    categories->kind = labelkind::kCategories;
    categories->setFixedWidth(340);
    categories->setMinimumHeight(230);
    grid->addWidget(categories, 5, 0, 1, 2);
    auto* list = WithControlId(new QPushButton(QStringLiteral("Variable List")), 1047);
    // Without this, Enter in the dialog could press the list button instead of the default one.
    list->setAutoDefault(false);
    grid->addWidget(list, 5, 2, Qt::AlignTop);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);
    connect(list, &QPushButton::clicked, this, [this] {
        VariableListDlg dlg(c_.f, c_.doc, this);
        RunModal(dlg);
    });
}

void TypeP0::OnSetActive() {
    Sheet()->SetWizardButtons(kWizNext);
    RecodeInfo& r = c_.r;
    // The grid is set up and a stored recode loaded on the first visit only, so coming Back from
    // step 2 keeps what the user has typed.
    if (r.wizardStep == 0) {
        r.wizardStep = 1;
        categories->EnablePopupMenu(0);
        categories->SetNumberCols(2);
        categories->SetNumberRows(kTypologyCategoryRows);
        categories->SetSideHeadingWidth(0);
        categories->SetCellText(0, -1, "Value");
        categories->SetCellText(1, -1, "Category Name");
        // The width left after 14 units: a quarter for the values, the rest for the names.
        const int width = categories->width() - 2 * categories->frameWidth() - 14;
        categories->SetColWidth(0, width / 4);
        // Subtracting gives the names the rounding remainder: a width of 323 splits into 80 and
        // 243, which leaves no gap.
        categories->SetColWidth(1, width - width / 4);
        GridCell value;
        // The column default is read, changed and written back, so its other properties survive.
        categories->GetColDefault(0, value);
        value.SetReadOnly(1);
        categories->SetColDefault(0, value);
        GridCell label;
        categories->GetColDefault(1, label);
        label.SetLimitMode(1);
        label.SetLimits(0, 10);
        categories->SetColDefault(1, label);
        // Row j carries value j, so the row number is the category code. BuildTypologyCategories
        // gets the names in this same order.
        for (int j = 0; j < kTypologyCategoryRows; ++j) categories->SetCellText(0, j, std::to_string(j));
        if (r.editMode == 1) {
            name->setText(FromCp1252(r.target.name));
            description->setPlainText(FromCp1252(r.target.description));
            const std::vector<std::string> names = TypologyNamesFromTarget(r.target);
            for (int j = 0; j < kTypologyCategoryRows; ++j)
                categories->SetCellText(1, j, names[static_cast<std::size_t>(j)]);
        }
        categories->GotoCell(1, 0);
    }
    name->setFocus();
}

int TypeP0::OnWizardNext() {
    RecodeInfo& r = c_.r;
    const auto storedName = StorableText(name->text().trimmed(), name);
    // The description is examined only if the name was storable; a failure of either leaves this
    // empty, so the single test below covers both.
    const auto storedDescription =
        storedName ? StorableText(description->toPlainText(), description) : std::nullopt;
    if (!storedDescription) return -1;
    const std::string& typed = *storedName;
    if (typed.empty()) {
        ReportMessage(kMustNameMessage, kRecodeCaption);
        name->setFocus();
        return -1;
    }
    // Zero means the name is free, and the variable being edited may keep its own name. A positive
    // owner is another variable and gets the message here; a negative result is refused without
    // one.
    const int owner = ValidateVarName(c_.f, typed);
    if (owner != 0 && owner != r.targetVar) {
        if (owner > 0) ReportMessage(kNameTakenMessage, kTypologyCaption);
        name->setFocus();
        return -1;
    }
    r.target.name = typed;
    std::string text = *storedDescription;
    // The limit is in stored bytes, not typed characters: a text of 300 bytes keeps its first 256.
    if (text.size() > 256) text.resize(256);
    r.target.description = text;
    std::vector<std::string> names;
    for (int j = 0; j < kTypologyCategoryRows; ++j) names.push_back(Text(categories, 1, j));
    // The categories are rebuilt from the grid on every Next, so later steps see renamed or
    // removed ones. Name, description and range are already stored when an empty list is refused
    // below.
    sheet_.categories = BuildTypologyCategories(names);
    r.target.record.minimum = sheet_.categories.minimum;
    r.target.record.maximum = sheet_.categories.maximum;
    if (sheet_.categories.count == 0) {
        ReportMessage(kNoCategoriesMessage);
        return -1;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Step 2

TypeP1::TypeP1(RecodeWizardContext& c, TypeSheet& sheet, QWidget* parent)
    : WizardPage(kTemplate, QStringLiteral("TYPOLOGY RECODE: Step 2"), parent), c_(c), sheet_(sheet) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Select 2 or more variables:")), 0, 0, 1, 3);
    variables = new WizardVarList(c_.f, c_.doc);
    grid->addWidget(variables, 1, 0, 7, 1);
    const char* captions[] = {"Variable 1", "Variable 2", "Variable 3"};
    const int edits[] = {1016, 1018, 1019};
    // Each source takes two grid rows: for k = 1 the caption is on row 3 and the entry on row 4,
    // with the arrow spanning both. The event filter is what lets Enter step between entries.
    for (int k = 0; k < 3; ++k) {
        auto* arrow = WithControlId(new QPushButton(QStringLiteral("->")), 1028 + k);
        arrow->setAutoDefault(false);
        arrow->setMaximumWidth(40);
        grid->addWidget(arrow, 1 + 2 * k, 1, 2, 1);
        grid->addWidget(new QLabel(QString::fromLatin1(captions[k])), 1 + 2 * k, 2);
        entries[static_cast<std::size_t>(k)] = WithControlId(new QLineEdit, edits[k]);
        entries[static_cast<std::size_t>(k)]->installEventFilter(this);
        grid->addWidget(entries[static_cast<std::size_t>(k)], 2 + 2 * k, 2);
        connect(arrow, &QPushButton::clicked, this, [this, k] { Fill(k); });
    }
    auto* clear = WithControlId(new QPushButton(QStringLiteral("Clear &All")), 1042);
    clear->setAutoDefault(false);
    grid->addWidget(clear, 7, 2, Qt::AlignTop);
    grid->addWidget(new QLabel(QStringLiteral("Variable Description")), 8, 0, 1, 3);
    auto* description = WithControlId(new QPlainTextEdit, 1027);
    description->setReadOnly(true);
    description->setMaximumHeight(70);
    grid->addWidget(description, 9, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    variables->SetDescriptionBox(description);
    connect(clear, &QPushButton::clicked, this, &TypeP1::ClearAll);
    // A double click fills whichever slot is current, and Fill then moves that slot on, so
    // successive double clicks fill the entries in turn.
    connect(variables->list, &QListWidget::itemDoubleClicked, this, [this] { Fill(current_); });
    connect(variables, &WizardVarList::FocusEntry, this,
            [this] { entries[static_cast<std::size_t>(current_)]->setFocus(); });
}

void TypeP1::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizNext);
    RecodeInfo& r = c_.r;
    variables->Activate();
    if (r.wizardStep == 1) {
        r.wizardStep = 2;
        if (r.editMode == 1) {
            // Stored sources are also recorded in last_, so pressing Next without changing them
            // compares equal and the stored codes stay valid.
            for (std::size_t k = 0; k < r.wizardVars.size() && k < 3; ++k) {
                entries[k]->setText(FromCp1252(VarNameOf(c_.f, r.wizardVars[k])));
                last_.push_back(r.wizardVars[k]);
            }
            sheet_.codesValid = true;
        }
    }
    current_ = 0;
    entries[0]->setFocus();
}

// Enter in a filled entry moves to the next one if that is still empty. Returning true consumes
// the key, which would otherwise go on to the dialog and could trigger its default button. The
// third entry has no successor, hence the limit of two.
bool TypeP1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        for (int k = 0; k < 2 && (key == Qt::Key_Return || key == Qt::Key_Enter); ++k) {
            QLineEdit* next = entries[static_cast<std::size_t>(k + 1)];
            if (watched == entries[static_cast<std::size_t>(k)] &&
                !entries[static_cast<std::size_t>(k)]->text().trimmed().isEmpty() &&
                next->text().trimmed().isEmpty()) {
                current_ = k + 1;
                next->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    return WizardPage::eventFilter(watched, event);
}

void TypeP1::Fill(int slot) {
    const int v = variables->CurrentVariable();
    if (slot < 0 || slot > 2) return;
    if (v > 0) entries[static_cast<std::size_t>(slot)]->setText(FromCp1252(VarNameOf(c_.f, v)));
    // The slot stops at 2, so after Variable 3 is filled another double click replaces it and
    // doesn't run past the array.
    current_ = std::min(slot + 1, 2);
    entries[static_cast<std::size_t>(current_)]->setFocus();
}

// last_ and the codes are left alone: entering the same variables again in the same order brings
// back the codes already typed.
void TypeP1::ClearAll() {
    for (QLineEdit* e : entries) e->clear();
    c_.selection.listed = 0;
    current_ = 0;
    entries[0]->setFocus();
}

// Returns the variable's number, 0 for an empty entry, or -1 if the text names nothing. Names are
// tried before numbers, so a variable called "12" wins over variable number 12. In a file of 40
// variables "40" can be taken as a number, but "41" gives -1 unless it is a name.
int TypeP1::Entered(int slot) const {
    const TypedText typed = TypedLetters(entries[static_cast<std::size_t>(slot)]->text().trimmed());
    const std::string& text = typed.bytes;
    if (text.empty()) return 0;
    // A name with letters the file lacks names no variable (as "?" it could name one).
    if (!typed.Storable()) return -1;
    const int v = FindVarInNameCache(c_.f, text.c_str(), false);
    if (v > 0) return v;
    bool ok = false;
    const int n = QString::fromStdString(text).toInt(&ok);
    return ok && n >= 1 && n <= c_.f.header.NumVars() ? n : -1;
}

int TypeP1::OnWizardNext() {
    RecodeInfo& r = c_.r;
    const TypologyChoice choice = CheckTypologySources(c_.f, {Entered(0), Entered(1), Entered(2)}, r.targetVar);
    r.missingAssigned = 0;
    if (!choice.message.empty()) {
        ReportMessage(choice.message);
        entries[static_cast<std::size_t>(current_)]->setFocus();
        return -1;
    }
    std::vector<int> now;
    for (const VarInfo& v : choice.chosen) now.push_back(v.number);
    // The comparison includes order: going from 3, 5 to 5, 3 also makes the codes invalid, since
    // they are stored by combination row and the rows follow the order of the sources.
    if (now != last_) sheet_.codesValid = false;
    last_ = now;
    sheet_.chosen = choice.chosen;
    TypologyRecodeInfo& p = Typology(r);
    // Codes are reset only if the number of combinations differs. With other sources but an equal
    // count the old numbers remain here, and the cleared codesValid keeps step 3 from showing
    // them. A value of -1 means no code.
    if (static_cast<int>(p.codes.size()) != choice.combinations)
        p.codes.assign(static_cast<std::size_t>(choice.combinations), -1);
    // Cleared first so that going from three sources to two leaves no range behind in the third
    // place.
    p.minima = {};
    p.maxima = {};
    c_.selection.listed = 0;
    for (std::size_t k = 0; k < choice.chosen.size(); ++k) {
        p.minima[k] = choice.chosen[k].minimum;
        p.maxima[k] = choice.chosen[k].maximum;
        // Selection slots count from 1: the increment comes first, so two sources fill slots 1 and
        // 2 and leave listed at 2.
        c_.selection.vars[static_cast<std::size_t>(++c_.selection.listed)] = choice.chosen[k];
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Step 3

TypeP2a::TypeP2a(RecodeWizardContext& c, TypeSheet& sheet, QWidget* parent)
    : WizardPage(kTemplate, QStringLiteral("TYPOLOGY RECODE: Step 3"), parent), c_(c), sheet_(sheet) {
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("NEW Variable:")), 0, 0);
    name_ = WithControlId(new QLabel, 1354);
    layout->addWidget(name_, 0, 1);
    auto* lines = new QGridLayout;
    for (int i = 0; i < 9; ++i) {
        lines_[static_cast<std::size_t>(i)] = WithControlId(new QLabel, 1140 + i);
        lines->addWidget(lines_[static_cast<std::size_t>(i)], i / 3, i % 3);
    }
    layout->addLayout(lines, 1, 0, 1, 2);
    auto* text = new QLabel(QString::fromLatin1(kTypologyGridText));
    text->setWordWrap(true);
    layout->addWidget(text, 2, 0, 1, 2);
    grid = WithControlId(new TypologyGrid(sheet.categories), 1067);
    grid->setMinimumSize(440, 220);
    layout->addWidget(grid, 3, 0, 1, 2);
    layout->setRowStretch(3, 1);
    layout->setColumnStretch(1, 1);
}

void TypeP2a::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizNext);
    RecodeInfo& r = c_.r;
    if (r.wizardStep == 2) {
        r.wizardStep = 3;
        grid->EnablePopupMenu(0);
        grid->EnableMultiSelect(0);
    }
    name_->setText(FromCp1252(r.target.name));
    // Used categories are packed from the first label on: with 1, 3 and 4 in use, labels 0 to 2
    // are filled. The rest are cleared, as an earlier visit may have left text in them.
    int shown = 0;
    for (int j = 0; j <= 9 && shown < 9; ++j)
        if (sheet_.categories.Used(j))
            lines_[static_cast<std::size_t>(shown++)]->setText(FromCp1252(sheet_.categories.lines[static_cast<std::size_t>(j)]));
    for (int i = shown; i < 9; ++i) lines_[static_cast<std::size_t>(i)]->clear();

    const std::vector<VarInfo>& sources = sheet_.chosen;
    std::vector<std::vector<std::string>> labels;
    for (const VarInfo& v : sources) labels.push_back(SourceCategoryLabels(c_.f, v));
    const auto rows = TypologyRows(sources, labels);
    const int k = static_cast<int>(sources.size());
    // The code column comes right after the sources, so its position changes with their number.
    // For two sources it is column 2, and the category name is column 3.
    grid->codeCol = k;
    grid->SetNumberCols(k + 2);
    grid->SetNumberRows(static_cast<int>(rows.size()));
    grid->SetSideHeadingWidth(0);
    std::vector<int> widths;
    for (int v = 0; v < k; ++v) {
        grid->SetCellText(v, -1, VarNameOf(c_.f, sources[static_cast<std::size_t>(v)].number));
        widths.push_back(100);
    }
    grid->SetCellText(k, -1, "#");
    grid->SetCellText(k + 1, -1, r.target.name);
    widths.push_back(25);
    widths.push_back(100);
    int total = 0;
    for (int w : widths) total += w;
    // Columns grow in proportion to fill the view but never shrink below their base widths. Two
    // sources give 100 + 100 + 25 + 100 = 325; with 650 units of room each column doubles, while a
    // narrower view keeps the base sizes.
    const int room = std::max(total, grid->viewport()->width() - 4);
    for (int col = 0; col < k + 2; ++col)
        grid->SetColWidth(col, widths[static_cast<std::size_t>(col)] * room / total);
    const TypologyRecodeInfo& p = Typology(r);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const int rr = static_cast<int>(row);
        for (int v = 0; v < k; ++v) grid->SetCellText(v, rr, rows[row][static_cast<std::size_t>(v)]);
        std::string code, line;
        // A stored code is shown only if it belongs to the present sources and its category still
        // exists, since step 1 may have dropped it. The bounds and sign tests must come before the
        // code is used as an index.
        if (sheet_.codesValid && row < p.codes.size() && p.codes[row] >= 0 && sheet_.categories.Used(p.codes[row])) {
            code = std::to_string(p.codes[row]);
            line = sheet_.categories.lines[static_cast<std::size_t>(p.codes[row])];
        }
        grid->SetCellText(k, rr, code);
        grid->SetCellText(k + 1, rr, line);
        if (row + 1 == rows.size())
            for (int col = 0; col < k + 2; ++col) {
                // The bottom rule joins the lines the row has as every other row.
                GridCell cell;
                grid->GetCellMerged(col, rr, cell);
                // A negative border value would swallow the flag, as -1 | 8 is still -1; raising
                // it to 0 first leaves just the bottom line.
                grid->SetCellBorder(col, rr, std::max(cell.GetBorder(), 0) | kBottomBorder);
            }
    }
    grid->GotoCell(k, 0);
    grid->RedrawAll();
    grid->setFocus();
}

// Copies the grid's codes into the payload by row: "7" becomes 7 and a blank row -1. Next and Back
// both call it, so codes survive a trip to earlier steps, and setting codesValid lets this page
// show them again.
void TypeP2a::StoreCodes() {
    sheet_.codesValid = true;
    TypologyRecodeInfo& p = Typology(c_.r);
    const int rows = grid->GetNumberRows();
    p.codes.assign(static_cast<std::size_t>(rows), -1);
    for (int row = 0; row < rows; ++row) {
        GridCell cell;
        grid->GetCell(grid->codeCol, row, cell);
        const std::string t = cell.GetText();
        if (!t.empty() && t[0] >= '0' && t[0] <= '9') p.codes[static_cast<std::size_t>(row)] = t[0] - '0';
    }
}

int TypeP2a::OnWizardNext() {
    StoreCodes();
    return 0;
}

int TypeP2a::OnWizardBack() {
    StoreCodes();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Step 4

TypeP3::TypeP3(RecodeWizardContext& c, TypeSheet& sheet, QWidget* parent)
    : RecodePreviewPage(c, kTemplate, QStringLiteral("TYPOLOGY RECODE: Step 4"), parent),
      sheet_(sheet) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral(
        "Results of the recode may be examined case by case (blanks indicate missing data):")));
    preview = WithControlId(new LabelGrid, 1208);
    preview->kind = labelkind::kPreview;
    preview->setMinimumSize(440, 220);
    layout->addWidget(preview, 1);
    auto* list = WithControlId(new QPushButton(QStringLiteral("Variable List")), 1047);
    list->setAutoDefault(false);
    layout->addWidget(list, 0, Qt::AlignLeft);
    connect(list, &QPushButton::clicked, this, [this] {
        VariableListDlg dlg(c_.f, c_.doc, this);
        RunModal(dlg);
    });
}

void TypeP3::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizNext);
    RecodeInfo& r = c_.r;
    HoldLabels();
    // The step is only raised here, never lowered, so the setup on earlier pages isn't repeated
    // when the user goes Back.
    if (r.wizardStep < 4) r.wizardStep = 4;
    // The target must be updated from the categories before the preview is drawn from it.
    ApplyTypologyTarget(r, sheet_.categories);
    std::vector<std::int32_t> columns;
    for (const VarInfo& v : sheet_.chosen) columns.push_back(v.number);
    ShowPreview(r.target.name, 200, columns, 100);
    preview->RedrawAll();
}

// The labels taken in OnSetActive are released on leaving in either direction and taken again on
// the next visit.
int TypeP3::OnWizardBack() {
    ReleaseLabels();
    return 0;
}

int TypeP3::OnWizardNext() {
    ReleaseLabels();
    return 0;
}

TypeSheet::TypeSheet(RecodeWizardContext& c, QWidget* parent)
    : WizardSheet(QStringLiteral("THIS"), parent), context_(c) {
    step1 = new TypeP0(context_, *this);
    step2 = new TypeP1(context_, *this);
    step3 = new TypeP2a(context_, *this);
    step4 = new TypeP3(context_, *this);
    end = new RecodeFinishPage(302, QStringLiteral("TYPOLOGY RECODE: FINISHED"), kFinishEndText);
    // The order of this list is the order of the steps, on which the wizardStep tests in the pages
    // depend.
    for (WizardPage* p : std::initializer_list<WizardPage*>{step1, step2, step3, step4, end}) AddPage(p);
    resize(720, 600);
}

// Closing the dialog while step 4 is showing skips that page's Next and Back, so the labels are
// released here too. This also runs when they are already released or were never held, so
// ReleaseLabels has to tolerate that.
void TypeSheet::done(int result) {
    step4->ReleaseLabels();
    WizardSheet::done(result);
}

int RunTypologyWizard(DataSetFile& f, RecodeInfo& r, const RecodeOutputBlock& tables,
                      CaseMatrix& selection, std::int32_t v, CTabulorDoc* doc, QWidget* parent,
                      bool* committed) {
    // Only an edit of a record that already holds a typology keeps its payload; otherwise the
    // recode starts afresh with no target width.
    if (!(r.editMode == 1 && r.Payload<TypologyRecodeInfo>())) {
        r.SetKind(kRecodeTypology);
        r.target.record.width = 0;
    }
    // Lives outside the callbacks because the sheet is destroyed when the first one returns, while
    // the second still needs its categories to update the target.
    TypologyCategories categories;
    return LaunchRecodeWizard(
        f, r, selection, v, true,
        [&](int& save) {
            RecodeWizardContext context{f, r, selection, tables, doc};
            TypeSheet sheet(context, parent);
            const int result = RunModal(sheet);
            categories = sheet.categories;
            save = 1;
            return result == QDialog::Accepted ? kSheetFinished : kSheetCancelled;
        },
        [&](RecodeInfo& rr) { ApplyTypologyTarget(rr, categories); }, committed);
}

}  // namespace tb
