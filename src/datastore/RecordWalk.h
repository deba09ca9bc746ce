// Walking the records of a record area in file order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "datastore/DataSetFile.h"

namespace tb {

struct RecordHead {
    std::int64_t pos = 0;     // file offset of the record's key
    std::int32_t key = 0;     // -9999 (below 0) for a deleted record
    std::int32_t length = 0;  // payload bytes after the 8-byte head
    bool Live() const { return key >= 0; }
    std::int64_t End() const { return pos + 8 + length; }
};

// Visits the records from the data base to the write position. Returns false when a read
// failed, a record's length is negative or runs past the write position (`why` then says
// where), or the visitor returned false. The descriptor must have passed RecordAreaValid.
bool WalkRecords(DataSetFile& f, const RecordArea& a,
                 const std::function<bool(const RecordHead&)>& visit, std::string* why = nullptr);

}  // namespace tb
