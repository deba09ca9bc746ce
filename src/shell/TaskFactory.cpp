#include "shell/TaskFactory.h"

#include "shell/DialogBarRegistry.h"
#include "shell/PlaceholderTask.h"
#include "shell/TaskTable.h"

namespace tb {

std::unique_ptr<TaskBase> MakeTask(int index, CTabulorDoc& doc) {
    if (!TaskInfoOf(index).className) return nullptr;
    // Each task's own class takes its index here as it is written.
    return std::make_unique<PlaceholderTask>(doc, index);
}

void RegisterTaskDialogBars(DialogBarRegistry& registry) {
    // Each task registers its bar's builder here as it is written.
    (void)registry;
}

}  // namespace tb
