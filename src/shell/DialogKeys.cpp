#include "shell/DialogKeys.h"

namespace tb {

ReturnPress ButtonForReturn(bool focusOnEnabledButton, bool enabledDefault) {
    if (focusOnEnabledButton) return ReturnPress::FocusedButton;
    return enabledDefault ? ReturnPress::DefaultButton : ReturnPress::Nothing;
}

int StepTabOrder(const std::vector<bool>& takes, int current, bool forward) {
    const int count = static_cast<int>(takes.size());
    if (current < 0 || current >= count) current = forward ? -1 : count;
    for (int step = 1; step <= count; ++step) {
        int i = forward ? current + step : current - step;
        i = ((i % count) + count) % count;
        if (takes[static_cast<std::size_t>(i)]) return i;
    }
    return -1;
}

}  // namespace tb
