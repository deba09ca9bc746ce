// What the data set holds for one case of one variable, read as the entry cells show it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datastore/CaseOrder.h"
#include "datastore/CaseReaders.h"
#include "datastore/VarInfo.h"
#include "entry/EntryCells.h"

namespace tb::test {

// The value stored for logical case `c` (0-based) of variable `v`; "" when missing.
inline std::string StoredCell(DataSetFile& f, std::int32_t v, int c) {
    VarInfo info;
    EXPECT_EQ(GetVarInfo(f, info, v), 0);
    std::vector<float> order;
    EXPECT_TRUE(ReadCaseOrder(f, c + 1, c + 1, order));
    if (order.empty()) return {};
    EntryCell cell;
    ReadEntryCell(f, info, SlotFromEntry(order[0], f.header.CaseCapacity()), cell);
    return cell.text;
}

}  // namespace tb::test
