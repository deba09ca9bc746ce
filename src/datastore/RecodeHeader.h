// The head of a derived variable's stored recode: the first 56 bytes of its area-15 record.
// The store reads only this head; the rest of the record belongs to the recoding code.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "datastore/Bytes.h"
#include "datastore/DataSetFile.h"

namespace tb {

struct RecodeHeader {
    static constexpr int kBytes = 56;
    std::array<std::uint8_t, kBytes> bytes{};

    static constexpr int kLabels = 3;
    static constexpr int kLabelBytes = 11;  // up to 10 characters and a NUL

    // Entries of list 1 (sources), 2 (dependents) and 3 (selection), which = 1 ... 3.
    std::int32_t Count(int which) const { return le::I32(&bytes[4 * (which - 1)]); }
    void SetCount(int which, std::int32_t n) { le::PutI32(&bytes[4 * (which - 1)], n); }
    // The fourth i32: the recode kind, 0 = no recode.
    std::int32_t Kind() const { return le::I32(&bytes[12]); }
    void SetKind(std::int32_t k) { le::PutI32(&bytes[12], k); }
    // Missing-data label i (0 ... 2) up to its NUL; empty = unused.
    std::string Label(int i) const;
    // Stores label i cut to 10 characters, NUL-filled.
    void SetLabel(int i, std::string_view text);
    std::int32_t LabelCount() const { return le::I32(&bytes[52]); }
    void SetLabelCount(std::int32_t n) { le::PutI32(&bytes[52], n); }
    // The three labels empty and the label count 0.
    void ClearMissingLabels();

    bool operator==(const RecodeHeader&) const = default;
};

// Reads the head of variable n's recode record into out. Returns 1 when it was read; 0 when the
// variable has no record, -1 (after kDamagedTextsMessage) when the record is shorter than a
// head, belongs to another variable or cannot be read; in both cases only out's kind is set,
// to 0.
int GetRecodeHeader(DataSetFile& f, std::int32_t n, RecodeHeader& out);

}  // namespace tb
