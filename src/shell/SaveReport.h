// What the document says when a save cannot go as asked: the cause of a failure, a target it
// refuses to write through, a read-only file it asks about, and permissions it could not keep.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/PermissionsNote.h"
#include "platform/ReplaceFile.h"
#include "platform/SetOutcomeText.h"

namespace tb {

// The failed-save message, with a line naming the cause when the error number tells it (no
// space, no permission, read-only file system, or the system's own text for any other).
std::string SaveFailedText(const FileError& error);

// The message for a target that is a symbolic link or not a regular file.
std::string RefusedTargetText(const std::filesystem::path& path, Refusal refusal);

// Why the notes could not be written in `path`: a target refused as it stands, or the cause.
std::string NotesNotSavedText(const std::filesystem::path& path, const ReplaceOutcome& outcome);

// The failed-save message of a set whose old files all stand as they were.
std::string SetKeptOldText(const FileError& error);

// False after a message naming the target when it may not be replaced under the rule.
bool CheckSaveTarget(const std::filesystem::path& target, LinkRule links);

// Replaces a file through the writer. False after a message naming the cause; on success, a
// message when the file could not keep its permission bits.
bool ReplaceReporting(const std::filesystem::path& target, const FileWriter& write, LinkRule links);

// Replaces the files of a set together (ReplaceFilesTogether) and says what the user has: on
// Old, the cause and that the old files stand; on Pending, SetPendingText with the document's
// words (the changes stay open to be saved again); on New, a message
// for each file that could not keep its permission bits.
SetResult ReplaceTogetherReporting(std::vector<SetMember>& set);

// The message for the records of unfinished saves that a sweep of the folder kept: which they
// are (the first five by name, then how many more), that nothing was changed, and that the
// user may remove them and the new files beside them.
std::string KeptSetRecordsText(const std::filesystem::path& folder,
                               const std::vector<std::filesystem::path>& kept);

// The same for records whose signing key cannot be found (one kept in the temporary folder,
// cleared by a restart, or a record copied in): neither a finish nor another person is named,
// and the record is not spoken of as the user's, as nothing shows it is.
std::string UnsureSetRecordsText(const std::filesystem::path& folder,
                                 const std::vector<std::filesystem::path>& unsure);

// The same for records of saves over two folders kept because the other folder is not where
// the record says (moved apart; or another folder stands at its name, `replaced`), or because
// this folder is a copy and the other folder the original's (`copied`): which they are, what
// became of the folders, and what the user can do.
std::string ApartSetRecordsText(const std::filesystem::path& folder,
                                const std::filesystem::path& other, bool copied,
                                const std::vector<std::filesystem::path>& records,
                                bool replaced = false);

// Sweeps the folders (SweepSaveLeftovers, with the folders of the sets' other files), saying
// which records it kept in each folder.
void SweepSaveLeftoversReporting(const std::vector<std::filesystem::path>& folders);

// True when the target is absent or writable, or when the user agreed to replace the
// read-only file.
bool ConfirmReplacingReadOnly(const std::filesystem::path& target);

}  // namespace tb
