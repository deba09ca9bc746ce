// The texts that follow a variable's descriptor in an old-version file: six i16 lengths after
// the 22-byte record, then the texts in turn (0 the description, 1 the 3-byte label entries,
// 2 ... 5 the others).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "datastore/DataSetFile.h"
#include "datastore/VarAreaRead.h"

namespace tb {

struct OldVarBlock {
    std::array<std::int16_t, 6> lengths{};
    std::int64_t textStart = 0;  // offset of text 0
};

// Finds variable n's descriptor through the pointer table (header 220, 1-based positions) and
// reads the six lengths. Damaged when a position or a length does not fit the file.
Found ReadOldVarBlock(DataSetFile& f, std::int32_t n, OldVarBlock& out);

// Text i (0 ... 5) of the block, at most `cap` bytes of it.
Found ReadOldVarText(DataSetFile& f, const OldVarBlock& block, int i, std::size_t cap,
                     std::string& out);

}  // namespace tb
