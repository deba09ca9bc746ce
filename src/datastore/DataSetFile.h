// The open data set: its working file, names, a name cache, the block buffer of the case
// readers, and the header image. Operations that change counts or areas leave the header
// image changed; the owner writes it with WriteHeader (growths write it themselves).
#pragma once

#include "datastore/FileLayout.h"
#include "platform/BinFile.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tb {

class CaseReadState;

struct DataSetFile {
    std::int32_t open = 0;          // 1 while a data set is open (set by the owner)
    std::int32_t modified = 0;      // unsaved changes (set by the owner)
    std::int32_t workingCopy = 0;   // 1 once the working file exists
    std::int32_t ownerFlag = 0;     // the owner's fourth status word: no working copy while set
    std::int32_t needsNewName = 0;  // 1 when the data set must be saved under a new name
    BinFile file;                   // the working file; case values go through it too
    std::string displayName;
    std::filesystem::path sourcePath;  // the file on disk the working file came from
    std::filesystem::path workFileName;
    std::int32_t reservedWord = 0;
    std::int32_t versionOnDisk = 0;  // 3 when converted on opening
    std::int32_t firstCached = 0;    // 0 = name cache empty
    std::int32_t lastCached = 0;
    std::vector<char> nameCache;  // 11 bytes a name, NUL-terminated
    std::array<std::uint8_t, 1024> blockBuffer{};
    DataSetHeader header;
    std::array<std::string, kMissingNameCount> missingNames;  // trailing spaces cut
    std::int16_t missingNamesPresent = 0;
    // 1: LoadCaseBlock applies the weight variable and the subset conditions; 0: every case
    // weighs 1. Callers that must see every case set it to 0 and restore it.
    std::int16_t applyWeights = 1;
    // 1 once a write to the working file failed: its bytes may no longer match the header
    // image, so the working copy must not replace the original.
    std::int32_t damaged = 0;
    // What the case-block reader worked out for this file; it checks for itself whether the
    // file or the header image changed since (CaseReadState::For).
    std::shared_ptr<CaseReadState> readState;

    DataSetFile() = default;
    ~DataSetFile() = default;  // closes the working file (and so drops its lock)
    DataSetFile(DataSetFile&&) = default;
    DataSetFile& operator=(DataSetFile&&) = default;

    // Header defaults, handles closed, status words 0, names and cache empty.
    void Init();
    // Creates the working file of a new data set in the private temporary folder (prefix
    // "tb4", exclusive, mode 0600, locked while open) and makes it the data set's file.
    // Returns 0, 1 when the private folder cannot be used, 2 when the file could not be made.
    // The size is a hint only; the file starts empty. On failure `why`, when given, gets the
    // system's reason.
    int CreateWorkFile(std::int64_t initialSize = 0, std::string* why = nullptr);
    // Writes the empty layout of a new file for the capacities in the header (header 4 and
    // header 10) and then the header; empties the source path and the display name. Returns
    // 0, 1 when the capacities cannot be laid out (case capacity below 3 or beyond what f32
    // case numbers count exactly, variable capacity 0, or a file past 2 GB), -1 when a write
    // failed.
    int LayOutNewFile();
    // Reads every variable name into the name cache (first cached 1, last cached = number of
    // variables, room for max(|variable capacity|, number of variables) names). Returns 0, 1
    // when the cache could not be allocated, -1 when the names could not be read; on failure
    // the cache is left empty.
    int LoadNameCache();
    // Reads the header at offset 0 in either version form and unpacks the missing-data names.
    // Returns 0, or -1 when fewer than 2496 bytes could be read.
    int ReadHeader();
    // Writes the header at offset 0 in the form of its version. Returns 0, or -1 on failure.
    int WriteHeader();
    // Refreshes missingNames from header 310..369.
    void UnpackMissingNames();
};

}  // namespace tb
