// Stands in for a task whose own class has not been written yet: it owns the panels of its
// index, shows a blank view on them and says nothing to the user.
#pragma once

#include "shell/TaskBase.h"
#include "shell/TaskTable.h"

namespace tb {

class PlaceholderTask final : public TaskBase {
public:
    PlaceholderTask(CTabulorDoc& doc, int index);

    TaskWindow* CreateView(int panelId) override;
    void ShowResults() override { ShowPanel(-1); }
    void ReleaseResults() override {}
    void Compute() override {}
    // Shows the default panel; 0 for a task without views.
    int Start() override;
    void ChangeVariables() override {}

    // -1: the default panel.
    void ShowPanel(int panelId);

private:
    const TaskInfo& info_;
};

}  // namespace tb
