#include "platform/InUseMark.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <span>

#include "platform/Sha256.h"
#include "platform/TempFiles.h"

namespace fs = std::filesystem;

namespace tb {

namespace {

fs::path g_markFolder;

std::string PathMarkName(const fs::path& canonical) {
    const std::string& text = canonical.native();
    const Digest d = Sha256Of(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    return "inuse-path-" + DigestHex(d).substr(0, 32);
}

std::string IdentityMarkName(dev_t dev, ino_t ino) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "inuse-file-%llx-%llx", static_cast<unsigned long long>(dev),
                  static_cast<unsigned long long>(ino));
    return buf;
}

bool StatRegular(const fs::path& path, struct stat& st) {
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

void SetInUseMarkFolder(const fs::path& folder) {
    g_markFolder = folder;
}

fs::path InUseMarkFolder() {
    fs::path dir = g_markFolder;
    if (dir.empty()) {
        const fs::path temp = PrivateTempDir();
        if (temp.empty()) return {};
        dir = temp / "in-use";
    }
    return MakePrivateFolder(dir) ? dir : fs::path();
}

int SweepInUseMarks() {
    const fs::path folder = InUseMarkFolder();
    if (folder.empty()) return 0;
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("inuse-", 0) != 0) continue;
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        // Whoever opens it meanwhile finds it gone once locked, and makes a new one.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(entry.path().c_str()) == 0) ++removed;
        ::close(fd);
    }
    return removed;
}

fs::path CanonicalDataSetPath(const fs::path& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec) absolute = path;
    fs::path canonical = fs::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal() : canonical;
}

InUseMark::InUseMark(InUseMark&& other) noexcept
    : canonical_(std::move(other.canonical_)),
      dev_(other.dev_),
      ino_(other.ino_),
      path_(std::move(other.path_)),
      identity_(std::move(other.identity_)) {
    other.path_.fd = other.identity_.fd = -1;
}

InUseMark& InUseMark::operator=(InUseMark&& other) noexcept {
    if (this != &other) {
        Release();
        canonical_ = std::move(other.canonical_);
        dev_ = other.dev_;
        ino_ = other.ino_;
        path_ = std::move(other.path_);
        identity_ = std::move(other.identity_);
        other.path_.fd = other.identity_.fd = -1;
    }
    return *this;
}

// Opens (or makes) the mark file and locks it without waiting. A holder removes its file as it
// lets go, so a lock won on a file that is no longer under that name is worth nothing: then the
// name's new file is taken.
InUseMark::Take InUseMark::LockMarkFile(const fs::path& file, Lock& lock) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return Take::Unavailable;
        int rc = 0;
        do {
            rc = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            const int error = errno;
            ::close(fd);
            return error == EWOULDBLOCK ? Take::InUse : Take::Unavailable;
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::lstat(file.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            lock.fd = fd;
            lock.file = file;
            lock.owner = ::getpid();
            return Take::Held;
        }
        ::close(fd);
    }
    return Take::Unavailable;
}

void InUseMark::Unlock(Lock& lock) {
    if (lock.fd < 0) return;
    // Removed while still locked: whoever opened it meanwhile finds it gone and takes a new one.
    if (lock.owner == ::getpid()) ::unlink(lock.file.c_str());
    ::close(lock.fd);
    lock.fd = -1;
    lock.file.clear();
}

InUseMark::Take InUseMark::TakeFor(const fs::path& dataSet) {
    Release();
    const fs::path folder = InUseMarkFolder();
    if (folder.empty()) return Take::Unavailable;
    const fs::path canonical = CanonicalDataSetPath(dataSet);
    std::string pathName;
    try {
        pathName = PathMarkName(canonical);
    } catch (const std::bad_alloc&) {
        return Take::Unavailable;
    }
    const Take taken = LockMarkFile(folder / pathName, path_);
    if (taken != Take::Held) return taken;
    canonical_ = canonical;
    dev_ = 0;
    ino_ = 0;
    struct stat st {};
    if (StatRegular(canonical, st)) {
        if (LockMarkFile(folder / IdentityMarkName(st.st_dev, st.st_ino), identity_) ==
            Take::InUse) {
            Release();
            return Take::InUse;
        }
        dev_ = st.st_dev;
        ino_ = st.st_ino;
    }
    return Take::Held;
}

void InUseMark::FileReplaced() {
    if (!Held()) return;
    struct stat st {};
    if (!StatRegular(canonical_, st) ||
        (st.st_dev == dev_ && st.st_ino == ino_ && identity_.fd >= 0))
        return;
    Unlock(identity_);
    dev_ = ino_ = 0;
    const fs::path folder = InUseMarkFolder();
    if (!folder.empty() &&
        LockMarkFile(folder / IdentityMarkName(st.st_dev, st.st_ino), identity_) == Take::Held) {
        dev_ = st.st_dev;
        ino_ = st.st_ino;
    }
}

void InUseMark::Release() {
    Unlock(identity_);
    Unlock(path_);
    canonical_.clear();
    dev_ = ino_ = 0;
}

bool InUseMark::Covers(const fs::path& path) const {
    if (!Held()) return false;
    if (CanonicalDataSetPath(path) == canonical_) return true;
    struct stat st {};
    return identity_.fd >= 0 && StatRegular(path, st) && st.st_dev == dev_ && st.st_ino == ino_;
}

}  // namespace tb
