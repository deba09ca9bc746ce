// A running program's mark on a data set it may save over: a second program that opens the same
// data set finds it and says so, instead of letting two saves replace each other's changes.
//
// A mark is an advisory lock (flock) held on a small file in the user's private temporary
// folder. Each data set has two: one named after its canonical path (links followed), which
// stays the same while saves replace the file, and one named after the file's device and inode,
// which a second name of the same file (a hard link, another mount) finds. A lock ends with the
// process that holds it, so the mark of a program that was killed is free to take: the file it
// left behind counts for nothing.
//
// An inode number outlives its file: once the data set is removed or replaced on disk, the
// next file made may get it. So the file mark holds the canonical path and the stamp (size,
// time of last change, time of birth) of the file it was taken for, renewed after each of the
// holder's own saves, and counts only for a file that is still that one (see
// StillTheStampedFile): a copy that kept the times of the file it copies is not. A mark without
// a whole record that checks (an older program's, or one torn by a write) counts as before.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/FileStamp.h"

namespace tb {

class InUseMark {
public:
    enum class Take {
        Held,         // this program holds the data set's marks now
        InUse,        // another program holds one of them; nothing is held
        Unavailable,  // no mark can be made here (no private folder); nothing is held
    };

    InUseMark() = default;
    ~InUseMark() { Release(); }
    InUseMark(InUseMark&& other) noexcept;
    InUseMark& operator=(InUseMark&& other) noexcept;
    InUseMark(const InUseMark&) = delete;
    InUseMark& operator=(const InUseMark&) = delete;

    // Takes the marks of `dataSet`, which need not exist yet (a new file has only its path
    // mark until it is there). Any mark held before is let go first.
    Take TakeFor(const std::filesystem::path& dataSet);
    // Takes only the path mark of `dataSet`: for a name of the file this program already holds
    // by another mark (its folder moved, another link), whose file mark must not be taken twice.
    Take TakePathFor(const std::filesystem::path& dataSet);
    // A save's new file, written whole and still under its own name (`fd` open on it): its
    // identity is marked now, before it becomes the data set, so that no moment of the save
    // leaves the data set unmarked. InUse when another program holds a mark under its number:
    // it must not then be put in. Unavailable: no mark held or none to be had.
    Take MarkNewFile(int fd);
    // The save's new file was not put in: its mark goes.
    void DropNewFile();
    // After this program replaced the file (a save): the new file, marked by MarkNewFile (or
    // now), keeps its mark and the old one's is let go; a file kept is marked as it stands now.
    // The old mark is let go only once the new one is held.
    void FileReplaced();
    // A save's file put in without its file mark, because another program still held a mark
    // under its number that outlived the file it was taken for: the mark is taken now if that
    // one has let go. True when nothing is left waiting (the data set's file marked, or no
    // longer the file saved).
    bool TakeWaitingFileMark();
    bool FileMarkWaiting() const { return waiting_.present; }
    void Release();

    bool Held() const { return path_.fd >= 0; }
    // Whether the path mark held is that of `path` (its canonical form).
    bool HoldsPath(const std::filesystem::path& path) const;
    // Whether `path` leads to the data set marked: the same canonical path, or the same file
    // (still the one marked, not a new file given its inode number).
    bool Covers(const std::filesystem::path& path) const;

private:
    struct Lock {
        int fd = -1;
        std::filesystem::path file;
        pid_t owner = 0;  // a forked child shares the lock but never removes its file
    };
    // `forFile`: the file an identity mark is taken for; a mark held elsewhere for another file
    // that had its inode number does not count (Unavailable: no mark for it under that name).
    static Take LockMarkFile(const std::filesystem::path& file, Lock& lock,
                             const FileStamp* forFile = nullptr);
    static void Unlock(Lock& lock);
    void MarkIdentity(const FileStamp& file);

    std::filesystem::path canonical_;
    FileStamp marked_;  // the file the identity mark is held for (present only while held)
    Lock path_;
    Lock identity_;
    Lock newFile_;        // a save's new file, until it replaces the data set or is dropped
    FileStamp newStamp_;  // that file as it was marked
    FileStamp waiting_;   // the file a save put in whose file mark could not be had yet
};

// The canonical form of a path that may not exist yet: links of its existing part followed.
std::filesystem::path CanonicalDataSetPath(const std::filesystem::path& path);

// The folder that holds the marks of every program of this user: "in-use" in the private
// temporary folder unless one is set (tests give each scratch folder its own; empty restores
// the default). Made 0700 on first use.
void SetInUseMarkFolder(const std::filesystem::path& folder);
std::filesystem::path InUseMarkFolder();

// Test hook: run at each step of a save's marks (empty: nothing). NewFileWritten as the new
// file is to be marked, NewFileMarked once its mark is held (by MarkNewFile, or by
// FileReplaced when it was not marked before), Replaced as FileReplaced starts (the new file in
// place), OldLetGo once the old file's mark is let go.
enum class MarkStep { NewFileWritten, NewFileMarked, Replaced, OldLetGo };
void InjectMarkStep(std::function<void(MarkStep)> step);

// Removes the mark files that no running program holds (left by programs that were killed);
// run at start-up. Returns the number removed.
int SweepInUseMarks();

}  // namespace tb
