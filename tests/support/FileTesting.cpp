#include "support/FileTesting.h"

#include "platform/BinFile.h"
#include "platform/ReplaceFile.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace tb::test {

void ClearInjectedFailures() {
    BinFile::InjectWriteFailureAfter(-1);
    BinFile::InjectCrashAt(-1);
    for (ReplaceStep s : {ReplaceStep::Create, ReplaceStep::Permissions, ReplaceStep::Rename,
                          ReplaceStep::Remove, ReplaceStep::RenameFlags})
        InjectReplaceFailure(s, 0);
}

void InjectRenameFaults(bool swaps, const std::vector<int>& failing) {
    if (!swaps) InjectReplaceFailure(ReplaceStep::RenameFlags, EINVAL);
    if (!failing.empty() && failing.back() == kForGood)
        InjectReplaceFailure(ReplaceStep::Rename, EIO, failing.front());
    else
        InjectReplaceFailures(ReplaceStep::Rename, EIO, failing);
}

std::string RenameFaultsName(bool swaps, const std::vector<int>& failing) {
    std::string name = std::string(swaps ? "swaps" : "no swaps") + ", failing";
    for (int n : failing) name += " " + std::to_string(n);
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
