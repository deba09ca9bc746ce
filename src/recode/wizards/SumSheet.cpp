/*
 * Leads the user through combining several variables into one new recode variable. The pages work
 * on one shared context: Step 1 writes the style and missing rule into the sum payload, Step 2
 * edits the selection, Step 3 sets reverse and exclude flags for its items, and Step 4 fills in
 * the target. Steps 3 and 4 also share the sheet's correlation work, which Step 3 computes on
 * activation and Step 4 reads, so Step 3 has to run first. The wizardStep value grows as pages are
 * reached and tells a first visit from a later one, which decides whether flags start at zero or
 * are carried over.
 */
#include "recode/wizards/SumSheet.h"
#include "recode/wizards/WizardVarList.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "datastore/CategoryLabels.h"
#include "datastore/NameCache.h"
#include "datastore/StoreCaseSource.h"
#include "datastore/VarInfo.h"
#include "datastore/VarNames.h"
#include "datastore/VarTexts.h"
#include "dialogs/VariableListDlg.h"
#include "dialogs/WizardRules.h"
#include "grid/GridCell.h"
#include "grid/LabelGrid.h"
#include "grid/LabelGridRules.h"
#include "platform/CNumber.h"
#include "platform/Progress.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "platform/qt/QtText.h"
#include "recode/wizards/CustomRules.h"
#include "recode/wizards/RecodeDialogs.h"
#include "recode/wizards/RecodeGridSource.h"
#include "recode/wizards/RecodeLaunch.h"
#include "shell/DlgControlIds.h"
#include "shell/ModalRunner.h"

namespace tb {
namespace {

// wizardStep of this wizard: 1 style page left, 2 items shown, 3 correlations set up, 4 name
// page set up.
constexpr GridColor kBlack = 0x000000;
constexpr GridColor kWhite = 0xFFFFFF;
constexpr GridColor kDarkGreen = 0x006400;  // RGB(0, 100, 0)
// GridColor has red in the lowest byte and blue in the highest, the reverse of the usual web
// notation: 0x0000C8 is red 200, not blue 200.
constexpr GridColor kResultRed = 0x0000C8;  // RGB(200, 0, 0)

// Gives the sum payload of the recode. A recode that holds another kind is first switched to
// kRecodeSum, so SetKind must leave a SumRecodeInfo behind for the dereference that follows.
SumRecodeInfo& Sum(RecodeInfo& r) {
    if (!r.Payload<SumRecodeInfo>()) r.SetKind(kRecodeSum);
    return *r.Payload<SumRecodeInfo>();
}

// Items count from 1 here, as in the selection and the flags. Exclusion is tested before reversal,
// so an item with both flags gets the excluded colour.
GridColor ItemColor(const SumRecodeInfo& p, int item) {
    if (p.Excluded(item)) return kWhite;
    if (p.Reversed(item)) return kDarkGreen;
    return kBlack;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Step 1

SumP1::SumP1(RecodeWizardContext& c, QWidget* parent)
    : WizardPage(kTemplate, QStringLiteral("SUM RECODE: Step 1"), parent), c_(c) {
    auto* layout = new QVBoxLayout(this);
    auto* styleBox = new QGroupBox(QStringLiteral("How should the variables be combined?"));
    auto* styleLayout = new QVBoxLayout(styleBox);
    for (int i = 0; i < 4; ++i) {
        // The array index is the style number that is stored, and the control id runs along with
        // it: style 0 has 1161, style 3 has 1164. Reordering the texts would change what a stored
        // number means.
        styles[static_cast<std::size_t>(i)] = WithControlId(new QRadioButton(QString::fromLatin1(kSumStyleTexts[i])), 1161 + i);
        styleLayout->addWidget(styles[static_cast<std::size_t>(i)]);
    }
    layout->addWidget(styleBox);
    auto* ruleBox = new QGroupBox(QStringLiteral("If a case has missing data on any variable:"));
    auto* ruleLayout = new QVBoxLayout(ruleBox);
    for (int i = 0; i < 3; ++i) {
        // The same scheme for the missing rule: rule 0 has id 1165 and rule 2 has 1167, right
        // after the four style ids.
        rules[static_cast<std::size_t>(i)] = WithControlId(new QRadioButton(QString::fromLatin1(kSumRuleTexts[i])), 1165 + i);
        ruleLayout->addWidget(rules[static_cast<std::size_t>(i)]);
    }
    layout->addWidget(ruleBox);
    layout->addStretch(1);
}

void SumP1::OnSetActive() {
    Sheet()->SetWizardButtons(kWizNext);
    const SumRecodeInfo& p = Sum(c_.r);
    // The stored number is clamped because it indexes the button array: a style of 7 would check
    // button 3 instead of reading past the end.
    styles[static_cast<std::size_t>(std::clamp(p.style, 0, 3))]->setChecked(true);
    rules[static_cast<std::size_t>(std::clamp(p.missingRule, 0, 2))]->setChecked(true);
}

// Copies the checked buttons back into the payload. OnSetActive has checked one button in each
// group, so both loops find a value; the page has nothing to refuse and returns 0.
int SumP1::OnWizardNext() {
    SumRecodeInfo& p = Sum(c_.r);
    for (int i = 0; i < 4; ++i)
        if (styles[static_cast<std::size_t>(i)]->isChecked()) p.style = i;
    for (int i = 0; i < 3; ++i)
        if (rules[static_cast<std::size_t>(i)]->isChecked()) p.missingRule = i;
    // Moves progress from 0 to 1 and no further, so coming back here from a later page does not
    // lower wizardStep and make Step 3 reset its flags.
    if (c_.r.wizardStep == 0) c_.r.wizardStep = 1;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Step 2

SumP0::SumP0(RecodeWizardContext& c, QWidget* parent)
    : WizardPage(kTemplate, QStringLiteral("SUM RECODE: Step 2"), parent), c_(c) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Select the variables to be combined:")), 0, 0, 1, 3);
    variables = new WizardVarList(c_.f, c_.doc);
    variables->list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->addWidget(variables, 1, 0, 4, 1);
    auto* add = WithControlId(new QPushButton(QStringLiteral("->")), 1028);
    // An auto-default button can be pressed by Return in a Qt dialog. Return is needed on this
    // page for adding a typed name, so the buttons give that up.
    add->setAutoDefault(false);
    add->setMaximumWidth(40);
    grid->addWidget(add, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Variable")), 1, 2);
    items = WithControlId(new QComboBox, 1022);
    items->setEditable(true);
    // By default an editable combo inserts the typed text as a new entry on Return. The entries
    // must mirror the selection, so they are added in ShowItems alone.
    items->setInsertPolicy(QComboBox::NoInsert);
    // The combo has the focus and hands its keys to its line edit: both are watched.
    items->installEventFilter(this);
    items->lineEdit()->installEventFilter(this);
    grid->addWidget(items, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Variables (numbers):")), 3, 2);
    numbers = WithControlId(new QLineEdit, 1050);
    grid->addWidget(numbers, 4, 2, Qt::AlignTop);
    auto* clear = WithControlId(new QPushButton(QStringLiteral("Clear &All")), 1042);
    QPushButton* assign = AssignMissingButton(c_.r, this);
    auto* list = WithControlId(new QPushButton(QStringLiteral("Variable List")), 1047);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {clear, assign, list}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    grid->addLayout(buttons, 5, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Variable Description")), 6, 0, 1, 3);
    description_ = WithControlId(new QPlainTextEdit, 1027);
    description_->setReadOnly(true);
    description_->setMaximumHeight(80);
    grid->addWidget(description_, 7, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    connect(add, &QPushButton::clicked, this, &SumP0::AddHighlighted);
    variables->SetDescriptionBox(description_);
    connect(variables->list, &QListWidget::itemDoubleClicked, this, [this] { AddHighlighted(); });
    connect(variables, &WizardVarList::FocusEntry, this, [this] { items->setFocus(); });
    connect(clear, &QPushButton::clicked, this, &SumP0::ClearAll);
    // textEdited fires for the user's typing but not for setText, so the refresh in ShowItems does
    // not come back into OnNumbersEdited.
    connect(numbers, &QLineEdit::textEdited, this, &SumP0::OnNumbersEdited);
    connect(list, &QPushButton::clicked, this, [this] {
        VariableListDlg dlg(c_.f, c_.doc, this);
        RunModal(dlg);
    });
}

void SumP0::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizNext);
    refreshSuspended_ = false;
    variables->Activate();
    // Raises progress to 2 but keeps a higher value, which tells Step 3 that its flags already
    // exist and are to be carried over.
    c_.r.wizardStep = std::max(c_.r.wizardStep, 2);
    ShowItems();
    items->setFocus();
}

// Rebuilds the combo, and normally the number field too, from the selection. Call it after each
// change to the selection; it also blanks whatever was typed in the combo.
void SumP0::ShowItems() {
    const QString typed = items->currentText();
    items->clear();
    // The selection is filled from index 1: with three items listed, vars[1] to vars[3] are in use
    // and vars[0] is not an item.
    for (int i = 1; i <= c_.selection.listed; ++i) {
        const int v = c_.selection.vars[static_cast<std::size_t>(i)].number;
        items->addItem(QString::fromStdString(CFormat("%2d) ", v)) + FromCp1252(VarNameOf(c_.f, v)));
    }
    // Adding to an empty combo makes the first entry current and puts its text in the edit line.
    // Resetting both leaves the line blank for the next name.
    items->setCurrentIndex(-1);
    items->setEditText(QString());
    (void)typed;
    // While the user types in the number field its text is left alone; rewriting it at each
    // keystroke would move the cursor and alter half-typed input.
    if (!refreshSuspended_) numbers->setText(QString::fromStdString(SumItemNumbers(c_.selection)));
}

// Adds the highlighted variables one by one through AddSumItem, which may refuse a variable. A
// refusal is reported and the rest are still tried, so part of the highlighted set can end up in
// the selection.
void SumP0::AddHighlighted() {
    if (c_.selection.listed >= kMostSumItems) {
        ReportMessage(kMoreItemsMessage, kSumCaption);
    } else {
        std::vector<int> chosen = variables->HighlightedVariables();
        for (int v : chosen) {
            const ItemRefusal refusal = AddSumItem(c_.f, c_.selection, v);
            if (refusal.Refused()) {
                ReportMessage(refusal.text, refusal.caption);
                // Once the list is full the remaining variables cannot fit either, so the loop
                // ends instead of showing a message for each of them.
                if (c_.selection.listed >= kMostSumItems) break;
            }
        }
        ShowItems();
    }
    items->setFocus();
}

void SumP0::ClearAll() {
    // Setting the count to zero is enough to empty the selection, since readers of vars go no
    // further than listed.
    c_.selection.listed = 0;
    ShowItems();
    numbers->clear();
    items->setFocus();
}

// Runs at each keystroke and hands over the whole text, not just the change, so the selection
// follows the field. The flag is raised around ShowItems so that the combo is refreshed but the
// field being typed in is not.
void SumP0::OnNumbersEdited() {
    refreshSuspended_ = true;
    SetSumItemsFromText(c_.f, c_.selection, ToCp1252(numbers->text()));
    ShowItems();
    refreshSuspended_ = false;
}

// Resolves the text first as a variable name and then as a number, and adds the result to the
// selection. On success ShowItems blanks the edit line, so a second call finds nothing new and
// returns 0.
int SumP0::TakeTyped() {
    const TypedText typedText = TypedLetters(items->currentText().trimmed());
    const std::string& typed = typedText.bytes;
    // A listed entry shows as "nn) NAME": only a name or number typed by the user is new.
    if (!typed.empty() && items->findText(items->currentText()) < 0) {
        // A name with letters the file lacks names no variable.
        int v = typedText.Storable() ? FindVarInNameCache(c_.f, typed.c_str(), false) : 0;
        // The number is tried only after the name lookup fails, so a variable actually named 12
        // wins over variable number 12. With 40 variables in the file, 40 is accepted and 41 falls
        // through to the message.
        if (v <= 0) {
            bool ok = false;
            const int n = QString::fromStdString(typed).toInt(&ok);
            if (ok && n >= 1 && n <= c_.f.header.NumVars()) v = n;
        }
        if (v <= 0) {
            // Quoted as typed: a letter the file lacks rides as a mark, never as "?".
            const std::string quoted =
                Utf8ToMessageText(items->currentText().trimmed().toStdString());
            ReportMessage(CFormat("'%s' is not a variable.", quoted.c_str()));
            return -1;
        }
        VarInfo info;
        // A result of 0 means the info was read. Then the variable is checked by itself against
        // the target before it is added; if the info cannot be read, AddSumItem alone decides.
        if (GetVarInfo(c_.f, info, v) == 0) {
            const std::string problem = CheckSumItems({info}, c_.r.targetVar);
            if (!problem.empty()) {
                ReportMessage(problem);
                return -1;
            }
        }
        const ItemRefusal refusal = AddSumItem(c_.f, c_.selection, v);
        if (refusal.Refused()) {
            ReportMessage(refusal.text, refusal.caption);
            return -1;
        }
        ShowItems();
        return 1;
    }
    return 0;
}

bool SumP0::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == items || watched == items->lineEdit()) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // TakeTyped runs only for Return or Enter. Both 1 and -1 swallow the key, so the wizard
        // stays here after an addition and after a refusal; 0 lets the key pass on as usual.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && TakeTyped() != 0) {
            items->setFocus();
            return true;
        }
    }
    return WizardPage::eventFilter(watched, event);
}

// Checks the items already listed, then takes a name still waiting in the combo, and counts the
// items last. That order lets a single typed name satisfy the need for at least one item without
// Return being pressed first.
int SumP0::OnWizardNext() {
    c_.r.wizardStep = std::max(c_.r.wizardStep, 2);
    auto stay = [this] {
        items->setFocus();
        return -1;
    };
    // Copies vars[1] up to vars[listed]. The end is one past the last item, hence the extra 1 in
    // both iterators; with nothing listed the copy is empty.
    std::vector<VarInfo> listed(c_.selection.vars.begin() + 1,
                                c_.selection.vars.begin() + 1 + c_.selection.listed);
    std::string problem = CheckSumItems(listed, c_.r.targetVar);
    if (!problem.empty()) {
        ReportMessage(problem);
        return stay();
    }
    // Only a refused entry holds the page. Both 0 (nothing typed) and 1 (just added) go on to the
    // count below.
    if (TakeTyped() < 0) return stay();
    if (c_.selection.listed == 0) {
        ReportMessage(kNoItemMessage);
        return stay();
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Step 3

SumP2::SumP2(RecodeWizardContext& c, SumCorrelationWork& work, QWidget* parent)
    : WizardPage(kTemplate, QStringLiteral("SUM RECODE: Step 3"), parent), c_(c), work_(work) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Correlations between the variables:")), 0, 0, 1, 2);
    matrix = WithControlId(new LabelGrid, 1208);
    matrix->setMinimumSize(420, 180);
    grid->addWidget(matrix, 1, 0, 1, 2);
    alphaText = WithControlId(new QLabel, 1284);
    alphaText->setWordWrap(true);
    grid->addWidget(alphaText, 2, 0, 1, 2);
    list = WithControlId(new QListWidget, 1328);
    list->setMaximumWidth(220);
    grid->addWidget(list, 3, 0, 2, 1);
    auto* flip = WithControlId(new QPushButton(QString::fromLatin1(kFlipText)), 1289);
    auto* drop = WithControlId(new QPushButton(QString::fromLatin1(kDropText)), 1119);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {flip, drop}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    grid->addLayout(buttons, 3, 1);
    description_ = WithControlId(new QPlainTextEdit, 1027);
    description_->setReadOnly(true);
    grid->addWidget(description_, 4, 1);
    grid->setRowStretch(1, 2);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 1);
    connect(flip, &QPushButton::clicked, this, &SumP2::Flip);
    connect(drop, &QPushButton::clicked, this, &SumP2::Drop);
    // The signal also comes from row changes made by the program, so ShowDetails has to cope with
    // a moment when no row is current.
    connect(list, &QListWidget::currentRowChanged, this, [this] { ShowDetails(); });
}

// Recomputes the correlations at each activation, because the items or the missing rule may have
// changed on the earlier pages, then lines the flags up with the present items and rebuilds the
// list and matrix.
void SumP2::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizNext);
    RecodeInfo& r = c_.r;
    SumRecodeInfo& p = Sum(r);
    {
        // The inner block limits the busy state, the label scope and the case source to the
        // computation; they end before the page is filled.
        BusyScope wait;
        MissingLabelScope labels(c_.f, r.header);
        StoreCaseSource source(c_.f);
        // Works on a copy, so clearing the conditions below leaves the wizard's own selection as
        // it was.
        auto items = std::make_unique<CaseMatrix>();
        items->CopySelectionFrom(c_.selection);
        items->conditions = 0;
        // With no conditions, the first condition slot lies just behind the items: five items give
        // 6.
        items->firstCondition = static_cast<std::int16_t>(items->listed + 1);
        ComputeSumCorrelations(work_, *items, source, p.missingRule);
    }
    const std::vector<std::int32_t> now = SumItemVars(c_.selection);
    // True when this page was reached before, or when an existing recode is edited. In both cases
    // there are flags worth keeping, which are carried from the old item list to the new one.
    if (r.wizardStep > 2 || r.editMode == 1) {
        std::vector<std::int32_t> before = listed_;
        // On the first visit while editing, listed_ is still empty, so the variables stored with
        // the recode stand for the old list. If none are stored, the flags are taken to belong to
        // the present items in their present order.
        if (before.empty() && r.editMode == 1) before = r.wizardVars.empty()
                                                        ? now
                                                        : std::vector<std::int32_t>(r.wizardVars.begin(), r.wizardVars.end());
        CarrySumFlags(p, before, now);
    } else {
        // A new recode starts with one zero flag per item in both lists: nothing reversed and
        // nothing excluded.
        p.reverse.assign(now.size(), 0);
        p.exclude.assign(now.size(), 0);
    }
    // Must come after the flags are carried over, since until then listed_ is still the old list
    // they refer to.
    listed_ = now;
    // One-time setup of the matrix. Raising the step to 3 here makes the next activation carry the
    // flags instead of clearing them.
    if (r.wizardStep < 3) {
        matrix->EnablePopupMenu(0);
        matrix->EnableMultiSelect(0);
        r.wizardStep = 3;
    }
    const int k = static_cast<int>(now.size());
    matrix->SetNumberCols(k);
    matrix->SetNumberRows(k);
    matrix->SetSideHeadingWidth(100);
    // Every column shows results only: its own default too, since a column takes the grid's
    // default when it is made and keeps it.
    GridCell cell;
    matrix->GetGridDefault(cell);
    cell.SetReadOnly(1);
    matrix->SetGridDefault(cell);
    for (int col = 0; col < k; ++col) {
        GridCell column;
        matrix->GetColDefault(col, column);
        column.SetReadOnly(1);
        matrix->SetColDefault(col, column);
    }
    list->clear();
    for (int i = 1; i <= k; ++i) {
        const std::string name = VarNameOf(c_.f, now[static_cast<std::size_t>(i - 1)]);
        auto* item = new QListWidgetItem(FromCp1252(name));
        // Without the user-checkable flag the mark merely displays the state; it is changed
        // through the flip and drop buttons.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        list->addItem(item);
        // Grid positions are column, then row, counted from 0, with -1 for a heading. Item 3
        // therefore heads column 2 here and row 2 in the next call.
        matrix->SetCellText(i - 1, -1, name);
        matrix->SetCellText(-1, i - 1, name);
        matrix->SetColWidth(i - 1, 80);
    }
    RefreshItemDisplay();
    r.target.record.minimum = kMissing;
    r.target.record.maximum = kMissing;
    r.target.record.rangeCheck = -1;
    if (k > 0) list->setCurrentRow(0);
    // Fills the description even when no row change was signalled, and clears it when the list is
    // empty.
    ShowDetails();
}

// Redraws the list marks, the headings, the matrix and alpha from the current flags and the
// correlations already in work_. The cases are not read again, so a flip or drop costs no pass
// through the data.
void SumP2::RefreshItemDisplay() {
    const SumRecodeInfo& p = Sum(c_.r);
    const int k = static_cast<int>(listed_.size());
    for (int i = 1; i <= k; ++i) {
        QListWidgetItem* item = list->item(i - 1);
        if (!item) continue;
        const bool reversed = p.Reversed(i), dropped = p.Excluded(i);
        // The three check states serve as three item states: partly checked is reversed, unchecked
        // is dropped, and checked counts as it is.
        item->setData(Qt::CheckStateRole, reversed  ? Qt::PartiallyChecked
                                          : dropped ? Qt::Unchecked
                                                    : Qt::Checked);
        item->setForeground(reversed ? QColor(0, 100, 0) : QColor(0, 0, 0));
        matrix->SetCellTextColor(i - 1, -1, ItemColor(p, i));
        matrix->SetCellTextColor(-1, i - 1, ItemColor(p, i));
    }
    for (int i = 1; i <= k; ++i) {
        for (int j = 1; j <= k; ++j) {
            if (i == j) {
                // The diagonal would pair an item with itself, so it stays blank.
                matrix->SetCellText(j - 1, i - 1, "");
                continue;
            }
            // A pair takes the colour of its more strongly changed member. With item 2 reversed
            // and item 3 excluded, the cell for 1 and 2 is green and the cell for 2 and 3 is
            // white.
            const GridColor color = p.Excluded(i) || p.Excluded(j) ? kWhite
                                    : p.Reversed(i) || p.Reversed(j) ? kDarkGreen
                                                                                     : kBlack;
            // Shows the target's number of decimals but at least two: a width of 0 still gives 2,
            // a width of 3 gives 3.
            matrix->SetCellText(j - 1, i - 1,
                                FormatFixed(ShownCorrelation(work_, p, i, j), std::max(2, c_.r.target.record.width)));
            matrix->SetCellTextColor(j - 1, i - 1, color);
        }
    }
    const double alpha = ComputeCronbachAlpha(work_, p);
    alphaText->setText(QString::fromStdString(SumAlphaText(alpha, p.missingRule, work_.listwiseDeleted)));
    matrix->RedrawAll();
}

void SumP2::ShowDetails() {
    // currentRow is -1 when no row is selected, which becomes item 0 and is caught by the range
    // test.
    const int i = list->currentRow() + 1;
    if (i < 1 || i > static_cast<int>(listed_.size())) {
        description_->clear();
        return;
    }
    const int v = listed_[static_cast<std::size_t>(i - 1)];
    VarInfo info;
    std::string label;
    // Has to come first, because the label and category lookups both work from the info it fills.
    GetVarInfo(c_.f, info, v);
    GetVarLabel(c_.f, info, label, 2000);
    std::vector<std::string> labels;
    std::vector<float> values;
    GetCategoryLabelListV4(c_.f, info, labels, values);
    description_->setPlainText(FromCp1252(SumItemDetails(label, info, values, labels)));
}

// Changes the payload's flags for the current row and redraws; with no row selected it does
// nothing.
void SumP2::Flip() {
    const int i = list->currentRow() + 1;
    if (i < 1 || i > static_cast<int>(listed_.size())) return;
    FlipSumItem(Sum(c_.r), i, listed_[static_cast<std::size_t>(i - 1)]);
    RefreshItemDisplay();
}

// Dropping marks the item in the payload. It stays in the selection, in listed_ and in the list,
// so the item numbers of the others do not shift.
void SumP2::Drop() {
    const int i = list->currentRow() + 1;
    if (i < 1 || i > static_cast<int>(listed_.size())) return;
    DropSumItem(Sum(c_.r), i, listed_[static_cast<std::size_t>(i - 1)]);
    RefreshItemDisplay();
}

int SumP2::OnWizardNext() {
    // Computed on leaving, so the stored value reflects the last flip or drop.
    Sum(c_.r).alpha = static_cast<float>(ComputeCronbachAlpha(work_, Sum(c_.r)));
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Step 4

SumP3::SumP3(RecodeWizardContext& c, SumCorrelationWork& work, QWidget* parent)
    : RecodePreviewPage(c, kTemplate, QStringLiteral("SUM RECODE: Step 4"), parent), work_(work) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Name:")), 0, 0);
    name = WithControlId(new QLineEdit, 1209);
    name->setMaxLength(10);
    grid->addWidget(name, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Decimals:")), 0, 2);
    decimals = WithControlId(new QLineEdit, 1303);
    decimals->setMaximumWidth(50);
    grid->addWidget(decimals, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Description:")), 1, 0, 1, 4);
    description = WithControlId(new QPlainTextEdit, 1027);
    description->setMaximumHeight(80);
    grid->addWidget(description, 2, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral(
                        "Results of the recode may be examined case by case (blanks indicate missing data):")),
                    3, 0, 1, 4);
    preview = WithControlId(new LabelGrid, 1208);
    preview->kind = labelkind::kPreview;
    preview->setMinimumSize(460, 170);
    grid->addWidget(preview, 4, 0, 1, 4);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 1);
    // Keeps the heading of the first preview column in step with the name being typed. Setting the
    // name from code does not fire this, so OnSetActive passes Heading() to the preview itself.
    connect(name, &QLineEdit::textEdited, this, [this] {
        preview->SetCellText(0, -1, Heading());
        preview->RedrawAll();
    });
    connect(decimals, &QLineEdit::editingFinished, this, &SumP3::OnDecimals);
}

std::string SumP3::Heading() const {
    return name->text().isEmpty() ? std::string("Recode") : ToCp1252(name->text());
}

void SumP3::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizNext);
    RecodeInfo& r = c_.r;
    SumRecodeInfo& p = Sum(r);
    // The labels stay held while the page is open. Going back, an accepted Next and closing the
    // sheet each release them.
    HoldLabels();
    const bool first = r.wizardStep < 4;
    // The stored name is loaded once, on the first visit while editing; later visits keep what the
    // user has typed.
    if (first && r.editMode == 1) {
        name->setText(FromCp1252(r.target.name));
    }
    if (first) r.wizardStep = 4;
    // The description.
    std::vector<std::string> names;
    for (std::int32_t v : SumItemVars(c_.selection)) names.push_back(VarNameOf(c_.f, v));
    std::vector<std::string> missing;
    // The second bound keeps the index within the header's labels even if missingAssigned is
    // larger.
    for (int i = 0; i < r.missingAssigned && i < RecodeHeader::kLabels; ++i)
        missing.push_back(r.header.Label(i));
    const double alpha = ComputeCronbachAlpha(work_, p);
    // The text is built anew at each activation, since the style, items, flags or alpha may have
    // changed on earlier pages.
    const std::string text = SumDescription(p, names, alpha, work_.listwiseDeleted, missing);
    r.target.description = text;
    description->setPlainText(FromCp1252(text));
    // The target.
    VarRecord& d = r.target.record;
    d.kind = static_cast<std::int32_t>(StorageKind::Float32);
    d.minimum = kMissing;
    d.maximum = kMissing;
    d.rangeCheck = -1;
    // The width field holds the number of decimals here. It starts from the chosen style at each
    // activation.
    d.width = SumStyleDecimals(p.style);
    decimals->setText(QString::number(d.width));
    // The preview: the new values in red, the items coloured as they count.
    const std::vector<std::int32_t> vars = SumItemVars(c_.selection);
    ShowPreview(Heading(), 120, vars, 90);
    preview->SetCellTextColor(0, -1, kResultRed);
    GridCell first0;
    // The column default is read, changed and written back, so that its other settings are kept.
    preview->GetColDefault(0, first0);
    first0.SetTextColor(kResultRed);
    preview->SetColDefault(0, first0);
    // Column 0 holds the new values, so item 1 sits in column 1 and the item number serves as the
    // column number without a shift.
    for (int col = 1; col <= static_cast<int>(vars.size()); ++col)
        preview->SetCellTextColor(col, -1, ItemColor(p, col));
    FitSumFlags(r, c_.selection);
    preview->RedrawAll();
    name->setFocus();
}

// Accepts a whole number from 0 to kMostDecimals. Anything else, an empty field included, is
// reported and the field returns to the width in the record.
void SumP3::OnDecimals() {
    bool ok = false;
    const int n = decimals->text().trimmed().toInt(&ok);
    VarRecord& d = c_.r.target.record;
    if (!ok || n < 0 || n > kMostDecimals) {
        ReportMessage(kTooManyDecimalsMessage);
        // The width in the record may itself be above the limit, so it is lowered before it is
        // shown again.
        if (d.width > kMostDecimals) d.width = kMostDecimals;
        decimals->setText(QString::number(d.width));
        return;
    }
    d.width = n;
    // The preview source is reset before the redraw because the number of decimals has changed;
    // the test covers a call made while there is no source.
    if (source_) source_->Reset();
    preview->RedrawAll();
}

int SumP3::OnWizardBack() {
    ReleaseLabels();
    return 0;
}

int SumP3::OnWizardNext() {
    // Takes over a number still being edited, in case the field has not yet reported the end of
    // editing.
    OnDecimals();
    // The description is tried only if the name can be stored, so the user deals with one problem
    // at a time. A failed name leaves the description empty too, which lets the single test below
    // cover both.
    const auto storedName = StorableText(name->text().trimmed(), name);
    const auto storedDescription =
        storedName ? StorableText(description->toPlainText(), description) : std::nullopt;
    if (!storedDescription) return -1;
    const std::string& typed = *storedName;
    if (typed.empty()) {
        ReportMessage(kMustNameMessage, kRecodeCaption);
        name->setFocus();
        return -1;
    }
    // 0 means the name is free and a positive result is the variable that has it. An edited recode
    // may keep its own name: with target 12, owner 12 is accepted and owner 5 is refused.
    const int owner = ValidateVarName(c_.f, typed);
    if (owner == 0 || owner == c_.r.targetVar) {
        // Released only on this accepted path; a refused name leaves the page open with its labels
        // still held.
        ReleaseLabels();
        c_.r.target.name = typed;
        std::string text = *storedDescription;
        // Descriptions are cut to 256 bytes of the stored text.
        if (text.size() > 256) text.resize(256);
        c_.r.target.description = text;
        return 0;
    }
    // Only a positive owner is reported here; a negative result keeps the page open without this
    // message.
    if (owner > 0) ReportMessage(kNameTakenMessage, kSumCaption);
    name->setFocus();
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Finish, sheet and launcher

SumSheet::SumSheet(RecodeWizardContext& c, QWidget* parent)
    : WizardSheet(QStringLiteral("THIS"), parent), context_(c) {
    // The pages get the sheet's own context_ member, not the constructor's argument, and Steps 3
    // and 4 get the same work object, which is how the correlations reach the naming page.
    itemsPage = new SumP0(context_);
    style = new SumP1(context_);
    correlations = new SumP2(context_, work);
    naming = new SumP3(context_, work);
    end = new RecodeFinishPage(301, QStringLiteral("SUM RECODE: FINISHED"), kSumFinishText);
    // This list sets the order of the steps: the style page comes before the items page, although
    // it is created after it.
    for (WizardPage* p : std::initializer_list<WizardPage*>{style, itemsPage, correlations, naming, end})
        AddPage(p);
    resize(760, 620);
}

// Releases the labels however the sheet closes, including a cancel on Step 4. After a finished run
// Next has already released them, so ReleaseLabels must bear a repeated call.
void SumSheet::done(int result) {
    naming->ReleaseLabels();
    WizardSheet::done(result);
}

int RunSumWizard(DataSetFile& f, RecodeInfo& r, const RecodeOutputBlock& tables,
                 CaseMatrix& selection, std::int32_t v, CTabulorDoc* doc, QWidget* parent,
                 bool* committed) {
    // Has to run before the sheet is built, because the pages read the payload and selection it
    // prepares.
    PrepareSumRecode(f, r, selection);
    return LaunchRecodeWizard(
        f, r, selection, v, false,
        [&](int& save) {
            // The context and the sheet live only for this call. What outlasts them is what the
            // pages wrote into the recode and the selection.
            RecodeWizardContext context{f, r, selection, tables, doc};
            SumSheet sheet(context, parent);
            const int result = RunModal(sheet);
            save = 1;  // a sum recode is always kept
            return result == QDialog::Accepted ? kSheetFinished : kSheetCancelled;
        },
        [&](RecodeInfo& rr) { FitSumFlags(rr, selection); }, committed);
}

}  // namespace tb
