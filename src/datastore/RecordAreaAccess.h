// Low-level pieces of the record-area operations: the descriptor, index entries and record
// heads, each checked against the area before use.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "datastore/DataSetFile.h"
#include "datastore/RecordWalk.h"

namespace tb {

// The descriptor of areaId from the header image, when the id is a record area's and the
// descriptor passes RecordAreaValid.
bool LoadRecordArea(DataSetFile& f, int areaId, RecordArea& a);

// Offset of index entry n (1-based).
inline std::int64_t EntryPos(const RecordArea& a, std::int64_t n) {
    return static_cast<std::int64_t>(a.indexStart) + 4 * (n - 1);
}

// Entries first..last (empty when last < first).
bool ReadEntries(DataSetFile& f, const RecordArea& a, std::int32_t first, std::int32_t last,
                 std::vector<std::int32_t>& out);
// Writes the values as entries first, first + 1, ...
bool WriteEntries(DataSetFile& f, const RecordArea& a, std::int32_t first,
                  const std::vector<std::int32_t>& values);

// Every value is -9999 or the offset of a whole record head before the write position.
bool EntriesPointAtRecords(const RecordArea& a, const std::vector<std::int32_t>& rels);

// The head of the record at rel; false when it does not lie whole before the write position.
bool ReadRecordHead(DataSetFile& f, const RecordArea& a, std::int32_t rel, RecordHead& h);

// Writes [key][length][bytes] at pos.
bool WriteRecord(DataSetFile& f, std::int64_t pos, std::int32_t key,
                 std::span<const std::uint8_t> bytes);

// The heads of the records that `pick` chooses, in file order; false when the walk fails.
bool CollectRecords(DataSetFile& f, const RecordArea& a,
                    const std::function<bool(const RecordHead&)>& pick,
                    std::vector<RecordHead>& out);

}  // namespace tb
