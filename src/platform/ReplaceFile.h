// Writes a whole file without ever leaving it half-written: the bytes go to a new file beside
// the target, which is flushed to disk and then renamed over the target. On any failure the
// target is untouched and the new file removed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/BinFile.h"

namespace tb {

// Fills the new file (open read-write, empty); false with the reason in *error on failure.
using FileWriter = std::function<bool(BinFile& out, std::string* error)>;

// The new file keeps the target's permission bits when the target exists (0600 otherwise); a
// target that is a symbolic link stays one, and the file it points to is replaced.
// False with the reason in *error when anything failed.
bool ReplaceFileWith(const std::filesystem::path& target, const FileWriter& write,
                     std::string* error = nullptr);

// The same with the given bytes as the new contents.
bool ReplaceFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                 std::string* error = nullptr);

// The same with the whole contents of an open file (read from offset 0 to its end).
bool ReplaceFileFrom(const std::filesystem::path& target, BinFile& source,
                     std::string* error = nullptr);

// Copies the whole of `from` into `to` from offset 0; false with the reason on failure.
bool CopyContents(BinFile& from, BinFile& to, std::string* error = nullptr);

// Reads a whole file of at most maxSize bytes; false with the reason when it cannot be opened
// or read, or is larger.
bool ReadWholeFile(const std::filesystem::path& path, std::int64_t maxSize,
                   std::vector<std::uint8_t>& bytes, std::string* error = nullptr);

}  // namespace tb
