#include "platform/InUseMark.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <new>
#include <span>
#include <string_view>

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

std::string IdentityMarkName(const FileStamp& file) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "inuse-file-%llx-%llx",
                  static_cast<unsigned long long>(file.dev),
                  static_cast<unsigned long long>(file.ino));
    return buf;
}

// The record in a file mark: "tabulor in-use 1 SIZE SEC NSEC LENGTH\n" and the holder's
// canonical path of LENGTH bytes. The holder empties the file and writes it in one go, so a
// reader meets it whole, or empty or short of its length, and then does not read it.
constexpr std::string_view kRecordTag = "tabulor in-use 1 ";
constexpr std::size_t kMaxRecord = 16384;

void WriteRecord(int fd, const fs::path& holder, const FileStamp& file) {
    const std::string& path = holder.native();
    char head[128];
    const int n = std::snprintf(
        head, sizeof head, "%.*s%lld %lld %lld %zu\n", static_cast<int>(kRecordTag.size()),
        kRecordTag.data(), static_cast<long long>(file.size), static_cast<long long>(file.mtimeSec),
        static_cast<long long>(file.mtimeNsec), path.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof head) return;
    std::string record(head, static_cast<std::size_t>(n));
    record += path;
    // A record that cannot be written whole leaves the mark counting as a plain one.
    if (::ftruncate(fd, 0) != 0 || record.size() > kMaxRecord) return;
    (void)::pwrite(fd, record.data(), record.size(), 0);
}

// The holder's path and the stamp of its file (device and inode those of the mark's name);
// false when the mark holds no whole record.
bool ReadRecord(int fd, const FileStamp& named, fs::path& holder, FileStamp& then) {
    std::string buf(kMaxRecord + 1, '\0');
    std::size_t got = 0;
    while (got < buf.size()) {
        const ssize_t n = ::pread(fd, buf.data() + got, buf.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    buf.resize(got);
    if (buf.size() > kMaxRecord || buf.rfind(kRecordTag, 0) != 0) return false;
    const std::size_t eol = buf.find('\n');
    if (eol == std::string::npos) return false;
    long long fields[3] = {};
    std::size_t length = 0;
    const char* p = buf.data() + kRecordTag.size();
    const char* end = buf.data() + eol;
    for (long long& f : fields) {
        const auto r = std::from_chars(p, end, f);
        if (r.ec != std::errc() || r.ptr == end || *r.ptr != ' ') return false;
        p = r.ptr + 1;
    }
    const auto r = std::from_chars(p, end, length);
    if (r.ec != std::errc() || r.ptr != end || buf.size() - eol - 1 != length || length == 0)
        return false;
    holder = fs::path(buf.substr(eol + 1));
    then = named;
    then.size = fields[0];
    then.mtimeSec = fields[1];
    then.mtimeNsec = fields[2];
    return true;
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
      marked_(other.marked_),
      path_(std::move(other.path_)),
      identity_(std::move(other.identity_)) {
    other.path_.fd = other.identity_.fd = -1;
}

InUseMark& InUseMark::operator=(InUseMark&& other) noexcept {
    if (this != &other) {
        Release();
        canonical_ = std::move(other.canonical_);
        marked_ = other.marked_;
        path_ = std::move(other.path_);
        identity_ = std::move(other.identity_);
        other.path_.fd = other.identity_.fd = -1;
    }
    return *this;
}

// Opens (or makes) the mark file and locks it without waiting. A holder removes its file as it
// lets go, so a lock won on a file that is no longer under that name is worth nothing: then the
// name's new file is taken.
InUseMark::Take InUseMark::LockMarkFile(const fs::path& file, Lock& lock,
                                        const FileStamp* forFile) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return Take::Unavailable;
        int rc = 0;
        do {
            rc = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            const int error = errno;
            fs::path holder;
            FileStamp then;
            const bool outlived = error == EWOULDBLOCK && forFile &&
                                  ReadRecord(fd, *forFile, holder, then) &&
                                  !StillTheStampedFile(holder, then, *forFile);
            ::close(fd);
            if (outlived) return Take::Unavailable;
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
    marked_ = {};
    const FileStamp file = StampOf(canonical);
    if (file.regular) {
        // A mark that outlived its file is no other program's hold on this one; this file
        // then goes without a file mark (its path mark holds).
        if (LockMarkFile(folder / IdentityMarkName(file), identity_, &file) == Take::InUse) {
            Release();
            return Take::InUse;
        }
        MarkIdentity(file);
    }
    return Take::Held;
}

// Records what the file mark, when held, stands for; without it the mark names nothing.
void InUseMark::MarkIdentity(const FileStamp& file) {
    if (identity_.fd < 0) return;
    marked_ = file;
    WriteRecord(identity_.fd, canonical_, file);
}

void InUseMark::FileReplaced() {
    if (!Held()) return;
    const FileStamp file = StampOf(canonical_);
    if (!file.regular) return;
    if (identity_.fd >= 0 && file.dev == marked_.dev && file.ino == marked_.ino) {
        MarkIdentity(file);  // the same file, as this program left it
        return;
    }
    Unlock(identity_);
    marked_ = {};
    const fs::path folder = InUseMarkFolder();
    if (!folder.empty() &&
        LockMarkFile(folder / IdentityMarkName(file), identity_, &file) == Take::Held)
        MarkIdentity(file);
}

void InUseMark::Release() {
    Unlock(identity_);
    Unlock(path_);
    canonical_.clear();
    marked_ = {};
}

bool InUseMark::Covers(const fs::path& path) const {
    if (!Held()) return false;
    const fs::path canonical = CanonicalDataSetPath(path);
    if (canonical == canonical_) return true;
    return identity_.fd >= 0 && StillTheStampedFile(canonical_, marked_, StampOf(canonical));
}

}  // namespace tb
