/*
 * Reads and checks the two case-order tables and turns cases into slot requests. Table -1 gives
 * the slot of each case, table 0 the case of each slot or kFreeSlot; both hold their numbers as
 * floats, which SlotFromEntry converts and vets before they index anything. CaseSlots builds
 * requests from table -1 and sorts them with SortBySlot, as GatherSlots needs them.
 * ValidateCaseOrder compares the two tables with each other and with the header's counts.
 */
#include "datastore/CaseOrder.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "datastore/CaseLoc.h"
#include "platform/Reporter.h"

namespace tb {

namespace {

constexpr std::int32_t kOrderChunk = 16384;  // table entries per read

bool OldVersion(const DataSetFile& f) {
    return !DataSetHeader::IsCurrentVersion(f.header.Version());
}

// A given table, or the whole table read from the file.
bool WholeTable(DataSetFile& f, std::int32_t which, std::span<const float> given, std::int64_t C,
                std::vector<float>& own, std::span<const float>& out) {
    // A given table is used in place and must cover all C entries; a longer one is accepted.
    if (!given.empty()) {
        out = given;
        return given.size() >= static_cast<std::size_t>(C);
    }
    if (!ReadOrderEntries(f, which, 1, static_cast<std::int32_t>(C), own)) return false;
    // The span points into own, so the caller's vector has to outlive it.
    out = own;
    return true;
}

// Rules 1 to 3: every entry a slot, none twice, and each case's slot points back at it.
bool OrderNamesEverySlot(std::span<const float> order, std::span<const float> inverse,
                         std::int64_t C) {
    std::vector<char> named(static_cast<std::size_t>(C) + 1, 0);
    for (std::int64_t j = 1; j <= C; ++j) {
        const std::int32_t p = SlotFromEntry(order[j - 1], C);
        if (p == 0 || named[p]) return false;
        named[p] = 1;
        // For C = 3 and order 2, 3, 1 the inverse must read 3, 1, 2, except that a slot may be
        // marked free instead.
        const float back = inverse[p - 1];
        if (back != kFreeSlot && back != static_cast<float>(j)) return false;
    }
    return true;  // C distinct slots out of C: every slot is named
}

// Rule 4: the free slots among the slots in use are the ones header 388 counts.
bool FreeSlotsCounted(std::span<const float> order, std::span<const float> inverse, std::int64_t C,
                      std::int64_t inUse, std::int64_t freeSlots) {
    // Take 3 cases, 1 free slot and an order starting 1, 3, 4, 2: the highest slot in use is 4,
    // and exactly one of slots 1 to 4 must be marked free.
    std::int64_t highest = 0;
    for (std::int64_t j = 1; j <= inUse; ++j)
        highest = std::max<std::int64_t>(highest, SlotFromEntry(order[j - 1], C));
    std::int64_t marked = 0;
    for (std::int64_t p = 1; p <= highest; ++p) marked += inverse[p - 1] == kFreeSlot;
    return marked == freeSlots;
}

}  // namespace

std::int32_t SlotFromEntry(float entry, std::int64_t capacity) {
    // The negated test also rejects NaN, for which every comparison is false. Range and wholeness
    // are settled before the cast, so 2.5 or an entry above the capacity gives 0, which is no
    // slot.
    if (!(entry >= 1.0f && static_cast<double>(entry) <= static_cast<double>(capacity)) ||
        std::floor(entry) != entry)
        return 0;
    return static_cast<std::int32_t>(entry);
}

void SortBySlot(std::vector<SlotRequest>& req) {
    const auto bySlot = [](const SlotRequest& a, const SlotRequest& b) { return a.slot < b.slot; };
    if (req.empty() || std::is_sorted(req.begin(), req.end(), bySlot)) return;
    const auto [lo, hi] = std::minmax_element(req.begin(), req.end(), bySlot);
    const std::int64_t low = lo->slot, span = static_cast<std::int64_t>(hi->slot) - low + 1;
    // The counting sort needs one counter per slot in the span, so it is used only while that
    // stays in proportion to the requests: 10 requests allow a span of up to 1064.
    if (span > 4 * static_cast<std::int64_t>(req.size()) + 1024) {
        std::stable_sort(req.begin(), req.end(), bySlot);
        return;
    }
    // Slots lie close together (a whole column in some order): a counting sort.
    std::vector<std::int32_t> start(static_cast<std::size_t>(span) + 1, 0);
    // Counts go one place up so that the running sum leaves in start[s - low] the number of
    // requests with a smaller slot. Slots 5, 3, 5 give 0, 1, 1, 3: slot 3 goes to position 0, the
    // two 5s to 1 and 2 in their old order.
    for (const SlotRequest& r : req) ++start[r.slot - low + 1];
    for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
    std::vector<SlotRequest> sorted(req.size());
    for (const SlotRequest& r : req) sorted[start[r.slot - low]++] = r;
    req = std::move(sorted);
}

bool ReadOrderEntries(DataSetFile& f, std::int32_t which, std::int32_t a, std::int32_t b,
                      std::vector<float>& out) {
    ValueColumn col;
    out.clear();
    if (a < 1 || b < a || !LocateOrderTable(f, which, col) || b > col.capacity) return false;
    out.resize(static_cast<std::size_t>(b - a + 1));
    std::vector<std::uint8_t> raw;
    // The 64-bit counter cannot overflow when b is near the int32 limit. If a later chunk fails,
    // out keeps its full size with only the earlier chunks filled, so callers must not use it
    // after false.
    for (std::int64_t s = a; s <= b; s += kOrderChunk) {
        const std::int64_t n = std::min<std::int64_t>(kOrderChunk, b - s + 1);
        raw.resize(static_cast<std::size_t>(4 * n));
        if (!StoreRead(f, col.SlotOffset(s), raw.data(), raw.size())) return false;
        for (std::int64_t k = 0; k < n; ++k) out[s - a + k] = le::F32(&raw[4 * k]);
    }
    return true;
}

bool ReadCaseOrder(DataSetFile& f, std::int32_t first, std::int32_t last, std::vector<float>& out) {
    return ReadOrderEntries(f, -1, first, last, out);
}

int CaseSlots(DataSetFile& f, const ValueColumn& col, std::int32_t first, std::int32_t last,
              bool physical, std::span<const float> order, std::vector<SlotRequest>& req) {
    const std::int64_t n = static_cast<std::int64_t>(last) - first + 1;
    // Results are 1 for success, 0 for damaged or unreadable data, -1 for lack of memory and -2
    // for arguments that do not fit; only -2 comes without a message here.
    if (first < 1 || n < 1 || last > col.capacity) return -2;
    // Old-version files are read in physical order whatever the caller asks, and a given order is
    // then ignored.
    physical = physical || col.oldVersion;
    if (!physical && !order.empty() && order.size() < static_cast<std::size_t>(n)) return -2;
    try {
        std::vector<float> own;
        if (!physical && order.empty()) {
            if (!ReadCaseOrder(f, first, last, own)) {
                ReportMessage(kCaseDataDamagedMessage);
                return 0;
            }
            order = own;
        }
        req.resize(static_cast<std::size_t>(n));
        for (std::int32_t k = 0; k < n; ++k) {
            const std::int32_t slot = physical ? first + k : SlotFromEntry(order[k], col.capacity);
            if (slot == 0) {
                ReportMessage(kCaseDataDamagedMessage);
                return 0;
            }
            // The index remembers the case's place through the sort. From first = 1, order 3, 1, 2
            // gives slot/index pairs 3/0, 1/1, 2/2, sorted to 1/1, 2/2, 3/0.
            req[k] = {slot, k};
        }
        SortBySlot(req);
    } catch (const std::bad_alloc&) {
        ReportMessage(kCaseMemoryMessage);
        return -1;
    }
    return 1;
}

int IsInOriginalOrder(DataSetFile& f) {
    if (OldVersion(f)) return 1;
    const std::int64_t N = f.header.NumCases();
    if (N < 1) return 1;
    std::vector<float> inverse;
    // A table that cannot be read counts as not in original order.
    if (N > f.header.CaseCapacity() ||
        !ReadOrderEntries(f, 0, 1, static_cast<std::int32_t>(N), inverse))
        return 0;
    for (std::size_t p = 0; p < inverse.size(); ++p) {
        // A free slot among the first N means that some case lies beyond slot N; a falling case
        // number means that cases were rearranged.
        if (inverse[p] == kFreeSlot || (p > 0 && inverse[p] < inverse[p - 1])) return 0;
    }
    return 1;
}

int ValidateCaseOrder(DataSetFile& f, std::span<const float> order,
                      std::span<const float> inverse) {
    if (OldVersion(f)) return 1;
    const DataSetHeader& h = f.header;
    const std::int64_t N = h.NumCases(), F = h.FreeSlots(), C = h.CaseCapacity();
    if (N == 0) return 1;
    // C >= N + F also keeps FreeSlotsCounted inside the table, as it reads the first N + F order
    // entries.
    if (N < 0 || F < 0 || C < 1 || C < N + F) return 0;
    try {
        std::vector<float> ownOrder, ownInverse;
        std::span<const float> o, inv;
        if (!WholeTable(f, -1, order, C, ownOrder, o) ||
            !WholeTable(f, 0, inverse, C, ownInverse, inv))
            return 0;
        // The order is proved first, so the count that follows works on entries known to be valid
        // slots.
        return OrderNamesEverySlot(o, inv, C) && FreeSlotsCounted(o, inv, C, N + F, F) ? 1 : 0;
    } catch (const std::bad_alloc&) {
        ReportMessage(kCaseMemoryMessage);
        return 0;
    }
}

}  // namespace tb
