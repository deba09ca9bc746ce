// Checked access to a data set's working file for the store's own operations. Every read is
// exact; a failed write marks the working copy damaged, because the file's bytes may then no
// longer match the header image. The validity checks bound every position taken from the
// header image by the file's size before it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "datastore/DataSetFile.h"

namespace tb {

// Stored positions are i32; the file never grows past this (room for the end marker).
inline constexpr std::int64_t kMaxFilePos = std::numeric_limits<std::int32_t>::max() - 8;

bool StoreRead(DataSetFile& f, std::int64_t offset, void* buf, std::size_t n);
bool StoreWrite(DataSetFile& f, std::int64_t offset, const void* buf, std::size_t n);
bool StoreReadI32(DataSetFile& f, std::int64_t offset, std::int32_t& value);
bool StoreWriteI32(DataSetFile& f, std::int64_t offset, std::int32_t value);

// Size of the working file, or -1.
std::int64_t StoreFileSize(DataSetFile& f);

// Header 1504 lies between the header and the last byte of the file.
bool UsedEndValid(DataSetFile& f);
// The descriptor describes an existing area that lies inside the used file: index before data,
// data base = index start + 4 x capacity, count within capacity, write position within the
// data region.
bool RecordAreaValid(DataSetFile& f, const RecordArea& a);
// The descriptor describes a fixed area inside the used file whose capacity fits its size.
bool FixedAreaValid(DataSetFile& f, const FixedArea& a);
inline bool IsFixedAreaId(int id) {
    return id >= 0 && id <= 3;
}
inline bool IsRecordAreaId(int id) {
    return RecordAreaSlot(id) >= 0;
}

}  // namespace tb
