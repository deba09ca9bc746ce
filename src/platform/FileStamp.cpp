#include "platform/FileStamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

namespace tb {

namespace {

std::map<fs::path, std::pair<std::uint64_t, std::uint64_t>> g_injected;
bool g_noBirth = false;
std::function<int(struct statx&, int)> g_statxAnswer;

fs::path Resolved(const fs::path& path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? path.lexically_normal() : p;
}

// stat's answer, without a time of birth: where statx is refused (an old kernel, a sandbox
// that filters it).
bool StatStamp(int dirFd, const char* path, int flags, FileStamp& s) {
    struct stat st {};
    if (::fstatat(dirFd, path, &st, flags) != 0) return false;
    s.regular = S_ISREG(st.st_mode);
    s.dev = static_cast<std::uint64_t>(st.st_dev);
    s.ino = static_cast<std::uint64_t>(st.st_ino);
    s.size = static_cast<std::int64_t>(st.st_size);
    s.mtimeSec = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    s.mtimeNsec = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    return true;
}

// `path` from `dirFd` (AT_EMPTY_PATH in `flags`: the file open on dirFd itself).
bool StatxStamp(int dirFd, const char* path, int flags, FileStamp& s) {
    struct statx st {};
    constexpr unsigned kWanted = STATX_TYPE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_BTIME;
    int error = ::statx(dirFd, path, flags | AT_STATX_SYNC_AS_STAT, kWanted, &st) == 0 ? 0 : errno;
    if (g_statxAnswer) error = g_statxAnswer(st, error);
    if (error != 0) return (error == ENOSYS || error == EPERM) && StatStamp(dirFd, path, flags, s);
    s.regular = S_ISREG(st.stx_mode);
    s.dev = static_cast<std::uint64_t>(makedev(st.stx_dev_major, st.stx_dev_minor));
    s.ino = static_cast<std::uint64_t>(st.stx_ino);
    s.size = static_cast<std::int64_t>(st.stx_size);
    s.mtimeSec = static_cast<std::int64_t>(st.stx_mtime.tv_sec);
    s.mtimeNsec = static_cast<std::int64_t>(st.stx_mtime.tv_nsec);
    if ((st.stx_mask & STATX_BTIME) != 0) {
        s.born = true;
        s.birthSec = static_cast<std::int64_t>(st.stx_btime.tv_sec);
        s.birthNsec = static_cast<std::int64_t>(st.stx_btime.tv_nsec);
    }
    return true;
}

}  // namespace

FileStamp StampOfOpen(int fd) {
    FileStamp s;
    if (fd < 0 || !StatxStamp(fd, "", AT_EMPTY_PATH, s)) return FileStamp{};
    s.present = true;
    if (g_noBirth) s.born = false, s.birthSec = s.birthNsec = 0;
    return s;
}

FileStamp StampOf(const fs::path& path) {
    FileStamp s;
    if (!StatxStamp(AT_FDCWD, path.c_str(), 0, s)) return FileStamp{};
    s.present = true;
    if (g_noBirth) s.born = false, s.birthSec = s.birthNsec = 0;
    if (!g_injected.empty()) {
        if (const auto it = g_injected.find(Resolved(path)); it != g_injected.end()) {
            s.dev = it->second.first;
            s.ino = it->second.second;
        }
    }
    return s;
}

bool StillTheStampedFile(const fs::path& stampedPath, const FileStamp& then, const FileStamp& now) {
    if (!now.present || now.dev != then.dev || now.ino != then.ino) return false;
    if (then.born && now.born)
        return now.birthSec == then.birthSec && now.birthNsec == then.birthNsec;
    const FileStamp there = StampOf(stampedPath);
    if (there.present && there.dev == now.dev && there.ino == now.ino) return true;
    return now.size == then.size && now.mtimeSec == then.mtimeSec &&
           now.mtimeNsec == then.mtimeNsec;
}

void InjectStatxAnswer(std::function<int(struct statx&, int)> step) {
    g_statxAnswer = std::move(step);
}

void InjectNoTimeOfBirth(bool none) {
    g_noBirth = none;
}

void InjectFileIdentity(const fs::path& path, std::uint64_t dev, std::uint64_t ino) {
    if (path.empty())
        g_injected.clear();
    else
        g_injected[Resolved(path)] = {dev, ino};
}

}  // namespace tb
