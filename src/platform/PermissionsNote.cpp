/*
 * Turns the outcome of a replace into a message, sent only when the file was replaced but its
 * permission bits were not kept.
 */
#include "platform/PermissionsNote.h"

#include "platform/Text.h"

namespace tb {

std::string ModeText(unsigned mode) {
    std::string s = "rwxrwxrwx";
    // Bits run from the owner's read bit down, so 0644 gives "rw-r--r--"; bits above 0777 are
    // ignored.
    for (int i = 0; i < 9; ++i)
        if ((mode & (0400u >> i)) == 0) s[i] = '-';
    return s;
}

std::string PermissionsLostText(const std::filesystem::path& path, unsigned oldMode,
                                unsigned newMode) {
    return "The file " + PathText(path) + " was saved, but it could not keep its permissions (" +
           ModeText(oldMode) + "): it now has " + ModeText(newMode) + ".";
}

void SayPermissionsNotKept(const std::filesystem::path& path, const ReplaceOutcome& outcome,
                           Reporter& reporter) {
    if (outcome.replaced && !outcome.permissionsKept)
        reporter.Message(PermissionsLostText(path, outcome.oldMode, outcome.newMode));
}

}  // namespace tb
