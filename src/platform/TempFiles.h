// Private temporary files: one folder per user ($TMPDIR/tabulor-$UID, mode 0700), unique names
// made by mkstemp with the program's prefixes, and an advisory lock held on each working copy
// so that the start-up sweep never deletes a file that a running program still uses.
#pragma once

#include "platform/BinFile.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

// The private folder, created on first use. Empty path when it cannot be made safe (exists
// with another owner, is not a folder, or has group/other access that cannot be removed).
std::filesystem::path PrivateTempDir();

// Makes `dir` (its parent must exist) or takes an existing one of this user's, closed to others
// (0700). False when it is no folder, belongs to another user, or cannot be closed.
bool MakePrivateFolder(const std::filesystem::path& dir);

// Test hook: use this folder instead of $TMPDIR/tabulor-$UID (empty restores the default).
void SetPrivateTempDirForTesting(const std::filesystem::path& dir);

struct TempFile {
    BinFile file;               // open read-write; the lock lives as long as the descriptor
    std::filesystem::path path; // empty when creation failed
    std::string error;
};

// Creates a new file PREFIXxxxxxx in the private folder (exclusive, 0600) and locks it.
TempFile MakeTempFile(std::string_view prefix);

// Takes the advisory lock on an open file; false when another descriptor holds it.
bool LockFile(const BinFile& file);

// Deletes files in the private folder whose names start with one of the prefixes (ASCII case
// ignored) and that no open descriptor holds locked. Returns the number deleted.
int SweepTempFiles(const std::vector<std::string>& prefixes);

}  // namespace tb
