#include "FuzzSupport.h"

#include "platform/TempFiles.h"

#include <cstdio>
#include <cstdlib>

namespace tb::fuzz {

SilentReporter& Silent() {
    static SilentReporter silent;
    return silent;
}

void Fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

bool InputDataSet::Open(const std::uint8_t* data, std::size_t size) {
    file.Init();
    TempFile t = MakeTempFile("tb4fz");
    if (t.path.empty()) return false;
    if (size > 0 && !t.file.WriteAt(0, data, size)) return false;
    // Unlinked at once: the descriptor keeps it alive for the run, nothing is left behind.
    std::filesystem::remove(t.path);
    file.file = std::move(t.file);
    file.workFileName = t.path;
    return file.ReadHeader() == 0;
}

}  // namespace tb::fuzz
