// The Subset File wizard on its pages: the conditions of Step 1, the drop and map choices of
// Step 2, the variables of Step 3, the summary and Finish; the map name dialog; a version-3
// source's warnings. The expected cases of STATES: data/subset_expected.py over states.csv.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <QTreeView>
#include <array>
#include <functional>

#include "analyses/mapping/MapData.h"
#include "datastore/Bytes.h"
#include "datastore/CaseReaders.h"
#include "datastore/Invariants.h"
#include "datastore/NameCache.h"
#include "dialogs/SelectionWidgets.h"
#include "dialogs/SubsetConditions.h"
#include "dialogs/SubsetForms.h"
#include "fileops/FileOpsFixture.h"
#include "fileops/subset/SubsetWizard.h"
#include "fileops/subset/SubsetWizardRules.h"
#include "fileops/tb3/Tb3Converter.h"
#include "fileops/tb3/Tb3Fixture.h"
#include "platform/Progress.h"
#include "settings/Folders.h"
#include "shell/AvailabilityChecks.h"
#include "shell/DlgControlIds.h"
#include "shell/DocumentFixture.h"
#include "shell/FrameCommands.h"
#include "shell/ModalRunner.h"
#include "support/ReferenceCsv.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

// REGION: South only (its second category); INCOME: 3500 to 4500.
class StatesConditions final : public ConditionDialogs {
public:
    // Answers in place of the category dialog. `ticks` has one flag per category counted from 0,
    // so a REGION with 4 categories gives {false, true, false, false}. The stored condition counts
    // only if StoreCategories returns 1; with any other result the caller is told false, the same
    // as for an unanswered dialog.
    bool AskCategories(VarSelection& s, int k, bool existing, const std::string&) override {
        std::vector<bool> ticks(static_cast<std::size_t>(ConditionVar(s.matrix, k).numCategories),
                                false);
        ticks[1] = true;
        return StoreCategories(s.matrix, k, existing, true, ticks) == 1;
    }
    // Both limits go in as text, and RangeField::None is the one result taken as success. They are
    // read at the moment of asking, so a test may change `low` and `high` until it clicks the
    // arrow.
    bool AskRange(VarSelection& s, int k, bool, const std::string&) override {
        return StoreRange(s.matrix, k, low, high) == RangeField::None;
    }
    std::string low = "3500", high = "4500";
};

// Drives a real SubsetWizard over the document's data set, with the condition dialogs, the file
// dialog and the map name dialog replaced by answers the test sets beforehand. A test opens a
// source, calls MakeWizard, then walks the pages with Next and Back. Finish puts the subset into
// `doc.dataSet`, so whatever is needed from the source must be read before it.
class SubsetWizardTest : public DocumentTest {
protected:
    // Works on a copy of the sample. Without overwrite_existing, copy_file would fail if a file
    // already stood at `data`.
    void OpenStates() {
        fs::copy_file(fs::path(TABULOR_BINARY_DIR) / "resources/samples/STATES.tb4", data,
                      fs::copy_options::overwrite_existing);
        Open(data);
    }
    // Call it once the document holds its source, since the wizard is built over `doc`. The hooks
    // are set before show(), so no page can reach a real dialog.
    void MakeWizard() {
        wizard = std::make_unique<SubsetWizard>(doc, NoProgress());
        wizard->conditionDialogs = &answers;
        // Each call takes the next path from the front of `paths`. With none left it gives an
        // empty path, the same as a file dialog that was dismissed.
        wizard->chooseSubsetPath = [this] {
            fs::path p;
            if (!paths.empty()) {
                p = paths.front();
                paths.erase(paths.begin());
            }
            return p;
        };
        // Keeps every path it is asked about, so a test can check both how often the name was
        // wanted and for which file.
        wizard->askMapName = [this](const fs::path& p) -> std::optional<std::string> {
            asked.push_back(p);
            return mapName;
        };
        wizard->show();
    }
    int Var(const std::string& name) { return VarNamed(name); }
    QWidget* Page() const { return wizard->ActivePage(); }
    // Looks on the active page only, so the wizard must already stand on the page that owns the
    // id. A control that is missing there, or is of another type, fails the test with its id in
    // the message.
    template <class T>
    T* Control(int id) const {
        T* c = ControlAs<T>(Page(), id);
        EXPECT_NE(c, nullptr) << id;
        return c;
    }
    // Highlights the named variables in the page's list.
    void Highlight(const std::vector<std::string>& names) {
        // Items are matched by the variable number in their data, not by their text. Clearing
        // first means that only the names given end up selected; a name that is not in the list
        // selects nothing.
        auto* list = Control<QListWidget>(1012);
        ListWidgetControl control(list);
        list->clearSelection();
        for (const auto& name : names)
            for (int pos = 0; pos < control.Count(); ++pos)
                if (control.ItemData(pos) == Var(name)) list->item(pos)->setSelected(true);
    }
    // Step 1 with the two STATES conditions, then on to Step 2.
    void StepOne() {
        ASSERT_EQ(wizard->ActiveIndex(), 0);
        // One click on the arrow handles both highlighted variables: REGION is answered by
        // AskCategories and INCOME by AskRange, which makes the two conditions checked below.
        Highlight({"REGION", "INCOME"});
        QTest::mouseClick(Control<QPushButton>(SubsetPage0::kArrowId), Qt::LeftButton);
        ASSERT_EQ(wizard->conditionsBlock.matrix.conditions, 2) << reporter.Last();
        wizard->Next();
        ASSERT_EQ(wizard->ActiveIndex(), 1) << reporter.Last();
    }
    // Reads whatever data set the document holds at the time: the source before Finish, the subset
    // after it.
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (int v = 1; v <= doc.dataSet.header.NumVars(); ++v) {
            std::string n;
            GetVarName(doc.dataSet, v, n);
            out.push_back(n);
        }
        return out;
    }
    // Searches all recorded messages, for texts that a later message may have followed.
    bool Saw(const std::string& text) const {
        const auto texts = reporter.Texts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    // Declared before `wizard`, which keeps a pointer to it: members are destroyed in reverse
    // order, so the wizard goes first.
    StatesConditions answers;
    std::unique_ptr<SubsetWizard> wizard;
    std::vector<fs::path> paths;
    // Stays empty unless a test sets it, and then the map name question is answered with no name.
    std::optional<std::string> mapName;
    std::vector<fs::path> asked;
};

TEST_F(SubsetWizardTest, ConditionsAndChosenVariablesMakeTheExpectedSubset) {
    OpenStates();
    const int sourceCases = doc.dataSet.header.NumCases();
    const int sourceVars = doc.dataSet.header.NumVars();
    MakeWizard();
    EXPECT_EQ(Control<QLabel>(SubsetPage0::kFileLineId)->text().toStdString(),
              SubsetFileLine("STATES.tb4", sourceCases, sourceVars));
    // The label above is compared with the same function that builds it, so this line pins the
    // wording and the double blanks with fixed numbers.
    EXPECT_EQ(SubsetFileLine("STATES.tb4", 50, 31), "STATES.tb4,  50 Cases,  31 Variables");
    // No condition: refused, the wizard stays.
    wizard->Next();
    EXPECT_EQ(reporter.Last(), subsetwiz::kNoSubset);
    EXPECT_EQ(reporter.Entries().back().caption, subsetwiz::kNoSubsetCaption);
    EXPECT_EQ(wizard->ActiveIndex(), 0);
    StepOne();

    // Step 2: the defaults, and STATES has a map (create and rescale chosen).
    EXPECT_TRUE(Control<QCheckBox>(SubsetPage1::kDropMissingId)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(SubsetPage1::kDropConstantId)->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(SubsetPage1::kRescaledMapId)->isChecked());
    EXPECT_FALSE(Control<QLabel>(SubsetPage1::kTb3WarningId)->isVisible());
    // Without a map, Finish has no map name to ask for; the test of the rescaled map covers that
    // path.
    Control<QRadioButton>(SubsetPage1::kNoMapId)->setChecked(true);
    wizard->Next();
    ASSERT_EQ(wizard->ActiveIndex(), 2);

    // Step 3: nothing chosen is refused; "5-9,1" typed.
    EXPECT_TRUE(Control<QRadioButton>(SubsetPage2::kChooseId)->isChecked());
    wizard->Next();
    EXPECT_EQ(reporter.Last(), subsetwiz::kChooseOne);
    EXPECT_EQ(wizard->ActiveIndex(), 2);
    auto* numbers = Control<QLineEdit>(SubsetPage2::kNumbersId);
    // The range opens into its members: 5, 6, 7, 8, 9 and then 1, so the combo holds six entries.
    QTest::keyClicks(numbers, "5-9,1");
    EXPECT_EQ(Control<QComboBox>(SubsetPage2::kComboId)->count(), 6);
    wizard->Next();
    ASSERT_EQ(wizard->ActiveIndex(), 3) << reporter.Last();
    // The list was rebuilt with the case names first.
    wizard->Back();
    // Going on put variable 1 in front, and the box was rewritten from the new order, with the run
    // 5 to 9 folded back into a range. The pointer fetched before leaving the page still serves
    // after coming back.
    EXPECT_EQ(numbers->text(), "1,5-9");
    wizard->Next();

    // Step 4: the summary, no map note, recodes copied.
    EXPECT_EQ(Control<QLabel>(SubsetPage3::kSummaryId)->text().toStdString(),
              "10  Cases\r\n6  Variables");
    EXPECT_FALSE(Control<QLabel>(SubsetPage3::kMapNoteId)->isVisible());
    EXPECT_FALSE(Control<QLabel>(SubsetPage3::kTb3NoteId)->isVisible());
    EXPECT_TRUE(Control<QRadioButton>(SubsetPage3::kYesId)->isChecked());
    // Taken before Finish, because afterwards Names() would give the names of the subset.
    const std::vector<std::string> sourceNames = Names();
    wizard->Finish();
    EXPECT_EQ(wizard->result(), QDialog::Accepted);

    const ReferenceCsv expected("fileops/subset", "subset_expected.csv");
    DataSetFile& made = doc.dataSet;
    EXPECT_TRUE(CheckInvariants(made).empty());
    ASSERT_EQ(made.header.NumCases(), expected.Rows());
    // Variable numbers start at 1 and the vector at 0, so variable 5 is sourceNames[4]. The wanted
    // list is variable 1 followed by 5 to 9, six names in all.
    std::vector<std::string> want = {sourceNames[0]};
    for (int v = 5; v <= 9; ++v) want.push_back(sourceNames[static_cast<std::size_t>(v) - 1]);
    ASSERT_EQ(Names(), want);
    VarInfo name;
    ASSERT_EQ(GetVarInfo(made, name, 1), 0);
    // Each text takes width + 1 bytes, the last one for its terminator, so text k starts at k *
    // (width + 1). With a width of 20, the third name (k = 2) would start at byte 42.
    std::vector<char> texts(static_cast<std::size_t>(expected.Rows()) * (name.width + 1) + 1);
    ASSERT_EQ(GetAlphaCase(made, name, 1, expected.Rows(), texts, true), 1);
    for (int k = 0; k < expected.Rows(); ++k)
        EXPECT_EQ(std::string(texts.data() + k * (name.width + 1)), expected.Text(k, "NAME"));
    // `paths` was empty, so the subset was given no file to be saved in; the document holds it as
    // unsaved work.
    EXPECT_TRUE(doc.IsModified());
}

// A name typed into the combo is the one "->" adds, whatever the list highlights; a name that
// matches nothing adds nothing and stays typed.
TEST_F(SubsetWizardTest, TheArrowTakesTheTypedNameBeforeTheHighlightedVariable) {
    OpenStates();
    MakeWizard();
    struct Case {
        const char* typed;
        const char* highlighted;
        const char* asked;    // the variable whose condition is asked, "" for none
        int categories;       // its categories on the form (4 regions, 9 divisions)
        const char* message;  // "" for none
    };
    // The rounds build on each other: the first two add a condition each, the third must leave the
    // count at 2. "division" in small letters shows that case does not matter in the match. In
    // every round another variable is highlighted, so taking the highlight instead of the typed
    // name would show.
    const Case cases[] = {
        {"REGION", "DIVISION", "REGION", 4, ""},
        {"division", "INCOME", "DIVISION", 9, ""},
        {"NOSUCHVAR", "INCOME", "", 0, "Can't match name for Subset variable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Last() must speak for this round alone; a message left from an earlier one would be
        // compared with this round's expected text.
        reporter.Clear();
        auto* combo = Control<QComboBox>(SubsetPage0::kComboId);
        const int before = combo->count();
        Highlight({c.highlighted});
        combo->setFocus();
        combo->lineEdit()->clear();
        QTest::keyClicks(combo->lineEdit(), c.typed);
        // Hides the fixture's `asked`, which collects the paths of the map name question; here it
        // is the variable name handed to the dialog.
        std::string asked;
        int categories = 0;
        // A class inside a function cannot use the function's local variables, so the call is
        // passed on through `ask`, whose lambda can.
        struct Recording final : ConditionDialogs {
            std::function<bool(VarSelection&, int, const std::string&)> ask;
            bool AskCategories(VarSelection& s, int k, bool, const std::string& n) override {
                return ask(s, k, n);
            }
            bool AskRange(VarSelection&, int, bool, const std::string&) override { return false; }
        } recording;
        recording.ask = [&](VarSelection& s, int k, const std::string& name) {
            asked = name;
            categories = static_cast<int>(ConditionVar(s.matrix, k).numCategories);
            std::vector<bool> ticks(static_cast<std::size_t>(categories), false);
            ticks[0] = true;
            return StoreCategories(s.matrix, k, false, true, ticks) == 1;
        };
        // `recording` lives for one round only, so the wizard is given back the fixture's answers
        // right after the click and never keeps a pointer to a dead object.
        wizard->conditionDialogs = &recording;
        QTest::mouseClick(Control<QPushButton>(SubsetPage0::kArrowId), Qt::LeftButton);
        wizard->conditionDialogs = &answers;
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(categories, c.categories);
        EXPECT_EQ(reporter.Last(), c.message);
        const VarSelection& block = wizard->conditionsBlock;
        // Tests the first character, which is zero for the empty string of a round that should ask
        // nothing.
        if (*c.asked) {
            // Combo entries count from 0 and conditions from 1, so the new entry has index
            // `before` and its condition number before + 1. In the second round `before` is 1:
            // entry 1, condition 2.
            ASSERT_EQ(combo->count(), before + 1);
            EXPECT_EQ(combo->itemData(before).toInt(), Var(c.asked));
            EXPECT_EQ(block.matrix.conditions, before + 1);
            EXPECT_EQ(ConditionVar(block.matrix, before + 1).number, Var(c.asked));
            EXPECT_TRUE(combo->lineEdit()->text().isEmpty());
        } else {
            EXPECT_EQ(combo->count(), before);
            EXPECT_EQ(block.matrix.conditions, before);
            EXPECT_EQ(combo->lineEdit()->text().toStdString(), c.typed);
        }
    }
}

// After the arrow took a condition (its dialog answered), the focus is in the subset list's
// box, its entry empty and the list greyed in it: Return there goes on as anywhere on the
// page, to Step 2, and on Step 3 from the chosen list's empty box to the last step.
TEST_F(SubsetWizardTest, ReturnInAnEmptyListBoxGoesOn) {
    OpenStates();
    MakeWizard();
    // Qt reports a focus widget only while the application has an active window, so the checks
    // below would see null without this wait.
    wizard->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(wizard.get()));
    Highlight({"REGION"});
    QTest::mouseClick(Control<QPushButton>(SubsetPage0::kArrowId), Qt::LeftButton);
    ASSERT_EQ(wizard->conditionsBlock.matrix.conditions, 1) << reporter.Last();
    // Lets pending events run, so that the focus is read after it has settled.
    QApplication::processEvents();
    auto* conditions = Control<QComboBox>(SubsetPage0::kComboId);
    QWidget* focus = QApplication::focusWidget();
    // An editable combo shares its focus with its line edit, so either of the two counts as being
    // in the box.
    ASSERT_TRUE(focus == conditions || focus == conditions->lineEdit());
    EXPECT_TRUE(conditions->lineEdit()->text().isEmpty());
    // The key goes to the widget that really has the focus, not to one chosen by the test; the
    // route of Return from there is what is tested.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(wizard->ActiveIndex(), 1) << reporter.Last();

    wizard->Next();
    ASSERT_EQ(wizard->ActiveIndex(), 2) << reporter.Last();
    // Choosing all variables lets the page be left without typing, so the entry of the box stays
    // empty.
    Control<QRadioButton>(SubsetPage2::kAllId)->setChecked(true);
    auto* chosen = Control<QComboBox>(SubsetPage2::kComboId);
    chosen->setFocus();
    QApplication::processEvents();
    focus = QApplication::focusWidget();
    ASSERT_TRUE(focus == chosen || focus == chosen->lineEdit());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(wizard->ActiveIndex(), 3) << reporter.Last();
}

// Return on a typed name adds that variable and stays on the page, unlike Return in an empty box.
// The numbers stand in the order of typing: NAME is 1, INCOME 6 and ABBREV 2, so the box ends as
// "1,6,2" and is not sorted. Each new name is typed on from what the entry holds, so the test also
// relies on Return emptying it.
TEST_F(SubsetWizardTest, TypedNamesOfAnyKindShowAtOnceInTheNumbersBox) {
    OpenStates();
    MakeWizard();
    StepOne();
    wizard->Next();
    ASSERT_EQ(wizard->ActiveIndex(), 2);
    auto* combo = Control<QComboBox>(SubsetPage2::kComboId);
    auto* numbers = Control<QLineEdit>(SubsetPage2::kNumbersId);
    reporter.Clear();
    const struct {
        const char* typed;
        const char* shown;
    } steps[] = {{"NAME", "1"}, {"INCOME", "1,6"}, {"ABBREV", "1,6,2"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.typed);
        combo->setFocus();
        QTest::keyClicks(combo->lineEdit(), step.typed);
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(numbers->text().toStdString(), step.shown);
    }
    EXPECT_EQ(combo->count(), 3);
    EXPECT_TRUE(reporter.Entries().empty()) << reporter.Last();
}

// Every case fails: the note; dropping all-missing variables leaves only the text variables,
// keeping them gives every definition without cases.
TEST_F(SubsetWizardTest, NoPassingCaseGivesTheNoteAndTheDropChoiceDecides) {
    OpenStates();
    // Between two neighbouring whole incomes: no state.
    answers.low = "4000.25";
    answers.high = "4000.75";
    MakeWizard();
    Highlight({"INCOME"});
    QTest::mouseClick(Control<QPushButton>(SubsetPage0::kArrowId), Qt::LeftButton);
    // Unlike a missing condition, conditions that no case meets do not hold the wizard back: the
    // note appears and Step 2 opens.
    wizard->Next();
    ASSERT_EQ(wizard->ActiveIndex(), 1);
    EXPECT_EQ(reporter.Last(), subsetwiz::kNoCases);
    EXPECT_EQ(reporter.Entries().back().caption, subsetwiz::kNoCasesCaption);
    Control<QRadioButton>(SubsetPage1::kNoMapId)->setChecked(true);
    wizard->Next();
    Control<QRadioButton>(SubsetPage2::kAllId)->setChecked(true);
    wizard->Next();
    // Only the text variables remain (NAME, the case names, and ABBREV).
    ASSERT_EQ(wizard->ActiveIndex(), 3) << reporter.Last();
    EXPECT_EQ(wizard->Engine().kept, 2);
    EXPECT_EQ(Control<QLabel>(SubsetPage3::kSummaryId)->text().toStdString(),
              "0  Cases\r\n2  Variables");
    // Two steps back lead from the summary to Step 2. The choice of all variables on Step 3 is
    // kept, so going forward again needs no new choice there.
    wizard->Back();
    wizard->Back();
    Control<QCheckBox>(SubsetPage1::kDropMissingId)->setChecked(false);
    wizard->Next();
    wizard->Next();
    ASSERT_EQ(wizard->ActiveIndex(), 3);
    EXPECT_EQ(Control<QLabel>(SubsetPage3::kSummaryId)->text().toStdString(),
              SubsetSummary(0, doc.dataSet.header.NumVars(), false));
    // Read before Finish, which replaces the source in the document by the subset.
    const int vars = doc.dataSet.header.NumVars();
    wizard->Finish();
    EXPECT_EQ(doc.dataSet.header.NumCases(), 0);
    EXPECT_EQ(doc.dataSet.header.NumVars(), vars);
}

TEST_F(SubsetWizardTest, TheRescaledMapIsNamedAndSavedBesideTheSubset) {
    SetProgramFolder(fs::path(TABULOR_BINARY_DIR) / "resources");
    OpenStates();
    MakeWizard();
    StepOne();
    EXPECT_TRUE(Control<QRadioButton>(SubsetPage1::kRescaledMapId)->isChecked());
    wizard->Next();
    ASSERT_EQ(wizard->ActiveIndex(), 2) << reporter.Last();
    Control<QRadioButton>(SubsetPage2::kAllId)->setChecked(true);
    wizard->Next();
    ASSERT_EQ(wizard->ActiveIndex(), 3);
    EXPECT_TRUE(Control<QLabel>(SubsetPage3::kSummaryId)->text().endsWith("\r\nCreating Map File"));
    EXPECT_TRUE(Control<QLabel>(SubsetPage3::kMapNoteId)->isVisible());
    // Given without an extension on purpose: the map name question and the document must both see
    // SOUTH.tb4, so the extension has to be added before either of them gets the path.
    paths = {dir / "SOUTH"};
    mapName = "Sth";
    // The saved subset's file summary comes once the wizard is off the screen.
    std::vector<bool> wizardShown;
    // Notes at each call whether the wizard is still visible. The expected vector with a single
    // false thus proves two things: the summary came exactly once, and the wizard was hidden by
    // then.
    ui.onFileSettings = [&] { wizardShown.push_back(wizard->isVisible()); };
    wizard->Finish();
    EXPECT_EQ(wizard->result(), QDialog::Accepted) << reporter.Last();
    EXPECT_EQ(wizardShown, std::vector<bool>{false});
    EXPECT_EQ(asked, (std::vector<fs::path>{dir / "SOUTH.tb4"}));
    EXPECT_EQ(doc.dataSet.sourcePath, dir / "SOUTH.tb4");
    EXPECT_TRUE(fs::exists(dir / "MapSth.mtb"));
    // "Map" and the given name make six characters; the header's name is filled with blanks to
    // eight.
    EXPECT_EQ(doc.dataSet.header.MapName(), "MapSth  ");
    EXPECT_EQ(doc.dataSet.header.NumCases(), 10);
    // Mapping takes the subset, over a map of its own ten states.
    EXPECT_TRUE(RunCommandChecks(FactsOf(doc), *FindFrameCommand(32800))) << reporter.Last();
    MapData map;
    // The map is found from the saved subset itself, by its header and path, and must have one
    // entry for each of the ten kept cases.
    ASSERT_EQ(LoadMapFile(doc.dataSet, doc.dataSet.sourcePath, map), 1) << reporter.Last();
    EXPECT_EQ(map.Cases(), 10);
}

// The subset's Save As lists the data folder with its size, type and date columns whole and
// the names keeping room beside them, all within the view.
TEST_F(SubsetWizardTest, TheSaveAsShowsItsColumnsWhole) {
    OpenStates();
    doc.dataFolder = dir.Path();
    // The file dialog restores the layout it saved last; this one starts from none.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString((dir / "settings").string()));
    // Built directly, not by MakeWizard, which would put the queue of paths in place of the real
    // file dialog that this test needs.
    SubsetWizard own(doc, NoProgress());
    // An empty path would also come back if no dialog had opened at all, so the flag proves that
    // the checks in the runner took place.
    bool ran = false;
    ScopedModalRunner runner([&](QDialog& d) {
        auto* files = dynamic_cast<QFileDialog*>(&d);
        if (!files) return int(QDialog::Rejected);
        ran = true;
        // The size, type and date columns are shown only in the detail view, and the widths mean
        // something only once the dialog is on the screen.
        files->setViewMode(QFileDialog::Detail);
        files->show();
        auto* details = files->findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!details) {
            ADD_FAILURE() << "no details view";
            return int(QDialog::Rejected);
        }
        // The folder is read in the background.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return details->model()->rowCount(details->rootIndex()) > 0; }, 10000));
        QCoreApplication::processEvents();
        QHeaderView* header = details->header();
        int used = 0;
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c)) continue;
            used += header->sectionSize(c);
            // The name column may cut long names short, so it is left out of the full-width checks
            // and gets a minimum of its own after the loop. Its width still counts in `used`.
            if (c == 0) continue;
            SCOPED_TRACE(header->model()->headerData(c, Qt::Horizontal).toString().toStdString());
            const QAbstractItemView* view = details;  // the hint is public here
            // A column must be wide enough for its widest entry and, on the next line, for its own
            // heading.
            EXPECT_GE(header->sectionSize(c), view->sizeHintForColumn(c));
            EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c));
        }
        // The visible columns together must fit the view, or the last ones could be reached only
        // by scrolling sideways.
        EXPECT_LE(used, details->viewport()->width());
        EXPECT_GE(header->sectionSize(0),
                  details->fontMetrics().horizontalAdvance(QStringLiteral("STATES.tb4")) + 40);
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(own.chooseSubsetPath().empty());
    EXPECT_TRUE(ran);
}

// The map name dialog takes 1 to 5 letters or digits; anything else stays with a message.
TEST_F(SubsetWizardTest, TheMapNameDialogTakesOnlyAPlainName) {
    SubsetMapNameDlg dialog(dir / "SOUTH.tb4");
    dialog.show();
    EXPECT_EQ(ControlAs<QLabel>(&dialog, SubsetMapNameDlg::kPathId)->text().toStdString(),
              (dir / "SOUTH.tb4").string());
    auto* name = ControlAs<QLineEdit>(&dialog, SubsetMapNameDlg::kNameId);
    // The limit sits in the entry itself, so the OK button is left to judge only empty names and
    // wrong characters. "Eur47" below uses all five places.
    EXPECT_EQ(name->maxLength(), 5);
    // Null is the wanted result: the dialog has no Cancel button.
    EXPECT_EQ(ControlAs<QPushButton>(&dialog, kIdCancel), nullptr);
    // The empty name has a message of its own; the other three hold a slash, dots or a blank, none
    // of them a letter or digit, and share the second message.
    for (const char* typed : {"", "a/b", "..", "x y"}) {
        SCOPED_TRACE(typed);
        name->setText(QString::fromLatin1(typed));
        QTest::mouseClick(ControlAs<QPushButton>(&dialog, kIdOk), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(reporter.Last(),
                  *typed ? subsetmsg::kIllegalMapName : subsetmsg::kNoMapName);
    }
    name->setText(QStringLiteral("Eur47"));
    QTest::mouseClick(ControlAs<QPushButton>(&dialog, kIdOk), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Name(), "Eur47");
}

// Packs the values one after another, two bytes each, so {1, 4} gives a string of four bytes.
// Values must fit into 16 bits.
std::string I16s(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) {
        std::uint8_t raw[2];
        le::PutI16(raw, static_cast<std::int16_t>(v));
        out.append(reinterpret_cast<const char*>(raw), 2);
    }
    return out;
}

// Old variable n becomes a recode of variable 1: its descriptor moves to the end of the file
// with the source list and the recode block (option byte, value, one statement) after it.
void AppendRecode(const fs::path& path, int n, const std::string& statement) {
    // For "V1*2" the block is 13 bytes long: 1 for the option, 4 for the value, 2 for the count of
    // statements, 2 for the length 4, and 4 for the text.
    std::string block(1, '\1');
    std::uint8_t raw[4];
    le::PutI32(raw, -5);
    block.append(reinterpret_cast<const char*>(raw), 4);
    block += I16s({1, static_cast<int>(statement.size())}) + statement;
    const std::array<std::string, 3> texts = {I16s({1}), "", block};
    auto bytes = ReadBytes(path);
    const std::int64_t record = OldRecordAt(bytes, n);
    // The fixed part is 22 bytes and six 2-byte text lengths. Only the first two texts are added
    // and copied along; the three texts built above follow them in the moved descriptor.
    std::int64_t length = 22 + 12;
    for (int i = 0; i < 2; ++i) length += le::I16(&bytes[record + 22 + 2 * i]);
    std::vector<std::uint8_t> moved(bytes.begin() + record, bytes.begin() + record + length);
    for (int i = 0; i < 3; ++i) {
        // The new texts fill length slots 2 to 4, at bytes 26, 28 and 30. The address is taken
        // anew in each round, because the insert below may move the vector's storage.
        le::PutI16(&moved[22 + 2 * (i + 2)], static_cast<std::int16_t>(texts[i].size()));
        moved.insert(moved.end(), texts[i].begin(), texts[i].end());
    }
    // Points variable n at the moved descriptor. Stored positions count from 1, so the first byte
    // after the present end is size + 1; this must be written before the insert changes the size.
    le::PutI32(&bytes[I32At(bytes, 220) + 4LL * n - 1],
               static_cast<std::int32_t>(bytes.size() + 1));
    bytes.insert(bytes.end(), moved.begin(), moved.end());
    WriteBytes(path, bytes);
}

// A data set of the old version: the warnings of Steps 1, 2 and 4, recode information that
// cannot be copied, and a subset whose recoded variable is a plain one.
TEST_F(SubsetWizardTest, AVersion3SourceWarnsAndCopiesNoRecode) {
    Tb3Shape shape;
    Tb3Var code = NumberVar("CODE", 1, 0, {1, 2, 3, 1, 2, 3});
    code.def.record.minimum = 1;
    code.def.record.maximum = 3;
    // DOUBLE already holds twice CODE in each case, so its values agree with the statement V1*2
    // attached to it below.
    shape.vars = {code, NumberVar("DOUBLE", 3, 0, {2, 4, 6, 2, 4, 6})};
    const fs::path current = dir / "R.tb4", old = dir / "R.tb3";
    MakeCurrentFile(current, shape);
    {
        DataSetFile f;
        OpenDataSet(f, current);
        ASSERT_TRUE(Tb3Converter().ConvertTb4ToTb3(f, old));
    }
    AppendRecode(old, 2, "V1*2");
    // The document works on the old file itself.
    OpenDataSet(doc.dataSet, old);
    // OpenDataSet fills only the data set, so the document's open mark and path are set by hand
    // before the wizard is built over it.
    doc.dataSet.open = 1;
    doc.filePath = old;
    ASSERT_LT(doc.dataSet.header.Version(), 4);
    MakeWizard();
    EXPECT_TRUE(Saw(subsetwiz::kTb3Start));
    answers.low = "2";
    answers.high = "3";
    Highlight({"CODE"});
    QTest::mouseClick(Control<QPushButton>(SubsetPage0::kArrowId), Qt::LeftButton);
    wizard->Next();
    ASSERT_EQ(wizard->ActiveIndex(), 1) << reporter.Last();
    EXPECT_TRUE(Control<QLabel>(SubsetPage1::kTb3WarningId)->isVisible());
    // Both map choices are greyed for such a source, so Step 2 is left without choosing "no map"
    // first.
    EXPECT_FALSE(Control<QRadioButton>(SubsetPage1::kMapId)->isEnabled());
    EXPECT_FALSE(Control<QRadioButton>(SubsetPage1::kRescaledMapId)->isEnabled());
    wizard->Next();
    Control<QRadioButton>(SubsetPage2::kAllId)->setChecked(true);
    wizard->Next();
    ASSERT_EQ(wizard->ActiveIndex(), 3) << reporter.Last();
    EXPECT_TRUE(Control<QLabel>(SubsetPage3::kTb3NoteId)->isVisible());
    // With Yes greyed and No already set, Finish runs without copying recodes and the test has
    // nothing to pick.
    EXPECT_FALSE(Control<QRadioButton>(SubsetPage3::kYesId)->isEnabled());
    EXPECT_TRUE(Control<QRadioButton>(SubsetPage3::kNoId)->isChecked());
    wizard->Finish();
    ASSERT_EQ(wizard->result(), QDialog::Accepted) << reporter.Last();
    EXPECT_FALSE(wizard->Engine().copyRecodes);
    DataSetFile& made = doc.dataSet;
    EXPECT_EQ(made.header.Version(), 4);
    EXPECT_TRUE(CheckInvariants(made).empty());
    // CODE = 2 (the second category): cases 2 and 5.
    EXPECT_EQ(made.header.NumCases(), 2);
    // DOUBLE is 2, 4, 6, 2, 4, 6 in the source; its cases 2 and 5 are both 4. The recoded variable
    // thus brings its values along, while the loop below finds no recode kind left on either
    // variable.
    EXPECT_EQ(Numbers(made, 2, 2), (std::vector<float>{4, 4}));
    for (int v = 1; v <= 2; ++v) {
        VarInfo info;
        VarRecord rec;
        ASSERT_EQ(GetVarRecord(made, info, rec, v), 0);
        EXPECT_EQ(rec.recodeKind, 0);
    }
}

}  // namespace
}  // namespace tb::test
