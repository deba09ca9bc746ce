// What a file on disk was at one moment, to tell later whether anything has replaced or
// rewritten it since: its identity (device and inode; a save that renames a new file over it
// gives a new one), its size, its time of last change and, where the file system keeps one, its
// time of birth.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

struct statx;

namespace tb {

struct FileStamp {
    bool present = false;  // false: nothing readable under the name (the fields are zero)
    bool regular = false;  // a regular file (not a folder, device or pipe)
    std::uint64_t dev = 0;
    std::uint64_t ino = 0;
    std::int64_t size = 0;
    std::int64_t mtimeSec = 0;
    std::int64_t mtimeNsec = 0;
    // Set by the file's making and by nothing after: a copy that kept another file's times
    // (cp -p, rsync -t, an archive) still has its own. Absent on file systems that keep none.
    bool born = false;
    std::int64_t birthSec = 0;
    std::int64_t birthNsec = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The file a path leads to (links followed), as it stands now.
FileStamp StampOf(const std::filesystem::path& path);
// The file open on `fd`, as it stands now.
FileStamp StampOfOpen(int fd);

// Whether `now`, a file found by the device and inode of `then`, is still the file stamped as
// `then` under `stampedPath`. A removed file's inode number goes to the next file made, so the
// number alone does not tell. Where both have a time of birth, the same one tells (the file
// stays the same file whatever name it is under and however it was rewritten). Without it, the
// stamped name must still lead to that file, or the file must be unchanged since (the same file
// under a name it was moved to).
bool StillTheStampedFile(const std::filesystem::path& stampedPath, const FileStamp& then,
                         const FileStamp& now);

// Test hook: the file at `path` is given this device and inode, as a file system does that
// hands a removed file's inode to the next new file (an empty path clears every one given).
void InjectFileIdentity(const std::filesystem::path& path, std::uint64_t dev, std::uint64_t ino);

// Test hook: every stamp taken as on a file system that keeps no time of birth (false: as the
// file system has it).
void InjectNoTimeOfBirth(bool none);

// Test hook: statx's answer as a stamp gets it, before anything is read from it. `step` gets
// the answer and the error statx gave (0: none), and returns the error to go on with: it may
// change the answer's fields and mask, or refuse the call as a sandbox does (EPERM), without
// statx (ENOSYS), or as any other failure. Empty: statx's own answer.
void InjectStatxAnswer(std::function<int(struct statx& answer, int error)> step);

}  // namespace tb
