// The frame's menu bars, shortcut keys, command checks, Exhibra mode and help, driven the way
// a user reaches them: menu items and keys.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include "DataSetMaker.h"
#include "FrameTestSupport.h"
#include "shell/AvailabilityChecks.h"
#include "shell/CommandIds.h"
#include "shell/DialogBar.h"
#include "shell/MainMenus.h"
#include "shell/HelpContext.h"
#include "app/TaskFactory.h"
#include "platform/qt/PrintSetup.h"
#include "support/TestSupport.h"

namespace tb::test {
namespace {

// "&File", "  &New\tCtrl+N 57600", "  -", "  Tests of Mea&ns >", "    t  &Test 32819", ...
void DumpMenu(const QMenu& menu, const QString& indent, QStringList& out) {
    // Actions come back in menu order, so the lines collected here also pin the order of the
    // items.
    for (QAction* a : menu.actions()) {
        // Invisible actions leave no line at all, so the dump holds what a user would see. A
        // disabled item does get a line, marked "grey" below.
        if (!a->isVisible()) continue;
        if (a->isSeparator()) {
            out << indent + "-";
        } else if (a->menu()) {
            // A submenu's own line carries neither id nor grey mark; its items follow two spaces
            // deeper through the recursion.
            out << indent + a->text() + " >";
            DumpMenu(*a->menu(), indent + "  ", out);
        } else {
            // The text keeps its ampersands and the tab before the key name, and the command id
            // comes from the action's data. A disabled New item at indent two gives "
            // &New\tCtrl+N 57600 grey".
            out << indent + a->text() + " " + a->data().toString() +
                       (a->isEnabled() ? "" : " grey");
        }
    }
}

// Top-level titles get no indent and no id. Each entry of the bar must own a menu, since it is
// dereferenced without a check.
QStringList MenuBarText(CMainFrame& frame) {
    QStringList out;
    for (QAction* a : frame.menuBar()->actions()) {
        out << a->text();
        DumpMenu(*a->menu(), "  ", out);
    }
    return out;
}

// The menu item of a command in the menu bar now shown, or null.
QAction* MenuItem(CMainFrame& frame, int id) {
    // A breadth-first search: submenus are appended to the same vector that is being walked. That
    // is why the outer loop counts by index and reads the size again each round; push_back may
    // move the elements and would invalidate iterators. The id must not be 0, because toInt()
    // gives 0 for an action without data.
    std::vector<QMenu*> menus;
    for (QAction* top : frame.menuBar()->actions()) menus.push_back(top->menu());
    for (std::size_t i = 0; i < menus.size(); ++i)
        for (QAction* a : menus[i]->actions()) {
            if (a->menu())
                menus.push_back(a->menu());
            else if (a->data().toInt() == id)
                return a;
        }
    return nullptr;
}

// The texts of the File menu now shown.
QStringList FileMenuTexts(CMainFrame& frame) {
    QStringList out;
    // Separators are dropped as well as hidden items, so lists compared with this one show only
    // which commands are offered and in what order.
    for (QAction* a : frame.FileMenu()->actions())
        if (a->isVisible() && !a->isSeparator()) out << a->text();
    return out;
}

// Hidden buttons are found too, which the Exhibra test needs in order to ask whether they are
// visible. An id that is not on the toolbar gives null.
QAction* ToolbarButton(CMainFrame& frame, int id) {
    for (QAction* a : frame.ToolBar()->actions())
        if (a->data().toInt() == id) return a;
    return nullptr;
}

// The text measured as in the font-size tests: 640 x 480 gives 9 and 9 (normal) and 16 and
// 14 (presentation).
class FixedMetrics : public DisplayMetrics {
public:
    int ScreenWidthPx() const override { return 640; }
    int ScreenHeightPx() const override { return 480; }
    int DpiX() const override { return 96; }
    int DpiY() const override { return 96; }
    TextExtent DialogText(std::string_view) const override { return {90, 195}; }
    TextExtent ResultText(int points, std::string_view text) const override {
        const int perChar = text == "W" ? 19 : 11;
        return {perChar * points * int(text.size()), 23 * points};
    }
};

// A reported message cut down to the two parts the tests care about, so that a whole sequence of
// messages can be compared in one expectation.
struct MessageSeen {
    std::string text, caption;
    bool operator==(const MessageSeen&) const = default;
};

// GoogleTest picks this up to print a failed comparison as readable text instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const MessageSeen& m) {
    return os << '"' << m.text << "\" / \"" << m.caption << '"';
}

// Runs the frame and document of the base fixture with fixed text metrics and a scratch data file.
// Tests use Open to load a file, Choose to run a command as a menu click would, and Messages to
// collect what was reported since the last look.
class FrameCommands : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        // The frame gets the address of a fixture member, so the font sizes follow from a 640 x
        // 480 screen and not from the machine running the test.
        frame->SetDisplayMetrics(&metrics);
        doc.dataFolder = dir.Path();
    }
    // Opens a data set made by the store, with the given allowed-task mask.
    void Open(const DataSetShape& layout, std::uint32_t allowedTasks = 0x3FDDE) {
        MakeDataSet(data, layout);
        // The mask is written into the file before the document reads it. The default 0x3FDDE has
        // bits 0, 5 and 9 clear, and Mapping is refused under it. Every call rebuilds the same
        // file, so a mask from an earlier Open does not linger.
        PatchI32(data, 2012, std::int32_t(allowedTasks));
        // A failed ASSERT leaves only this helper; the calling test goes on with no file open.
        ASSERT_TRUE(doc.OpenDocumentFile(data)) << reporter.Last();
        // Whatever opening reported is dropped, so that a test's first Messages() holds only the
        // results of its own commands.
        reporter.Clear();
        doc.ShowTask(1);
    }
    // Reading empties the reporter. Each expectation therefore covers the messages since the
    // previous call, and a second call straight after returns an empty list.
    std::vector<MessageSeen> Messages() {
        std::vector<MessageSeen> out;
        for (const auto& e : reporter.Entries()) out.push_back({e.text, e.caption});
        reporter.Clear();
        return out;
    }
    // Runs a command from its item of the menu bar now shown.
    void Choose(int id) {
        QAction* item = MenuItem(*frame, id);
        ASSERT_NE(item, nullptr) << id;
        // The enabled state is refreshed before it is checked, because a test may just have opened
        // a file or installed a runner. Triggering a disabled QAction does nothing, so without the
        // assertion below a grey item would look like a command that ran silently.
        frame->UpdateCommandUI();
        ASSERT_TRUE(item->isEnabled()) << id;
        item->trigger();
    }

    void TearDown() override {
        FrameFixture::TearDown();
        // The document lets go of its contents while the scratch folder still exists; the
        // fixture's members are destroyed only after TearDown.
        doc.DeleteContents();
    }

    FixedMetrics metrics;
    ScratchDir dir;
    // Must stay declared after dir, which its initializer uses. The stem STATES is the name the
    // refusal messages are expected to show.
    std::filesystem::path data = dir / "STATES.tb4";
};

TEST_F(FrameCommands, TheFullMenuBarItsItemsAndIds) {
    // An empty list puts the grey "Recent File" placeholder into the menu, so the expected text
    // does not depend on earlier files.
    frame->SetRecentFiles({});
    // The comparison is exact in text, order, id and grey mark, so a new item, a moved separator
    // or a changed accelerator needs its line here. No file is open, yet the task items are
    // enabled: a missing file is reported when the command is chosen, not by greying the item.
    const QStringList expected = {
        "&File",
        "  &New\tCtrl+N 57600 grey",
        "  New File &Wizard... 32881 grey",
        "  &Open...\tCtrl+O 57601 grey",
        "  &Import Text Data... 32880 grey",
        "  -",
        "  &Print...\tCtrl+P 57607 grey",
        "  Print Pre&view 57609 grey",
        "  P&rint Setup... 57606",
        "  -",
        "  Recent File 57616 grey",
        "  -",
        "  E&xit 57665 grey",
        "&Edit",
        "  &Undo\tCtrl+Z 57643 grey",
        "  &Redo 57644 grey",
        "  -",
        "  Cu&t\tCtrl+X 57635 grey",
        "  &Copy\tCtrl+C 57634 grey",
        "  &Paste\tCtrl+V 57637 grey",
        "  -",
        "  &Edit Case Name 32843 grey",
        "&View",
        "  Status &Bar 59393",
        "  -",
        "  &Exhibra Mode 32849 grey",
        "&Settings",
        "  &File Settings 32821 grey",
        "  File &Notes 32853 grey",
        "  -",
        "  Survey/&Test File Options 32869 grey",
        "  -",
        "  &Variable List          F3 32771 grey",
        "  &Case Name List 32823 grey",
        "  -",
        "  &Program Settings 32852 grey",
        "  &Statistical Defaults 32858 grey",
        "&Data",
        "  &Define && Edit Variables 32794",
        "  &Recode Variables 32833",
        "  Collapse &Variable 32805",
        "  -",
        "  &Enter Data 32801",
        "  &List Data 32802",
        "  C&odebook 32834",
        "  -",
        "  &Copy Var. && Merge Files 32862 grey",
        "  &Subset File 32861 grey",
        "&Basic",
        "  &Univariate 32797",
        "  &Cross-tabulation 32798",
        "  -",
        "  &Mapping 32800",
        "  &Scatterplot 32807",
        "  -",
        "  C&orrelation 32808",
        "  &Regression 32809",
        "  -",
        "  Tests of Mea&ns >",
        "    t  &Test 32819",
        "    One-Way A&NOVA 32799",
        "  -",
        "  &Vova-Zozorazo 32811",
        "  &Historical Trends 32818",
        "&Advanced",
        "  &Logistic Regression 32828",
        "  &Curve Fitting 32796",
        "  &MANOVA 32829",
        "  &Factor Analysis 32827",
        "  &Time Series Analysis 32863",
        "  Co&variance Analysis 32868",
        "&Help",
        "  &Help Topics 57667",
        "  -",
        "  &About Tabulor... 57664 grey",
    };
    // Without an application the File and Help commands of the application are unclaimed;
    // the view commands wait for a view that takes them; dialogs and tasks not written yet
    // stay disabled.
    EXPECT_EQ(MenuBarText(*frame), expected);
    // 128 identifies the normal menu bar; the Exhibra test expects 166 for the other one.
    EXPECT_EQ(frame->MenuId(), 128);
}

TEST_F(FrameCommands, ShortcutKeysSendTheirCommandsInEitherMenu) {
    std::vector<int> all;
    const std::vector<std::pair<QString, int>> expected = {
        {"Ctrl+N", 57600},   {"Ctrl+O", 57601},    {"Ctrl+P", 57607},
        {"Ctrl+S", 57603},   {"Ctrl+Z", 57643},    {"Alt+Backspace", 57643},
        {"Ctrl+X", 57635},   {"Shift+Del", 57635}, {"Ctrl+C", 57634},
        {"Ctrl+Ins", 57634}, {"Ctrl+V", 57637},    {"Shift+Ins", 57637},
        {"F1", 57670},       {"F3", 32771},        {"F6", 57680},
        {"Shift+F6", 57681},
    };
    // Alias keys put an id in twice, such as 57643 for Ctrl+Z and Alt+Backspace, which does no
    // harm in a list of commands the view accepts.
    for (const auto& [keys, id] : expected) all.push_back(id);
    recordingTasks[2] = all;  // the task's view takes every command of a key
    doc.ShowTask(1);
    doc.ShowTask(2);
    for (bool exhibra : {false, true}) {
        SCOPED_TRACE(exhibra);
        frame->SetPresentationMode(exhibra);
        trace.clear();
        std::vector<std::pair<QString, int>> seen;
        // The expected table must list the keys in the order findChildren returns the shortcuts.
        for (QShortcut* s : frame->findChildren<QShortcut*>()) {
            const std::size_t before = trace.size();
            // Emitting the signal tests the link from key to command without depending on focus or
            // on how the platform delivers keys.
            emit s->activated();
            // Exactly one new entry per key: none would mean the command was lost, two that it was
            // delivered twice.
            ASSERT_EQ(trace.size(), before + 1) << s->key().toString().toStdString();
            // The view records a command as "view 57600"; dropping the five characters of "view "
            // leaves the number. PortableText keeps key names such as "Ctrl+N" independent of the
            // system language.
            seen.push_back(
                {s->key().toString(QKeySequence::PortableText), std::stoi(trace.back().substr(5))});
        }
        EXPECT_EQ(seen, expected);
    }
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

// A key whose command nobody can run does nothing at all.
TEST_F(FrameCommands, AKeyOfAnUnavailableCommandDoesNothing) {
    // No recording view is set up here, so nothing takes the Variable List command behind F3. The
    // key must then neither report a message nor leave the task.
    doc.ShowTask(1);
    trace.clear();
    for (QShortcut* s : frame->findChildren<QShortcut*>())
        if (s->key() == QKeySequence(Qt::Key_F3)) emit s->activated();
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    EXPECT_EQ(doc.CurrentTaskIndex(), 1);
}

TEST_F(FrameCommands, TaskCommandsCheckTheFileBeforeTheTaskStarts) {
    doc.ShowTask(1);
    // The item is enabled without a file, so the refusal has to come as a message captioned with
    // the task's name, and the current task stays 1.
    Choose(32797);
    EXPECT_EQ(Messages(), (std::vector<MessageSeen>{{checkmsg::kOpenFirst, "Univariate"}}));
    EXPECT_EQ(doc.CurrentTaskIndex(), 1);

    DataSetShape noCases;
    // A file with variables but no cases passes the "open first" check and is stopped by the next
    // one.
    noCases.cases = 0;
    Open(noCases);
    Choose(32797);
    EXPECT_EQ(Messages(), (std::vector<MessageSeen>{{"You must enter data first.", "Univariate"}}));
    // Mapping on a file whose mask lacks its bit names the file without its extension.
    Open({});
    Choose(32800);
    EXPECT_EQ(Messages(),
              (std::vector<MessageSeen>{{"Task is not available for STATES file.\r\n\"Mapping\" is "
                                         "not checked under \"Special Tasks Available\" in the "
                                         "file's File Settings.",
                                         "Mapping"}}));
    EXPECT_EQ(doc.CurrentTaskIndex(), 1);

    // The same file that refused Mapping lets Univariate start, so the mask is judged task by
    // task.
    Choose(32797);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(doc.CurrentTaskIndex(), 2);
    EXPECT_EQ(frame->CurrentPanel(), 4);
    recordingTasks[10] = {};  // a stand-in: the t test would open its variable dialog
    Choose(32819);
    EXPECT_EQ(doc.CurrentTaskIndex(), 10);
}

TEST_F(FrameCommands, DialogCommandsStayDisabledUntilTheirDialogIsThere) {
    int runs = 0;
    doc.ShowTask(1);
    // False means that nothing handled the command, which is different from a refusal: a refused
    // command is handled and reports why, whereas here no message may appear.
    EXPECT_FALSE(frame->ExecuteCommand(32821));  // not taken: nobody runs it
    EXPECT_TRUE(reporter.Empty());

    // Installing a runner is what makes the item available, and Choose relies on that. The checks
    // still come first, so the counter stays 0 until a suitable file is open.
    frame->SetDialogRunner(FrameDialog::FileSettings, [&] { return ++runs; });
    Choose(32821);
    EXPECT_EQ(Messages(), (std::vector<MessageSeen>{{checkmsg::kOpenFirst, "File Settings"}}));
    EXPECT_EQ(runs, 0);
    // Clears bit 14, the one File Settings needs, turning 0x3FDDE into 0x3BDDE. The refusal is
    // worded differently from Mapping's, which points to the special tasks in File Settings.
    Open({}, 0x3FDDE & ~0x4000u);
    Choose(32821);
    EXPECT_EQ(
        Messages(),
        (std::vector<MessageSeen>{{"Task is not available for STATES file.\r\nThe file's list of "
                                   "allowed tasks does not include it.",
                                   "File Settings"}}));
    Open({});
    Choose(32821);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(runs, 1);

    // A task that cannot start (a stand-in rule: curve fitting not ready): its item is grey
    // and the command is refused; once it can start, the same command starts it.
    frame->SetTaskReady([](int index) { return index != 19; });
    frame->UpdateCommandUI();
    EXPECT_FALSE(MenuItem(*frame, 32796)->isEnabled());
    // Called directly because Choose would fail on a grey item. The command itself must refuse
    // too, since keys and other callers do not pass through the menu.
    EXPECT_FALSE(frame->ExecuteCommand(32796));
    EXPECT_EQ(doc.CurrentTaskIndex(), 1);
    // The control case: only task 19 is held back, so its neighbour in the Advanced menu stays
    // enabled.
    EXPECT_TRUE(MenuItem(*frame, 32828)->isEnabled());
    frame->SetTaskReady([](int) { return true; });
    frame->UpdateCommandUI();
    EXPECT_TRUE(MenuItem(*frame, 32796)->isEnabled());
    Choose(32796);
    EXPECT_EQ(doc.CurrentTaskIndex(), 19);
}

// File > Print Setup is there and runs the page setup; its paper is then the session's.
TEST_F(FrameCommands, PrintSetupRunsThePageSetup) {
    struct Counting final : PageSetupProvider {
        int runs = 0;
        // Counts the call and returns true, as if the user had accepted the setup.
        bool Choose(QPrinter&) override { return ++runs > 0; }
    } setup;
    ScopedPageSetup use(setup);
    // The session's print setup lives outside the fixture. Clearing it first proves that the later
    // check is satisfied by this run, and clearing it again at the end keeps it from reaching
    // other tests.
    ClearSessionPrintSetup();
    frame->UpdateCommandUI();
    EXPECT_TRUE(MenuItem(*frame, 57606)->isEnabled());
    Choose(57606);
    EXPECT_EQ(setup.runs, 1);
    EXPECT_TRUE(HasSessionPrintSetup());
    ClearSessionPrintSetup();
}

TEST_F(FrameCommands, FileCommandsCheckBeforeTheirWizards) {
    std::vector<std::string> runs;
    // The chooser's runner returns this by reference capture, so setting it before Choose(32862)
    // plays the user's answer: 0 cancels, 1 moves variables, 2 merges files.
    int choice = 0;
    frame->SetDialogRunner(FrameDialog::SubsetFile, [&] {
        runs.push_back("subset");
        return 1;
    });
    frame->SetDialogRunner(FrameDialog::SurveyOptions, [&] {
        runs.push_back("survey");
        return 1;
    });
    frame->SetDialogRunner(FrameDialog::CopyOrMerge, [&] {
        runs.push_back("choose");
        return choice;
    });
    frame->SetDialogRunner(FrameDialog::MoveVariables, [&] {
        runs.push_back("move");
        return 1;
    });
    frame->SetDialogRunner(FrameDialog::MergeFiles, [&] {
        runs.push_back("merge");
        return 1;
    });
    doc.ShowTask(1);

    Choose(32861);
    Choose(32869);
    choice = 1;
    // Unlike the other two commands, this one runs its chooser before any check, because the
    // condition depends on the answer. That is why "choose" is recorded even with no file open,
    // while the move runner is not reached.
    Choose(32862);
    EXPECT_EQ(Messages(),
              (std::vector<MessageSeen>{
                  {checkmsg::kOpenFirst, "Subset File"},
                  {"You must open a Survey/Test file first.", "Survey/Test Settings"},
                  {"You must open (or create) the file you want to move variables TO first.",
                   "Move Variables"}}));
    EXPECT_EQ(runs, (std::vector<std::string>{"choose"}));

    DataSetShape noCases;
    noCases.cases = 0;
    Open(noCases);
    runs.clear();
    Choose(32861);
    Choose(32869);
    // Cancelling ends the command without a message, so only the first two commands report
    // anything.
    choice = 0;
    Choose(32862);  // cancelled in the chooser
    EXPECT_EQ(Messages(),
              (std::vector<MessageSeen>{
                  {"Current file has no cases.", ""},
                  {"Task is only available for Survey/Test files.", "Survey/Test Settings"}}));
    EXPECT_EQ(runs, (std::vector<std::string>{"choose"}));

    Open({});
    runs.clear();
    Choose(32861);
    choice = 1;
    Choose(32862);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(runs, (std::vector<std::string>{"subset", "choose", "move"}));
    // By now the file counts as modified, which is what makes the merge below ask about saving.
    // The scripted No must be in place before that command runs.
    EXPECT_TRUE(doc.IsModified());
    // Merging closes the file after asking to save it.
    reporter.Script({MsgAnswer::No});
    choice = 2;
    runs.clear();
    Choose(32862);
    // The data set is closed although the answer was No, and the merge runner is still reached.
    EXPECT_FALSE(doc.dataSet.open);
    EXPECT_EQ(runs, (std::vector<std::string>{"choose", "merge"}));
}

TEST_F(FrameCommands, ExhibraModeSwitchesTheFrameAndBack) {
    recordingTasks[1] = {1206};
    doc.ShowTask(1);
    doc.ShowTask(2);
    frame->ChooseDisplaySizes(DisplayMode::Normal);
    EXPECT_EQ(doc.screenTextSize, 9);
    EXPECT_EQ(doc.secondScreenTextSize, 9);

    // No way back without the graphical menu's Exhibra group: the item waits for it.
    frame->UpdateCommandUI();
    EXPECT_FALSE(MenuItem(*frame, 32849)->isEnabled());
    // With the group available there is a way out of the mode, and the menu item becomes enabled.
    frame->SetExhibraGroupAvailable(true);
    Choose(32849);
    EXPECT_EQ(doc.presentationMode, 1);
    EXPECT_EQ(frame->TitleText(), "Exhibra");
    EXPECT_TRUE(frame->windowTitle().endsWith("Exhibra"));
    // The switch chooses the sizes again by itself, from 9 and 9 to 16 and 14 with the fixed
    // metrics.
    EXPECT_EQ(doc.screenTextSize, 16);
    EXPECT_EQ(doc.secondScreenTextSize, 14);
    EXPECT_EQ(frame->PaletteInUse().size(), PresentationPalette().size());
    // isHidden() reports an explicit hide, whereas isVisible() would also be false if the window
    // itself were not shown.
    EXPECT_TRUE(frame->statusBar()->isHidden());
    for (int id : {57607, 57634, 32871}) EXPECT_FALSE(ToolbarButton(*frame, id)->isVisible()) << id;
    EXPECT_TRUE(ToolbarButton(*frame, 32778)->isVisible());
    EXPECT_EQ(doc.CurrentTaskIndex(), 1);
    EXPECT_EQ(frame->MenuId(), 166);
    EXPECT_EQ(
        MenuBarText(*frame),
        (QStringList{"&File", "  &Open...\tCtrl+O 57601 grey", "  -", "  Recent File 57616 grey",
                     "  -", "  E&xit 57665 grey", "&Settings", "  &File Settings 32821 grey",
                     "  File &Notes 32853 grey", "  &Variable List          F3 32771 grey", "&Help",
                     "  &Help Topics 57667", "  -", "  &About Exhibra... 57664 grey"}));
    // The Exhibra menu bar has no item for command 32849, so its check state is asked from the
    // frame directly.
    CommandState state;
    ASSERT_TRUE(frame->OnUpdateCommand(32849, state));
    EXPECT_EQ(state.check, 1);
    // Command 1206 is posted, not sent, so it arrives only when the queue is delivered. Clearing
    // the trace first shows that it comes from there.
    trace.clear();
    DeliverPosted();
    EXPECT_EQ(trace, (Trace{"view 1206"}));  // the menu view shows its Exhibra group

    // This menu bar offers no item for leaving the mode, so the test calls the frame. Sizes,
    // palette, status bar, buttons and menu must all come back without further calls.
    frame->SetPresentationMode(false);
    EXPECT_EQ(doc.presentationMode, 0);
    EXPECT_EQ(frame->TitleText(), "Tabulor");
    EXPECT_EQ(doc.screenTextSize, 9);
    EXPECT_EQ(frame->PaletteInUse().size(), NormalPalette().size());
    EXPECT_FALSE(frame->statusBar()->isHidden());
    for (int id : {57607, 57634, 32871}) EXPECT_TRUE(ToolbarButton(*frame, id)->isVisible()) << id;
    EXPECT_EQ(frame->MenuId(), 128);
    EXPECT_FALSE(MenuItem(*frame, 32849)->isChecked());
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

TEST_F(FrameCommands, HelpOnTheCurrentTaskSaysThereIsNone) {
    doc.ShowTask(1);
    Choose(57667);
    EXPECT_EQ(Messages(), (std::vector<MessageSeen>{{kNoHelpText, ""}}));
    EXPECT_TRUE(frame->ExecuteCommand(57670));  // F1
    // The context is the command of the current task plus a base: 32832 + 65536 = 98368 for the
    // menu.
    EXPECT_EQ(frame->LastHelpContext(), 32832 + 0x10000);
    EXPECT_EQ(Messages(), (std::vector<MessageSeen>{{kNoHelpText, ""}}));
    frame->SetPresentationMode(true);
    // The task is shown after the switch because entering Exhibra mode goes back to task 1.
    // Univariate keeps its command 32797 but gets the base 0x12000 instead of 0x10000.
    doc.ShowTask(2);
    frame->ExecuteCommand(57670);
    EXPECT_EQ(frame->LastHelpContext(), 32797 + 0x12000);
}

TEST_F(FrameCommands, StatusBarAndRecentFilesInBothMenus) {
    doc.ShowTask(1);
    Choose(59393);
    EXPECT_TRUE(frame->statusBar()->isHidden());
    // Checked with no further UpdateCommandUI, so the toggle itself has to bring the check mark up
    // to date.
    EXPECT_FALSE(MenuItem(*frame, 59393)->isChecked());
    Choose(59393);
    EXPECT_FALSE(frame->statusBar()->isHidden());
    EXPECT_TRUE(MenuItem(*frame, 59393)->isChecked());

    frame->SetRecentFiles({"/d/a.tb4", "/d/b.tb4"});
    // Real entries replace the placeholder and are numbered from 1, with the digit as the access
    // key.
    EXPECT_EQ(FileMenuTexts(*frame),
              (QStringList{"&New\tCtrl+N", "New File &Wizard...", "&Open...\tCtrl+O",
                           "&Import Text Data...",
                           "&Print...\tCtrl+P", "Print Pre&view", "P&rint Setup...", "&1 /d/a.tb4",
                           "&2 /d/b.tb4", "E&xit"}));
    // The list has to survive the change of menu bar, and the change to an empty list below has to
    // reach the menu bar then shown.
    frame->SetPresentationMode(true);
    EXPECT_EQ(FileMenuTexts(*frame),
              (QStringList{"&Open...\tCtrl+O", "&1 /d/a.tb4", "&2 /d/b.tb4", "E&xit"}));
    frame->SetRecentFiles({});
    EXPECT_EQ(FileMenuTexts(*frame), (QStringList{"&Open...\tCtrl+O", "Recent File", "E&xit"}));
}

// F6 and Shift+F6 move the focus from the view to the task's dialog bar and back, whichever
// control of a pane holds it.
TEST_F(FrameCommands, PaneKeysMoveTheFocusBetweenTheBarAndTheView) {
    doc.ShowTask(1);
    doc.ShowTask(2);
    ASSERT_EQ(frame->CurrentPanel(), 4);
    DialogBar* bar = frame->DialogBarByTemplate(155);
    ASSERT_TRUE(bar->isVisible());
    QWidget* view = frame->CurrentView()->Widget();
    auto* typing = new QLineEdit(view);
    // A child added to a parent that is already visible stays hidden until shown, and a hidden
    // widget cannot take the focus.
    typing->show();
    frame->activateWindow();
    // QApplication::focusWidget() reports a widget only within the active window, so activation
    // has to come before setFocus().
    QApplication::setActiveWindow(frame.get());
    typing->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), typing);
    // The focus may sit on the bar itself or on one of its controls; either counts as being in the
    // bar.
    const auto inBar = [&] {
        QWidget* f = QApplication::focusWidget();
        return f && (f == bar || bar->isAncestorOf(f));
    };
    const struct {
        Qt::KeyboardModifiers modifiers;
        bool barAfter;
    } steps[] = {{Qt::NoModifier, true},
                 {Qt::NoModifier, false},
                 {Qt::ShiftModifier, true},
                 {Qt::ShiftModifier, false}};
    int n = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(++n);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, step.modifiers);
        EXPECT_EQ(inBar(), step.barAfter);
        if (!step.barAfter) {
            // Coming back has to restore the very control that had the focus, not merely some
            // place in the view.
            EXPECT_EQ(QApplication::focusWidget(), typing);
        }
    }
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

// Going round the panes: forward past the last is the first, back past the first the last,
// and with no pane focused forward starts at the first and back at the last.
TEST(FramePanes, StepGoesRoundAtEitherEnd) {
    // A current of -1 means that no pane has the focus, and with no panes at all the answer is -1
    // too. Stepping back from -1 needs care: (current - 1 + count) % count would give 1 for three
    // panes, where the last one, 2, is wanted.
    const struct {
        int count, current;
        bool forward;
        int want;
    } cases[] = {{3, 0, true, 1},  {3, 2, true, 0},   {3, 0, false, 2}, {3, 2, false, 1},
                 {3, -1, true, 0}, {3, -1, false, 2}, {1, 0, true, 0},  {0, -1, true, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(StepPane(c.count, c.current, c.forward), c.want)
            << c.count << " " << c.current << " " << c.forward;
    }
}

// Collapse Variable says what it does in the status bar while its item is highlighted.
TEST_F(FrameCommands, CollapseVariableShowsItsStatusText) {
    doc.ShowTask(1);
    QAction* item = MenuItem(*frame, 32805);
    ASSERT_NE(item, nullptr);
    // Sends the frame the same status tip event as highlighting the item would, so no mouse
    // movement is needed.
    item->showStatusText(frame.get());
    EXPECT_EQ(frame->statusBar()->currentMessage(),
              QStringLiteral("Collapse (combine) or remove categories in a variable"));
}

}  // namespace
}  // namespace tb::test
