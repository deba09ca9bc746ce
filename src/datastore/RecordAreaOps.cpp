/*
 * Inserts, replaces, deletes and renumbers records in an area made of an index and a data region.
 * New records go at writePos and the index entry gets their offset from dataBase; an old record
 * stays in place with its key set to -9999, and liveBytes drops by its size. The changing
 * operations load the descriptor, make room if needed, check the entries they touch, write the
 * file and last put the descriptor into the header image. An early return therefore leaves count,
 * liveBytes and writePos as they were, though file bytes may have changed.
 */
#include "datastore/RecordAreaOps.h"

#include <algorithm>
#include <cmath>

#include "datastore/AreaGrowth.h"
#include "datastore/RecordAreaAccess.h"
#include "datastore/StoreIo.h"

namespace tb {

namespace {

// Growth of the data region for an insert: the proportional estimate applies to entries
// appended with a key at or above the number of variables. The estimate is a hint, computed
// in floating point; a key of 0 or one beyond |V| gives none.
std::int64_t InsertGrowth(const DataSetHeader& h, const RecordArea& a, std::int32_t length,
                          std::int32_t n, std::int32_t key) {
    // Example: |V| = 100, key 50 and a data size of 10000 estimate 2 * 10000 * 1.02 - 10000, about
    // 10400 bytes, which replaces the 280 that a 20-byte record asks for.
    std::int64_t b = 10 * static_cast<std::int64_t>(length) + 80;
    if (n > a.count && key >= h.NumVars() && key > 0) {
        const double est =
            static_cast<double>(h.VarCapacity()) / key * a.dataSize * 1.02 - a.dataSize;
        if (est > static_cast<double>(b) && est < static_cast<double>(kMaxFilePos))
            b = static_cast<std::int64_t>(std::ceil(est));
    }
    return b;
}

// Makes room for a record of `length` payload bytes before the area's end, growing the data
// region by `growth` (never by less than the shortfall) when it does not fit.
bool EnsureRoom(DataSetFile& f, int areaId, std::int32_t length, std::int64_t growth) {
    const RecordArea a = f.header.Record(areaId);
    // The write position must stay below the area's end after the write. With writePos 1000 and 20
    // bytes, need is 1028; an end of 1028 is one byte short, so the shortfall is 1.
    const std::int64_t need = static_cast<std::int64_t>(a.writePos) + length + kRecordHeadBytes;
    if (need < a.end) return true;
    const std::int64_t shortfall = need - a.end + 1;
    const std::int64_t minimum =
        std::max<std::int64_t>(10 * static_cast<std::int64_t>(length) + 80, shortfall);
    growth = std::max(growth, shortfall);
    // A generous estimate must not make the insert fail, so growth falls back to the smaller
    // amount when the file would pass its limit.
    if (f.header.UsedEnd() + growth > kMaxFilePos) growth = minimum;
    if (growth > kMaxFilePos) return false;
    return GrowAreaData(f, areaId, static_cast<std::int32_t>(growth), length + kRecordHeadBytes) ==
           1;
}

// Bounds the size before callers cast it to i32.
bool PayloadFits(std::span<const std::uint8_t> bytes) {
    return bytes.size() <= static_cast<std::size_t>(kMaxFilePos);
}

// Adds delta to the keys of the live records behind the given entries.
bool AdjustKeys(DataSetFile& f, const RecordArea& a, const std::vector<std::int32_t>& rels,
                std::int32_t delta) {
    for (std::int32_t rel : rels) {
        if (rel == kNoRecord) continue;
        RecordHead h;
        if (!ReadRecordHead(f, a, rel, h)) return false;
        // A deleted record's key is its deletion mark; adding delta would turn -9999 into a key
        // that looks live.
        if (h.Live() && !StoreWriteI32(f, h.pos, h.key + delta)) return false;
    }
    return true;
}

// Marks the record behind rel deleted; returns the live bytes it held (0 when it was deleted
// already or there is none), or -1 on failure.
std::int64_t MarkDeleted(DataSetFile& f, const RecordArea& a, std::int32_t rel) {
    if (rel == kNoRecord) return 0;
    RecordHead h;
    if (!ReadRecordHead(f, a, rel, h)) return -1;
    if (!h.Live()) return 0;
    if (!StoreWriteI32(f, h.pos, kNoRecord)) return -1;
    // Head and payload together, the same amount that was added to liveBytes when the record was
    // written.
    return h.End() - h.pos;
}

}  // namespace

int InsertAreaRecord(DataSetFile& f, int areaId, std::span<const std::uint8_t> bytes,
                     std::int32_t n, std::int32_t key) {
    RecordArea a;
    if (!LoadRecordArea(f, areaId, a) || n < 1 || n > a.count + 1 || !PayloadFits(bytes)) return 0;
    const auto length = static_cast<std::int32_t>(bytes.size());
    // Growing while one entry is still free keeps count below capacity after the insert: with
    // capacity 10, a count of 9 already grows the index.
    if (a.count + 1 >= a.capacity) {
        if (GrowAreaIndex(f, areaId, kGrowthEntries) != 1) return 0;
    }
    // An empty payload gets an entry of -9999 and no record, so it needs no data room.
    if (length > 0 && !EnsureRoom(f, areaId, length,
                                  InsertGrowth(f.header, f.header.Record(areaId), length, n, key)))
        return 0;
    // Growth changes the descriptor in the header image, so the copy loaded above is stale;
    // offsets taken from it could be wrong.
    a = f.header.Record(areaId);

    std::vector<std::int32_t> moved;
    // The entries that move are checked before the first write, so a damaged index stops the
    // insert with the entries untouched.
    if (!ReadEntries(f, a, n, a.count, moved) || !EntriesPointAtRecords(a, moved)) return 0;
    std::int32_t rel = kNoRecord;
    if (length > 0) {
        rel = a.writePos - a.dataBase;
        if (!WriteRecord(f, a.writePos, key, bytes)) return 0;
    }
    // With 5 entries and n = 3, old entries 3 to 5 become 4 to 6 and their live records' keys rise
    // by 1. They are already in memory, so overwriting them in the file loses nothing.
    if (!WriteEntries(f, a, n + 1, moved) || !WriteEntries(f, a, n, {rel}) ||
        !AdjustKeys(f, a, moved, +1))
        return 0;
    a.count += 1;
    if (length > 0) {
        a.liveBytes += length + kRecordHeadBytes;
        a.writePos += length + kRecordHeadBytes;
    }
    f.header.SetRecord(a);
    return 1;
}

int ReplaceAreaRecord(DataSetFile& f, int areaId, std::span<const std::uint8_t> bytes,
                      std::int32_t n, std::int32_t key) {
    RecordArea a;
    if (!LoadRecordArea(f, areaId, a) || n < 1 || n > a.count || !PayloadFits(bytes)) return 0;
    const auto length = static_cast<std::int32_t>(bytes.size());
    if (length > 0 && !EnsureRoom(f, areaId, length, 10 * static_cast<std::int64_t>(length) + 80))
        return 0;
    a = f.header.Record(areaId);  // a compaction may have moved the old record

    std::vector<std::int32_t> old;
    if (!ReadEntries(f, a, n, n, old) || !EntriesPointAtRecords(a, old)) return 0;
    std::int32_t rel = kNoRecord;
    if (length > 0) {
        rel = a.writePos - a.dataBase;
        if (!WriteRecord(f, a.writePos, key, bytes)) return 0;
    }
    // The entry is switched to the new record before the old one is marked deleted, so a failed
    // record write leaves the old text reachable. An empty payload leaves -9999 here.
    if (!WriteEntries(f, a, n, {rel})) return 0;
    const std::int64_t freed = MarkDeleted(f, a, old[0]);
    if (freed < 0) return 0;
    // Replacing 20 bytes by 30 takes 28 from liveBytes and adds 38, while writePos rises by the
    // full 38, as the old bytes are not reused here.
    a.liveBytes -= static_cast<std::int32_t>(freed);
    if (length > 0) {
        a.liveBytes += length + kRecordHeadBytes;
        a.writePos += length + kRecordHeadBytes;
    }
    f.header.SetRecord(a);
    return 1;
}

// Removes the entry itself, unlike DeleteAreaRecord, which keeps it as -9999. With 5 entries and n
// = 2, entries 3 to 5 become 2 to 4 and their live keys drop by 1; the old fifth entry stays in
// the file beyond the new count.
int DeleteAreaEntry(DataSetFile& f, int areaId, std::int32_t n) {
    RecordArea a;
    if (!LoadRecordArea(f, areaId, a) || n < 1 || n > a.count) return 0;
    std::vector<std::int32_t> entries;
    if (!ReadEntries(f, a, n, a.count, entries) || !EntriesPointAtRecords(a, entries)) return 0;
    const std::int64_t freed = MarkDeleted(f, a, entries[0]);
    if (freed < 0) return 0;
    const std::vector<std::int32_t> moved(entries.begin() + 1, entries.end());
    if (!WriteEntries(f, a, n, moved) || !AdjustKeys(f, a, moved, -1)) return 0;
    a.liveBytes -= static_cast<std::int32_t>(freed);
    a.count -= 1;
    f.header.SetRecord(a);
    return 1;
}

// Keeps count and the other entry numbers, so numbers stored elsewhere, such as in open-text
// slots, stay valid. A positive keyBound also lowers each live key at or above it by 1.
int DeleteAreaRecord(DataSetFile& f, int areaId, std::int32_t n, std::int32_t keyBound) {
    RecordArea a;
    if (!LoadRecordArea(f, areaId, a) || n < 1 || n > a.count) return 0;
    std::vector<std::int32_t> entry;
    if (!ReadEntries(f, a, n, n, entry) || !EntriesPointAtRecords(a, entry)) return 0;
    std::vector<RecordHead> renumber;
    if (keyBound > 0 &&
        !CollectRecords(
            f, a, [&](const RecordHead& h) { return h.Live() && h.key >= keyBound; }, renumber))
        return 0;
    if (!WriteEntries(f, a, n, {kNoRecord})) return 0;
    const std::int64_t freed = MarkDeleted(f, a, entry[0]);
    if (freed < 0) return 0;
    for (const RecordHead& h : renumber) {
        // The heads were gathered while this record was still live. Writing its old key less 1
        // would overwrite the deletion mark and revive it.
        if (entry[0] != kNoRecord && h.pos == a.dataBase + entry[0]) continue;  // now deleted
        if (!StoreWriteI32(f, h.pos, h.key - 1)) return 0;
    }
    a.liveBytes -= static_cast<std::int32_t>(freed);
    f.header.SetRecord(a);
    return 1;
}

// An area that does not exist has no keys to shift and counts as success. With bound 5 and delta
// 1, keys 4, 5 and 7 become 4, 6 and 8; entries and the descriptor do not change, since keys are
// rewritten in place.
int ShiftAreaKeys(DataSetFile& f, int areaId, std::int32_t keyBound, std::int32_t delta) {
    if (!IsRecordAreaId(areaId)) return 0;
    if (!f.header.Record(areaId).Exists()) return 1;
    RecordArea a;
    if (!LoadRecordArea(f, areaId, a)) return 0;
    std::vector<RecordHead> shift;
    if (!CollectRecords(
            f, a, [&](const RecordHead& h) { return h.Live() && h.key >= keyBound; }, shift))
        return 0;
    for (const RecordHead& h : shift)
        if (!StoreWriteI32(f, h.pos, h.key + delta)) return 0;
    return 1;
}

// Area 30 keys are slot numbers, so this follows a shift of the slots from firstCase on. The entry
// numbers held in the slots stay valid because the index is not touched.
int ShiftOpenTextKeys(DataSetFile& f, std::int32_t firstCase, std::int32_t delta) {
    if (!f.header.Record(kOpenTextArea).Exists()) return 1;
    RecordArea a;
    if (!LoadRecordArea(f, kOpenTextArea, a)) return 0;
    std::vector<RecordHead> shift;
    if (!CollectRecords(
            f, a, [&](const RecordHead& h) { return h.Live() && h.key >= firstCase; }, shift))
        return 0;
    for (const RecordHead& h : shift)
        if (!StoreWriteI32(f, h.pos, h.key + delta)) return 0;
    return 1;
}

// Gives the raw entry: -9999 is a success here, and the offset is not checked against the data
// region.
int ReadAreaEntry(DataSetFile& f, int areaId, std::int32_t n, std::int32_t& rel) {
    RecordArea a;
    if (!LoadRecordArea(f, areaId, a) || n < 1 || n > a.count) return 0;
    std::vector<std::int32_t> e;
    if (!ReadEntries(f, a, n, n, e)) return 0;
    rel = e[0];
    return 1;
}

int ReadAreaRecord(DataSetFile& f, int areaId, std::int32_t n, AreaRecord& out) {
    RecordArea a;
    std::int32_t rel = kNoRecord;
    if (!LoadRecordArea(f, areaId, a) || ReadAreaEntry(f, areaId, n, rel) != 1) return -1;
    if (rel == kNoRecord) return 0;
    RecordHead h;
    // The head check bounds the length by writePos, so a damaged length is refused before it can
    // size the buffer below.
    if (!ReadRecordHead(f, a, rel, h)) return -1;
    out.key = h.key;
    out.bytes.resize(static_cast<std::size_t>(h.length));
    return StoreRead(f, h.pos + kRecordHeadBytes, out.bytes.data(), out.bytes.size()) ? 1 : -1;
}

}  // namespace tb
