#include "shell/SaveReport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Reporter.h"
#include "shell/CompanionFiles.h"
#include "shell/DocumentMessages.h"

namespace fs = std::filesystem;

namespace tb {

namespace {

std::string CauseOf(const FileError& error) {
    switch (error.code) {
        case 0:
            return {};
        case ENOSPC:
            return "no space left on the disk.";
        case EDQUOT:
            return "no space left in your disk quota.";
        case EACCES:
        case EPERM:
            return "no permission to write the file or its folder.";
        case EROFS:
            return "the file system is read-only.";
        default:
            return error.text + ".";
    }
}

}  // namespace

std::string SaveFailedText(const FileError& error) {
    const std::string cause = CauseOf(error);
    if (cause.empty()) return docmsg::kSaveFailed;
    // Appended, not joined with +: GCC 12 at -O2 reports a false overrun for the + form.
    return std::string(docmsg::kSaveFailed).append("\r\n\r\nCause: ").append(cause);
}

std::string RefusedTargetText(const fs::path& path, Refusal refusal) {
    const std::string what = refusal == Refusal::Link
                                 ? " is a symbolic link, and Tabulor does not write through links."
                                 : " is not a regular file.";
    return "Save operation failed -- " + PathText(path) + what +
           "\r\nRemove it, or use Save As to save under another name.";
}

std::string ModeText(unsigned mode) {
    std::string s = "rwxrwxrwx";
    for (int i = 0; i < 9; ++i)
        if ((mode & (0400u >> i)) == 0) s[i] = '-';
    return s;
}

std::string PermissionsLostText(const fs::path& path, unsigned oldMode, unsigned newMode) {
    return "The file " + PathText(path) + " was saved, but it could not keep its permissions (" +
           ModeText(oldMode) + "): it now has " + ModeText(newMode) + ".";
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
    else if (!out.permissionsKept)
        ReportMessage(PermissionsLostText(target, out.oldMode, out.newMode));
}

}  // namespace

bool ReplaceReporting(const fs::path& target, const FileWriter& write, LinkRule links) {
    ReplaceOutcome out;
    const bool ok = ReplaceFileWith(target, write, out, links);
    ReportOutcome(target, out, ok);
    return ok;
}

bool ReplaceTogetherReporting(std::vector<SetMember>& set) {
    std::size_t failed = 0;
    if (!ReplaceFilesTogether(set, &failed)) {
        ReportOutcome(set[failed].target, set[failed].outcome, false);
        return false;
    }
    for (const SetMember& m : set) ReportOutcome(m.target, m.outcome, true);
    return true;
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
