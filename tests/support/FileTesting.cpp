#include "support/FileTesting.h"

#include "platform/BinFile.h"
#include "platform/ReplaceFile.h"

#include <algorithm>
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
