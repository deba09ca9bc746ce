// The open data set: its working file, names, a name cache, the block buffer of the case
// readers, and the header image. Operations that change counts or areas leave the header
// image changed; the owner writes it with WriteHeader (growths write it themselves).
#pragma once

#include "datastore/FileLayout.h"
#include "platform/BinFile.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tb {

struct DataSetFile {
    std::int32_t open = 0;          // 1 while a data set is open (set by the owner)
    std::int32_t modified = 0;      // unsaved changes (set by the owner)
    std::int32_t workingCopy = 0;   // 1 once the working file exists
    std::int32_t ownerFlag = 0;     // the owner's fourth status word
    BinFile file;                   // the working file; case values go through it too
    std::string displayName;
    std::filesystem::path sourcePath;    // the file on disk the working file came from
    std::filesystem::path workFileName;
    std::int32_t reservedWord = 0;
    std::int32_t versionOnDisk = 0;      // 3 when converted on opening
    std::int32_t firstCached = 0;        // 0 = name cache empty
    std::int32_t lastCached = 0;
    std::vector<char> nameCache;         // 11 bytes a name, NUL-terminated
    std::array<std::uint8_t, 1024> blockBuffer{};
    DataSetHeader header;
    std::array<std::string, kMissingNameCount> missingNames;  // trailing spaces cut
    std::int16_t missingNamesPresent = 0;
    // 1 once a write to the working file failed: its bytes may no longer match the header
    // image, so the working copy must not replace the original.
    std::int32_t damaged = 0;

    // Header defaults, handles closed, status words 0, names and cache empty.
    void Init();
    // Reads the header at offset 0 in either version form and unpacks the missing-data names.
    // Returns 0, or -1 when fewer than 2496 bytes could be read.
    int ReadHeader();
    // Writes the header at offset 0 in the form of its version. Returns 0, or -1 on failure.
    int WriteHeader();
    // Refreshes missingNames from header 310..369.
    void UnpackMissingNames();
};

}  // namespace tb
