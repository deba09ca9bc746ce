// Where the keys of a dialog or a form go, as data: the button Return presses, and the control
// Tab and Shift+Tab move to in a form's own order.
#pragma once

#include <vector>

namespace tb {

// Return presses the push button that has the focus, as in every dialog; elsewhere the
// dialog's default button, when it has an enabled one.
enum class ReturnPress { FocusedButton, DefaultButton, Nothing };
ReturnPress ButtonForReturn(bool focusOnEnabledButton, bool enabledDefault);

// Tab (forward) or Shift+Tab from control `current` of a form's Tab order, going round at
// either end: the nearest control that `takes` the focus (shown, enabled, taking Tab). From a
// control outside the order (-1) the first or the last that takes it; -1 when none does.
int StepTabOrder(const std::vector<bool>& takes, int current, bool forward);

}  // namespace tb
