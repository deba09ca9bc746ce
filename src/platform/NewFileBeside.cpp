/*
 * Writes a save's whole contents to a locked temporary file in the target's own folder and flushes
 * it, leaving the step that puts it in place to the caller. WriteNewFile drives the rest in a
 * fixed order: resolve the target, sweep leftovers, create and lock the file, set its permission
 * bits, run the writer, flush. Failures come back as false or -1 with the reason in the error
 * passed along, while NewFile keeps the paths and the open file made so far.
 */
#include "platform/NewFileBeside.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "platform/ReplaceSteps.h"

namespace fs = std::filesystem;

namespace tb {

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
    // Fallback when /proc gives no Umask line: umask() returns the old mask only by setting a new
    // one, so the second call puts the old one back.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return unsigned(mask) & 0777;
}

namespace replace {

namespace {

// Gives the new file the old one's group (where allowed) and permission bits.
void KeepPermissions(int fd, const struct stat& old, ReplaceOutcome& out) {
    out.oldMode = old.st_mode & 07777;
    struct stat now {};
    // The group is changed before the mode, because a chown may clear the set-ID bits that fchmod
    // then sets again.
    if (::fstat(fd, &now) == 0 && now.st_gid != old.st_gid) (void)::fchown(fd, -1, old.st_gid);
    BinFile::FileChanging();
    if (InjectedFailure(ReplaceStep::Permissions) == 0) (void)::fchmod(fd, out.oldMode);
    out.newMode = ::fstat(fd, &now) == 0 ? now.st_mode & 07777 : 0;
    // Judged from the mode read back, so a chmod that failed shows here. Only the rwx bits count:
    // old 04755 against new 0755 still passes as kept.
    out.permissionsKept = (out.newMode & 0777) == (out.oldMode & 0777);
}

}  // namespace

bool ResolveTarget(const fs::path& target, LinkRule links, fs::path& resolved,
                   ReplaceOutcome& out) {
    resolved = target;
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) {
        // A missing target is no failure: `resolved` stays the target itself, for a file to be
        // made new.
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
        // Refills `st`, which still describes the link, so that the regular-file check below
        // judges the file it leads to.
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
    const int injected = InjectedFailure(ReplaceStep::Create);
    const int dirFd =
        injected != 0 ? -1 : ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        Fail(error, injected != 0 ? injected : errno);
        return -1;
    }
    int fd = -1;
    for (int attempt = 0; attempt < 5 && fd < 0; ++attempt) {
        // Built anew on each attempt, since mkostemp overwrites the X's in its buffer.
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
    // An earlier attempt may have left EBUSY here; a later success must not carry it.
    if (fd >= 0 && error) *error = {};
    return fd;
}

bool WriteNewFile(const fs::path& target, LinkRule links, NewFileMode mode, const FileWriter& write,
                  NewFile& n, ReplaceOutcome& out, const std::function<void()>& written) {
    out = ReplaceOutcome{};
    if (!ResolveTarget(target, links, n.resolved, out)) return false;
    n.resolved = fs::absolute(n.resolved);
    const fs::path folder = FolderOf(n.resolved);
    SweepSaveLeftovers(folder);
    fs::path temp;
    const int fd = CreateLockedTemp(folder, temp, &out.error);
    if (fd < 0) return false;
    // Recorded before any later step can fail, so the caller knows which file to remove.
    n.temp = temp;
    n.file = BinFile::Adopt(fd, temp);  // the lock lives until it is closed

    struct stat old {};
    if (::stat(n.resolved.c_str(), &old) == 0) {
        n.existed = true;
        KeepPermissions(fd, old, out);
    } else if (mode == NewFileMode::Shared) {
        // mkostemp made the file 0600. A Shared one is widened as the umask allows: 022 turns 0666
        // into 0644.
        BinFile::FileChanging();
        (void)::fchmod(fd, 0666 & ~CurrentUmask());
    }
    if (!write(n.file, &out.error)) return false;
    if (written) written();
    return n.file.Sync() || Fail(&out.error, n.file.LastError());
}

}  // namespace replace

}  // namespace tb
