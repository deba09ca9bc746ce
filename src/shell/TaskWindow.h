// An output window of a task, as the task framework sees it. The UI's views implement it.
#pragma once

namespace tb {

class TaskBase;

class TaskWindow {
public:
    TaskWindow() = default;
    TaskWindow(const TaskWindow&) = delete;
    TaskWindow& operator=(const TaskWindow&) = delete;

    // Destroys the window; the object frees itself then or soon after. The caller must not
    // use the pointer afterwards.
    virtual void DestroyWindow() = 0;

protected:
    // Clears the owning task's slot, so a task never keeps a pointer to a dead window.
    virtual ~TaskWindow();

private:
    friend class TaskBase;
    TaskBase* owner_ = nullptr;
    int slot_ = -1;
};

}  // namespace tb
