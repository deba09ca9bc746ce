/*
 * Keeps the one busy indicator, not owned, that each BusyScope tells of its start and end when
 * set.
 */
#include "platform/Progress.h"

namespace tb {

namespace {
BusyIndicator* g_busy = nullptr;
}

NullProgress& NoProgress() {
    static NullProgress none;
    return none;
}

void SetBusyIndicator(BusyIndicator* indicator) { g_busy = indicator; }

BusyScope::BusyScope() {
    if (g_busy) g_busy->Begin();
}

BusyScope::~BusyScope() {
    if (g_busy) g_busy->End();
}

}  // namespace tb
