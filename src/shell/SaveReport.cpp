#include "shell/SaveReport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FailureCause.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "shell/CompanionFiles.h"
#include "shell/DocumentMessages.h"

namespace fs = std::filesystem;

namespace tb {

std::string SaveFailedText(const FileError& error) {
    return std::string(docmsg::kSaveFailed) + CauseLine(error.code, error.text);
}

std::string RefusedTargetText(const fs::path& path, Refusal refusal) {
    const std::string what = refusal == Refusal::Link
                                 ? " is a symbolic link, and Tabulor does not write through links."
                                 : " is not a regular file.";
    return "Save operation failed -- " + PathText(path) + what +
           "\r\nRemove it, or use Save As to save under another name.";
}

std::string SetKeptOldText(const FileError& error) {
    return SaveFailedText(error) +
           "\r\n\r\nNone of the files was replaced: the old ones are as "
           "they were.";
}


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

bool ReplaceReporting(const fs::path& target, const FileWriter& write, LinkRule links) {
    ReplaceOutcome out;
    const bool ok = ReplaceFileWith(target, write, out, links);
    ReportOutcome(target, out, ok);
    return ok;
}

SetResult ReplaceTogetherReporting(std::vector<SetMember>& set) {
    std::size_t failed = 0;
    const SetResult result = ReplaceFilesTogether(set, &failed);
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

std::string KeptSetRecordsText(const fs::path& folder, const std::vector<fs::path>& kept) {
    std::string names;
    for (std::size_t i = 0; i < kept.size(); ++i)
        names += (i == 0                 ? ""
                  : i + 1 == kept.size() ? " and "
                                         : ", ") +
                 PathText(kept[i].filename());
    return "The folder " + PathText(folder) + " holds " +
           (kept.size() == 1 ? "the record " : "the records ") + names +
           " of a save that Tabulor cannot tell how to finish: it may have come from another "
           "folder or another person, or its files have changed since.  Nothing was changed.  "
           "The record and the new files beside it (named \".tabulor-save-...\") stay until "
           "you remove them.";
}

void SweepSaveLeftoversReporting(const fs::path& folder) {
    std::vector<fs::path> kept;
    SweepSaveLeftovers(folder, &kept);
    if (!kept.empty()) ReportMessage(KeptSetRecordsText(folder, kept));
}

bool ConfirmReplacingReadOnly(const fs::path& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    // The superuser may write anything: a file without any write bit still counts as read-only.
    const bool readOnly =
        (st.st_mode & 0222) == 0 || (::access(target.c_str(), W_OK) != 0 && errno == EACCES);
    if (!readOnly) return true;
    return CurrentReporter().AskYesNo("The file " + PathText(target) +
                                      " is read-only.  Replace it anyway?");
}

}  // namespace tb
