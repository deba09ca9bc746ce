// Shared set-up of the fuzz targets: the input becomes a data-set file in a private folder,
// messages go to a silent reporter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "datastore/DataSetFile.h"
#include "platform/RecordingReporter.h"

namespace tb::fuzz {

// A reporter that keeps only the messages of the current operation (memory stays flat over
// millions of runs).
class SilentReporter final : public Reporter {
public:
    MsgAnswer Show(std::string_view text, std::string_view, MsgIcon, MsgButtons b) override;
    // True when a text stands twice among the recent ones.
    bool Repeated() const;
    std::vector<std::string> recent;  // since the last clear
    bool verbose = false;  // TABULOR_FUZZ_VERBOSE set: each message goes to stderr
};

// The one silent reporter the targets share.
SilentReporter& Silent();

// Stops the run with what went wrong: libFuzzer keeps the input, the replay test fails.
[[noreturn]] void Fail(const char* what);

inline void Expect(bool ok, const char* what) {
    if (!ok) Fail(what);
}

// Runs one operation of the store: damage may be reported, but each message once, never a
// message per value, variable or block. Returns what the operation returned.
template <class Op>
auto AtMostOneMessage(const char* what, Op&& op) {
    Silent().recent.clear();
    if constexpr (std::is_void_v<decltype(op())>) {
        op();
        Expect(!Silent().Repeated(), what);
    } else {
        auto result = op();
        Expect(!Silent().Repeated(), what);
        return result;
    }
}

// One store call under AtMostOneMessage, named by its own text.
#define TB_FUZZ_ONCE(call) ::tb::fuzz::AtMostOneMessage(#call, [&] { return call; })

// The input as a data set in a fresh working file, messages silenced while it lives.
struct InputDataSet {
    // Writes the bytes to the working file and reads the header. False when the file could
    // not be made or its header was refused.
    bool Open(const std::uint8_t* data, std::size_t size);

    ScopedReporter quiet{Silent()};  // made first: silent until the file is closed
    DataSetFile file;
};

}  // namespace tb::fuzz
