/*
 * Finds and reads the six texts stored behind a variable's record in the old format.
 * ReadOldVarBlock must come first: it follows the variable's descriptor entry to the record and
 * collects the text lengths and start that ReadOldVarText needs.
 */
#include "datastore/OldVarTexts.h"

#include <algorithm>

#include "datastore/StoreIo.h"

namespace tb {

Found ReadOldVarBlock(DataSetFile& f, std::int32_t n, OldVarBlock& out) {
    out = {};
    if (n < 1 || n > f.header.NumVars()) return Found::None;
    const std::int64_t size = StoreFileSize(f);
    const std::int64_t entry = static_cast<std::int64_t>(f.header.DescriptorsStart()) + 4LL * n - 1;
    std::int32_t pos = 0;
    if (entry < 0 || entry + 4 > size || !StoreReadI32(f, entry, pos)) return Found::Damaged;
    // The stored position counts from 1, file offsets from 0.
    const std::int64_t record = static_cast<std::int64_t>(pos) - 1;
    const std::int64_t lengthsAt = record + VarRecordV3::kBytes;
    std::uint8_t raw[12];
    if (record < 0 || lengthsAt + 12 > size || !StoreRead(f, lengthsAt, raw, sizeof raw))
        return Found::Damaged;
    for (int i = 0; i < 6; ++i) {
        out.lengths[i] = le::I16(raw + 2 * i);
        // Refusing negative lengths ensures that the sum in ReadOldVarText only moves forward.
        if (out.lengths[i] < 0) return Found::Damaged;
    }
    out.textStart = lengthsAt + 12;
    return Found::Record;
}

Found ReadOldVarText(DataSetFile& f, const OldVarBlock& block, int i, std::size_t cap,
                     std::string& out) {
    out.clear();
    if (i < 0 || i > 5) return Found::None;
    std::int64_t at = block.textStart;
    // Texts lie end to end: with lengths 8 and 40, text 2 starts 48 bytes after textStart.
    for (int k = 0; k < i; ++k) at += block.lengths[k];
    const std::size_t n = std::min(static_cast<std::size_t>(block.lengths[i]), cap);
    if (n == 0) return Found::None;
    // Only the part left after cap has to lie inside the file.
    if (at + static_cast<std::int64_t>(n) > StoreFileSize(f)) return Found::Damaged;
    out.resize(n);
    return StoreRead(f, at, out.data(), n) ? Found::Record : Found::Damaged;
}

}  // namespace tb
