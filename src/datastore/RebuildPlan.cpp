#include "datastore/RebuildPlan.h"

#include <algorithm>

#include "datastore/AreaGrowth.h"
#include "datastore/CasePool.h"
#include "datastore/StoreIo.h"
#include "datastore/VarInfo.h"

namespace tb {

namespace {

constexpr std::int64_t kMaxExactCases = std::int64_t{1} << 24;  // f32 case numbers stay exact
constexpr char kDamaged[] = "the file may be damaged";

// The pool and the case-location table as the header describes them, checked against the
// file; every other area must lie behind the pool, where the rebuild moves it.
bool PoolSound(DataSetFile& f) {
    const DataSetHeader& h = f.header;
    const FixedArea pool = h.Fixed(kCaseDataArea);
    const std::int64_t table = h.CaseLocBase(), fill = h.FillMark();
    if (!UsedEndValid(f) || !FixedAreaValid(f, pool) || pool.elemSize != 4 ||
        h.CaseCapacity() < 3 || h.NumVars() < 0 || h.PoolStart() != pool.start ||
        fill < pool.start || fill > table - 5 || table - 9 < pool.start ||
        CaseLocEntryPos(h, h.NumVars()) + 3 > pool.end)
        return false;
    for (int id = 1; id < 4; ++id)
        if (h.Fixed(id).start <= pool.end) return false;
    for (int id : kRecordAreaIds) {
        const RecordArea a = h.Record(id);
        if (a.Exists() && a.indexStart <= pool.end) return false;
    }
    return true;
}

// The last byte a block may use (the room check of the pool), which moves with the table.
std::int64_t RoomLimit(const DataSetHeader& h) {
    const FixedArea pool = h.Fixed(kCaseDataArea);
    return std::min<std::int64_t>(static_cast<std::int64_t>(h.CaseLocBase()) - 6,
                                  static_cast<std::int64_t>(pool.end) - 4 * h.VarCapacity() - 8);
}

// Block v of the old file: where its values lie, if they lie inside the used pool.
bool LocateOld(DataSetFile& f, RebuildBlock& b, std::int64_t C) {
    const DataSetHeader& h = f.header;
    std::int32_t L = 0;
    if (ReadCaseLocEntry(f, b.v, L) != 1) return false;
    const StorageKind pooled = b.v >= 1 ? PoolKind(h, b.kind) : StorageKind::Float32;
    const std::int64_t size = BlockSize(pooled, static_cast<std::int32_t>(C), b.width);
    if (L == kNoRecord || L - 1 < h.PoolStart() || L + size > h.FillMark() - 1) return false;
    b.oldBytes = b.v >= 1 ? ColumnBytes(b.kind, C, b.width) : 4 * C;
    b.oldFirst = b.oldBytes > 0 ? (b.v >= 1 ? L + 1 : L) : 0;
    return true;
}

// The blocks in their new order, each from the last one's end as the pool hands them out.
std::string PlanBlocks(DataSetFile& f, RebuildPlan& plan) {
    const DataSetHeader& h = f.header;
    const std::int32_t vars = h.NumVars();
    plan.blocks.reserve(static_cast<std::size_t>(vars) + 2);
    for (std::int32_t v = -1; v <= vars; ++v) {
        RebuildBlock b;
        b.v = v;
        if (v >= 1) {
            VarInfo info;
            if (GetVarInfo(f, info, v) != 0 || !IsValidKind(info.kind)) return kDamaged;
            b.kind = info.Kind();
            b.width = IsTextKind(b.kind) ? std::max<std::int32_t>(info.width, 0) : 0;
        }
        // A variable whose block cannot be found has no values to keep: it gets missing ones.
        if (!LocateOld(f, b, plan.oldC) && v < 1 && !plan.identityOrder)
            return "the case order cannot be read";
        plan.blocks.push_back(b);
    }
    std::int64_t fill = h.PoolStart();
    for (RebuildBlock& b : plan.blocks) {
        const StorageKind pooled = b.v >= 1 ? PoolKind(h, b.kind) : StorageKind::Float32;
        b.newSize = BlockSize(pooled, static_cast<std::int32_t>(plan.newC), b.width);
        b.newL = fill + 1;
        fill += b.newSize + 2;
        if (fill > kMaxFilePos) return "the file would grow too large";
    }
    plan.header.SetFillMark(static_cast<std::int32_t>(fill));
    return "";
}

// Moves every area behind the pool by the growth and gives the pool its new size.
void GrowHeader(DataSetHeader& h, std::int32_t g) {
    FixedArea pool = h.Fixed(kCaseDataArea);
    pool.end += g;
    pool.size += g;
    h.SetFixed(pool);
    h.SetCaseLocBase(h.CaseLocBase() + g);
    for (int id = 1; id < 4; ++id) {
        FixedArea a = h.Fixed(id);
        a.start += g;
        a.end += g;
        h.SetFixed(a);
    }
    for (int id : kRecordAreaIds) {
        RecordArea a = h.Record(id);
        if (!a.Exists()) continue;
        a.indexStart += g;
        a.end += g;
        a.dataBase += g;
        a.writePos += g;
        h.SetRecord(a);
    }
    h.SetUsedEnd(h.UsedEnd() + g);
    SetHeaderMirrors(h);
}

}  // namespace

std::string PlanRebuild(DataSetFile& f, std::int64_t newC, std::int64_t slackPerCase,
                        RebuildPlan& plan) {
    const DataSetHeader& h = f.header;
    if (h.Version() < 4) return "the file is of an old version";
    if (!PoolSound(f)) return kDamaged;
    plan = RebuildPlan{};
    plan.oldC = h.CaseCapacity();
    plan.newC = newC;
    if (newC > kMaxExactCases) return "a data set holds at most 16777216 cases";
    plan.header = h;
    plan.identityOrder = h.NumCases() == 0 && h.FreeSlots() == 0;
    if (std::string why = PlanBlocks(f, plan); !why.empty()) return why;

    // The exact need of the blocks, then the slack as far as the file can take it.
    const std::int64_t fill = plan.header.FillMark();
    const std::int64_t need = std::max<std::int64_t>(0, fill - RoomLimit(h));
    const std::int64_t slack =
        std::min(kMostSlack, (std::max<std::int64_t>(slackPerCase, 0) + 8) * newC + 100);
    const std::int64_t most = kMaxFilePos - 4 - static_cast<std::int64_t>(h.UsedEnd());
    if (need > most) return "the file would grow too large";
    plan.growth = std::min(most, std::max(need, fill + slack - RoomLimit(h)));

    plan.tableFrom = CaseLocEntryPos(h, -1);
    plan.poolEnd = h.Fixed(kCaseDataArea).end;
    plan.usedEnd = h.UsedEnd();
    DataSetHeader& nh = plan.header;
    nh.SetCaseCapacity(static_cast<std::int32_t>(newC));
    nh.SetHalfCapacity(static_cast<std::int32_t>((newC + 1) / 2));
    for (int list = 0; list < 4; ++list) nh.SetFreeListHead(list, 0);
    GrowHeader(nh, static_cast<std::int32_t>(plan.growth));
    return "";
}

}  // namespace tb
