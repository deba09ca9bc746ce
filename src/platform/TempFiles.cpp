#include "platform/TempFiles.h"

#include "platform/Text.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tb {

namespace {
fs::path g_testDir;

fs::path BaseTempDir() {
    const char* t = std::getenv("TMPDIR");
    if (t && *t) return fs::path(t);
    return fs::path("/tmp");
}

}  // namespace

bool MakePrivateFolder(const fs::path& dir) {
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) return false;
    return true;
}

void SetPrivateTempDirForTesting(const fs::path& dir) { g_testDir = dir; }

fs::path PrivateTempDir() {
    fs::path dir = g_testDir.empty()
                       ? BaseTempDir() / ("tabulor-" + std::to_string(::geteuid()))
                       : g_testDir;
    return MakePrivateFolder(dir) ? dir : fs::path();
}

bool LockFile(const BinFile& file) {
    if (!file.IsOpen()) return false;
    return ::flock(file.Fd(), LOCK_EX | LOCK_NB) == 0;
}

TempFile MakeTempFile(std::string_view prefix) {
    TempFile out;
    fs::path dir = PrivateTempDir();
    if (dir.empty()) {
        out.error = "The private temporary folder cannot be used.";
        return out;
    }
    std::string templ = (dir / (std::string(prefix) + "XXXXXX")).string();
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    int fd = ::mkostemp(buf.data(), O_CLOEXEC);  // exclusive create, mode 0600
    if (fd < 0) {
        out.error = std::strerror(errno);
        return out;
    }
    out.path = fs::path(buf.data());
    out.file = BinFile::Adopt(fd, out.path);
    if (!LockFile(out.file)) {
        out.error = "The temporary file could not be locked.";
        out.file.Close();
        ::unlink(buf.data());
        out.path.clear();
    }
    return out;
}

int SweepTempFiles(const std::vector<std::string>& prefixes) {
    fs::path dir = PrivateTempDir();
    if (dir.empty()) return 0;
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        std::string name = entry.path().filename().string();
        bool match = false;
        for (const auto& p : prefixes)
            if (name.size() >= p.size() && EqualsIgnoreCase(name.substr(0, p.size()), p))
                match = true;
        if (!match) continue;
        int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        // A file that someone holds locked belongs to a running program.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            if (::unlink(entry.path().c_str()) == 0) ++removed;
        }
        ::close(fd);
    }
    return removed;
}

}  // namespace tb
