// Writes a whole file without ever leaving it half-written: the bytes go to a new file beside
// the target, which is flushed to disk and then renamed over the target. On any failure the
// target is untouched and the new file removed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace tb {

// The new file keeps the target's permission bits when the target exists (0600 otherwise); a
// target that is a symbolic link stays one, and the file it points to is replaced.
// False with the reason in *error when anything failed.
bool ReplaceFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                 std::string* error = nullptr);

// Reads a whole file of at most maxSize bytes; false with the reason when it cannot be opened
// or read, or is larger.
bool ReadWholeFile(const std::filesystem::path& path, std::int64_t maxSize,
                   std::vector<std::uint8_t>& bytes, std::string* error = nullptr);

}  // namespace tb
