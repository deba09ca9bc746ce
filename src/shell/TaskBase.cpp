#include "shell/TaskBase.h"

#include "platform/Reporter.h"
#include "shell/CTabulorDoc.h"

namespace tb {

TaskWindow::~TaskWindow() {
    if (owner_) owner_->Forget(slot_);
}

TaskBase::TaskBase(CTabulorDoc& doc) : doc_(&doc) {
    selection.document = &doc;
    selection.dataSet = &doc.dataSet;
    setup.listed = setup.conditions = setup.firstCondition = 0;
    setup.omitEmpty = 1;
    setup.floats.assign(kCaseBufferFloats, 0.0f);
    setup.floatCols.reserve(kMaxColumnVars);
}

TaskBase::~TaskBase() {
    // The frame may already have destroyed the windows, or will; either way they no
    // longer belong to a task.
    for (TaskWindow*& w : windows_) {
        if (w) w->owner_ = nullptr;
        w = nullptr;
    }
}

void TaskBase::ReleaseTaskWindows() {
    for (int slot = 0; slot < kOutputSlots; ++slot) {
        TaskWindow* w = windows_[slot];
        if (!w) continue;
        Forget(slot);
        w->DestroyWindow();
    }
}

TaskWindow* TaskBase::OutputWindow(int slot) const {
    return slot >= 0 && slot < kOutputSlots ? windows_[slot] : nullptr;
}

void TaskBase::StoreOutputWindow(int slot, TaskWindow* window) {
    if (slot < 0 || slot >= kOutputSlots) return;
    if (TaskWindow* old = windows_[slot]; old && old != window) {
        Forget(slot);
        old->DestroyWindow();
    }
    if (window) {
        if (window->owner_ && window->owner_ != this)
            window->owner_->Forget(window->slot_);
        else if (window->owner_ == this && window->slot_ != slot)
            Forget(window->slot_);
        window->owner_ = this;
        window->slot_ = slot;
    }
    windows_[slot] = window;
}

void TaskBase::Forget(int slot) {
    if (slot < 0 || slot >= kOutputSlots) return;
    if (TaskWindow* w = windows_[slot]) {
        w->owner_ = nullptr;
        w->slot_ = -1;
    }
    windows_[slot] = nullptr;
}

void TaskBase::ForgetChoiceOfOtherVariables() {
    const int count = Document().dataSet.header.NumVars();
    if (SpareCount() == count) return;
    SetSpareCount(count);
    selection.shownCount = -1;
    selection.searchActive = 0;
    selectionMade = 0;
}

int TaskBase::StartOnChoice(const std::function<int(bool restore)>& chooseAndCompute,
                            const std::function<void()>& showFirst) {
    ForgetChoiceOfOtherVariables();
    const bool restore = reopened && selectionMade;
    if (!restore) setup.CopySelectionFrom(CaseMatrix{});
    if (!chooseAndCompute(restore)) return 0;
    Document().UpdateAllViews();
    showFirst();
    return 1;
}

TaskWindow* TaskBase::AdoptView(int slot, TaskWindow* view) {
    if (!view) {
        ReportMessage("Invalid task view", {}, MsgIcon::Warning);
        return nullptr;
    }
    StoreOutputWindow(slot, view);
    return view;
}

}  // namespace tb
