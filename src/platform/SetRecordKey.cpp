#include "platform/SetRecordKey.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/ReplaceFile.h"
#include "platform/ReplaceSteps.h"
#include "platform/TempFiles.h"

namespace fs = std::filesystem;

namespace tb {

namespace replace {

namespace {

// The key that signs this user's set records, in a folder only the user may enter.
std::mutex g_keyMutex;
fs::path g_keyFolder;
std::vector<std::uint8_t> g_key;
constexpr std::size_t kKeySize = 32;

// 0 once the folder is there, this user's and open to nobody else; else the error number of
// the step that failed, or ENOKEY when the folder cannot be a private one (none given, a link,
// a file, another user's).
int MakeKeyFolder(const fs::path& folder) {
    if (folder.empty()) return ENOKEY;
    std::error_code ec;
    if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), ec);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return errno == ENOTDIR || errno == ELOOP ? ENOKEY : errno;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ENOTDIR || errno == ELOOP ? ENOKEY : errno;
    struct stat st {};
    int code = ::fstat(fd, &st) != 0 ? errno : st.st_uid != ::geteuid() ? ENOKEY : 0;
    // Others could have put a key of their own here, or taken ours: closed to them first.
    if (code == 0 && (st.st_mode & 077) != 0) {
        code = InjectedFailure(ReplaceStep::KeyFolder);
        if (code == 0 && ::fchmod(fd, 0700) != 0) code = errno;
    }
    ::close(fd);
    return code;
}

}  // namespace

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

namespace {

// Writes all the bytes and flushes them; 0 or the error number.
int WriteWhole(int fd, const std::vector<std::uint8_t>& bytes) {
    if (const int code = InjectedFailure(ReplaceStep::KeyWrite); code != 0) return code;
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        done += static_cast<std::size_t>(n);
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

// A new key, written whole under another name and then linked in; another instance's key made
// meanwhile wins, and a key file that does not count is replaced. 0 or the error number.
int MakeKey(const fs::path& folder, std::vector<std::uint8_t>& key) {
    std::vector<std::uint8_t> bytes(kKeySize);
    for (std::size_t got = 0; got < bytes.size();) {
        const ssize_t n = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        got += static_cast<std::size_t>(n);
    }
    std::string temp = (folder / ".set-records-XXXXXX").string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    int code = WriteWhole(fd, bytes);
    ::close(fd);
    const fs::path path = folder / std::string(kSaveRecordKeyName);
    if (code == 0 && ::link(temp.c_str(), path.c_str()) != 0) {
        code = errno;
        if (code == EEXIST) {
            if (ReadKey(path, key)) {
                ::unlink(temp.c_str());
                return 0;
            }
            code = ::rename(temp.c_str(), path.c_str()) == 0 ? 0 : errno;
            if (code == 0) temp.clear();
        }
    }
    if (!temp.empty()) ::unlink(temp.c_str());
    if (code != 0) return code;
    SyncFolder(folder);
    key = std::move(bytes);
    return 0;
}

bool g_keyTemporary = false;

// The key in the folder, made when there is none that counts; 0 or the error number (ENOKEY:
// the folder cannot be a private one).
int KeyIn(const fs::path& folder, std::vector<std::uint8_t>& key) {
    if (const int code = MakeKeyFolder(folder); code != 0) return code;
    return ReadKey(folder / std::string(kSaveRecordKeyName), key) ? 0 : MakeKey(folder, key);
}

}  // namespace

SigningKey RecordKey() {
    std::lock_guard<std::mutex> lock(g_keyMutex);
    int error = 0;
    if (g_key.empty()) {
        std::vector<std::uint8_t> key;
        const int own = g_keyFolder.empty() ? ENOKEY : KeyIn(g_keyFolder, key);
        g_keyTemporary = own != 0;
        const int temporary = g_keyTemporary ? KeyIn(PrivateTempDir(), key) : 0;
        if (temporary != 0) {
            key.clear();
            // The last folder's failure of the system is the one that stopped it.
            error = temporary != ENOKEY ? temporary : own;
        }
        g_key = std::move(key);
    }
    return {g_key, g_keyTemporary, error};
}

bool ReadUsersKey(std::vector<std::uint8_t>& key) {
    std::lock_guard<std::mutex> lock(g_keyMutex);
    return !g_keyFolder.empty() && ReadKey(g_keyFolder / std::string(kSaveRecordKeyName), key);
}

}  // namespace replace

void SetSaveRecordKeyFolder(const fs::path& folder) {
    std::lock_guard<std::mutex> lock(replace::g_keyMutex);
    replace::g_keyFolder = folder;
    replace::g_key.clear();
}

}  // namespace tb
