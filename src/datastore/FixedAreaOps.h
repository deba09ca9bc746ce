// Fixed areas 1 (names), 2 (short-label pool) and 3 (variable descriptors): elements of one
// size, element n (1-based) at start + element size x (n - 1). Fixed area 0 holds the case
// data and is managed by the case pool, never through these.
//
// Inserts and deletes change the descriptor in the header image and leave writing the header
// to the caller (growths write it themselves). They return 1 on success and 0 on failure (a
// growth or write failed, the descriptor does not describe the file, n is out of range, or
// the element has the wrong size); on failure the descriptor is left as it was.
#pragma once

#include <cstdint>
#include <span>

#include "datastore/DataSetFile.h"

namespace tb {

// Elements n..count move up one place and `element` is written at n (1 <= n <= count + 1).
// The area grows by 20 elements when count + 1 reaches its capacity.
int InsertFixedRecord(DataSetFile& f, int areaId, std::span<const std::uint8_t> element,
                      std::int32_t n);
// Elements n+1..count move down one place (1 <= n <= count).
int DeleteFixedRecord(DataSetFile& f, int areaId, std::int32_t n);
// Writes element n in place (1 <= n <= capacity); the count is not changed.
int PutFixedRecord(DataSetFile& f, int areaId, std::span<const std::uint8_t> element,
                   std::int32_t n);
// Reads element n (1 <= n <= capacity) into out, which must hold one element.
int ReadFixedRecord(DataSetFile& f, int areaId, std::int32_t n, std::span<std::uint8_t> out);

// InsertFixedRecord into the descriptor area; every descriptor that moves up gets its variable
// number + 1.
int InsertVarRecord(DataSetFile& f, const VarRecord& record, std::int32_t n);
// DeleteFixedRecord in the descriptor area; every descriptor that moves down gets its variable
// number - 1.
int DeleteVarRecord(DataSetFile& f, std::int32_t n);

}  // namespace tb
