// Enter Data (task 14) and List Data (task 15): the setup dialog chooses the cases, variables,
// order and form of a run; the task keeps the shared entry state and the grid panel 44 that
// shows it. List Data is read-only.
#pragma once

#include "entry/EntrySetup.h"
#include "entry/EntryState.h"
#include "recode/RecodeExecutor.h"
#include "shell/CTabulorDoc.h"
#include "shell/TaskBase.h"

namespace tb {

inline constexpr int kEntryGridPanel = 44;
inline constexpr int kTaskListData = 15;
inline constexpr char kNeedVariablesMessage[] = "Variables must be defined before data can be entered.";
inline constexpr char kVersion4Message[] = "Must be version 4";
inline constexpr char kNoEntryColumnsMessage[] = "None of the variables allow data entry.";
inline constexpr char kBadOrderMessage[] = "The case order of this file cannot be read.";

class CUGDataView;
class QuestionEntry;

class DataEntryTask final : public TaskBase, public PendingEntryOwner {
public:
    DataEntryTask(CTabulorDoc& doc, int index);

    TaskWindow* CreateView(int panelId) override;
    void ShowResults() override;
    void ReleaseResults() override;
    void Compute() override {}
    int Start() override;
    void ChangeVariables() override;
    void FinishPendingEntry() override;

    // Runs the setup dialog once and takes its choices. False on Cancel.
    bool RunSetupDialog();
    // Takes `choices` into the entry state (case mode, form, columns' source, order).
    void TakeChoices();
    // Builds the run's columns and rows from the file and the choices. False after a message.
    bool BuildEntryLists();
    // The update when the grid is left (once per panel).
    bool UpdateDependentRecodes();
    // After the update has ended the run, when its panel stays shown after all (a close or
    // switch given up): the run goes on over the rows the update left.
    void ResumeRun();
    bool Listing() const { return index_ == kTaskListData; }
    // The panel of the run's form: 44 the grid, 51 the grid with questions, 50 by case.
    int EntryPanel() const;

    EntryState state;
    EntryChoices choices;
    RecodeExecutor runner;
    CUGDataView* view = nullptr;  // the grid panel shown last (44 or 51)
    QuestionEntry* questionView = nullptr;

private:
    int index_;
    int seenVariables_ = -1;
};

}  // namespace tb
