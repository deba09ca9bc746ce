// The program's application object: start-up (temporary-file sweep, folders, defaults and
// configuration, the document and frame, the command line, the splash), File > Open with its
// refusal of the file already open, the recent-file list, About and the exit step. It is the
// last link of the command chain and the document's user interface.
#pragma once

#include <QObject>
#include <QPointer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "settings/ConfigRecord.h"
#include "settings/DefaultsFile.h"
#include "app/RecentFileList.h"
#include "platform/qt/WindowPlacement.h"
#include "shell/CommandRouter.h"
#include "shell/DocumentUi.h"

namespace tb {

class CMainFrame;
class CTabulorDoc;
class KeysAfterClose;
class SplashWnd;

class CTabulorApp : public QObject, public CommandTarget, public DocumentUi {
    Q_OBJECT
public:
    static constexpr int kSplashMs = 6000;

    CTabulorApp();
    // The frame goes before the document; the document deletes its working copy.
    ~CTabulorApp() override;

    // Start-up; false (after the reason was shown) ends the program.
    bool InitInstance(const CommandLineInfo& commandLine);
    // Saves the recent-file list; returns `exitCode`.
    int ExitInstance(int exitCode);

    // File > Open: the open dialog, starting in the data folder.
    void OnFileOpen();
    // File > Import Text Data...: a text file chosen, then the import wizard.
    void OnImportTextData();
    // The import wizard on a text file, after offering to save the open data set. True when
    // the imported data set became the document's.
    bool ImportTextFile(const std::filesystem::path& path);
    // Refuses the data set that is open already ("File is already open."); a ".csv", ".txt"
    // or ".dat" file goes to the import wizard; otherwise the document's open. True when the
    // file opened.
    bool OpenDocumentFile(const std::filesystem::path& path);
    void OnAppAbout();
    // Asks to save the document; false when the user cancelled.
    bool SaveAllModified();

    bool OnCommand(int id, std::intptr_t arg) override;
    bool OnUpdateCommand(int id, CommandState& state) override;

    std::filesystem::path ChooseSaveAsPath(const SaveAsRequest& request) override;
    void DocumentPathChanged(const std::filesystem::path& path, bool addToRecent) override;
    void ShowFileSettings(int templateId) override;
    ProgressSink* OperationProgress() override;

    // Where the program's read-only resources are; found from the executable when not set.
    void SetProgramFolder(const std::filesystem::path& folder) { programFolder_ = folder; }
    // Replaces the file dialogs (tests): given the dialog's request and whether it saves,
    // returns the chosen path or empty for Cancel.
    using FileChooser = std::function<std::filesystem::path(const SaveAsRequest&, bool save)>;
    void SetFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }

    CTabulorDoc* Document() const { return doc_.get(); }
    CMainFrame* Frame() const { return frame_.get(); }
    const RecentFileList& RecentFiles() const { return recent_; }
    const std::filesystem::path& TempFolder() const { return tempFolder_; }
    const std::filesystem::path& DataFolder() const { return dataFolder_; }
    const std::filesystem::path& SpellingPath() const { return spellingPath_; }
    const std::string& QuestionBankWord() const { return questionBankWord_; }

private:
    bool FindFolders();
    void CreateFrame();
    void WireDocument();
    void ShowSplash();
    void UpdateRecentFiles();
    void OpenRecentFile(int index);
    // The file dialog, started in the folder of the last open or save, which it then remembers.
    std::filesystem::path RunFileDialog(const SaveAsRequest& request, bool save);
    std::filesystem::path ChooseFile(const SaveAsRequest& request, bool save);
    void RememberFolder(const std::filesystem::path& chosen);

    std::filesystem::path tempFolder_;
    std::filesystem::path dataFolder_;
    std::filesystem::path lastFolder_;  // of the last file opened or saved
    std::filesystem::path programFolder_;
    std::string questionBankWord_;
    std::filesystem::path spellingPath_;
    DefaultsRecord defaults_;
    ConfigRecord config_;
    RecentFileList recent_;
    std::unique_ptr<CTabulorDoc> doc_;
    std::unique_ptr<CMainFrame> frame_;
    std::unique_ptr<KeysAfterClose> keysAfterClose_;
    FileChooser chooser_;
    WindowFitter windowFitter_;  // every window opens within the screen
};

}  // namespace tb
