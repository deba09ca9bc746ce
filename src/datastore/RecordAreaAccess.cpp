/*
 * Moves index entries and records between memory and the file for the record-area operations. A
 * caller loads the descriptor, reads entries, checks their offsets and then follows them to record
 * heads; offsets count from the area's dataBase, and writePos bounds the used data. These
 * functions leave the descriptor in the header image alone, so counts and positions are the
 * caller's to update.
 */
#include "datastore/RecordAreaAccess.h"

#include "datastore/StoreIo.h"

namespace tb {

bool LoadRecordArea(DataSetFile& f, int areaId, RecordArea& a) {
    if (!IsRecordAreaId(areaId)) return false;
    a = f.header.Record(areaId);
    return RecordAreaValid(f, a);
}

bool ReadEntries(DataSetFile& f, const RecordArea& a, std::int32_t first, std::int32_t last,
                 std::vector<std::int32_t>& out) {
    out.clear();
    // The empty range passes before the bounds check, so an append can ask for entries count + 1
    // to count and get none.
    if (last < first) return true;
    if (first < 1 || last > a.capacity) return false;
    std::vector<std::uint8_t> raw(4 * static_cast<std::size_t>(last - first + 1));
    if (!StoreRead(f, EntryPos(a, first), raw.data(), raw.size())) return false;
    out.resize(raw.size() / 4);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = le::I32(&raw[4 * i]);
    return true;
}

bool WriteEntries(DataSetFile& f, const RecordArea& a, std::int32_t first,
                  const std::vector<std::int32_t>& values) {
    if (values.empty()) return true;
    // The sum is taken in 64 bits, so a long list cannot wrap around and pass the check.
    if (first < 1 || first - 1 + static_cast<std::int64_t>(values.size()) > a.capacity)
        return false;
    std::vector<std::uint8_t> raw(4 * values.size());
    for (std::size_t i = 0; i < values.size(); ++i) le::PutI32(&raw[4 * i], values[i]);
    return StoreWrite(f, EntryPos(a, first), raw.data(), raw.size());
}

bool EntriesPointAtRecords(const RecordArea& a, const std::vector<std::int32_t>& rels) {
    // With dataBase 1000 and writePos 1040 the limit is 32: a head at 1032 ends at 1039, the last
    // used byte.
    const std::int64_t limit = static_cast<std::int64_t>(a.writePos) - a.dataBase - 8;
    for (std::int32_t rel : rels)
        if (rel != kNoRecord && (rel < 0 || rel > limit)) return false;
    return true;
}

bool ReadRecordHead(DataSetFile& f, const RecordArea& a, std::int32_t rel, RecordHead& h) {
    // The entry check accepts -9999 as a valid value, so it is refused here separately. h may be
    // partly filled when the result is false.
    if (!EntriesPointAtRecords(a, {rel}) || rel == kNoRecord) return false;
    std::uint8_t raw[8];
    h.pos = static_cast<std::int64_t>(a.dataBase) + rel;
    if (!StoreRead(f, h.pos, raw, 8)) return false;
    h.key = le::I32(raw);
    h.length = le::I32(raw + 4);
    return h.length >= 0 && h.End() <= a.writePos;
}

// Checks no bounds: the caller must have made room at pos and advances writePos itself.
bool WriteRecord(DataSetFile& f, std::int64_t pos, std::int32_t key,
                 std::span<const std::uint8_t> bytes) {
    std::uint8_t head[8];
    le::PutI32(head, key);
    le::PutI32(head + 4, static_cast<std::int32_t>(bytes.size()));
    return StoreWrite(f, pos, head, 8) && StoreWrite(f, pos + 8, bytes.data(), bytes.size());
}

bool CollectRecords(DataSetFile& f, const RecordArea& a,
                    const std::function<bool(const RecordHead&)>& pick,
                    std::vector<RecordHead>& out) {
    out.clear();
    // The callback returns true for unpicked records too, so the walk goes on to the end.
    // Gathering heads first lets callers change keys after the walk, not during it.
    return WalkRecords(f, a, [&](const RecordHead& h) {
        if (pick(h)) out.push_back(h);
        return true;
    });
}

}  // namespace tb
