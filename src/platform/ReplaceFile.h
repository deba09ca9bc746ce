// Writes a whole file without ever leaving it half-written: the bytes go to a new file beside
// the target, which is flushed to disk and then renamed over the target. On any failure the
// target is untouched and the new file removed.
//
// The new file is named ".tabulor-save-XXXXXX" and holds an advisory lock while it lives. One
// left behind by a program that was killed is removed by the next replace in its folder, or by
// SweepSaveLeftovers, once nobody holds it locked.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/BinFile.h"
#include "platform/FailureCause.h"

namespace tb {

// What a replace does with a target that is a symbolic link.
enum class LinkRule {
    Refuse,  // a link, or anything but a regular file, is refused and left as it is
    Follow,  // a link stays one; the regular file it leads to is replaced
};

enum class Refusal { None, Link, NotRegular };

struct ReplaceOutcome {
    FileError error;                    // why the target was not replaced
    Refusal refused = Refusal::None;    // the target was refused as it stands
    bool replaced = false;              // the new file stands at the target
    bool permissionsKept = true;        // false: replaced, but without the old permission bits
    unsigned oldMode = 0, newMode = 0;  // permission bits of the old and of the new file
    bool recordKeyTemporary = false;    // a set's record was signed with a key a restart may clear
};

// Fills the new file (open read-write, empty); false with the reason in *error on failure.
using FileWriter = std::function<bool(BinFile& out, FileError* error)>;

// The prefix of the new files beside a target.
inline constexpr std::string_view kSaveTempPrefix = ".tabulor-save-";

// Whether a target may be replaced under the rule: None when it is absent or a regular file
// (after the link, when links are followed).
Refusal CheckReplaceable(const std::filesystem::path& target, LinkRule links);

// The permission bits of a file that did not exist before: Shared the user's normal bits (0666
// less the umask), as every file the user makes; Private 0600, for the password file and the
// question bank.
enum class NewFileMode { Private, Shared };

// The new file keeps the target's permission bits (and group, where allowed) when the target
// exists, else it gets the bits of `mode`; outcome.permissionsKept tells when the bits could
// not be kept.
bool ReplaceFileWith(const std::filesystem::path& target, const FileWriter& write,
                     ReplaceOutcome& outcome, LinkRule links,
                     NewFileMode mode = NewFileMode::Shared);

// The same with the given bytes, or with the whole contents of an open file (from offset 0 to
// its end), as the new contents.
bool ReplaceFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                 ReplaceOutcome& outcome, LinkRule links, NewFileMode mode = NewFileMode::Shared);
bool ReplaceFileFrom(const std::filesystem::path& target, BinFile& source, ReplaceOutcome& outcome,
                     LinkRule links, NewFileMode mode = NewFileMode::Shared);

// One file of a set replaced together: its target, how it is filled and checked, and what
// became of it.
struct SetMember {
    std::filesystem::path target;
    FileWriter write;
    LinkRule links = LinkRule::Refuse;
    NewFileMode mode = NewFileMode::Shared;
    ReplaceOutcome outcome;
};

// What a set replaced together left at its targets.
enum class SetResult {
    Old,      // every old file as it was (the save failed)
    New,      // every new file in place
    Pending,  // some new files in place; the rest wait beside their targets and are put in by
              // the next sweep of a target's folder, so the new set is what the user has
};

// Replaces several files as one save: every new file is written whole and flushed before any
// target is touched; then a record of the set (".tabulor-set-XXXXXX", locked while it lives)
// goes into each target's folder and the new files are put in one by one, each swapped with its
// old file where the file system can (the old file then stays under the new file's name until
// the end), else renamed over it.
//
// A failure before any new file is in leaves the old set. After that, the set goes back to the
// old files when every one already in can be swapped back and each step back succeeds;
// otherwise (a file system without swaps has no old file to bring back, or a step back failed)
// it goes forward: the rest are put in now, or, when that fails too, the record stays and the
// next sweep of a target's folder puts them in. A kill is finished the same way: forward once
// any new file is in, else back. A rename or swap said to have failed counts by what then
// stands at the target and under the new file's name, told by the identity of the files held
// open. *failed is the index of the member that failed first (its outcome says why); each
// member's outcome.replaced tells whether its new file is in.
//
// A record names the files of its own folder, by name, with the digests of their old and new
// contents, and the set's files in other folders (see SweepSaveLeftovers), so that a sweep of
// any of the set's folders decides as the whole set shows; it carries a check made with this
// user's key (SetSaveRecordKeyFolder). When no key can be had at all, nothing is replaced: the
// error is that of the step that failed (no space to write the key), or ENOKEY when no private
// folder could hold one. Nor is anything replaced when a member's old file, or its new file,
// cannot be read for its digest: its error then says which file and why (FileError::reading).
SetResult ReplaceFilesTogether(std::vector<SetMember>& set, std::size_t* failed = nullptr);

// The prefix of the records of sets being replaced.
inline constexpr std::string_view kSaveSetPrefix = ".tabulor-set-";

// The folder of the key that signs this user's set records (made 0700, the key 0600, on first
// use; a folder found open to others is made 0700 again before its key is used, or else not
// used; a key others may read is replaced); the program sets one in the user's own folder at
// start-up. Until then, or when no key can be had there (a read-only home), the private
// temporary folder's, which a restart may clear: the record says which key signed it, and the
// set's outcomes say so (recordKeyTemporary). A record only counts when its key signed it.
void SetSaveRecordKeyFolder(const std::filesystem::path& folder);
inline constexpr std::string_view kSaveRecordKeyName = "set-records.key";

// Shorter forms for the program's own files (settings): links are followed.
bool ReplaceFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                 std::string* error = nullptr);
bool ReplaceFileFrom(const std::filesystem::path& target, BinFile& source,
                     std::string* error = nullptr);

// The process's umask, read without changing it where the system allows.
unsigned CurrentUmask();

// Removes the new files that replaces left in a folder: names made by ReplaceFileWith, regular
// files of this user that nobody holds locked. A set record of this user that nobody holds is
// dealt with first, when it is provably this user's own unfinished save of this folder (signed
// with this user's key, naming files of this folder only) and what stands in the folder shows
// how: when a new file of its set is in (in any of the set's folders), the rest are put in and
// the record goes; when none is in and the targets hold their old contents, the old set stands
// and the record goes. The folders of the set's other files are swept with it. Any other record
// of this user's (copied in from elsewhere, made up, written by an older program, one whose
// files are not as it says) is kept, and `kept` gets its path; one whose signing key cannot be
// had now (the temporary folder's, cleared since; or none) is kept too, and `unsure` gets its
// path; one whose renames still fail waits for a later sweep. While a record stays, so do all
// the new files in the folder. Returns the number of new files removed.
//
// A record names the set's other folders by the way from its own folder (which holds when the
// folders move together) and by their full paths (which hold when only its own folder moved),
// with the identity of each folder, so that a renamed or moved project is finished whole. A
// copy of a folder is never finished from the original's other folder, nor the original from
// a copy's: both folders must be where the save wrote them, or both copies. A record whose
// other folder cannot be found so is kept, unless its first file shows the old set standing,
// and `apart` gets it with the folder it looked for.
struct ApartRecord {
    std::filesystem::path record;
    std::filesystem::path other;  // the other folder: where it was looked for, or the original's
    bool copied = false;          // this folder is a copy; `other` is the original's folder
    bool replaced = false;        // a folder stands at `other`, but not the one the save wrote in
};
int SweepSaveLeftovers(const std::filesystem::path& folder,
                       std::vector<std::filesystem::path>* kept = nullptr,
                       std::vector<std::filesystem::path>* unsure = nullptr,
                       std::vector<ApartRecord>* apart = nullptr);

// Copies `from` into `to` from offset 0: its first `length` bytes, or all of it when length is
// negative. False with the reason on failure, or when `from` is shorter than `length`.
bool CopyContents(BinFile& from, BinFile& to, std::int64_t length, FileError* error);
bool CopyContents(BinFile& from, BinFile& to, std::string* error = nullptr);

// Reads a whole file of at most maxSize bytes; false with the reason when it cannot be opened
// or read, or is larger.
bool ReadWholeFile(const std::filesystem::path& path, std::int64_t maxSize,
                   std::vector<std::uint8_t>& bytes, std::string* error = nullptr);

// Test hooks. The named step of the next replaces fails with the error number, after `after`
// more of them went through, until reset with code 0; or, with a list, only the uses at those
// places (0 the next one). Rename counts every rename and swap, those of a set going back or
// forward and of a sweep included; RenameDone carries the rename or swap out and then says it
// failed with the error number (a network folder that lost the reply), counted as Rename is;
// Remove the removal of a set's record and new files; RenameFlags refuses every rename with
// flags (swaps, renames that never replace) with the error number, as a file system without
// them does (give EINVAL). KeyFolder the making private of the records' key folder found open
// to others; KeyWrite the writing of a new key; DigestThread the start of a digest's thread (the
// digest is then computed at once); ReadNew each read of a set's new file for its digest;
// ReadOld the opening of a set's old file and each read of it; Crypto each call of the crypto
// library (digests and checks, thrown as std::bad_alloc, as the library's own failures are).
enum class ReplaceStep {
    Create,
    Permissions,
    Rename,
    Remove,
    RenameFlags,
    RenameDone,
    KeyFolder,
    KeyWrite,
    DigestThread,
    ReadNew,
    ReadOld,
    Crypto,
};
void InjectReplaceFailure(ReplaceStep step, int code, int after = 0);
void InjectReplaceFailures(ReplaceStep step, int code, std::vector<int> uses);

}  // namespace tb
