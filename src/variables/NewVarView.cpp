/*
 * Shows the form on which the variables of the open data set are defined and edited, and turns
 * each user action into a call on a VarEditor, which holds the definition being worked on. Boxes
 * and buttons write into that definition as they change, while label text waits in the grid cells
 * until TakeGrid gathers it, so a handler that must keep typed labels calls TakeGrid first.
 * ShowDefinition then redraws the form from the editor and passes on the file's modified flag.
 * While showing_ is set, signals raised by the redraw are not taken for typing. The number box,
 * spin and Go To box belong to a dialog bar outside the form and are wired separately by
 * ConnectBar.
 */
#include "variables/NewVarView.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "dialogs/CVSpell1.h"
#include "dialogs/NewVarNameDlg.h"
#include "grid/GridCell.h"
#include "grid/LabelGrid.h"
#include "grid/LabelGridRules.h"
#include "platform/CNumber.h"
#include "platform/qt/QtText.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/DialogBar.h"
#include "shell/DialogKeys.h"
#include "shell/IdDialog.h"
#include "shell/ModalRunner.h"
#include "shell/PostedEvent.h"
#include "platform/RecordingReporter.h"
#include "platform/Text.h"
#include "shell/VarSelection.h"
#include "survey/ChangeQuestionBankDlg.h"
#include "survey/QuestionBankDlg.h"
#include "survey/RichDescEdit.h"
#include "survey/SurveyFolder.h"
#include "survey/SurveyGraphic.h"
#include "survey/SurveySettings.h"
#include "variables/NewVarTask.h"
#include "variables/QuestionBankMoves.h"
#include "variables/VarSurveyTexts.h"
#include "variables/VarEditor.h"
#include "variables/VarFormOrder.h"
#include "platform/Reporter.h"
#include "recode/collapse/CollapseRangeSheet.h"
#include "recode/RecodeEngine.h"
#include "recode/wizards/CustomSheet.h"
#include "recode/wizards/GuidedSheets.h"
#include "recode/wizards/SumSheet.h"
#include "recode/wizards/TypeSheet.h"
#include "recode/wizards/RecodeDialogs.h"
#include "recode/wizards/RecodeLaunch.h"

namespace tb {

namespace {

// The controls in the Tab order are named in VarFormOrder.h.
using namespace varform;
// Ids under which Bind files the controls, so that Control can find them later; those not defined
// here come from varform.
constexpr int kPrecision = 1390, kLengthLabel = 1304;
constexpr int kInsert = 1323, kDelete = 1274, kCopy = 1222, kPaste = 1191;
// Dialog bar 200.
constexpr int kNumber = 1320, kSpin = 1139, kGoToBox = 1321, kGoTo = 1011;
// The decimal text of these ids is also the object name of each button: BuildNewVarBar sets it and
// ConnectBar searches by it, so both must keep using the same constants.
constexpr int kSpinUp = 13391, kSpinDown = 13392;  // the two halves of the spin
// Survey mode.
constexpr int kBold = 1277, kItalic = 1449, kUnderline = 1280, kSizes = 1452;
constexpr int kGraphic = 1442;
// Limit handed to the rich editor alone; the plain description box is held to descriptionLimit_
// instead.
constexpr int kRichLimit = 2000;
// The question bank.
constexpr int kBankGroup = 1439, kBankName = 1398;
// Row count while the form is being built; ShowGrid replaces it with the number of label rows of
// the shown definition.
constexpr int kGridRows = 100;
constexpr int kGridRowsAtLeast = 3;  // rows the label grid shows however small the panel
// These three colours have equal components, so they come out the same whether the grid reads red
// or blue first.
constexpr GridColor kWhite = 0xFFFFFF;
constexpr GridColor kGreyBack = 0xC8C8C8;
constexpr GridColor kGreyText = 0x646464;

// The order is fixed by the stored value: text i stands for alphaChoice i + 1. "Specify length:"
// is thus choice 5, the one that opens the length box.
const char* const kAlphaTexts[] = {"10 char.", "20 char.", "30 char.",
                                   "50 char.", "Specify length:", "Open-ended"};
// Text i stands for dateFormat i + 1, so "YYYY:Q" is format 4; reordering the list would relabel
// stored formats.
const char* const kDateTexts[] = {"MM/DD/YYYY", "MM/DD/YY", "YYYY", "YYYY:Q", "YYYY:MM", "XXXXX"};

// Text goes to the screen through Q and comes back through S. S keeps just the bytes of
// TypedLetters, so code that must know of letters the file cannot hold, such as the name box,
// calls TypedLetters itself.
QString Q(const std::string& s) { return FromCp1252(s); }
std::string S(const QString& s) { return TypedLetters(s).bytes; }

std::string CellText(LabelGrid& g, int col, int row) {
    GridCell c;
    g.GetCell(col, row, c);
    return c.text;
}

}  // namespace

// The editor has to exist before BuildForm, which asks it for survey mode and enhanced labels to
// choose the controls. The two Show calls need the finished controls, so they come last.
NewVarView::NewVarView(NewVarTask& task, QWidget* parent) : QWidget(parent), task_(task) {
    editor_ = std::make_unique<VarEditor>(task_.Document().dataSet);
    // The cast gives null when the document has no survey settings or settings of another type.
    editor_->survey = dynamic_cast<SurveySettings*>(task_.Document().surveySettings.get());
    editor_->askName = [this](const std::string& prompt) -> std::optional<std::string> {
        // The multiple-response stem question can be cancelled; the must-name one cannot.
        // The name proposed is one the dialog takes: the shown variable keeps its own.
        NewVarNameDlg dlg(editor_->File(), editor_->current.name, prompt != kNameExistsPrompt, this,
                          editor_->NameMayStayWith());
        // An empty optional tells the editor that the question was cancelled, which no returned
        // text could say as plainly.
        if (RunModal(dlg) != QDialog::Accepted) return std::nullopt;
        return dlg.Name();
    };
    BuildForm();
    ShowBank();
    ShowDefinition();
}

NewVarView::~NewVarView() = default;

// Gives null for an id that was not bound. Code reaching for the bar's spin halves tests for this,
// because they are missing until ConnectBar has run; the form's own buttons are used without a
// test, so BuildForm must go on binding them.
QWidget* NewVarView::Control(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

// Creates the widgets first, then sets up the grid, then connects signals and finally the Tab
// order, since the later steps look up widgets made by the earlier ones. Line edits are connected
// by textEdited and buttons by clicked, which setText and setChecked do not raise. Handlers on
// textChanged and toggled do hear changes made by code, so those test showing_.
void NewVarView::BuildForm() {
    // The form scrolls as a whole when the panel is smaller than it (a projector, a scaled
    // screen); the label grid inside then shows what room it has and scrolls its rows.
    auto* host = new QVBoxLayout(this);
    host->setContentsMargins(0, 0, 0, 0);
    form_ = new QScrollArea(this);
    form_->setObjectName(QStringLiteral("formScroll"));
    form_->setWidgetResizable(true);
    form_->setFrameShape(QFrame::NoFrame);
    // The scroll area takes no focus of its own, so the keyboard goes to the boxes inside it.
    form_->setFocusPolicy(Qt::NoFocus);
    auto* page = new QWidget;
    form_->setWidget(page);
    host->addWidget(form_);
    auto* outer = new QVBoxLayout(page);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Variable Name:")));
    name_ = Bind(new QLineEdit, kName);
    name_->setMaxLength(40);  // the filter cuts to 10 with its message
    name_->setMaximumWidth(160);
    top->addWidget(name_);
    top->addStretch(1);
    auto* bankBox = Bind(new QGroupBox(QStringLiteral("Question Bank")), kBankGroup);
    auto* bankRow = new QHBoxLayout(bankBox);
    bankName_ = Bind(new QLineEdit, kBankName);
    bankName_->setReadOnly(true);
    bankName_->setFocusPolicy(Qt::NoFocus);
    bankName_->setMaximumWidth(100);
    bankRow->addWidget(bankName_);
    for (const auto& [id, text] :
         {std::pair{kFromBank, "Select Question from Bank"},
          std::pair{kToBank, "Add Question \nto Bank"}, std::pair{kNewBank, "Select New Bank"}}) {
        auto* b = Bind(new QPushButton(QString::fromLatin1(text)), id);
        b->setAutoDefault(false);
        bankRow->addWidget(b);
    }
    top->addWidget(bankBox);
    outer->addLayout(top);

    auto* descBox = new QGroupBox(QStringLiteral("Variable Description"));
    auto* descLayout = new QHBoxLayout(descBox);
    description_ = Bind(new QPlainTextEdit, kDescription);
    description_->setMaximumHeight(70);
    // Tab goes on to the next box, as from every other box of the form; no stored
    // description wants a tab character.
    description_->setTabChangesFocus(true);
    descLayout->addWidget(description_, 1);
    auto* descSide = new QVBoxLayout;
    auto* spell = Bind(new QCheckBox(QStringLiteral("Spell Checking Enabled")), kSpell);
    auto* editRecode = Bind(new QPushButton(QStringLiteral("Edit Recode")), kEditRecode);
    editRecode->setEnabled(false);
    descSide->addWidget(spell);
    descSide->addWidget(editRecode);
    descSide->addStretch(1);
    descLayout->addLayout(descSide);
    outer->addWidget(descBox);
    if (editor_->SurveyMode()) {
        // The rich editor and the survey items stand in for the plain box, spelling and
        // Edit Recode; copying and pasting whole variables is not offered.
        description_->hide();
        spell->hide();
        editRecode->hide();
        BuildSurveyControls(descLayout);
    } else {
        // Unknown words of the description are underlined while the switch is on.
        HookSpelling(this, spell, description_, task_.Document().spellingPath, true);
    }

    // The three type buttons sit in different group boxes, where Qt's automatic exclusion does not
    // reach across parents; the shared button group makes them exclude one another. Its ids are
    // the control ids, unlike the two choice groups below, whose ids count from 1.
    types_ = new QButtonGroup(this);
    auto* groups = new QHBoxLayout;

    numeric_ = new QGroupBox;
    auto* num = new QGridLayout(numeric_);
    auto* numButton = Bind(new QRadioButton(QStringLiteral("Numeric   Variable")), kNumeric);
    types_->addButton(numButton, kNumeric);
    num->addWidget(numButton, 0, 0, 1, 2);
    num->addWidget(new QLabel(QStringLiteral("Minimum:")), 1, 0);
    minimum_ = Bind(new QLineEdit, kMinimum);
    num->addWidget(minimum_, 1, 1);
    num->addWidget(new QLabel(QStringLiteral("Maximum:")), 2, 0);
    maximum_ = Bind(new QLineEdit, kMaximum);
    num->addWidget(maximum_, 2, 1);
    num->addWidget(new QLabel(QStringLiteral("Decimal Digits:")), 3, 0);
    decimals_ = Bind(new QLineEdit, kDecimals);
    decimals_->setMaxLength(2);
    num->addWidget(decimals_, 3, 1);
    range_ = Bind(new QCheckBox(QStringLiteral("Range Checking Enabled")), kRange);
    num->addWidget(range_, 4, 0, 1, 2);
    precision_ = Bind(new QCheckBox(QStringLiteral("Precision Variable")), kPrecision);
    num->addWidget(precision_, 5, 0, 1, 2);
    // The id depends on Enhanced, the same flag TabChain passes to VarFormTabOrder, so the grid is
    // found in the Tab order under whichever id it was given.
    grid_ = Bind(new LabelGrid, editor_->Enhanced() ? kEnhancedHost : kGridHost);
    grid_->kind = labelkind::kCategories;
    // Finished cell edits are reported to this view and arrive in OnPrivateMessage, which gathers
    // the labels.
    grid_->editReport = this;
    grid_->setMinimumWidth(260);
    num->addWidget(grid_, 6, 0, 1, 2);
    num->setRowStretch(6, 1);
    groups->addWidget(numeric_, 3);

    alpha_ = new QGroupBox;
    auto* al = new QGridLayout(alpha_);
    auto* alphaButton = Bind(new QRadioButton(QStringLiteral(" Alpha Variable")), kAlpha);
    types_->addButton(alphaButton, kAlpha);
    al->addWidget(alphaButton, 0, 0, 1, 2);
    al->addWidget(Bind(new QLabel(QStringLiteral("Length of field for data entry:")), kLengthLabel),
                  1, 0, 1, 2);
    alphaChoices_ = new QButtonGroup(this);
    for (int i = 0; i < kTypeChoices; ++i) {
        auto* b = Bind(new QRadioButton(QString::fromLatin1(kAlphaTexts[i])), kFirstAlpha + i);
        // The button id is the value stored in alphaChoice, so idClicked can be assigned straight
        // to the definition.
        alphaChoices_->addButton(b, i + 1);
        al->addWidget(b, 2 + i, 0);
    }
    alphaLength_ = Bind(new QLineEdit, kAlphaLength);
    alphaLength_->setMaxLength(3);
    alphaLength_->setMaximumWidth(60);
    // Row 6 puts the box beside "Specify length:", which is i = 4 and so lands in row 2 + 4.
    al->addWidget(alphaLength_, 6, 1);
    // The choices end in row 7; the empty row 8 takes the spare height and keeps them together at
    // the top.
    al->setRowStretch(8, 1);
    groups->addWidget(alpha_, 2);

    date_ = new QGroupBox;
    auto* dl = new QVBoxLayout(date_);
    auto* dateButton = Bind(new QRadioButton(QStringLiteral("  Date Variable")), kDate);
    types_->addButton(dateButton, kDate);
    dl->addWidget(dateButton);
    dateFormats_ = new QButtonGroup(this);
    for (int i = 0; i < kTypeChoices; ++i) {
        auto* b = Bind(new QRadioButton(QString::fromLatin1(kDateTexts[i])), kFirstDate + i);
        // As with the alpha choices, the id is the stored dateFormat, counted from 1.
        dateFormats_->addButton(b, i + 1);
        dl->addWidget(b);
    }
    dl->addStretch(1);
    groups->addWidget(date_, 2);
    outer->addLayout(groups, 1);

    auto* buttons = new QHBoxLayout;
    for (const auto& [id, text] : {std::pair{kInsert, "Insert"}, std::pair{kDelete, "Delete"},
                                   std::pair{kCopy, "Copy"}, std::pair{kPaste, "Paste"}}) {
        auto* b = Bind(new QPushButton(QString::fromLatin1(text)), id);
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto* cont = Bind(new QPushButton(QStringLiteral("Continue")), kContinue);
    reset_ = Bind(new QPushButton(QStringLiteral("Reset")), kReset);
    buttons->addWidget(cont);
    buttons->addWidget(reset_);
    outer->addLayout(buttons);
    if (editor_->SurveyMode()) {
        Control(kCopy)->hide();
        Control(kPaste)->hide();
    }

    // The grid: value and label columns, enhanced descriptions between them when kept.
    const bool enhanced = editor_->Enhanced();
    // The column count is also how FitGridColumns tells the enhanced layout from the plain one, so
    // it must be set before the first fit.
    grid_->SetNumberCols(enhanced ? 3 : 2);
    grid_->SetNumberRows(kGridRows);
    grid_->SetUniformRowHeight(1);
    grid_->SetSideHeadingWidth(0);
    grid_->EnableMultiSelect(1);
    grid_->SetVScrollWidth(14);
    // Room for the headings and a few rows; the grid scrolls through the rest.
    {
        int row = 0;
        grid_->GetRowHeight(0, row);
        // With a heading 20 high and rows 18 high this gives 20 + 3 * 18 = 74. Counting a row as
        // at least 1 keeps the sum above the bare heading if the grid reports no row height.
        grid_->setMinimumHeight(grid_->GetTopHeadingHeight() + kGridRowsAtLeast * std::max(row, 1));
    }
    FitGridColumns();
    // The form watches the grid's resize and focus events in eventFilter.
    grid_->installEventFilter(this);
    // Text limits by column are 10, 500 and 10 with enhanced descriptions and 10 and 10 without.
    // Column 0 is read-only, because its values come from the definition and TakeGrid never reads
    // them back.
    for (int c = 0; c < grid_->GetNumberCols(); ++c) {
        GridCell limit;
        limit.SetLimitMode(1);
        limit.SetLimits(0, enhanced && c == 1 ? 500 : 10);
        if (c == 0) limit.SetReadOnly(1);
        grid_->SetColDefault(c, limit);
    }
    // Row -1 is the heading row above the cells.
    grid_->SetCellText(0, -1, "Value");
    grid_->SetCellText(1, -1, enhanced ? "Enhanced Description" : "Category Name");
    if (enhanced) grid_->SetCellText(2, -1, "Category Name");

    // Edits go to the editor's current definition.
    // A name with letters the file cannot hold stays in the box as typed, the letters named,
    // for the user to mend; the name rules apply to a name the file can hold.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        // The whole TypedText goes to OnNameTyped, which sees the letters that cannot be stored.
        // When it declines, the name rules are skipped and the box is left as typed.
        const TypedText t = TypedLetters(typed);
        if (editor_->OnNameTyped(t)) {
            const QString shown = Q(editor_->OnNameChange(t.bytes));
            // The box is rewritten only when the editor changed the name, because setText moves
            // the cursor to the end and would disturb typing in the middle.
            if (shown != typed) name_->setText(shown);
        }
        UpdateButtons();
    });
    connect(description_, &QPlainTextEdit::textChanged, this, [this] {
        // ShowDefinition fills this box too, and that must not count as an edit.
        if (showing_) return;
        std::vector<char32_t> lacking;
        int cursor = description_->textCursor().position();
        QString t = WithoutUnstorable(description_->toPlainText(), lacking, &cursor);
        // The cut is made after unstorable letters are gone, so they use up none of the limit.
        if (t.size() > descriptionLimit_) t.truncate(descriptionLimit_);
        // Setting the text raises textChanged again; the nested run finds the text already clean
        // and short enough, so it goes no deeper.
        if (t != description_->toPlainText()) {
            description_->setPlainText(t);
            QTextCursor c = description_->textCursor();
            // setPlainText sends the cursor to the start, so it is put back. The minimum covers a
            // cut: with a limit of 256, a paste that left the cursor at 300 ends with it at 256.
            c.setPosition(std::min(cursor, static_cast<int>(t.size())));
            description_->setTextCursor(c);
        }
        // The message comes once the box holds the corrected text, so the user does not read it
        // over letters that are about to vanish.
        if (!lacking.empty()) ReportMessage(UnstorableLettersMessage(lacking));
        editor_->current.description = S(t);
        editor_->def.fresh = false;
        UpdateButtons();
    });
    // One handler serves both bounds: which is 0 for the minimum and 1 for the maximum. The range
    // box and the grid are refreshed as well, since the editor's answer to a new bound can alter
    // the range state and the label rows.
    auto bound = [this](int which, QLineEdit* box) {
        connect(box, &QLineEdit::textEdited, this, [this, which, box](const QString& t) {
            const QString shown = Q(editor_->OnBoundChange(which, S(t)));
            if (shown != t) box->setText(shown);
            range_->setChecked(editor_->current.range == DefRange::On);
            ShowGrid();
            UpdateButtons();
        });
    };
    bound(0, minimum_);
    bound(1, maximum_);
    connect(decimals_, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString shown = Q(editor_->OnDecimalsChange(S(t)));
        if (shown != t) decimals_->setText(shown);
        // With range checking on, the label values are filled again for the new number of decimals
        // before the grid is drawn from them.
        if (editor_->current.range == DefRange::On) FillRangeValues(editor_->current);
        ShowGrid();
        UpdateButtons();
    });
    connect(range_, &QCheckBox::clicked, this, [this](bool checked) {
        // The editor has the last word: it returns the state the box is to show, which may differ
        // from the click. The bound texts are then read back from the editor for the same reason.
        range_->setChecked(editor_->OnRangeCheck(checked));
        minimum_->setText(Q(editor_->minText));
        maximum_->setText(Q(editor_->maxText));
        UpdateButtons();
    });
    connect(types_, &QButtonGroup::idClicked, this, [this](int id) {
        // Labels must be gathered before the type changes, because ShowDefinition empties the grid
        // for alpha and date variables and typed cells would be lost.
        TakeGrid();
        const DefType t = id == kNumeric ? DefType::Numeric
                          : id == kAlpha ? DefType::Alpha
                                         : DefType::Date;
        editor_->ChooseType(t);
        ShowDefinition();
        if (t == DefType::Alpha) alphaLength_->setFocus();
    });
    connect(alphaChoices_, &QButtonGroup::idClicked, this, [this](int choice) {
        editor_->current.alphaChoice = choice;
        // Redrawn so that the length box opens on choice 5 and closes on the others.
        ShowTypeGroups();
        UpdateButtons();
    });
    connect(alphaLength_, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Empty or non-numeric text stores the editor's unset value rather than keeping the last
        // good number. The box takes at most three characters, so the narrowing to int loses
        // nothing.
        const std::optional<long long> n = ParseInteger(S(t));
        editor_->current.alphaLength = n ? static_cast<int>(*n) : editor_->Unset();
        UpdateButtons();
    });
    connect(dateFormats_, &QButtonGroup::idClicked, this, [this](int format) {
        editor_->current.dateFormat = format;
        UpdateButtons();
    });
    connect(cont, &QPushButton::clicked, this, [this] { OnContinue(); });
    connect(reset_, &QPushButton::clicked, this, [this] { OnReset(); });
    connect(static_cast<QPushButton*>(Control(kInsert)), &QPushButton::clicked, this,
            [this] { OnInsert(); });
    connect(static_cast<QPushButton*>(Control(kDelete)), &QPushButton::clicked, this,
            [this] { OnDelete(); });
    connect(static_cast<QPushButton*>(Control(kCopy)), &QPushButton::clicked, this,
            [this] { OnCopy(); });
    connect(static_cast<QPushButton*>(Control(kPaste)), &QPushButton::clicked, this,
            [this] { OnPaste(); });
    connect(editRecode, &QPushButton::clicked, this, [this] { OnEditRecode(); });
    connect(static_cast<QPushButton*>(Control(kFromBank)), &QPushButton::clicked, this,
            [this] { OnSelectFromBank(); });
    connect(static_cast<QPushButton*>(Control(kToBank)), &QPushButton::clicked, this,
            [this] { OnAddToBank(); });
    connect(static_cast<QPushButton*>(Control(kNewBank)), &QPushButton::clicked, this,
            [this] { OnSelectNewBank(); });
    name_->installEventFilter(this);
    precision_->setAttribute(Qt::WA_TransparentForMouseEvents);  // it only shows the flag
    precision_->setFocusPolicy(Qt::NoFocus);
    const std::vector<QWidget*> chain = TabChain();
    // Links neighbours pairwise: a chain a, b, c becomes a to b, then b to c. This runs at the end
    // because the widgets must already be in place.
    for (std::size_t i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
}

// Turns the id order of VarFormOrder.h into widgets. Ids without a bound control are dropped, so
// one list can name controls this form does not have.
std::vector<QWidget*> NewVarView::TabChain() const {
    std::vector<QWidget*> chain;
    for (int id : VarFormTabOrder(editor_->SurveyMode(), editor_->Enhanced()))
        if (QWidget* w = Control(id)) chain.push_back(w);
    return chain;
}

// Moves the focus by the form's own chain instead of Qt's. It marks which controls can take the
// focus now, lets StepTabOrder choose the next one in the wanted direction, and falls back on Qt
// when that gives a negative index.
bool NewVarView::focusNextPrevChild(bool next) {
    const std::vector<QWidget*> chain = TabChain();
    QWidget* focus = QApplication::focusWidget();
    int current = -1;
    std::vector<bool> takes(chain.size());
    for (std::size_t i = 0; i < chain.size(); ++i) {
        QWidget* w = chain[i];
        // A focused child counts as its control, so Tab pressed in an editor inside the grid steps
        // on from the grid. The index stays -1 when the focus is outside the chain.
        if (focus && (w == focus || w->isAncestorOf(focus))) current = static_cast<int>(i);
        // Visibility is tested relative to the form, so a control counts unless it or a parent
        // within the form is hidden, even while the form itself is not on screen.
        takes[i] = w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
    }
    const int to = StepTabOrder(takes, current, next);
    if (to < 0) return QWidget::focusNextPrevChild(next);
    chain[static_cast<std::size_t>(to)]->setFocus(next ? Qt::TabFocusReason
                                                       : Qt::BacktabFocusReason);
    return true;
}

void NewVarView::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    // Focus given to the form as a whole goes on to the name box, with the same reason, so that
    // Tab and mouse arrivals are still told apart.
    name_->setFocus(e->reason());
}

// A focused button gets the key first; keys it does not use take Qt's normal course.
void NewVarView::keyPressEvent(QKeyEvent* e) {
    if (PressFocusedButton(*this, *e)) return;
    QWidget::keyPressEvent(e);
}

// Wires the dialog bar's controls to this view. Without a frame or bar it returns before
// connected_ is set, so a later call can still succeed; once set, the flag prevents handlers from
// being connected twice and each key press from acting twice.
void NewVarView::ConnectBar() {
    CMainFrame* frame = CMainFrame::Instance();
    DialogBar* bar = frame ? frame->DialogBarByTemplate(kDefineVariablesBar) : nullptr;
    if (!bar || connected_) return;
    connected_ = true;
    number_ = qobject_cast<QLineEdit*>(bar->Control(kNumber));
    goTo_ = qobject_cast<QLineEdit*>(bar->Control(kGoToBox));
    if (number_) {
        // Filed beside the form's own controls, so that Control finds it by id.
        controls_[kNumber] = number_;
        connect(number_, &QLineEdit::returnPressed, this, [this] {
            const std::optional<long long> n = ParseInteger(S(number_->text()));
            if (n && *n >= 1 && *n <= editor_->NewNumber())
                OnVariableNumber(static_cast<int>(*n));
            else
                ShowNumber();  // never a number outside 1 ... the new-variable number
        });
    }
    if (goTo_) {
        controls_[kGoToBox] = goTo_;
        // Return in the box goes as the Go To button beside it does.
        connect(goTo_, &QLineEdit::returnPressed, this, &NewVarView::OnGoTo);
    }
    for (int id : {kSpinUp, kSpinDown}) {
        auto* b = bar->findChild<QToolButton*>(QString::number(id));
        // A missing half is skipped, and ShowNumber then passes over it as well.
        if (!b) continue;
        controls_[id] = b;
        connect(b, &QToolButton::pressed, this, [this] { spinHeld_.start(); });
        connect(b, &QToolButton::clicked, this, [this, id] {
            const double held = spinHeld_.isValid() ? spinHeld_.elapsed() / 1000.0 : 0;
            SpinBy((id == kSpinUp ? 1 : -1) * SpinStep(held));
        });
    }
}

// The constructor has already filled the form, but the bar was not wired then. Showing the
// definition again fills the number box and sets the spin halves.
void NewVarView::OnInitialUpdate() {
    ConnectBar();
    ShowDefinition();
}

// The 14 matches the scroll bar width given to SetVScrollWidth; change one and the other must
// follow, or the columns no longer fit beside the bar.
void NewVarView::FitGridColumns() {
    const std::vector<int> widths =
        CategoryGridColumnWidths(grid_->width(), 14, grid_->GetNumberCols() == 3);
    for (std::size_t c = 0; c < widths.size(); ++c)
        grid_->SetColWidth(static_cast<int>(c), widths[c]);
}

// Watches the grid and the name box without consuming anything: the event goes on to the base
// class in each case.
bool NewVarView::eventFilter(QObject* watched, QEvent* e) {
    // The label columns follow the grid's width, so a small window does not cut them off.
    if (watched == grid_ && e->type() == QEvent::Resize) FitGridColumns();
    // Typing into the grid brings it into the panel when the form is scrolled.
    if (watched == grid_ && e->type() == QEvent::FocusIn) form_->ensureWidgetVisible(grid_, 0, 0);
    // The placeholder "undefined" is selected whole, so typing replaces it.
    if (watched == name_ && e->type() == QEvent::FocusIn && editor_->current.name.empty())
        QTimer::singleShot(0, name_, [this] {
            // Runs after the current event is done, because the mouse press that brings the focus
            // would otherwise clear the selection. Both conditions are tested again, since a name
            // or another focus may have come in between.
            if (editor_->current.name.empty() && name_->hasFocus()) name_->selectAll();
        });
    return QWidget::eventFilter(watched, e);
}

// Private messages stop here whether or not OnPrivateMessage knows the id; other events go to Qt.
bool NewVarView::event(QEvent* e) {
    if (const PostedEvent* message = AsPrivateMessage(e)) {
        OnPrivateMessage(message->id(), message->arg());
        return true;
    }
    return QWidget::event(e);
}

// A finished cell edit is stored at once, so Reset and the other buttons reflect it without
// waiting for the next action.
bool NewVarView::OnPrivateMessage(int id, std::intptr_t) {
    if (id != LabelGrid::kEditFinishedMessage) return false;
    TakeGrid();
    UpdateButtons();
    return true;
}

// Handles the bar's Go To button; Return in the box beside it is connected to OnGoTo directly.
bool NewVarView::OnCommand(int id, std::intptr_t) {
    if (id == kGoTo) {
        OnGoTo();
        return true;
    }
    return false;
}

// Keeps the file settings command disabled while this view answers for it, and leaves other
// commands undecided.
bool NewVarView::OnUpdateCommand(int id, CommandState& state) {
    if (id != kCmdFileSettings) return false;
    state.enabled = false;
    return true;
}

// Copies the label cells into the current definition. Call it before ShowGrid or anything that
// redraws, because that overwrites the cells. The flag is raised only when a text differs, so a
// call with nothing edited does not mark the labels as changed.
void NewVarView::TakeGrid() {
    VarDefinition& d = editor_->current;
    const bool enhanced = editor_->Enhanced();
    bool changed = false;
    // Stopping at kLabelRowsMax - 1 keeps the index k + 1 used for the long labels below
    // kLabelRowsMax.
    for (int r = 0; r < std::min(grid_->GetNumberRows(), kLabelRowsMax - 1); ++r) {
        const auto k = static_cast<std::size_t>(r);
        const std::string label = CellText(*grid_, enhanced ? 2 : 1, r);
        if (label != d.shortLabels[k]) d.shortLabels[k] = label, changed = true;
        if (enhanced) {
            const std::string text = CellText(*grid_, 1, r);
            // Long labels are stored one place further on than short ones: grid row 0 is
            // shortLabels[0] but longLabels[1]. ShowGrid reads them with the same shift.
            if (text != d.longLabels[k + 1]) d.longLabels[k + 1] = text, changed = true;
        }
    }
    if (changed) editor_->labelsChanged = true;
}

// Draws the label rows from the current definition. Alpha, date and precision variables get no
// rows, so a later TakeGrid finds nothing to copy and their labels stay as they are.
void NewVarView::ShowGrid() {
    const VarDefinition& d = editor_->current;
    const bool enhanced = editor_->Enhanced();
    const bool numeric = d.type == static_cast<int>(DefType::Numeric) && !d.precision;
    const int rows = numeric ? std::max(0, d.labelRows) : 0;
    // Clamped so that an unset or extreme count of decimals cannot reach the formatter; 20 is
    // drawn as 13 and a negative count as 0.
    const int decimals = std::clamp(d.decimals, 0, 13);
    grid_->SetNumberRows(rows);
    const int labelCol = enhanced ? 2 : 1;
    for (int r = 0; r < rows; ++r) {
        const auto k = static_cast<std::size_t>(r);
        grid_->SetCellText(0, r, FormatFixed(d.values[k], decimals));
        grid_->SetCellText(labelCol, r, d.shortLabels[k]);
        if (enhanced) grid_->SetCellText(1, r, d.longLabels[k + 1]);
        for (int c = 0; c < grid_->GetNumberCols(); ++c) {
            grid_->SetCellBackColor(c, r, numeric ? kWhite : kGreyBack);
            if (!numeric) grid_->SetCellTextColor(c, r, kGreyText);
        }
    }
    grid_->RedrawAll();
}

// Checks and enables the type, choice and bound controls to suit the current definition. It
// changes no text, so it can run in the middle of typing, when ShowDefinition would rewrite the
// boxes.
void NewVarView::ShowTypeGroups() {
    const VarDefinition& d = editor_->current;
    const bool recoded = d.recodeKind != 0;
    const bool numeric = d.type == static_cast<int>(DefType::Numeric);
    const bool alpha = d.type == static_cast<int>(DefType::Alpha);
    const bool date = d.type == static_cast<int>(DefType::Date);
    // An exclusive group cannot uncheck its last button: unset choices show none.
    for (QButtonGroup* g : {types_, alphaChoices_, dateFormats_}) g->setExclusive(false);
    for (int id : {kNumeric, kAlpha, kDate})
        qobject_cast<QRadioButton*>(Control(id))->setChecked(
            (id == kNumeric && numeric) || (id == kAlpha && alpha) || (id == kDate && date));
    // Bounds, decimals and range are locked for a recoded variable, while its label grid just
    // below stays open.
    for (QWidget* w : {static_cast<QWidget*>(minimum_), static_cast<QWidget*>(maximum_),
                       static_cast<QWidget*>(decimals_), static_cast<QWidget*>(range_)})
        w->setEnabled(numeric && !recoded);
    precision_->setEnabled(numeric && !recoded);
    grid_->setEnabled(numeric || recoded);
    Control(kLengthLabel)->setEnabled(alpha);
    for (int i = 0; i < 6; ++i) {
        auto* b = alphaChoices_->button(i + 1);
        b->setEnabled(alpha && !recoded);
        // A choice outside 1 to 6 matches no button, which is how an unset choice comes to show
        // none.
        b->setChecked(alpha && d.alphaChoice == i + 1);
        auto* f = dateFormats_->button(i + 1);
        // Unlike the alpha choices, the date formats stay open for a recoded variable.
        f->setEnabled(date);
        f->setChecked(date && d.dateFormat == i + 1);
    }
    alphaLength_->setEnabled(alpha && d.alphaChoice == 5);
    // Exclusion is switched back on before the user can click again; left off, several buttons of
    // one group could be checked together.
    for (QButtonGroup* g : {types_, alphaChoices_, dateFormats_}) g->setExclusive(true);
    if (editor_->SurveyMode()) {
        // Disabling a group box disables everything in it, so a description-only item closes all
        // three types whatever was enabled above. Multiple response also needs a numeric variable
        // that is not recoded.
        const bool only = editor_->item.descriptionOnly;
        numeric_->setEnabled(!only);
        alpha_->setEnabled(!only);
        date_->setEnabled(!only);
        multiple_->setEnabled(numeric && !only && !recoded);
    }
}

// Moves the modified mark from the data set file to the document. Clearing the file's flag means
// that each write is passed on once.
void NewVarView::NoteWrites() {
    DataSetFile& f = editor_->File();
    if (!f.modified) return;
    f.modified = 0;
    task_.Document().SetModifiedFlag();
}

// Redraws the whole form from the editor and is the usual last step of a handler. Label text not
// yet gathered by TakeGrid is lost here, as ShowGrid rewrites the cells. showing_ is held from
// before the first box is filled until the end, because filling the description and survey boxes
// raises the same signals as typing.
void NewVarView::ShowDefinition() {
    NoteWrites();
    showing_ = true;
    VarEditor& e = *editor_;
    const VarDefinition& d = e.current;
    // A name still to be mended stays as typed.
    if (e.NameLacking().empty())
        name_->setText(d.name.empty() ? QStringLiteral("undefined") : Q(d.name));
    // A stored description longer than 256 raises the limit to its own length: one of 400
    // characters may stay at 400, instead of being cut at the first keystroke.
    descriptionLimit_ = std::max<int>(256, static_cast<int>(d.description.size()));
    description_->setPlainText(Q(d.description));
    if (editor_->SurveyMode()) ShowSurveyItem();
    const bool numeric = d.type == static_cast<int>(DefType::Numeric);
    // Brings the bound texts up to date; it must run before the next two lines read them.
    e.ShowBoundsText();
    minimum_->setText(numeric ? Q(e.minText) : QString());
    maximum_->setText(numeric ? Q(e.maxText) : QString());
    decimals_->setText(numeric ? QString::number(d.decimals) : QString());
    range_->setChecked(numeric && d.range == DefRange::On);
    precision_->setChecked(d.precision != 0);
    // A length is shown just for choice 5; the other choices leave the box empty.
    alphaLength_->setText(d.type == static_cast<int>(DefType::Alpha) && d.alphaChoice == 5
                              ? QString::number(d.alphaLength)
                              : QString());
    ShowTypeGroups();
    ShowGrid();
    ShowNumber();
    UpdateButtons();
    showing_ = false;
}

// Does without the number box while the bar is not wired. The numbers run from 1 to NewNumber, so
// when that is 1 there is nowhere to spin to and both halves are disabled.
void NewVarView::ShowNumber() {
    if (number_) number_->setText(QString::number(editor_->CurrentNumber()));
    const bool many = editor_->NewNumber() > 1;
    for (int id : {kSpinUp, kSpinDown})
        if (QWidget* w = Control(id)) w->setEnabled(many);
}

// Derives the button states from the editor, so any handler that changes the definition without a
// full redraw must call this.
void NewVarView::UpdateButtons() {
    const VarEditor& e = *editor_;
    // Reset is also open while the name holds letters that cannot be stored, even if the
    // definition has no name and counts as unchanged; it gives the user a way out of such a name.
    reset_->setEnabled((e.Changed() && !e.current.name.empty()) || !e.NameLacking().empty());
    // A pending insert blocks another Insert but leaves Delete open.
    Control(kInsert)->setEnabled(e.ExistingShown() && !e.InsertPending());
    Control(kDelete)->setEnabled(e.ExistingShown() || e.InsertPending());
    Control(kCopy)->setEnabled(e.CanCopy());
    Control(kPaste)->setEnabled(e.clipboard.full);
    // Goes by the saved definition rather than the edited one, the same test OnEditRecode makes.
    Control(kEditRecode)->setEnabled(e.ExistingShown() && e.saved.recodeKind != 0);
}

// The bank belongs to the task, not to this view, so a view created later shows the bank chosen
// earlier. Taking from and adding to a bank need an open one; choosing a bank stays possible
// without.
void NewVarView::ShowBank() {
    const QuestionBank& bank = task_.bank;
    bankName_->setText(bank.IsOpen() ? Q(AsciiUpper(bank.Name())) : QString());
    Control(kFromBank)->setEnabled(bank.IsOpen());
    Control(kToBank)->setEnabled(bank.IsOpen());
}

namespace {
// Bundles what the bank moves may have to ask the user. The survey folder keeps its default when
// the document has no survey settings.
BankMoveAsks MoveAsks(CTabulorDoc& doc, DataSetFile& f, QWidget* parent) {
    BankMoveAsks asks;
    if (doc.surveySettings) asks.surveyFolder = SurveyFolderOf(doc);
    asks.askName = QuestionNameAsker(f, parent);
    asks.askGraphic = GraphicNameAsker(parent);
    return asks;
}
}  // namespace

// Picks questions from the bank's own file and hands them to the editor. Labels are gathered
// before the dialog opens, so they survive the redraw that follows an accepted pick; a cancelled
// one leaves the form as it was.
void NewVarView::OnSelectFromBank() {
    QuestionBank& bank = task_.bank;
    if (!editor_->CheckNameStorable() || !BankReadyForPick(bank)) return;
    TakeGrid();
    VarSelection block;
    // The selection points at the bank's file, so the bank must stay open until the dialog is
    // done.
    block.dataSet = &bank.File();
    QuestionBankDlg dlg(block, AsciiUpper(bank.Name()), this);
    if (RunModal(dlg) != QDialog::Accepted) return;
    TakeQuestionsFromBank(*editor_, bank, dlg.Chosen(),
                          MoveAsks(task_.Document(), editor_->File(), this));
    ShowDefinition();
    name_->setFocus();
}

void NewVarView::OnAddToBank() {
    if (!editor_->CheckNameStorable()) return;
    // Without this the question would go to the bank without the labels still waiting in the grid.
    TakeGrid();
    AddQuestionToBank(*editor_, task_.bank, MoveAsks(task_.Document(), editor_->File(), this));
    ShowDefinition();
}

void NewVarView::OnSelectNewBank() {
    QuestionBank& bank = task_.bank;
    // The name is copied before anything changes the bank, since ApplyBankChoice is given both the
    // old bank's name and the choice.
    const std::string previous = bank.IsOpen() ? bank.Name() : std::string();
    BankChoice choice;
    {
        // The inner block destroys the dialog before the bank is switched. After a cancel, choice
        // keeps its default value and is still passed on.
        ChangeQuestionBankDlg dlg(bank.Folder(), previous, this);
        if (RunModal(dlg) == QDialog::Accepted) choice = dlg.Result();
    }
    ApplyBankChoice(bank, previous, choice);
    ShowBank();
}

void NewVarView::OnInsert() {
    // Labels typed for the shown variable are stored in the definition before the editor turns to
    // the inserted one.
    TakeGrid();
    editor_->OnInsert();
    ShowDefinition();
    name_->setFocus();
}

void NewVarView::OnDelete() {
    editor_->OnDelete();
    ShowDefinition();
}

void NewVarView::OnCopy() {
    editor_->OnCopy();
    // Copying leaves the shown definition alone, so refreshing the buttons, Paste above all, is
    // enough.
    UpdateButtons();
}

void NewVarView::OnPaste() {
    TakeGrid();
    editor_->OnPaste();
    ShowDefinition();
}

// Edits or removes the recode behind the shown variable. After the user confirms, labels and
// description are taken over first, then the recode is either removed or loaded and passed to the
// wizard for its kind. The form's variable is reloaded only if the wizard reports a commit.
void NewVarView::OnEditRecode() {
    VarEditor& e = *editor_;
    if (!e.ExistingShown() || e.saved.recodeKind == 0) return;
    // Number and kind are copied up front, so the later steps do not depend on what the dialogs
    // and writes do to the editor's state.
    const int d = e.CurrentNumber();
    const int kind = e.saved.recodeKind;
    if (!e.CheckNameStorable()) return;
    const RecodeWizardLauncher launcher = RecodeWizardOf(kind);
    EditRecodeDlg dlg(kind, this);
    if (!launcher) {
        // A macro recode opens nothing: removal only.
        if (auto* edit = dlg.Control<QRadioButton>(1161)) {
            edit->setEnabled(false);
            edit->setToolTip(Q(kWizardNotHereMessage));
        }
        if (auto* remove = dlg.Control<QRadioButton>(1162)) remove->setChecked(true);
        if (auto* box = qobject_cast<QBoxLayout*>(dlg.layout())) {
            auto* why = new QLabel(Q(kWizardNotHereMessage));
            why->setWordWrap(true);
            // Inserted before the last item of the dialog's layout: with four items the text goes
            // in at index 3 and the fourth moves down.
            box->insertWidget(box->count() - 1, why);
        }
    }
    if (RunModal(dlg) != QDialog::Accepted) return;
    TakeGrid();
    // The plain box can be read directly because the Edit Recode button is hidden in survey mode.
    e.current.description = S(description_->toPlainText());
    if (e.WriteLabelsOfCurrent() > 0) NoteWrites();
    if (dlg.choice == 1) {
        e.RemoveRecodeOfCurrent();
        ShowDefinition();
        return;
    }
    // Without a wizard, an accepted dialog that did not choose removal ends here, with just the
    // labels and description taken over.
    if (!launcher) return;
    DataSetFile& f = e.File();
    RecodeEngine engine;
    RecodeInfo r;
    if (!LoadRecodeForEdit(f, r, d)) return;
    // The description as typed replaces the one loaded with the recode, so the wizard does not
    // start from older text.
    r.target.description = e.current.description;
    // The wizard's sources in wizard order, each with its descriptor; a scratch selection of
    // its own, so the form's state is as it was whatever the wizard does.
    CaseMatrix selection;
    RecodeHeader header;
    // Fills both the header and the selection with the sources of variable d.
    engine.GetRecodeVarList(f, header, selection, d);
    RecodeOutputBlock tables;
    RecodeCaseTables names;
    engine.LoadCaseTables(tables, f, names);
    // The recode information keeps plain pointers to these local objects, so they must outlive the
    // launcher call; do not move them into an inner block.
    r.selection = &selection;
    r.caseTables = &names;
    r.editMode = 1;
    r.insertVariable = 0;
    // Stays false unless the launcher sets it, so a cancelled wizard neither marks the file nor
    // reloads the variable.
    bool committed = false;
    launcher(f, r, tables, selection, d, &task_.Document(), this, &committed);
    if (committed) {
        // The mark is picked up by NoteWrites when ShowDefinition runs below, which passes it on
        // to the document.
        f.modified = 1;
        e.ReloadAfterRecodeEdit();
    }
    ShowDefinition();
}

// Maps a recode kind to the function that opens its wizard. Two kinds share the transform wizard.
// A null result means there is none to open, and OnEditRecode then offers removal only, so a new
// kind must be added here to become editable.
RecodeWizardLauncher RecodeWizardOf(int kind) {
    switch (kind) {
        case kRecodeRate: return RunRateWizard;
        case kRecodeSum: return RunSumWizard;
        case kRecodeTypology: return RunTypologyWizard;
        case kRecodeRank: return RunRankWizard;
        case kRecodeZScore:
        case kRecodeTransform: return RunTransformWizard;
        case kRecodeCustom: return RunCustomWizard;
        case kRecodeTime: return RunTimeWizard;
        case kRecodeCollapse: return RunCollapseRangeWizard;
        default: return nullptr;
    }
}

// Redraws only if the editor went on; after a refusal the boxes keep what the user typed. Either
// way the name is selected, ready to be typed over.
void NewVarView::OnContinue() {
    TakeGrid();
    if (editor_->OnContinue()) ShowDefinition();
    name_->setFocus();
    name_->selectAll();
}

// Label cells are deliberately not gathered here, unlike in the handlers that keep edits: the
// redraw overwrites them with the labels the editor holds.
void NewVarView::OnReset() {
    editor_->OnReset();
    ShowDefinition();
}

void NewVarView::OnGoTo() {
    if (!goTo_) return;
    // The text is read before the box is cleared, and the box ends up empty whether or not the
    // editor finds the target.
    const std::string typed = S(goTo_->text());
    goTo_->clear();
    TakeGrid();
    editor_->OnGoTo(typed);
    ShowDefinition();
    if (!editor_->NameLacking().empty()) name_->setFocus();  // the name to mend first
}

// Shared by the number box and the spin. The distance is measured from where the editor really
// ended up, as it may not reach the requested number. Going from 5 to 6, or staying at 5, puts the
// focus in the name box; going from 5 to 9 leaves the focus where it was.
void NewVarView::OnVariableNumber(int requested) {
    TakeGrid();
    const int from = editor_->CurrentNumber();
    editor_->MoveTo(requested);
    ShowDefinition();
    if (std::abs(editor_->CurrentNumber() - from) < 2 || !editor_->NameLacking().empty())
        name_->setFocus();
}

void NewVarView::SpinBy(int delta) {
    // Upward from the blank new variable writes it first, as Continue does.
    if (delta > 0 && !editor_->ExistingShown()) {
        // The step size is ignored here: Continue decides what is shown next.
        OnContinue();
        return;
    }
    // Large steps stop at the ends: from 3, a step of -10 gives 1, and with 21 as the new-variable
    // number a step of +5 from 18 gives 21 rather than 23.
    OnVariableNumber(std::clamp(editor_->CurrentNumber() + delta, 1, editor_->NewNumber()));
}

// Asks the editor whether the panel may be left, after handing it the last typed labels. The form
// is redrawn in either case, which also passes on any write made while leaving. False means stay,
// with the focus on the name if its letters are the obstacle.
bool NewVarView::LeavePanel() {
    TakeGrid();
    const bool left = editor_->Leave();
    ShowDefinition();
    if (!left && !editor_->NameLacking().empty()) name_->setFocus();
    return left;
}

// Fills the dialog bar without needing a view; a NewVarView finds these controls later in
// ConnectBar, by id or by object name.
void BuildNewVarBar(DialogBar& bar) {
    bar.Contents()->addWidget(new QLabel(QStringLiteral("Variable #")));
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* number = new QLineEdit;
    number->setMaximumWidth(60);
    number->setObjectName(QString::number(kNumber));
    h->addWidget(number);
    auto* spin = new QWidget;
    spin->setObjectName(QString::number(kSpin));
    auto* v = new QVBoxLayout(spin);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    for (int id : {kSpinUp, kSpinDown}) {
        auto* b = new QToolButton;
        b->setArrowType(id == kSpinUp ? Qt::UpArrow : Qt::DownArrow);
        // While a half is held down, Qt repeats its clicked signal after 400 ms and then each 150
        // ms, so one long press makes several calls to SpinBy.
        b->setAutoRepeat(true);
        b->setAutoRepeatDelay(400);
        b->setAutoRepeatInterval(150);
        b->setFixedSize(18, 12);
        b->setObjectName(QString::number(id));
        v->addWidget(b);
    }
    h->addWidget(spin);
    bar.Contents()->addWidget(row);
    // The form connects the number box and the spin halves itself (found by object name).
    bar.AddControl(number, kNumber);
    auto* goTo = new QLineEdit;
    goTo->setMaximumWidth(60);
    bar.AddControl(goTo, kGoToBox);
    // This button is not connected in the view; its press comes back as command kGoTo in
    // OnCommand.
    bar.AddControl(new QPushButton(QStringLiteral("Go To")), kGoTo);
}


// --- Survey mode ---------------------------------------------------------------------------------

std::function<QString(const QString& folder)> NewVarView::pickGraphicHook;

// Called from BuildForm in survey mode only. The rich editor goes in at index 0, ahead of the
// hidden plain box, and the column of survey items at index 1.
void NewVarView::BuildSurveyControls(QBoxLayout* descLayout) {
    rich_ = Bind(new RichDescEdit, kRich);
    rich_->BuildContextMenu();
    rich_->SetTextLimit(kRichLimit);
    // Size 1 is the index of "Medium" in the size box filled below; the two must agree, and
    // ShowSurveyItem sets them back together.
    rich_->SetDefaultSize(1);
    rich_->setMinimumHeight(90);
    rich_->setMaximumHeight(140);
    descLayout->insertWidget(0, rich_, 1);

    auto* side = new QVBoxLayout;
    auto* formats = new QHBoxLayout;
    QToolButton* biu[3];
    const int ids[3] = {kBold, kItalic, kUnderline};
    const char* texts[3] = {"B", "I", "U"};
    for (int i = 0; i < 3; ++i) {
        biu[i] = Bind(new QToolButton, ids[i]);
        biu[i]->setText(QString::fromLatin1(texts[i]));
        QFont f = biu[i]->font();
        f.setBold(i == 0);
        f.setItalic(i == 1);
        f.setUnderline(i == 2);
        biu[i]->setFont(f);
        // The format buttons and the size box take no focus, so clicking one leaves the cursor and
        // selection in the text and does not set off the focusLost handler.
        biu[i]->setFocusPolicy(Qt::NoFocus);
        formats->addWidget(biu[i]);
    }
    sizes_ = Bind(new QComboBox, kSizes);
    sizes_->addItems({QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Large")});
    sizes_->setCurrentIndex(1);
    sizes_->setFocusPolicy(Qt::NoFocus);
    formats->addWidget(sizes_);
    formats->addStretch(1);
    side->addLayout(formats);
    rich_->AttachControls(biu[0], biu[1], biu[2], sizes_);

    multiple_ = Bind(new QCheckBox(QStringLiteral("Multiple response")), kMultiple);
    descOnly_ = Bind(new QCheckBox(QStringLiteral("Show description only")), kDescOnly);
    graphic_ = Bind(new QLabel(QStringLiteral("Current Graphic: NONE")), kGraphic);
    graphic_->setMinimumWidth(220);
    auto* attach = Bind(new QPushButton(QStringLiteral("Attach/Detach Graphic")), kAttach);
    attach->setAutoDefault(false);
    side->addWidget(multiple_);
    side->addWidget(descOnly_);
    side->addWidget(graphic_);
    side->addWidget(attach);
    side->addStretch(1);
    descLayout->insertLayout(1, side);

    // Lets the editor fetch the body from the rich box when it needs it. The callback uses this
    // view, which owns the editor, so it cannot outlive the view.
    editor_->takeRichBody = [this](std::string& body) { return rich_->GetRtfBody(body); };
    connect(rich_, &QTextEdit::textChanged, this, [this] {
        if (showing_) return;
        // Runs at each change of the text, so it must not bring up messages while the user is
        // typing.
        TakeRichQuietly();
        editor_->def.fresh = false;
        UpdateButtons();
    });
    connect(rich_, &RichDescEdit::focusLost, this, [this] {
        if (showing_) return;
        // The body as stored; nothing happens when it cannot be taken.
        std::string body;
        if (rich_->GetRtfBody(body)) editor_->current.description = body;
        UpdateButtons();
    });
    connect(rich_, &RichDescEdit::formatChanged, this, [this] {
        // Formatting can change while the letters stay the same, so it is flagged for the editor
        // separately.
        editor_->formatChanged = true;
        TakeRichQuietly();
        UpdateButtons();
    });
    connect(multiple_, &QCheckBox::toggled, this, [this](bool on) {
        // toggled is also raised by setChecked, so filling the box for another variable must not
        // be taken as a click.
        if (showing_) return;
        editor_->item.multiple = on;
        UpdateButtons();
    });
    connect(descOnly_, &QCheckBox::toggled, this, [this](bool on) {
        if (!showing_) OnDescriptionOnly(on);
    });
    connect(attach, &QPushButton::clicked, this, [this] { OnAttachGraphic(); });
}

// Messages from TakeRichBody go to a local reporter and are dropped with it. If the text cannot be
// taken, the description keeps the last body that could.
void NewVarView::TakeRichQuietly() {
    RecordingReporter quiet;
    std::string body;
    if (TakeRichBody(WriteRichText(rich_->Runs()), body, quiet))
        editor_->current.description = body;
}

// Relies on showing_ being set by ShowDefinition, because loading the text and checking the boxes
// raises their change signals.
void NewVarView::ShowSurveyItem() {
    const VarEditor& e = *editor_;
    std::string text = e.current.description;
    rich_->SetRtf(text);
    // The check mark, the tbState property and the style sheet together make up the look of a
    // format button; all three are cleared so that nothing carries over from the variable shown
    // before.
    for (int id : {kBold, kItalic, kUnderline}) {
        auto* b = static_cast<QToolButton*>(Control(id));
        b->setChecked(false);
        b->setProperty("tbState", 0);
        b->setStyleSheet(QString());
    }
    sizes_->setCurrentIndex(1);
    rich_->SetDefaultSize(1);
    multiple_->setChecked(e.item.multiple);
    descOnly_->setChecked(e.item.descriptionOnly);
    graphic_->setText(Q(GraphicCaption(e.item.graphic)));
}

void NewVarView::OnDescriptionOnly(bool checked) {
    VarEditor& e = *editor_;
    e.item.descriptionOnly = checked;
    if (checked) {
        multiple_->setChecked(false);
        // Set explicitly, because setChecked raises no signal when the box was already clear and
        // the handler on toggled would then not run.
        e.item.multiple = false;
    } else {
        // Back to a numeric item.
        TakeGrid();
        e.ChooseType(DefType::Numeric);
    }
    // Opens or closes the type groups for the new state. The other boxes keep their contents, as
    // no full redraw is made.
    ShowTypeGroups();
    UpdateButtons();
}

// One button does both jobs: with a graphic attached it detaches it and stops, and only without
// one does it ask for a file.
void NewVarView::OnAttachGraphic() {
    VarEditor& e = *editor_;
    if (!e.item.graphic.empty()) {
        e.item.graphic.clear();
        graphic_->setText(Q(GraphicCaption({})));
        UpdateButtons();
        return;
    }
    // A folder is named as the file system names it, not in the store's code page.
    const std::string surveyFolder = SurveyFolderOf(task_.Document());
    const QString folder = QString::fromStdString(surveyFolder);
    QString chosen;
    // A hook that is set takes the place of the file dialog. Both are given the survey folder, and
    // an empty path from either counts as a cancel.
    if (pickGraphicHook) {
        chosen = pickGraphicHook(folder);
    } else {
        QFileDialog dlg(this, QString(), folder, QString::fromLatin1(kGraphicFilter));
        dlg.setFileMode(QFileDialog::ExistingFile);
        if (RunModal(dlg) == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            chosen = dlg.selectedFiles().front();
    }
    if (chosen.isEmpty()) return;
    std::string name;
    // Turns the chosen path into the name to store, relative to the survey folder; the item is
    // changed only if this succeeds, so a refused file leaves it without a graphic.
    if (!GraphicNameInFolder(chosen.toStdString(), surveyFolder, name, CurrentReporter())) return;
    e.item.graphic = name;
    graphic_->setText(Q(GraphicCaption(name)));
    UpdateButtons();
}

}  // namespace tb
