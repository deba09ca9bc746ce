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

bool g_keyTemporary = false;

bool KeyIn(const fs::path& folder, std::vector<std::uint8_t>& key) {
    return MakePrivateFolder(folder) &&
           (ReadKey(folder / std::string(kSaveRecordKeyName), key) || MakeKey(folder, key));
}

}  // namespace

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
