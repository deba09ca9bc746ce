// Growth of the data set's areas. An area grows in place: every byte behind the grown part
// moves towards the end of the file (in bounded chunks, from the end backwards), the positions
// of every later area and the end of the used file shift by the growth, the end marker -9999
// is written at the new end, the header mirrors 216/220/228 are refreshed and the header is
// written at offset 0.
//
// All return 1 on success and 0 on failure. The bytes past the old end that the move will
// write are claimed before anything moves, so running out of disk leaves the file and the
// header image as they were.
// A failure after bytes began to move restores the header image and marks the working copy
// damaged (DataSetFile::damaged).
#pragma once

#include <cstdint>

#include "datastore/DataSetFile.h"

namespace tb {

// Adds delta to the positions of every area that starts after `position` (fixed areas by
// their start, existing record areas by their index start) and to the end of the used file,
// and writes the end marker -9999 at the new end. Header 224 is never shifted here. Changes
// only the header image and the marker; moving the bytes is the caller's business.
int ShiftAreasAfter(DataSetFile& f, std::int32_t position, std::int32_t delta);

// Grows the data region of a record area by `bytes`. In fixed-layout mode (header 2016 non-zero)
// an area with an id below 20 that holds deleted records is compacted instead, and grows only
// when a record of `recordBytes` bytes (8 + its length) still does not fit before its end.
int GrowAreaData(DataSetFile& f, int areaId, std::int32_t bytes, std::int32_t recordBytes = 0);

// Grows the index of a record area by `entries` entries; its data region moves behind them.
int GrowAreaIndex(DataSetFile& f, int areaId, std::int32_t entries);

// Grows a fixed area by `elements` elements of its element size at its end.
int GrowFixedArea(DataSetFile& f, int areaId, std::int32_t elements);

// Header 216, 220 and 228 from the starts of fixed areas 1, 3 and 2.
void SetHeaderMirrors(DataSetHeader& h);

}  // namespace tb
