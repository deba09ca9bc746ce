// The files that travel with a data set: ".rdm" (notes), ".ss4" (survey settings) and ".tbr"
// (the blanked response master of a survey/test file). They are named after the data set; an
// existing one is found whatever the case of its extension, a new one is written in lower case.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tb {

// The data set's path without a ".tb3" or ".tb4" extension (any case); any other path whole.
std::filesystem::path CompanionBase(const std::filesystem::path& dataSet);

// base + "." + ext, with ext as given (the name a companion is written under).
std::filesystem::path CompanionPath(const std::filesystem::path& dataSet, std::string_view ext);

// The existing companion with that extension: the lower-case name when it exists, otherwise a
// file in the same folder whose name differs from it only in the case of the extension.
// Empty when there is none.
std::filesystem::path FindCompanion(const std::filesystem::path& dataSet, std::string_view ext);

// An entry with the companion's name (the extension in any case) that is not a regular file
// (a folder, a pipe, a device, a link that leads nowhere), and why it cannot be read as one:
// the error number and the system's text. Empty path when there is none.
struct CompanionBlocker {
    std::filesystem::path path;
    int code = 0;
    std::string text;
};
CompanionBlocker FindCompanionBlocker(const std::filesystem::path& dataSet, std::string_view ext);

// True when both paths name the same existing file by their canonical paths.
bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace tb
