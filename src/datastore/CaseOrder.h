// The case order: logical case j (what the user sees) lives in physical slot order[j] of every
// variable's block. The case-order table (case-location entry -1) holds order[j] as f32 for
// j = 1 ... C; its inverse (entry 0) holds for each slot its logical case number, or -9999.0
// for a free slot left by a deleted case. Header 388 counts the free slots, so slots in use
// run from 1 to number of cases + free slots.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "datastore/CaseGather.h"
#include "datastore/DataSetFile.h"

namespace tb {

// Entries a ... b (1-based) of the case-order table (which = -1) or its inverse (which = 0)
// into out. False when the table has no sound block or a read failed.
bool ReadOrderEntries(DataSetFile& f, std::int32_t which, std::int32_t a, std::int32_t b,
                      std::vector<float>& out);

// The slots of logical cases first ... last: out[k] = order[first + k].
bool ReadCaseOrder(DataSetFile& f, std::int32_t first, std::int32_t last, std::vector<float>& out);

// A table entry as a slot number: a whole number in 1 ... C, or 0 when it is none.
std::int32_t SlotFromEntry(float entry, std::int64_t capacity);

// The slots to read for cases first ... last: first ... last themselves when `physical` is set
// or the file is of the old version, else from `order` (order[k] = slot of case first + k; an
// empty span reads the file's table). Sorted by slot, index k for case first + k. 1, 0 after
// kCaseDataDamagedMessage when the table cannot be read or names no slot, -1 after
// kCaseMemoryMessage when memory ran out, -2 for a range outside 1 ... C or an order too short.
int CaseSlots(DataSetFile& f, const ValueColumn& col, std::int32_t first, std::int32_t last,
              bool physical, std::span<const float> order, std::vector<SlotRequest>& req);

// 1 for an old-version file, or when the inverse table holds no free slot among slots 1 ...
// number of cases and never decreases; 0 otherwise (also when it cannot be read).
int IsInOriginalOrder(DataSetFile& f);

// 1 when the case-order tables are sound, 0 otherwise. With N cases, F free slots and case
// capacity C: every order entry names a slot 1 ... C, none twice (so every slot is named);
// the inverse entry of each case's slot is that case or -9999; C >= N + F; and the -9999
// entries of the inverse up to the highest slot of cases 1 ... N + F number F. A file without
// cases is sound, and so is an old-version file (it has no such tables). Tables not given
// (empty spans) are read from the file; a given table needs C entries.
int ValidateCaseOrder(DataSetFile& f, std::span<const float> order = {},
                      std::span<const float> inverse = {});

}  // namespace tb
