/*
 * Builds the message for a half-finished set from each member's outcome: SetPendingText names the
 * files on either side and puts SetWaitsNote, worded for how many are left, before the caller's
 * closing words.
 */
#include "platform/SetOutcomeText.h"

#include <algorithm>

#include "platform/FailureCause.h"
#include "platform/Text.h"

namespace tb {

std::string SetWaitsNote(const std::vector<SetMember>& set) {
    // The wording presumes that at least one member still waits: a count of 0 takes the plural
    // too.
    const bool one = std::count_if(set.begin(), set.end(), [](const SetMember& m) {
                         return !m.outcome.replaced;
                     }) == 1;
    // Appended, not joined with +: GCC 12 at -O2 reports a false overrun for the + form.
    std::string s = "\r\n\r\nThe new ";
    s.append(one ? "file waits" : "files wait")
        .append(" beside the old, and Tabulor puts ")
        .append(one ? "it" : "them")
        .append(" in place the next time it opens or saves a file in that folder");
    // The record's key lies in the temporary folder, which a restart may clear.
    if (std::any_of(set.begin(), set.end(),
                    [](const SetMember& m) { return m.outcome.recordKeyTemporary; }))
        s.append(", unless the computer is restarted first");
    return s;
}

std::string SetPendingText(const std::vector<SetMember>& set, const FileError& error,
                           std::string_view lead, std::string_view close) {
    std::vector<std::string> in, waiting;
    // The flag that SetWaitsNote counts also splits the names, so list and note agree: one file in
    // and two waiting give "is saved" here and "files wait" there.
    for (const SetMember& m : set)
        (m.outcome.replaced ? in : waiting).push_back(PathText(m.target.filename()));
    std::string s(lead);
    s.append(AndList(in))
        .append(in.size() == 1 ? " is" : " are")
        .append(" saved, but ")
        .append(AndList(waiting))
        .append(" could not be put in place yet.")
        .append(CauseLine(error))
        .append(SetWaitsNote(set))
        .append(close);
    return s;
}

}  // namespace tb
