// Reading the values of many slots of one block with few requests. The slots are visited in
// file order; neighbouring slots are read together, and so are slots a short gap apart (one
// larger read costs less than two requests), up to a bounded read. A case order that is the
// identity or its reverse becomes a few large reads; a shuffled one reads whole stretches of
// the block instead of one value per request.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "datastore/CaseLoc.h"
#include "datastore/StoreIo.h"

namespace tb {

struct SlotRequest {
    std::int32_t slot;   // physical slot, 1 ... C
    std::int32_t index;  // where the caller wants its value
};

inline constexpr std::int64_t kGatherGapBytes = 4096;         // skipped rather than a new request
inline constexpr std::int64_t kGatherReadBytes = 256 * 1024;  // largest single read

// Sorts the requests by slot unless they already are.
void SortBySlot(std::vector<SlotRequest>& req);

// Calls take(index, bytes, slot) for every request with the bytes of its slot (kind 0: the
// byte that holds its nibble). The requests must be sorted by slot and lie in 1 ... C. False
// when a read failed; take may then have been called for some of the requests.
template <class Take>
bool GatherSlots(DataSetFile& f, const ValueColumn& col, const std::vector<SlotRequest>& req,
                 Take&& take) {
    const std::int64_t unit = col.Nibbles() ? 1 : col.stride;
    std::vector<std::uint8_t> buf;
    for (std::size_t i = 0; i < req.size();) {
        const std::int64_t start = col.SlotOffset(req[i].slot);
        std::int64_t end = start + unit;
        std::size_t j = i + 1;
        for (; j < req.size(); ++j) {
            const std::int64_t s = col.SlotOffset(req[j].slot);
            if (s - end > kGatherGapBytes || s + unit - start > kGatherReadBytes) break;
            end = std::max(end, s + unit);
        }
        buf.resize(static_cast<std::size_t>(end - start));
        if (!StoreRead(f, start, buf.data(), buf.size())) return false;
        for (std::size_t k = i; k < j; ++k)
            take(req[k].index, buf.data() + (col.SlotOffset(req[k].slot) - start), req[k].slot);
        i = j;
    }
    return true;
}

}  // namespace tb
