#include "shell/PanelHost.h"

namespace tb {

namespace {
PanelHost* g_mainHost = nullptr;
}

PanelHost* MainPanelHost() {
    return g_mainHost;
}
void SetMainPanelHost(PanelHost* host) {
    g_mainHost = host;
}

int SwitchMainPanel(int panelId) {
    return g_mainHost ? g_mainHost->SwitchPanel(panelId) : -1;
}

}  // namespace tb
