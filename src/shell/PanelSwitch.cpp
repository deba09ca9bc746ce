#include "shell/PanelSwitch.h"

#include "shell/CommandIds.h"

#include <array>

namespace tb {

namespace {

constexpr std::array<DialogBarInfo, 19> kBars = {{
    {155, 59394}, {156, 59395}, {178, 59402}, {158, 59397}, {209, 59398},
    {148, 59399}, {152, 59396}, {159, 59400}, {157, 59401}, {378, 59409},
    {398, 59410}, {401, 59411}, {403, 59413}, {404, 59414}, {449, 59415},
    {172, 59403}, {216, 59407}, {200, 59404}, {444, 59406},
}};

constexpr int kPanelDefineVariables = 45;  // Change variables is greyed there

bool IsTaskPanel(int panelId) { return panelId != kPanelMenu && panelId != kPanelPlain; }

}  // namespace

std::span<const DialogBarInfo> DialogBarTable() { return kBars; }

int PanelBarTemplate(int panelId) {
    switch (panelId) {
    case 4: case 5: case 6: return 155;
    case 7: case 8: case 9: return 156;
    case 10: case 11: return 209;
    case 12: return 158;
    case 13: return 148;
    case 14: return 159;
    case 15: case 16: case 17: case 18: return 157;
    case 19: return 152;
    case 20: case 21: case 22: return 178;
    case 24: case 25: return 378;
    case 26: case 27: case 28: return 398;
    case 29: case 30: case 31: return 404;
    case 32: case 33: case 34: case 35: case 36: return 401;
    case 37: case 38: case 39: case 47: case 48: case 49: return 403;
    case 55: case 56: case 57: return 449;
    case 40: return 172;
    case 42: return 216;
    case 45: return 200;
    case 50: return 444;
    default: return 0;
    }
}

PanelSwitchPlan PlanPanelSwitch(int previousPanel, int panelId) {
    PanelSwitchPlan plan;
    plan.changeVariablesEnabled = panelId != kPanelDefineVariables;
    if (!IsTaskPanel(panelId))
        plan.toolbar = ToolbarChange::Hide;
    else if (!IsTaskPanel(previousPanel))
        plan.toolbar = ToolbarChange::Show;
    int oldBar = PanelBarTemplate(previousPanel);
    int newBar = PanelBarTemplate(panelId);
    if (oldBar != newBar) {
        plan.hideBar = oldBar;
        if (panelId != kPanelMenu) plan.showBar = newBar;
    }
    return plan;
}

}  // namespace tb
