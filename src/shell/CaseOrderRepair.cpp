#include "shell/CaseOrderRepair.h"

#include "datastore/CaseOrder.h"
#include "datastore/CasePool.h"
#include "datastore/StoreIo.h"

namespace tb {

namespace {

CaseOrderTables Identity(std::int64_t C) {
    CaseOrderTables t;
    t.order.resize(static_cast<std::size_t>(C));
    for (std::int64_t i = 0; i < C; ++i) t.order[i] = static_cast<float>(i + 1);
    t.inverse = t.order;
    return t;
}

bool WriteTable(DataSetFile& f, std::int32_t v, const std::vector<float>& table) {
    std::int32_t L = 0;
    if (ReadCaseLocEntry(f, v, L) != 1) return false;
    std::vector<std::uint8_t> raw(4 * table.size());
    for (std::size_t i = 0; i < table.size(); ++i) le::PutF32(&raw[4 * i], table[i]);
    return StoreWrite(f, L, raw.data(), raw.size());
}

}  // namespace

CaseOrderTables RebuildCaseOrder(const std::vector<float>& inverse, std::int32_t cases,
                                 std::int32_t capacity) {
    const std::int64_t C = capacity, N = cases;
    if (C < 1 || N < 0 || N > C || static_cast<std::int64_t>(inverse.size()) != C)
        return Identity(C);
    // Each case at exactly one slot; the highest of those slots ends the slots in use.
    std::vector<std::int64_t> slotOf(static_cast<std::size_t>(N) + 1, 0);
    std::int64_t last = 0;
    for (std::int64_t p = 1; p <= C; ++p) {
        const std::int64_t j = SlotFromEntry(inverse[p - 1], N);
        if (j == 0) continue;
        if (slotOf[j] != 0) return Identity(C);
        slotOf[j] = p;
        last = p;
    }
    for (std::int64_t j = 1; j <= N; ++j)
        if (slotOf[j] == 0) return Identity(C);
    // Up to the last case every slot holds a case or is free.
    std::int32_t freeSlots = 0;
    for (std::int64_t p = 1; p <= last; ++p) {
        const float v = inverse[p - 1];
        if (v == kFreeSlot)
            ++freeSlots;
        else if (SlotFromEntry(v, N) == 0)
            return Identity(C);
    }
    // Cases first, then the free slots, then the unused slots after the last case, each of
    // which names its own position in the order.
    CaseOrderTables t;
    t.order.reserve(static_cast<std::size_t>(C));
    t.inverse.assign(inverse.begin(), inverse.end());
    for (std::int64_t j = 1; j <= N; ++j) t.order.push_back(static_cast<float>(slotOf[j]));
    for (std::int64_t p = 1; p <= last; ++p)
        if (inverse[p - 1] == kFreeSlot) t.order.push_back(static_cast<float>(p));
    for (std::int64_t p = last + 1; p <= C; ++p) {
        t.order.push_back(static_cast<float>(p));
        t.inverse[p - 1] = static_cast<float>(t.order.size());
    }
    t.freeSlots = freeSlots;
    return t;
}

int RepairCaseOrder(DataSetFile& f) {
    DataSetHeader& h = f.header;
    std::vector<float> inverse;
    if (h.CaseCapacity() < 1 || !ReadOrderEntries(f, 0, 1, h.CaseCapacity(), inverse))
        inverse.clear();
    const CaseOrderTables t = RebuildCaseOrder(inverse, h.NumCases(), h.CaseCapacity());
    if (AllocCaseBlock(f, -1, StorageKind::Float32, 0, BlockPlacement::Replace) != 1 ||
        AllocCaseBlock(f, 0, StorageKind::Float32, 0, BlockPlacement::Replace) != 1 ||
        !WriteTable(f, -1, t.order) || !WriteTable(f, 0, t.inverse))
        return 0;
    h.SetFreeSlots(t.freeSlots);
    h.SetStatus(kCaseOrderRepaired);
    return f.WriteHeader() == 0 ? 1 : 0;
}

}  // namespace tb
