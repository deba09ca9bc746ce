// What the user reads when a set replaced together (ReplaceFilesTogether) stopped half-way:
// which new files are in, which wait beside their targets, and that the next sweep of the
// folder puts those in. Every writer of a set says it the same way.
#pragma once

#include <string>
#include <vector>

#include "platform/ReplaceFile.h"

namespace tb {

// After a blank line, that the new files not yet in wait beside the old ones and are put in
// place the next time Tabulor opens or saves a file in that folder; no closing stop, so that
// the caller can go on.
std::string SetWaitsNote(const std::vector<SetMember>& set);

// The message of a set whose save stopped after some new files were in: which are in, which
// wait beside their targets, the cause, and that the next sweep of the folder completes the
// new set (so the saved version is what the user has).
std::string SetPendingText(const std::vector<SetMember>& set, const FileError& error);

}  // namespace tb
