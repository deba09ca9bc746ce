// The new file a replace writes beside its target: where the new contents go (the target, or
// the file a followed link leads to), the locked new file itself, and its permission bits.
#pragma once

#include <filesystem>
#include <functional>

#include "platform/BinFile.h"
#include "platform/ReplaceFile.h"

namespace tb::replace {

// Where the new contents go: the target itself, or the file a followed link leads to.
bool ResolveTarget(const std::filesystem::path& target, LinkRule links,
                   std::filesystem::path& resolved, ReplaceOutcome& out);

// A new locked file (kSaveTempPrefix) in the folder; its descriptor, or -1 with the reason.
int CreateLockedTemp(const std::filesystem::path& folder, std::filesystem::path& temp,
                     FileError* error);

// A replace's new file: the target it replaces, the new file beside it (locked while open) and
// whether a file stood at the target.
struct NewFile {
    std::filesystem::path resolved, temp;
    BinFile file;
    bool existed = false;
};

// Resolves the target, sweeps its folder and writes the whole new file beside it, flushed,
// with the old file's permissions (or those `mode` gives a new file). False with out's error or
// refusal; a new file made (n.temp) is left for the caller to remove. `written` runs once the
// contents are whole, before the flush.
bool WriteNewFile(const std::filesystem::path& target, LinkRule links, NewFileMode mode,
                  const FileWriter& write, NewFile& n, ReplaceOutcome& out,
                  const std::function<void()>& written = {});

}  // namespace tb::replace
