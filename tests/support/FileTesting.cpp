#include "support/FileTesting.h"

#include "platform/BinFile.h"
#include "platform/FileStamp.h"
#include "platform/ReplaceFile.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace tb::test {

void ClearInjectedFailures() {
    BinFile::InjectWriteFailureAfter(-1);
    BinFile::InjectCrashAt(-1);
    for (int s = 0; s <= static_cast<int>(ReplaceStep::Crypto); ++s)
        InjectReplaceFailure(static_cast<ReplaceStep>(s), 0);
    InjectFileIdentity({}, 0, 0);
}

void InjectRenameFaults(bool swaps, const std::vector<int>& failing) {
    if (!swaps) InjectReplaceFailure(ReplaceStep::RenameFlags, EINVAL);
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
void ScopedUmask::Set(unsigned mask) const { ::umask(static_cast<mode_t>(mask)); }

std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace tb::test
