// The main frame's commands that start a task or open a dialog on the open data set: their
// caption (the name every refusal shows), the checks they run in order, and what they start.
#pragma once

#include <cstdint>
#include <span>

#include "shell/AvailabilityChecks.h"

namespace tb {

// One check of a command. Checks that show the caption use the command's caption; "plain"
// ones show a message without caption.
enum class CommandCheck {
    Mask,               // CheckTaskAllowed with the command's mask bit
    AnalysisFile,       // CheckOpenAnalysisFile
    VariablesAndCases,  // CheckVariablesAndCases
    Open,               // "You must open a file first."
    OpenPlain,          // the same, plain
    Variables,          // "You must define variables first."
    MapAttached,        // the data set must be attached to a map file
    CaseNameEnabled,    // a case-name variable must be set
    CaseNameInRange,    // the case-name variable must be one of the variables (plain)
    CurrentFormat,      // version 4 or later (plain)
    TimeFile,           // a Time/History file must be attached
};

// The dialogs and wizards the frame's commands open.
enum class FrameDialog {
    None,  // the command starts a task
    FileSettings,
    FileNotes,
    VariableList,
    CaseNames,
    ProgramSettings,
    StatisticalDefaults,
    SurveyOptions,
    NewFile,
    NewFileWizard,
    CopyOrMerge,  // the chooser: 0 cancelled, 1 copy variables, 2 merge files
    MoveVariables,
    MergeFiles,
    SubsetFile,
};

struct FrameCommand {
    int id = 0;
    const char* caption = "";
    std::uint32_t mask = 0;  // for CommandCheck::Mask
    int task = 0;            // the task index it shows; 0 for a dialog
    FrameDialog dialog = FrameDialog::None;
    std::span<const CommandCheck> checks;
};

// The command of `id`, or null when it is not one of these.
const FrameCommand* FindFrameCommand(int id);
std::span<const FrameCommand> FrameCommands();

// Runs the command's checks in order: true when all pass, false after the first refusal.
bool RunCommandChecks(const DataSetFacts& facts, const FrameCommand& command);

namespace checkmsg {
inline constexpr const char* kNeedsMapFile =
    "This task requires the data file to be attached to a special map file, as the sample "
    "STATES.tb4 is.";
inline constexpr const char* kNeedsCaseName =
    "This task requires the Case Name variable enabled (in File Settings).";
inline constexpr const char* kNeedsTb4 =
    "You must use 'Save As' to convert this file to TB4 format before using Vova-Zozorazo.";
inline constexpr const char* kNeedsTimeFile = "This task requires Time/History file.";
inline constexpr const char* kCaseNameNotSet = "File must have the case name variable set.";
}  // namespace checkmsg

}  // namespace tb
