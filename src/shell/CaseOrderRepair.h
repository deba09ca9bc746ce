// The repair of a working copy whose case-order tables (case-location entries -1 and 0) are
// not sound: both tables are rebuilt, written to new blocks of the case-data pool, and header
// 380 is set to 666. order[j] is the physical slot of logical case j, inverse[p] the logical
// case in slot p or -9999 for a free slot left by a deleted case; header 388 counts the free
// slots among the slots in use.
#pragma once

#include "datastore/DataSetFile.h"

#include <cstdint>
#include <vector>

namespace tb {

inline constexpr std::int32_t kCaseOrderRepaired = 666;  // header 380 after a repair

struct CaseOrderTables {
    std::vector<float> order;    // C entries
    std::vector<float> inverse;  // C entries
    std::int32_t freeSlots = 0;  // header 388
};

// Sound tables for N cases and capacity C. When `inverse` (C entries, or empty) names each
// case 1..N at exactly one slot and holds only cases and free slots up to the last of them,
// the cases keep their slots and the free ones stay free; otherwise both tables are the
// identity 1..C and no slot is free.
CaseOrderTables RebuildCaseOrder(const std::vector<float>& inverse, std::int32_t cases,
                                 std::int32_t capacity);

// Rebuilds the tables (from the inverse table where it is sound), writes them into two new
// blocks of the case-data pool (growing it when needed), points entries -1 and 0 at them,
// sets header 388 and header 380 = 666 and writes the header. The old blocks are left alone:
// their positions cannot be trusted. 1 on success, 0 when a growth or write failed.
int RepairCaseOrder(DataSetFile& f);

}  // namespace tb
