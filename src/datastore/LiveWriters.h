// Writing values of live cases in physical order in a file with deleted cases: free slots
// (-9999.0 in the inverse case-order table) are skipped for the input and receive the kind's
// missing value, so the values land in the slots a live reader visits.
#pragma once

#include <cstdint>
#include <span>

#include "datastore/DataSetFile.h"
#include "datastore/VarInfo.h"

namespace tb {

// Writes values[0 ... last - first] (last cut to the number of cases) into the live slots
// from the slot held in `position` on, stopping at slot number of cases + free slots; free
// slots met on the way get missing. `position` becomes the slot after the last one written.
// An old-version file or one without free slots is written as PutCaseFloats(first, last) and
// `position` becomes last + 1. Kinds 0 to 4. Returns 0, or -1 when the variable or range is
// refused, the slots in use run out before the values do, or a read or write failed.
int PutLiveCaseFloats(DataSetFile& f, const VarInfo& info, std::span<const float> values,
                      std::int32_t first, std::int32_t last, std::int32_t& position);

// Writes `count` values of a saved variable (kind 3 as every saved variable is; other numeric
// kinds are encoded as theirs) into the live slots from physical slot `from` on, free slots
// getting missing. Returns the slot after the last one written, or -1 as PutLiveCaseFloats.
std::int32_t PutSavedValues(DataSetFile& f, const VarRecord& record, std::span<const float> values,
                            std::int32_t from, std::int32_t count);

}  // namespace tb
