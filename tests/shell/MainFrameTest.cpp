#include <QAction>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "FrameTestSupport.h"
#include "shell/CommandIds.h"
#include "shell/DialogBar.h"
#include "shell/DialogBarRegistry.h"
#include "shell/PanelSwitch.h"
#include "shell/PostedEvent.h"
#include "shell/ProgressDlg.h"

namespace tb::test {
namespace {

// Counts the times a widget is shown.
struct ShowCounter : QObject {
    int shows = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show) ++shows;
        return false;
    }
};

std::vector<int> VisibleBars(const CMainFrame& frame) {
    std::vector<int> shown;
    for (const DialogBarInfo& b : DialogBarTable())
        if (frame.DialogBarByTemplate(b.templateId)->isVisible()) shown.push_back(b.templateId);
    return shown;
}

using MainFrame = FrameFixture;

TEST_F(MainFrame, StartsOnThePlainViewThenTheMenuShowsPanel2) {
    EXPECT_EQ(frame->CurrentPanel(), 3);
    EXPECT_FALSE(frame->ToolBar()->isVisible());
    EXPECT_TRUE(VisibleBars(*frame).empty());
    EXPECT_FALSE(frame->Progress().isVisible());
    EXPECT_EQ(CMainFrame::Instance(), frame.get());
    EXPECT_EQ(MainPanelHost(), frame.get());
    // Exports and conversions get the frame's progress dialog.
    EXPECT_EQ(MainPanelHost()->OperationProgress(), &frame->Progress());

    EXPECT_EQ(doc.ShowTask(1), 1);
    EXPECT_EQ(frame->CurrentPanel(), 2);
    EXPECT_EQ(frame->CurrentView(), frame->FindPanelView(2));
    EXPECT_FALSE(frame->ToolBar()->isVisible());
    EXPECT_TRUE(reporter.Empty());
}

// Every index: its default panel (or the menu for the recode task, which has no views),
// the toolbar on task panels, exactly the panel's own bar, and no message.
TEST_F(MainFrame, EveryTaskIndexShowsItsPanelAndItsBar) {
    // The Vova-Zozorazo starts only on a data set made for it, the mapping task only on one
    // with a map; stand-ins show their panels.
    recordingTasks[8] = {};
    recordingTasks[4] = {};
    doc.ShowTask(1);
    for (int index = 1; index <= kTaskCount; ++index) {
        if (index == 23) continue;
        SCOPED_TRACE(index);
        EXPECT_EQ(doc.ShowTask(index), index);
        int panel = TaskInfoOf(index).DefaultPanel();
        if (!panel) {
            EXPECT_EQ(doc.CurrentTaskIndex(), 1);
            panel = 2;
        }
        EXPECT_EQ(frame->CurrentPanel(), panel);
        EXPECT_EQ(frame->ToolBar()->isVisible(), panel != 2);
        int bar = PanelBarTemplate(panel);
        EXPECT_EQ(VisibleBars(*frame), bar ? std::vector<int>{bar} : std::vector<int>{});
        EXPECT_EQ(frame->PanelDialogBar(panel), bar ? frame->DialogBarByTemplate(bar) : nullptr);
    }
    // Only the recode task, which has no view, says why it cannot start without variables.
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{
                                    "Data file must have variables before recodes can be created."});
}

TEST_F(MainFrame, PanelSwitchRules) {
    doc.ShowTask(1);
    doc.ShowTask(2);
    ASSERT_EQ(frame->CurrentPanel(), 4);
    DialogBar* univariate = frame->DialogBarByTemplate(155);
    ShowCounter counter;
    univariate->installEventFilter(&counter);

    // Within one task the bar stays up without being shown again.
    frame->SwitchPanel(6);
    frame->SwitchPanel(5);
    EXPECT_TRUE(univariate->isVisible());
    EXPECT_EQ(counter.shows, 0);
    EXPECT_TRUE(frame->ToolBar()->isVisible());
    EXPECT_FALSE(frame->CommandAction(kCmdCopyGraphic)->isVisible());

    // The current panel again: nothing at all, not even the posted command.
    auto* view = frame->CurrentView();
    frame->SwitchPanelAndPost(5, kCmdGridClick);
    DeliverPosted();
    EXPECT_EQ(frame->CurrentView(), view);

    // The menu hides the toolbar (and its Menu button) and the bar; a task panel brings
    // the toolbar back.
    frame->SwitchPanel(2);
    EXPECT_FALSE(frame->ToolBar()->isVisible());
    EXPECT_FALSE(frame->MenuButton()->isVisible());
    EXPECT_FALSE(univariate->isVisible());
    frame->SwitchPanel(4);
    EXPECT_TRUE(frame->ToolBar()->isVisible());
    EXPECT_TRUE(univariate->isVisible());
    EXPECT_EQ(counter.shows, 1);
    univariate->removeEventFilter(&counter);
}

TEST_F(MainFrame, DefineVariablesPanelGreysChangeVariables) {
    doc.ShowTask(1);
    doc.ShowTask(16);
    ASSERT_EQ(frame->CurrentPanel(), 45);
    EXPECT_FALSE(frame->ChangeVariablesEnabled());
    EXPECT_FALSE(frame->CommandAction(kCmdChangeVariables)->isEnabled());
    doc.ShowTask(2);
    EXPECT_TRUE(frame->ChangeVariablesEnabled());
    EXPECT_TRUE(frame->CommandAction(kCmdChangeVariables)->isEnabled());
}

TEST_F(MainFrame, APanelTheTaskDoesNotOwnIsRefusedAndNothingChanges) {
    doc.ShowTask(1);
    doc.ShowTask(2);
    PanelView* shown = frame->CurrentView();
    frame->SwitchPanel(7);
    EXPECT_EQ(frame->CurrentPanel(), 4);
    EXPECT_EQ(frame->CurrentView(), shown);
    ASSERT_EQ(reporter.Entries().size(), 1u);
    EXPECT_EQ(reporter.Entries()[0].text, "Invalid task view");
    EXPECT_EQ(reporter.Entries()[0].icon, MsgIcon::Warning);
}

// Return to Menu from the toolbar: the frame forgets the task's views at once and the
// widgets are gone once the event loop runs.
TEST_F(MainFrame, ReturnToMenuFromTheToolbarReleasesTheTaskViews) {
    doc.ShowTask(1);
    doc.ShowTask(3);
    frame->SwitchPanel(8);
    QPointer<QWidget> table = frame->FindPanelView(7)->Widget();
    QPointer<QWidget> stats = frame->FindPanelView(8)->Widget();

    QTest::mouseClick(frame->MenuButton(), Qt::LeftButton);
    EXPECT_EQ(doc.CurrentTaskIndex(), 1);
    EXPECT_EQ(frame->CurrentPanel(), 2);
    EXPECT_EQ(frame->CurrentView(), frame->FindPanelView(2));
    EXPECT_EQ(frame->FindPanelView(7), nullptr);
    EXPECT_EQ(frame->FindPanelView(8), nullptr);
    EXPECT_EQ(doc.Task(3)->OutputWindow(0), nullptr);
    DeliverDeletes();
    EXPECT_TRUE(table.isNull());
    EXPECT_TRUE(stats.isNull());

    // Shown again, the task builds new views.
    doc.ShowTask(3);
    EXPECT_NE(frame->FindPanelView(7), nullptr);
}

TEST_F(MainFrame, AViewDeletedBehindTheFramesBackLeavesNoPointer) {
    recordingTasks[6] = {};  // no variable dialog
    doc.ShowTask(1);
    doc.ShowTask(6);
    delete frame->CurrentView()->Widget();
    EXPECT_EQ(frame->CurrentView(), nullptr);
    EXPECT_EQ(frame->FindPanelView(14), nullptr);
    EXPECT_EQ(doc.Task(6)->OutputWindow(0), nullptr);
    QTest::mouseClick(frame->MenuButton(), Qt::LeftButton);
    EXPECT_EQ(frame->CurrentPanel(), 2);
}

TEST_F(MainFrame, PostedCommandsArriveOnceAfterThePoster) {
    recordingTasks[2] = {};
    doc.ShowTask(1);
    doc.ShowTask(2);
    trace.clear();
    frame->SwitchPanelAndPost(5, kCmdGridClick);
    EXPECT_TRUE(trace.empty());  // posted, not sent
    DeliverPosted();
    DeliverPosted();
    // Nobody takes 1400 here, so it went down the whole chain once.
    EXPECT_EQ(trace, (Trace{"view 1400", "doc 1400"}));

    trace.clear();
    PostPrivateMessage(frame->CurrentView()->Widget(), kMsgRoleListChanged, 3);
    DeliverPosted();
    EXPECT_EQ(trace, Trace{"message 1029 3"});
}

TEST_F(MainFrame, CommandsGoViewDocumentFrameApplication) {
    recordingTasks[2] = {kCmdCopy};
    struct App : CommandTarget {
        Trace& trace;
        explicit App(Trace& t) : trace(t) {}
        bool OnCommand(int id, std::intptr_t) override {
            trace.push_back("app " + std::to_string(id));
            return id == 57601;
        }
        bool OnUpdateCommand(int id, CommandState&) override { return id == 57601; }
    } app(trace);
    frame->SetAppTarget(&app);
    doc.ShowTask(1);
    doc.ShowTask(2);
    trace.clear();

    frame->CommandAction(kCmdCopy)->trigger();   // the toolbar's Copy: the view takes it
    EXPECT_TRUE(frame->ExecuteCommand(57601));   // File > Open: the application's
    EXPECT_FALSE(frame->ExecuteCommand(57607));  // Print: nobody's
    EXPECT_EQ(trace, (Trace{"view 57634",        //
                            "view 57601", "doc 57601", "app 57601",  //
                            "view 57607", "doc 57607", "app 57607"}));
    frame->CommandAction(57601, QStringLiteral("Open"));
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->CommandAction(kCmdCopy)->isEnabled());
    EXPECT_FALSE(frame->CommandAction(kCmdPrint)->isEnabled());
    EXPECT_TRUE(frame->CommandAction(57601)->isEnabled());

    // The frame's own: Change variables goes to the current task; Menu returns to the menu.
    trace.clear();
    frame->CommandAction(kCmdChangeVariables)->trigger();
    EXPECT_EQ(trace, (Trace{"view 32778", "doc 32778", "change variables"}));
    // A data set without variables (a new one): Change Variables says why it cannot choose.
    ASSERT_EQ(doc.dataSet.header.NumVars(), 0);
    doc.dataSet.open = 1;
    trace.clear();
    frame->CommandAction(kCmdChangeVariables)->trigger();
    doc.dataSet.open = 0;
    EXPECT_EQ(trace, (Trace{"view 32778", "doc 32778"}));
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{"You must define variables first."});
    reporter.Clear();
    frame->CommandAction(kCmdReturnToMenu)->trigger();
    EXPECT_EQ(frame->CurrentPanel(), 2);
    // On the menu's view Copy has no taker any more.
    EXPECT_FALSE(frame->CommandAction(kCmdCopy)->isEnabled());
    frame->SetAppTarget(nullptr);
}

TEST_F(MainFrame, BarReportsChangesToTheActiveViewAndRoutesItsButtons) {
    recordingTasks[9] = {1047};
    // A bar built as a task would build it; registered before the frame exists.
    frame.reset();
    DialogBarRegistry::Instance().Register(178, [](DialogBar& bar) {
        bar.AddControl(new QSpinBox, 1203);
        bar.AddControl(new QPushButton(QStringLiteral("Settings")), 1047);
    });
    frame = std::make_unique<CMainFrame>(doc);
    frame->show();
    DialogBarRegistry::Instance().Unregister(178);
    doc.ShowTask(1);
    doc.ShowTask(9);
    trace.clear();

    DialogBar* bar = frame->PanelDialogBar(20);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    static_cast<QSpinBox*>(bar->Control(1203))->setValue(5);
    QTest::mouseClick(static_cast<QPushButton*>(bar->Control(1047)), Qt::LeftButton);
    EXPECT_EQ(trace, (Trace{"bar 1203 1 5", "view 1047"}));
}

}  // namespace
}  // namespace tb::test
