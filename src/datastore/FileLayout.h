// The bytes of the native data-set file: the 2496-byte header, the area descriptors, the
// variable descriptors and the markers. Everything is decoded and encoded explicitly in
// little-endian order; nothing here touches a file.
#pragma once

#include "datastore/Bytes.h"

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace tb {

inline constexpr int kHeaderSize = 2496;
inline constexpr int kV3CommonSize = 282;    // bytes shared by the old and current headers
inline constexpr int kV3HeaderSize = 372;    // 282 + the 90-byte extension
inline constexpr std::int32_t kPoolStart = 2506;
inline constexpr std::int32_t kNoRecord = -9999;
inline constexpr std::int32_t kEndMarkerNew = -99999;    // written by creation and rebuild
inline constexpr std::int32_t kEndMarkerGrowth = -9999;  // written after a growth
inline constexpr std::int32_t kDefaultNoValueCode = -32763;
inline constexpr std::uint32_t kNewFileTaskMask = 0x3FDDE;
inline constexpr int kDefaultCaseCapacity = 100;
inline constexpr int kDefaultVarCapacity = 25;
inline constexpr int kNameLength = 10;
inline constexpr int kShortLabelLength = 10;
inline constexpr int kShortLabelPoolSlots = 100;
inline constexpr int kMissingNameCount = 6;

inline constexpr std::uint32_t kMissingF32Bits = 0xE2432809u;
inline constexpr std::uint64_t kMissingF64Bits = 0xC448650120000000ull;
inline constexpr std::uint32_t kFreeSlotBits = 0xC61C3C00u;    // -9999.0f
inline constexpr std::uint32_t kEmptyVarBits = 0xC2CE0000u;    // -103.0f
inline constexpr float kMissing = std::bit_cast<float>(kMissingF32Bits);        // -9.0e20f
inline constexpr double kMissingD = std::bit_cast<double>(kMissingF64Bits);     // kMissing widened
inline constexpr float kFreeSlot = -9999.0f;
inline constexpr float kEmptyVarMarker = -103.0f;

static_assert(static_cast<double>(kMissing) == kMissingD);
static_assert(std::bit_cast<std::uint32_t>(kFreeSlot) == kFreeSlotBits);
static_assert(std::bit_cast<std::uint32_t>(kEmptyVarMarker) == kEmptyVarBits);

inline bool IsMissing(float v) { return std::bit_cast<std::uint32_t>(v) == kMissingF32Bits; }
inline bool IsMissing(double v) { return std::bit_cast<std::uint64_t>(v) == kMissingF64Bits; }

// How a variable's values are stored (the 0-9 code of the descriptor).
enum class StorageKind : int {
    Code4 = 0,          // 4-bit codes, value - minimum + 1
    Code8 = 1,          // 8-bit codes
    Int16 = 2,          // obsolete 16-bit integers
    Float32 = 3,
    Float64 = 4,
    NoValues = 5,
    MultiResponse = 6,  // answer characters
    DateText = 7,
    FixedText = 8,
    OpenText = 9,       // entry number of a text in area 30
};

inline bool IsValidKind(int k) { return k >= 0 && k <= 9; }
inline bool IsTextKind(StorageKind k) {
    return k == StorageKind::MultiResponse || k == StorageKind::DateText ||
           k == StorageKind::FixedText;
}

// Bytes of one variable's block for case capacity C (width for the text kinds).
std::int64_t BlockSize(StorageKind kind, std::int32_t caseCapacity, std::int32_t width);

// Bytes the values of C cases of a kind occupy (kind 0: two a byte; kind 5: none).
std::int64_t ColumnBytes(StorageKind kind, std::int64_t C, std::int32_t width);

// Fixed-area descriptor (28 bytes): ids 0 (case data), 1 (names), 2 (short labels),
// 3 (variable descriptors).
struct FixedArea {
    std::int32_t id = 0;
    std::int32_t start = 0;     // offset of element 1
    std::int32_t end = 0;       // start + size - 1
    std::int32_t size = 0;
    std::int32_t elemSize = 0;
    std::int32_t inUse = 0;
    std::int32_t capacity = 0;  // in elements

    static constexpr int kBytes = 28;
    static FixedArea Decode(const std::uint8_t* p);
    void Encode(std::uint8_t* p) const;
    bool operator==(const FixedArea&) const = default;
};

// Record-area descriptor (36 bytes): ids 10..15, 20..22, 30.
struct RecordArea {
    std::int32_t id = 0;
    std::int32_t indexStart = 0;  // offset of index entry 1; 0 = area does not exist
    std::int32_t end = 0;         // offset of the last byte of the data region
    std::int32_t count = 0;       // index entries in use
    std::int32_t capacity = 0;    // index capacity
    std::int32_t dataBase = 0;    // = indexStart + 4 * capacity
    std::int32_t liveBytes = 0;   // sum of 8 + length over live records
    std::int32_t dataSize = 0;
    std::int32_t writePos = 0;    // where the next record is appended

    static constexpr int kBytes = 36;
    static RecordArea Decode(const std::uint8_t* p);
    void Encode(std::uint8_t* p) const;
    bool Exists() const { return indexStart != 0; }
    bool operator==(const RecordArea&) const = default;
};

inline constexpr std::array<int, 10> kRecordAreaIds = {10, 11, 12, 13, 14, 15, 20, 21, 22, 30};
// Slot 0..9 of a record-area id in the header, or -1.
int RecordAreaSlot(int id);

// Fixed-area ids.
inline constexpr int kCaseDataArea = 0;    // case-data pool, then the case-location table
inline constexpr int kNamesArea = 1;       // 10-character variable names
inline constexpr int kLabelPoolArea = 2;   // short-label pool, 10 characters a slot
inline constexpr int kDescriptorArea = 3;  // VarRecord of each variable
// Record-area ids.
inline constexpr int kLabelArea = 10;            // per variable: (value, label slot) pairs
inline constexpr int kLongLabelPairArea = 11;    // per variable: (value, area-20 entry) pairs
inline constexpr int kPhraseArea = 12;           // per variable: (ordinal, area-21 entry) pairs
inline constexpr int kShortPhraseArea = 13;      // per variable: (ordinal, area-22 entry) pairs
inline constexpr int kDescriptionArea = 14;      // per variable: description text with its NUL
inline constexpr int kRecodeArea = 15;           // per variable: stored recode record
inline constexpr int kLongLabelTextArea = 20;    // appended: one long category label
inline constexpr int kPhraseTextArea = 21;       // appended: one phrase
inline constexpr int kShortPhraseTextArea = 22;  // appended: one short phrase
inline constexpr int kOpenTextArea = 30;         // appended: one open-ended text, key = case slot
// Record areas whose index entry n belongs to variable n and whose record key is n.
inline bool IsPerVariableArea(int id) { return id >= 10 && id <= 15; }
// Every record of an area starts with [i32 key][i32 length].
inline constexpr int kRecordHeadBytes = 8;

// Variable descriptor in fixed area 3 (76 bytes).
struct VarRecord {
    std::int32_t number = 0;
    std::int32_t kind = 0;
    std::int32_t width = 0;
    float minimum = kMissing;
    float maximum = kMissing;
    float foundMin = kMissing;
    float foundMax = kMissing;
    std::int32_t rangeCheck = 0;
    float numCategories = 0;        // for kind 7 the date format
    std::int32_t hasLabels = 0;
    std::int32_t labelsTouched = 0; // cleared whenever the short labels are rewritten
    std::int32_t hasShortPhrases = 0;
    std::int32_t hasPhrases = 0;
    std::array<std::uint8_t, 8> bytes52{};
    std::int32_t recodeKind = 0;
    std::array<std::uint8_t, 12> bytes64{};

    static constexpr int kBytes = 76;
    static VarRecord Decode(const std::uint8_t* p);
    void Encode(std::uint8_t* p) const;
    bool operator==(const VarRecord&) const = default;
};

// Old-version variable descriptor (22 bytes).
struct VarRecordV3 {
    std::int16_t number = 0;
    std::int16_t reserved = 0;
    std::int16_t kind = 0;
    std::int16_t width = 0;
    float minimum = 0;
    float maximum = 0;
    std::int16_t rangeCheck = 0;
    std::int32_t numCategories = 0;

    static constexpr int kBytes = 22;
    static VarRecordV3 Decode(const std::uint8_t* p);
    void Encode(std::uint8_t* p) const;
    bool operator==(const VarRecordV3&) const = default;
};

class DataSetHeader;

// Fills a fixed-area descriptor (its id is left as it is): end = start + size - 1.
void InitFixedArea(FixedArea& a, std::int32_t start, std::int32_t size, std::int32_t inUse,
                   std::int32_t capacity, std::int32_t elemSize);
// Fills a record-area descriptor (its id is left as it is): the data region runs from the data
// base for dataSize bytes, and the next record goes right after the live bytes.
void InitRecordArea(RecordArea& a, std::int32_t indexStart, std::int32_t dataSize,
                    std::int32_t liveBytes, std::int32_t count, std::int32_t capacity,
                    std::int32_t dataBase);
// Writes the ids 0..3 and 10..15, 20..22, 30 into the ten area descriptors of the header.
void SetAreaIds(DataSetHeader& h);

// The header as its 2496-byte image, with typed accessors. The image is the truth: fields the
// program does not interpret stay exactly as read.
class DataSetHeader {
public:
    std::array<std::uint8_t, kHeaderSize> bytes{};

    // Fills the defaults of a new header (version 4, 100 cases, 25 variables, times = now).
    void SetDefaults();
    // Header 296 = now.
    void StampTime();

    // Generic access by offset.
    std::int16_t I16(int off) const { return le::I16(&bytes[off]); }
    std::int32_t I32(int off) const { return le::I32(&bytes[off]); }
    std::uint32_t U32(int off) const { return le::U32(&bytes[off]); }
    double F64(int off) const { return le::F64(&bytes[off]); }
    void SetI16(int off, std::int16_t v) { le::PutI16(&bytes[off], v); }
    void SetI32(int off, std::int32_t v) { le::PutI32(&bytes[off], v); }
    void SetU32(int off, std::uint32_t v) { le::PutU32(&bytes[off], v); }
    void SetF64(int off, double v) { le::PutF64(&bytes[off], v); }
    // Fixed-width text (raw bytes, as stored).
    std::string Text(int off, int len) const;
    // Writes s cut or padded with spaces to len bytes.
    void SetText(int off, int len, std::string_view s);
    // NUL-terminated text in a field of len bytes.
    std::string CText(int off, int len) const;
    // Writes s (cut to len - 1) and a NUL; the rest of the field is kept.
    void SetCText(int off, int len, std::string_view s);

    // Named fields.
    std::int32_t NumCases() const { return I32(0); }
    void SetNumCases(std::int32_t v) { SetI32(0, v); }
    std::int32_t CaseCapacity() const { return I32(4); }
    void SetCaseCapacity(std::int32_t v) { SetI32(4, v); }
    std::int16_t NumVars() const { return I16(8); }
    void SetNumVars(std::int16_t v) { SetI16(8, v); }
    std::int16_t VarCapacityRaw() const { return I16(10); }
    int VarCapacity() const { int v = I16(10); return v < 0 ? -v : v; }
    void SetVarCapacity(std::int16_t v) { SetI16(10, v); }
    std::int32_t V3LabelCount() const { return I32(12); }
    std::int16_t LabelSetting() const { return I16(18); }
    void SetLabelSetting(std::int16_t v) { SetI16(18, v); }
    std::int32_t NoValueCode() const { return I32(20); }
    void SetNoValueCode(std::int32_t v) { SetI32(20, v); }
    std::string Description() const { return Text(24, 80); }
    void SetDescription(std::string_view s) { SetText(24, 80, s); }
    std::int16_t CaseNameVar() const { return I16(104); }
    void SetCaseNameVar(std::int16_t v) { SetI16(104, v); }
    std::int16_t SpecialFile() const { return I16(108); }
    void SetSpecialFile(std::int16_t v) { SetI16(108, v); }
    std::int16_t MapAttached() const { return I16(112); }
    void SetMapAttached(std::int16_t v) { SetI16(112, v); }
    std::int16_t SubsetFile() const { return I16(114); }
    void SetSubsetFile(std::int16_t v) { SetI16(114, v); }
    std::int32_t NamesStart() const { return I32(216); }
    void SetNamesStart(std::int32_t v) { SetI32(216, v); }
    std::int32_t DescriptorsStart() const { return I32(220); }
    void SetDescriptorsStart(std::int32_t v) { SetI32(220, v); }
    std::int32_t CaseLocBase() const { return I32(224); }
    void SetCaseLocBase(std::int32_t v) { SetI32(224, v); }
    std::int32_t LabelPoolStart() const { return I32(228); }
    void SetLabelPoolStart(std::int32_t v) { SetI32(228, v); }
    std::int32_t PoolStart() const { return I32(236); }
    void SetPoolStart(std::int32_t v) { SetI32(236, v); }
    std::int32_t HalfCapacity() const { return I32(240); }
    void SetHalfCapacity(std::int32_t v) { SetI32(240, v); }
    std::int32_t FillMark() const { return I32(244); }
    void SetFillMark(std::int32_t v) { SetI32(244, v); }
    // Free-block list heads: list 0, 1, 2 for kinds 0, 1, 2; list 3 shared by kinds 3 and 9.
    std::int32_t FreeListHead(int list) const { return I32(256 + 4 * list); }
    void SetFreeListHead(int list, std::int32_t v) { SetI32(256 + 4 * list, v); }
    std::int16_t WeightVar() const { return I16(272); }
    void SetWeightVar(std::int16_t v) { SetI16(272, v); }
    std::string MapName() const { return Text(274, 8); }
    void SetMapName(std::string_view s) { SetText(274, 8, s); }
    double CreatedTime() const { return F64(288); }
    double StampedTime() const { return F64(296); }
    std::int16_t Version() const { return I16(304); }
    void SetVersion(std::int16_t v) { SetI16(304, v); }
    std::string MissingName(int k) const { return Text(310 + 10 * k, 10); }  // k = 0..5
    void SetMissingName(int k, std::string_view s) { SetText(310 + 10 * k, 10, s); }
    std::int16_t LabelSlotBase() const { return I16(372); }
    void SetLabelSlotBase(std::int16_t v) { SetI16(372, v); }
    std::int32_t Status() const { return I32(380); }
    void SetStatus(std::int32_t v) { SetI32(380, v); }
    std::int32_t CaseLocEntries() const { return I32(384); }
    void SetCaseLocEntries(std::int32_t v) { SetI32(384, v); }
    std::int32_t FreeSlots() const { return I32(388); }
    void SetFreeSlots(std::int32_t v) { SetI32(388, v); }
    std::string CaseListText() const { return CText(392, 512); }
    void SetCaseListText(std::string_view s) { SetCText(392, 512, s); }
    std::string VarListText() const { return CText(904, 512); }
    void SetVarListText(std::string_view s) { SetCText(904, 512, s); }
    std::int32_t EventAttached() const { return I32(1416); }
    void SetEventAttached(std::int32_t v) { SetI32(1416, v); }
    std::string EventName() const { return CText(1420, 16); }
    void SetEventName(std::string_view s) { SetCText(1420, 16, s); }
    std::int32_t VzCount() const { return I32(1436); }
    void SetVzCount(std::int32_t v) { SetI32(1436, v); }
    std::int32_t VzVar(int k) const { return I32(1440 + 4 * (k - 1)); }  // k = 1..15
    void SetVzVar(int k, std::int32_t v) { SetI32(1440 + 4 * (k - 1), v); }
    std::int32_t UsedEnd() const { return I32(1504); }
    void SetUsedEnd(std::int32_t v) { SetI32(1504, v); }
    std::int32_t TimeFile() const { return I32(1508); }
    void SetTimeFile(std::int32_t v) { SetI32(1508, v); }
    std::uint32_t AllowedTasks() const { return U32(2012); }
    void SetAllowedTasks(std::uint32_t v) { SetU32(2012, v); }
    std::int32_t FixedLayout() const { return I32(2016); }
    void SetFixedLayout(std::int32_t v) { SetI32(2016, v); }
    std::int32_t FixedLabelCount() const { return I32(2020); }
    void SetFixedLabelCount(std::int32_t v) { SetI32(2020, v); }

    // Area descriptors. Fixed areas by id 0..3, record areas by id (10..15, 20..22, 30).
    FixedArea Fixed(int id) const;
    void SetFixed(const FixedArea& a);
    RecordArea Record(int id) const;
    void SetRecord(const RecordArea& a);

    // True for the version codes laid out as the current header (4, 5, 104, 105).
    static bool IsCurrentVersion(int version);

    // The old-version header (282 + 90 bytes) mapped into this image, and back. Bytes 298 and
    // 299 of the old extension have no place in the current image; they are kept in the
    // unused bytes 282 and 283 so that an old header is written back exactly.
    void FromV3(const std::uint8_t* v3);
    void ToV3(std::uint8_t* v3) const;
};

}  // namespace tb
