// What a file on disk was at one moment, to tell later whether anything has replaced or
// rewritten it since: its identity (device and inode; a save that renames a new file over it
// gives a new one), its size and its time of last change.
#pragma once

#include <cstdint>
#include <filesystem>

namespace tb {

struct FileStamp {
    bool present = false;  // false: nothing readable under the name (the fields are zero)
    std::uint64_t dev = 0;
    std::uint64_t ino = 0;
    std::int64_t size = 0;
    std::int64_t mtimeSec = 0;
    std::int64_t mtimeNsec = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The file a path leads to (links followed), as it stands now.
FileStamp StampOf(const std::filesystem::path& path);

}  // namespace tb
