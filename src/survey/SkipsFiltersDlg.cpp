/*
 * Runs three modal dialogs for skips and filters: one that shows the instructions of any question,
 * and two editors it opens for a single source question. The first holds copies of all skips and
 * filters, hands an editor only those of the chosen question, and puts the edited set back if the
 * editor is accepted; cancelling drops the changes. An entry must resolve to a question and pass
 * CanEditSkips before an editor opens. Within the editors the widgets only gather input, the rule
 * functions change the vectors, and the lists are then refilled from them.
 */
#include "survey/SkipsFiltersDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "datastore/CategoryLabels.h"
#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "datastore/VarTexts.h"
#include "dialogs/SelectionWidgets.h"
#include "dialogs/VarDescEdit.h"
#include "dialogs/VarEntryEdit.h"
#include "dialogs/VarSearchHook.h"
#include "platform/CNumber.h"
#include "platform/FormatNumber.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "platform/qt/QtText.h"
#include "shell/CTabulorDoc.h"
#include "shell/CommandIds.h"
#include "shell/ModalRunner.h"

namespace tb {

namespace {

// Stored text is Windows-1252 and Qt's is Unicode, so every string crosses between them through
// this pair.
QString Q(const std::string& s) { return FromCp1252(s); }
std::string S(const QString& s) { return ToCp1252(s); }

std::string NameIn(DataSetFile& f, int n) {
    std::string s;
    GetVarName(f, n, s);
    return std::string(TrimRight(s));
}

// Each item carries its question number as user data, so readers need not parse the text or work
// it out from the row. The list is made without a parent; adding it to a dialog's layout gives it
// one, and with that an owner.
QListWidget* LaterQuestions(DataSetFile& f, int source) {
    auto* list = new QListWidget;
    for (int v = source + 1; v <= f.header.NumVars(); ++v) {
        auto* item = new QListWidgetItem(Q(CFormat("%2d) %s", v, NameIn(f, v).c_str())));
        item->setData(Qt::UserRole, v);
        list->addItem(item);
    }
    return list;
}

// Row i shows lines[i], which lets callers use a row as an index. Clearing also drops the
// highlight, so a refilled list starts with none.
void FillLines(QListWidget* list, const std::vector<std::string>& lines) {
    list->clear();
    for (const std::string& l : lines) list->addItem(Q(l));
}

std::string SourceHeading(DataSetFile& f, const SkipQuestion& q) {
    VarInfo info;
    std::string label;
    // If the question's information can't be read the label stays empty and the heading ends after
    // the dashes.
    if (GetVarInfo(f, info, q.number) == 0) GetVarLabel(f, info, label, 2001);
    return CFormat("%d) %s -- ", q.number, NameIn(f, q.number).c_str()) + label;
}

// Fills the list with the values from CategoryEntries. Outside category mode ReadSkipQuestion
// leaves the count at 0, so the list is empty and its current row remains -1.
QListWidget* CategoryList(DataSetFile& f, const SkipQuestion& q) {
    auto* list = new QListWidget;
    VarInfo info;
    std::vector<std::string> shorts, longs;
    std::vector<float> values;
    if (GetVarInfo(f, info, q.number) == 0) GetMergedCategoryLabels(f, info, shorts, longs, values);
    // Finds a label by its value and not by position, so labels need not cover every category or
    // come in order. A value without a short label gives an empty text, and the entry then shows
    // the number alone.
    auto label = [&](int v) -> std::string {
        for (std::size_t i = 0; i < values.size(); ++i)
            if (std::lround(values[i]) == v && i < shorts.size()) return std::string(TrimRight(shorts[i]));
        return {};
    };
    int index = 0;
    for (const std::string& e : CategoryEntries(q, label)) {
        auto* item = new QListWidgetItem(Q(e));
        item->setData(Qt::UserRole, index++);
        list->addItem(item);
    }
    return list;
}

}  // namespace

// On failure `q` is left as the caller had it. On success it is reset first, so nothing of an
// earlier question remains.
bool ReadSkipQuestion(DataSetFile& f, int n, SkipQuestion& q) {
    VarInfo info;
    VarRecord rec;
    if (GetVarRecord(f, info, rec, n) != 0) return false;
    q = SkipQuestion{};
    q.number = n;
    q.kind = rec.kind;
    q.minimum = rec.minimum;
    q.maximum = rec.maximum;
    // The width field serves as the number of decimals for numeric questions, held to 0 to 13;
    // other questions get 0.
    q.decimals = info.IsNumeric() ? std::clamp<int>(rec.width, 0, 13) : 0;
    // Category values are counted up from the minimum, so a question with labels but no minimum is
    // edited by range.
    q.categoryMode = IsCategoryMode(rec) && !IsMissing(rec.minimum);
    q.categories = q.categoryMode ? static_cast<int>(info.numCategories) : 0;
    return true;
}

// --- View & Edit ---------------------------------------------------------------------------------

SkipsFiltersDlg::SkipsFiltersDlg(CTabulorDoc& doc, std::vector<SkipRecord> skips,
                                 std::vector<FilterRecord> filters, QWidget* parent)
    : IdDialog(parent), doc_(doc), skips_(std::move(skips)), filters_(std::move(filters)) {
    // The ids given to Bind belong to one dialog only: 1067 is the Filters button here and the
    // Min. box in both editors.
    setWindowTitle(QStringLiteral("View & Edit Skips/Filters"));
    block_.dataSet = &doc.dataSet;
    block_.document = &doc;
    auto* grid = new QGridLayout(this);
    auto* listCaption = Bind(new QLabel(QStringLiteral("Variables")), 1011);
    list_ = Bind(new QListWidget, 1012);
    auto* search = Bind(new QPushButton(QStringLiteral("Search")), 1013);
    auto* full = Bind(new QPushButton(QStringLiteral("Full List")), 1014);
    auto* arrow = Bind(new QPushButton(QStringLiteral("->")), 1028);
    entry_ = Bind(new VarEntryEdit, 1016);
    description_ = Bind(new VarDescEdit, 1027);
    description_->setMaximumHeight(80);
    auto* skipsButton = Bind(new QPushButton(QStringLiteral("Skips")), 1260);
    auto* filtersButton = Bind(new QPushButton(QStringLiteral("Filters")), 1067);
    heading_ = Bind(new QLabel, 1356);
    instructions_ = Bind(new QListWidget, 1328);
    instructions_->setMinimumWidth(420);
    grid->addWidget(listCaption, 0, 0);
    grid->addWidget(list_, 1, 0, 4, 1);
    grid->addWidget(arrow, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Skips Variable")), 1, 2);
    grid->addWidget(entry_, 2, 2);
    auto* editors = new QHBoxLayout;
    editors->addWidget(skipsButton);
    editors->addWidget(filtersButton);
    grid->addLayout(editors, 3, 2);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(search);
    searchRow->addWidget(full);
    grid->addLayout(searchRow, 5, 0);
    grid->addWidget(new QLabel(QStringLiteral("Variable Description")), 6, 0);
    grid->addWidget(description_, 7, 0, 1, 3);
    grid->addWidget(heading_, 0, 3);
    grid->addWidget(instructions_, 1, 3, 7, 1);
    grid->addWidget(MakeOkCancel(), 8, 0, 1, 4);
    grid->setColumnStretch(3, 1);

    // These adapters let the shared selection code work on the Qt widgets. block_ gets plain
    // pointers to them, while the dialog's members own them, which is why the destructor has to
    // clear those pointers.
    listControl_ = std::make_unique<ListWidgetControl>(list_);
    descriptionControl_ = std::make_unique<DescriptionText>(description_);
    entryText_ = std::make_unique<LineEditText>(entry_);
    caption_ = std::make_unique<LabelText>(listCaption);
    block_.listBox = listControl_.get();
    block_.descriptionBox = descriptionControl_.get();
    block_.listCaption = caption_.get();
    entry_->block = &block_;
    entry_->roleName = "Skips Variable";
    entry_->arrowId = 1028;
    entry_->fieldNumber = 1;
    entry_->required = 1;
    entry_->kind = 10;
    // The list is filled once block_ knows its list, description and caption, and before the row
    // handler below is connected, so filling it does not call ShowQuestion.
    block_.FillVariableList();
    search->setEnabled(HasVarSearchDialog());
    full->setEnabled(false);

    // The arrow and a double click do the same thing: they put the highlighted name into the entry
    // box.
    auto takeHighlighted = [this] { block_.ShowHighlightedName(*entryText_); };
    connect(arrow, &QPushButton::clicked, this, takeHighlighted);
    connect(list_, &QListWidget::itemDoubleClicked, this, takeHighlighted);
    connect(list_, &QListWidget::currentRowChanged, this, [this] {
        block_.OnListSelChange();
        // There is no current item while the list is emptied or nothing is highlighted. The
        // question is taken from the item's text and not from its row; for " 7) AGE" the part
        // before the bracket is parsed, and text that is no number leaves the shown question
        // alone.
        if (QListWidgetItem* it = list_->currentItem()) {
            // The list's items read "%2d) %s".
            const std::optional<long long> n =
                ParseInteger(S(it->text()).substr(0, S(it->text()).find(')')));
            if (n) ShowQuestion(static_cast<int>(*n));
        }
    });
    connect(search, &QPushButton::clicked, this, [this, search, full] {
        RunVarSearch(block_, caption_.get(), this);
        // The state is read after the search has run: if it left the list narrowed, only Full List
        // is enabled, otherwise only Search, and Search also needs the search dialog to be
        // available.
        search->setEnabled(block_.searchActive == 0 && HasVarSearchDialog());
        full->setEnabled(block_.searchActive != 0);
    });
    connect(full, &QPushButton::clicked, this, [this, search, full] {
        block_.ShowFullList(caption_.get());
        search->setEnabled(HasVarSearchDialog());
        full->setEnabled(false);
    });
    connect(skipsButton, &QPushButton::clicked, this, [this] { OnSkips(); });
    connect(filtersButton, &QPushButton::clicked, this, [this] { OnFilters(); });
    // The inner max keeps the upper limit of clamp from falling below the lower one when there are
    // no questions, which would be undefined. ShowQuestion then turns down question 1.
    ShowQuestion(std::clamp(block_.currentVariable, 1, std::max(1, block_.NumVars())));
}

// The adapters are destroyed with the members after this body has run, so block_ must stop
// pointing to them first.
SkipsFiltersDlg::~SkipsFiltersDlg() {
    block_.listBox = nullptr;
    block_.descriptionBox = nullptr;
    block_.listCaption = nullptr;
}

std::string SkipsFiltersDlg::NameOf(int n) const { return NameIn(doc_.dataSet, n); }

void SkipsFiltersDlg::ShowQuestion(int n) {
    if (n < 1 || n > doc_.dataSet.header.NumVars()) return;
    // Both the row handler and the editors' callers come through here, and this test saves drawing
    // a question twice. A caller that has changed the skips or filters must set shown_ to -1
    // first, or the old lines stay.
    if (n == shown_) return;
    shown_ = n;
    block_.ShowDescription(n);
    heading_->setText(QStringLiteral("Skips & Filters for Variable %1").arg(n));
    // If the question can't be read, `q` keeps its defaults and the instructions are still listed,
    // with ranges shown at 0 decimals.
    SkipQuestion q;
    ReadSkipQuestion(doc_.dataSet, n, q);
    std::vector<SkipRecord> s;
    std::vector<FilterRecord> fl;
    // skips_ and filters_ hold the records of all questions, so those of this source are picked
    // out, in their stored order.
    for (const SkipRecord& r : skips_)
        if (r.source == n) s.push_back(r);
    for (const FilterRecord& r : filters_)
        if (r.source == n) fl.push_back(r);
    FillLines(instructions_, InstructionLines(s, fl, q, [this](int v) { return NameOf(v); }));
}

bool SkipsFiltersDlg::OnPostedCommand(int id, std::intptr_t) {
    // The Skips Variable box took its name with Enter: on to Skips, which the next Return opens.
    if (id != kCmdNextRoleField) return false;
    // Returning true reports the command as handled; other commands are passed on with false.
    if (QWidget* skips = Control(1260)) skips->setFocus(Qt::TabFocusReason);
    return true;
}

// One entry box serves both buttons, so its role name is switched to that of the button pressed
// before the text is resolved. Callers treat a result of 0 or less as a stop.
int SkipsFiltersDlg::ResolveEntry(const char* roleName) {
    entry_->roleName = roleName;
    return block_.ResolveEntry(*entryText_, roleName, 0, true);
}

void SkipsFiltersDlg::OnSkips() {
    const int n = ResolveEntry("Skips Variable");
    if (n <= 0) return;
    SkipQuestion q;
    if (!ReadSkipQuestion(doc_.dataSet, n, q)) return;
    if (!CanEditSkips(q, doc_.dataSet.header.NumVars(), false, CurrentReporter())) return;
    // The editor works on a copy of this question's skips, so a cancelled dialog has nothing to
    // undo.
    std::vector<SkipRecord> mine;
    for (const SkipRecord& r : skips_)
        if (r.source == n) mine.push_back(r);
    AddSkipsDlg dlg(doc_.dataSet, block_, q, mine, this);
    if (RunModal(dlg) == QDialog::Accepted) {
        // The old set is removed whole and the edited one added at the end. Merging would not do,
        // because skips deleted in the editor have to go as well; an empty result simply removes
        // them all.
        std::erase_if(skips_, [n](const SkipRecord& r) { return r.source == n; });
        skips_.insert(skips_.end(), dlg.Skips().begin(), dlg.Skips().end());
    }
    // Reset before SelectVariable, since moving the highlight can itself reach ShowQuestion
    // through the row handler. The call after it covers the case where the row did not change, and
    // returns at once if the question is already drawn.
    shown_ = -1;
    block_.SelectVariable(n);
    ShowQuestion(n);
}

// Follows the same steps as OnSkips on the filter list. AddFilterDlg needs no block_, because it
// takes its questions from a list and has no box for a typed name.
void SkipsFiltersDlg::OnFilters() {
    const int n = ResolveEntry("Filters Variable");
    if (n <= 0) return;
    SkipQuestion q;
    if (!ReadSkipQuestion(doc_.dataSet, n, q)) return;
    if (!CanEditSkips(q, doc_.dataSet.header.NumVars(), true, CurrentReporter())) return;
    // Only the filters of this source are handed over, so the indexes used inside the editor are
    // positions in this short list and not in filters_.
    std::vector<FilterRecord> mine;
    for (const FilterRecord& r : filters_)
        if (r.source == n) mine.push_back(r);
    AddFilterDlg dlg(doc_.dataSet, q, mine, this);
    if (RunModal(dlg) == QDialog::Accepted) {
        std::erase_if(filters_, [n](const FilterRecord& r) { return r.source == n; });
        filters_.insert(filters_.end(), dlg.Filters().begin(), dlg.Filters().end());
    }
    // Done after a cancel too: the heading and lines are drawn again for the question that was
    // resolved, which may differ from the one shown before.
    shown_ = -1;
    block_.SelectVariable(n);
    ShowQuestion(n);
}

// --- Add & Delete Skips ------------------------------------------------------------------------

AddSkipsDlg::AddSkipsDlg(DataSetFile& f, VarSelection& block, const SkipQuestion& q,
                         std::vector<SkipRecord> skips, QWidget* parent)
    : IdDialog(parent), f_(f), block_(block), q_(q), skips_(std::move(skips)) {
    setWindowTitle(QStringLiteral("Add & Delete Skips"));
    auto* grid = new QGridLayout(this);
    auto* source = Bind(new QLabel(Q(SourceHeading(f, q))), 1194);
    source->setWordWrap(true);
    source->setMaximumWidth(640);
    grid->addWidget(source, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Skip to")), 1, 0);
    later_ = Bind(LaterQuestions(f, q.number), 1012);
    grid->addWidget(later_, 2, 0, 6, 1);
    auto* arrow = Bind(new QPushButton(QStringLiteral("->")), 1028);
    grid->addWidget(arrow, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Destination Variable")), 1, 2);
    entry_ = Bind(new QLineEdit, 1016);
    grid->addWidget(entry_, 2, 2);
    // The texts are in the order of the radio ids from 1161 up, which are the values of
    // SkipChoice; OnApply tells them apart by the same positions. The buttons share one parent, so
    // Qt lets only one be checked.
    const char* texts[3] = {"ALL responses", "NO response (Missing Data)", "Range defined below"};
    for (int i = 0; i < 3; ++i) {
        radios_[i] = Bind(new QRadioButton(QString::fromLatin1(texts[i])), 1161 + i);
        grid->addWidget(radios_[i], 3 + i, 2);
    }
    radios_[2]->setChecked(true);
    auto* range = new QHBoxLayout;
    auto* minLabel = new QLabel(QStringLiteral("Min."));
    auto* maxLabel = new QLabel(QStringLiteral("Max."));
    min_ = Bind(new QLineEdit, 1067);
    max_ = Bind(new QLineEdit, 1068);
    // The same 60 characters that CheckRangeTexts reads, so nothing typed is cut off unseen.
    min_->setMaxLength(60);
    max_->setMaxLength(60);
    range->addWidget(minLabel);
    range->addWidget(min_);
    range->addWidget(maxLabel);
    range->addWidget(max_);
    grid->addLayout(range, 6, 2);
    categories_ = Bind(CategoryList(f, q), 1039);
    grid->addWidget(categories_, 7, 2);
    // Both sets of inputs are created and one is hidden, so OnApply can read all of them without
    // asking for the mode; ApplySkip uses those that fit q.categoryMode. The third radio is
    // renamed to match what stays visible.
    if (q.categoryMode) {
        for (QWidget* w : {static_cast<QWidget*>(minLabel), static_cast<QWidget*>(maxLabel),
                           static_cast<QWidget*>(min_), static_cast<QWidget*>(max_)})
            w->hide();
        radios_[2]->setText(QStringLiteral("Category highlighted below"));
    } else {
        categories_->hide();
    }
    auto* buttons = new QHBoxLayout;
    auto* apply = Bind(new QPushButton(QStringLiteral("Apply")), 1435);
    auto* del = Bind(new QPushButton(QStringLiteral("Delete")), 1436);
    buttons->addWidget(apply);
    buttons->addWidget(del);
    grid->addLayout(buttons, 8, 2);
    grid->addWidget(Bind(new QLabel(QStringLiteral("Current Skip Instructions for Variable %1")
                                        .arg(q.number)),
                         1441),
                    9, 0, 1, 3);
    skipList_ = Bind(new QListWidget, 1328);
    skipList_->setMinimumHeight(110);
    grid->addWidget(skipList_, 10, 0, 1, 3);
    grid->addWidget(MakeOkCancel(), 11, 0, 1, 3);
    entryText_ = std::make_unique<LineEditText>(entry_);
    connect(arrow, &QPushButton::clicked, this, [this] { TakeHighlighted(); });
    connect(later_, &QListWidget::itemDoubleClicked, this, [this] { TakeHighlighted(); });
    connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
    connect(del, &QPushButton::clicked, this, [this] { OnDelete(); });
    // Shows the skips the dialog was opened with.
    Refill();
}

AddSkipsDlg::~AddSkipsDlg() = default;

// Has to follow every change to skips_, because OnDelete uses the highlighted row as an index into
// that vector.
void AddSkipsDlg::Refill() {
    FillLines(skipList_, SkipEditorLines(skips_, q_, [this](int v) { return NameIn(f_, v); }));
}

void AddSkipsDlg::TakeHighlighted() {
    if (QListWidgetItem* it = later_->currentItem())
        entry_->setText(Q(NameIn(f_, it->data(Qt::UserRole).toInt())));
}

void AddSkipsDlg::OnApply() {
    // Resolved through the selection block of the first dialog. A result of 0 or less ends the
    // attempt before any skip rule is checked, and leaves the inputs as they are.
    const int d = block_.ResolveEntry(*entryText_, "Destination Variable", 0, true);
    if (d <= 0) return;
    SkipRequest r;
    r.destination = d;
    r.choice = radios_[0]->isChecked()   ? SkipChoice::All
               : radios_[1]->isChecked() ? SkipChoice::NoResponse
                                         : SkipChoice::RangeOrCategory;
    // With no highlighted category the index stays -1, which ApplySkip refuses in category mode
    // and ignores in range mode.
    if (QListWidgetItem* it = categories_->currentItem())
        r.categoryIndex = it->data(Qt::UserRole).toInt();
    r.minText = S(min_->text());
    r.maxText = S(max_->text());
    int focus = 0;
    // After a refusal the inputs are kept for correction. Only a range refusal sets the focus to 1
    // or 2; the others leave it at 0 and the cursor where it was.
    if (ApplySkip(skips_, q_, r, CurrentReporter(), &focus) != 1) {
        if (focus == 1) min_->setFocus();
        if (focus == 2) max_->setFocus();
        return;
    }
    Refill();
    // The form goes back to its opening state for the next skip. Emptying the destination box
    // matters beyond looks, since OnOk takes text in it as a skip not yet applied.
    radios_[2]->setChecked(true);
    min_->clear();
    max_->clear();
    entry_->clear();
    later_->clearSelection();
    // clearSelection removes the highlight but not the current item, and both OnApply and
    // TakeHighlighted read the current item. Without this step the next Apply could reuse the old
    // category.
    later_->setCurrentRow(-1);
    categories_->clearSelection();
    categories_->setCurrentRow(-1);
}

void AddSkipsDlg::OnDelete() {
    // Row -1, meaning no highlight, is passed on as it is; DeleteSkip answers it with a message.
    if (DeleteSkip(skips_, skipList_->currentRow(), CurrentReporter()) == 1) Refill();
}

void AddSkipsDlg::OnOk() {
    // A destination still in the box means a skip was begun but not applied. Yes keeps the dialog
    // open; No accepts without that skip. The question is not asked when the box is empty or
    // blank.
    if (!entry_->text().trimmed().isEmpty() &&
        CurrentReporter().AskYesNo("A skip is partly defined, do you wish to finish instructions?"))
        return;
    accept();
}

// --- Add Filter ----------------------------------------------------------------------------------

AddFilterDlg::AddFilterDlg(DataSetFile& f, const SkipQuestion& q, std::vector<FilterRecord> filters,
                           QWidget* parent)
    : IdDialog(parent), f_(f), q_(q), filters_(std::move(filters)) {
    setWindowTitle(QStringLiteral("Add Filter"));
    auto* grid = new QGridLayout(this);
    auto* source = Bind(new QLabel(Q(SourceHeading(f, q))), 1194);
    source->setWordWrap(true);
    source->setMaximumWidth(640);
    grid->addWidget(source, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Later variables")), 1, 0);
    later_ = Bind(LaterQuestions(f, q.number), 1012);
    // Several questions can be omitted by one filter, so many rows may be picked at once, unlike
    // in the skip editor.
    later_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->addWidget(later_, 2, 0, 5, 1);
    auto* arrow = Bind(new QPushButton(QStringLiteral("->")), 1028);
    grid->addWidget(arrow, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Variables to omit")), 1, 2);
    omittedBox_ = Bind(new QComboBox, 1016);
    omittedBox_->setMinimumWidth(200);
    grid->addWidget(omittedBox_, 2, 2);
    auto* clear = Bind(new QPushButton(QStringLiteral("Clear All")), 1042);
    grid->addWidget(clear, 3, 2);
    auto* rangeCaption = Bind(new QLabel(QStringLiteral("Select range for filter")), 1442);
    grid->addWidget(rangeCaption, 4, 2);
    auto* range = new QHBoxLayout;
    auto* minLabel = new QLabel(QStringLiteral("Min."));
    auto* maxLabel = new QLabel(QStringLiteral("Max."));
    min_ = Bind(new QLineEdit, 1067);
    max_ = Bind(new QLineEdit, 1068);
    min_->setMaxLength(60);
    max_->setMaxLength(60);
    range->addWidget(minLabel);
    range->addWidget(min_);
    range->addWidget(maxLabel);
    range->addWidget(max_);
    grid->addLayout(range, 5, 2);
    categories_ = Bind(CategoryList(f, q), 1039);
    grid->addWidget(categories_, 6, 2);
    // As in the skip editor, the inputs that don't fit the mode are hidden but still exist and are
    // read by OnApply; ApplyFilter decides which ones count.
    if (q.categoryMode) {
        for (QWidget* w : {static_cast<QWidget*>(minLabel), static_cast<QWidget*>(maxLabel),
                           static_cast<QWidget*>(min_), static_cast<QWidget*>(max_),
                           static_cast<QWidget*>(rangeCaption)})
            w->hide();
    } else {
        categories_->hide();
    }
    auto* buttons = new QHBoxLayout;
    auto* apply = Bind(new QPushButton(QStringLiteral("Apply")), 1443);
    auto* del = Bind(new QPushButton(QStringLiteral("Delete")), 1436);
    buttons->addWidget(apply);
    buttons->addWidget(del);
    grid->addLayout(buttons, 7, 2);
    grid->addWidget(Bind(new QLabel(QStringLiteral("Current Filter Instructions for Variable %1")
                                        .arg(q.number)),
                         1441),
                    8, 0, 1, 3);
    filterList_ = Bind(new QListWidget, 1328);
    filterList_->setMinimumHeight(110);
    grid->addWidget(filterList_, 9, 0, 1, 3);
    grid->addWidget(MakeOkCancel(), 10, 0, 1, 3);

    connect(arrow, &QPushButton::clicked, this, [this] { OnArrow(); });
    connect(later_, &QListWidget::itemDoubleClicked, this, [this] { OnArrow(); });
    connect(clear, &QPushButton::clicked, this, [this] { OnClearAll(); });
    // `activated` is sent only when the user picks an entry, not when code refills the box.
    // CheckList ends by refilling it, so a signal sent for every change could call it again from
    // within.
    connect(omittedBox_, &QComboBox::activated, this, [this] { CheckList(); });
    connect(categories_, &QListWidget::currentRowChanged, this,
            [this](int row) { OnCategory(row); });
    connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
    connect(del, &QPushButton::clicked, this, [this] { OnDelete(); });

    // An existing first filter is loaded at once so that its questions and its category or range
    // are on view.
    if (!filters_.empty()) {
        Load(0);
        if (q_.categoryMode) {
            // The reverse of CategoryValue: with minimum 1, a filter on value 3 highlights row 2.
            const int index = static_cast<int>(std::lround(filters_[0].low - q_.minimum));
            // The row handler is already connected. Unblocked, it would load again through
            // OnCategory, and with two filters of one value it would take the last instead of the
            // first.
            const QSignalBlocker quiet(categories_);
            categories_->setCurrentRow(index);
        } else {
            // A missing end (a category filter met in range mode) shows as an empty box.
            auto end = [this](float v) {
                return IsMissing(v) ? QString() : Q(FormatNumber(v, q_.decimals, 10));
            };
            min_->setText(end(filters_[0].low));
            max_->setText(end(filters_[0].high));
        }
    }
    Refill();
    // Loading a stored filter is not an edit, so OK should not ask about unfinished work yet.
    partly_ = false;
}

AddFilterDlg::~AddFilterDlg() = default;

// Copies the omitted questions of one filter into the working list; the filter itself stays
// unchanged until Apply. -1 stands for no filter and leaves the working list empty.
void AddFilterDlg::Load(int filter) {
    omitted_.clear();
    if (filter >= 0 && filter < static_cast<int>(filters_.size())) {
        const FilterRecord& fr = filters_[static_cast<std::size_t>(filter)];
        // At most 50 entries are taken, the limit of the editor's list, even where the record
        // could hold more.
        for (int i = 0; i < std::clamp<int>(fr.count, 0, kMostOmitted); ++i)
            omitted_.push_back(fr.omitted[static_cast<std::size_t>(i)]);
    }
    // Remembered so that OnDelete can tell whether the filter it removes is the one on view.
    lastLoaded_ = filter;
    ShowOmitted();
}

// The box only mirrors omitted_. Changes are made to the vector and then shown by this call, never
// read back from the box.
void AddFilterDlg::ShowOmitted() {
    omittedBox_->clear();
    for (int v : omitted_) omittedBox_->addItem(Q(CFormat("%2d) %s", v, NameIn(f_, v).c_str())));
}

// The lines and their filter indexes are taken from one result and must be replaced together,
// because a filter covers several rows and OnDelete finds it through lineFilter_.
void AddFilterDlg::Refill() {
    const FilterLines lines =
        FilterEditorLines(filters_, q_, [this](int v) { return NameIn(f_, v); });
    FillLines(filterList_, lines.lines);
    lineFilter_ = lines.filterOf;
}

// The check may take questions out of omitted_, so the box is refilled afterwards in every case.
void AddFilterDlg::CheckList() {
    CheckOmittedList(omitted_, q_, later_->count(), filters_.size(), CurrentReporter());
    ShowOmitted();
}

void AddFilterDlg::OnArrow() {
    std::vector<int> chosen;
    // Rows are read from top to bottom, so the questions are added in ascending number and not in
    // the order they were clicked.
    for (int row = 0; row < later_->count(); ++row)
        if (later_->item(row)->isSelected())
            chosen.push_back(later_->item(row)->data(Qt::UserRole).toInt());
    AddOmitted(omitted_, chosen);
    CheckList();
    // Set even if no row was selected; OnOk also looks at whether omitted_ holds anything before
    // it asks.
    partly_ = true;
    omittedBox_->setFocus();
}

// Only the working list is emptied. A stored filter keeps its questions, and Apply refuses an
// empty list, so removing a filter takes Delete.
void AddFilterDlg::OnClearAll() {
    omitted_.clear();
    ShowOmitted();
}

// Changing the category discards questions gathered but not applied, as Load replaces the working
// list. A category without a filter starts with an empty one, and so does row -1.
void AddFilterDlg::OnCategory(int index) {
    later_->clearSelection();
    partly_ = false;
    Load(FilterOfCategory(filters_, q_, index));
}

void AddFilterDlg::OnApply() {
    FilterRequest r;
    r.omitted = omitted_;
    r.categoryIndex = categories_->currentRow();
    r.minText = S(min_->text());
    r.maxText = S(max_->text());
    int focus = 0;
    // filters_ is unchanged when this is negative, and the omitted list and inputs are kept so
    // that the user can correct them. In category mode an existing filter of that value is
    // replaced, in range mode one is added.
    const int applied = ApplyFilter(filters_, q_, r, CurrentReporter(), &focus);
    if (applied < 0) {
        if (focus == 1) min_->setFocus();
        if (focus == 2) max_->setFocus();
        return;
    }
    if (q_.categoryMode) {
        // Removing the highlight would otherwise call OnCategory in the middle of this reset. The
        // clearing is done explicitly below for both modes.
        const QSignalBlocker quiet(categories_);
        categories_->setCurrentRow(-1);
    } else {
        min_->clear();
        max_->clear();
    }
    Refill();
    omitted_.clear();
    ShowOmitted();
    later_->clearSelection();
    // A category filter may have been replaced at any position, so the returned index is kept and
    // not simply the last one.
    lastLoaded_ = applied;
    partly_ = false;
}

void AddFilterDlg::OnDelete() {
    const int line = filterList_->currentRow();
    // No highlight gives -1 and ends here without a message. Any line of a filter will do, its
    // heading or one with omitted questions, since each maps to the same index.
    if (line < 0 || line >= static_cast<int>(lineFilter_.size())) return;
    const int filter = lineFilter_[static_cast<std::size_t>(line)];
    filters_.erase(filters_.begin() + filter);
    // If the filter on view is the one removed, its questions go from the working list as well,
    // and no filter counts as loaded.
    if (filter == lastLoaded_) {
        omitted_.clear();
        ShowOmitted();
        partly_ = false;
        lastLoaded_ = -1;
    } else if (lastLoaded_ > filter) {
        // The erase moves later filters down by one: with filter 3 loaded and filter 1 deleted,
        // the loaded one is now 2.
        --lastLoaded_;
    }
    // Needed even when the loaded filter was not touched, as the indexes in lineFilter_ are out of
    // date after the erase.
    Refill();
}

void AddFilterDlg::OnOk() {
    // Asks only if questions were added with the arrow since the last load or Apply and some are
    // still listed; a filter merely looked at does not count. Yes returns to the dialog, No
    // accepts without the unfinished filter.
    if (partly_ && !omitted_.empty() &&
        CurrentReporter().AskYesNo("A filter is partly defined, do you wish to finish instructions?"))
        return;
    accept();
}

}  // namespace tb
