/*
 * Turns the outcome of saves, and of sweeps for unfinished ones, into messages for the user. The
 * functions ending in Text only build strings; those ending in Reporting run the replacement or
 * the sweep first and then pick the text that fits its result. Throughout, a refused target is
 * looked at before the error, because the two lead to different advice. ConfirmReplacingReadOnly
 * stands apart: it asks a question and leaves the file alone.
 */
#include "shell/SaveReport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <string_view>
#include <system_error>

#include "platform/FailureCause.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "shell/CompanionFiles.h"
#include "shell/DocumentMessages.h"

namespace fs = std::filesystem;

namespace tb {

std::string SaveFailedText(const FileError& error) {
    return std::string(docmsg::kSaveFailed) + CauseLine(error);
}

std::string RefusedTargetText(const fs::path& path, Refusal refusal) {
    const std::string what = refusal == Refusal::Link
                                 ? " is a symbolic link, and Tabulor does not write through links."
                                 : " is not a regular file.";
    return "Save operation failed -- " + PathText(path) + what +
           "\r\nRemove it, or use Save As to save under another name.";
}

// The refusal decides: outcome.error is quoted only when the target was not refused.
std::string NotesNotSavedText(const fs::path& path, const ReplaceOutcome& outcome) {
    return outcome.refused != Refusal::None
               ? RefusedTargetText(path, outcome.refused)
               : "The notes could not be saved in " + PathText(path) + ": " + outcome.error.text +
                     ".";
}

// Meant for SetResult::Old alone, since the added sentence promises that no file of the set was
// replaced. The cause comes first, from SaveFailedText.
std::string SetKeptOldText(const FileError& error) {
    return SaveFailedText(error) +
           "\r\n\r\nNone of the files was replaced: the old ones are as "
           "they were.";
}


// Checks without writing, so a save can be turned down before any work is done. ReplaceReporting
// hands its link rule to the replacement itself and doesn't depend on this call having been made.
bool CheckSaveTarget(const fs::path& target, LinkRule links) {
    const Refusal refusal = CheckReplaceable(target, links);
    if (refusal == Refusal::None) return true;
    ReportMessage(RefusedTargetText(target, refusal));
    return false;
}

namespace {

// Says why the target was not replaced, or that it was replaced without its permissions.
void ReportOutcome(const fs::path& target, const ReplaceOutcome& out, bool replaced) {
    if (!replaced)
        ReportMessage(out.refused != Refusal::None ? RefusedTargetText(target, out.refused)
                                                   : SaveFailedText(out.error));
    else
        SayPermissionsNotKept(target, out);
}

}  // namespace

// `out` carries the refusal, the error or the permissions note from the replacement to
// ReportOutcome, while `ok` decides which of them is read. A caller that gets false need not
// report again.
bool ReplaceReporting(const fs::path& target, const FileWriter& write, LinkRule links) {
    ReplaceOutcome out;
    const bool ok = ReplaceFileWith(target, write, out, links);
    ReportOutcome(target, out, ok);
    return ok;
}

SetResult ReplaceTogetherReporting(std::vector<SetMember>& set) {
    std::size_t failed = 0;
    const SetResult result = ReplaceFilesTogether(set, &failed);
    // Bound before the result is examined, so the set must hold at least one member even when all
    // goes well. On Old and Pending this member's outcome supplies the cause.
    const SetMember& first = set[failed];
    if (result == SetResult::Old)
        ReportMessage(first.outcome.refused != Refusal::None
                          ? RefusedTargetText(first.target, first.outcome.refused)
                          : SetKeptOldText(first.outcome.error));
    else if (result == SetResult::Pending)
        ReportMessage(SetPendingText(set, first.outcome.error, docmsg::kSavePendingLead,
                                     docmsg::kSavePendingClose));
    else
        for (const SetMember& m : set) SayPermissionsNotKept(m.target, m.outcome);
    return result;
}

namespace {

// The records' names in the form "a", "b" and "c": the first few, and how many more there are,
// so that the message fits on the screen whatever lies in the folder.
std::string RecordNames(const std::vector<fs::path>& records) {
    constexpr std::size_t kNamed = 5;
    const std::size_t named = std::min(records.size(), kNamed);
    std::string names;
    // Two records give "a and b", three give "a, b and c". With seven, the first five are joined
    // by commas alone, because " and 2 more" follows them.
    for (std::size_t i = 0; i < named; ++i)
        names += (i == 0                                      ? ""
                  : i + 1 == named && named == records.size() ? " and "
                                                              : ", ") +
                 PathText(records[i].filename());
    if (named < records.size()) names += " and " + std::to_string(records.size() - named) + " more";
    return names;
}

// Leaves the sentence open: each caller goes on with " of a save ..." and closes with RecordsStay,
// which picks singular or plural by the same count.
std::string RecordsHeld(const fs::path& folder, const std::vector<fs::path>& records) {
    return "The folder " + PathText(folder) + " holds " +
           (records.size() == 1 ? "the record " : "the records ") + RecordNames(records);
}

std::string RecordsStay(const std::vector<fs::path>& records) {
    return records.size() == 1 ? "  Nothing was changed.  The record and the new files beside it "
                                 "(named \".tabulor-save-...\") stay until you remove them."
                               : "  Nothing was changed.  The records and the new files beside "
                                 "them (named \".tabulor-save-...\") stay until you remove them.";
}

// The kept records of each folder, in the order first met.
std::vector<std::pair<fs::path, std::vector<fs::path>>> ByFolder(
    const std::vector<fs::path>& records) {
    std::vector<std::pair<fs::path, std::vector<fs::path>>> out;
    std::set<fs::path> seen;
    for (const fs::path& r : records) {
        // A folder reached from two others is swept twice; its records are named once.
        if (!seen.insert(r).second) continue;
        // A linear search over a vector keeps the folders in the order they were met, where a map
        // would sort them. A group is created together with its first record, so no folder comes
        // out with an empty list.
        auto it = std::find_if(out.begin(), out.end(),
                               [&r](const auto& f) { return f.first == r.parent_path(); });
        // Insertion may move the vector's storage, so the iterator it returns replaces the old one
        // before the record is added.
        if (it == out.end()) it = out.insert(out.end(), {r.parent_path(), {}});
        it->second.push_back(r);
    }
    return out;
}

}  // namespace

std::string KeptSetRecordsText(const fs::path& folder, const std::vector<fs::path>& kept) {
    return RecordsHeld(folder, kept) +
           " of a save that Tabulor cannot tell how to finish: it may have come from another "
           "folder or another person, or its files have changed since." +
           RecordsStay(kept);
}

std::string UnsureSetRecordsText(const fs::path& folder, const std::vector<fs::path>& unsure) {
    return RecordsHeld(folder, unsure) +
           " of a save stopped half-way that Tabulor cannot finish: the key that signed it is "
           "not one of yours now.  It may be a save of yours signed with a key kept in the "
           "temporary folder, which is emptied when the computer restarts (each of its files "
           "then holds either its old or its new contents), or a record copied in from "
           "elsewhere." +
           RecordsStay(unsure);
}

std::string ApartSetRecordsText(const fs::path& folder, const fs::path& other, bool copied,
                                const std::vector<fs::path>& records, bool replaced) {
    // One record speaks of "a save", several of "saves", even if they could stem from the same
    // one.
    const bool one = records.size() == 1;
    const std::string save = one ? " of a save that was" : " of saves that were";
    // `copied` is tested first and so wins over `replaced`; with neither set, the last text says
    // that the other folder is gone.
    if (copied)
        return RecordsHeld(folder, records) + save +
               " stopped half-way and then copied here without the folder " + PathText(other) +
               ", which holds the rest of " + (one ? "that save" : "those saves") +
               ": it is finished there, the next time a file of that folder is opened, and "
               "never from a copy.  Each file here holds either its old or its new contents." +
               RecordsStay(records);
    if (replaced)
        return RecordsHeld(folder, records) + save + " stopped half-way over this folder and " +
               PathText(other) +
               ", but the folder there now is another one: the folder that save wrote in was "
               "moved, or replaced by a copy.  Each file of the save holds either its old or its "
               "new contents.  If that folder is elsewhere, put it back where it was and open "
               "the file again to finish the save." +
               RecordsStay(records);
    return RecordsHeld(folder, records) + save + " stopped half-way over this folder and " +
           PathText(other) + ", which is not there any more: the two folders were moved apart.  "
           "Each file of the save holds either its old or its new contents.  Put that folder "
           "back where it was and open the file again to finish the save." +
           RecordsStay(records);
}

void SweepSaveLeftoversReporting(const std::vector<fs::path>& folders) {
    std::vector<fs::path> kept, unsure;
    std::vector<ApartRecord> apart;
    // All folders are swept into the same three lists before any message appears, so the check
    // below sees the final state of the disk.
    for (const fs::path& folder : folders) SweepSaveLeftovers(folder, &kept, &unsure, &apart);
    // A record kept by one folder's sweep may be finished by a later folder's, which reached
    // its other folder: only those still there are told.
    const auto gone = [](const fs::path& record) {
        std::error_code ec;
        // symlink_status doesn't follow links, so a dangling link in a record's place still counts
        // as present. A status that can't be read counts as gone, and the error code keeps it from
        // throwing.
        return !fs::exists(fs::symlink_status(record, ec));
    };
    std::erase_if(kept, gone);
    std::erase_if(unsure, gone);
    std::erase_if(apart, [&gone](const ApartRecord& a) { return gone(a.record); });
    for (const auto& [at, records] : ByFolder(kept)) ReportMessage(KeptSetRecordsText(at, records));
    for (const auto& [at, records] : ByFolder(unsure))
        ReportMessage(UnsureSetRecordsText(at, records));
    // Records kept apart, told together where they share their folder, the other folder and
    // what became of it.
    std::vector<ApartRecord> told;
    // For records r1 and r3 with other folder X and r2 with Y, all in one folder, the first pass
    // reports r1 and r3 together, the second r2, and the third is skipped. A record listed twice
    // with different other folders is told only as part of the group met first.
    for (const ApartRecord& a : apart) {
        if (std::any_of(told.begin(), told.end(),
                        [&a](const ApartRecord& t) { return t.record == a.record; }))
            continue;
        std::vector<fs::path> together;
        for (const ApartRecord& b : apart)
            if (b.record.parent_path() == a.record.parent_path() && b.other == a.other &&
                b.copied == a.copied && b.replaced == a.replaced &&
                std::find(together.begin(), together.end(), b.record) == together.end()) {
                // The scan covers the whole list, `a` included, so the message names at least one
                // record.
                together.push_back(b.record);
                told.push_back(b);
            }
        ReportMessage(
            ApartSetRecordsText(a.record.parent_path(), a.other, a.copied, together, a.replaced));
    }
}

bool ConfirmReplacingReadOnly(const fs::path& target) {
    struct stat st {};
    // stat follows links, so the file at the end of a link is the one judged. A target that is
    // absent, can't be examined or isn't a regular file passes without a question; refusing such
    // targets is CheckSaveTarget's part.
    if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    // The superuser may write anything: a file without any write bit still counts as read-only.
    const bool readOnly =
        (st.st_mode & 0222) == 0 || (::access(target.c_str(), W_OK) != 0 && errno == EACCES);
    // Mode 0444 asks even the superuser; mode 0644 owned by someone else asks because access fails
    // with EACCES. Other failures, such as EROFS on a read-only file system, raise no question, as
    // agreeing wouldn't make the file writable.
    if (!readOnly) return true;
    return CurrentReporter().AskYesNo("The file " + PathText(target) +
                                      " is read-only.  Replace it anyway?");
}

}  // namespace tb
