// Helpers for the tests that write files: the failures injected into the file layer and
// taken back, the umask, what a folder holds, what a save says.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tb::test {

// Takes back every injected file failure: the failing write, the crash, each failing step of a
// replace and each file identity given, so that no test leaves one armed for the next.
void ClearInjectedFailures();

// Renames failing with EIO at the uses in `failing` (0 the next one); a list that ends in
// kForGood fails every rename from its first use on. Without swaps every rename with flags is
// refused too, as on a file system that has none (SMB, many NFS and USB folders).
// Done(n) in the list: that rename is carried out and then said to have failed (a network
// folder that lost the reply).
inline constexpr int kForGood = -1;
inline constexpr int kDoneBase = 1000;
constexpr int Done(int use) {
    return kDoneBase + use;
}
void InjectRenameFaults(bool swaps, const std::vector<int>& failing);
// "swaps, failing 2 3": the faults in a trace.
std::string RenameFaultsName(bool swaps, const std::vector<int>& failing);

// What a save over a file of rw-r--r-- says when its new file could not get those bits and
// has rw------- instead.
std::string PermissionsNotKeptText(const std::filesystem::path& file);

// The process's umask set while it lives; the one before is put back at the end, whatever
// assertion ends the test first.
class ScopedUmask {
public:
    explicit ScopedUmask(unsigned mask);
    ~ScopedUmask();
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;
    void Set(unsigned mask) const;

private:
    unsigned before_;
};

// While it lives, the permission bits of files bind this thread (and the threads it starts) as
// they bind any user: the superuser's power to read and write past them is set aside, and
// given back at the end. Ok() is false when it could not be set aside.
class PermissionsBind {
public:
    PermissionsBind();
    ~PermissionsBind();
    PermissionsBind(const PermissionsBind&) = delete;
    PermissionsBind& operator=(const PermissionsBind&) = delete;
    bool Ok() const { return ok_; }

private:
    bool ok_ = false;
    bool dropped_ = false;
    unsigned effective_[2] = {};
};

// The names in a folder, sorted; none when it cannot be read.
std::vector<std::string> FilesIn(const std::filesystem::path& folder);

// Every regular file below `root` (links not followed), as paths relative to it with '/', with
// its bytes.
std::map<std::string, std::string> FilesBelow(const std::filesystem::path& root);

}  // namespace tb::test
