// The frame's commands that start tasks and open dialogs, after their checks on the open data
// set. A command whose task or dialog is not there is unavailable: shown disabled, and not
// taken when it arrives anyway.
#include "platform/Reporter.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/CommandIds.h"
#include "shell/TaskTable.h"

namespace tb {

namespace {

// OnSurveyOptions compares the open data set's version with this limit: 104 gets the dialog, 103
// the refusal message.
constexpr int kSurveyLayoutVersion = 104;

}  // namespace

// An empty runner erases the entry instead of being stored, so RunDialog can call whatever it
// finds in the map without testing it.
void CMainFrame::SetDialogRunner(FrameDialog dialog, DialogRunner runner) {
    if (runner)
        dialogs_[dialog] = std::move(runner);
    else
        dialogs_.erase(dialog);
    // Availability depends on the runners, so the command states are refreshed after a removal as
    // well as after an addition.
    UpdateCommandUI();
}

// The command table decides first: an entry that names a dialog is judged by that dialog alone,
// otherwise by its task. Ids outside the table go to the switch, and one that neither knows counts
// as available.
bool CMainFrame::CommandAvailable(int id) const {
    if (const FrameCommand* command = FindFrameCommand(id)) {
        if (command->dialog != FrameDialog::None) return HasDialog(command->dialog);
        return taskReady_ ? taskReady_(command->task) : TaskCanStart(command->task);
    }
    switch (id) {
        case kCmdFileNew:
            return HasDialog(FrameDialog::NewFile);
        case kCmdFileNewWizard:
            return HasDialog(FrameDialog::NewFileWizard);
        case kCmdSurveyOptions:
            return HasDialog(FrameDialog::SurveyOptions);
        case kCmdCopyVarMergeFiles:
            // The chooser offers only the jobs that have their dialogs.
            return HasDialog(FrameDialog::CopyOrMerge) &&
                   (HasDialog(FrameDialog::MoveVariables) || HasDialog(FrameDialog::MergeFiles));
        case kCmdSubsetFile:
            return HasDialog(FrameDialog::SubsetFile);
        default:
            return true;
    }
}

// A missing runner gives 0, just like a runner that returns 0, so callers that test the result do
// nothing further in either case.
int CMainFrame::RunDialog(FrameDialog dialog) {
    auto it = dialogs_.find(dialog);
    return it == dialogs_.end() ? 0 : it->second();
}

// The result tells whether the command was taken, not whether it succeeded: false means
// unavailable, while a failed check still returns true.
bool CMainFrame::RunFrameCommand(const FrameCommand& command) {
    if (!CommandAvailable(command.id)) return false;
    if (!RunCommandChecks(FactsOf(doc_), command)) return true;
    if (command.task) {
        doc_.ShowTask(command.task);
        return true;
    }
    // Dialogs that change settings save them themselves, on OK only.
    RunDialog(command.dialog);
    return true;
}

void CMainFrame::OnFileNew() {
    doc_.ShowTask(kTaskMenu);
    // The menu task has already been asked for here, so a cancelled or failed save ends the
    // command without the dialog.
    if (!doc_.SaveModified()) return;
    RunDialog(FrameDialog::NewFile);
}

void CMainFrame::OnFileNewWizard() {
    doc_.ShowTask(kTaskMenu);
    if (!doc_.SaveModified()) return;
    RunDialog(FrameDialog::NewFileWizard);
}

void CMainFrame::OnSurveyOptions() {
    constexpr const char* kCaption = "Survey/Test Settings";
    const DataSetFacts facts = FactsOf(doc_);
    if (!facts.open) {
        ReportMessage("You must open a Survey/Test file first.", kCaption, MsgIcon::None);
    } else if (facts.version >= kSurveyLayoutVersion) {
        RunDialog(FrameDialog::SurveyOptions);
        update();
    } else {
        ReportMessage("Task is only available for Survey/Test files.", kCaption, MsgIcon::None);
    }
}

void CMainFrame::OnCopyVarMergeFiles() {
    doc_.ShowTask(kTaskMenu);
    const int choice = RunDialog(FrameDialog::CopyOrMerge);
    // 1 moves variables into the open file and 2 merges files; any other answer, including the 0
    // of a missing chooser, only restores the focus.
    if (choice == 1) {
        if (!doc_.dataSet.open) {
            ReportMessage("You must open (or create) the file you want to move variables TO first.",
                          "Move Variables", MsgIcon::None);
        } else if (doc_.MakeWorkingCopy()) {
            // The working copy exists by now, so the dialog's changes stay out of the file the
            // user opened.
            if (RunDialog(FrameDialog::MoveVariables)) doc_.SetModifiedFlag();
        }
    } else if (choice == 2) {
        if (doc_.dataSet.open && doc_.dataSet.header.Version() > 100) {
            ReportMessage(
                "Task is not available for Survey/Test files.\r\nUse the Survey/Test Settings "
                "task to combine the set of survey or test respondents.",
                "Merge Files", MsgIcon::None);
        } else if (doc_.SaveModified()) {
            doc_.CloseDataSet();
            // CloseDataSet clears the modified flag, so the flag for a merged result can only be
            // set after it.
            if (RunDialog(FrameDialog::MergeFiles)) doc_.SetModifiedFlag();
        }
    }
    setFocus();
}

void CMainFrame::OnSubsetFile() {
    if (!CheckOpenAnalysisFile(FactsOf(doc_), "Subset File")) return;
    doc_.ShowTask(kTaskMenu);
    if (!doc_.dataSet.open) {
        ReportMessage("You must open the file you want to create a subset from.");
    } else if (doc_.dataSet.header.NumCases() <= 0) {
        ReportMessage("Current file has no cases.");
    } else if (doc_.SaveModified()) {
        // Tested after SaveModified, which also lets the command go on when the user declines to
        // save; a data set without a name of its own has only its working file as path.
        if (doc_.filePath.empty() || doc_.dataSet.needsNewName)
            ReportMessage(
                "You must name your new file (by Saving it) before using it to create a subset.");
        else
            RunDialog(FrameDialog::SubsetFile);
    }
    setFocus();
}

}  // namespace tb
