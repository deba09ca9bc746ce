// Data sets of the old version 3: converted into the current layout when they are opened, and
// written again by Save As with the "tb3" extension. The old layout is read only through the
// store's version-3 readers, and the version-3 writer lays out exactly what they read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "datastore/DataSetFile.h"
#include "datastore/FileLayout.h"
#include "datastore/VarInfo.h"
#include "platform/Progress.h"

namespace tb {

inline constexpr char kTb3NoVariablesMessage[] =
    "Data file has no variables -- will not be converted.";
inline constexpr char kTb3SpecialFileMessage[] =
    "This is a special file (subset, aggregation, etc.).  The file will be converted but source "
    "information will be lost.";
inline constexpr char kTb3DamagedLabelsStart[] =
    "File damaged: Problem with category labels for variable ";
// There is no help to point to: the message says what became of the file instead.
inline constexpr char kTb3DamagedLabelsEnd[] =
    ".  The file was not converted; the version 3 file is unchanged.";
inline constexpr char kTb3DamagedStart[] = "Unable to open file: The file is damaged (";
inline constexpr char kTb3DamagedEnd[] = ").";
inline constexpr char kTb3NoMemoryMessage[] = "Not enough memory to keep data.";
inline constexpr char kTb3NoDiskMessage[] = "Not enough disk space for converted file.";
inline constexpr char kTb3LeftBlankDescription[] =
    "This variable was left blank in Tabulor version 3.";
inline constexpr char kTb3CreateFailedMessage[] =
    "Unable to create TB3 file -- read-only directory?";
inline constexpr char kTb3SaveCancelledMessage[] = "Save cancelled.";
inline constexpr char kTb3WriteFailedMessage[] = "Unable to write TB3 file.  Nothing was saved.";
inline constexpr char kTb3InappropriatePrefix[] = "Inappropriate type for converting to TB3:  ";
inline constexpr char kTb3WeightRemovedMessage[] =
    "Weight variable is a precision variable -- data not converted, so weight removed.";
inline constexpr char kTb3SavedMessage[] = "File Saved as Type TB3.";
inline constexpr char kTb3ConvertErrorMessage[] = "Error converting TB3 to TB4";
inline constexpr char kTb3ConvertCaption[] = "Convert TB3 to TB4";
inline constexpr char kTb3WriteCaption[] = "Convert to TB3";

// Variables an old file gets room for beyond its count, and a written one at least.
inline constexpr int kTb3ConvertedSpareVars = 25;
inline constexpr int kTb3WrittenSpareVars = 10;
// Position of the first name in a written old-version file.
inline constexpr std::int32_t kTb3NamesPosition = 500;

class Tb3Converter {
public:
    explicit Tb3Converter(ProgressSink* progress = nullptr) : progress_(progress) {}

    // Builds the current-version data set of the open old-version `source` in `target`, whose
    // file must be open, empty and writable. True when the new data set is complete; on false
    // the target's bytes are of no use. The source is only read.
    bool ConvertTb3ToTb4(DataSetFile& source, DataSetFile& target);
    // The same into a new file at `path` (created or emptied, owner read and write only).
    bool ConvertTb3ToTb4(DataSetFile& source, const std::filesystem::path& path);

    // Writes the open current-version data set as an old-version file at `path`, through a new
    // file renamed over it. The open data set is not changed. True on success; false after a
    // message (with the cause of a failed write), the file at `path` as it was.
    bool ConvertTb4ToTb3(DataSetFile& open, const std::filesystem::path& path);

    // The header of the converted file from the old one (as the store maps it).
    static void InitConvertedHeader(const DataSetHeader& old, std::int32_t varCapacity,
                                    DataSetHeader& out);
    // The current descriptor of an old variable. `labelsReadable` says whether its short
    // labels were read.
    static VarRecord MakeVarRecord(const VarInfo& old, float oldMissing, bool labelsReadable);
    // Copies `count` bytes at `from` of one file to `to` of another, in pieces.
    static bool CopyBytes(BinFile& source, std::int64_t from, std::int64_t count, BinFile& target,
                          std::int64_t to);

    // The progress of the conversion's phases: Start begins a phase, Step reports the part of
    // it done (0 ... 1) and is false once the user cancelled. Without a sink nothing shows.
    bool Start(std::string_view phase);
    bool Step(double fraction);
    void Finish();

private:
    // Fills `out` (open, empty) with the old layout; `reported` when a message was shown.
    bool WriteTb3(DataSetFile& open, BinFile& out, bool& reported);

    ProgressSink* progress_ = nullptr;
};

// How many values of cases 1 ... N of the open data set's variable come back as missing from
// the old layout although they are not: a number equal to its missing code (-9999, compared
// as the old reader compares), or a code the old descriptor has no room for. Variables whose
// values are not written at all (double precision, open-ended text) count 0.
std::int64_t Tb3ValuesReadAsMissing(DataSetFile& open, const VarInfo& info);

// The ".anz" companion of a data set: ".anz" in place of a "tb3"/"tb4" extension (any case),
// appended to any other name.
std::filesystem::path AnalyzerPath(const std::filesystem::path& dataSetPath);
// Moves the roles and phrases of the companion of `dataSetPath` into `target` (a converted
// file whose variables are written). A companion that is missing, last changed before 1997 or
// unreadable is passed over. True when one was converted.
bool ConvertAnalyzerFile(const std::filesystem::path& dataSetPath, DataSetFile& target);

}  // namespace tb
