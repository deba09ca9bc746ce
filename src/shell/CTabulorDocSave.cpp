// Saving: the working copy replaces the real file as a whole, or the real file stays as it was.
#include "platform/Progress.h"
#include "platform/ReplaceFile.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "shell/CTabulorDoc.h"
#include "shell/PanelHost.h"
#include "shell/CompanionFiles.h"
#include "shell/DocumentMessages.h"
#include "shell/RemoteEntryCopy.h"
#include "shell/SaveReport.h"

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
    // The data set is saved where it was read, the file a link the user opened led to: a link
    // planted at its name since is refused.
    const LinkRule links = LinkRule::Refuse;
    const bool survey = dataSet.header.Version() > 100;
    if (!CheckSaveTarget(target, links) ||
        (survey && (!CheckSaveTarget(CompanionPath(target, "ss4"), LinkRule::Refuse) ||
                    !CheckSaveTarget(CompanionPath(target, "tbr"), LinkRule::Refuse))))
        return 0;
    // Another running program's data set is never replaced; files that changed on disk since
    // this document read them only when the user agrees.
    if (!ClaimSaveTarget(target)) return 0;
    if (!ConfirmOverChangedFiles(target, survey)) {
        DropSaveTarget(target, false);
        ReportMessage(docmsg::kSaveCancelled);
        return 0;
    }
    // Without a working copy nothing has changed: the real file's bytes are the data set.
    if (dataSet.workingCopy && dataSet.WriteHeader() != 0) {
        DropSaveTarget(target, false);
        ReportMessage(docmsg::kWorkingCopyDamaged);
        return 0;
    }
    // The settings' working copy must be whole before any file of the set is replaced.
    if (survey && surveySettings && surveyWorkFile_.IsOpen() && !surveySettings->WriteAll()) {
        DropSaveTarget(target, false);
        ReportMessage(docmsg::kSurveySettingsNotWritten);
        return 0;
    }
    bool ok = false;
    if (survey) {
        ok = SaveSurveyFileSet(target, links);
    } else {
        BusyScope busy;
        ok = ReplaceReporting(
            target,
            [this](BinFile& out, FileError* why) {
                return CopyContents(dataSet.file, out, -1, why) && MarkNewDataSetFile(out, why);
            },
            links);
    }
    if (!ok) {
        DropSaveTarget(target, true);
        return 0;
    }
    KeepSaveTarget(target);
    // Its writes are in the saved file now: a view opened after the save (Define & Edit
    // Variables notes the writes it finds) must not count them as a change again.
    dataSet.modified = 0;
    // The data set now lives at the target; without a working copy it is read from there.
    if (!dataSet.workingCopy) dataSet.file.Open(target, BinFile::Mode::Read);
    return 1;
}

// A survey/test file is the data set, its settings (".ss4") and the response master (".tbr": a
// copy of the data set, blanked unless the file is a study), saved as one: all three new files
// are whole before any old one is replaced, and a failure leaves the old three together or the
// new three (at once or by the next sweep of the folder). False after a message.
bool CTabulorDoc::SaveSurveyFileSet(const fs::path& realPath, LinkRule links) {
    if (!surveySettings || !surveyWorkFile_.IsOpen()) {
        ReportMessage(docmsg::kSaveFailed);
        return false;
    }
    BusyScope busy;
    const bool blank = surveySettings->EntryType() != kStudyEntry;
    std::vector<SetMember> set(3);
    set[0].target = realPath;
    set[0].links = links;
    set[0].write = [this](BinFile& out, FileError* why) {
        return CopyContents(dataSet.file, out, -1, why) && MarkNewDataSetFile(out, why);
    };
    set[1].target = CompanionPath(realPath, "ss4");
    set[1].write = [this](BinFile& out, FileError* why) {
        return CopyContents(surveyWorkFile_, out, -1, why);
    };
    set[2].target = CompanionPath(realPath, "tbr");
    set[2].write = [this, blank](BinFile& out, FileError* why) {
        if (!CopyContents(dataSet.file, out, -1, why)) return false;
        if (!blank || BlankRemoteEntryCopy(out) == 0) return true;
        if (out.LastError() != 0) *why = {out.LastError(), out.LastErrorText()};
        return false;
    };
    surveySettings->CloseFile();
    // A save that stops half-way has said so, and the next sweep of the folder completes it;
    // the document stays changed so that the user can still save elsewhere.
    const SetResult result = ReplaceTogetherReporting(set);
    // The settings go on in their working copy whatever became of the save.
    if (!surveySettings->UseFile(surveyWorkPath_))
        ReportMessage(result == SetResult::Old ? docmsg::kSaveFailed
                                               : docmsg::kSurveySettingsReopenFailed);
    return result == SetResult::New;
}

void CTabulorDoc::OnFileSave() {
    CommitGridEdit();  // the cell being typed and the recodes it feeds go into the save
    if (!IsModified()) return;
    if (dataSet.versionOnDisk == 3 || dataSet.sourcePath.empty()) {
        OnFileSaveAs();
        return;
    }
    // Opened while another program held it: its file is that program's to save while it does.
    if (StillHeldElsewhere()) {
        ReportMessage(docmsg::OpenedReadOnlySaveText(PathText(dataSet.sourcePath.filename())),
                      docmsg::kInUseCaption, MsgIcon::Information);
        OnFileSaveAs();
        return;
    }
    if (!ConfirmReplacingReadOnly(dataSet.sourcePath)) {
        ReportMessage(docmsg::kSaveCancelled);
        return;
    }
    if (SaveDataSet()) {
        SetModifiedFlag(false);
        ReportMessage(docmsg::kFileSaved, {}, MsgIcon::Information);
    }
}

bool CTabulorDoc::SaveModified() {
    if (frame_ && !frame_->LeaveCurrentView()) return false;
    if (!IsModified()) return true;
    std::string name = "new data set";
    if (!filePath.empty()) name = dataSet.displayName.empty() ? title : dataSet.displayName;
    const MsgAnswer answer =
        CurrentReporter().AskYesNoCancel("Save changes to " + PathShown(name) + "?");
    if (answer != MsgAnswer::Cancel) {
        CommitGridEdit();
        if (answer == MsgAnswer::No) return true;
        OnFileSave();
        if (!IsModified()) return true;
    }
    // Cancelled, or the save did not happen: the user stays where the close found them.
    if (frame_) frame_->StayOnCurrentView();
    return false;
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
    // Asked after every command and menu: a file mark the last save could not have yet (an
    // outdated mark of another program on its number) is taken as soon as it is free.
    if (inUseMark_.FileMarkWaiting()) inUseMark_.TakeWaitingFileMark();
    // Save has something to do only after a change; Save As whenever a file is open.
    state.enabled = dataSet.open != 0 && (id == kCmdFileSaveAs || IsModified());
    return true;
}

}  // namespace tb
