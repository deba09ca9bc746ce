// The dBase III table export (".dbf", no memo file): one 32-byte descriptor per exported
// variable and one fixed-length record per case. One object per export; it reads the open
// data set and never changes it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "datastore/DataSetFile.h"
#include "datastore/VarInfo.h"
#include "fileops/export/ExportFrame.h"
#include "platform/Progress.h"

namespace tb {

inline constexpr const char* kDbaseCaption = "Export dBase File";
inline constexpr const char* kDbaseTooManyMessage =
    "dBase files can't contain more than 1,000 variables.  You need to use the Copy Variables "
    "task to copy a smaller set of variables to another file for exporting.";
inline constexpr const char* kDbaseManyWarning =
    "Warning: most programs can't read dBase files that contain more than 255 variables.  You "
    "probably should press [cancel] and use the Copy Variables task to copy a smaller set of "
    "variables to another file for exporting.";
inline constexpr const char* kDbaseRecordWarning =
    "Warning: some programs can't read dBase files that contain a record (row) size larger "
    "than 4000 characters.  You may want to [cancel] and use the Copy Variables task to copy a "
    "smaller set of variables to another file for exporting.";
inline constexpr const char* kDbaseCreateMessage = "Unable to create dBase file.";
inline constexpr const char* kDbaseSavedMessage = "dBase-compatible data file saved.";

// A field descriptor as written: bytes 0-10 name, 11 type, 16 length, 17 decimals.
struct DbaseFieldDescriptor {
    std::array<std::uint8_t, 32> bytes{};
    // Zeroes the reserved bytes 12-15 and 18-31.
    void Clear();
};

class DbaseExport {
public:
    DbaseExport() = default;

    ProgressSink* progress = nullptr;  // set by the caller; may stay null

    // Writes every case of `f` to `path`. Returns 1, or 0 after a refusal, a failure or a
    // cancel, when no file is left behind.
    int Export(DataSetFile& f, const std::filesystem::path& path);

private:
    int WriteHeader(ExportOutput& out);
    int WriteRecords(ExportOutput& out);
    void PutFloatValue(double value, int i, bool doublePrecision);
    void PutTextValue(const char* text, int i);
    void PutDateValue(const char* text, int i);
    void FillDescriptor(const VarInfo& v, DbaseFieldDescriptor& d, int& length);

    DataSetFile* dataSet_ = nullptr;
    ExportProgress* prog_ = nullptr;
    std::vector<VarInfo> list_;
    std::vector<int> ownDecimals_;    // per field: its variable's decimals
    std::vector<int> fieldDecimals_;  // per field: the decimals its descriptor gives
    ExportChanges changes_;
    std::vector<char> types_;
    std::string record_;
    std::vector<int> starts_;
    std::vector<int> widths_;
    int recordLength_ = 1;
    std::int32_t case_ = 0;  // the logical case being written
    float missingCode_ = 0;  // the header's missing code
    NumberChars number_;     // the text of the value being written
    bool writeFailed_ = false;
};

}  // namespace tb
