// Shared set-up of the fuzz targets: the input becomes a data-set file in a private folder,
// messages go to a silent reporter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "datastore/DataSetFile.h"
#include "platform/RecordingReporter.h"

namespace tb::fuzz {

// A reporter that forgets what it is told (keeps memory flat over millions of runs).
class SilentReporter final : public Reporter {
public:
    MsgAnswer Show(std::string_view, std::string_view, MsgIcon, MsgButtons b) override {
        return b == MsgButtons::Ok || b == MsgButtons::OkCancel ? MsgAnswer::Ok : MsgAnswer::No;
    }
};

// The one silent reporter the targets share.
SilentReporter& Silent();

// The input as a data set in a fresh working file, messages silenced while it lives.
struct InputDataSet {
    // Writes the bytes to the working file and reads the header. False when the file could
    // not be made or its header was refused.
    bool Open(const std::uint8_t* data, std::size_t size);

    ScopedReporter quiet{Silent()};  // made first: silent until the file is closed
    DataSetFile file;
};

}  // namespace tb::fuzz
