/*
 * Checks the rules for switching panels as pure values, without building a window. One test
 * compares the plan for a pair of panels with a table of expected plans; the other checks the
 * table of dialog bars against the panel-to-bar mapping those plans rest on.
 */
#include <gtest/gtest.h>

#include <set>

#include "shell/PanelSwitch.h"

namespace tb {
namespace {

using TC = ToolbarChange;

TEST(PanelSwitch, PlanOfEachKindOfSwitch) {
    struct Case {
        const char* name;
        int from, to;
        PanelSwitchPlan plan;
    };
    // In each plan the last two numbers are the bar to hide and the bar to show, and 0 means leave
    // bars alone. Panels 4 and 6 share bar 155, so both are 0; from 5 to 7 the bar changes, giving
    // 155 and 156.
    const std::vector<Case> cases = {
        {"plain to menu", 3, 2, {true, TC::Hide, 0, 0}},
        {"menu to task panel", 2, 4, {true, TC::Show, 0, 155}},
        {"within one task the bar stays", 4, 6, {true, TC::Keep, 0, 0}},
        {"task panel to menu", 6, 2, {true, TC::Hide, 155, 0}},
        {"task panel to plain view", 9, 3, {true, TC::Hide, 156, 0}},
        {"between tasks", 5, 7, {true, TC::Keep, 155, 156}},
        {"menu to define variables", 2, 45, {false, TC::Show, 0, 200}},
        {"define variables back to a task", 45, 44, {true, TC::Keep, 200, 0}},
        {"panel without bar to one with", 44, 50, {true, TC::Keep, 0, 444}},
        {"mapping shares 209, not 158", 10, 12, {true, TC::Keep, 209, 158}},
        {"factor panels share 403", 39, 47, {true, TC::Keep, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelSwitchPlan p = PlanPanelSwitch(c.from, c.to);
        EXPECT_EQ(p.changeVariablesEnabled, c.plan.changeVariablesEnabled);
        EXPECT_EQ(p.toolbar, c.plan.toolbar);
        EXPECT_EQ(p.hideBar, c.plan.hideBar);
        EXPECT_EQ(p.showBar, c.plan.showBar);
    }
}

TEST(PanelSwitch, EveryBarServesSomePanelAndSomePanelsHaveNone) {
    std::set<int> served;
    // Panels are probed from 0 to 99, so a bar used only by a higher-numbered panel would fail
    // below.
    for (int panel = 0; panel < 100; ++panel) served.insert(PanelBarTemplate(panel));
    ASSERT_EQ(DialogBarTable().size(), 19u);
    std::set<int> bars, ids;
    for (const DialogBarInfo& b : DialogBarTable()) {
        EXPECT_TRUE(served.count(b.templateId)) << b.templateId;
        bars.insert(b.templateId);
        ids.insert(b.barId);
    }
    // Sets drop duplicates, so 19 entries in each prove that no template or bar id repeats.
    EXPECT_EQ(bars.size(), 19u);
    EXPECT_EQ(ids.size(), 19u);
    for (int panel : {2, 3, 23, 41, 44, 51}) EXPECT_EQ(PanelBarTemplate(panel), 0) << panel;
}

}  // namespace
}  // namespace tb
