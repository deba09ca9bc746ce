/*
 * Compares the case-data pool of an open data set with its header and appends a line of text to a
 * list for each contradiction, without writing to the file. CheckCasePool tests the capacity and
 * the fill mark first, because block sizes and bounds are computed from them. It then gathers the
 * blocks named by the case-location table and those on the four free lists into one vector, so
 * that sorting by position brings two owners of the same bytes together. On request the case-order
 * table is also compared with its inverse and the header counts.
 */
#include <algorithm>
#include <cmath>
#include <set>

#include "datastore/CasePool.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/InvariantsDetail.h"
#include "datastore/StoreIo.h"

namespace tb {

namespace {

std::string N(std::int64_t v) {
    return std::to_string(v);
}

// With L = 501 and size 40 a block owns bytes 500 to 541, which are the size + 2 bytes by which
// AssignCaseBlock advances the fill mark.
struct Block {
    std::int64_t L, size;
    std::string owner;
    std::int64_t First() const { return L - 1; }  // the two spare bytes before the values
    std::int64_t Last() const { return L + size; }
};

// The fill mark is the first free byte, so the used pool ends at fill - 1.
struct PoolView {
    std::int64_t start, fill, C;
};

// The kind and width of variable v from its descriptor.
bool DescriptorKind(DataSetFile& f, std::int32_t v, int& kind, std::int32_t& width) {
    std::uint8_t raw[VarRecord::kBytes];
    if (ReadFixedRecord(f, kDescriptorArea, v, raw) != 1) return false;
    const VarRecord r = VarRecord::Decode(raw);
    // The kind is handed back unchecked; CollectVariableBlocks tests it before turning it into a
    // StorageKind.
    kind = static_cast<std::int16_t>(r.kind);
    width = static_cast<std::int16_t>(r.width);
    return true;
}

// A faulty entry is reported and skipped, so the variables after it are still examined and
// CheckBlocks gets only blocks whose size could be worked out.
void CollectVariableBlocks(DataSetFile& f, const PoolView& p, std::vector<Block>& blocks,
                           Violations& out) {
    const DataSetHeader& h = f.header;
    for (std::int32_t v = -1; v <= h.NumVars(); ++v) {
        const std::string owner =
            v < 1 ? (v < 0 ? "case-order table" : "inverse case-order table") : "variable " + N(v);
        std::int32_t L = 0;
        if (ReadCaseLocEntry(f, v, L) != 1) {
            out.push_back("case-location entry of " + owner + " lies outside fixed area 0");
            continue;
        }
        // FreeCaseBlock with remove = 0 leaves this value until a new block is assigned, so a
        // check made between the two steps reports the variable.
        if (L == kNoRecord) {
            out.push_back(owner + " has no case block");
            continue;
        }
        // The two case-order tables have no descriptor. They hold one f32 per slot and are
        // therefore sized as Float32 blocks.
        int kind = static_cast<int>(StorageKind::Float32);
        std::int32_t width = 0;
        if (v >= 1 && !DescriptorKind(f, v, kind, width)) {
            out.push_back(owner + " has no readable descriptor");
            continue;
        }
        if (!IsValidKind(kind)) {
            out.push_back(owner + " has storage kind " + N(kind));
            continue;
        }
        // In fixed-layout mode a Code8 variable sits in a 32-bit real block; sized by its own kind
        // it would seem shorter, and an overlap at its end would be missed.
        const StorageKind k = PoolKind(h, static_cast<StorageKind>(kind));
        blocks.push_back({L, BlockSize(k, static_cast<std::int32_t>(p.C), width), owner});
    }
}

// Follows each list from its head in the header through the i32 at L - 1 of each block until a
// link of 0. A fault ends the walk of that list only; the next list is still checked.
void CollectFreeBlocks(DataSetFile& f, const PoolView& p, std::vector<Block>& blocks,
                       Violations& out) {
    static constexpr StorageKind kListKind[4] = {StorageKind::Code4, StorageKind::Code8,
                                                 StorageKind::Int16, StorageKind::Float32};
    // A block of at least one byte plus its two spare bytes takes three or more, so a used pool of
    // 300 bytes holds at most 100 separate blocks, and a much longer walk cannot be a proper list.
    const std::int64_t maxSteps = (p.fill - p.start) / 3 + 2;
    for (int list = 0; list < 4; ++list) {
        const std::int64_t size = BlockSize(kListKind[list], static_cast<std::int32_t>(p.C), 0);
        std::set<std::int64_t> seen;
        // 64 bits: a head or link of INT_MIN must not overflow below.
        std::int64_t L = f.header.FreeListHead(list);
        for (std::int64_t step = 0; L != 0; ++step) {
            const std::string owner = "free block of list " + N(list);
            if (step > maxSteps || !seen.insert(L).second) {
                out.push_back("free list " + N(list) + " runs in a cycle at " + N(L));
                break;
            }
            // This comes before the link is read, so a position outside the used pool is reported
            // but not followed.
            if (L - 1 < p.start || L + size > p.fill - 1) {
                out.push_back(owner + " at " + N(L) + " lies outside the used pool");
                break;
            }
            blocks.push_back({L, size, owner});
            std::int32_t link = 0;
            if (!StoreReadI32(f, L - 1, link)) {
                out.push_back("free list " + N(list) + " link cannot be read");
                break;
            }
            L = link;
        }
    }
}

// Comparing neighbours is enough to detect that an overlap exists, but not to list each pair: with
// blocks 10..60, 20..30 and 40..50 the second is reported against the first, while the third
// passes against the second.
void CheckBlocks(std::vector<Block>& blocks, const PoolView& p, Violations& out) {
    std::sort(blocks.begin(), blocks.end(),
              [](const Block& a, const Block& b) { return a.L < b.L; });
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Block& b = blocks[i];
        if (b.First() < p.start || b.Last() > p.fill - 1)
            out.push_back(b.owner + ": block " + N(b.First()) + ".." + N(b.Last()) +
                          " outside the used pool " + N(p.start) + ".." + N(p.fill - 1));
        if (i > 0 && b.First() <= blocks[i - 1].Last())
            out.push_back(b.owner + ": block at " + N(b.L) + " overlaps " + blocks[i - 1].owner +
                          " at " + N(blocks[i - 1].L));
    }
}

// The table's first entry is at L itself, whereas a variable's values start at L + 1. The bounds
// are tested before the buffer is made, so the buffer cannot be larger than the file.
bool ReadTable(DataSetFile& f, std::int32_t v, std::int64_t C, std::vector<float>& out) {
    std::int32_t L = 0;
    if (ReadCaseLocEntry(f, v, L) != 1 || L == kNoRecord || L < kHeaderSize ||
        L + 4 * C > StoreFileSize(f))
        return false;
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(4 * C));
    if (!StoreRead(f, L, raw.data(), raw.size())) return false;
    out.resize(static_cast<std::size_t>(C));
    for (std::int64_t i = 0; i < C; ++i) out[i] = le::F32(&raw[4 * i]);
    return true;
}

// The case-order table names every slot once; the inverse names each case's slot; the free
// slots counted in header 388 come right after the cases and stand as -9999 among the slots
// in use.
void CheckCaseOrder(DataSetFile& f, std::int64_t C, Violations& out) {
    std::vector<float> order, inverse;
    if (!ReadTable(f, -1, C, order) || !ReadTable(f, 0, C, inverse)) {
        out.push_back("case-order tables cannot be read");
        return;
    }
    const std::int64_t cases = f.header.NumCases(), freeSlots = f.header.FreeSlots();
    // One element more than C, so that slot numbers 1 ... C serve as indexes directly.
    std::vector<char> named(static_cast<std::size_t>(C) + 1, 0);
    for (std::int64_t j = 1; j <= C; ++j) {
        const float slot = order[j - 1];
        // The range test is negated so that a NaN, which fails both comparisons, is refused too.
        // The check stops here because the entry is used as an index below.
        if (!(slot >= 1 && slot <= static_cast<float>(C)) || std::floor(slot) != slot) {
            out.push_back("case-order entry " + N(j) + " is no slot");
            return;
        }
        const auto p = static_cast<std::int64_t>(slot);
        if (named[p]++) out.push_back("slot " + N(p) + " appears twice in the case-order table");
        const float back = inverse[p - 1];
        if (back != kFreeSlot && back != static_cast<float>(j))
            out.push_back("inverse entry of slot " + N(p) + " does not name case " + N(j));
    }
    // Once this holds, the loops below stay within the C order entries already verified as slots.
    if (cases < 0 || freeSlots < 0 || C < cases + freeSlots) {
        out.push_back(N(cases) + " cases and " + N(freeSlots) + " free slots exceed capacity " +
                      N(C));
        return;
    }
    // A case's slot is live, and a counted free slot is marked; a slot past those may carry
    // either (unused).
    for (std::int64_t j = 1; j <= cases + freeSlots; ++j) {
        const auto p = static_cast<std::int64_t>(order[j - 1]);
        const float back = inverse[p - 1];
        if (j <= cases && back == kFreeSlot)
            out.push_back("slot " + N(p) + " of case " + N(j) + " is marked free");
        else if (j > cases && back != kFreeSlot)
            out.push_back("free slot " + N(p) + " (order entry " + N(j) + ") is not marked free");
    }
    // With 3 cases, 1 free slot, order 1, 3, 4, 2 and inverse 1, -9999, 2, 3, the highest slot is
    // 4 and one mark is found, as counted.
    std::int64_t highest = 0;
    for (std::int64_t j = 1; j <= cases + freeSlots; ++j)
        highest = std::max(highest, static_cast<std::int64_t>(order[j - 1]));
    std::int64_t marked = 0;
    for (std::int64_t p = 1; p <= highest; ++p) marked += inverse[p - 1] == kFreeSlot;
    if (marked != freeSlots)
        out.push_back(N(marked) + " free slots marked, header 388 counts " + N(freeSlots));
}

}  // namespace

void CheckCasePool(DataSetFile& f, Violations& out, bool caseOrder) {
    const DataSetHeader& h = f.header;
    const PoolView p{h.PoolStart(), h.FillMark(), h.CaseCapacity()};
    if (p.C < 3 || h.HalfCapacity() != (p.C + 1) / 2) {
        out.push_back("case capacity " + N(p.C) + " with header 240 = " + N(h.HalfCapacity()));
        return;
    }
    // With a table base of 1000, entry -1 starts at byte 995, so a full pool has its fill mark at
    // 995 and its last used byte at 994.
    if (p.fill < p.start || p.fill > static_cast<std::int64_t>(h.CaseLocBase()) - 5) {
        out.push_back("fill mark " + N(p.fill) + " outside the pool " + N(p.start) + ".." +
                      N(static_cast<std::int64_t>(h.CaseLocBase()) - 6));
        return;
    }
    std::vector<Block> blocks;
    CollectVariableBlocks(f, p, blocks, out);
    CollectFreeBlocks(f, p, blocks, out);
    CheckBlocks(blocks, p, out);
    if (caseOrder) CheckCaseOrder(f, p.C, out);
}

}  // namespace tb
