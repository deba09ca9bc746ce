/*
 * Keeps the document's task objects and switches the frame from one to the next. ShowTask builds a
 * task through the factory the first time it is wanted, then reuses it from tasks_ until
 * DeleteTasks drops it. currentTask_ is a plain pointer into that table and changes together with
 * currentTaskIndex_; both are cleared before the task they name is deleted. When a task's Start
 * fails, the menu task takes its place.
 */
#include "shell/CTabulorDoc.h"

#include "shell/CommandIds.h"
#include "shell/PanelHost.h"

namespace tb {

namespace {

bool IsEntryPanel(int panelId) {
    return panelId == 44 || panelId == 50 || panelId == 51;
}

}  // namespace

CTabulorDoc::CTabulorDoc() = default;

CTabulorDoc::~CTabulorDoc() {
    DeleteTasks(1);
    DeleteContents();
}

TaskBase* CTabulorDoc::Task(int index) const {
    return index >= 1 && index <= kTaskCount ? tasks_[index].get() : nullptr;
}

std::unique_ptr<TaskBase> CTabulorDoc::CreateTask(int index) {
    if (!TaskInfoOf(index).className || !factory_) return nullptr;
    return factory_(index, *this);
}

// Releasing windows while the frame shows one of them would leave the frame on a dead view:
// the frame goes to the menu panel first.
void CTabulorDoc::ReleaseWindowsOf(TaskBase& task) {
    if (frame_ && frame_->CurrentPanel() != kPanelMenu && frame_->CurrentPanel() != kPanelPlain)
        frame_->SwitchPanel(kPanelMenu);
    task.ReleaseTaskWindows();
}

int CTabulorDoc::ShowTask(int index) {
    if (index < 1 || index > kTaskCount) return -1;
    // Asked before any state changes, so a refusal leaves the current task as it was.
    if (frame_ && !frame_->LeaveCurrentView()) return -1;
    TaskBase* previousTask = currentTask_;
    int previousIndex = currentTaskIndex_;

    TaskBase* task = tasks_[index].get();
    if (task) {
        // Choosing the current task again keeps its selection; coming from another task clears it.
        if (index != previousIndex) task->selectionMade = 0;
        task->reopened = 1;
    } else {
        std::unique_ptr<TaskBase> made = CreateTask(index);
        if (!made) {
            // The frame has already agreed to leave its view, so it must be told that the switch
            // is off.
            if (frame_) frame_->StayOnCurrentView();
            return -1;
        }
        task = made.get();
        tasks_[index] = std::move(made);
        task->selectionMade = 0;
    }

    // The menu shows while the task starts.
    if (frame_ && index != kTaskMenu) frame_->SwitchPanel(kPanelMenu);
    // When the current task is chosen again, this releases its own windows before it starts anew.
    if (previousIndex > kTaskMenu && previousTask) ReleaseWindowsOf(*previousTask);

    task->taskIndex = index;
    task->previousTaskIndex = previousIndex;
    currentTask_ = task;
    currentTaskIndex_ = index;
    task->SetSpareCount(-1);
    if (task->Start()) return index;

    // The caller still gets the requested index; CurrentTaskIndex tells which task is really
    // current.
    StartMenuTask(index);
    return index;
}

// The fall-back when a task could not start.
void CTabulorDoc::StartMenuTask(int previousIndex) {
    if (!tasks_[kTaskMenu]) {
        tasks_[kTaskMenu] = CreateTask(kTaskMenu);
        // Without a menu task, the task that failed to start stays current.
        if (!tasks_[kTaskMenu]) return;
        tasks_[kTaskMenu]->previousTaskIndex = previousIndex;
    }
    TaskBase* menu = tasks_[kTaskMenu].get();
    menu->taskIndex = kTaskMenu;
    currentTask_ = menu;
    currentTaskIndex_ = kTaskMenu;
    menu->SetSpareCount(-1);
    menu->Start();
}

void CTabulorDoc::DeleteTasks(int all) {
    int first = all ? kTaskMenu : kTaskMenu + 1;
    for (int i = first; i <= kTaskCount; ++i) {
        if (!tasks_[i]) continue;
        if (!all) ReleaseWindowsOf(*tasks_[i]);
        if (currentTask_ == tasks_[i].get()) {
            currentTask_ = nullptr;
            currentTaskIndex_ = 0;
        }
        tasks_[i].reset();
    }
}

void CTabulorDoc::CommitGridEdit() {
    if (currentTaskIndex_ != kTaskDataEntry || !frame_ || !IsEntryPanel(frame_->CurrentPanel()))
        return;
    // A current task that does not implement PendingEntryOwner is passed over.
    if (auto* owner = dynamic_cast<PendingEntryOwner*>(currentTask_)) owner->FinishPendingEntry();
}

void CTabulorDoc::UpdateAllViews() {
    if (frame_) frame_->UpdateViews();
}

}  // namespace tb
