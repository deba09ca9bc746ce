/*
 * Drives the document's task handling (ShowTask, CreateTask, DeleteTasks, CommitGridEdit) against
 * fake tasks, windows and a fake frame that write to one shared event log. In that log the number
 * after "start" is a task index, while the number after "switch" or "destroy" is a panel. Most
 * tests first bring the document into a state, clear the log, make one call and compare the
 * events, so both a missing step and a wrong order show. The later tests build a task directly,
 * without the fixture, to check who destroys its windows and what its setup holds at first.
 */
#include "ShellFakes.h"

namespace tb::test {
namespace {

using TaskTableDoc = DocFixture;

TEST_F(TaskTableDoc, IndicesWithoutTaskAreRefusedAndChangeNothing) {
    // With task 1 current beforehand, a refused index that disturbed the current task would be
    // noticed.
    ASSERT_EQ(doc.ShowTask(1), 1);
    log.events.clear();
    // 23 is a gap inside the range 1 to 25, and 26 lies just past its end.
    for (int index : {0, 23, 26, -1, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(doc.ShowTask(index), -1);
        EXPECT_EQ(doc.CurrentTaskIndex(), 1);
        EXPECT_EQ(doc.CurrentTask(), doc.Task(1));
        EXPECT_EQ(doc.Task(23), nullptr);
    }
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(made, std::vector<int>{1});  // 0, 23, 26 never reach the factory
}

TEST_F(TaskTableDoc, FactoryIsAskedOnlyForIndicesWithATask) {
    for (int index = -1; index <= 27; ++index) {
        SCOPED_TRACE(index);
        bool hasTask = index >= 1 && index <= 25 && index != 23;
        EXPECT_EQ(doc.CreateTask(index) != nullptr, hasTask);
    }
}

TEST_F(TaskTableDoc, FirstShowMakesTheTaskCurrentAndStartsIt) {
    doc.ShowTask(1);
    EXPECT_EQ(doc.ShowTask(2), 2);
    FakeTask* t = Task(2);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(doc.CurrentTask(), t);
    EXPECT_EQ(doc.CurrentTaskIndex(), 2);
    EXPECT_EQ(t->taskIndex, 2);
    EXPECT_EQ(t->previousTaskIndex, 1);
    EXPECT_EQ(t->reopened, 0);
    EXPECT_EQ(t->selectionMade, 0);
    EXPECT_EQ(t->SpareCount(), -1);
    EXPECT_EQ(t->starts, 1);
    // The menu shows while the task starts, then the task's own panel.
    EXPECT_LT(log.Find("switch 2"), log.Find("start 2"));
    EXPECT_EQ(frame.current, 4);
}

TEST_F(TaskTableDoc, SameTaskTwiceKeepsItsSelectionAndRebuildsItsViews) {
    doc.ShowTask(1);
    doc.ShowTask(2);
    FakeTask* t = Task(2);
    t->selectionMade = 1;
    // Both values are moved away from their starting state so that the second show can tell
    // keeping from resetting: selectionMade stays 1, while the spare count goes from 40 back to
    // -1.
    t->SetSpareCount(40);
    ASSERT_NE(t->OutputWindow(0), nullptr);
    log.events.clear();

    EXPECT_EQ(doc.ShowTask(2), 2);
    EXPECT_EQ(Task(2), t);
    EXPECT_EQ(t->selectionMade, 1);
    EXPECT_EQ(t->reopened, 1);
    EXPECT_EQ(t->SpareCount(), -1);
    // Task 2 was itself current when it was shown again, so it is its own predecessor.
    EXPECT_EQ(t->previousTaskIndex, 2);
    // The frame leaves panel 4 for the menu panel before the old view is destroyed, and returns to
    // panel 4 only after the start.
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"switch 2", "destroy 4", "start 2", "switch 4"}));

    // Shown again after another task: the selection is dropped.
    doc.ShowTask(3);
    EXPECT_EQ(doc.ShowTask(2), 2);
    EXPECT_EQ(t->selectionMade, 0);
    // Still 1 after a third show, so this is a flag and not a count of shows.
    EXPECT_EQ(t->reopened, 1);
}

TEST_F(TaskTableDoc, AnovaAndTTestAreSeparateObjects) {
    doc.ShowTask(1);
    doc.ShowTask(10);
    doc.ShowTask(9);
    ASSERT_NE(Task(9), nullptr);
    ASSERT_NE(Task(10), nullptr);
    EXPECT_NE(Task(9), Task(10));
    EXPECT_EQ(Task(9)->previousTaskIndex, 10);
    EXPECT_EQ(Task(10)->OutputWindow(0), nullptr);  // released when 9 came
    // One factory call for each first show; an object shared by 9 and 10 would leave only two
    // entries.
    EXPECT_EQ(made, (std::vector<int>{1, 10, 9}));
}

// Return to Menu from a task panel: the frame leaves the task's panel before its views
// go (FakeWindow fails the test when the view shown is destroyed).
TEST_F(TaskTableDoc, ReturnToMenuReleasesTheViewsAfterTheSwitchToTheMenuPanel) {
    doc.ShowTask(1);
    doc.ShowTask(7);
    ASSERT_EQ(frame.current, 15);
    log.events.clear();

    EXPECT_EQ(doc.ShowTask(1), 1);
    // There is no second switch after the start, because panel 2 is the menu task's own panel.
    EXPECT_EQ(log.events, (std::vector<std::string>{"switch 2", "destroy 15", "start 1"}));
    EXPECT_EQ(Task(7)->OutputWindow(0), nullptr);
    EXPECT_EQ(Task(1)->reopened, 1);
    EXPECT_EQ(doc.CurrentTaskIndex(), 1);
}

TEST_F(TaskTableDoc, MenuShownWhileCurrentNeitherSwitchesNorReleases) {
    doc.ShowTask(1);
    log.events.clear();
    EXPECT_EQ(doc.ShowTask(1), 1);
    EXPECT_EQ(log.events, std::vector<std::string>{"start 1"});
    EXPECT_EQ(Task(1)->previousTaskIndex, 1);
}

TEST_F(TaskTableDoc, FailedStartFallsBackToTheMenuAndKeepsTheObject) {
    failing = {5};
    doc.ShowTask(1);
    log.events.clear();
    EXPECT_EQ(doc.ShowTask(5), 5);  // the index asked for, not 1
    // ShowTask returns 5 even though the start failed, so a caller learns of the fallback from the
    // current task, not from the return value.
    EXPECT_EQ(doc.CurrentTaskIndex(), 1);
    EXPECT_EQ(doc.CurrentTask(), doc.Task(1));
    EXPECT_EQ(Task(1)->SpareCount(), -1);
    EXPECT_NE(doc.Task(5), nullptr);
    // The menu panel was already up and the failed start never left it, hence no switch; the menu
    // task is started again.
    EXPECT_EQ(log.events, (std::vector<std::string>{"start 5", "start 1"}));
}

TEST_F(TaskTableDoc, FailedStartWithoutMenuTaskMakesTheMenuTask) {
    // No menu task exists yet here, so the fallback has to create task 1 before it can start it.
    failing = {6};
    EXPECT_EQ(doc.ShowTask(6), 6);
    EXPECT_EQ(doc.CurrentTaskIndex(), 1);
    ASSERT_NE(doc.Task(1), nullptr);
    EXPECT_EQ(Task(1)->starts, 1);
}

TEST_F(TaskTableDoc, DeleteTasksZeroKeepsTheMenuTask) {
    doc.ShowTask(1);
    doc.ShowTask(2);
    doc.ShowTask(3);  // task 2's views already released
    log.events.clear();
    doc.DeleteTasks(0);
    EXPECT_NE(doc.Task(1), nullptr);
    for (int i = 2; i <= 25; ++i) EXPECT_EQ(doc.Task(i), nullptr) << i;
    // Task 3 was current and shown: the frame went to the menu panel first.
    EXPECT_EQ(log.events, (std::vector<std::string>{"switch 2", "destroy 7"}));
    // Task 1 survives but is not made current, so CurrentTask stays null until a task is shown
    // again.
    EXPECT_EQ(doc.CurrentTask(), nullptr);
    EXPECT_TRUE(log.liveWindows.empty());
}

TEST_F(TaskTableDoc, DeleteTasksOneDeletesAllWithoutTouchingWindows) {
    doc.ShowTask(1);
    doc.ShowTask(4);
    ASSERT_EQ(log.liveWindows.size(), 1u);
    log.events.clear();
    doc.DeleteTasks(1);
    for (int i = 1; i <= 25; ++i) EXPECT_EQ(doc.Task(i), nullptr) << i;
    EXPECT_EQ(doc.CurrentTask(), nullptr);
    EXPECT_EQ(doc.CurrentTaskIndex(), 0);
    EXPECT_TRUE(log.events.empty());
    // The view lives on (the frame owns it now) and may go later without a task.
    EXPECT_EQ(log.liveWindows.size(), 1u);
    // The task is already gone, so the view's destructor must not depend on it.
    delete *log.liveWindows.begin();
}

TEST_F(TaskTableDoc, CommitGridEditOnlyForEnterDataOnAnEntryPanel) {
    struct Case {
        int task;
        int panel;
        bool commits;
    };
    // Committing needs both task 14 and one of the panels 44, 50 and 51; each refused row breaks
    // just one of these conditions.
    const std::vector<Case> cases = {
        {14, 44, true}, {14, 50, true},  {14, 51, true},
        {14, 2, false}, {15, 44, false}, {2, 44, false},
    };
    doc.ShowTask(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "task " << c.task << " panel " << c.panel);
        doc.ShowTask(c.task);
        // Set directly, so that a task can be paired with a panel that is not its own.
        frame.current = c.panel;
        log.events.clear();
        doc.CommitGridEdit();
        EXPECT_EQ(log.Count("finish entry"), c.commits ? 1 : 0);
    }
}

TEST(TaskWindowSlots, AWindowDestroyedElsewhereLeavesNoPointerBehind) {
    EventLog log;
    CTabulorDoc doc;
    FakeTask task(doc, 2, log, nullptr, true);
    auto* w = static_cast<FakeWindow*>(task.CreateView(5));
    ASSERT_EQ(task.OutputWindow(1), w);
    delete w;  // the frame went away with its windows
    EXPECT_EQ(task.OutputWindow(1), nullptr);
    task.ReleaseTaskWindows();
    // The direct delete logs nothing, whereas a window destroyed by its task logs "destroy"; an
    // empty log therefore shows that the release found the slot already cleared.
    EXPECT_TRUE(log.events.empty());
}

TEST(TaskWindowSlots, StoringOverAWindowDestroysTheOldOne) {
    EventLog log;
    CTabulorDoc doc;
    FakeTask task(doc, 5, log, nullptr, true);  // creates its view for any panel, in slot 0
    TaskWindow* first = task.CreateView(13);
    // Panel 99 lands in slot 0 as well, which forces out the view of panel 13.
    TaskWindow* second = task.CreateView(99);
    EXPECT_NE(first, second);
    EXPECT_EQ(task.OutputWindow(0), second);
    EXPECT_EQ(log.events, std::vector<std::string>{"destroy 13"});
    task.ReleaseTaskWindows();
    EXPECT_EQ(log.Count("destroy 99"), 1);
    EXPECT_TRUE(log.liveWindows.empty());
}

}  // namespace
}  // namespace tb::test

namespace tb {
namespace {

TEST(TaskBaseSetup, EveryTaskStartsWithAnEmptySelectionAndItsCaseBuffer) {
    using test::EventLog;
    using test::FakeTask;
    EventLog log;
    CTabulorDoc doc;
    FakeTask task(doc, 2, log, nullptr, true);
    EXPECT_EQ(task.setup.listed, 0);
    EXPECT_EQ(task.setup.conditions, 0);
    EXPECT_EQ(task.setup.omitEmpty, 1);
    // The split below works from this size, so it is checked first.
    EXPECT_EQ(task.setup.floats.size(), static_cast<std::size_t>(kCaseBufferFloats));
    // The buffer is split per computation; 9 variables leave 3199 cases a block.
    EXPECT_EQ(SplitColumns(task.setup.floatCols, task.setup.floats.size(), 9), 3199);
}

}  // namespace
}  // namespace tb
