// Where a variable's case values lie. Values are stored column-wise, one block per variable
// in the case-data pool; physical slot p (1-based) of a block whose case-location entry holds
// L lies at L + 1 + (p - 1) x bytes per value (kind 0: half a byte, odd slots in the high
// nibble). The two case-order tables start at L itself.
//
// Every block position is checked before use: in a current-version file the block must lie
// inside the used part of the pool, in an old-version file inside the file. A request that
// fails the check shows kCaseLocMessage.
#pragma once

#include <cstdint>

#include "datastore/DataSetFile.h"
#include "datastore/VarInfo.h"

namespace tb {

inline constexpr const char* kCaseLocMessage =
    "Problem with finding variable in CaseLoc -- file may be damaged.";
// Shown when case values or the case-order table cannot be read whole.
inline constexpr const char* kCaseDataDamagedMessage =
    "Case data could not be read -- file may be damaged.";
inline constexpr const char* kCaseMemoryMessage = "Out of Memory (reading case data)";

// Offset of the first value of variable v's block (L + 1). -1, after kCaseLocMessage, when v
// lies outside 1 ... max(number of variables, |variable capacity|), the entry cannot be read
// or it names no block inside the pool. Callers must check for -1.
std::int64_t CaseLoc(DataSetFile& f, std::int32_t v);

// Bytes of one value (kind 0: 1, two values sharing it; kind 5: 0; text kinds: the width).
std::int64_t ValueStride(StorageKind kind, std::int32_t width);

// A variable's block, located and checked: slot p's bytes lie at SlotOffset(p).
struct ValueColumn {
    StorageKind kind = StorageKind::Float32;
    std::int32_t width = 0;     // characters of a text kind
    std::int64_t first = 0;     // offset of slot 1
    std::int64_t capacity = 0;  // case capacity C: slots 1 ... C
    std::int64_t stride = 4;    // ValueStride
    bool oldVersion = false;    // version-3 file

    bool Nibbles() const { return kind == StorageKind::Code4; }
    // Offset of the byte that holds (the start of) slot p.
    std::int64_t SlotOffset(std::int64_t p) const {
        return first + (Nibbles() ? (p - 1) / 2 : (p - 1) * stride);
    }
    // Bytes that hold slots a ... b.
    std::int64_t SpanBytes(std::int64_t a, std::int64_t b) const {
        return SlotOffset(b) - SlotOffset(a) + (Nibbles() ? 1 : stride);
    }
};

// Locates the block of info's variable (info.number) for its kind and width. False, after
// kCaseLocMessage, when the variable has no sound block. Kind 5 has no values to locate and a
// text kind of width below 1 none either: both are refused without a message.
bool LocateColumn(DataSetFile& f, const VarInfo& info, ValueColumn& col);

// The case-order table (which = -1) or its inverse (which = 0), as f32 values at col.first.
bool LocateOrderTable(DataSetFile& f, std::int32_t which, ValueColumn& col);

}  // namespace tb
