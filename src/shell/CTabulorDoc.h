// The single document: the open data set, its notes, the program's folders and settings,
// and the table of task objects with the current task.
//
// The document never writes to the file the user opened. Opening reads the header, names and
// notes from the real file and then makes a private working copy; every change goes to the
// working copy, and Save replaces the real file with it as a whole (temporary file beside the
// target, flushed, renamed over it). Closing deletes the working copy.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "datastore/DataSetFile.h"
#include "platform/BinFile.h"
#include "platform/FileStamp.h"
#include "platform/InUseMark.h"
#include "platform/ReplaceFile.h"
#include "shell/CommandIds.h"
#include "shell/CommandRouter.h"
#include "shell/SurveySettingsStore.h"
#include "shell/TaskBase.h"
#include "shell/TaskTable.h"

namespace tb {

class ConfigRecord;
enum class ExportFormat;
class DocumentUi;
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
    // Deletes every task object without touching windows, then the working copy.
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

    // Opening, saving and closing data sets.
    // The program's open: asks SaveModified, then OnOpenDocument; on success the path becomes
    // the document's (and joins the recent-file list), on failure the document is left empty.
    // The file's summary (File Settings information) follows unless `summary` is false: a
    // wizard that opens its result shows it once it has closed (ShowFileSummary).
    bool OpenDocumentFile(const std::filesystem::path& path, bool summary = true);
    void ShowFileSummary();
    // An empty document titled "Untitled".
    bool OnNewDocument();
    // Opens a data set and makes its working copy. False (after a message) leaves no data set
    // open and the document marked modified, for the caller to empty it.
    bool OnOpenDocument(const std::filesystem::path& path);
    // Makes the private working copy if there is none; 1 success, 0 failure (after a message).
    // Every subsystem calls it before its first change to the file. A data set opened
    // read-only because its structure is damaged (dataSet.ownerFlag set) never gets one.
    int MakeWorkingCopy();
    // Replaces the real file with the working copy (and the survey companions); 1 success, 0
    // failure after a message, the real file untouched.
    int SaveDataSet();
    void OnFileSave();
    void OnFileSaveAs();
    // Asks whether to save before the contents go; false when the user cancelled or the save
    // failed.
    bool SaveModified();
    // Closes the data set and deletes its working copy; clears the modified flag.
    void DeleteContents();
    // DeleteContents, and the title and path emptied.
    void CloseDataSet();
    // The data set's path and title become the document's (the title is the file name).
    void SetPathName(const std::filesystem::path& path, bool addToRecent);
    // A data set without a name of its own (merged, repaired): the working file is the path,
    // the title "Untitled" before anything shows it; not added to the recent files.
    void SetUntitledPath(const std::filesystem::path& workFile);
    // The path and the file name shown to a user: the title while the data set has no name of
    // its own (its path is then its working file).
    std::string ShownPath() const { return dataSet.needsNewName ? title : filePath.string(); }
    std::string ShownName() const {
        return dataSet.needsNewName ? title : filePath.filename().string();
    }

    bool OnCommand(int id, std::intptr_t arg) override;
    bool OnUpdateCommand(int id, CommandState& state) override;

    // Writes the notes text to the notes file (created or replaced whole) and clears the
    // notes-changed flag; false after a message when it cannot be written or there is no
    // notes path, when the data set was opened read-only, or when the user kept a notes file
    // that changed on disk since it was read.
    bool SaveNotes();

    // One writer per data set. While a data set is open for saving over its file, the document
    // holds its in-use mark (InUseMark): a second program that opens it is told, and may open
    // it read-only, when Save goes to Save As. A save over files that changed on disk since the
    // document read or wrote them (another program's save) asks first.
    bool OpenedReadOnly() const { return openedReadOnly_; }
    // Whether another running program holds the data set at `path` (false for this document's
    // own): what writes a data set outside Save is refused there as Save is.
    bool HeldElsewhere(const std::filesystem::path& path) const;
    // The document no longer saves over the file it was opened from (an untitled copy of it):
    // the mark goes, and nothing more is compared.
    void LetGoOfSourceFile();

    // The frame's modified flag.
    bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified = true) { modified_ = modified; }
    // Asks every view to show the document's state again.
    void UpdateAllViews();

    // Wiring by the program (and by tests).
    void SetTaskFactory(TaskFactory factory) { factory_ = std::move(factory); }
    void SetFrame(PanelHost* frame) { frame_ = frame; }
    PanelHost* Frame() const { return frame_; }
    void SetUi(DocumentUi* ui) { ui_ = ui; }
    void SetSurveySettingsFactory(SurveySettingsFactory factory) {
        surveyFactory_ = std::move(factory);
    }
    // A new survey/test file's settings, filled in memory: they get a private working copy,
    // held as an opened file's are, and are written into it. False after a message; then the
    // document keeps no settings.
    bool AdoptNewSurveySettings(std::unique_ptr<SurveySettingsStore> settings);

    int started = 0;  // 1 once start-up handed over the folders and settings
    std::filesystem::path programFolder;
    std::filesystem::path dataFolder;
    std::filesystem::path spellingPath;  // empty: no spell checking
    ConfigRecord* config = nullptr;      // owned by the application
    // The settings of an open survey/test file (null otherwise).
    std::unique_ptr<SurveySettingsStore> surveySettings;
    DataSetFile dataSet;
    std::string title;                       // the caption's document part (UTF-8, a file name)
    std::filesystem::path filePath;          // the data set as it was opened
    std::filesystem::path saveAsPath;        // chosen in the last Save As
    std::string saveAsExtension;             // without the point
    std::array<std::string, 3> searchTexts;  // the variable search dialog's last texts
    int searchSetting = 0;
    int lastVariable = 1;                     // the variable last highlighted in the variable lists
    std::filesystem::path notesPath;          // the ".rdm" notes file
    std::string notesText;                    // Windows-1252 bytes
    int notesCapacity = kNotesStartCapacity;  // what the notes may grow to, in bytes
    int notesModified = 0;
    int presentationMode = 0;  // 1 in Exhibra mode
    int screenTextSize = 9;    // points of result texts on screen
    int printingTextSize = 9;
    int copyingTextSize = 9;
    int secondScreenTextSize = 0;

    static constexpr int kNotesStartCapacity = 32000;
    static constexpr int kNotesRoom = 16000;  // room to type, beyond a notes file read

private:
    void ReleaseWindowsOf(TaskBase& task);
    void StartMenuTask(int previousIndex);

    // Open.
    bool OpenFailed();
    bool OpenDocumentSteps(const std::filesystem::path& path);
    bool ReadHeaderForOpen(const std::filesystem::path& path);
    void ReadNotes(const std::filesystem::path& dataSetPath);
    bool LoadSurveySettings(const std::filesystem::path& dataSetPath);
    bool CopySurveySettings(std::string& why);
    void RepairDamagedCaseOrder();
    // An old-version data set is worked on as its conversion.
    int MakeConvertedCopy();
    void SaveAsOldVersion(const std::filesystem::path& path);
    // Save.
    bool SaveSurveyFileSet(const std::filesystem::path& realPath, LinkRule links);
    bool ConfirmReplacingSurveyFile(const std::filesystem::path& target);
    void ExportWorkingCopy(ExportFormat format, const std::filesystem::path& target);
    bool WriteNotesFile(const std::filesystem::path& dataSetPath);
    bool WriteNotesTo(const std::filesystem::path& path);
    void DeleteSurveyWorkingCopy();
    // One writer (CTabulorDocInUse.cpp).
    bool ClaimBeforeOpen(const std::filesystem::path& path);
    bool ClaimForOpen(const std::filesystem::path& path);
    bool StillHeldElsewhere();
    bool AskOpenReadOnly(const std::filesystem::path& path);
    bool ClaimSaveTarget(const std::filesystem::path& target);
    bool ConfirmOverChangedFiles(const std::filesystem::path& target, bool survey);
    bool ConfirmOverChangedNotes(const std::filesystem::path& notes);
    void StampFilesOf(const std::filesystem::path& dataSetPath, bool notes = true);
    bool IsStampedDataSet(const std::filesystem::path& target) const;
    bool MarkNewDataSetFile(const BinFile& file, FileError* why);
    void KeepSaveTarget(const std::filesystem::path& target);
    void DropSaveTarget(const std::filesystem::path& target, bool attempted);

    TaskFactory factory_;
    SurveySettingsFactory surveyFactory_;
    DocumentUi* ui_ = nullptr;
    BinFile surveyWorkFile_;  // holds the lock of the ".ss4" working copy
    std::filesystem::path surveyWorkPath_;
    std::filesystem::path surveyFilePath_;  // where the survey settings live now
    // One writer per data set.
    struct OpenClaim {
        std::filesystem::path path;
        InUseMark mark;         // taken before the previous data set closed
        bool readOnly = false;  // another program holds it and the user chose read-only
    };
    OpenClaim pendingOpen_;
    InUseMark inUseMark_;  // held while the document may save over its data set
    InUseMark saveClaim_;  // a new save target's mark, until the save ends
    bool openedReadOnly_ = false;
    // The data set, its ".ss4" and its ".tbr" as the document last read or wrote them, and
    // its notes file.
    std::filesystem::path stampedDataSet_;
    std::array<FileStamp, 3> stamps_{};
    std::filesystem::path stampedNotes_;
    FileStamp notesStamp_;
    PanelHost* frame_ = nullptr;
    bool modified_ = false;
    TaskBase* currentTask_ = nullptr;
    int currentTaskIndex_ = 0;
    std::array<std::unique_ptr<TaskBase>, kTaskCount + 1> tasks_;  // entry 0 unused
};

}  // namespace tb
