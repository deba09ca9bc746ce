// The head of a derived variable's stored recode: the first 56 bytes of its area-15 record.
// The store reads only this head; the rest of the record belongs to the recoding code.
#pragma once

#include <array>
#include <cstdint>

#include "datastore/Bytes.h"
#include "datastore/DataSetFile.h"

namespace tb {

struct RecodeHeader {
    static constexpr int kBytes = 56;
    std::array<std::uint8_t, kBytes> bytes{};

    // The fourth i32: the recode kind, 0 = no recode.
    std::int32_t Kind() const { return le::I32(&bytes[12]); }
    void SetKind(std::int32_t k) { le::PutI32(&bytes[12], k); }
};

// Reads the head of variable n's recode record into out. Returns 1 when it was read; 0 when the
// variable has no record, -1 (after kDamagedTextsMessage) when the record is shorter than a
// head, belongs to another variable or cannot be read; in both cases only out's kind is set,
// to 0.
int GetRecodeHeader(DataSetFile& f, std::int32_t n, RecodeHeader& out);

}  // namespace tb
