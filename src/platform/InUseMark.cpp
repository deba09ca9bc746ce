#include "platform/InUseMark.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <new>
#include <span>
#include <string_view>

#include "platform/BinFile.h"
#include "platform/Sha256.h"
#include "platform/TempFiles.h"

namespace fs = std::filesystem;

namespace tb {

namespace {

fs::path g_markFolder;
std::function<void(MarkStep)> g_markStep;

void Step(MarkStep step) {
    if (g_markStep) g_markStep(step);
}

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

// The record in a file mark: the head "tabulor in-use 2 SIZE SEC NSEC BSEC BNSEC LENGTH\n"
// (BNSEC -1: the file system keeps no time of birth), the holder's canonical path of LENGTH
// bytes, and 16 hex digits that check both. A rewrite writes the new record over the old one
// and then cuts the file to its length, so a reader meets the old record, the new one (with
// the end of a longer old one after it until the cut), or, while the write is under way, a mix
// of the two that the check refuses. Only a whole record that checks counts.
constexpr std::string_view kRecordTag = "tabulor in-use 2 ";
constexpr std::size_t kMaxRecord = 16384;
constexpr std::size_t kCheckLength = 16;

// The first 16 hex digits of the text's SHA-256; empty when no digest can be made.
std::string CheckOf(std::string_view text) {
    try {
        const Digest d = Sha256Of(std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        return DigestHex(d).substr(0, kCheckLength);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

// The record of `file` held for `holder`; empty when it cannot be made.
std::string RecordOf(const fs::path& holder, const FileStamp& file) {
    const std::string& path = holder.native();
    char head[160];
    const int n = std::snprintf(
        head, sizeof head, "%.*s%lld %lld %lld %lld %lld %zu\n",
        static_cast<int>(kRecordTag.size()), kRecordTag.data(), static_cast<long long>(file.size),
        static_cast<long long>(file.mtimeSec), static_cast<long long>(file.mtimeNsec),
        static_cast<long long>(file.born ? file.birthSec : 0),
        static_cast<long long>(file.born ? file.birthNsec : -1), path.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof head) return {};
    std::string record(head, static_cast<std::size_t>(n));
    record += path;
    const std::string check = CheckOf(record);
    if (check.empty()) return {};
    record += check;
    return record.size() > kMaxRecord ? std::string() : record;
}

// Writes the record over the one in the mark file and then cuts the file to its length: the
// mark holds a record all along (emptying it first costs a wait for the freed block on a disk
// mounted with discard). A record that cannot be written whole is taken away, so that the mark
// counts as a plain one and never by a record of some other file.
void WriteRecord(int fd, const fs::path& markFile, const fs::path& holder, const FileStamp& file) {
    const std::string record = RecordOf(holder, file);
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);  // the lock's open file: closing it keeps
    if (own < 0) {                                    // the lock
        (void)::ftruncate(fd, 0);
        return;
    }
    BinFile mark = BinFile::Adopt(own, markFile);
    if (record.empty() || !mark.WriteAt(0, record.data(), record.size())) {
        mark.Resize(0);
        return;
    }
    mark.Resize(static_cast<std::int64_t>(record.size()));
}

// The holder's path and the stamp of its file (device and inode those of the mark's name);
// false when the mark holds no whole record that checks.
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
    if (buf.rfind(kRecordTag, 0) != 0) return false;
    const std::size_t eol = buf.find('\n');
    if (eol == std::string::npos) return false;
    long long fields[5] = {};
    std::size_t length = 0;
    const char* p = buf.data() + kRecordTag.size();
    const char* end = buf.data() + eol;
    for (long long& f : fields) {
        const auto r = std::from_chars(p, end, f);
        if (r.ec != std::errc() || r.ptr == end || *r.ptr != ' ') return false;
        p = r.ptr + 1;
    }
    const auto r = std::from_chars(p, end, length);
    if (r.ec != std::errc() || r.ptr != end || length == 0 || length > kMaxRecord) return false;
    // Bytes after the check are a longer record's end, left until the cut.
    const std::size_t body = eol + 1 + length;
    if (buf.size() < body + kCheckLength ||
        buf.compare(body, kCheckLength, CheckOf(std::string_view(buf).substr(0, body))) != 0)
        return false;
    holder = fs::path(buf.substr(eol + 1, length));
    then = named;
    then.size = fields[0];
    then.mtimeSec = fields[1];
    then.mtimeNsec = fields[2];
    then.born = fields[4] >= 0;
    then.birthSec = then.born ? fields[3] : 0;
    then.birthNsec = then.born ? fields[4] : 0;
    return true;
}

}  // namespace

void InjectMarkStep(std::function<void(MarkStep)> step) {
    g_markStep = std::move(step);
}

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
      identity_(std::move(other.identity_)),
      newFile_(std::move(other.newFile_)),
      newStamp_(other.newStamp_),
      waiting_(other.waiting_) {
    other.waiting_ = {};
    other.path_.fd = other.identity_.fd = other.newFile_.fd = -1;
}

InUseMark& InUseMark::operator=(InUseMark&& other) noexcept {
    if (this != &other) {
        Release();
        canonical_ = std::move(other.canonical_);
        marked_ = other.marked_;
        path_ = std::move(other.path_);
        identity_ = std::move(other.identity_);
        newFile_ = std::move(other.newFile_);
        newStamp_ = other.newStamp_;
        waiting_ = other.waiting_;
        other.waiting_ = {};
        other.path_.fd = other.identity_.fd = other.newFile_.fd = -1;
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

InUseMark::Take InUseMark::TakePathFor(const fs::path& dataSet) {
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
    if (taken == Take::Held) canonical_ = canonical;
    return taken;
}

InUseMark::Take InUseMark::TakeFor(const fs::path& dataSet) {
    const Take taken = TakePathFor(dataSet);
    if (taken != Take::Held) return taken;
    const fs::path folder = InUseMarkFolder();
    for (int attempt = 0;; ++attempt) {
        const FileStamp file = StampOf(canonical_);
        if (!file.regular || folder.empty()) break;
        // A mark that outlived its file is no other program's hold on this one; this file
        // then goes without a file mark (its path mark holds).
        if (LockMarkFile(folder / IdentityMarkName(file), identity_, &file) == Take::InUse) {
            Release();
            return Take::InUse;
        }
        // A holder's save may have put its new file here since the stamp, marked before it
        // let go of this one's mark: then the file now under the name is the one to mark.
        const FileStamp now = StampOf(canonical_);
        if (identity_.fd < 0 || attempt == 7 || !now.regular ||
            (now.dev == file.dev && now.ino == file.ino)) {
            MarkIdentity(file);
            break;
        }
        Unlock(identity_);
    }
    return Take::Held;
}

// Records what the file mark, when held, stands for; without it the mark names nothing.
void InUseMark::MarkIdentity(const FileStamp& file) {
    if (identity_.fd < 0) return;
    marked_ = file;
    WriteRecord(identity_.fd, identity_.file, canonical_, file);
}

InUseMark::Take InUseMark::MarkNewFile(int fd) {
    Step(MarkStep::NewFileWritten);
    DropNewFile();
    if (!Held()) return Take::Unavailable;
    const FileStamp file = StampOfOpen(fd);
    const fs::path folder = InUseMarkFolder();
    if (!file.regular || folder.empty()) return Take::Unavailable;
    const Take taken = LockMarkFile(folder / IdentityMarkName(file), newFile_, &file);
    if (taken != Take::Held) return taken;
    newStamp_ = file;
    WriteRecord(newFile_.fd, newFile_.file, canonical_, file);
    Step(MarkStep::NewFileMarked);
    return Take::Held;
}

void InUseMark::DropNewFile() {
    Unlock(newFile_);
    newStamp_ = {};
}

void InUseMark::FileReplaced() {
    if (!Held()) return;
    Step(MarkStep::Replaced);
    waiting_ = {};
    Lock taken = newFile_;
    const FileStamp marked = newStamp_;
    newFile_.fd = -1;
    newStamp_ = {};
    const FileStamp file = StampOf(canonical_);
    const auto isFile = [&file](const FileStamp& s) {
        return s.dev == file.dev && s.ino == file.ino;
    };
    if (!file.regular || (identity_.fd >= 0 && isFile(marked_))) {
        Unlock(taken);  // the save did not put its new file in: the old one stays marked
        if (file.regular) MarkIdentity(file);
        return;
    }
    const bool markedBefore = taken.fd >= 0 && isFile(marked);
    if (!markedBefore) {
        // Not marked before it came in: marked now, and the old file's mark is let go only
        // once this one is held, so that the holder is never left without one.
        Unlock(taken);
        const fs::path folder = InUseMarkFolder();
        if (folder.empty()) return;
        if (LockMarkFile(folder / IdentityMarkName(file), taken, &file) != Take::Held) {
            // Another program's mark of an earlier file with this number (an outdated one, or
            // it would have stopped the save): taken once that program lets go of it.
            waiting_ = file;
            return;
        }
        Step(MarkStep::NewFileMarked);
    }
    Unlock(identity_);
    identity_ = taken;
    if (markedBefore && file == marked)
        marked_ = file;  // its record already names it as it stands
    else
        MarkIdentity(file);
    Step(MarkStep::OldLetGo);
}

bool InUseMark::TakeWaitingFileMark() {
    if (!waiting_.present) return true;
    const FileStamp file = Held() ? StampOf(canonical_) : FileStamp{};
    // Replaced or gone since: no longer the file saved, which is all this mark is for.
    if (!file.regular || file.dev != waiting_.dev || file.ino != waiting_.ino) {
        waiting_ = {};
        return true;
    }
    const fs::path folder = InUseMarkFolder();
    Lock taken;
    if (folder.empty() || LockMarkFile(folder / IdentityMarkName(file), taken, &file) != Take::Held)
        return false;
    Unlock(identity_);
    identity_ = taken;
    MarkIdentity(file);
    waiting_ = {};
    return true;
}

void InUseMark::Release() {
    waiting_ = {};
    DropNewFile();
    Unlock(identity_);
    Unlock(path_);
    canonical_.clear();
    marked_ = {};
}

bool InUseMark::HoldsPath(const fs::path& path) const {
    return Held() && CanonicalDataSetPath(path) == canonical_;
}

bool InUseMark::Covers(const fs::path& path) const {
    if (!Held()) return false;
    const fs::path canonical = CanonicalDataSetPath(path);
    if (canonical == canonical_) return true;
    return identity_.fd >= 0 && StillTheStampedFile(canonical_, marked_, StampOf(canonical));
}

}  // namespace tb
