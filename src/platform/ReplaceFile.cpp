#include "platform/ReplaceFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <future>
#include <mutex>
#include <new>
#include <system_error>

#include "platform/BinFile.h"
#include "platform/Sha256.h"
#include "platform/TempFiles.h"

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
    int used = 0;
};
Injected g_create, g_permissions, g_rename, g_remove, g_renameFlags, g_renameDone;

// The injected error for one more use of the step, or 0.
int Injection(Injected& step) {
    if (step.code == 0) return 0;
    const int use = step.used++;
    if (step.listed)
        return std::find(step.uses.begin(), step.uses.end(), use) != step.uses.end() ? step.code
                                                                                     : 0;
    return use >= step.after ? step.code : 0;
}

Injected& InjectedStep(ReplaceStep step) {
    switch (step) {
        case ReplaceStep::Create:
            return g_create;
        case ReplaceStep::Permissions:
            return g_permissions;
        case ReplaceStep::Rename:
            return g_rename;
        case ReplaceStep::Remove:
            return g_remove;
        case ReplaceStep::RenameDone:
            return g_renameDone;
        case ReplaceStep::RenameFlags:
            break;
    }
    return g_renameFlags;
}

bool Fail(FileError* error, int code, std::string text = {}) {
    if (error) *error = {code, text.empty() ? std::strerror(code) : std::move(text)};
    return false;
}

fs::path FolderOf(const fs::path& target) {
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// Flushes the folder so that the rename itself survives a crash.
void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// True when the descriptor still is the file under that name.
bool SameFile(int fd, int dirFd, const char* name) {
    struct stat a {
    }, b{};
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

// Where the new contents go: the target itself, or the file a followed link leads to.
bool ResolveTarget(const fs::path& target, LinkRule links, fs::path& resolved,
                   ReplaceOutcome& out) {
    resolved = target;
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;
        return Fail(&out.error, errno);
    }
    if (S_ISLNK(st.st_mode)) {
        if (links == LinkRule::Refuse) {
            out.refused = Refusal::Link;
            return Fail(&out.error, ELOOP, "it is a symbolic link");
        }
        std::error_code ec;
        resolved = fs::canonical(target, ec);
        if (ec) return Fail(&out.error, ec.value(), "the link leads nowhere: " + ec.message());
        if (::stat(resolved.c_str(), &st) != 0) return Fail(&out.error, errno);
    }
    if (!S_ISREG(st.st_mode)) {
        out.refused = Refusal::NotRegular;
        return Fail(&out.error, EINVAL, "it is not a regular file");
    }
    return true;
}

// A new locked file beside the target. Another program's sweep may take a new file before it
// is locked; then another name is tried.
int CreateLockedTemp(const fs::path& folder, fs::path& temp, FileError* error) {
    const int injected = Injection(g_create);
    const int dirFd =
        injected != 0 ? -1 : ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        Fail(error, injected != 0 ? injected : errno);
        return -1;
    }
    int fd = -1;
    for (int attempt = 0; attempt < 5 && fd < 0; ++attempt) {
        std::string name = (folder / std::string(kSaveTempPrefix)).string() + "XXXXXX";
        std::vector<char> buf(name.begin(), name.end());
        buf.push_back('\0');
        BinFile::FileChanging();
        fd = ::mkostemp(buf.data(), O_CLOEXEC);  // exclusive create, mode 0600
        if (fd < 0) {
            Fail(error, errno);
            break;
        }
        temp = fs::path(buf.data());
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !SameFile(fd, dirFd, temp.filename().c_str())) {
            ::close(fd);  // the sweep that holds it removes it
            fd = -1;
            Fail(error, EBUSY, "a new file beside the target was taken by another program");
        }
    }
    ::close(dirFd);
    if (fd >= 0 && error) *error = {};
    return fd;
}

// Gives the new file the old one's group (where allowed) and permission bits.
void KeepPermissions(int fd, const struct stat& old, ReplaceOutcome& out) {
    out.oldMode = old.st_mode & 07777;
    struct stat now {};
    if (::fstat(fd, &now) == 0 && now.st_gid != old.st_gid) (void)::fchown(fd, -1, old.st_gid);
    BinFile::FileChanging();
    if (Injection(g_permissions) == 0) (void)::fchmod(fd, out.oldMode);
    out.newMode = ::fstat(fd, &now) == 0 ? now.st_mode & 07777 : 0;
    out.permissionsKept = (out.newMode & 0777) == (out.oldMode & 0777);
}

// Renames (flags 0), swaps (RENAME_EXCHANGE) or places without replacing (RENAME_NOREPLACE);
// 0 or the error number. A file system without the flags gets a plain rename, except for a
// swap: that fails with EINVAL unless `swapped` is given, which then tells which was done.
int RenameStep(const fs::path& from, const fs::path& to, unsigned flags, bool* swapped = nullptr) {
    BinFile::FileChanging();
    const int failCode = Injection(g_rename);
    // Carried out, then said to have failed, as a folder that lost the reply does.
    const int doneCode = Injection(g_renameDone);
    if (failCode != 0) return failCode;
    const auto done = [doneCode](int code) { return code == 0 ? doneCode : code; };
    if (swapped) *swapped = false;
    if (flags != 0) {
        int code = Injection(g_renameFlags);
        if (code == 0)
            code =
                ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags) == 0 ? 0 : errno;
        if (code == 0) {
            if (swapped) *swapped = flags == RENAME_EXCHANGE;
            return done(0);
        }
        if (code != EINVAL && code != ENOSYS) return code;
        if (flags == RENAME_EXCHANGE && !swapped) return EINVAL;  // the caller goes without
    }
    return done(std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno);
}

// The identity of an open file and of what stands under a name.
bool SameIdentity(int fd, const struct stat& st) {
    struct stat a {};
    return fd >= 0 && ::fstat(fd, &a) == 0 && a.st_dev == st.st_dev && a.st_ino == st.st_ino;
}

// What stands under a name, told apart by the identity of the files held open.
enum class Holds { New, Old, Nothing, Other };
Holds WhatHolds(const fs::path& path, int newFd, int oldFd) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? Holds::Nothing : Holds::Other;
    if (SameIdentity(newFd, st)) return Holds::New;
    if (SameIdentity(oldFd, st)) return Holds::Old;
    return Holds::Other;
}

// The whole contents of an open file, as a digest; false when it cannot be read or hashed.
bool DigestOf(int fd, Digest& out) try {
    Sha256 sum;
    std::vector<char> buf(1 << 16);
    off_t at = 0;
    for (;;) {
        const ssize_t got = ::pread(fd, buf.data(), buf.size(), at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        sum.Add(buf.data(), static_cast<std::size_t>(got));
        at += got;
    }
    out = sum.Finish();
    return true;
} catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return false;
}

// The digest of an open file computed on a thread of its own while the caller goes on writing
// and flushing; at once when no thread can be had. The file must stay open until Wait.
class DigestBeside {
public:
    DigestBeside(int fd, Digest& out) {
        const auto compute = [fd, &out] {
            return DigestOf(fd, out) ? 0 : errno != 0 ? errno : EIO;
        };
        try {
            pending_ = std::async(std::launch::async, compute);
        } catch (...) {
            code_ = compute();
        }
    }
    // 0, or the error number of the read that failed.
    int Wait() {
        if (pending_.valid()) code_ = pending_.get();
        return code_;
    }

private:
    std::future<int> pending_;  // its destructor waits too
    int code_ = 0;
};

// Removes a file of a set (a record or a new file); 0 or the error number.
int RemoveStep(const fs::path& path) {
    BinFile::FileChanging();
    if (const int code = Injection(g_remove); code != 0) return code;
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

}  // namespace

void InjectReplaceFailure(ReplaceStep step, int code, int after) {
    InjectedStep(step) = {code, code == 0 ? 0 : after, false, {}, 0};
}

void InjectReplaceFailures(ReplaceStep step, int code, std::vector<int> uses) {
    InjectedStep(step) = {code, 0, true, std::move(uses), 0};
}

Refusal CheckReplaceable(const fs::path& target, LinkRule links) {
    ReplaceOutcome out;
    fs::path resolved;
    ResolveTarget(target, links, resolved, out);
    return out.refused;
}

unsigned CurrentUmask() {
    // Setting the mask to read it would race with other threads creating files.
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found) return mask & 0777;
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return unsigned(mask) & 0777;
}

namespace {

// A replace's new file: the target it replaces, the new file beside it (locked while open) and
// whether a file stood at the target.
struct NewFile {
    fs::path resolved, temp;
    BinFile file;
    bool existed = false;
};

// Resolves the target, sweeps its folder and writes the whole new file beside it, flushed,
// with the old file's permissions (or those `mode` gives a new file). False with out's error or
// refusal; a new file made (n.temp) is left for the caller to remove. `written` runs once the
// contents are whole, before the flush.
bool WriteNewFile(const fs::path& target, LinkRule links, NewFileMode mode, const FileWriter& write,
                  NewFile& n, ReplaceOutcome& out, const std::function<void()>& written = {}) {
    out = ReplaceOutcome{};
    if (!ResolveTarget(target, links, n.resolved, out)) return false;
    n.resolved = fs::absolute(n.resolved);
    const fs::path folder = FolderOf(n.resolved);
    SweepSaveLeftovers(folder);
    fs::path temp;
    const int fd = CreateLockedTemp(folder, temp, &out.error);
    if (fd < 0) return false;
    n.temp = temp;
    n.file = BinFile::Adopt(fd, temp);  // the lock lives until it is closed

    struct stat old {};
    if (::stat(n.resolved.c_str(), &old) == 0) {
        n.existed = true;
        KeepPermissions(fd, old, out);
    } else if (mode == NewFileMode::Shared) {
        BinFile::FileChanging();
        (void)::fchmod(fd, 0666 & ~CurrentUmask());
    }
    if (!write(n.file, &out.error)) return false;
    if (written) written();
    return n.file.Sync() || Fail(&out.error, n.file.LastError());
}

}  // namespace

bool ReplaceFileWith(const fs::path& target, const FileWriter& write, ReplaceOutcome& out,
                     LinkRule links, NewFileMode mode) {
    NewFile n;
    bool ok = WriteNewFile(target, links, mode, write, n, out);
    if (ok) {
        // Renamed while still locked, so that no sweep can take it first. A rename said to
        // have failed may still have been done: what stands at the target decides.
        if (const int code = RenameStep(n.temp, n.resolved, 0);
            code != 0 && WhatHolds(n.resolved, n.file.Fd(), -1) != Holds::New)
            ok = Fail(&out.error, code);
    }
    out.replaced = ok;
    if (!ok && !n.temp.empty()) {
        // Only the new file itself goes, never what another program put under its name.
        if (WhatHolds(n.temp, n.file.Fd(), -1) == Holds::New) {
            BinFile::FileChanging();
            ::unlink(n.temp.c_str());
        }
        if (out.error.text.empty()) out.error = {EIO, "the file could not be written"};
    }
    n.file.Close();
    if (ok) SyncFolder(FolderOf(n.resolved));
    return ok;
}

bool ReplaceFile(const fs::path& target, std::span<const std::uint8_t> bytes,
                 ReplaceOutcome& outcome, LinkRule links, NewFileMode mode) {
    return ReplaceFileWith(
        target,
        [bytes](BinFile& out, FileError* why) {
            if (out.WriteAt(0, bytes.data(), bytes.size())) return true;
            return Fail(why, out.LastError());
        },
        outcome, links, mode);
}

bool ReplaceFileFrom(const fs::path& target, BinFile& source, ReplaceOutcome& outcome,
                     LinkRule links, NewFileMode mode) {
    return ReplaceFileWith(
        target,
        [&source](BinFile& out, FileError* why) { return CopyContents(source, out, -1, why); },
        outcome, links, mode);
}

bool ReplaceFile(const fs::path& target, std::span<const std::uint8_t> bytes, std::string* error) {
    ReplaceOutcome outcome;
    const bool ok = ReplaceFile(target, bytes, outcome, LinkRule::Follow);
    if (!ok && error) *error = outcome.error.text;
    return ok;
}

bool ReplaceFileFrom(const fs::path& target, BinFile& source, std::string* error) {
    ReplaceOutcome outcome;
    const bool ok = ReplaceFileFrom(target, source, outcome, LinkRule::Follow);
    if (!ok && error) *error = outcome.error.text;
    return ok;
}

namespace {

// One member of a set on its way: the file it replaces and the new file beside it, with the
// digests of both contents, by which a later sweep tells which stands where.
struct SetFile : NewFile {
    int oldFd = -1;  // the old file, held so that no sweep takes it from the new file's name
    bool oldKnown = false;
    Digest oldDigest{}, newDigest{};
    enum class Put { No, Swapped, Placed, Renamed } put = Put::No;
    Holds At(const fs::path& path) const { return WhatHolds(path, file.Fd(), oldFd); }
};

std::span<const std::uint8_t> BytesOf(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The key that signs this user's set records, in a folder only the user may enter.
std::mutex g_keyMutex;
fs::path g_keyFolder;
std::vector<std::uint8_t> g_key;
constexpr std::size_t kKeySize = 32;

bool MakePrivateFolder(const fs::path& folder) {
    if (folder.empty()) return false;
    std::error_code ec;
    if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), ec);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid();
    if (ok && (st.st_mode & 077) != 0) ok = ::fchmod(fd, 0700) == 0;
    ::close(fd);
    return ok;
}

// A key file counts only when it is this user's, open to nobody else, and whole.
bool ReadKey(const fs::path& path, std::vector<std::uint8_t>& key) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    std::vector<std::uint8_t> bytes(kKeySize);
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                    (st.st_mode & 077) == 0 && st.st_size == static_cast<off_t>(kKeySize) &&
                    ::pread(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(kKeySize);
    ::close(fd);
    if (ok) key = std::move(bytes);
    return ok;
}

// A new key, written whole under another name and then linked in; another instance's key made
// meanwhile wins, and a key file that does not count is replaced.
bool MakeKey(const fs::path& folder, std::vector<std::uint8_t>& key) {
    std::vector<std::uint8_t> bytes(kKeySize);
    for (std::size_t got = 0; got < bytes.size();) {
        const ssize_t n = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    std::string temp = (folder / ".set-records-XXXXXX").string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    const bool written =
        ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
        ::fsync(fd) == 0;
    ::close(fd);
    const fs::path path = folder / std::string(kSaveRecordKeyName);
    bool placed = written && ::link(temp.c_str(), path.c_str()) == 0;
    if (written && !placed && errno == EEXIST) {
        if (ReadKey(path, key)) {
            ::unlink(temp.c_str());
            return true;
        }
        placed = ::rename(temp.c_str(), path.c_str()) == 0;
        if (placed) temp.clear();
    }
    if (!temp.empty()) ::unlink(temp.c_str());
    if (!placed) return false;
    SyncFolder(folder);
    key = std::move(bytes);
    return true;
}

// The key that signs this user's set records, made on first use: the one in the user's own
// folder, or, when that cannot be had (a read-only home, a `private` that is not the user's),
// the one in the private temporary folder, which a restart may clear. Empty when neither can be
// had.
struct SigningKey {
    std::vector<std::uint8_t> bytes;
    bool temporary = false;
};
bool g_keyTemporary = false;

bool KeyIn(const fs::path& folder, std::vector<std::uint8_t>& key) {
    return MakePrivateFolder(folder) &&
           (ReadKey(folder / std::string(kSaveRecordKeyName), key) || MakeKey(folder, key));
}

SigningKey RecordKey() {
    std::lock_guard<std::mutex> lock(g_keyMutex);
    if (g_key.empty()) {
        std::vector<std::uint8_t> key;
        g_keyTemporary = g_keyFolder.empty() || !KeyIn(g_keyFolder, key);
        if (g_keyTemporary && !KeyIn(PrivateTempDir(), key)) key.clear();
        g_key = std::move(key);
    }
    return {g_key, g_keyTemporary};
}

// A record: a line per member of the set in the record's own folder (its place in the set,
// whether a file stood at its target, the digests of the old and the new contents, the lengths
// of the two names, then the names), a line per member in another folder (the same, with that
// folder's full path in place of the new file's name), and last a check made with this user's
// key ("mac temp" when made with the key of the temporary folder).
constexpr std::string_view kRecordHead = "tabulor-set 2\n";
constexpr std::string_view kPeerMark = "peer ";
constexpr std::string_view kTempMac = "mac temp ";

std::string EntryLine(std::size_t member, bool existed, const std::string& oldHex,
                      const std::string& newHex, std::size_t tempSize, std::size_t targetSize) {
    return std::to_string(member) + (existed ? " 1 " : " 0 ") + oldHex + " " + newHex + " " +
           std::to_string(tempSize) + " " + std::to_string(targetSize);
}

// The check line of a record's text under the key; empty without a key.
std::string MacLine(const std::string& text, const SigningKey& key) {
    if (key.bytes.empty()) return {};
    return std::string(key.temporary ? kTempMac : "mac ") +
           DigestHex(HmacSha256(key.bytes, BytesOf(text)));
}

std::string SetRecordText(const std::vector<SetFile>& files, const fs::path& folder,
                          const SigningKey& key) {
    std::string s(kRecordHead);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const SetFile& f = files[i];
        const fs::path at = FolderOf(f.resolved);
        // A member in another folder is named, so that the sweep of this one sees the whole set.
        const bool own = at == folder;
        const std::string t = own ? f.temp.filename().string() : at.string(),
                          r = f.resolved.filename().string();
        s += (own ? "" : std::string(kPeerMark)) +
             EntryLine(i, f.existed, f.oldKnown ? DigestHex(f.oldDigest) : "-",
                       DigestHex(f.newDigest), t.size(), r.size()) +
             "\n" + t + r + "\n";
    }
    return s + MacLine(s, key) + "\n";
}

struct RecordEntry {
    std::size_t member = 0;
    bool existed = false;
    std::string oldHex, newHex;  // oldHex "-" when the old contents could not be read
    std::string temp, target;    // names in the record's folder
    fs::path folder;             // another folder's member: its folder; only looked at
};

bool IsSetRecordName(const std::string& name) {
    if (name.rfind(kSaveSetPrefix, 0) != 0) return false;
    return IsLeftoverName(std::string(kSaveTempPrefix) + name.substr(kSaveSetPrefix.size()));
}

// A name of a file in the folder itself: no path, no way up, none of the set's own names.
bool IsPlainTarget(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos && !IsLeftoverName(name) && !IsSetRecordName(name);
}

bool IsDigestHex(const std::string& s) {
    return s.size() == 64 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Whose a record is, by its check: this user's (made with this user's key); not to be told
// (made with a key that cannot be had now, such as the temporary folder's after a restart,
// or with none); or another's (another key, made up, or not written as this program writes).
enum class Signer { Own, Unknown, Other };

Signer CheckOf(const std::string& line, const std::string& text) {
    std::vector<std::uint8_t> key;
    const SigningKey signing = RecordKey();
    if (line.rfind(kTempMac, 0) == 0) {
        // The key this program signs with checks its own records even when its file has gone.
        if (signing.temporary && !signing.bytes.empty() && line == MacLine(text, signing))
            return Signer::Own;
        const fs::path temp = PrivateTempDir();
        const bool had = !temp.empty() && ReadKey(temp / std::string(kSaveRecordKeyName), key);
        return had && line == MacLine(text, {key, true}) ? Signer::Own : Signer::Unknown;
    }
    if (!signing.temporary)
        key = signing.bytes;
    else {
        std::lock_guard<std::mutex> lock(g_keyMutex);
        if (g_keyFolder.empty() || !ReadKey(g_keyFolder / std::string(kSaveRecordKeyName), key))
            return Signer::Unknown;
    }
    return line == MacLine(text, {key, false}) ? Signer::Own : Signer::Other;
}

// A record that this user's program wrote: written exactly as it writes them, naming files of
// its own folder (and, only to be looked at, those of the set in other folders), and checked
// with this user's key. A record copied in from another person, or made up, fails the check;
// an older program's records (absolute paths) fail too.
Signer ReadOwnRecord(const std::string& s, std::vector<RecordEntry>& out) {
    if (s.rfind(kRecordHead, 0) != 0) return Signer::Other;
    std::size_t at = kRecordHead.size();
    for (;;) {
        const std::size_t eol = s.find('\n', at);
        if (eol == std::string::npos) return Signer::Other;
        std::string line = s.substr(at, eol - at);
        if (line.rfind("mac ", 0) == 0) {
            if (eol + 1 != s.size() ||
                std::none_of(out.begin(), out.end(),
                             [](const RecordEntry& e) { return e.folder.empty(); }))
                return Signer::Other;
            return line == "mac -" ? Signer::Unknown : CheckOf(line, s.substr(0, at));
        }
        const bool peer = line.rfind(kPeerMark, 0) == 0;
        if (peer) line.erase(0, kPeerMark.size());
        RecordEntry e;
        int existed = 0;
        char oldHex[65] = {}, newHex[65] = {};
        std::size_t tn = 0, rn = 0;
        if (line.find('\0') != std::string::npos ||
            std::sscanf(line.c_str(), "%zu %d %64s %64s %zu %zu", &e.member, &existed, oldHex,
                        newHex, &tn, &rn) != 6 ||
            (existed != 0 && existed != 1) || tn > s.size() || rn > s.size())
            return Signer::Other;
        e.existed = existed == 1;
        e.oldHex = oldHex;
        e.newHex = newHex;
        if (EntryLine(e.member, e.existed, e.oldHex, e.newHex, tn, rn) != line ||
            !IsDigestHex(e.newHex) || (e.oldHex != "-" && !IsDigestHex(e.oldHex)) ||
            eol + 1 + tn + rn + 1 > s.size() || s[eol + 1 + tn + rn] != '\n')
            return Signer::Other;
        e.temp = s.substr(eol + 1, tn);
        e.target = s.substr(eol + 1 + tn, rn);
        if (peer) {
            e.folder = e.temp;
            e.temp.clear();
            if (!e.folder.is_absolute() || e.folder.string().find('\0') != std::string::npos)
                return Signer::Other;
        } else if (!IsLeftoverName(e.temp)) {
            return Signer::Other;
        }
        if (!IsPlainTarget(e.target)) return Signer::Other;
        out.push_back(std::move(e));
        at = eol + 1 + tn + rn + 1;
    }
}

// What stands under a name in a folder: nothing, or a file (not followed through a link) held
// open, and its digest when it is a regular file (and this user's, when `own`).
struct Looked {
    int fd = -1;
    bool present = false;
    std::string hex;  // empty unless a regular file
    ~Looked() {
        if (fd >= 0) ::close(fd);
    }
};

void LookAt(int dirFd, const std::string& name, bool own, Looked& l) {
    l.fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (l.fd < 0) {
        l.present = errno != ENOENT;
        return;
    }
    l.present = true;
    struct stat st {};
    Digest d{};
    if (::fstat(l.fd, &st) == 0 && S_ISREG(st.st_mode) && (!own || st.st_uid == ::geteuid()) &&
        DigestOf(l.fd, d))
        l.hex = DigestHex(d);
}

// Carries out a record's part of its set, as far as what stands in the folder, and at the
// set's files in other folders, shows how: with a new file in anywhere, the set goes forward and
// the new files still beside their targets here are put in; with none in, the old files stand
// when the set's first file is among those seen (its files are put in first, so none is in
// anywhere). Kept, and nothing touched, when a target here holds neither its old nor its new
// contents (a record from elsewhere, or a folder changed since), when a new file needed is
// missing, or when none is in and the set's first file cannot be seen; Waiting when a rename
// fails, or a file in another folder still waits, for a later sweep. Unsure: kept, as it
// cannot be told whose it is (the key that signed it cannot be had).
enum class RecordFate { Gone, Held, Kept, Unsure, Waiting };

RecordFate CarryOut(int dirFd, const fs::path& folder, const std::vector<RecordEntry>& entries) {
    std::vector<Looked> targets(entries.size()), temps(entries.size());
    std::vector<bool> waiting(entries.size(), false);
    bool anyIn = false, first = false, peerWaits = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const RecordEntry& e = entries[i];
        const bool peer = !e.folder.empty();
        const int peerFd =
            peer ? ::open(e.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : dirFd;
        if (peerFd < 0) continue;
        LookAt(peerFd, e.target, false, targets[i]);
        if (peer) ::close(peerFd);
        const bool isNew = !targets[i].hex.empty() && targets[i].hex == e.newHex;
        const bool isOld =
            e.existed ? !targets[i].hex.empty() && targets[i].hex == e.oldHex : !targets[i].present;
        if (!isNew && !isOld) {
            // Another folder's member that shows neither only leaves this folder undecided.
            if (!peer) return RecordFate::Kept;
            continue;
        }
        anyIn = anyIn || (isNew && !isOld);
        waiting[i] = !peer && !isNew;
        peerWaits = peerWaits || (peer && !isNew);
        first = first || e.member == 0;
    }
    if (!anyIn) return first ? RecordFate::Gone : RecordFate::Kept;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!waiting[i]) continue;
        LookAt(dirFd, entries[i].temp, true, temps[i]);
        if (temps[i].hex != entries[i].newHex) return RecordFate::Kept;
    }
    bool finished = true;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!waiting[i]) continue;
        if (RenameStep(folder / entries[i].temp, folder / entries[i].target, 0) == 0) continue;
        // Said to have failed: it counts as done when the new file stands at the target.
        struct stat now {};
        if (::fstatat(dirFd, entries[i].target.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
            !SameIdentity(temps[i].fd, now))
            finished = false;
    }
    SyncFolder(folder);
    // The record stays while another folder's file still waits, so that the next sweep of
    // this folder reaches that folder again.
    return finished && !peerWaits ? RecordFate::Gone : RecordFate::Waiting;
}

// A record whose program ended, or gave up, while its set was being put in: carried out
// (CarryOut) and then removed. One that a running program holds, or another user's, is left
// to them; one of this user's that cannot be carried out is kept, with the new files beside it,
// and so is one whose renames still fail (Waiting).
RecordFate FinishSetRecord(int dirFd, const fs::path& folder, const std::string& name,
                           std::vector<fs::path>& peerFolders) {
    const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return RecordFate::Held;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        ::flock(fd, LOCK_EX | LOCK_NB) != 0 || !SameFile(fd, dirFd, name.c_str())) {
        ::close(fd);
        return RecordFate::Held;
    }
    std::vector<RecordEntry> entries;
    Signer signer = Signer::Other;
    if (st.st_size <= (1 << 20)) {
        std::string text(static_cast<std::size_t>(st.st_size), '\0');
        try {
            if (::pread(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()))
                signer = ReadOwnRecord(text, entries);
        } catch (const std::bad_alloc&) {
            // The check could not be made now: the record waits, untouched, for a later sweep.
            ::close(fd);
            return RecordFate::Held;
        }
    }
    RecordFate fate = signer == Signer::Unknown ? RecordFate::Unsure : RecordFate::Kept;
    if (signer == Signer::Own) {
        fate = CarryOut(dirFd, folder, entries);
        for (const RecordEntry& e : entries)
            if (!e.folder.empty() &&
                std::find(peerFolders.begin(), peerFolders.end(), e.folder) == peerFolders.end())
                peerFolders.push_back(e.folder);
    }
    if (fate == RecordFate::Gone) {
        BinFile::FileChanging();
        ::unlinkat(dirFd, name.c_str(), 0);
    }
    ::close(fd);
    return fate;
}

// Closes what a set holds open; the files stay where they are.
void CloseSetFiles(std::vector<SetFile>& files) {
    for (SetFile& f : files) {
        f.file.Close();
        if (f.oldFd >= 0) ::close(f.oldFd);
        f.oldFd = -1;
    }
}

// Removes each new file's name where it holds `drop` (the new file of a set given up, or the
// old file a swap left there), never anything else, then closes what the set holds.
void DropSetFiles(std::vector<SetFile>& files, Holds drop) {
    for (SetFile& f : files)
        if (!f.temp.empty() && f.At(f.temp) == drop) (void)RemoveStep(f.temp);
    CloseSetFiles(files);
}

// Puts a member's new file at its target: swapped with the old file, which then stands under
// the new file's name; placed where no file stood; or, on a file system without swaps, renamed
// over the old file, which is then gone. A step said to have failed counts as done when the
// new file stands at the target. 0 or the error number.
int PutIn(SetFile& f) {
    bool swapped = false;
    const int code = f.existed ? RenameStep(f.temp, f.resolved, RENAME_EXCHANGE, &swapped)
                               : RenameStep(f.temp, f.resolved, RENAME_NOREPLACE);
    if (code != 0 && f.At(f.resolved) != Holds::New) return code;
    if (!f.existed)
        f.put = SetFile::Put::Placed;
    else if (code == 0 ? swapped : f.At(f.temp) == Holds::Old)
        f.put = SetFile::Put::Swapped;
    else
        f.put = SetFile::Put::Renamed;
    return 0;
}

// Writes a set's record in the folder: a new locked file, renamed to a record's name once it is
// whole and flushed. False with the reason, and nothing left, when that fails; on success the
// record stays open, and so locked.
bool WriteSetRecord(const fs::path& folder, const std::string& text, BinFile& record,
                    fs::path& named, FileError* error) {
    fs::path temp;
    const int fd = CreateLockedTemp(folder, temp, error);
    if (fd < 0) return false;
    record = BinFile::Adopt(fd, temp);
    named = folder /
            (std::string(kSaveSetPrefix) + temp.filename().string().substr(kSaveTempPrefix.size()));
    int code = 0;
    if (!record.WriteAt(0, text.data(), text.size()) || !record.Sync())
        code = record.LastError() != 0 ? record.LastError() : EIO;
    else if ((code = RenameStep(temp, named, RENAME_NOREPLACE)) != 0 &&
             WhatHolds(named, fd, -1) == Holds::New)
        code = 0;  // said to have failed, but the record stands under its name
    if (code == 0) return true;
    if (WhatHolds(temp, fd, -1) == Holds::New) {
        BinFile::FileChanging();
        ::unlink(temp.c_str());
    }
    return Fail(error, code);
}

// Takes a member's new file out again, so that its old file, or none, stands at the target.
// A step said to have failed counts as done when that is what stands. 0 or the error number;
// a file renamed over its old file cannot be taken out.
int TakeOut(SetFile& f) {
    int code = EINVAL;
    Holds back = Holds::Old;
    if (f.put == SetFile::Put::Swapped) {
        code = RenameStep(f.temp, f.resolved, RENAME_EXCHANGE);
    } else if (f.put == SetFile::Put::Placed) {
        code = RenameStep(f.resolved, f.temp, RENAME_NOREPLACE);
        back = Holds::Nothing;
    } else {
        return code;
    }
    if (code == 0 || (f.At(f.resolved) == back && f.At(f.temp) == Holds::New)) {
        f.put = SetFile::Put::No;
        return 0;
    }
    return code;
}

}  // namespace

void SetSaveRecordKeyFolder(const fs::path& folder) {
    std::lock_guard<std::mutex> lock(g_keyMutex);
    g_keyFolder = folder;
    g_key.clear();
}

SetResult ReplaceFilesTogether(std::vector<SetMember>& set, std::size_t* failed) {
    if (failed) *failed = 0;
    std::vector<SetFile> files(set.size());
    std::vector<BinFile> records;
    std::vector<fs::path> recordPaths;
    // Each member's new and old digests, computed while the next members are written and
    // flushed; declared after the files, so that they are done before any file closes.
    std::vector<std::unique_ptr<DigestBeside>> newDigests(set.size()), oldDigests(set.size());
    const auto digestsDone = [&] {
        for (auto& d : oldDigests)
            if (d) (void)d->Wait();
        for (auto& d : newDigests)
            if (d) (void)d->Wait();
    };
    const auto dropRecords = [&] {
        // A record that cannot be removed names a set none of whose new files is in, or all:
        // either way the sweep only removes it.
        for (std::size_t r = 0; r < recordPaths.size(); ++r) {
            (void)RemoveStep(recordPaths[r]);
            records[r].Close();
        }
    };
    const auto giveUp = [&](std::size_t i) {
        digestsDone();
        dropRecords();
        DropSetFiles(files, Holds::New);
        if (failed) *failed = i;
        if (set[i].outcome.error.text.empty())
            set[i].outcome.error = {EIO, "the file could not be written"};
        return SetResult::Old;
    };

    // Every new file whole and flushed before anything is replaced, its contents and those of
    // the old file noted for the record.
    for (std::size_t i = 0; i < set.size(); ++i) {
        SetMember& m = set[i];
        SetFile& f = files[i];
        // The digests go on while the new file is flushed.
        const auto digest = [&] {
            newDigests[i] = std::make_unique<DigestBeside>(f.file.Fd(), f.newDigest);
            if (!f.existed) return;
            f.oldFd = ::open(f.resolved.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (f.oldFd >= 0) {
                (void)::flock(f.oldFd, LOCK_SH | LOCK_NB);
                oldDigests[i] = std::make_unique<DigestBeside>(f.oldFd, f.oldDigest);
            }
        };
        if (!WriteNewFile(m.target, m.links, m.mode, m.write, f, m.outcome, digest))
            return giveUp(i);
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (oldDigests[i]) files[i].oldKnown = oldDigests[i]->Wait() == 0;
        if (const int code = newDigests[i]->Wait(); code != 0) {
            Fail(&set[i].outcome.error, code);
            return giveUp(i);
        }
    }

    // The record of the set beside every target, so that a kill while putting them in is
    // finished. Unsigned, no sweep could tell it from one copied in: then nothing is put in.
    const SigningKey key = RecordKey();
    if (key.bytes.empty()) {
        Fail(&set[0].outcome.error, ENOKEY,
             "no private folder could hold the key that lets Tabulor finish a save stopped "
             "half-way");
        return giveUp(0);
    }
    for (SetMember& m : set) m.outcome.recordKeyTemporary = key.temporary;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const fs::path folder = FolderOf(files[i].resolved);
        if (std::any_of(recordPaths.begin(), recordPaths.end(),
                        [&folder](const fs::path& r) { return r.parent_path() == folder; }))
            continue;
        BinFile record;
        fs::path named;
        std::string text;
        try {
            text = SetRecordText(files, folder, key);
        } catch (const std::bad_alloc&) {
            Fail(&set[i].outcome.error, ENOMEM);
            return giveUp(i);
        }
        if (!WriteSetRecord(folder, text, record, named, &set[i].outcome.error)) return giveUp(i);
        records.push_back(std::move(record));
        recordPaths.push_back(named);
    }

    const auto markPut = [&] {
        for (std::size_t i = 0; i < files.size(); ++i)
            set[i].outcome.replaced = files[i].put != SetFile::Put::No;
    };
    std::size_t k = 0;
    for (; k < files.size(); ++k) {
        if (const int code = PutIn(files[k]); code != 0) {
            Fail(&set[k].outcome.error, code);
            break;
        }
    }
    if (k < files.size()) {
        if (failed) *failed = k;
        // Back to the old set, when every new file already in can be taken out.
        bool back = std::none_of(files.begin(), files.begin() + static_cast<std::ptrdiff_t>(k),
                                 [](const SetFile& f) { return f.put == SetFile::Put::Renamed; });
        for (std::size_t j = k; back && j-- > 0;) back = TakeOut(files[j]) == 0;
        if (back) {
            markPut();
            return giveUp(k);
        }
        // Otherwise forward: the rest now, or by the next sweep.
        bool all = true;
        for (SetFile& f : files)
            if (f.put == SetFile::Put::No && PutIn(f) != 0) all = false;
        markPut();
        if (!all) {
            for (const fs::path& r : recordPaths) SyncFolder(r.parent_path());
            for (BinFile& r : records) r.Close();  // unlocked: the next sweep takes it
            CloseSetFiles(files);
            return SetResult::Pending;
        }
    }
    markPut();
    for (const fs::path& r : recordPaths) SyncFolder(r.parent_path());
    dropRecords();
    DropSetFiles(files, Holds::Old);  // the old files that swaps left under the new files' names
    return SetResult::New;
}

// One folder's sweep; the folders of the other members of its own records go to `peers`.
static int SweepFolder(const fs::path& folder, std::vector<fs::path>* kept,
                       std::vector<fs::path>* unsure, std::vector<fs::path>& peers) {
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return 0;
    int removed = 0;
    std::error_code ec;
    // Sets first: their new files must not be swept before they are put in. While a record
    // of this user's stays, so do all the new files in its folder.
    std::vector<std::string> records;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (IsSetRecordName(entry.path().filename().string()))
            records.push_back(entry.path().filename().string());
    std::sort(records.begin(), records.end());
    bool keepAll = false;
    for (const std::string& name : records) {
        const RecordFate fate = FinishSetRecord(dirFd, folder, name, peers);
        keepAll = keepAll || fate == RecordFate::Kept || fate == RecordFate::Unsure ||
                  fate == RecordFate::Waiting;
        if (fate == RecordFate::Kept && kept) kept->push_back(folder / name);
        if (fate == RecordFate::Unsure && unsure) unsure->push_back(folder / name);
    }
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (keepAll) break;
        const std::string name = entry.path().filename().string();
        if (!IsLeftoverName(name)) continue;
        const int fd =
            ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // Only our own plain files, and only when no running program holds them.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFile(fd, dirFd, name.c_str())) {
            BinFile::FileChanging();
            if (::unlinkat(dirFd, name.c_str(), 0) == 0) ++removed;
        }
        ::close(fd);
    }
    ::close(dirFd);
    return removed;
}

int SweepSaveLeftovers(const fs::path& folder, std::vector<fs::path>* kept,
                       std::vector<fs::path>* unsure) {
    std::vector<fs::path> peers, further;
    int removed = SweepFolder(folder, kept, unsure, peers);
    // The same set's records in other folders are finished now too, whichever folder is
    // opened first; their own other folders are this one and those already named. Then this
    // folder once more, for the records that waited on them.
    for (const fs::path& peer : peers)
        if (peer != folder) removed += SweepFolder(peer, kept, unsure, further);
    if (!peers.empty()) removed += SweepFolder(folder, nullptr, nullptr, further);
    return removed;
}

bool CopyContents(BinFile& from, BinFile& to, std::int64_t length, FileError* error) {
    std::vector<char> buf(1 << 20);
    std::int64_t pos = 0;
    while (length < 0 || pos < length) {
        std::size_t want = buf.size();
        if (length >= 0 && length - pos < static_cast<std::int64_t>(want))
            want = static_cast<std::size_t>(length - pos);
        const std::int64_t got = from.ReadSomeAt(pos, buf.data(), want);
        if (got < 0) return Fail(error, from.LastError());
        if (got == 0) {
            if (length < 0) return true;
            return Fail(error, EIO, "the file ended early");
        }
        if (!to.WriteAt(pos, buf.data(), static_cast<std::size_t>(got)))
            return Fail(error, to.LastError());
        pos += got;
    }
    return true;
}

bool CopyContents(BinFile& from, BinFile& to, std::string* error) {
    FileError why;
    const bool ok = CopyContents(from, to, -1, &why);
    if (!ok && error) *error = why.text;
    return ok;
}

bool ReadWholeFile(const fs::path& path, std::int64_t maxSize, std::vector<std::uint8_t>& bytes,
                   std::string* error) {
    BinFile in;
    auto fail = [error](std::string text) {
        if (error) *error = std::move(text);
        return false;
    };
    if (!in.Open(path, BinFile::Mode::Read)) return fail(in.LastErrorText());
    std::int64_t size = in.Size();
    if (size < 0) return fail(in.LastErrorText());
    if (size > maxSize) return fail("the file is too large");
    bytes.assign(static_cast<std::size_t>(size), 0);
    if (!in.ReadAt(0, bytes.data(), bytes.size())) return fail(in.LastErrorText());
    return true;
}

}  // namespace tb
