// Record areas: an index of i32 entries (a record's offset relative to the data base, or -9999
// for none) followed by a data region of records [i32 key][i32 length][length bytes]. Records
// are appended at the write position; a replaced or deleted record keeps its bytes with key
// -9999 until the area is compacted. In the per-variable areas (10..15) entry n belongs to
// variable n and its record's key is n.
//
// Entries are 1-based. Inserts, replaces and deletes change the descriptor in the header image
// and leave writing the header to the caller (growths write it themselves). They return 1 on
// success and 0 on failure: a growth failed, a write failed (the working copy is then marked
// damaged), the descriptor or an entry does not describe the file, or n is out of range. On
// failure the descriptor in the header image is left as it was.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "datastore/DataSetFile.h"

namespace tb {

// Index entries and elements added by one growth.
inline constexpr std::int32_t kGrowthEntries = 20;

// Inserts entry n (1 <= n <= count + 1) for the record [key][bytes]: entries n..count move up
// one place and the records they point at get key + 1 (unless deleted). Empty bytes insert an
// entry of -9999 and store nothing. The index grows by 20 entries when count + 1 reaches its
// capacity; the data region grows by max(10 x length + 80, the shortfall), or for an entry
// appended with a key at or above the number of variables by the proportional estimate
// |V| / key x size x 1.02 - size when that is larger.
int InsertAreaRecord(DataSetFile& f, int areaId, std::span<const std::uint8_t> bytes,
                     std::int32_t n, std::int32_t key);

// Gives entry n (1 <= n <= count) a new record [key][bytes] at the write position, or -9999
// for empty bytes; the old record, if any, is marked deleted and leaves the live bytes.
int ReplaceAreaRecord(DataSetFile& f, int areaId, std::span<const std::uint8_t> bytes,
                      std::int32_t n, std::int32_t key);

// Removes entry n: its record is marked deleted, entries n+1..count move down one place and
// their records get key - 1.
int DeleteAreaEntry(DataSetFile& f, int areaId, std::int32_t n);

// Sets entry n to -9999 and marks its record deleted; the entry stays. With keyBound above 0,
// every live record whose key is at or above keyBound gets key - 1.
int DeleteAreaRecord(DataSetFile& f, int areaId, std::int32_t n, std::int32_t keyBound);

// When the area exists, adds delta to the key of every live record whose key is at or above
// keyBound: the insert case of DeleteAreaRecord's key bound, for the areas whose records are
// keyed by a variable (20, 21, 22) when a variable is inserted before them. 1 also when the
// area does not exist.
int ShiftAreaKeys(DataSetFile& f, int areaId, std::int32_t keyBound, std::int32_t delta);

// When area 30 exists, adds delta to the key of every live record whose key is at or above
// firstCase (cases were inserted or deleted before those slots). 1 also when it does not exist.
int ShiftOpenTextKeys(DataSetFile& f, std::int32_t firstCase, std::int32_t delta);

// Drops the deleted records of an area with an id below 20 in place: live records move down in
// file order and the index entries that point at them follow. The write position becomes the
// end of the last live record.
int CompactArea(DataSetFile& f, int areaId);

struct AreaRecord {
    std::int32_t key = 0;
    std::vector<std::uint8_t> bytes;
};

// Index entry n (1 <= n <= count): 1 with the relative offset or -9999 in rel; 0 when n is out
// of range, the descriptor is not sound or the read failed.
int ReadAreaEntry(DataSetFile& f, int areaId, std::int32_t n, std::int32_t& rel);

// The record of entry n: 1 with its key and payload, 0 when the entry holds none, -1 when n is
// out of range, the entry points outside the written records, or a read failed.
int ReadAreaRecord(DataSetFile& f, int areaId, std::int32_t n, AreaRecord& out);

}  // namespace tb
