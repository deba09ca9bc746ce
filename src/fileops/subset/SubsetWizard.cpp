/*
 * Runs a four-step wizard that gathers the conditions, drop and map options and variable list of a
 * subset, and hands them to one SubsetSheet engine that does the counting, testing and writing. On
 * activation a page shows the shared state; on Next it stores its answers in the engine and
 * returns -1 after a refusal, otherwise 0. The steps build on each other: the last page shows the
 * case count from the first and the kept variables from the third. The selection blocks belong to
 * the wizard and are bound to a page's controls when that page is first activated. Finish starts
 * the engine, which asks its save questions back through the wizard's function members.
 */
#include "fileops/subset/SubsetWizard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "datastore/VarInfo.h"
#include "dialogs/FileOpenDlg.h"
#include "dialogs/RoleLists.h"
#include "dialogs/SelectListRules.h"
#include "dialogs/SelectionWidgets.h"
#include "dialogs/SubsetConditions.h"
#include "dialogs/SubsetDialogs.h"
#include "dialogs/VarListCombo.h"
#include "dialogs/VarNumberList.h"
#include "dialogs/VarSearchHook.h"
#include "dialogs/WizardRules.h"
#include "fileops/subset/SubsetWizardRules.h"
#include "platform/Progress.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "platform/qt/QtText.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/DlgControlIds.h"
#include "shell/ModalRunner.h"
#include "shell/ProgressDlg.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

// Any storage kind (a nonzero check that names no type), shown "%2d) %s".
constexpr int kAnyKindNumbered = 1 | kTypeNumbered;

// One number serves as both the control id and the button-group id, so checkedId() and button(id)
// can be used directly with the page's id constants.
QRadioButton* Radio(const char* text, int id, QButtonGroup* group, QWidget* parent) {
    auto* r = new QRadioButton(QString::fromLatin1(text), parent);
    SetControlId(r, id);
    group->addButton(r, id);
    return r;
}

void Say(const char* text, const char* caption = "") {
    CurrentReporter().Show(text, caption, MsgIcon::Warning, MsgButtons::Ok);
}

// Takes each byte as one Latin-1 character, which suits text the program builds itself, such as
// number runs. Paths go through FromMessageText instead.
QString Latin(const std::string& s) {
    return QString::fromLatin1(s.c_str());
}

// The list, its search buttons and the description box of a page over `block`.
struct ListPart {
    // Plain pointers to widgets whose Qt parent is the page. Copying the struct copies no widget,
    // so the lambdas in ConnectSearch can hold it by value.
    QLabel* caption;
    QListWidget* list;
    QPushButton* search;
    QPushButton* full;
    QPlainTextEdit* description;
};

// Creates the widgets but does not lay them out; the caller puts them in its own grid. Both list
// pages use the same control ids, so such an id is unique only within its page.
ListPart MakeListPart(QWidget* page) {
    ListPart p;
    p.caption = PageText("Variable List", page, 1011);
    p.list = new QListWidget(page);
    // Several variables can be highlighted and then added together with the arrow.
    p.list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SetControlId(p.list, 1012);
    p.search = PageButton("Search", 1013, page);
    p.full = PageButton("Full List", 1014, page);
    p.description = new QPlainTextEdit(page);
    p.description->setReadOnly(true);
    // The box only shows; the focus stays with the role list.
    p.description->setFocusPolicy(Qt::NoFocus);
    p.description->setMaximumHeight(90);
    SetControlId(p.description, 1027);
    return p;
}

// "Search" and "Full List": the search dialog or the whole list again, their enabled states
// swapped.
void ConnectSearch(QWidget* page, VarSelection& block, const ListPart& p, TextControl* caption) {
    // `p` and `caption` are captured by value because they are locals of the page constructor,
    // long gone when a button is clicked. `block` is captured by reference and has to be the
    // wizard's own member, not a temporary.
    QObject::connect(p.search, &QPushButton::clicked, page, [page, &block, p, caption] {
        RunVarSearch(block, caption, page);
        p.full->setEnabled(block.searchActive != 0);
        // With a search active, Search stays usable only if a search dialog exists, so that a new
        // search can follow without a return to the full list. Without a dialog it goes grey until
        // Full List is pressed.
        p.search->setEnabled(block.searchActive == 0 || HasVarSearchDialog());
    });
    QObject::connect(p.full, &QPushButton::clicked, page, [&block, p, caption] {
        block.ShowFullList(caption);
        p.full->setEnabled(false);
        p.search->setEnabled(HasVarSearchDialog());
    });
    // The signal also comes for keyboard moves and when filling the list changes the current row,
    // not just for clicks.
    QObject::connect(p.list, &QListWidget::currentRowChanged, page,
                     [&block] { block.OnListSelChange(); });
    p.full->setEnabled(false);
    p.search->setEnabled(HasVarSearchDialog());
}

VarListCombo* MakeCombo(QWidget* page, int id) {
    auto* combo = new VarListCombo(page);
    SetControlId(combo, id);
    // An empty list would size the box to a few letters: room for the longest names.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(20);
    return combo;
}

// Save As for a subset with a map: the user's Data folder, data sets only.
fs::path RunSubsetSaveAs(QWidget* parent, const fs::path& folder) {
    // Returns an empty path on Cancel, which is how SubsetSaveUi tells the engine that no file was
    // chosen.
    QFileDialog dialog(parent, QStringLiteral("Save As"), QString::fromStdString(folder.string()),
                       QStringLiteral("Tabulor dataset (.tb4) (*.tb4)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension gets this one: "north" comes back as "north.tb4".
    dialog.setDefaultSuffix(QStringLiteral("tb4"));
    // Qt's own dialog is an ordinary widget, so the resize below takes effect; a native dialog is
    // sized by the platform.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    ShowFileColumnsWhole(dialog);
    // Wider than the wizard it opens over, so that names keep their room beside the columns.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(760, 460)));
    if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return fs::path(dialog.selectedFiles().first().toStdString());
}

// The wizard's questions as the engine asks them.
class WizardSaveUi final : public SubsetSaveUi {
public:
    explicit WizardSaveUi(SubsetWizard& w) : w_(w) {}
    // Calls whatever function the wizard holds at the moment of the question, so a chooser or name
    // prompt replaced after construction is the one used.
    fs::path ChooseSubsetPath() override { return w_.chooseSubsetPath(); }
    std::optional<std::string> AskMapName(const fs::path& dataSet) override {
        return w_.askMapName(dataSet);
    }

private:
    SubsetWizard& w_;
};

}  // namespace

// The condition dialogs the wizard names when a condition is asked.
class SubsetWizardDialogs final : public ConditionDialogs {
public:
    explicit SubsetWizardDialogs(SubsetWizard& w) : w_(w) {}
    bool AskCategories(VarSelection& s, int k, bool existing, const std::string& name) override {
        // The pointer is read at each call, not stored here, so a different conditionDialogs set
        // on the wizard later also serves the conditions page that is already bound.
        return w_.conditionDialogs->AskCategories(s, k, existing, name);
    }
    bool AskRange(VarSelection& s, int k, bool existing, const std::string& name) override {
        return w_.conditionDialogs->AskRange(s, k, existing, name);
    }

private:
    SubsetWizard& w_;
};

// ---------------------------------------------------------------------------------------
// The wizard.

SubsetWizard::SubsetWizard(CTabulorDoc& doc, ProgressSink& progress, QWidget* parent)
    : WizardSheet(QString::fromLatin1(subsetwiz::kCaption), parent),
      doc_(doc),
      progress_(progress),
      engine_(doc.dataSet) {
    // ownDialogs_ keeps the default dialogs alive, while conditionDialogs merely points at them
    // and may be set to others. Whoever sets it keeps ownership of the replacement.
    ownDialogs_ = std::make_unique<SubsetDialogs>(this);
    conditionDialogs = ownDialogs_.get();
    // The folder is read when the dialog opens, not when the wizard is built.
    chooseSubsetPath = [this] { return RunSubsetSaveAs(this, doc_.dataFolder); };
    // Closing the dialog without OK gives nullopt, not an empty name. After OK the name has passed
    // CheckMapName, which refuses an empty one.
    askMapName = [this](const fs::path& dataSet) -> std::optional<std::string> {
        SubsetMapNameDlg dialog(dataSet, this);
        if (RunModal(dialog) != QDialog::Accepted) return std::nullopt;
        return dialog.Name();
    };
    for (VarSelection* block : {&conditionsBlock, &chosenBlock}) {
        block->dataSet = &doc.dataSet;
        block->document = &doc;
    }
    // This block records its choice as variable numbers in the wizard's `numbers`. Entries 1 to
    // numbersCount are in use and index 0 is skipped, so code reading the vector starts at begin()
    // + 1.
    chosenBlock.numbersMode = 1;
    chosenBlock.numbers = &numbers;
    chosenBlock.mainLimit = kMaxSubsetVariables;
    // The order of these calls is the order of the steps. A page relies on what the earlier ones
    // have stored in the engine, so a new page has to go in after those whose results it reads.
    AddPage(new SubsetPage0(*this));
    AddPage(new SubsetPage1(*this));
    AddPage(new SubsetPage2(*this));
    AddPage(new SubsetPage3(*this));
    resize(640, 520);
}

SubsetWizard::~SubsetWizard() = default;

DataSetFile& SubsetWizard::Source() const {
    return doc_.dataSet;
}

// The base class ends the dialog first and the summary of the newly opened subset comes after. The
// flag is cleared before the summary is shown, so a repeated call cannot show it twice.
void SubsetWizard::done(int result) {
    WizardSheet::done(result);
    if (!engine_.summaryDue) return;
    engine_.summaryDue = false;
    doc_.ShowFileSummary();
}

// For such a source the wizard shows extra notes, and Step 4 allows no answer but No to copying
// recodes.
bool SubsetWizard::OldVersion() const {
    return doc_.dataSet.header.Version() < 4;
}

// ---------------------------------------------------------------------------------------
// Step 1: the subset variables.

SubsetPage0::SubsetPage0(SubsetWizard& wizard)
    : WizardPage(430, QStringLiteral("CREATE SUBSET FILE: Step 1")), wizard_(wizard) {
    // The constructor only builds and connects the widgets. Filling the list and pointing the
    // block at the controls waits for the first OnSetActive.
    auto* grid = new QGridLayout(this);
    grid->addWidget(
        PageText("Create a new file that includes a subset of the cases in the current file:", this),
        0, 0, 1, 3);
    fileLine_ = PageText("", this, kFileLineId);
    grid->addWidget(fileLine_, 1, 0, 1, 3);
    grid->addWidget(PageText("The Subset Variables chosen below are used to decide which cases are "
                         "included in the Subset File.  If a case is not included in the subset, "
                         "it is dropped from the new file.",
                         this),
                    2, 0, 1, 3);
    const ListPart p = MakeListPart(this);
    caption_ = p.caption;
    list_ = p.list;
    description_ = p.description;
    search_ = p.search;
    full_ = p.full;
    grid->addWidget(p.caption, 3, 0);
    grid->addWidget(p.list, 4, 0, 3, 1);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(p.search);
    searchRow->addWidget(p.full);
    grid->addLayout(searchRow, 7, 0);
    grid->addWidget(PageText("Subset Variables:", this), 3, 2);
    QPushButton* arrow = PageButton("->", kArrowId, this);
    grid->addWidget(arrow, 4, 1);
    combo_ = MakeCombo(this, kComboId);
    grid->addWidget(combo_, 4, 2);
    grid->addWidget(PageText("Variable Description", this, 1026), 8, 0, 1, 3);
    grid->addWidget(p.description, 9, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    // Row 6 is the last of the three rows the list spans, so spare height goes to the list and not
    // to the text lines.
    grid->setRowStretch(6, 1);
    // These adapters are what the selection block works through. The block gets raw pointers to
    // them, so the page has to own them for as long as the block may use them.
    listControl_ = std::make_unique<ListWidgetControl>(list_);
    descriptionControl_ = std::make_unique<DescriptionText>(description_);
    captionControl_ = std::make_unique<LabelText>(caption_);
    VarSelection& block = wizard_.conditionsBlock;
    combo_->kind = kRoleSubset;
    combo_->roleName = "Subset variable";
    combo_->block = &block;
    combo_->arrowId = kArrowId;
    combo_->fieldNumber = 1;
    ConnectSearch(this, block, p, captionControl_.get());
    connect(arrow, &QPushButton::clicked, this, &SubsetPage0::AddHighlighted);
    connect(list_, &QListWidget::itemDoubleClicked, this, &SubsetPage0::AddHighlighted);
}

SubsetPage0::~SubsetPage0() = default;

void SubsetPage0::OnSetActive() {
    Sheet()->SetWizardButtons(kWizNext);
    VarSelection& block = wizard_.conditionsBlock;
    DataSetFile& f = wizard_.Source();
    // Done on the first visit only. Repeating it when the user comes Back from Step 2 would empty
    // the combo and set the condition count to 0, losing the conditions already made.
    if (!bound_) {
        bound_ = true;
        dialogs_ = std::make_unique<SubsetWizardDialogs>(wizard_);
        conditions_ = std::make_unique<SubsetConditions>(block, *dialogs_);
        block.listBox = listControl_.get();
        block.descriptionBox = descriptionControl_.get();
        block.listCaption = captionControl_.get();
        block.searchActive = 0;
        block.shownCount = -1;
        block.FillVariableList();
        combo_->Control().RemoveAll();
        block.matrix.conditions = 0;
        const fs::path& path = wizard_.Document().filePath;
        fileLine_->setText(
            FromMessageText(SubsetFileLine(path, f.header.NumCases(), f.header.NumVars())));
    }
    SubsetSheet& engine = wizard_.Engine();
    // Set on each visit, not just the first. With a map attached, a user who chose no map in Step
    // 2 and then returned here will find the rescaled map selected again in Step 2.
    engine.createMap = engine.rescaleMap = f.header.MapAttached() != 0;
    if (wizard_.OldVersion()) Say(subsetwiz::kTb3Start);
    combo_->setFocus(Qt::OtherFocusReason);
}

void SubsetPage0::AddHighlighted() {
    conditions_->AddHighlightedSubsets(combo_->Control());
    combo_->setFocus(Qt::OtherFocusReason);
}

int SubsetPage0::OnWizardNext() {
    VarSelection& block = wizard_.conditionsBlock;
    if (block.matrix.conditions <= 0) {
        Say(subsetwiz::kNoSubset, subsetwiz::kNoSubsetCaption);
        return -1;
    }
    SubsetSheet& engine = wizard_.Engine();
    // The engine works on its own copy of the matrix. Conditions changed on the page later reach
    // it only when Next is pressed again.
    engine.conditions = block.matrix;
    std::int32_t passing;
    {
        BusyScope busy;
        // The buttons are off during the count so that Next cannot be pressed again meanwhile.
        // They are restored before the result is looked at, so a failed count leaves the page
        // usable.
        Sheet()->SetWizardButtons(0);
        passing = engine.CountCases();
        Sheet()->SetWizardButtons(kWizNext);
    }
    // A negative count means CountCases has already shown its message, so none is added here. A
    // count of 0 only warns and still lets the user go on.
    if (passing < 0) return -1;
    if (passing == 0) Say(subsetwiz::kNoCases, subsetwiz::kNoCasesCaption);
    return 0;
}

// ---------------------------------------------------------------------------------------
// Step 2: dropping variables; the map.

SubsetPage1::SubsetPage1(SubsetWizard& wizard)
    : WizardPage(431, QStringLiteral("CREATE SUBSET FILE: Step 2")), wizard_(wizard) {
    // No box or button is ticked here; OnSetActive sets them from the engine on each visit.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageText("Do you want to drop (leave out) variables from the Subset File when "
                           "they contain all Missing Data or when all cases have the same value?",
                           this));
    dropMissing_ = new QCheckBox(QStringLiteral("Drop variables that are all Missing Data"), this);
    SetControlId(dropMissing_, kDropMissingId);
    dropConstant_ = new QCheckBox(QStringLiteral("Drop variables that have no variance"), this);
    SetControlId(dropConstant_, kDropConstantId);
    layout->addWidget(dropMissing_);
    layout->addWidget(dropConstant_);
    layout->addSpacing(8);
    layout->addWidget(PageText("When the original file has an attached Map file, you can create and "
                           "attach a map to the Subset File so that the Mapping task is still "
                           "available in the Subset File.",
                           this));
    layout->addWidget(PageText("If you create the map, you can have it display in the original "
                           "size, or you can rescale the map to \"zoom in\" on just the cases "
                           "that are included in the Subset File.",
                           this));
    map_ = new QButtonGroup(this);
    layout->addWidget(Radio("Do Not Create  ", kNoMapId, map_, this));
    layout->addWidget(Radio("Create the Map using the original scale", kMapId, map_, this));
    layout->addWidget(Radio("Create the Map and rescale (\"zoom in\")", kRescaledMapId, map_, this));
    tb3_ = PageText(subsetwiz::kTb3Warning, this, kTb3WarningId);
    layout->addWidget(tb3_);
    layout->addStretch(1);
}

void SubsetPage1::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizNext);
    SubsetSheet& engine = wizard_.Engine();
    dropMissing_->setChecked(engine.dropAllMissing);
    dropConstant_->setChecked(engine.dropNoVariance);
    tb3_->setVisible(wizard_.OldVersion());
    const bool attached = wizard_.Source().header.MapAttached() != 0;
    // Without an attached map both map choices are greyed and the engine flags cleared, which
    // leaves "Do Not Create" as the one shown below.
    map_->button(kMapId)->setEnabled(attached);
    map_->button(kRescaledMapId)->setEnabled(attached);
    if (!attached) engine.createMap = engine.rescaleMap = false;
    // rescaleMap counts only together with createMap. For example, createMap true and rescaleMap
    // false selects the original scale, while createMap false selects "Do Not Create" whatever
    // rescaleMap holds.
    const int shown = engine.createMap && engine.rescaleMap ? kRescaledMapId
                      : engine.createMap                    ? kMapId
                                                            : kNoMapId;
    map_->button(shown)->setChecked(true);
}

int SubsetPage1::OnWizardNext() {
    SubsetSheet& engine = wizard_.Engine();
    const int map = map_->checkedId();
    engine.createMap = map == kMapId || map == kRescaledMapId;
    engine.rescaleMap = map == kRescaledMapId;
    // Ticking only "no variance" stores both drop flags as true, so on a return to this page both
    // boxes are ticked.
    engine.dropNoVariance = dropConstant_->isChecked();
    // Without variance covers all missing too.
    engine.dropAllMissing = dropConstant_->isChecked() || dropMissing_->isChecked();
    // A map that cannot be found or read only switches the map off.
    if (engine.createMap) engine.CheckSourceMap();
    // Next is never refused here. If CheckSourceMap clears createMap after its warning, the wizard
    // carries on and Step 4 leaves out the map note.
    return 0;
}

// ---------------------------------------------------------------------------------------
// Step 3: the variables.

SubsetPage2::SubsetPage2(SubsetWizard& wizard)
    : WizardPage(429, QStringLiteral("CREATE SUBSET FILE: Step 3")), wizard_(wizard) {
    auto* grid = new QGridLayout(this);
    auto* group = new QButtonGroup(this);
    all_ = Radio("Include ALL variables ", kAllId, group, this);
    choose_ = Radio("CHOOSE up to 1000 variables to include, using the list below:", kChooseId,
                    group, this);
    grid->addWidget(all_, 0, 0, 1, 3);
    grid->addWidget(choose_, 1, 0, 1, 3);
    const ListPart p = MakeListPart(this);
    caption_ = p.caption;
    list_ = p.list;
    description_ = p.description;
    grid->addWidget(p.caption, 2, 0);
    grid->addWidget(p.list, 3, 0, 4, 1);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(p.search);
    searchRow->addWidget(p.full);
    grid->addLayout(searchRow, 7, 0);
    grid->addWidget(PageText("Variables to include", this), 2, 2);
    QPushButton* arrow = PageButton("->", kArrowId, this);
    grid->addWidget(arrow, 3, 1);
    combo_ = MakeCombo(this, kComboId);
    grid->addWidget(combo_, 3, 2);
    QPushButton* clear = PageButton("Clear &All", kClearAllId, this);
    grid->addWidget(clear, 4, 2, Qt::AlignLeft);
    numbers_ = new QLineEdit(this);
    SetControlId(numbers_, kNumbersId);
    grid->addWidget(numbers_, 5, 1, 1, 2);
    grid->addWidget(PageText("Variable Description", this, 1026), 8, 0, 1, 3);
    grid->addWidget(p.description, 9, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(6, 1);
    listControl_ = std::make_unique<ListWidgetControl>(list_);
    descriptionControl_ = std::make_unique<DescriptionText>(description_);
    captionControl_ = std::make_unique<LabelText>(caption_);
    VarSelection& block = wizard_.chosenBlock;
    combo_->kind = kRoleNumbers;
    combo_->roleName = "Variable";
    combo_->block = &block;
    combo_->arrowId = kArrowId;
    combo_->fieldNumber = 1;
    ConnectSearch(this, block, p, captionControl_.get());
    connect(arrow, &QPushButton::clicked, this, &SubsetPage2::AddHighlighted);
    connect(list_, &QListWidget::itemDoubleClicked, this, &SubsetPage2::AddHighlighted);
    connect(clear, &QPushButton::clicked, this, [this] {
        ClearAll();
        combo_->setFocus(Qt::OtherFocusReason);
    });
    // textEdited comes from typing only, not from setText or clear, so text written by the page
    // does not come back as a user edit.
    connect(numbers_, &QLineEdit::textEdited, this, &SubsetPage2::OnNumbersEdited);
    // Variables added in the combo's entry or deleted through its menu show in the box.
    const auto changed = [this] {
        // Keeps list and box from chasing each other. Without rewriting_, typing "3-5" would
        // rebuild the combo, and its first new row would already replace the typed text. bound_
        // silences the changes made while the page is first being set up.
        if (bound_ && !rewriting_) ShowSelectedVariables();
    };
    // Listening to the model catches row changes from any route, whether the entry field, the menu
    // or code.
    connect(combo_->model(), &QAbstractItemModel::rowsInserted, this, changed);
    connect(combo_->model(), &QAbstractItemModel::rowsRemoved, this, changed);
    connect(combo_->model(), &QAbstractItemModel::modelReset, this, changed);
}

SubsetPage2::~SubsetPage2() = default;

void SubsetPage2::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizNext);
    (wizard_.Engine().includeAll ? all_ : choose_)->setChecked(true);
    // The list is filled and the choice emptied once, so going Back and returning keeps the chosen
    // variables.
    if (!bound_) {
        VarSelection& block = wizard_.chosenBlock;
        block.listBox = listControl_.get();
        block.descriptionBox = descriptionControl_.get();
        block.listCaption = captionControl_.get();
        block.searchActive = 0;
        block.shownCount = -1;
        block.FillVariableList();
        ClearAll();
        bound_ = true;
    }
    combo_->setFocus(Qt::OtherFocusReason);
}

void SubsetPage2::AddHighlighted() {
    // With 1000 variables already chosen nothing is added. With 999 the call goes ahead, and
    // AddHighlightedToList deals with the highlighted variables.
    if (wizard_.chosenBlock.numbersCount >= kMaxSubsetVariables) {
        Say(subsetwiz::kTooMany, kAppCaption);
        return;
    }
    // Holds back the model signals while rows are added, so the number box is written once at the
    // end instead of after each row.
    rewriting_ = true;
    AddHighlightedToList(wizard_.chosenBlock, combo_->Control());
    rewriting_ = false;
    // Adding a variable implies choosing, so "Include ALL" is switched off; otherwise the list
    // just made would be ignored.
    choose_->setChecked(true);
    ShowSelectedVariables();
    combo_->setFocus(Qt::OtherFocusReason);
}

// Empties the chosen list and the number box but leaves the radio buttons alone. rewriting_ is a
// plain flag, not a count, so calling this inside another guarded stretch would lift the guard too
// early.
void SubsetPage2::ClearAll() {
    rewriting_ = true;
    ClearChosenList(wizard_.chosenBlock, combo_->Control());
    numbers_->clear();
    rewriting_ = false;
}

void SubsetPage2::ShowSelectedVariables() {
    // Read from the list itself: a typed name lands in it before the block counts it.
    std::vector<int> chosen;
    // Each combo item carries its variable number as item data; the numbers are taken from there,
    // not parsed from the item text.
    for (int i = 0; i < combo_->count(); ++i) chosen.push_back(combo_->itemData(i).toInt());
    rewriting_ = true;
    numbers_->setText(Latin(FormatNumberRuns(chosen)));
    rewriting_ = false;
}

// Replaces the chosen list with `list`, keeping its order, and does not touch the number box,
// since the user may be typing in it. Callers that want the box updated call ShowSelectedVariables
// afterwards.
void SubsetPage2::RebuildList(const std::vector<std::int32_t>& list) {
    VarSelection& block = wizard_.chosenBlock;
    rewriting_ = true;
    ClearChosenList(block, combo_->Control());
    for (const std::int32_t n : list) {
        // Computed anew for each number because the used part grows. For {5, 3, 5, 0}, 5 and 3 are
        // added, the second 5 is found among the entries in use and 0 is skipped, leaving two
        // variables.
        const auto end = wizard_.numbers.begin() + 1 + block.numbersCount;
        // The limit is 1001, one above the user's 1000, because OnWizardNext may put the case-name
        // variable in front of a full list.
        if (n <= 0 || block.numbersCount >= kMaxSubsetVariables + 1 ||
            std::find(wizard_.numbers.begin() + 1, end, n) != end)
            continue;
        // The count rises only when AddVariable accepts the number, so a refused variable leaves
        // no gap in the numbering.
        if (block.AddVariable(combo_->Control(), n, block.numbersCount + 1, kAnyKindNumbered,
                              kMaxSubsetVariables + 1))
            ++block.numbersCount;
    }
    rewriting_ = false;
}

// Runs at each keystroke and rebuilds the whole list from the text. The text itself is left as
// typed, so an unfinished entry such as "12-" is not overwritten.
void SubsetPage2::OnNumbersEdited() {
    if (rewriting_) return;
    choose_->setChecked(true);
    const auto typed = ExpandNumberList(numbers_->text().toStdString(),
                                        wizard_.chosenBlock.NumVars());
    std::vector<std::int32_t> list(typed.begin(), typed.end());
    // A typed range can give more numbers than allowed; the first 1000 are kept and the rest
    // dropped without a message.
    if (list.size() > static_cast<std::size_t>(kMaxSubsetVariables))
        list.resize(static_cast<std::size_t>(kMaxSubsetVariables));
    RebuildList(list);
}

int SubsetPage2::OnWizardNext() {
    SubsetSheet& engine = wizard_.Engine();
    VarSelection& block = wizard_.chosenBlock;
    engine.includeAll = all_->isChecked();
    // An empty list is refused only when choosing; with "Include ALL" it is valid and an empty
    // `chosen` goes to the engine.
    if (!engine.includeAll && block.numbersCount <= 0) {
        Say(subsetwiz::kChooseOne, subsetwiz::kNoVariablesCaption);
        return -1;
    }
    engine.chosen.assign(wizard_.numbers.begin() + 1,
                         wizard_.numbers.begin() + 1 + block.numbersCount);
    Sheet()->SetWizardButtons(0);
    const int tested = engine.TestSubsetVariables(wizard_.Progress());
    // Called before the result is examined, so the progress display is ended after a cancel or
    // failure as well.
    wizard_.Progress().Finish();
    Sheet()->SetWizardButtons(kWizBack | kWizNext);
    // Zero means a message was shown or the user cancelled, so the page adds nothing. A test that
    // ran but kept no variable is handled separately below.
    if (tested == 0) return -1;
    const int caseName = wizard_.Source().header.CaseNameVar();
    // front() needs a nonempty list, which the check for numbersCount above provides when not all
    // are included. With case-name variable 7, both {3, 9} and {3, 7, 9} become {7, 3, 9}.
    if (!engine.includeAll && caseName > 0 && engine.chosen.front() != caseName) {
        // The list now starts with the case-name variable, as the subset will.
        std::vector<std::int32_t> list{caseName};
        for (const std::int32_t v : engine.chosen)
            if (v != caseName) list.push_back(v);
        RebuildList(list);
        ShowSelectedVariables();
        // The engine gets the same order as the page. No second test is needed, because
        // TestSubsetVariables has already numbered the case-name variable first.
        engine.chosen = list;
    }
    // The test itself succeeded, but nothing is left to copy, for instance because Step 2's
    // options dropped all the chosen variables.
    if (engine.kept == 0) {
        Say(subsetwiz::kZeroVariables, subsetwiz::kNoVariablesCaption);
        return -1;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------
// Step 4: the summary and Finish.

SubsetPage3::SubsetPage3(SubsetWizard& wizard)
    : WizardPage(432, QStringLiteral("CREATE SUBSET FILE: Finished")), wizard_(wizard) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageText("Press [Finish] to begin creating the Subset file.", this));
    auto* group = new QGroupBox(QStringLiteral("Subset File"), this);
    auto* inGroup = new QVBoxLayout(group);
    summary_ = PageText("", group, kSummaryId);
    inGroup->addWidget(summary_);
    layout->addWidget(group);
    mapNote_ = PageText(subsetwiz::kMapNote, this, kMapNoteId);
    layout->addWidget(mapNote_);
    layout->addWidget(PageText(subsetwiz::kRecodeText, this));
    layout->addWidget(PageText("Should recode information be copied with the variables?", this));
    auto* answers = new QButtonGroup(this);
    yes_ = Radio("Yes", kYesId, answers, this);
    no_ = Radio("No", kNoId, answers, this);
    layout->addWidget(yes_);
    layout->addWidget(no_);
    tb3_ = PageText(subsetwiz::kTb3Recodes, this, kTb3NoteId);
    layout->addWidget(tb3_);
    layout->addStretch(1);
}

void SubsetPage3::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizFinish);
    const SubsetSheet& engine = wizard_.Engine();
    // Filled on each visit, since the user may have gone Back and changed the conditions, the
    // variables or the map choice.
    summary_->setText(Latin(SubsetSummary(engine.passing, engine.kept, engine.createMap)));
    mapNote_->setVisible(engine.createMap);
    const bool old = wizard_.OldVersion();
    tb3_->setVisible(old);
    // An old source has Yes greyed and No selected. For a current one Yes is selected on each
    // visit, so an earlier No does not survive going Back and returning.
    yes_->setEnabled(!old);
    (old ? no_ : yes_)->setChecked(true);
}

bool SubsetPage3::OnWizardFinish() {
    SubsetSheet& engine = wizard_.Engine();
    engine.copyRecodes = yes_->isChecked();
    // The engine takes this object by pointer, so it has to live until CreateSubsetFile returns.
    WizardSaveUi ui(wizard_);
    Sheet()->SetWizardButtons(0);
    const int made = engine.CreateSubsetFile(wizard_.Document(), wizard_.Progress(), &ui);
    // The buttons come back only when no subset was made. The source is then untouched, so the
    // user can change an answer and press Finish again.
    if (made != 1) Sheet()->SetWizardButtons(kWizBack | kWizFinish);
    return made == 1;
}

// ---------------------------------------------------------------------------------------
// The map's name.

SubsetMapNameDlg::SubsetMapNameDlg(const fs::path& dataSet, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromLatin1(subsetwiz::kMapNameCaption));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageText("Subset File Name:", this));
    QLabel* path = PageText("", this, kPathId);
    path->setText(FromMessageText(PathShown(dataSet)));
    path->setWordWrap(false);
    layout->addWidget(path);
    auto* row = new QHBoxLayout;
    QLabel* prefix = PageText("Map File Name:  'Map'  +", this);
    prefix->setWordWrap(false);
    row->addWidget(prefix);
    name_edit_ = new QLineEdit(this);
    // Stops typing at the length CheckMapName accepts; which characters are allowed is checked on
    // OK. "North" gives the map file name "MapNorth.mtb".
    name_edit_->setMaxLength(kMapNameLength);
    SetControlId(name_edit_, kNameId);
    row->addWidget(name_edit_);
    QLabel* suffix = PageText("+ '.mtb'", this);
    suffix->setWordWrap(false);
    row->addWidget(suffix);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addWidget(PageText(subsetwiz::kMapNameHelp, this));
    layout->addWidget(PageText(subsetwiz::kMapNameAdvice, this));
    auto* buttons = new QHBoxLayout;
    QPushButton* ok = PageButton("OK", kIdOk, this);
    // As the default button it also answers the Enter key, which therefore goes through the same
    // checks in accept().
    ok->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &SubsetMapNameDlg::accept);
    setMinimumWidth(440);
}

// The dialog closes only after both checks pass; each early return leaves it open with name_
// unchanged.
void SubsetMapNameDlg::accept() {
    const auto stored = StorableText(name_edit_->text(), name_edit_);
    if (!stored) return;
    const std::string& typed = *stored;
    // Only a plain name is joined into the map's path.
    if (const std::string refused = CheckMapName(typed); !refused.empty()) {
        Say(refused.c_str());
        name_edit_->setFocus(Qt::OtherFocusReason);
        return;
    }
    name_ = typed;
    QDialog::accept();
}

// The runner keeps plain pointers, so the frame and the document must outlive it. A new wizard is
// built for each run, so its options and lists start afresh, and the result is 1 only when the
// wizard ended as accepted.
void InstallSubsetDialogs(CMainFrame& frame, CTabulorDoc& doc) {
    CMainFrame* parent = &frame;
    CTabulorDoc* d = &doc;
    frame.SetDialogRunner(FrameDialog::SubsetFile, [parent, d] {
        SubsetWizard wizard(*d, parent->Progress(), parent);
        return RunModal(wizard) == QDialog::Accepted ? 1 : 0;
    });
}

}  // namespace tb
