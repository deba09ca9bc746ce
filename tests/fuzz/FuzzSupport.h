// Shared set-up of the fuzz targets: the input becomes a data-set file in a private folder,
// messages go to a silent reporter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <type_traits>

#include "datastore/DataSetFile.h"
#include "platform/RecordingReporter.h"

namespace tb::fuzz {

// A reporter that forgets what it is told but counts it (keeps memory flat over millions of
// runs).
class SilentReporter final : public Reporter {
public:
    MsgAnswer Show(std::string_view, std::string_view, MsgIcon, MsgButtons b) override {
        ++shown;
        return b == MsgButtons::Ok || b == MsgButtons::OkCancel ? MsgAnswer::Ok : MsgAnswer::No;
    }
    long shown = 0;
};

// The one silent reporter the targets share.
SilentReporter& Silent();

// Stops the run with what went wrong: libFuzzer keeps the input, the replay test fails.
[[noreturn]] void Fail(const char* what);

inline void Expect(bool ok, const char* what) {
    if (!ok) Fail(what);
}

// Runs one operation of the store: damage may be reported, but once, never a message per
// value or per block. Returns what the operation returned.
template <class Op>
auto AtMostOneMessage(const char* what, Op&& op) {
    const long before = Silent().shown;
    if constexpr (std::is_void_v<decltype(op())>) {
        op();
        Expect(Silent().shown - before <= 1, what);
    } else {
        auto result = op();
        Expect(Silent().shown - before <= 1, what);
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
