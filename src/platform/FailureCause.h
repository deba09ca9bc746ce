// What a failed file operation's cause is, in the user's words: one text for each error
// number the system reports, so that every writer names the same cause the same way.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tb {

// Why a file operation failed: the system's error number (0 when none applies) and a text.
// `reading`: the failure was of a read, and the text says what could not be read and why.
struct FileError {
    int code = 0;
    std::string text;
    bool reading = false;
};

// The cause for the error number, ending with a full stop: the usual ones named (no space,
// quota, permission, read-only file system, a folder where a file belongs), any other by
// `systemText` when given, else by the system's own text. Empty for 0.
std::string FailureCauseText(int code, std::string_view systemText = {});

// "\r\n\r\nCause: " followed by FailureCauseText, to follow a failure message; empty for 0.
std::string CauseLine(int code, std::string_view systemText = {});

// The same for a failure: one of a read is said in its own text, as the causes named above are
// those of writing.
std::string FailureCauseText(const FileError& error);
std::string CauseLine(const FileError& error);

// Whose file `path` is (links followed): the owner's user name, or "user number N" when the
// system has no name for the number; empty when the file cannot be looked at. `own` tells
// whether it is the user running the program.
std::string FileOwnerName(const std::filesystem::path& path, bool* own = nullptr);

}  // namespace tb
