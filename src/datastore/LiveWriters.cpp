/*
 * Stores values for live cases in a variable's column while stepping over the slots that deleted
 * cases left free. Both entry points hand WriteLive a start slot and the last slot in use; it then
 * works through the column in runs, reading the inverse case-order table to tell free slots from
 * live ones. The slot reached comes back to the caller, so a long column can be written in
 * consecutive calls.
 */
#include "datastore/LiveWriters.h"

#include <algorithm>
#include <vector>

#include "datastore/CaseCodec.h"
#include "datastore/CaseLoc.h"
#include "datastore/CaseOrder.h"
#include "datastore/CaseWriters.h"
#include "datastore/ValueRuns.h"

namespace tb {

namespace {

constexpr std::int64_t kLiveRunSlots = 8192;

// Writes n values into the live slots from `position` on, up to slot `end`; free slots get
// missing. False when the slots run out first or a read or write failed.
bool WriteLive(DataSetFile& f, const VarInfo& info, std::span<const float> values, std::int64_t n,
               std::int32_t& position, std::int64_t end) {
    const ValueCodec codec(f.header, info);
    ValueColumn col;
    if (!codec.Encodes() || !LocateColumn(f, info, col) || end > col.capacity || position < 1)
        return false;
    // When this is false every slot counts as live, and the inverse table is neither read nor
    // indexed.
    const bool hasFree = !col.oldVersion && f.header.FreeSlots() > 0;
    std::vector<float> inverse;
    std::int64_t used = 0;
    while (used < n) {
        const std::int64_t a = position, b = std::min(end, a + kLiveRunSlots - 1);
        // Runs written before this point stay in the file, and position has already moved past
        // them.
        if (a > b) return false;  // the slots in use ran out
        if (hasFree && !ReadOrderEntries(f, 0, static_cast<std::int32_t>(a),
                                         static_cast<std::int32_t>(b), inverse))
            return false;
        // The slot that takes the last value, or b.
        std::int64_t last = b, live = used;
        // Looks ahead for the slot of the final value, so that free slots behind it stay
        // untouched. With n = 3, a = 1 and slot 2 free, the live slots are 1, 3 and 4, so last is
        // 4 and position becomes 5.
        for (std::int64_t s = a; s <= b; ++s) {
            if (hasFree && inverse[s - a] == kFreeSlot) continue;
            if (++live == n) {
                last = s;
                break;
            }
        }
        // The callback takes the next value at each live slot, so it relies on being asked once
        // per slot in ascending order.
        const bool ok = WriteSlots(f, col, codec, a, last, [&](std::int64_t s) {
            if (hasFree && inverse[s - a] == kFreeSlot) return kMissingD;
            return static_cast<double>(values[static_cast<std::size_t>(used++)]);
        });
        if (!ok) return false;
        position = static_cast<std::int32_t>(last + 1);
    }
    return true;
}

std::int64_t SlotsInUse(const DataSetFile& f) {
    return static_cast<std::int64_t>(f.header.NumCases()) + std::max(0, f.header.FreeSlots());
}

}  // namespace

int PutLiveCaseFloats(DataSetFile& f, const VarInfo& info, std::span<const float> values,
                      std::int32_t first, std::int32_t last, std::int32_t& position) {
    last = std::min(last, f.header.NumCases());
    const std::int64_t n = static_cast<std::int64_t>(last) - first + 1;
    if (first < 1) return -1;
    if (n < 1) return 0;
    // Checked after last is cut: with first 5, last 12 and 10 cases, six values are enough.
    if (values.size() < static_cast<std::size_t>(n)) return -1;
    if (!DataSetHeader::IsCurrentVersion(f.header.Version()) || f.header.FreeSlots() <= 0) {
        if (PutCaseFloats(f, info, values, first, last) != 0) return -1;
        position = last + 1;
        return 0;
    }
    return WriteLive(f, info, values, n, position, SlotsInUse(f)) ? 0 : -1;
}

std::int32_t PutSavedValues(DataSetFile& f, const VarRecord& record, std::span<const float> values,
                            std::int32_t from, std::int32_t count) {
    VarInfo info;
    VarInfoFromRecord(record, info);
    if (count < 0 || values.size() < static_cast<std::size_t>(count)) return -1;
    // WriteLive advances this local copy, whose final state is the result. A zero count returns
    // from unchanged, without looking at the column.
    std::int32_t position = from;
    if (count == 0) return position;
    return WriteLive(f, info, values, count, position, SlotsInUse(f)) ? position : -1;
}

}  // namespace tb
