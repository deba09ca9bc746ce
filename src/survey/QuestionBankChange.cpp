// Changing a bank: the change goes into a private copy, and the copy replaces the bank whole,
// so a failure or a kill part-way never leaves a bank that cannot be opened.
#include <system_error>

#include "platform/FailureCause.h"
#include "platform/PermissionsNote.h"
#include "platform/ReplaceFile.h"
#include "platform/Reporter.h"
#include "platform/TempFiles.h"
#include "platform/Text.h"
#include "shell/SaveReport.h"
#include "survey/QuestionBank.h"

namespace fs = std::filesystem;

namespace tb {

namespace {

void SayLeftAsItWas(const FileError& why) {
    // A reason without an error number (a temporary file not made) is said as it is.
    const std::string cause = why.code != 0      ? CauseLine(why)
                              : why.text.empty() ? std::string()
                                                 : "\r\n\r\nCause: " + why.text;
    CurrentReporter().Message(kBankLeftAsItWasMessage + cause);
}

}  // namespace

void QuestionBank::DropWorkCopy() {
    staged_.clear();
    if (workPath_.empty()) return;
    std::error_code ec;
    fs::remove(workPath_, ec);
    workPath_.clear();
    bankPath_.clear();
}

int QuestionBank::BeginChange() {
    if (!open_) {
        CurrentReporter().Message(kBankNotAvailableMessage);
        return 0;
    }
    if (Changing()) return 1;
    // The bank is never written through a link planted in its folder.
    if (const Refusal r = CheckReplaceable(file_.sourcePath, LinkRule::Refuse);
        r != Refusal::None) {
        CurrentReporter().Message(RefusedTargetText(file_.sourcePath, r));
        return 0;
    }
    TempFile work = MakeTempFile("tb4");
    FileError error{0, work.error};
    if (work.path.empty() || !CopyContents(file_.file, work.file, -1, &error)) {
        std::error_code ec;
        if (!work.path.empty()) fs::remove(work.path, ec);
        SayLeftAsItWas(error);
        return 0;
    }
    // The header and the names read from the bank stay valid: the copy has the same bytes.
    bankPath_ = file_.sourcePath;
    workPath_ = work.path;
    file_.file = std::move(work.file);
    return 1;
}

int QuestionBank::CommitChange() {
    if (!Changing()) return open_ ? 1 : 0;
    const std::string name = name_;
    ReplaceOutcome outcome;
    bool waits = false;
    const bool ok =
        file_.file.Sync() &&
        (staged_.empty() ? ReplaceFileFrom(bankPath_, file_.file, outcome, LinkRule::Refuse)
                         : ReplaceWithGraphics(outcome, waits));
    // Read before Close forgets them: the cause of a failure, and the bank file.
    const FileError why = outcome.error.text.empty()
                              ? FileError{file_.file.LastError(), file_.file.LastErrorText()}
                              : outcome.error;
    const fs::path bankPath = bankPath_;
    Close();
    if (!ok) {
        if (outcome.refused != Refusal::None)
            CurrentReporter().Message(RefusedTargetText(bankPath, outcome.refused));
        else
            SayLeftAsItWas(why);
        Open(name);
        return 0;
    }
    SayPermissionsNotKept(bankPath, outcome);
    const int opened = Open(name);
    return opened == 1 && waits ? kChangeWaits : opened;
}

bool QuestionBank::ReplaceWithGraphics(ReplaceOutcome& outcome, bool& waits) {
    // The graphics' subfolders that do not exist yet are made now and go again on failure.
    std::vector<fs::path> made;
    bool ok = true;
    for (const StagedGraphic& g : staged_) {
        std::vector<fs::path> missing;
        std::error_code ec;
        for (fs::path p = g.target.parent_path(); !p.empty() && p != folder_ && !fs::exists(p, ec);
             p = p.parent_path())
            missing.push_back(p);
        for (auto it = missing.rbegin(); ok && it != missing.rend(); ++it) {
            ok = fs::create_directory(*it, ec) && !ec;
            if (ok)
                made.push_back(*it);
            else
                outcome.error = {ec.value(), ec.message()};
        }
        // A subfolder that leads elsewhere by now is not written through.
        if (ok && !GraphicPathIn(folder_, TextFromPath(g.target.lexically_relative(folder_)))) {
            ok = false;
            outcome.error.text = RefusedTargetText(g.target, Refusal::Link);
        }
    }
    if (ok) {
        std::vector<SetMember> set;
        set.push_back({bankPath_,
                       [this](BinFile& out, FileError* error) {
                           return CopyContents(file_.file, out, -1, error);
                       },
                       LinkRule::Refuse,
                       NewFileMode::Private,
                       {}});
        for (const StagedGraphic& g : staged_)
            set.push_back({g.target,
                           [&g](BinFile& out, FileError* error) {
                               if (g.bytes.empty() ||
                                   out.WriteAt(0, g.bytes.data(), g.bytes.size()))
                                   return true;
                               if (error) *error = {out.LastError(), out.LastErrorText()};
                               return false;
                           },
                           LinkRule::Refuse,
                           NewFileMode::Shared,
                           {}});
        std::size_t failed = 0;
        const SetResult result = ReplaceFilesTogether(set, &failed);
        // Half-way, the new bank and pictures are what the next sweep of the folder leaves.
        waits = result == SetResult::Pending;
        if (waits)
            ReportMessage(SetPendingText(set, set[failed].outcome.error, kBankPendingLead,
                                         kBankPendingClose));
        ok = result != SetResult::Old;
        if (!ok) {
            outcome = set[failed].outcome;
            // A graphic refused as it stands is named as the cause; the bank is as it was.
            if (failed > 0 && outcome.refused != Refusal::None) {
                outcome.error.text = RefusedTargetText(set[failed].target, outcome.refused);
                outcome.refused = Refusal::None;
            }
        }
    }
    if (!ok) {
        std::error_code ec;
        for (auto it = made.rbegin(); it != made.rend(); ++it) fs::remove(*it, ec);
    }
    return ok;
}

void QuestionBank::AbandonChange(bool say) {
    if (!Changing()) return;
    const std::string name = name_;
    // A failed write is always said; other refusals said their own reason.
    const FileError why{file_.file.LastError(),
                        file_.file.LastError() != 0 ? file_.file.LastErrorText() : std::string()};
    Close();
    if (say || why.code != 0) SayLeftAsItWas(why);
    Open(name);
}

}  // namespace tb
