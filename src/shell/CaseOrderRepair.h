// The case-order tables of a data set (case-location entries -1 and 0): order[j] is the
// physical slot of logical case j, inverse[p] the logical case in slot p or -9999 for a free
// slot left by a deleted case. Header 388 counts the free slots among the slots in use.
//
// A working copy whose tables are not sound is repaired: both tables are rebuilt, written to
// new blocks of the case-data pool, and header 380 is set to 666.
#pragma once

#include <cstdint>
#include <vector>

#include "datastore/DataSetFile.h"

namespace tb {

inline constexpr std::int32_t kCaseOrderRepaired = 666;  // header 380 after a repair

struct CaseOrderTables {
    std::vector<float> order;    // C entries
    std::vector<float> inverse;  // C entries
    std::int32_t freeSlots = 0;  // header 388
};

// Reads both tables (C entries each) through the case-location table; false when an entry or
// a table lies outside the file.
bool ReadCaseOrderTables(DataSetFile& f, CaseOrderTables& out);

// The tables agree with each other and with the header: every order entry is a slot 1..C
// named once, the inverse entry of each case's slot is that case or free, and the free slots
// among the slots of the first N + F cases number F (N cases, F = header 388).
bool CaseOrderIsSound(const CaseOrderTables& t, std::int32_t cases);

// Sound tables for N cases and capacity C. When `inverse` (C entries, or empty) names each
// case 1..N at exactly one slot and holds only cases and free slots up to the last of them,
// the cases keep their slots and the free ones stay free; otherwise both tables are the
// identity 1..C and no slot is free.
CaseOrderTables RebuildCaseOrder(const std::vector<float>& inverse, std::int32_t cases,
                                 std::int32_t capacity);

// True when the working copy's tables can be read and are sound (always for a file of
// version 3, which keeps no such tables).
bool CaseOrderSound(DataSetFile& f);

// Rebuilds the tables (from the inverse table where it is sound), writes them into two new
// blocks of the case-data pool (growing it when needed), points entries -1 and 0 at them,
// sets header 388 and header 380 = 666 and writes the header. The old blocks are left alone:
// their positions cannot be trusted. 1 on success, 0 when a growth or write failed.
int RepairCaseOrder(DataSetFile& f);

}  // namespace tb
