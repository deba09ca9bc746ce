// The single document: the open data set, its notes, the program's folders and settings,
// and the table of task objects with the current task.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "datastore/DataSetFile.h"
#include "shell/CommandRouter.h"
#include "shell/TaskBase.h"
#include "shell/TaskTable.h"

namespace tb {

struct ConfigRecord;
class PanelHost;

// A task that can have an entry in progress in its grid (the data-entry task).
class PendingEntryOwner {
public:
    virtual ~PendingEntryOwner() = default;
    // Commits the cell being edited and brings the variables derived from edited data up
    // to date.
    virtual void FinishPendingEntry() = 0;
};

class CTabulorDoc : public CommandTarget {
public:
    // Makes the task object of an index; null when the index has no task.
    using TaskFactory = std::function<std::unique_ptr<TaskBase>(int index, CTabulorDoc& doc)>;

    CTabulorDoc();
    // Deletes every task object without touching windows.
    ~CTabulorDoc() override;
    CTabulorDoc(const CTabulorDoc&) = delete;
    CTabulorDoc& operator=(const CTabulorDoc&) = delete;

    // Makes task `index` current and starts it; when its Start fails the menu task is
    // started instead. Returns `index`, or -1 (nothing changed) for an index without task.
    int ShowTask(int index);
    // A new object of the index's class; null for 23 and outside 1..25.
    std::unique_ptr<TaskBase> CreateTask(int index);
    // all = 0: tasks 2..25 lose their windows and are deleted; the menu task stays.
    // all != 0: every task is deleted without touching windows.
    void DeleteTasks(int all);
    // Before a save: finishes the entry in progress when the data-entry task shows one of
    // its grids.
    void CommitGridEdit();

    TaskBase* CurrentTask() const { return currentTask_; }
    int CurrentTaskIndex() const { return currentTaskIndex_; }
    TaskBase* Task(int index) const;

    // The frame's modified flag.
    bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified = true) { modified_ = modified; }
    // Asks every view to show the document's state again.
    void UpdateAllViews();

    // Wiring by the program (and by tests).
    void SetTaskFactory(TaskFactory factory) { factory_ = std::move(factory); }
    void SetFrame(PanelHost* frame) { frame_ = frame; }
    PanelHost* Frame() const { return frame_; }

    int started = 0;  // 1 once start-up handed over the folders and settings
    std::filesystem::path programFolder;
    std::filesystem::path dataFolder;
    std::filesystem::path spellingPath;  // empty: no spell checking
    ConfigRecord* config = nullptr;      // owned by the application
    // Survey settings of a survey/test file: kept here once the survey code exists.
    DataSetFile dataSet;
    std::string title;                       // the caption's document part (UTF-8, a file name)
    std::filesystem::path filePath;          // the data set as it was opened
    std::filesystem::path saveAsPath;        // chosen in the last Save As
    std::string saveAsExtension;             // without the point
    std::array<std::string, 3> searchTexts;  // the variable search dialog's last texts
    int searchSetting = 0;
    int lastVariable = 1;             // the variable last highlighted in the variable lists
    std::filesystem::path notesPath;  // the ".rdm" notes file
    std::string notesText;
    int notesModified = 0;
    int presentationMode = 0;  // 1 in Exhibra mode
    int screenTextSize = 9;    // points of result texts on screen
    int printingTextSize = 9;
    int copyingTextSize = 9;
    int secondScreenTextSize = 0;

private:
    void ReleaseWindowsOf(TaskBase& task);
    void StartMenuTask(int previousIndex);

    TaskFactory factory_;
    PanelHost* frame_ = nullptr;
    bool modified_ = false;
    TaskBase* currentTask_ = nullptr;
    int currentTaskIndex_ = 0;
    std::array<std::unique_ptr<TaskBase>, kTaskCount + 1> tasks_;  // entry 0 unused
};

}  // namespace tb
