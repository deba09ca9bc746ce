#include <unordered_map>

#include "datastore/FileMove.h"
#include "datastore/RecordAreaAccess.h"
#include "datastore/RecordAreaOps.h"
#include "datastore/StoreIo.h"

namespace tb {

// Index entries are found through the index itself rather than through the record keys, so an
// entry follows its record even where a key does not match its entry number.
int CompactArea(DataSetFile& f, int areaId) {
    RecordArea a;
    if (areaId >= 20 || !LoadRecordArea(f, areaId, a)) return 0;
    std::vector<RecordHead> records;
    if (!CollectRecords(
            f, a, [](const RecordHead&) { return true; }, records))
        return 0;
    std::vector<std::int32_t> index;
    if (!ReadEntries(f, a, 1, a.count, index)) return 0;

    // Which entries point at each record; an entry that points anywhere else (into a record,
    // or past the written ones) means the index does not describe the area: leave it alone.
    std::unordered_map<std::int64_t, std::vector<std::size_t>> entriesAt;
    for (const RecordHead& h : records) entriesAt[h.pos];
    for (std::size_t i = 0; i < index.size(); ++i) {
        if (index[i] == kNoRecord) continue;
        auto it = entriesAt.find(static_cast<std::int64_t>(a.dataBase) + index[i]);
        if (it == entriesAt.end()) return 0;
        it->second.push_back(i);
    }

    std::int64_t dst = a.dataBase;
    bool indexChanged = false;
    for (const RecordHead& h : records) {
        const std::vector<std::size_t>& pointing = entriesAt[h.pos];
        if (!h.Live()) {
            // An entry left on a deleted record would point at foreign bytes after the move.
            for (std::size_t i : pointing) index[i] = kNoRecord;
            indexChanged = indexChanged || !pointing.empty();
            continue;
        }
        const std::int64_t size = h.End() - h.pos;
        if (h.pos != dst) {
            if (!MoveFileBytes(f, h.pos, dst, size)) return 0;
            for (std::size_t i : pointing) index[i] = static_cast<std::int32_t>(dst - a.dataBase);
            indexChanged = indexChanged || !pointing.empty();
        }
        dst += size;
    }
    if (indexChanged && !WriteEntries(f, a, 1, index)) return 0;
    a.writePos = static_cast<std::int32_t>(dst);
    a.liveBytes = static_cast<std::int32_t>(dst - a.dataBase);
    f.header.SetRecord(a);
    return 1;
}

}  // namespace tb
