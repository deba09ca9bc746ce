// The response master (".tbr") of a survey/test file is a copy of the data set whose first
// stored value of every variable is blanked to its storage kind's missing value.
#pragma once

#include <filesystem>

#include "platform/BinFile.h"

namespace tb {

// Blanks the first value of every variable of the data set in `file` (open read-write): one
// byte 0 for 4- and 8-bit codes, the missing value for 32- and 64-bit reals, spaces of the
// variable's width for multiple-response, date and fixed-width texts, the no-value code
// -32763 for open-ended texts; nothing for the other kinds. Every position is checked against
// the file first. 0 on success, -1 when the file is not a current-version data set or is
// damaged, -2 when a write failed.
int BlankRemoteEntryCopy(BinFile& file);

// The same on the data set at `path`.
int BlankRemoteEntryCopy(const std::filesystem::path& path);

}  // namespace tb
