/*
 * Gives a test its own folder and points the temporary, key and mark folders at it through setters
 * that act beyond the object. The destructor sets them to empty paths, not to their earlier
 * values, so two ScratchDirs should not be alive at once. The other helpers change the locale or a
 * folder's write access and report by their result whether the machine allowed it.
 */
#include "support/TestSupport.h"

#include "platform/InUseMark.h"
#include "platform/ReplaceFile.h"
#include "platform/TempFiles.h"

#include <cctype>
#include <clocale>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <cstdlib>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tb::test {

ScratchDir::ScratchDir() {
    std::random_device rd;
    path_ = fs::temp_directory_path() /
            ("tabulor-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    fs::create_directories(path_);
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::replace);
    SetPrivateTempDirForTesting(path_ / "tmp");
    // The key that signs set records lies beside the folder, so that it shows in no listing.
    SetSaveRecordKeyFolder(path_.string() + "-keys");
    // So are the marks of the data sets open, which every program of one test shares.
    SetInUseMarkFolder(path_.string() + "-marks");
}

ScratchDir::~ScratchDir() {
    SetPrivateTempDirForTesting({});
    SetSaveRecordKeyFolder({});
    SetInUseMarkFolder({});
    std::error_code ec;
    fs::remove_all(path_.string() + "-keys", ec);
    fs::remove_all(path_.string() + "-marks", ec);
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::replace, ec);
    // Removal needs write access to each folder. The body runs before the iterator descends, so a
    // locked folder is opened up before its contents are read. An immutable flag stays, so the
    // test must undo SetFolderReadOnly itself.
    for (auto& e : fs::recursive_directory_iterator(path_, ec))
        fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string AlnumName(const char* name) {
    std::string n;
    for (const char* p = name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) n += *p;
    return n;
}

bool WithCommaLocale(void (*f)()) {
    const char* candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8",
                                "de_DE", "fr_FR"};
    // Copied because later setlocale calls may overwrite the string returned.
    std::string old = std::setlocale(LC_ALL, nullptr);
    for (const char* c : candidates) {
        if (std::setlocale(LC_ALL, c)) {
            f();
            std::setlocale(LC_ALL, old.c_str());
            return true;
        }
    }
    return false;
}

namespace {
bool SetImmutable(const fs::path& folder, bool on) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    // Skipped if the flags could not be read, since writing them would then clear the folder's
    // others.
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}
}  // namespace

bool SetFolderReadOnly(const fs::path& folder, bool readOnly) {
    if (!readOnly) {
        // The flag goes first, as the mode of an immutable folder cannot be changed.
        if (::geteuid() == 0) SetImmutable(folder, false);
        fs::permissions(folder, fs::perms::owner_all);
        return true;
    }
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    if (::geteuid() == 0 && !SetImmutable(folder, true)) return false;
    // Creating a file is the real test: success means that the protection does not hold here.
    const fs::path probe = folder / "probe";
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return true;
    ::close(fd);
    ::unlink(probe.c_str());
    return false;
}

fs::path SourceDir() { return fs::path(TABULOR_SOURCE_DIR); }
fs::path SharedDataDir() { return SourceDir() / "resources" / "samples"; }

}  // namespace tb::test
