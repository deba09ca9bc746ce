// Writing runs of consecutive slots of one block in bounded chunks, shared by the writers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "datastore/CaseCodec.h"
#include "datastore/CaseLoc.h"
#include "datastore/StoreIo.h"

namespace tb {

inline constexpr std::int64_t kWriteChunkBytes = 64 * 1024;

// Reads the bytes of a kind-0 run whose first or last byte it shares with a slot outside the
// run, so that slot's nibble is written back unchanged.
inline bool ReadSharedNibbles(DataSetFile& f, const ValueColumn& col, std::int64_t a,
                              std::int64_t b, std::vector<std::uint8_t>& buf) {
    if (!col.Nibbles()) return true;
    if (a % 2 == 0 && !StoreRead(f, col.SlotOffset(a), buf.data(), 1)) return false;
    if (b % 2 == 1 && !StoreRead(f, col.SlotOffset(b), &buf.back(), 1)) return false;
    return true;
}

// Writes slots a ... b: value(s) gives slot s's value (kMissingD for missing). False when a
// read or write failed (a failed write marks the working copy damaged).
template <class Value>
bool WriteSlots(DataSetFile& f, const ValueColumn& col, const ValueCodec& codec, std::int64_t a,
                std::int64_t b, Value&& value) {
    const std::int64_t unit = col.Nibbles() ? 1 : col.stride;
    const std::int64_t perChunk = col.Nibbles() ? 2 * kWriteChunkBytes : kWriteChunkBytes / unit;
    std::vector<std::uint8_t> buf;
    for (std::int64_t s0 = a; s0 <= b; s0 += perChunk) {
        const std::int64_t s1 = std::min(b, s0 + perChunk - 1);
        buf.assign(static_cast<std::size_t>(col.SpanBytes(s0, s1)), 0);
        if (!ReadSharedNibbles(f, col, s0, s1, buf)) return false;
        const std::int64_t base = col.SlotOffset(s0);
        for (std::int64_t s = s0; s <= s1; ++s)
            codec.Encode(value(s), buf.data() + (col.SlotOffset(s) - base), s);
        if (!StoreWrite(f, base, buf.data(), buf.size())) return false;
    }
    return true;
}

}  // namespace tb
