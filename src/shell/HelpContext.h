// Help on the current task (F1): the help topic is the command that starts the task.
#pragma once

namespace tb {

inline constexpr const char* kNoHelpText = "Help is not available on this topic";

// The command id naming the help topic of task `taskIndex`, or 0 when the task has none.
// The menu task's topic is the Exhibra mode command in that mode. For the data-entry, list
// and define tasks of a current-layout survey/test file (version 104) the id is 100 higher.
int HelpTopicCommand(int taskIndex, int version, bool presentation);

// The context handed to the help engine: the topic + 0x10000, or + 0x12000 in Exhibra mode
// for every task but the menu; 0 when the task has no topic.
int HelpContext(int taskIndex, int version, bool presentation);

}  // namespace tb
