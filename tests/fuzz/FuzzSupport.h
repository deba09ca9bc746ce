// Shared set-up of the fuzz targets: the input becomes a data-set file in a private folder,
// messages go to a silent reporter.
#pragma once

#include "datastore/DataSetFile.h"
#include "platform/RecordingReporter.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace tb::fuzz {

// Writes the bytes to a fresh working file and opens it in `file` (header not read yet).
// Returns false when the file could not be made.
bool OpenAsDataSet(const std::uint8_t* data, std::size_t size, DataSetFile& file);

// A reporter that forgets what it is told (keeps memory flat over millions of runs).
class SilentReporter final : public Reporter {
public:
    MsgAnswer Show(std::string_view, std::string_view, MsgIcon, MsgButtons b) override {
        return b == MsgButtons::Ok || b == MsgButtons::OkCancel ? MsgAnswer::Ok : MsgAnswer::No;
    }
};

}  // namespace tb::fuzz
