// Opening a data set: the checks on the real file, the notes, the survey settings, and the
// private working copy every change goes to.
#include <algorithm>
#include <new>
#include <system_error>

#include "settings/ConfigRecord.h"
#include "datastore/CaseOrder.h"
#include "datastore/StoreIo.h"
#include "datastore/StructureCheck.h"
#include "platform/FailureCause.h"
#include "platform/Progress.h"
#include "platform/ReplaceFile.h"
#include "platform/Reporter.h"
#include "platform/TempFiles.h"
#include "platform/Text.h"
#include "shell/CTabulorDoc.h"
#include "shell/CaseOrderRepair.h"
#include "shell/CompanionFiles.h"
#include "shell/DocumentMessages.h"
#include "shell/DocumentUi.h"
#include "shell/HeaderCheck.h"
#include "shell/SaveReport.h"

namespace fs = std::filesystem;

namespace tb {

namespace {

constexpr std::int64_t kMaxNotesBytes = 64 << 20;

// The old layout, converted into a working copy of the current one.
constexpr int kConvertedVersion = 3;

// The old layout has no area descriptors to check; its counts must agree, and the rest is
// checked by the conversion as it reads.
bool OldHeaderSound(const DataSetHeader& h) {
    if (h.NumCases() >= 0 && h.NumVars() >= 0 && h.CaseCapacity() >= h.NumCases() &&
        h.NumVars() <= h.VarCapacity())
        return true;
    ReportMessage("Unable to open file: The file is damaged (inconsistent counts).");
    return false;
}

// The store reads every header whose version it does not know as the old layout, whose bytes
// 304-305 belong to its missing-data names (text, blanks or zeros). A small number there is
// the version code of a current-layout header this program does not know.
bool StampedWithVersion(BinFile& file) {
    std::uint8_t raw[2] = {};
    if (!file.ReadAt(304, raw, sizeof raw)) return false;
    const int code = static_cast<std::int16_t>(raw[0] | (raw[1] << 8));
    return code >= 1 && code < 1000;
}

bool IsNewerVersion(int version) {
    return version == 5 || version == 105;
}

// What a path that is no regular file is, for the message that refuses it; empty for a
// regular file (or one that cannot be looked at: the open then says why).
std::string NotRegularFile(const fs::path& path) {
    std::error_code ec;
    switch (fs::status(path, ec).type()) {
        case fs::file_type::directory:
            return "it is a folder";
        case fs::file_type::fifo:
            return "it is a named pipe (FIFO)";
        case fs::file_type::character:
        case fs::file_type::block:
            return "it is a device";
        case fs::file_type::socket:
            return "it is a socket";
        case fs::file_type::regular:
        case fs::file_type::not_found:
        case fs::file_type::none:
            return {};
        default:
            return ec ? std::string() : "it is not a regular file";
    }
}

fs::path AbsolutePath(const fs::path& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    return ec ? path : p.lexically_normal();
}

// The data set a path names, with the links of its last part followed to the file they lead to;
// the path itself when it is no link, or one that leads nowhere (the open then says why).
fs::path SetPathOf(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_symlink(path, ec)) return AbsolutePath(path);
    const fs::path real = fs::canonical(path, ec);
    return ec ? AbsolutePath(path) : real;
}

void ReportNoWorkingCopy(const std::string& reason) {
    const fs::path dir = PrivateTempDir();
    if (dir.empty())
        ReportMessage("Unable to create a temporary file: " + reason);
    else
        ReportMessage(std::string(docmsg::kNoDiskSpace) + PathText(dir));
}

// The bytes that hold the data set, up to and with its end marker: whatever follows is no part
// of it and stays out of the working copy.
std::int64_t UsedLength(DataSetFile& f) {
    const std::int64_t size = f.file.Size();
    if (f.header.Version() < 4 || size < 0) return size;
    return std::min<std::int64_t>(size, static_cast<std::int64_t>(f.header.UsedEnd()) + 4);
}

}  // namespace

bool CTabulorDoc::OpenDocumentFile(const fs::path& path, bool summary) {
    // A data set another program holds is said before anything closes: No changes nothing.
    if (!ClaimBeforeOpen(path)) return false;
    if (!SaveModified()) {
        pendingOpen_ = {};
        return false;
    }
    if (!OnOpenDocument(path)) {
        // A failed open leaves an empty document rather than the previous file.
        OnNewDocument();
        return false;
    }
    // A repaired file keeps the working copy as its path and "Untitled" as its title.
    if (!dataSet.needsNewName) SetPathName(AbsolutePath(path), true);
    // The summary names the file, so it comes once the document has its name.
    if (summary) ShowFileSummary();
    return true;
}

void CTabulorDoc::ShowFileSummary() {
    if (dataSet.open && ui_)
        ui_->ShowFileSettings(config && config->FileInfoShowsMissingNames() ? 368 : 369);
}

bool CTabulorDoc::OnNewDocument() {
    DeleteContents();
    notesText.clear();
    notesModified = 0;
    filePath.clear();
    title = docmsg::kUntitled;
    if (ui_) ui_->DocumentPathChanged({}, false);
    SetModifiedFlag(false);
    return true;
}

void CTabulorDoc::SetPathName(const fs::path& path, bool addToRecent) {
    filePath = path;
    title = path.filename().string();
    if (ui_) ui_->DocumentPathChanged(path, addToRecent);
}

void CTabulorDoc::SetUntitledPath(const fs::path& workFile) {
    filePath = workFile;
    title = docmsg::kUntitled;
    if (ui_) ui_->DocumentPathChanged(workFile, false);
}

bool CTabulorDoc::OnOpenDocument(const fs::path& path) {
    try {
        return OpenDocumentSteps(path);
    } catch (const std::bad_alloc&) {
        // A size read from a damaged file may still ask for more memory than there is.
        ReportMessage(docmsg::kOpenOutOfMemory);
        return OpenFailed();
    }
}

bool CTabulorDoc::OpenDocumentSteps(const fs::path& path) {
    if (started) {
        ShowTask(kTaskMenu);
        DeleteTasks(0);
    }
    // The previous data set is closed properly, so that its working copy goes too.
    DeleteContents();
    // A set lives where its data set is: through a link to the file (a desktop shortcut), the
    // companions are read, saved and swept beside the file it leads to, as through a link to
    // its folder. The link's own folder is swept too, for a save an older program began there.
    const fs::path real = SetPathOf(path);
    std::vector<fs::path> folders = {real.parent_path()};
    if (const fs::path chosenFolder = AbsolutePath(path).parent_path();
        chosenFolder != folders[0])
        folders.push_back(chosenFolder);
    SweepSaveLeftoversReporting(folders);
    // Claimed and stamped before anything is read: a change made after this is seen at save.
    if (!ClaimForOpen(path)) return OpenFailed();
    StampFilesOf(real);

    if (!ReadHeaderForOpen(real)) return OpenFailed();
    dataSet.displayName = path.filename().string();
    if (dataSet.LoadNameCache() != 0) {
        ReportMessage(docmsg::kNamesUnreadable);
        return OpenFailed();
    }
    ReadNotes(real);
    if (dataSet.header.Version() > 100 && !LoadSurveySettings(real)) return OpenFailed();

    // A file whose blocks cannot be trusted is only read: an edit could overwrite other data.
    // An old-version file is only read by its conversion, which gives up when it is damaged.
    if (dataSet.versionOnDisk == kConvertedVersion) {
        if (!MakeWorkingCopy()) return OpenFailed();
    } else if (std::string problem = OpenProblem(dataSet); !problem.empty()) {
        ReportMessage(docmsg::kDamagedReadOnly + problem + docmsg::kDamagedReadOnlyEnd);
        dataSet.ownerFlag = 1;
        // Never saved over: another program may open it as its own.
        inUseMark_.Release();
    } else {
        MakeWorkingCopy();
    }
    UpdateAllViews();
    return true;
}

// Opens the real file read-only and reads its header; false after a message when the file
// cannot be opened or is not a data set this program can open.
bool CTabulorDoc::ReadHeaderForOpen(const fs::path& path) {
    BinFile& file = dataSet.file;
    // Reading a pipe or a device could wait for ever; a folder has no bytes.
    if (std::string what = NotRegularFile(path); !what.empty()) {
        ReportMessage("Unable to open file " + PathText(path) + ": " + what + ", not a data set.");
        return false;
    }
    if (!file.Open(path, BinFile::Mode::Read)) {
        ReportMessage("Unable to open file " + PathText(path) + ": " + file.LastErrorText() + ".");
        return false;
    }
    const std::int64_t size = file.Size();
    if (size == 0) {
        ReportMessage("Unable to open file " + PathText(path) + ": the file is empty.");
        return false;
    }
    // Every position in a data set is a 32-bit offset: a larger file cannot be addressed.
    if (size > kMaxFilePos) {
        ReportMessage(docmsg::kTooLarge);
        return false;
    }
    dataSet.sourcePath = AbsolutePath(path);
    dataSet.displayName = path.filename().string();
    dataSet.open = 1;
    dataSet.needsNewName = 0;
    dataSet.workingCopy = 0;
    // An old-version data set may be shorter than a current header; ReadHeader reads what
    // the file's version needs.
    if (size < kV3HeaderSize || dataSet.ReadHeader() != 0) {
        ReportMessage(docmsg::kTooShort);
        return false;
    }
    const int version = dataSet.header.Version();
    dataSet.versionOnDisk = version;
    if (IsNewerVersion(version)) {
        ReportMessage(docmsg::kNewerVersion);
        return false;
    }
    if (version == kConvertedVersion && !StampedWithVersion(dataSet.file))
        return OldHeaderSound(dataSet.header);
    if (version < 4) {
        ReportMessage(docmsg::kOldVersion);
        return false;
    }
    if (std::string problem = HeaderProblem(dataSet.header, size); !problem.empty()) {
        ReportMessage("Unable to open file: The file is damaged (" + problem + ").");
        return false;
    }
    return true;
}

bool CTabulorDoc::OpenFailed() {
    DeleteContents();
    SetModifiedFlag(true);
    return false;
}

void CTabulorDoc::ReadNotes(const fs::path& dataSetPath) {
    notesPath = CompanionPath(dataSetPath, "rdm");
    notesText.clear();
    notesModified = 0;
    const fs::path found = FindCompanion(dataSetPath, "rdm");
    if (found.empty()) return;
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!ReadWholeFile(found, kMaxNotesBytes, bytes, &why)) {
        ReportMessage("The notes file " + PathText(found) + " cannot be read: " + why + ".");
        return;
    }
    const auto length = static_cast<std::int64_t>(bytes.size());
    if (length + kNotesRoom > notesCapacity) notesCapacity = static_cast<int>(length + kNotesRoom);
    notesText.assign(bytes.begin(), bytes.end());
    notesText.resize(notesText.find('\0') == std::string::npos ? notesText.size()
                                                               : notesText.find('\0'));
}

bool CTabulorDoc::LoadSurveySettings(const fs::path& dataSetPath) {
    const fs::path ss4 = FindCompanion(dataSetPath, "ss4");
    if (ss4.empty()) {
        // Something else under the settings file's name is no missing file: say what it is.
        const CompanionBlocker blocker = FindCompanionBlocker(dataSetPath, "ss4");
        ReportMessage(blocker.path.empty()
                          ? std::string(docmsg::kMissingSurveySettings)
                          : docmsg::kSurveySettingsNotAFile + PathText(blocker.path) +
                                " cannot be read." + CauseLine(blocker.code, blocker.text));
        return false;
    }
    surveySettings = surveyFactory_ ? surveyFactory_() : nullptr;
    if (!surveySettings) {
        ReportMessage(docmsg::kSurveyUnreadable);
        return false;
    }
    if (!surveySettings->Load(ss4)) {
        surveySettings.reset();
        return false;
    }
    surveyFilePath_ = ss4;
    return true;
}

// The survey settings move to a private copy of the ".ss4" file, as the data set does.
bool CTabulorDoc::CopySurveySettings(std::string& why) {
    TempFile copy = MakeTempFile("ss4");
    if (copy.path.empty()) {
        why = copy.error;
        return false;
    }
    BinFile source;
    surveySettings->CloseFile();
    bool ok = source.Open(surveyFilePath_, BinFile::Mode::Read);
    if (!ok) why = source.LastErrorText();
    ok = ok && CopyContents(source, copy.file, &why);
    const fs::path settingsFile = ok ? copy.path : surveyFilePath_;
    if (ok && !surveySettings->UseFile(settingsFile)) {
        ok = false;
        why = "the survey settings cannot use their copy";
        surveySettings->UseFile(surveyFilePath_);
    }
    if (!ok) {
        std::error_code ec;
        fs::remove(copy.path, ec);
        return false;
    }
    surveyWorkFile_ = std::move(copy.file);
    surveyWorkPath_ = copy.path;
    surveyFilePath_ = copy.path;
    return true;
}

bool CTabulorDoc::AdoptNewSurveySettings(std::unique_ptr<SurveySettingsStore> settings) {
    TempFile copy = MakeTempFile("ss4");
    if (copy.path.empty() || !settings || !settings->UseFile(copy.path) || !settings->WriteAll()) {
        std::error_code ec;
        if (!copy.path.empty()) fs::remove(copy.path, ec);
        ReportMessage(docmsg::kSurveySettingsNotWritten);
        return false;
    }
    surveySettings = std::move(settings);
    surveyWorkFile_ = std::move(copy.file);
    surveyWorkPath_ = copy.path;
    surveyFilePath_ = copy.path;
    return true;
}

int CTabulorDoc::MakeWorkingCopy() {
    if (dataSet.workingCopy) return 1;
    if (dataSet.ownerFlag) {
        ReportMessage(docmsg::kReadOnlyNoChange);
        return 0;
    }
    if (!dataSet.open || !dataSet.file.IsOpen()) return 0;
    if (dataSet.versionOnDisk == kConvertedVersion) return MakeConvertedCopy();
    if (dataSet.versionOnDisk < 4) {
        ReportMessage(docmsg::kOldVersion);
        return 0;
    }
    BusyScope busy;
    TempFile work = MakeTempFile("tb4");
    std::string why = work.error;
    FileError copyError;
    bool ok = !work.path.empty() &&
              CopyContents(dataSet.file, work.file, UsedLength(dataSet), &copyError);
    if (!copyError.text.empty()) why = copyError.text;
    if (ok && dataSet.header.Version() > 100 && surveySettings) ok = CopySurveySettings(why);
    // The real file stays open until the copy has proved readable.
    BinFile real = std::move(dataSet.file);
    if (ok) {
        dataSet.file = std::move(work.file);
        ok = dataSet.ReadHeader() == 0 && dataSet.LoadNameCache() == 0;
        if (!ok) why = "the copy cannot be read back";
    }
    if (!ok) {
        dataSet.file = std::move(real);
        std::error_code ec;
        if (!work.path.empty()) fs::remove(work.path, ec);
        ReportNoWorkingCopy(why);
        return 0;
    }
    real.Close();
    dataSet.workFileName = work.path;
    dataSet.open = dataSet.workingCopy = 1;
    dataSet.needsNewName = 0;

    DataSetHeader& h = dataSet.header;
    if (h.FixedLayout() != 0 && h.FixedLabelCount() == 0) {
        FixedArea labels = h.Fixed(kLabelPoolArea);
        h.SetFixedLabelCount(labels.inUse);
        labels.inUse = labels.capacity;
        h.SetFixed(labels);
    }
    if (ValidateCaseOrder(dataSet) != 1) RepairDamagedCaseOrder();
    return 1;
}

void CTabulorDoc::RepairDamagedCaseOrder() {
    ReportMessage(docmsg::kDamagedCaseOrder);
    // Tables that cannot be rebuilt leave a copy that must never replace a file.
    if (RepairCaseOrder(dataSet) != 1) dataSet.damaged = 1;
    SetModifiedFlag(true);
    SetUntitledPath(dataSet.workFileName);
    LetGoOfSourceFile();
    dataSet.needsNewName = 1;
    dataSet.sourcePath.clear();
    dataSet.displayName.clear();
}

}  // namespace tb
