// The abstract task. The document keeps one object per task index (see TaskTable.h), makes
// it current with ShowTask and starts it; the frame asks it for the views of its panels.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "datastore/CaseMatrix.h"
#include "shell/TaskWindow.h"
#include "shell/VarSelection.h"

namespace tb {

class CTabulorDoc;

class TaskBase {
public:
    static constexpr int kOutputSlots = 8;

    explicit TaskBase(CTabulorDoc& doc);
    // Frees the task's buffers. It does not destroy output windows; it only forgets them.
    virtual ~TaskBase();
    TaskBase(const TaskBase&) = delete;
    TaskBase& operator=(const TaskBase&) = delete;

    // Creates the view of one of the task's panels (not its window: the frame makes that)
    // and stores it in the output slot of that panel. For a panel the task does not own it
    // shows "Invalid task view" and returns null.
    virtual TaskWindow* CreateView(int panelId) = 0;
    // Shows the default result panel (sets up the dialog bar, switches the frame).
    virtual void ShowResults() = 0;
    // Frees result buffers the task may drop.
    virtual void ReleaseResults() = 0;
    // Runs the analysis on the current setup and keeps the results.
    virtual void Compute() = 0;
    // Begins the task from its menu command. Non-zero: running, and the frame shows one of
    // its panels. 0: cancelled or impossible; the document then starts the menu task.
    virtual int Start() = 0;
    // The "Change variables" command: the variable dialog again, then recompute and show.
    virtual void ChangeVariables() = 0;

    // Destroys every output window in slot order and clears the slots.
    void ReleaseTaskWindows();

    TaskWindow* OutputWindow(int slot) const;
    // Keeps `window` in `slot`; a different window already there is destroyed first.
    void StoreOutputWindow(int slot, TaskWindow* window);
    // CreateView's common end: the view made for a panel goes to its slot and is returned;
    // no view (a panel the task does not own) shows "Invalid task view" and gives null.
    TaskWindow* AdoptView(int slot, TaskWindow* view);

    // The selection block's spare count: the data set's variable count at the task's last
    // set-up; ShowTask stores -1 so the next dialog rebuilds its list.
    int SpareCount() const { return selection.spareCount; }
    void SetSpareCount(int count) { selection.spareCount = count; }

    CTabulorDoc& Document() const { return *doc_; }

    // Another variable count than at the task's last set-up means other variables: the last
    // choice is forgotten and the dialog's list rebuilt, its search ended.
    void ForgetChoiceOfOtherVariables();
    // The start of a task that computes on its dialog's choice: `chooseAndCompute` runs the
    // dialog, on the last choice when the task is shown again over the same variables (else
    // on an empty one), until it computes or is cancelled (0); then the views are updated and
    // `showFirst` shows the first panel. 1 when shown.
    int StartOnChoice(const std::function<int(bool restore)>& chooseAndCompute,
                      const std::function<void()>& showFirst);

    int selectionMade = 0;      // 1 after a confirmed variable dialog since last made current
    int reopened = 0;           // 1 when ShowTask showed an existing object again
    int taskIndex = 0;          // set by ShowTask
    int previousTaskIndex = 0;  // the task current before this one was shown

    // The analysis setup: chosen variables, conditions, case range, and the case buffer of
    // 32,000 values with its 600-entry column table, reused by every computation.
    CaseMatrix setup;
    // The block the task's variable dialogs work through, on a copy of the setup.
    VarSelection selection;

private:
    void Forget(int slot);

    CTabulorDoc* doc_;
    std::array<TaskWindow*, kOutputSlots> windows_{};

    friend class TaskWindow;
};

}  // namespace tb
