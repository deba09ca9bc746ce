/*
 * Appends record areas behind the used end of the file. AppendRecordArea writes the file first and
 * then changes the header image; CreateRecordArea chooses the sizes, may append a partner area as
 * well, and writes the header. It keeps a copy of the header, so a failure at any step takes back
 * both areas in the image.
 */
#include "datastore/RecordAreaCreate.h"

#include <algorithm>
#include <vector>

#include "datastore/RecordAreaOps.h"
#include "datastore/StoreIo.h"

namespace tb {

namespace {

constexpr std::int32_t kPhraseListData = 481;

bool IsPartnerOf(int areaId, int partnerId) {
    return (areaId == kPhraseArea && partnerId == kPhraseTextArea) ||
           (areaId == kShortPhraseArea && partnerId == kShortPhraseTextArea);
}

}  // namespace

int AppendRecordArea(DataSetFile& f, int areaId, std::int32_t capacity, std::int32_t count,
                     std::int32_t dataSize) {
    if (RecordAreaSlot(areaId) < 0 || f.header.Record(areaId).Exists() || capacity < 0 ||
        count < 0 || count > capacity || dataSize < 1 || !UsedEndValid(f))
        return 0;
    // With a used end of 999, capacity 10 and 41 data bytes, the index starts at 1000, the data at
    // 1040, and the area ends at 1080.
    const std::int64_t start = static_cast<std::int64_t>(f.header.UsedEnd()) + 1;
    const std::int64_t base = start + 4 * static_cast<std::int64_t>(capacity);
    const std::int64_t end = base + dataSize - 1;
    // The end marker is an i32 starting at the area's last byte, so it reaches three bytes past
    // end and must fit too.
    if (end + 4 > kMaxFilePos) return 0;

    // Index entries beyond count are not filled; they gain meaning when count grows over them.
    std::vector<std::uint8_t> entries(4 * static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) le::PutI32(&entries[4 * i], kNoRecord);
    if (!StoreWrite(f, start, entries.data(), entries.size()) ||
        !StoreWriteI32(f, end, kEndMarkerGrowth))
        return 0;
    RecordArea a = f.header.Record(areaId);
    InitRecordArea(a, static_cast<std::int32_t>(start), dataSize, 0, count, capacity,
                   static_cast<std::int32_t>(base));
    f.header.SetRecord(a);
    f.header.SetUsedEnd(static_cast<std::int32_t>(end));
    return 1;
}

int CreateRecordArea(DataSetFile& f, int areaId, int partnerId) {
    const DataSetHeader saved = f.header;
    const std::int32_t V = f.header.VarCapacity();
    const std::int32_t vars = std::max<std::int32_t>(f.header.NumVars(), 0);
    bool made = false;
    if (areaId == kOpenTextArea) {
        const std::int64_t C = f.header.CaseCapacity();
        // The size is bounded in 64 bits before the casts: C = 100 gives 2001 bytes. A capacity of
        // 0 still gives the one data byte that AppendRecordArea demands.
        made = C >= 0 && 20 * C + 1 <= kMaxFilePos &&
               AppendRecordArea(f, areaId, static_cast<std::int32_t>(C), 0,
                                static_cast<std::int32_t>(20 * C + 1)) == 1;
    } else if (areaId == kPhraseArea || areaId == kShortPhraseArea) {
        // Room for one more entry than the variables, so the index never starts overfull.
        const std::int32_t capacity = vars < V ? V : vars + kGrowthEntries;
        // A wrong partner is refused before anything is appended.
        made = (partnerId == 0 || IsPartnerOf(areaId, partnerId)) &&
               AppendRecordArea(f, areaId, capacity, vars, kPhraseListData) == 1;
        // The first append has moved the used end, so the partner starts right behind the new
        // area.
        if (made && partnerId != 0 && !f.header.Record(partnerId).Exists())
            made = AppendRecordArea(f, partnerId, V, 0, 16 * V + 1) == 1;
    }
    if (made && f.WriteHeader() == 0) return 1;
    // Bytes already appended stay in the file but lie behind the restored used end, where a later
    // append writes over them.
    f.header = saved;
    return 0;
}

}  // namespace tb
