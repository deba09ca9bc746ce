#include "FuzzSupport.h"

#include "platform/TempFiles.h"

#include <cstdio>
#include <cstdlib>

namespace tb::fuzz {

MsgAnswer SilentReporter::Show(std::string_view text, std::string_view, MsgIcon, MsgButtons b) {
    if (recent.size() < 1000) recent.emplace_back(text);
    if (verbose) std::fprintf(stderr, "message: %.*s\n", static_cast<int>(text.size()), text.data());
    return b == MsgButtons::Ok || b == MsgButtons::OkCancel ? MsgAnswer::Ok : MsgAnswer::No;
}

bool SilentReporter::Repeated() const {
    for (std::size_t i = 0; i < recent.size(); ++i)
        for (std::size_t j = i + 1; j < recent.size(); ++j)
            if (recent[i] == recent[j]) return true;
    return false;
}

SilentReporter& Silent() {
    static SilentReporter silent = [] {
        SilentReporter r;
        r.verbose = std::getenv("TABULOR_FUZZ_VERBOSE") != nullptr;
        return r;
    }();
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
