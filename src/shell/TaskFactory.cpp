#include "shell/TaskFactory.h"

#include "analyses/basic/AnalyzerTask.h"
#include "analyses/basic/AnalyzerViews.h"
#include "analyses/basic/CorreTask.h"
#include "analyses/basic/CorreText.h"
#include "analyses/basic/RegressRun.h"
#include "analyses/basic/RegressTask.h"
#include "shell/DialogBarRegistry.h"
#include "shell/MenuTask.h"
#include "shell/PlaceholderTask.h"
#include "shell/TaskTable.h"

namespace tb {

std::unique_ptr<TaskBase> MakeTask(int index, CTabulorDoc& doc) {
    if (!TaskInfoOf(index).className) return nullptr;
    // Each task's own class takes its index here as it is written.
    if (index == 6) return std::make_unique<CorreTask>(doc);
    if (index == 7) return std::make_unique<RegressTask>(doc);
    if (index == 8) return std::make_unique<AnalyzerTask>(doc);
    if (index == kTaskMenu) return std::make_unique<MenuTask>(doc);
    return std::make_unique<PlaceholderTask>(doc, index);
}

bool TaskCanStart(int index) {
    switch (index) {
        case 13:  // codebook
        case 14:  // enter data
        case 15:  // list data
        case 17:  // recode
        case 19:  // the advanced analyses
        case 20:
        case 21:
        case 22:
        case 24:
        case 25:
            return false;
        default:
            return TaskInfoOf(index).className != nullptr;
    }
}

void RegisterTaskDialogBars(DialogBarRegistry& registry) {
    // Each task registers its bar's builder here as it is written.
    registry.Register(kAnalyzerBar, BuildAnalyzerBar);
    registry.Register(kCorreBar, BuildCorreBar);
    registry.Register(kRegressBar, BuildRegressBar);
}

}  // namespace tb
