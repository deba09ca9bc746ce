// Moving bytes inside the working file without holding more than a bounded chunk in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "datastore/DataSetFile.h"

namespace tb {

inline constexpr std::size_t kMoveChunk = 256 * 1024;

// Copies n bytes from `from` to `to`. The ranges may overlap: chunks are copied from the end
// when moving towards the end of the file, from the start otherwise. False when a read or
// write failed (a failed write marks the file damaged).
bool MoveFileBytes(DataSetFile& f, std::int64_t from, std::int64_t to, std::int64_t n,
                   std::size_t chunk = kMoveChunk);

// Writes n zero bytes at offset straight to the file, in bounded chunks. Used to claim new
// room beyond the used file before anything moves; a failure here leaves no used byte
// changed, so it does not mark the file damaged.
bool ReserveZeros(DataSetFile& f, std::int64_t offset, std::int64_t n);

// Elements first..last (1-based) of `size` bytes each, element 1 at `base`, move one place up
// (dir = +1) or down (dir = -1). `adjust`, when given, rewrites each moved element's bytes on
// the way (for instance its number).
bool ShiftElements(DataSetFile& f, std::int64_t base, int size, std::int64_t first,
                   std::int64_t last, int dir,
                   const std::function<void(std::uint8_t*)>& adjust = {});

}  // namespace tb
