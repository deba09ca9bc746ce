// The steps every replace of the user's files shares, and their injected failures: the error
// reply, flushing a folder, telling an open file from what stands under a name, renames, swaps
// and removals. Only the replace's own files include this.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/ReplaceFile.h"

namespace tb::replace {

// The injected error for one more use of the step, or 0 (InjectReplaceFailure).
int InjectedFailure(ReplaceStep step);

// Sets *error (when given) to the error number and its text, or the text given; false.
bool Fail(FileError* error, int code, std::string text = {});

std::filesystem::path FolderOf(const std::filesystem::path& target);

// Flushes the folder so that the rename itself survives a crash.
void SyncFolder(const std::filesystem::path& folder);

// True when the descriptor still is the file under that name.
bool SameFile(int fd, int dirFd, const char* name);

// A name made for a new file beside a target (kSaveTempPrefix and six letters or digits).
bool IsLeftoverName(const std::string& name);

// Renames (flags 0), swaps (RENAME_EXCHANGE) or places without replacing (RENAME_NOREPLACE);
// 0 or the error number. A file system without the flags gets a plain rename, except for a
// swap: that fails with EINVAL unless `swapped` is given, which then tells which was done.
int RenameStep(const std::filesystem::path& from, const std::filesystem::path& to, unsigned flags,
               bool* swapped = nullptr);

// Removes a file of a set (a record or a new file); 0 or the error number.
int RemoveStep(const std::filesystem::path& path);

// The identity of an open file and of what stands under a name.
bool SameIdentity(int fd, const struct stat& st);

// What stands under a name, told apart by the identity of the files held open.
enum class Holds { New, Old, Nothing, Other };
Holds WhatHolds(const std::filesystem::path& path, int newFd, int oldFd);

}  // namespace tb::replace
