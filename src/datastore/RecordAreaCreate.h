// Record areas that a new file does not have (12, 13, 21, 22 and 30) are appended at the end of
// the used file when first needed.
#pragma once

#include <cstdint>

#include "datastore/DataSetFile.h"

namespace tb {

// Appends record area `areaId` (which must not exist yet) at the end of the used file: its
// index of `capacity` entries starts at header 1504 + 1, the first `count` entries are written
// -9999, and its data region of `dataSize` bytes follows. Header 1504 becomes the area's end,
// where the end marker -9999 is written. The header image changes; the header is not written.
// 1 on success; 0 when the area exists, the sizes do not fit, or a write failed (the header
// image is then left as it was).
int AppendRecordArea(DataSetFile& f, int areaId, std::int32_t capacity, std::int32_t count,
                     std::int32_t dataSize);

// Creates a missing record area and writes the header. Area 30: index capacity = case
// capacity C, no entries, 20 C + 1 data bytes. Areas 12 and 13: index capacity |V| (more when
// the file holds more variables), one entry of -9999 for each variable, 481 data bytes; the
// partner text area (21 for 12, 22 for 13; 0 for none) follows with index capacity |V|, no
// entries, 16 |V| + 1 data bytes, unless it exists already. 1 on success, 0 on failure.
int CreateRecordArea(DataSetFile& f, int areaId, int partnerId);

}  // namespace tb
