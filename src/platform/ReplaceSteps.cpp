/*
 * Carries out the disk steps of a file replace one at a time and lets a caller plant failures in
 * them. Each step has one slot in a table under a mutex, which counts its uses once a failure is
 * planted. RenameStep and RemoveStep first call BinFile::FileChanging, then ask for a planted
 * error, and only then touch the disk; both return 0 or an errno value.
 */
#include "platform/ReplaceSteps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/BinFile.h"

namespace fs = std::filesystem;

namespace tb {

namespace {

// An injected failure: the error number, and either how many more uses go through before every
// later one fails, or the places of the uses that fail.
struct Injected {
    int code = 0;
    int after = 0;
    bool listed = false;
    std::vector<int> uses;
    // Counts uses since the failure was planted; SetInjected replaces the whole struct, so it
    // starts again at 0.
    int used = 0;
};

// A step's failures, one a step; the digests' threads use them too.
constexpr std::size_t kSteps = static_cast<std::size_t>(ReplaceStep::Crypto) + 1;
std::mutex g_injectedMutex;
std::array<Injected, kSteps> g_injected;
std::atomic<bool> g_anyInjected{false};

void SetInjected(ReplaceStep step, Injected value) {
    std::lock_guard<std::mutex> lock(g_injectedMutex);
    g_injected[static_cast<std::size_t>(step)] = std::move(value);
    // Worked out over all the steps, so that clearing one leaves the others' failures in force.
    g_anyInjected = std::any_of(g_injected.begin(), g_injected.end(),
                                [](const Injected& i) { return i.code != 0; });
}

// The injected error for one more use of the step, or 0.
int Injection(ReplaceStep which) {
    if (!g_anyInjected) return 0;
    std::lock_guard<std::mutex> lock(g_injectedMutex);
    Injected& step = g_injected[static_cast<std::size_t>(which)];
    if (step.code == 0) return 0;
    // Uses are numbered from 0: a list of {0, 2} fails the first and third, while `after` = 2 lets
    // two through and fails from the third on.
    const int use = step.used++;
    if (step.listed)
        return std::find(step.uses.begin(), step.uses.end(), use) != step.uses.end() ? step.code
                                                                                     : 0;
    return use >= step.after ? step.code : 0;
}

}  // namespace

void InjectReplaceFailure(ReplaceStep step, int code, int after) {
    SetInjected(step, {code, code == 0 ? 0 : after, false, {}, 0});
}

void InjectReplaceFailures(ReplaceStep step, int code, std::vector<int> uses) {
    SetInjected(step, {code, 0, true, std::move(uses), 0});
}

namespace replace {

int InjectedFailure(ReplaceStep step) {
    return Injection(step);
}

bool Fail(FileError* error, int code, std::string text) {
    if (error) *error = {code, text.empty() ? std::strerror(code) : std::move(text)};
    return false;
}

// A bare name such as "a.txt" has an empty parent, which open() would refuse, hence ".".
fs::path FolderOf(const fs::path& target) {
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool SameFile(int fd, int dirFd, const char* name) {
    struct stat a {
    }, b{};
    // A deleted file still answers fstat through its descriptor, so the link count is checked too.
    // A symbolic link under the name is compared as itself, not as the file it points to.
    return ::fstat(fd, &a) == 0 && a.st_nlink > 0 &&
           ::fstatat(dirFd, name, &b, AT_SYMLINK_NOFOLLOW) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

bool IsLeftoverName(const std::string& name) {
    if (name.size() != kSaveTempPrefix.size() + 6 || name.rfind(kSaveTempPrefix, 0) != 0)
        return false;
    for (std::size_t i = kSaveTempPrefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

int RenameStep(const fs::path& from, const fs::path& to, unsigned flags, bool* swapped) {
    BinFile::FileChanging();
    // Both are asked before either can end the call, so a RenameDone use is counted even when
    // Rename fails.
    const int failCode = Injection(ReplaceStep::Rename);
    // Carried out, then said to have failed, as a folder that lost the reply does.
    const int doneCode = Injection(ReplaceStep::RenameDone);
    if (failCode != 0) return failCode;
    const auto done = [doneCode](int code) { return code == 0 ? doneCode : code; };
    if (swapped) *swapped = false;
    if (flags != 0) {
        int code = Injection(ReplaceStep::RenameFlags);
        if (code == 0)
            code =
                ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags) == 0 ? 0 : errno;
        if (code == 0) {
            if (swapped) *swapped = flags == RENAME_EXCHANGE;
            return done(0);
        }
        // These two can mean that the flags are not supported here. Any other error ends the call:
        // after EEXIST, a plain rename would overwrite the file that RENAME_NOREPLACE spares.
        if (code != EINVAL && code != ENOSYS) return code;
        // A plain rename would lose the old file, which a swap leaves under `from`.
        if (flags == RENAME_EXCHANGE && !swapped) return EINVAL;  // the caller goes without
    }
    return done(std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno);
}

bool SameIdentity(int fd, const struct stat& st) {
    struct stat a {};
    return fd >= 0 && ::fstat(fd, &a) == 0 && a.st_dev == st.st_dev && a.st_ino == st.st_ino;
}

Holds WhatHolds(const fs::path& path, int newFd, int oldFd) {
    struct stat st {};
    // Only ENOENT counts as nothing; after another error the name may still be taken.
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? Holds::Nothing : Holds::Other;
    if (SameIdentity(newFd, st)) return Holds::New;
    if (SameIdentity(oldFd, st)) return Holds::Old;
    return Holds::Other;
}

int RemoveStep(const fs::path& path) {
    BinFile::FileChanging();
    if (const int code = Injection(ReplaceStep::Remove); code != 0) return code;
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

}  // namespace replace

}  // namespace tb
