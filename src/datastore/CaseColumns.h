// Loading one numeric variable's values of a block of cases into a float column: in physical
// order from a slot on (skipping free slots), or in logical order through the block's case-order
// entries. Kinds 0 and 1 give their codes' values, kind 2 its 16-bit values, kind 3 its values,
// kind 4 its values narrowed to f32; kinds 5 to 9 hold no number and read as missing. Values
// labelled with a missing-data name become missing while the file's switch is on.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "datastore/CaseGather.h"
#include "datastore/DataSetFile.h"
#include "datastore/VarInfo.h"

namespace tb {

// True for the kinds read from the file (0 to 4).
inline bool LoadsNumbers(const VarInfo& info) {
    return info.kind >= 0 && info.kind <= 4;
}

// out.size() live values from physical slot `position` on; `position` becomes the slot after
// the last value read (unchanged for kinds that read nothing). False, after a message, when a
// read failed or the slots in use ran out first.
bool LoadLiveColumn(DataSetFile& f, const VarInfo& info, std::span<float> out,
                    std::int32_t& position);

// The slots of a block's cases (order[k] = slot of case first + k) as read requests sorted by
// slot, shared by every column of the block. False, after kCaseDataDamagedMessage, when an
// entry names no slot.
bool BlockRequests(DataSetFile& f, std::span<const float> order, std::vector<SlotRequest>& req);

// The values of the requested slots: out[index] for each request. False, after a message,
// when a read failed.
bool LoadGatheredColumn(DataSetFile& f, const VarInfo& info, const std::vector<SlotRequest>& req,
                        std::span<float> out);

}  // namespace tb
