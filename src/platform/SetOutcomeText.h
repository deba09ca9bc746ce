// What the user reads when a set replaced together (ReplaceFilesTogether) stopped half-way:
// which new files are in, which wait beside their targets, and that the next sweep of the
// folder puts those in. Every writer of a set says it the same way, each with its own first
// words and its own last sentence about what the user then has.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ReplaceFile.h"

namespace tb {

// After a blank line, that the new files not yet in wait beside the old ones and are put in
// place the next time Tabulor opens or saves a file in that folder (unless the computer is
// restarted first, when the set's record was signed with a key a restart may clear); no closing
// stop, so that the caller can go on.
std::string SetWaitsNote(const std::vector<SetMember>& set);

// The message of a set whose replace stopped after some new files were in: `lead` (what could
// not be finished, e.g. "The save could not be finished: "), which files are in, which wait
// beside their targets, the cause, that the next sweep of the folder puts them in, and `close`
// (what the user has once it has, e.g. ": the saved version then replaces the old one as a
// whole.").
std::string SetPendingText(const std::vector<SetMember>& set, const FileError& error,
                           std::string_view lead, std::string_view close);

}  // namespace tb
