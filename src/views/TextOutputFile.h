// Result texts saved to a file, piece by piece, that appear whole or not at all. The pieces
// go to a new file beside the target, which replaces the target only when every piece was
// written and flushed; on any failure the user is told once and the target stays as it was.
//
//   bool saved = WriteTextFile(path, [&](TextOutputFile& file) {
//       return WriteTextToFile(file, header) && WriteTextToFile(file, body);
//   });
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace tb {

class BinFile;

inline constexpr std::string_view kDiskFullMessage = "Disk Full Error writing to file.";
inline constexpr std::string_view kWriteProtectedMessage =
    "Error writing to file -- disk may be write-protected.";

// The file being written; only WriteTextFile makes one.
class TextOutputFile {
public:
    explicit TextOutputFile(BinFile& out) : out_(out) {}
    TextOutputFile(const TextOutputFile&) = delete;
    TextOutputFile& operator=(const TextOutputFile&) = delete;

    // Appends the bytes; false (with the error number kept) on a failed or short write.
    bool Append(std::string_view text);
    bool Failed() const { return failed_; }
    int Error() const { return error_; }
    bool Reported() const { return reported_; }
    void MarkReported() { reported_ = true; }

private:
    BinFile& out_;
    std::int64_t offset_ = 0;
    bool failed_ = false;
    int error_ = 0;
    bool reported_ = false;
};

// Shows the message for a failed write with the system's error number `code`.
void ReportWriteFailure(int code);

// Appends `text` (without a terminator). 1 on success; 0 after showing "Disk Full Error
// writing to file." (no space left) or "Error writing to file -- disk may be write-protected."
// (any other failure). After a failure every further write answers 0 at once.
int WriteTextToFile(TextOutputFile& file, std::string_view text);

// Writes `target` with `body`. The target is replaced only when the body returns true and
// everything reached the disk; a failure to create, flush or rename is reported like a failed
// write. A link or anything but a regular file at the target is refused.
bool WriteTextFile(const std::filesystem::path& target,
                   const std::function<bool(TextOutputFile&)>& body);

}  // namespace tb
