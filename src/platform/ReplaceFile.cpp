#include "platform/ReplaceFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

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
    int used = 0;
};
Injected g_create, g_permissions, g_rename, g_remove, g_renameFlags;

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
// swap: the caller decides what to do without one.
int RenameStep(const fs::path& from, const fs::path& to, unsigned flags, bool injectable = true) {
    BinFile::FileChanging();
    if (injectable)
        if (const int code = Injection(g_rename); code != 0) return code;
    if (flags != 0) {
        int code = Injection(g_renameFlags);
        if (code == 0)
            code =
                ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags) == 0 ? 0 : errno;
        if (code == 0) return 0;
        if (code != EINVAL && code != ENOSYS) return code;
        if (flags == RENAME_EXCHANGE) return EINVAL;  // the caller falls back knowingly
    }
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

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
// refusal; a new file made (n.temp) is left for the caller to remove.
bool WriteNewFile(const fs::path& target, LinkRule links, NewFileMode mode, const FileWriter& write,
                  NewFile& n, ReplaceOutcome& out) {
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
    return n.file.Sync() || Fail(&out.error, n.file.LastError());
}

}  // namespace

bool ReplaceFileWith(const fs::path& target, const FileWriter& write, ReplaceOutcome& out,
                     LinkRule links, NewFileMode mode) {
    NewFile n;
    bool ok = WriteNewFile(target, links, mode, write, n, out);
    if (ok) {
        // Renamed while still locked, so that no sweep can take it first.
        if (const int code = RenameStep(n.temp, n.resolved, 0); code != 0)
            ok = Fail(&out.error, code);
    }
    out.replaced = ok;
    if (!ok && !n.temp.empty()) {
        BinFile::FileChanging();
        ::unlink(n.temp.c_str());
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

// One member of a set on its way: the file it replaces and the new file beside it.
struct SetFile : NewFile {
    int oldFd = -1;  // the old file, held so that no sweep takes it from the new file's name
    unsigned long long dev = 0, ino = 0;
    enum class Put { No, Swapped, Placed, Renamed } put = Put::No;
};

// A record line per member: device, inode, the lengths of the two paths, then the paths.
std::string SetRecordText(const std::vector<SetFile>& files) {
    std::string s = "tabulor-set 1\n";
    for (const SetFile& f : files) {
        const std::string t = f.temp.string(), r = f.resolved.string();
        s += std::to_string(f.dev) + " " + std::to_string(f.ino) + " " + std::to_string(t.size()) +
             " " + std::to_string(r.size()) + "\n" + t + r + "\n";
    }
    return s;
}

struct RecordEntry {
    unsigned long long dev = 0, ino = 0;
    fs::path temp, target;
};

bool ParseSetRecord(const std::string& s, std::vector<RecordEntry>& out) {
    const std::string head = "tabulor-set 1\n";
    if (s.rfind(head, 0) != 0) return false;
    std::size_t at = head.size();
    while (at < s.size()) {
        const std::size_t eol = s.find('\n', at);
        if (eol == std::string::npos) return false;
        RecordEntry e;
        std::size_t tn = 0, rn = 0;
        if (std::sscanf(s.substr(at, eol - at).c_str(), "%llu %llu %zu %zu", &e.dev, &e.ino, &tn,
                        &rn) != 4 ||
            tn > s.size() || rn > s.size() || eol + 1 + tn + rn + 1 > s.size() ||
            s[eol + 1 + tn + rn] != '\n')
            return false;
        e.temp = s.substr(eol + 1, tn);
        e.target = s.substr(eol + 1 + tn, rn);
        // Only a new file beside its own target, as a set makes them.
        if (!e.temp.is_absolute() || e.temp.parent_path() != e.target.parent_path() ||
            !IsLeftoverName(e.temp.filename().string()))
            return false;
        out.push_back(std::move(e));
        at = eol + 1 + tn + rn + 1;
    }
    return !out.empty();
}

bool IsSetRecordName(const std::string& name) {
    if (name.rfind(kSaveSetPrefix, 0) != 0) return false;
    return IsLeftoverName(std::string(kSaveTempPrefix) + name.substr(kSaveSetPrefix.size()));
}

// This user's regular file with that identity stands at the path.
bool HasIdentity(const fs::path& path, unsigned long long dev, unsigned long long ino) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
           static_cast<unsigned long long>(st.st_dev) == dev &&
           static_cast<unsigned long long>(st.st_ino) == ino;
}

// The set of a record goes forward when a new file of it is in: the new files still beside
// their targets are renamed in. When none is in, the old set stands. False when a rename
// failed, so that the record stays for a later sweep.
bool FinishSet(const std::vector<RecordEntry>& entries) {
    bool anyIn = false;
    std::vector<bool> waiting(entries.size(), false);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const RecordEntry& e = entries[i];
        if (HasIdentity(e.target, e.dev, e.ino))
            anyIn = true;
        else
            waiting[i] = HasIdentity(e.temp, e.dev, e.ino);
    }
    if (!anyIn) return true;
    bool finished = true;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (waiting[i] && RenameStep(entries[i].temp, entries[i].target, 0) != 0) finished = false;
    for (const RecordEntry& e : entries) SyncFolder(e.target.parent_path());
    return finished;
}

// A record whose program ended, or gave up, while its set was being put in: its set is
// finished (FinishSet), and the record goes once that is done; a rename that fails keeps the
// record, and the new files it names in `keep`, for a later sweep. When none of the new files
// is in, they are then ordinary leftovers.
void FinishSetRecord(int dirFd, const std::string& name, std::vector<std::string>& keep) {
    const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        st.st_size > (1 << 20) || ::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        !SameFile(fd, dirFd, name.c_str())) {
        ::close(fd);
        return;
    }
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    std::vector<RecordEntry> entries;
    const bool read = text.empty() ||
                      ::pread(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
    const bool finished = !read || !ParseSetRecord(text, entries) || FinishSet(entries);
    if (finished) {
        BinFile::FileChanging();
        ::unlinkat(dirFd, name.c_str(), 0);
    } else {
        for (const RecordEntry& e : entries) keep.push_back(e.temp.filename().string());
    }
    ::close(fd);
}

// Closes what a set holds open; the files stay where they are.
void CloseSetFiles(std::vector<SetFile>& files) {
    for (SetFile& f : files) {
        f.file.Close();
        if (f.oldFd >= 0) ::close(f.oldFd);
        f.oldFd = -1;
    }
}

// The new files of a set that is given up, and what they held.
void DropSetFiles(std::vector<SetFile>& files) {
    for (SetFile& f : files)
        if (!f.temp.empty()) (void)RemoveStep(f.temp);
    CloseSetFiles(files);
}

// Puts a member's new file at its target: swapped with the old file, which then stands under
// the new file's name; placed where no file stood; or, on a file system without swaps, renamed
// over the old file, which is then gone. 0 or the error number.
int PutIn(SetFile& f) {
    if (!f.existed) {
        const int code = RenameStep(f.temp, f.resolved, RENAME_NOREPLACE);
        if (code == 0) f.put = SetFile::Put::Placed;
        return code;
    }
    if (f.oldFd < 0) {
        // Held so that no sweep takes the old file from the new file's name.
        f.oldFd = ::open(f.resolved.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (f.oldFd >= 0) (void)::flock(f.oldFd, LOCK_SH | LOCK_NB);
    }
    int code = RenameStep(f.temp, f.resolved, RENAME_EXCHANGE);
    if (code == 0) {
        f.put = SetFile::Put::Swapped;
    } else if (code == EINVAL) {
        code = RenameStep(f.temp, f.resolved, 0, false);
        if (code == 0) f.put = SetFile::Put::Renamed;
    }
    return code;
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
    else
        code = RenameStep(temp, named, RENAME_NOREPLACE);
    if (code == 0) return true;
    BinFile::FileChanging();
    ::unlink(temp.c_str());
    return Fail(error, code);
}

// Takes a member's new file out again, so that its old file, or none, stands at the target.
// 0 or the error number; a file renamed over its old file cannot be taken out.
int TakeOut(SetFile& f) {
    int code = EINVAL;
    if (f.put == SetFile::Put::Swapped)
        code = RenameStep(f.temp, f.resolved, RENAME_EXCHANGE);
    else if (f.put == SetFile::Put::Placed)
        code = RenameStep(f.resolved, f.temp, RENAME_NOREPLACE);
    if (code == 0) f.put = SetFile::Put::No;
    return code;
}

}  // namespace

SetResult ReplaceFilesTogether(std::vector<SetMember>& set, std::size_t* failed) {
    if (failed) *failed = 0;
    std::vector<SetFile> files(set.size());
    std::vector<BinFile> records;
    std::vector<fs::path> recordPaths;
    const auto dropRecords = [&] {
        // A record that cannot be removed names a set none of whose new files is in, or all:
        // either way the sweep only removes it.
        for (std::size_t r = 0; r < recordPaths.size(); ++r) {
            (void)RemoveStep(recordPaths[r]);
            records[r].Close();
        }
    };
    const auto giveUp = [&](std::size_t i) {
        dropRecords();
        DropSetFiles(files);
        if (failed) *failed = i;
        if (set[i].outcome.error.text.empty())
            set[i].outcome.error = {EIO, "the file could not be written"};
        return SetResult::Old;
    };

    // Every new file whole and flushed before anything is replaced.
    for (std::size_t i = 0; i < set.size(); ++i) {
        SetMember& m = set[i];
        SetFile& f = files[i];
        if (!WriteNewFile(m.target, m.links, m.mode, m.write, f, m.outcome)) return giveUp(i);
        struct stat made {};
        if (::fstat(f.file.Fd(), &made) != 0) {
            Fail(&m.outcome.error, errno);
            return giveUp(i);
        }
        f.dev = made.st_dev;
        f.ino = made.st_ino;
    }

    // The record of the set beside every target, so that a kill while putting them in is
    // finished.
    const std::string text = SetRecordText(files);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const fs::path folder = FolderOf(files[i].resolved);
        if (std::any_of(recordPaths.begin(), recordPaths.end(),
                        [&folder](const fs::path& r) { return r.parent_path() == folder; }))
            continue;
        BinFile record;
        fs::path named;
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
    for (SetFile& f : files) {
        if (f.put != SetFile::Put::Swapped) f.temp.clear();  // nothing stands at its name
    }
    DropSetFiles(files);  // the old files, now under the new files' names
    return SetResult::New;
}

int SweepSaveLeftovers(const fs::path& folder) {
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return 0;
    int removed = 0;
    std::error_code ec;
    // Sets first: their new files must not be swept before they are put in.
    std::vector<std::string> records, keep;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (IsSetRecordName(entry.path().filename().string()))
            records.push_back(entry.path().filename().string());
    for (const std::string& name : records) FinishSetRecord(dirFd, name, keep);
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!IsLeftoverName(name) || std::find(keep.begin(), keep.end(), name) != keep.end())
            continue;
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
