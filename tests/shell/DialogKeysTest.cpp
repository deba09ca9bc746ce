// Where Return and Tab go in a dialog or form, without widgets.
#include <gtest/gtest.h>

#include <vector>

#include "shell/DialogKeys.h"

namespace tb {
namespace {

// Return presses the button that has the focus, default or not; elsewhere the default, when
// there is one to press.
TEST(DialogKeys, ReturnPressesTheFocusedButtonElseTheDefault) {
    const struct {
        bool onButton, withDefault;
        ReturnPress want;
    } cases[] = {
        {true, true, ReturnPress::FocusedButton},
        {true, false, ReturnPress::FocusedButton},
        {false, true, ReturnPress::DefaultButton},
        {false, false, ReturnPress::Nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.onButton) + " " + std::to_string(c.withDefault));
        EXPECT_EQ(ButtonForReturn(c.onButton, c.withDefault), c.want);
    }
}

// Tab goes round a form's order at either end and passes over the controls that take no
// focus (hidden, disabled); from outside the order it starts at the first or the last.
TEST(DialogKeys, TabGoesRoundTheOrderPastControlsThatTakeNoFocus) {
    const std::vector<bool> some = {true, false, true, true, false};
    const std::vector<bool> one = {false, true, false};
    const std::vector<bool> none = {false, false};
    const struct {
        const std::vector<bool>* takes;
        int current;
        bool forward;
        int want;
    } cases[] = {
        {&some, 0, true, 2},   {&some, 2, true, 3},   {&some, 3, true, 0},
        {&some, 0, false, 3},  {&some, 2, false, 0},  {&some, 1, true, 2},
        {&some, -1, true, 0},  {&some, -1, false, 3}, {&some, 9, true, 0},
        {&one, 1, true, 1},    {&one, 1, false, 1},   {&one, -1, false, 1},
        {&none, 0, true, -1},  {&none, -1, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + (c.forward ? " forward" : " back"));
        EXPECT_EQ(StepTabOrder(*c.takes, c.current, c.forward), c.want);
    }
    const std::vector<bool> empty;
    EXPECT_EQ(StepTabOrder(empty, -1, true), -1);
    EXPECT_EQ(StepTabOrder(empty, 0, false), -1);
}

}  // namespace
}  // namespace tb
