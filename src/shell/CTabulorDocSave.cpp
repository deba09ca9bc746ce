// Saving: the working copy replaces the real file as a whole, or the real file stays as it was.
#include "platform/Progress.h"
#include "platform/ReplaceFile.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "shell/CTabulorDoc.h"
#include "shell/CompanionFiles.h"
#include "shell/DocumentMessages.h"
#include "shell/RemoteEntryCopy.h"

namespace fs = std::filesystem;

namespace tb {

namespace {

constexpr int kStudyEntry = 2;  // a study keeps its first values in the response master

}  // namespace

int CTabulorDoc::SaveDataSet() {
    const fs::path target = dataSet.sourcePath;
    if (dataSet.damaged) {
        ReportMessage(docmsg::kWorkingCopyDamaged);
        return 0;
    }
    if (!dataSet.file.IsOpen() || target.empty()) {
        ReportMessage(docmsg::kSaveFailed);
        return 0;
    }
    // Without a working copy nothing has changed: the real file's bytes are the data set.
    if (dataSet.workingCopy && dataSet.WriteHeader() != 0) {
        ReportMessage(docmsg::kWorkingCopyDamaged);
        return 0;
    }
    bool ok = false;
    {
        BusyScope busy;
        ok = ReplaceFileFrom(target, dataSet.file);
    }
    if (!ok) {
        ReportMessage(docmsg::kSaveFailed);
        return 0;
    }
    if (dataSet.header.Version() > 100 && !SaveSurveyCompanions(target)) {
        ReportMessage(docmsg::kSaveFailed);
        return 0;
    }
    // The data set now lives at the target; without a working copy it is read from there.
    if (!dataSet.workingCopy) dataSet.file.Open(target, BinFile::Mode::Read);
    return 1;
}

// The survey settings beside the data set, and the response master: a copy of the data set,
// blanked unless the file is a study.
bool CTabulorDoc::SaveSurveyCompanions(const fs::path& realPath) {
    if (!surveySettings || !surveyWorkFile_.IsOpen()) return false;
    BusyScope busy;
    surveySettings->CloseFile();
    bool ok = ReplaceFileFrom(CompanionPath(realPath, "ss4"), surveyWorkFile_);
    if (!surveySettings->UseFile(surveyWorkPath_)) ok = false;
    const bool blank = surveySettings->EntryType() != kStudyEntry;
    return ok &&
           ReplaceFileWith(CompanionPath(realPath, "tbr"), [&](BinFile& out, std::string* why) {
               if (!CopyContents(dataSet.file, out, why)) return false;
               return !blank || BlankRemoteEntryCopy(out) == 0;
           });
}

void CTabulorDoc::OnFileSave() {
    if (!IsModified()) return;
    if (dataSet.versionOnDisk == 3 || dataSet.sourcePath.empty()) {
        OnFileSaveAs();
        return;
    }
    if (SaveDataSet()) {
        SetModifiedFlag(false);
        ReportMessage(docmsg::kFileSaved, {}, MsgIcon::Information);
    }
}

bool CTabulorDoc::SaveModified() {
    if (!IsModified()) return true;
    std::string name = "new data set";
    if (!filePath.empty()) name = dataSet.displayName.empty() ? title : dataSet.displayName;
    const MsgAnswer answer =
        CurrentReporter().AskYesNoCancel("Save changes to " + Utf8ToCp1252(name) + "?");
    if (answer == MsgAnswer::Cancel) return false;
    CommitGridEdit();
    if (answer == MsgAnswer::No) return true;
    OnFileSave();
    return !IsModified();
}

bool CTabulorDoc::OnCommand(int id, std::intptr_t arg) {
    switch (id) {
        case kCmdFileSave:
            OnFileSave();
            return true;
        case kCmdFileSaveAs:
            OnFileSaveAs();
            return true;
        default:
            return false;
    }
}

bool CTabulorDoc::OnUpdateCommand(int id, CommandState& state) {
    if (id != kCmdFileSave && id != kCmdFileSaveAs) return false;
    state.enabled = dataSet.open != 0;
    return true;
}

}  // namespace tb
