#include "shell/PlaceholderTask.h"

#include "shell/CTabulorView.h"
#include "shell/PanelHost.h"

namespace tb {

PlaceholderTask::PlaceholderTask(CTabulorDoc& doc, int index)
    : TaskBase(doc), info_(TaskInfoOf(index)) {}

TaskWindow* PlaceholderTask::CreateView(int panelId) {
    if (info_.silentViews) return nullptr;
    int slot = info_.SlotOf(panelId);
    if (slot < 0) return AdoptView(slot, nullptr);
    return AdoptView(slot, new CTabulorView);
}

int PlaceholderTask::Start() {
    if (!info_.DefaultPanel()) return 0;
    ShowResults();
    return 1;
}

void PlaceholderTask::ShowPanel(int panelId) {
    int panel = panelId < 0 ? info_.DefaultPanel() : panelId;
    if (panel) SwitchMainPanel(panel);
}

}  // namespace tb
