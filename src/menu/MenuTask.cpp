#include "menu/MenuTask.h"

#include "shell/CommandIds.h"
#include "menu/MenuView.h"
#include "shell/PanelHost.h"
#include "shell/TaskTable.h"

namespace tb {

TaskWindow* MenuTask::CreateView(int panelId) {
    if (panelId != kPanelMenu) return AdoptView(0, nullptr);
    return AdoptView(TaskInfoOf(kTaskMenu).SlotOf(panelId), new MenuView(Document(), *this));
}

void MenuTask::ShowResults() {
    SwitchMainPanel(kPanelMenu);
}

int MenuTask::Start() {
    SwitchMainPanel(kPanelMenu);
    return 1;
}

}  // namespace tb
