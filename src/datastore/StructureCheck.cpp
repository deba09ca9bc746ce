#include "datastore/StructureCheck.h"

#include <algorithm>
#include <array>
#include <new>
#include <vector>

#include "datastore/CasePool.h"
#include "datastore/Invariants.h"
#include "datastore/StoreIo.h"
#include "datastore/VarAreaRead.h"

namespace tb {

namespace {

using I64 = std::int64_t;

constexpr std::int32_t kChunk = 1024;         // variables read at a time
constexpr I64 kMaxFreeBlocks = I64{1} << 20;  // more freed blocks than any file collects

std::string N(I64 v) {
    return std::to_string(v);
}

// Bytes first ... last of the file, and who owns them: -1 and 0 the case-order tables, a
// variable's number, or kFreeOwner - list for a block on a free list.
struct Extent {
    I64 first, last;
    I64 owner;
};
constexpr I64 kFreeOwner = -100;

std::string OwnerText(I64 owner) {
    if (owner == -1) return "the case-order table";
    if (owner == 0) return "the inverse case-order table";
    if (owner > 0) return "variable " + N(owner);
    return "a block on free list " + N(kFreeOwner - owner);
}

// The first overlap among the extents, sorted by their first byte.
std::string FirstOverlap(std::vector<Extent>& ext, const char* what) {
    std::sort(ext.begin(), ext.end(),
              [](const Extent& a, const Extent& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < ext.size(); ++i)
        if (ext[i].first <= ext[i - 1].last)
            return std::string(what) + " of " + OwnerText(ext[i - 1].owner) + " and " +
                   OwnerText(ext[i].owner) + " overlap";
    return {};
}

std::string AreaName(I64 id) {
    return id < 10 ? "fixed area " + N(id) : "area " + N(id);
}

// Every area inside the used file, none overlapping another.
std::string AreaProblem(const DataSetHeader& h) {
    const I64 usedEnd = h.UsedEnd();
    std::vector<Extent> ext;
    for (int id = 0; id < 4; ++id) {
        const FixedArea a = h.Fixed(id);
        if (a.start < kHeaderSize || a.size < 0 || I64(a.end) != I64(a.start) + a.size - 1 ||
            a.end > usedEnd || a.capacity < 0 || I64(a.capacity) * a.elemSize > a.size)
            return AreaName(id) + " lies outside the file";
        if (a.size > 0) ext.push_back({a.start, a.end, id});
    }
    for (int id : kRecordAreaIds) {
        const RecordArea a = h.Record(id);
        if (!a.Exists()) continue;
        if (a.indexStart < kHeaderSize || a.capacity < 0 || a.dataSize < 0 ||
            I64(a.dataBase) != I64(a.indexStart) + 4 * I64(a.capacity) ||
            I64(a.end) != I64(a.dataBase) + a.dataSize - 1 || a.end > usedEnd)
            return AreaName(id) + " lies outside the file";
        ext.push_back({a.indexStart, a.end, id});
    }
    std::sort(ext.begin(), ext.end(),
              [](const Extent& a, const Extent& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < ext.size(); ++i)
        if (ext[i].first <= ext[i - 1].last)
            return AreaName(ext[i - 1].owner) + " and " + AreaName(ext[i].owner) + " overlap";
    return {};
}

// The counts of the areas an edit appends to: a fixed area's elements in use within its
// capacity, a record area's entries within its index and its write position inside its data.
// A count set too low would make the next label or text overwrite one already in use.
std::string CountProblem(const DataSetHeader& h) {
    for (int id = 1; id < 4; ++id) {
        const FixedArea a = h.Fixed(id);
        if (a.inUse < 0 || a.inUse > a.capacity)
            return AreaName(id) + " has " + N(a.inUse) + " in use with room for " + N(a.capacity);
    }
    for (int id : kRecordAreaIds) {
        const RecordArea a = h.Record(id);
        if (!a.Exists()) continue;
        if (a.count < 0 || a.count > a.capacity)
            return AreaName(id) + " has " + N(a.count) + " entries with room for " +
                   N(a.capacity);
        if (a.writePos < a.dataBase || I64(a.writePos) > I64(a.end) + 1 || a.liveBytes < 0 ||
            a.liveBytes > I64(a.writePos) - a.dataBase)
            return AreaName(id) + " has its write position outside its data";
    }
    return {};
}

// Every short label a variable names lies among the label pool's elements in use, and every
// long label among the long-label area's entries.
std::string LabelProblem(DataSetFile& f) {
    const DataSetHeader& h = f.header;
    const I64 pool = h.Fixed(kLabelPoolArea).inUse;
    const I64 longs = h.Record(kLongLabelTextArea).Exists() ? h.Record(kLongLabelTextArea).count : 0;
    const bool shortLabels = h.Record(kLabelArea).Exists(), longLabels =
                                                              h.Record(kLongLabelPairArea).Exists();
    const I64 n = h.NumVars();
    std::vector<AreaPair> pairs;
    for (I64 v = 1; v <= n; ++v) {
        const auto number = static_cast<std::int32_t>(v);
        if (shortLabels && v <= h.Record(kLabelArea).count) {
            if (ReadPairList(f, kLabelArea, number, 1 << 16, pairs) == Found::Damaged)
                return "the category labels of variable " + N(v) + " cannot be read";
            for (const AreaPair& p : pairs)
                if (p.number < 1 || p.number > pool)
                    return "variable " + N(v) + " names short label " + N(p.number) +
                           " of a label pool with " + N(pool) + " in use";
        }
        if (longLabels && v <= h.Record(kLongLabelPairArea).count) {
            if (ReadPairList(f, kLongLabelPairArea, number, 1 << 16, pairs) == Found::Damaged)
                return "the long labels of variable " + N(v) + " cannot be read";
            for (const AreaPair& p : pairs)
                if (p.number < 1 || p.number > longs)
                    return "variable " + N(v) + " names long label " + N(p.number) + " of " +
                           N(longs);
        }
    }
    return {};
}

struct Pool {
    I64 start, fill, cases;
    I64 fileSize = 0;
};

bool HasWidth(int kind) {
    return kind == static_cast<int>(StorageKind::MultiResponse) ||
           kind == static_cast<int>(StorageKind::DateText) ||
           kind == static_cast<int>(StorageKind::FixedText);
}

std::string PoolProblem(const DataSetHeader& h, Pool& p) {
    const FixedArea area = h.Fixed(kCaseDataArea);
    p = {h.PoolStart(), h.FillMark(), h.CaseCapacity()};
    if (p.cases < 1 || h.HalfCapacity() != (p.cases + 1) / 2)
        return "case capacity " + N(p.cases) + " with header 240 = " + N(h.HalfCapacity());
    const I64 firstEntry = CaseLocEntryPos(h, -1);
    const I64 lastEntry = CaseLocEntryPos(h, std::max<I64>(area.capacity, h.NumVars()));
    if (p.start != area.start || h.NumVars() < 0 || firstEntry - 4 < p.start ||
        lastEntry + 3 > area.end)
        return "the case-location table lies outside the case data";
    if (p.fill < p.start || p.fill > firstEntry - 1) return "the fill mark lies outside the pool";
    return {};
}

// Reads variables v0 ... v1's case-location entries and descriptors; adds their blocks.
std::string ReadVariableChunk(DataSetFile& f, const Pool& p, I64 v0, I64 v1,
                              std::vector<Extent>& ext) {
    const DataSetHeader& h = f.header;
    const I64 count = v1 - v0 + 1;
    std::vector<std::uint8_t> entries(static_cast<std::size_t>(4 * count));
    if (!StoreRead(f, CaseLocEntryPos(h, v0), entries.data(), entries.size()))
        return "the case-location table cannot be read";
    std::vector<std::uint8_t> records;
    if (v1 >= 1) {
        const I64 first = std::max<I64>(v0, 1);
        records.resize(static_cast<std::size_t>(VarRecord::kBytes * (v1 - first + 1)));
        const I64 pos = I64(h.Fixed(kDescriptorArea).start) + VarRecord::kBytes * (first - 1);
        if (!StoreRead(f, pos, records.data(), records.size()))
            return "the variable descriptors cannot be read";
    }
    for (I64 v = v0; v <= v1; ++v) {
        const I64 L = le::I32(&entries[static_cast<std::size_t>(4 * (v - v0))]);
        int kind = static_cast<int>(StorageKind::Float32);
        std::int32_t width = 0;
        if (v >= 1) {
            const std::uint8_t* r =
                &records[static_cast<std::size_t>(VarRecord::kBytes * (v - std::max<I64>(v0, 1)))];
            const VarRecord rec = VarRecord::Decode(r);
            if (static_cast<std::int16_t>(rec.number) != static_cast<std::int16_t>(v))
                return "the descriptor of variable " + N(v) + " carries number " + N(rec.number);
            kind = static_cast<std::int16_t>(rec.kind);
            width = static_cast<std::int16_t>(rec.width);
            if (!IsValidKind(kind)) return "variable " + N(v) + " has storage kind " + N(kind);
            // Values are read with the width's low 16 bits; a width of no character, one no
            // file could hold, or one those bits do not carry, leaves the values unreadable.
            if (HasWidth(kind) && (rec.width < 1 || rec.width > p.fileSize || rec.width != width))
                return "variable " + N(v) + " has width " + N(rec.width) + " in a file of " +
                       N(p.fileSize) + " bytes";
            // A variable without a block has nothing to write into.
            if (L == kNoRecord) continue;
        } else if (L == kNoRecord) {
            return OwnerText(v) + " has no block";
        }
        const StorageKind k = PoolKind(h, static_cast<StorageKind>(kind));
        const I64 size = BlockSize(k, static_cast<std::int32_t>(p.cases), width);
        ext.push_back({L - 1, L + size, v});
    }
    return {};
}

std::string CollectVariableBlocks(DataSetFile& f, const Pool& p, std::vector<Extent>& ext) {
    const I64 n = f.header.NumVars();
    if (n > f.header.Fixed(kDescriptorArea).capacity)
        return N(n) + " variables do not fit their descriptors";
    for (I64 v0 = -1; v0 <= n; v0 += kChunk)
        if (std::string why = ReadVariableChunk(f, p, v0, std::min<I64>(v0 + kChunk - 1, n), ext);
            !why.empty())
            return why;
    return {};
}

// Follows each free list from its head in the header; each link is the i32 before a block.
std::string CollectFreeBlocks(DataSetFile& f, const Pool& p, std::vector<Extent>& ext) {
    static constexpr std::array<StorageKind, 4> kListKind = {
        StorageKind::Code4, StorageKind::Code8, StorageKind::Int16, StorageKind::Float32};
    I64 total = 0;
    for (int list = 0; list < 4; ++list) {
        const I64 size = BlockSize(kListKind[list], static_cast<std::int32_t>(p.cases), 0);
        const I64 most = std::min((p.fill - p.start) / (size + 2) + 1, kMaxFreeBlocks);
        I64 L = f.header.FreeListHead(list);
        for (I64 steps = 0; L != 0; ++steps) {
            if (steps >= most || ++total > kMaxFreeBlocks)
                return "free list " + N(list) + " does not end";
            if (L - 1 < p.start || L + size > p.fill - 1)
                return "a block on free list " + N(list) + " lies outside the pool";
            ext.push_back({L - 1, L + size, kFreeOwner - list});
            std::int32_t next = 0;
            if (!StoreReadI32(f, L - 1, next)) return "free list " + N(list) + " cannot be read";
            L = next;
        }
    }
    return {};
}

std::string BlockProblem(const std::vector<Extent>& ext, const Pool& p) {
    for (const Extent& e : ext)
        if (e.first < p.start || e.last > p.fill - 1)
            return "the block of " + OwnerText(e.owner) + " lies outside the used pool";
    return {};
}

}  // namespace

std::string StructureProblem(DataSetFile& f) {
    const DataSetHeader& h = f.header;
    const I64 size = StoreFileSize(f);
    if (size < kHeaderSize) return "the file is shorter than its header";
    if (h.UsedEnd() < kHeaderSize || h.UsedEnd() >= size)
        return "the end of its data lies outside the file";
    if (std::string why = AreaProblem(h); !why.empty()) return why;
    if (std::string why = CountProblem(h); !why.empty()) return why;
    Pool p{};
    if (std::string why = PoolProblem(h, p); !why.empty()) return why;
    p.fileSize = size;
    try {
        std::vector<Extent> ext;
        if (std::string why = CollectVariableBlocks(f, p, ext); !why.empty()) return why;
        if (std::string why = BlockProblem(ext, p); !why.empty()) return why;
        if (std::string why = CollectFreeBlocks(f, p, ext); !why.empty()) return why;
        if (std::string why = FirstOverlap(ext, "the blocks"); !why.empty()) return why;
        return LabelProblem(f);
    } catch (const std::bad_alloc&) {
        return "its tables are too large to check";
    }
}

std::string OpenProblem(DataSetFile& f) {
    if (std::string why = StructureProblem(f); !why.empty()) return why;
    try {
        const std::vector<std::string> broken = CheckLayoutInvariants(f);
        return broken.empty() ? std::string() : broken.front();
    } catch (const std::bad_alloc&) {
        return "its tables are too large to check";
    }
}

}  // namespace tb
