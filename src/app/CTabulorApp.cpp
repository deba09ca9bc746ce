#include "app/CTabulorApp.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QScreen>
#include <QSettings>
#include <cstdio>
#include <system_error>

#include "analyses/trends/EventEditFileDlg.h"
#include "app/AboutDlg.h"
#include "app/SampleCopy.h"
#include "settings/Folders.h"
#include "app/SplashWnd.h"
#include "settings/UserConfig.h"
#include "fileops/merge/MergeWizard.h"
#include "fileops/copy/MoveWizard.h"
#include "fileops/subset/SubsetWizard.h"
#include "fileops/newfile/NewFileDlg.h"
#include "survey/SurveyOptionsDlg.h"
#include "fileops/newfile/wizard/FileNewSheet.h"
#include "fileops/import/AsciiWizard.h"
#include "platform/SpellChecker.h"
#include "platform/ReplaceFile.h"
#include "platform/Reporter.h"
#include "platform/InUseMark.h"
#include "platform/TempFiles.h"
#include "shell/CMainFrame.h"
#include "shell/ProgressDlg.h"
#include "shell/CTabulorDoc.h"
#include "shell/CommandIds.h"
#include "shell/CompanionFiles.h"
#include "shell/KeysAfterClose.h"
#include "shell/DocumentMessages.h"
#include "dialogs/FileInfoDlg.h"
#include "dialogs/FileOpenDlg.h"
#include "dialogs/FileSettingsEvents.h"
#include "dialogs/FileSettingsRules.h"
#include "dialogs/SelectionDialogs.h"
#include "dialogs/SettingsDialogs.h"
#include "app/TaskFactory.h"
#include "survey/SurveyFolder.h"
#include "survey/SurveySettings.h"

namespace fs = std::filesystem;

namespace tb {

namespace {

QString ToQString(const fs::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

fs::path ToPath(const QString& path) {
    return fs::path(QFile::encodeName(path).toStdString());
}

// The recent-file list lives with the user's other settings.
QSettings ProgramSettings() {
    return QSettings(ToQString(UserFolder() / "tabulor.ini"), QSettings::IniFormat);
}

QString FilterText(const SaveAsRequest& request) {
    QStringList filters;
    for (const auto& [text, pattern] : request.filters)
        filters.append(QString::fromStdString(text + " (" + pattern + ")"));
    return filters.join(QStringLiteral(";;"));
}

}  // namespace

CTabulorApp::CTabulorApp() = default;

CTabulorApp::~CTabulorApp() {
    frame_.reset();
    doc_.reset();
}

bool CTabulorApp::InitInstance(const CommandLineInfo& commandLine) {
    // Working copies of earlier runs that ended abnormally; a running program's stay locked.
    tempFolder_ = PrivateTempDir();
    SweepTempFiles({"TB", "SS4"});
    // So are the in-use marks of programs that were killed.
    SweepInUseMarks();
    if (!FindFolders()) return false;
    if (!LoadDefaultsFile(ProgramSettingsFolder(), defaults_)) return false;
    if (!LoadUserConfig(config_)) return false;
    questionBankWord_ = "QB";
    {
        // Without a dictionary the hosts' spelling switches stay off and say why.
        std::string why;
        spellingPath_ = FindSpellingDictionary(UserFolder(), why);
    }
    {
        QSettings settings = ProgramSettings();
        recent_.Load(settings);
    }
    for (const QString& option : commandLine.unknownOptions)
        std::fprintf(stderr, "tabulor: unknown option %s ignored\n", qPrintable(option));

    // Each window as it is shown is fitted into the screen, whatever size it asked for.
    QCoreApplication::instance()->installEventFilter(&windowFitter_);
    CreateFrame();
    doc_->OnNewDocument();
    frame_->setAcceptDrops(true);
    frame_->SetTitle(QStringLiteral("Tabulor"), true);
    // Without a window manager "maximised" means nothing: start from the screen's size.
    if (const QScreen* screen = frame_->screen())
        frame_->resize(screen->availableGeometry().size());
    frame_->showMaximized();
    // A window manager would give the new window the keys; without one nobody does, and no
    // key works until a click.
    frame_->activateWindow();
    if (commandLine.showSplash) ShowSplash();
    WireDocument();
    doc_->ShowTask(kTaskMenu);
    // Opened over the visible window, so that the file's summary has the program behind it.
    // A file that fails to open leaves an empty document; the program goes on.
    if (!commandLine.file.empty()) OpenDocumentFile(commandLine.file);
    return true;
}

bool CTabulorApp::FindFolders() {
    if (programFolder_.empty())
        programFolder_ = FindProgramFolder(ToPath(QCoreApplication::applicationFilePath()));
    tb::SetProgramFolder(programFolder_);
    std::string why;
    EnsureUserFolder(&why);
    // Records of saves left unfinished count only when signed with this user's own key.
    SetSaveRecordKeyFolder(UserFolder() / "private");
    dataFolder_ = UserFolder() / "Data";
    std::error_code ec;
    fs::create_directories(dataFolder_, ec);
    QSettings settings = ProgramSettings();
    // First run: the samples go where File > Open starts; later runs leave the folder alone.
    if (!settings.value(QStringLiteral("Samples/Copied"), false).toBool()) {
        const SampleCopyResult copied = CopyBundledSamples(programFolder_, UserFolder(), dataFolder_);
        for (const std::string& failure : copied.failures)
            std::fprintf(stderr, "tabulor: sample not copied: %s\n", failure.c_str());
        settings.setValue(QStringLiteral("Samples/Copied"), true);
    }
    lastFolder_ = ToPath(settings.value(QStringLiteral("Folders/Last")).toString());
    return true;
}

void CTabulorApp::RememberFolder(const fs::path& chosen) {
    if (chosen.empty()) return;
    lastFolder_ = chosen.parent_path();
    QSettings settings = ProgramSettings();
    settings.setValue(QStringLiteral("Folders/Last"), ToQString(lastFolder_));
}

void CTabulorApp::CreateFrame() {
    doc_ = std::make_unique<CTabulorDoc>();
    doc_->SetTaskFactory(MakeTask);
    doc_->SetSurveySettingsFactory(tb::SurveySettingsMaker());
    doc_->SetUi(this);
    frame_ = std::make_unique<CMainFrame>(*doc_);
    keysAfterClose_ = std::make_unique<KeysAfterClose>();
    frame_->SetAppTarget(this);
    frame_->SetCloseQuery([this] { return SaveAllModified(); });
    frame_->SetDropHandler([this](const fs::path& path) { OpenDocumentFile(path); });
    InstallVariableListDialog(*frame_);
    InstallSettingsDialogs(*frame_, *doc_);
    // File Settings' event button: attach an event file, or edit the one attached.
    SetEventFileDialogs([](CTabulorDoc& doc, DataSetFile&, const std::filesystem::path&,
                           QWidget* parent) { return RunEventFilesButton(doc, parent) == 1; });
    // File Settings asks before it records another survey folder, naming what stays behind.
    SetSurveyFolderQuestion(SurveyFolderQuestionFor);
    InstallFileSettingsDialogs(*frame_, *doc_);
    InstallNewFileDialog(*frame_, *doc_);
    InstallSurveyOptionsDialog(*frame_, *doc_);
    InstallNewFileWizard(*frame_, *doc_);
    InstallMergeDialogs(*frame_, *doc_);
    InstallMoveDialogs(*frame_, *doc_);
    InstallSubsetDialogs(*frame_, *doc_);
    UpdateRecentFiles();
}

void CTabulorApp::WireDocument() {
    doc_->programFolder = programFolder_;
    doc_->dataFolder = dataFolder_;
    doc_->spellingPath = spellingPath_;
    doc_->config = &config_;
    doc_->started = 1;
}

void CTabulorApp::ShowSplash() {
    auto* splash = new SplashWnd(programFolder_ / "program" / "splash.svg", kSplashMs);
    splash->Show(frame_.get());
}

int CTabulorApp::ExitInstance(int exitCode) {
    QSettings settings = ProgramSettings();
    recent_.Save(settings);
    return exitCode;
}

namespace {

bool IsTextDataFile(const fs::path& path) {
    std::string ext = path.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".csv" || ext == ".txt" || ext == ".dat";
}

}  // namespace

bool CTabulorApp::ImportTextFile(const fs::path& path) {
    doc_->ShowTask(kTaskMenu);
    if (!doc_->SaveModified()) return false;
    const bool imported = RunAsciiImportWizard(*doc_, frame_->Progress(), path, frame_.get()) == 1;
    // The caption shows the new data set's title, which is set after its path.
    frame_->SetTitle(frame_->TitleText(), true);
    doc_->UpdateAllViews();
    frame_->UpdateCommandUI();
    return imported;
}

void CTabulorApp::OnImportTextData() {
    SaveAsRequest request;
    request.title = "Import Text Data";
    request.filters = {{"Text data (.csv, .txt, .dat)", "*.csv *.txt *.dat"}, {"All files", "*"}};
    request.folder = dataFolder_;
    const fs::path chosen = RunFileDialog(request, false);
    if (!chosen.empty()) ImportTextFile(chosen);
}

bool CTabulorApp::OpenDocumentFile(const fs::path& path) {
    if (IsTextDataFile(path)) return ImportTextFile(path);
    if (doc_->dataSet.open && IsSameFile(path, doc_->dataSet.sourcePath)) {
        ReportMessage(docmsg::kAlreadyOpen, {}, MsgIcon::Information);
        return false;
    }
    const bool opened = doc_->OpenDocumentFile(path);
    frame_->UpdateCommandUI();
    return opened;
}

void CTabulorApp::OnFileOpen() {
    SaveAsRequest request;
    request.title = "Open";
    request.filters = {{"Tabulor data sets (.tb4)", "*.tb4"},
                       {"Text data to import (.csv, .txt, .dat)", "*.csv *.txt *.dat"}};
    request.folder = FileDialogStartFolder(lastFolder_, dataFolder_);
    const fs::path chosen = RunFileDialog(request, false);
    if (!chosen.empty()) OpenDocumentFile(chosen);
}

void CTabulorApp::OnAppAbout() {
    AboutDlg dialog(frame_.get());
    dialog.exec();
}

bool CTabulorApp::SaveAllModified() {
    return doc_->SaveModified();
}

void CTabulorApp::OpenRecentFile(int index) {
    const fs::path path = recent_.At(index);
    if (path.empty()) return;
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        // A file that is gone leaves the list, as its failed open shows.
        recent_.Remove(index);
        UpdateRecentFiles();
    }
    OpenDocumentFile(path);
}

bool CTabulorApp::OnCommand(int id, std::intptr_t) {
    if (id >= kCmdRecentFile1 && id < kCmdRecentFile1 + kRecentFileCount) {
        OpenRecentFile(id - kCmdRecentFile1);
        return true;
    }
    switch (id) {
        case kCmdFileOpen:
            OnFileOpen();
            return true;
        case kCmdImportTextData:
            OnImportTextData();
            return true;
        case kCmdAppAbout:
            OnAppAbout();
            return true;
        case kCmdAppExit:
            frame_->close();
            return true;
        default:
            return false;
    }
}

bool CTabulorApp::OnUpdateCommand(int id, CommandState& state) {
    const bool recent = id >= kCmdRecentFile1 && id < kCmdRecentFile1 + kRecentFileCount;
    return recent || id == kCmdFileOpen || id == kCmdImportTextData || id == kCmdAppAbout ||
           id == kCmdAppExit;
}

fs::path CTabulorApp::ChooseSaveAsPath(const SaveAsRequest& request) {
    return RunFileDialog(request, true);
}

fs::path CTabulorApp::RunFileDialog(const SaveAsRequest& given, bool save) {
    SaveAsRequest request = given;
    if (request.folder.empty()) request.folder = FileDialogStartFolder(lastFolder_, dataFolder_);
    fs::path chosen = ChooseFile(request, save);
    RememberFolder(chosen);
    return chosen;
}

fs::path CTabulorApp::ChooseFile(const SaveAsRequest& request, bool save) {
    if (chooser_) return chooser_(request, save);
    if (!save) {
        tbFileOpen dialog(frame_.get(), QString::fromStdString(request.title),
                          ToQString(request.folder), FilterText(request));
        dialog.SetDocument(doc_.get());
        if (dialog.exec() != QDialog::Accepted) return {};
        const std::vector<fs::path> chosen = dialog.SelectedPaths();
        return chosen.empty() ? fs::path() : chosen.front();
    }
    QFileDialog dialog(frame_.get(), QString::fromStdString(request.title),
                       ToQString(request.folder), FilterText(request));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.defaultExtension.empty())
        dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    // A name typed without extension takes the one of the format chosen in the list.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& f) {
        const qsizetype at = f.lastIndexOf(QStringLiteral("(*."));
        if (at >= 0) dialog.setDefaultSuffix(f.mid(at + 3).section(QLatin1Char(')'), 0, 0));
    });
    if (!request.proposedName.empty())
        dialog.selectFile(QString::fromStdString(request.proposedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return ToPath(dialog.selectedFiles().first());
}

void CTabulorApp::DocumentPathChanged(const fs::path& path, bool addToRecent) {
    if (addToRecent && !path.empty()) {
        recent_.Add(path);
        QSettings settings = ProgramSettings();
        recent_.Save(settings);
        UpdateRecentFiles();
    }
    if (frame_) frame_->SetTitle(frame_->TitleText(), !frame_->TitleText().isEmpty());
}

ProgressSink* CTabulorApp::OperationProgress() {
    return frame_ ? &frame_->Progress() : nullptr;
}

void CTabulorApp::ShowFileSettings(int templateId) {
    RunFileInfoDlg(*doc_, templateId, frame_.get());
}

void CTabulorApp::UpdateRecentFiles() {
    if (frame_) frame_->SetRecentFiles(recent_.Files());
}

}  // namespace tb
