/*
 * Maps the current task to a help topic and then to the number for the help engine, with 0
 * standing for no help at both steps.
 */
#include "shell/HelpContext.h"

#include "shell/TaskTable.h"

namespace tb {

namespace {

constexpr int kExhibraCommand = 32849;
constexpr int kMenuTopic = 32832;
constexpr int kSurveyLayoutVersion = 104;

}  // namespace

int HelpTopicCommand(int taskIndex, int version, bool presentation) {
    if (taskIndex == kTaskMenu) return presentation ? kExhibraCommand : kMenuTopic;
    const int command = TaskInfoOf(taskIndex).command;  // 0 for 18, 23 and outside 1..25
    if (command == 0) return 0;
    const bool entryTask = taskIndex == 14 || taskIndex == 15 || taskIndex == 16;
    return entryTask && version == kSurveyLayoutVersion ? command + 100 : command;
}

// The 0 is returned before the offset is added, or a task without a topic would yield 0x10000 and
// look valid. The menu outside Exhibra mode gives 32832 + 65536 = 98368.
int HelpContext(int taskIndex, int version, bool presentation) {
    const int topic = HelpTopicCommand(taskIndex, version, presentation);
    if (topic == 0) return 0;
    const bool exhibraTopic = presentation && taskIndex != kTaskMenu;
    return topic + (exhibraTopic ? 0x12000 : 0x10000);
}

}  // namespace tb
