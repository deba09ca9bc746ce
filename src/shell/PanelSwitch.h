// The frame's panel rules: which dialog bar serves which panel, and what a switch from one
// panel to another does to the toolbar, the Change variables command and the bars.
#pragma once

#include <array>
#include <span>

namespace tb {

struct DialogBarInfo {
    int templateId;
    int barId;                  // the control-bar id
    std::array<int, 6> panels;  // the panels it serves; 0 = unused entry
};

// The dialog bars in the order the frame creates them.
std::span<const DialogBarInfo> DialogBarTable();

// The template of the bar that serves `panelId`; 0 when the panel has none.
int PanelBarTemplate(int panelId);

enum class ToolbarChange { Keep, Show, Hide };

struct PanelSwitchPlan {
    bool changeVariablesEnabled = true;
    ToolbarChange toolbar = ToolbarChange::Keep;
    int hideBar = 0;  // template of the bar to hide, 0 none
    int showBar = 0;  // template of the bar to show, 0 none
};

// What switching from `previousPanel` to `panelId` does (the views aside). A bar shared by
// both panels is neither hidden nor shown again.
PanelSwitchPlan PlanPanelSwitch(int previousPanel, int panelId);

}  // namespace tb
