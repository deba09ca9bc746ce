#include "datastore/CasePool.h"

#include <algorithm>
#include <vector>

#include "datastore/AreaGrowth.h"
#include "datastore/FileMove.h"
#include "datastore/StoreIo.h"
#include "platform/Reporter.h"

namespace tb {

namespace {

constexpr std::int32_t kTableGrowth = 20;  // case-location entries added by one growth

// The pool as the header describes it, checked against the file.
struct Pool {
    FixedArea area;
    std::int64_t cases = 0;  // case capacity C
    std::int64_t vars = 0;   // number of variables
    std::int64_t start = 0;  // header 236
    std::int64_t fill = 0;   // header 244: first free byte
};

bool LoadPool(DataSetFile& f, Pool& p) {
    const DataSetHeader& h = f.header;
    p.area = h.Fixed(kCaseDataArea);
    p.cases = h.CaseCapacity();
    p.vars = h.NumVars();
    p.start = h.PoolStart();
    p.fill = h.FillMark();
    const std::int64_t table = h.CaseLocBase();
    return FixedAreaValid(f, p.area) && p.area.elemSize == 4 && p.cases >= 3 && p.vars >= 0 &&
           p.start == p.area.start && p.fill >= p.start && p.fill <= p.area.end &&
           table - 9 >= p.start && CaseLocEntryPos(h, 0) + 3 <= p.area.end;
}

bool EntryInArea(const DataSetHeader& h, const FixedArea& a, std::int64_t v) {
    const std::int64_t pos = CaseLocEntryPos(h, v);
    return v >= -1 && pos >= a.start && pos + 3 <= a.end;
}

// Bytes of the case values of one variable: what the room check asks for.
std::int64_t ValueBytes(StorageKind kind, std::int64_t C, std::int32_t width) {
    if (kind == StorageKind::NoValues || !IsValidKind(static_cast<int>(kind)))
        return std::max(width, 0);
    return ColumnBytes(kind, C, width);
}

// The last byte a block may use: the spare slot before entry -1 belongs to the pool.
std::int64_t RoomLimit(const DataSetHeader& h, const FixedArea& a) {
    return std::min<std::int64_t>(static_cast<std::int64_t>(h.CaseLocBase()) - 6,
                                  static_cast<std::int64_t>(a.end) - 4 * h.VarCapacity() - 8);
}

// Bytes a new block needs before the room limit: its whole size (which exceeds the values for
// an odd capacity or kind 5) and its two spare bytes.
std::int64_t RoomNeeded(const Pool& p, StorageKind kind, std::int32_t width) {
    return std::max(ValueBytes(kind, p.cases, width), BlockSize(kind, p.cases, width)) + 4;
}

bool BlockInUsedPool(const Pool& p, std::int64_t L, std::int64_t size) {
    return L - 1 >= p.start && L + size <= p.fill - 1;
}

// The usable head of a free list, or 0.
std::int32_t UsableHead(const DataSetHeader& h, const Pool& p, int list, std::int64_t size) {
    if (list < 0) return 0;
    const std::int32_t head = h.FreeListHead(list);
    return head != 0 && BlockInUsedPool(p, head, size) ? head : 0;
}

// Writes C missing values of the kind from `at` on, a bounded chunk at a time.
bool FillMissing(DataSetFile& f, std::int64_t at, StorageKind kind, std::int64_t C,
                 std::int32_t width) {
    std::uint8_t unit[8] = {};  // one missing value; zero bytes for the code kinds
    int unitSize = 1;
    switch (kind) {
        case StorageKind::Code4:
        case StorageKind::Code8:
            break;
        case StorageKind::Float32:
            le::PutU32(unit, kMissingF32Bits), unitSize = 4;
            break;
        case StorageKind::Float64:
            le::PutU64(unit, kMissingF64Bits), unitSize = 8;
            break;
        case StorageKind::OpenText:
            le::PutI32(unit, f.header.NoValueCode()), unitSize = 4;
            break;
        case StorageKind::MultiResponse:
        case StorageKind::DateText:
        case StorageKind::FixedText:
            unit[0] = ' ';
            break;
        default:
            return true;  // kinds 2 and 5 write nothing
    }
    const std::int64_t total = ValueBytes(kind, C, width);
    const std::int64_t chunk = static_cast<std::int64_t>(kMoveChunk) / unitSize * unitSize;
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(std::min(total, chunk)));
    for (std::size_t i = 0; i < buf.size(); ++i) buf[i] = unit[i % unitSize];
    for (std::int64_t done = 0; done < total;) {
        const std::int64_t n = std::min(static_cast<std::int64_t>(buf.size()), total - done);
        if (!StoreWrite(f, at + done, buf.data(), static_cast<std::size_t>(n))) return false;
        done += n;
    }
    return true;
}

}  // namespace

StorageKind PoolKind(const DataSetHeader& h, StorageKind kind) {
    if (h.FixedLayout() == 0) return kind;
    switch (kind) {
        case StorageKind::Code4:
        case StorageKind::Code8:
        case StorageKind::Int16:
        case StorageKind::NoValues:
        case StorageKind::OpenText:
            return StorageKind::Float32;
        default:
            return kind;  // 64-bit reals and texts do not fit a 32-bit block
    }
}

int FreeListOf(StorageKind kind) {
    switch (kind) {
        case StorageKind::Code4:
            return 0;
        case StorageKind::Code8:
            return 1;
        case StorageKind::Int16:
            return 2;
        case StorageKind::Float32:
        case StorageKind::OpenText:
            return 3;
        default:
            return -1;
    }
}

int ReadCaseLocEntry(DataSetFile& f, std::int32_t v, std::int32_t& L) {
    const FixedArea a = f.header.Fixed(kCaseDataArea);
    if (!FixedAreaValid(f, a) || !EntryInArea(f.header, a, v)) return 0;
    return StoreReadI32(f, CaseLocEntryPos(f.header, v), L) ? 1 : 0;
}

int AssignCaseBlock(DataSetFile& f, std::int32_t v, StorageKind kind, std::int32_t width,
                    BlockPlacement placement) {
    Pool p;
    DataSetHeader& h = f.header;
    if (!LoadPool(f, p) || !IsValidKind(static_cast<int>(kind))) return 0;
    const bool insert = placement == BlockPlacement::Insert;
    if (insert ? (v < 1 || v > p.vars + 1) : (v < -1 || v > p.vars)) return 0;
    if (!EntryInArea(h, p.area, insert ? p.vars + 1 : v)) return 0;
    const StorageKind k = PoolKind(h, kind);
    if (k == StorageKind::Int16) ReportMessage("This type should not exist. TBFILE 1");
    const std::int64_t size = BlockSize(k, static_cast<std::int32_t>(p.cases), width);
    const int list = FreeListOf(k);

    std::int64_t L = UsableHead(h, p, list, size);
    const bool fromList = L != 0;
    std::int32_t newHead = 0;
    if (fromList) {
        std::int32_t link = 0;
        if (!StoreReadI32(f, L - 1, link)) return 0;
        newHead = link != 0 && link != L && BlockInUsedPool(p, link, size) ? link : 0;
    } else {
        if (RoomLimit(h, p.area) < p.fill + RoomNeeded(p, k, width)) return 0;
        L = p.fill + 1;
    }
    // The values are written in the variable's own kind, which its readers use; a folded block
    // is large enough for them. Variables' values start at L + 1, the case-order tables at L.
    if (!FillMissing(f, v >= 1 ? L + 1 : L, kind, p.cases, width)) return 0;
    if (insert && !ShiftElements(f, CaseLocEntryPos(h, 1), 4, v, p.vars, +1)) return 0;
    if (!StoreWriteI32(f, CaseLocEntryPos(h, v), static_cast<std::int32_t>(L))) return 0;

    if (fromList)
        h.SetFreeListHead(list, newHead);
    else
        h.SetFillMark(static_cast<std::int32_t>(p.fill + size + 2));
    if (insert) {
        FixedArea a = p.area;
        a.inUse += 1;
        h.SetFixed(a);
    }
    return 1;
}

int AllocCaseBlock(DataSetFile& f, std::int32_t v, StorageKind kind, std::int32_t width,
                   BlockPlacement placement) {
    Pool p;
    if (!LoadPool(f, p) || !IsValidKind(static_cast<int>(kind))) return 0;
    DataSetHeader& h = f.header;
    if (placement == BlockPlacement::Insert) {
        // Room for one more entry: the table grows by 20 when the block count + 1 reaches its
        // capacity, and by enough for every variable where the count has fallen behind.
        std::int32_t elements = 0;
        if (p.area.inUse + 1 >= p.area.capacity) elements = kTableGrowth;
        while (CaseLocEntryPos(h, p.vars + 1) + 3 > p.area.end + 4 * elements)
            elements += kTableGrowth;
        if (elements > 0 && GrowFixedArea(f, kCaseDataArea, elements) != 1) return 0;
        if (!LoadPool(f, p)) return 0;
    }
    const StorageKind k = PoolKind(h, kind);
    const std::int64_t size = BlockSize(k, static_cast<std::int32_t>(p.cases), width);
    if (UsableHead(h, p, FreeListOf(k), size) == 0) {
        const std::int64_t room = RoomNeeded(p, k, width);
        const std::int64_t limit = RoomLimit(h, p.area);
        if (limit < p.fill + room) {
            // Room for half the free variable slots plus three blocks; never less than the
            // shortfall plus three blocks, also once the variables outnumber the capacity.
            const std::int64_t need = ValueBytes(k, p.cases, width);
            const bool text = k == StorageKind::FixedText || k == StorageKind::OpenText;
            const std::int64_t formula =
                text ? need * 3 : (need + 2) * ((h.VarCapacity() - p.vars) / 2 + 3);
            const std::int64_t growth = std::max(formula, p.fill + room - limit + 3 * (need + 2));
            if (growth > kMaxFilePos || GrowCasePool(f, static_cast<std::int32_t>(growth)) != 1)
                return 0;
        }
    }
    return AssignCaseBlock(f, v, kind, width, placement);
}

int FreeCaseBlock(DataSetFile& f, std::int32_t v, StorageKind kind, int remove) {
    Pool p;
    DataSetHeader& h = f.header;
    if (!LoadPool(f, p) || !IsValidKind(static_cast<int>(kind)) || v < 1 || v > p.vars ||
        !EntryInArea(h, p.area, p.vars))
        return 0;
    std::int32_t L = 0;
    if (!StoreReadI32(f, CaseLocEntryPos(h, v), L)) return 0;
    const StorageKind k = PoolKind(h, kind);
    const int list = FreeListOf(k);
    const std::int64_t size = BlockSize(k, static_cast<std::int32_t>(p.cases), 0);
    const bool push = list >= 0 && L != kNoRecord && BlockInUsedPool(p, L, size);
    if (push && !StoreWriteI32(f, static_cast<std::int64_t>(L) - 1, h.FreeListHead(list))) return 0;
    if (remove) {
        if (!ShiftElements(f, CaseLocEntryPos(h, 1), 4, v + 1, p.vars, -1) ||
            !StoreWriteI32(f, CaseLocEntryPos(h, p.vars), kNoRecord))
            return 0;
        FixedArea a = p.area;
        a.inUse = std::max(0, a.inUse - 1);
        h.SetFixed(a);
    } else if (!StoreWriteI32(f, CaseLocEntryPos(h, v), kNoRecord)) {
        return 0;
    }
    if (push) h.SetFreeListHead(list, L);
    return 1;
}

}  // namespace tb
