#include "shell/PanelSwitch.h"

#include "shell/CommandIds.h"

namespace tb {

namespace {

// In the order the frame creates them.
constexpr std::array<DialogBarInfo, 19> kBars = {{
    {155, 59394, {4, 5, 6}},
    {156, 59395, {7, 8, 9}},
    {178, 59402, {20, 21, 22}},
    {158, 59397, {12}},
    {209, 59398, {10, 11}},
    {148, 59399, {13}},
    {152, 59396, {19}},
    {159, 59400, {14}},
    {157, 59401, {15, 16, 17, 18}},
    {378, 59409, {24, 25}},
    {398, 59410, {26, 27, 28}},
    {401, 59411, {32, 33, 34, 35, 36}},
    {403, 59413, {37, 38, 39, 47, 48, 49}},
    {404, 59414, {29, 30, 31}},
    {449, 59415, {55, 56, 57}},
    {172, 59403, {40}},
    {216, 59407, {42}},
    {200, 59404, {45}},
    {444, 59406, {50}},
}};

constexpr int kPanelDefineVariables = 45;  // Change variables is greyed there

bool IsTaskPanel(int panelId) {
    return panelId != kPanelMenu && panelId != kPanelPlain;
}

}  // namespace

std::span<const DialogBarInfo> DialogBarTable() {
    return kBars;
}

int PanelBarTemplate(int panelId) {
    if (panelId <= 0) return 0;
    for (const DialogBarInfo& bar : kBars)
        for (int p : bar.panels)
            if (p == panelId) return bar.templateId;
    return 0;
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
