// What a replace says when the new file could not keep the old one's permission bits: every
// writer that replaces a user's file tells it the same way.
#pragma once

#include <filesystem>
#include <string>

#include "platform/ReplaceFile.h"
#include "platform/Reporter.h"

namespace tb {

// Permission bits as "rw-r--r--".
std::string ModeText(unsigned mode);

// The message for a file saved without the permission bits it had.
std::string PermissionsLostText(const std::filesystem::path& path, unsigned oldMode,
                                unsigned newMode);

// Tells the user, through the reporter, when a file that was replaced lost its permission bits.
void SayPermissionsNotKept(const std::filesystem::path& path, const ReplaceOutcome& outcome,
                           Reporter& reporter = CurrentReporter());

}  // namespace tb
