// Bounded reading and writing of the records that hold a variable's labels, phrases and texts:
// the per-variable pair lists of areas 10 to 13, the texts of areas 14, 20 to 22 and the
// recode heads of area 15. Every position, count and length comes from the file and is
// checked against the area before it is used; what does not fit is "damaged".
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "datastore/DataSetFile.h"

namespace tb {

// At most this many labels are read for one variable.
inline constexpr int kMaxLabels = 101;
// At most this many phrases (and short phrases) per variable.
inline constexpr int kMaxPhrases = 7;
inline constexpr int kPhraseBytes = 120;      // record of area 21: 119 characters and a NUL
inline constexpr int kShortPhraseBytes = 48;  // record of area 22: 47 characters and a NUL
inline constexpr int kLongLabelMax = 511;     // characters of a long label kept in memory
inline constexpr int kPairBytes = 8;          // (f32 value, i32 number)

// Shown once by an operation that met a record it cannot read.
inline constexpr char kDamagedTextsMessage[] =
    "Problem with reading category labels or texts -- file may be damaged.";
void ReportDamagedTexts();

// While one lives, ReportDamagedTexts only takes note; the outermost shows the message once
// when it ends. Operations that read many records hold one so the user sees one message.
class OneDamageReport {
public:
    OneDamageReport();
    ~OneDamageReport();
    OneDamageReport(const OneDamageReport&) = delete;
    OneDamageReport& operator=(const OneDamageReport&) = delete;
};

enum class Found { None, Record, Damaged };

struct TextRecord {
    std::int32_t key = 0;
    std::vector<std::uint8_t> bytes;  // the first `cap` bytes of the payload at most
};

// The record of entry n of a record area, at most `cap` payload bytes. None when the area does
// not exist, n lies beyond its entries or the entry holds -9999; Damaged when the descriptor
// or the entry does not describe the area or a read failed. With `entryMustExist` (an entry
// number taken from a pair list) an entry beyond the count or holding -9999 is Damaged too.
Found ReadEntryRecord(DataSetFile& f, int areaId, std::int32_t n, std::size_t cap, TextRecord& out,
                      bool entryMustExist = false);

struct AreaPair {
    float value = 0;
    std::int32_t number = 0;
};

// Variable n's pair list in a per-variable area (10 to 13), at most maxPairs pairs. None when
// it has none; Damaged also when the record's key is not n.
Found ReadPairList(DataSetFile& f, int areaId, std::int32_t n, int maxPairs,
                   std::vector<AreaPair>& out);

// Text of a record payload up to its first NUL, at most maxChars characters.
std::string PayloadText(std::span<const std::uint8_t> bytes, std::size_t maxChars);

std::vector<std::uint8_t> EncodePairs(const std::vector<AreaPair>& pairs);

// Writes variable n's record of a per-variable area: over its entry when `replace` is set and
// the entry exists, otherwise as a new entry n (later entries move up). Empty bytes store an
// entry of -9999. 1 on success, 0 on failure.
int PutVarEntry(DataSetFile& f, int areaId, std::int32_t n, std::span<const std::uint8_t> bytes,
                bool replace);

}  // namespace tb
