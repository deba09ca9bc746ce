// The two folders the program works with. The program folder holds the read-only resources
// that ship with the program (in a build tree, the build's resources/ folder); the user folder
// holds the user's configuration and the folders the program writes.
#pragma once

#include <filesystem>
#include <string>

namespace tb {

// The program folder as set at start-up (empty until then).
const std::filesystem::path& ProgramFolder();
void SetProgramFolder(const std::filesystem::path& folder);

// Finds the program folder from the path of the running executable: resources/ beside it,
// the build tree's resources/ two levels up (src/app/tabulor), or ../share/tabulor of an
// installed program. The first that holds the shipped settings wins; when none does, the
// folder beside the executable (the defaults file check then tells the user to re-install).
std::filesystem::path FindProgramFolder(const std::filesystem::path& executable);

// Where the shipped settings files lie inside the program folder.
std::filesystem::path ProgramSettingsFolder();

// The user folder: an override when one is set, else $XDG_DATA_HOME/tabulor (only an
// absolute $XDG_DATA_HOME counts), else ~/.local/share/tabulor. Not created here.
std::filesystem::path UserFolder();
// Overrides the user folder (tests, or a command-line choice); empty restores the default.
void SetUserFolder(const std::filesystem::path& folder);

// Creates the user folder (and its parents) when missing; false with the reason otherwise.
bool EnsureUserFolder(std::string* error = nullptr);

// Where a save dialog starts for a file that lives in `fileFolder`: that folder when this user
// may create files in it and it is not inside the program folder (whose samples and settings
// are read-only in an installed program), else `dataFolder`.
std::filesystem::path SaveDialogFolder(const std::filesystem::path& fileFolder,
                                       const std::filesystem::path& dataFolder);

}  // namespace tb
