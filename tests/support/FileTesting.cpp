/*
 * Sets the conditions file-writing tests run under and reads back what they leave on disk. Faults
 * are armed in state kept by the file layer, so a test arms them, runs its save and calls
 * ClearInjectedFailures afterwards. The umask and the thread's capabilities are changed by objects
 * that remember the old value and restore it when destroyed.
 */
#include "support/FileTesting.h"

#include "platform/BinFile.h"
#include "platform/FileStamp.h"
#include "platform/ReplaceFile.h"

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <cerrno>

namespace fs = std::filesystem;

namespace tb::test {

void ClearInjectedFailures() {
    BinFile::InjectWriteFailureAfter(-1);
    BinFile::InjectCrashAt(-1);
    // Walks the step values from 0 through Crypto, so Crypto has to stay the last step for all of
    // them to be cleared.
    for (int s = 0; s <= static_cast<int>(ReplaceStep::Crypto); ++s)
        InjectReplaceFailure(static_cast<ReplaceStep>(s), 0);
    InjectFileIdentity({}, 0, 0);
}

void InjectRenameFaults(bool swaps, const std::vector<int>& failing) {
    if (!swaps) InjectReplaceFailure(ReplaceStep::RenameFlags, EINVAL);
    // Sorts the uses by value: {2, Done(3)} is {2, 1003} and gives fail {2} and done {3}. kForGood
    // is -1 and goes into neither list.
    std::vector<int> fail, done;
    for (int n : failing) {
        if (n >= kDoneBase)
            done.push_back(n - kDoneBase);
        else if (n != kForGood)
            fail.push_back(n);
    }
    if (!failing.empty() && failing.back() == kForGood)
        InjectReplaceFailure(ReplaceStep::Rename, EIO, fail.front());
    else if (!fail.empty())
        InjectReplaceFailures(ReplaceStep::Rename, EIO, fail);
    if (!done.empty()) InjectReplaceFailures(ReplaceStep::RenameDone, EIO, done);
}

std::string RenameFaultsName(bool swaps, const std::vector<int>& failing) {
    std::string name = std::string(swaps ? "swaps" : "no swaps") + ", failing";
    for (int n : failing)
        name += n >= kDoneBase ? " done " + std::to_string(n - kDoneBase) : " " + std::to_string(n);
    return name;
}

std::string PermissionsNotKeptText(const fs::path& file) {
    return "The file \"" + file.string() +
           "\" was saved, but it could not keep its permissions (rw-r--r--): it now has "
           "rw-------.";
}

ScopedUmask::ScopedUmask(unsigned mask) : before_(::umask(static_cast<mode_t>(mask))) {}
ScopedUmask::~ScopedUmask() { ::umask(static_cast<mode_t>(before_)); }
// Leaves before_ alone, so the destructor still restores the mask from before construction.
void ScopedUmask::Set(unsigned mask) const { ::umask(static_cast<mode_t>(mask)); }

namespace {

// The powers that let the superuser past a file's permission bits.
constexpr unsigned kPastPermissions = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool Capabilities(__user_cap_data_struct (&data)[2], bool set) {
    // Version 3 passes 64 capability bits as two 32-bit halves, hence the array of two; pid 0
    // means the calling thread.
    __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(set ? SYS_capset : SYS_capget, &head, data) == 0;
}

}  // namespace

// Only the effective set is lowered: the powers stay permitted, so they can be raised again.
PermissionsBind::PermissionsBind() {
    __user_cap_data_struct data[2] = {};
    if (!Capabilities(data, false)) return;
    effective_[0] = data[0].effective;
    effective_[1] = data[1].effective;
    // Nothing to set aside: dropped_ stays false, so the destructor changes nothing.
    if ((data[0].effective & kPastPermissions) == 0) {
        ok_ = true;
        return;
    }
    data[0].effective &= ~kPastPermissions;
    ok_ = dropped_ = Capabilities(data, true);
}

PermissionsBind::~PermissionsBind() {
    if (!dropped_) return;
    // Reads the sets afresh so that only the effective bits are replaced. Capabilities belong to a
    // thread, so this must run on the one that ran the constructor.
    __user_cap_data_struct data[2] = {};
    if (!Capabilities(data, false)) return;
    data[0].effective = effective_[0];
    data[1].effective = effective_[1];
    (void)Capabilities(data, true);
}

std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::map<std::string, std::string> FilesBelow(const fs::path& root) {
    std::map<std::string, std::string> out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        // is_regular_file follows links, so a link to a file has to be ruled out separately.
        if (it->is_symlink() || !it->is_regular_file()) continue;
        std::ifstream in(it->path(), std::ios::binary);
        out[fs::relative(it->path(), root).generic_string()] =
            std::string(std::istreambuf_iterator<char>(in), {});
    }
    return out;
}

}  // namespace tb::test
