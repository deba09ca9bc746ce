// One writer per data set: the in-use mark held while the document may save over its file, the
// read-only open of a data set another program holds, and the question before a save replaces
// files that changed on disk since the document read or wrote them.
#include <cerrno>
#include <string>
#include <vector>

#include "platform/Reporter.h"
#include "platform/Text.h"
#include "shell/CTabulorDoc.h"
#include "shell/CompanionFiles.h"
#include "shell/DocumentMessages.h"
#include "shell/DocumentUi.h"

namespace fs = std::filesystem;

namespace tb {

namespace {

std::string NameText(const fs::path& path) {
    return PathText(path.filename());
}

// The files a save of the data set at `dataSet` replaces, in the order of the stamps: the data
// set, then for a survey/test file its settings and its response master.
std::array<fs::path, 3> SavedFiles(const fs::path& dataSet) {
    return {dataSet, CompanionPath(dataSet, "ss4"), CompanionPath(dataSet, "tbr")};
}

}  // namespace

// Asked before the open data set closes, so that No leaves it as it was. A data set this
// document holds itself (the same file by another path) is taken again once it has closed.
bool CTabulorDoc::ClaimBeforeOpen(const fs::path& path) {
    pendingOpen_ = {};
    if (inUseMark_.Covers(path)) return true;
    pendingOpen_.path = path;
    if (pendingOpen_.mark.TakeFor(path) != InUseMark::Take::InUse) return true;
    if (!AskOpenReadOnly(path)) {
        pendingOpen_ = {};
        return false;
    }
    pendingOpen_.readOnly = true;
    return true;
}

// The open's own claim: the one taken before the previous data set closed, or a new one. False
// when another program holds the data set and the user chose not to open it.
bool CTabulorDoc::ClaimForOpen(const fs::path& path) {
    OpenClaim claim = std::move(pendingOpen_);
    pendingOpen_ = {};
    if (claim.path == path && claim.readOnly) {
        openedReadOnly_ = true;
        return true;
    }
    if (claim.path == path && claim.mark.Held()) {
        inUseMark_ = std::move(claim.mark);
        return true;
    }
    // No mark can be had (no private folder): the question before the save still guards.
    if (inUseMark_.TakeFor(path) != InUseMark::Take::InUse) return true;
    if (!AskOpenReadOnly(path)) return false;
    openedReadOnly_ = true;
    return true;
}

bool CTabulorDoc::HeldElsewhere(const fs::path& path) const {
    if (inUseMark_.Covers(path) || saveClaim_.Covers(path)) return false;
    InUseMark probe;
    return probe.TakeFor(path) == InUseMark::Take::InUse;
}

bool CTabulorDoc::AskOpenReadOnly(const fs::path& path) {
    return CurrentReporter().ShowWithDefault(docmsg::InUseAtOpenText(NameText(path)),
                                             docmsg::kInUseCaption, MsgIcon::Warning,
                                             MsgButtons::YesNo, MsgAnswer::Yes) == MsgAnswer::Yes;
}

// A read-only open lasts only while the other program holds the data set: once it has let go,
// the data set is this document's to save (files the other changed are still asked about).
bool CTabulorDoc::StillHeldElsewhere() {
    if (!openedReadOnly_) return false;
    if (inUseMark_.TakeFor(dataSet.sourcePath) == InUseMark::Take::InUse) return true;
    openedReadOnly_ = false;
    if (ui_) ui_->DocumentPathChanged(filePath, false);  // the caption drops "read-only"
    return false;
}

void CTabulorDoc::LetGoOfSourceFile() {
    inUseMark_.Release();
    saveClaim_.Release();
    openedReadOnly_ = false;
    stampedDataSet_.clear();
    stampedNotes_.clear();
}

void CTabulorDoc::StampFilesOf(const fs::path& dataSetPath, bool notes) {
    stampedDataSet_ = dataSetPath;
    const std::array<fs::path, 3> files = SavedFiles(dataSetPath);
    for (std::size_t i = 0; i < files.size(); ++i) stamps_[i] = StampOf(files[i]);
    if (!notes) return;
    stampedNotes_ = CompanionPath(dataSetPath, "rdm");
    notesStamp_ = StampOf(stampedNotes_);
}

bool CTabulorDoc::IsStampedDataSet(const fs::path& target) const {
    if (stampedDataSet_.empty()) return false;
    if (CanonicalDataSetPath(target) == CanonicalDataSetPath(stampedDataSet_)) return true;
    // Another name of the same file (the stamp is the file as it was read), and not a new file
    // given its inode number after it was removed.
    return stamps_[0].present && StillTheStampedFile(stampedDataSet_, stamps_[0], StampOf(target));
}

// The target's mark: this document's own, or taken now for a new target. A name this document
// holds only by its file mark (its folder moved, another link to the file) gets its path mark
// now, so that the file the save writes there is marked under that name. False after a message
// when another program holds it.
bool CTabulorDoc::ClaimSaveTarget(const fs::path& target) {
    if (inUseMark_.HoldsPath(target) || saveClaim_.HoldsPath(target)) return true;
    const InUseMark::Take taken =
        inUseMark_.Covers(target) ? saveClaim_.TakePathFor(target) : saveClaim_.TakeFor(target);
    if (taken != InUseMark::Take::InUse) return true;
    ReportMessage(docmsg::InUseNoReplaceText(NameText(target)), docmsg::kInUseCaption);
    return false;
}

// True when nothing the save replaces changed since the document read or wrote it, or the user
// agreed to replace it.
bool CTabulorDoc::ConfirmOverChangedFiles(const fs::path& target, bool survey) {
    if (!IsStampedDataSet(target)) return true;
    const std::array<fs::path, 3> files = SavedFiles(stampedDataSet_);
    std::vector<std::string> changed;
    const std::size_t members = survey ? files.size() : 1;
    for (std::size_t i = 0; i < members; ++i)
        if (StampOf(files[i]) != stamps_[i]) changed.push_back(NameText(files[i]));
    if (changed.empty()) return true;
    const bool onlyDataSet = changed.size() == 1 && changed[0] == NameText(files[0]);
    const std::string text = docmsg::ChangedOnDiskText(AndList(changed), changed.size() > 1,
                                                       NameText(files[0]), onlyDataSet);
    return CurrentReporter().ShowWithDefault(text, docmsg::kChangedCaption, MsgIcon::Warning,
                                             MsgButtons::YesNo, MsgAnswer::No) == MsgAnswer::Yes;
}

bool CTabulorDoc::ConfirmOverChangedNotes(const fs::path& notes) {
    if (stampedNotes_.empty() || CanonicalDataSetPath(notes) != CanonicalDataSetPath(stampedNotes_))
        return true;
    if (StampOf(notes) == notesStamp_) return true;
    return CurrentReporter().ShowWithDefault(
               docmsg::NotesChangedText(NameText(notes), NameText(stampedDataSet_)),
               docmsg::kChangedCaption, MsgIcon::Warning, MsgButtons::YesNo,
               MsgAnswer::No) == MsgAnswer::Yes;
}

// The save's new data set file, written whole: marked before it is put in (see
// InUseMark::MarkNewFile). False with the reason when another program holds a mark under its
// number.
bool CTabulorDoc::MarkNewDataSetFile(const BinFile& file, FileError* why) {
    InUseMark& mark = saveClaim_.Held() ? saveClaim_ : inUseMark_;
    if (mark.MarkNewFile(file.Fd()) != InUseMark::Take::InUse) return true;
    if (why)
        *why = {EBUSY, "another Tabulor program holds the mark of the file written to replace it"};
    return false;
}

// After a save: the target is the document's file, held and as it was just written.
void CTabulorDoc::KeepSaveTarget(const fs::path& target) {
    // Save leaves the notes file alone: a change to it is still to be asked about.
    const bool sameDataSet = IsStampedDataSet(target);
    if (saveClaim_.Held()) inUseMark_ = std::move(saveClaim_);
    inUseMark_.FileReplaced();
    openedReadOnly_ = false;
    StampFilesOf(target, !sameDataSet);
}

// After a failed save: a new target's mark goes. A save over the document's own files that
// failed part-way (a survey set left to be finished) has written what now stands there: that
// is no other program's change.
void CTabulorDoc::DropSaveTarget(const fs::path& target, bool attempted) {
    saveClaim_.Release();
    if (!attempted || !IsStampedDataSet(target)) {
        inUseMark_.DropNewFile();
        return;
    }
    StampFilesOf(stampedDataSet_, false);
    inUseMark_.FileReplaced();
}

}  // namespace tb
