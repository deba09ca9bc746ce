/*
 * Translates between the bytes of a data-set file and typed structs, and works out how much room a
 * variable's values take. Each Decode and Encode pair walks the same fixed offsets, so the two
 * must change together. DataSetHeader holds only the byte image: its area accessors decode a
 * descriptor into a copy, and a changed copy takes effect only once SetFixed or SetRecord writes
 * it back. SetDefaults builds a new image, while FromV3 and ToV3 carry an old header into the
 * image and out again.
 */
#include "datastore/FileLayout.h"

#include <chrono>
#include <cstring>

namespace tb {

namespace {
// Whole seconds since the system clock's epoch; the cast drops the fraction before the value
// becomes a double.
double NowSeconds() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}
// Four fixed descriptors of 28 bytes fill 2024 to 2135, and ten record descriptors of 36 bytes
// fill 2136 to 2495, the last byte of the header.
constexpr int kFixedBase = 2024;
constexpr int kRecordBase = 2136;
}  // namespace

// Numeric sizes are built from h, half the capacity rounded up, so they make room for an even
// number of cases. With 101 cases h is 51: Code4 takes 51 bytes, Code8 102 and Float32 408. The
// text kinds use the exact capacity, and a negative width counts as 0.
std::int64_t BlockSize(StorageKind kind, std::int32_t caseCapacity, std::int32_t width) {
    const std::int64_t h = (static_cast<std::int64_t>(caseCapacity) + 1) / 2;
    switch (kind) {
    case StorageKind::Code4: return h;
    case StorageKind::Code8: return 2 * h;
    case StorageKind::Int16: return 4 * h;
    case StorageKind::Float32:
    case StorageKind::OpenText: return 8 * h;
    case StorageKind::Float64: return 16 * h;
    case StorageKind::MultiResponse:
    case StorageKind::DateText:
    case StorageKind::FixedText:
        return static_cast<std::int64_t>(caseCapacity) * (width < 0 ? 0 : width);
    case StorageKind::NoValues: return h;
    }
    return 0;
}

// Unlike BlockSize, this does not round the case count up to even, though Code4 still needs a
// whole last byte. For 101 cases Code8 gives 101 bytes here against 102 there, and NoValues gives
// 0 against 51.
std::int64_t ColumnBytes(StorageKind kind, std::int64_t C, std::int32_t width) {
    switch (kind) {
        case StorageKind::Code4:
            return (C + 1) / 2;
        case StorageKind::Code8:
            return C;
        case StorageKind::Int16:
            return 2 * C;
        case StorageKind::Float32:
        case StorageKind::OpenText:
            return 4 * C;
        case StorageKind::Float64:
            return 8 * C;
        case StorageKind::MultiResponse:
        case StorageKind::DateText:
        case StorageKind::FixedText:
            return std::max(width, 0) * C;
        case StorageKind::NoValues:
            return 0;
    }
    return 0;
}

FixedArea FixedArea::Decode(const std::uint8_t* p) {
    FixedArea a;
    a.id = le::I32(p);
    a.start = le::I32(p + 4);
    a.end = le::I32(p + 8);
    a.size = le::I32(p + 12);
    a.elemSize = le::I32(p + 16);
    a.inUse = le::I32(p + 20);
    a.capacity = le::I32(p + 24);
    return a;
}

void FixedArea::Encode(std::uint8_t* p) const {
    le::PutI32(p, id);
    le::PutI32(p + 4, start);
    le::PutI32(p + 8, end);
    le::PutI32(p + 12, size);
    le::PutI32(p + 16, elemSize);
    le::PutI32(p + 20, inUse);
    le::PutI32(p + 24, capacity);
}

RecordArea RecordArea::Decode(const std::uint8_t* p) {
    RecordArea a;
    a.id = le::I32(p);
    a.indexStart = le::I32(p + 4);
    a.end = le::I32(p + 8);
    a.count = le::I32(p + 12);
    a.capacity = le::I32(p + 16);
    a.dataBase = le::I32(p + 20);
    a.liveBytes = le::I32(p + 24);
    a.dataSize = le::I32(p + 28);
    a.writePos = le::I32(p + 32);
    return a;
}

void RecordArea::Encode(std::uint8_t* p) const {
    le::PutI32(p, id);
    le::PutI32(p + 4, indexStart);
    le::PutI32(p + 8, end);
    le::PutI32(p + 12, count);
    le::PutI32(p + 16, capacity);
    le::PutI32(p + 20, dataBase);
    le::PutI32(p + 24, liveBytes);
    le::PutI32(p + 28, dataSize);
    le::PutI32(p + 32, writePos);
}

void InitFixedArea(FixedArea& a, std::int32_t start, std::int32_t size, std::int32_t inUse,
                   std::int32_t capacity, std::int32_t elemSize) {
    a.start = start;
    // The end is inclusive, so an area of size 0 ends one byte before its start.
    a.end = start + size - 1;
    a.size = size;
    a.elemSize = elemSize;
    a.inUse = inUse;
    a.capacity = capacity;
}

// The caller passes dataBase already worked out; it is not derived from the index here. With data
// base 5100, data size 400 and 120 live bytes, end becomes 5499 and writePos 5220. That append
// position is right only when the live records lie packed from the data base without gaps.
void InitRecordArea(RecordArea& a, std::int32_t indexStart, std::int32_t dataSize,
                    std::int32_t liveBytes, std::int32_t count, std::int32_t capacity,
                    std::int32_t dataBase) {
    a.indexStart = indexStart;
    a.end = dataBase + dataSize - 1;
    a.count = count;
    a.capacity = capacity;
    a.dataBase = dataBase;
    a.liveBytes = liveBytes;
    a.dataSize = dataSize;
    a.writePos = dataBase + liveBytes;
}

void SetAreaIds(DataSetHeader& h) {
    for (int id = 0; id < 4; ++id) le::PutI32(&h.bytes[kFixedBase + FixedArea::kBytes * id], id);
    // Record ids are not consecutive, so the position in kRecordAreaIds gives the offset: id 20 is
    // at index 6, and its descriptor starts at 2136 + 36 * 6 = 2352.
    for (int k = 0; k < static_cast<int>(kRecordAreaIds.size()); ++k)
        le::PutI32(&h.bytes[kRecordBase + RecordArea::kBytes * k], kRecordAreaIds[k]);
}

int RecordAreaSlot(int id) {
    for (int i = 0; i < static_cast<int>(kRecordAreaIds.size()); ++i)
        if (kRecordAreaIds[i] == id) return i;
    return -1;
}

VarRecord VarRecord::Decode(const std::uint8_t* p) {
    VarRecord r;
    r.number = le::I32(p);
    r.kind = le::I32(p + 4);
    r.width = le::I32(p + 8);
    r.minimum = le::F32(p + 12);
    r.maximum = le::F32(p + 16);
    r.foundMin = le::F32(p + 20);
    r.foundMax = le::F32(p + 24);
    r.rangeCheck = le::I32(p + 28);
    r.numCategories = le::F32(p + 32);
    r.hasLabels = le::I32(p + 36);
    r.labelsTouched = le::I32(p + 40);
    r.hasShortPhrases = le::I32(p + 44);
    r.hasPhrases = le::I32(p + 48);
    // Copied raw, like the 12 bytes at offset 64, so that Encode puts them back unchanged.
    std::memcpy(r.bytes52.data(), p + 52, 8);
    r.recodeKind = le::I32(p + 60);
    std::memcpy(r.bytes64.data(), p + 64, 12);
    return r;
}

void VarRecord::Encode(std::uint8_t* p) const {
    le::PutI32(p, number);
    le::PutI32(p + 4, kind);
    le::PutI32(p + 8, width);
    le::PutF32(p + 12, minimum);
    le::PutF32(p + 16, maximum);
    le::PutF32(p + 20, foundMin);
    le::PutF32(p + 24, foundMax);
    le::PutI32(p + 28, rangeCheck);
    le::PutF32(p + 32, numCategories);
    le::PutI32(p + 36, hasLabels);
    le::PutI32(p + 40, labelsTouched);
    le::PutI32(p + 44, hasShortPhrases);
    le::PutI32(p + 48, hasPhrases);
    std::memcpy(p + 52, bytes52.data(), 8);
    le::PutI32(p + 60, recodeKind);
    std::memcpy(p + 64, bytes64.data(), 12);
}

VarRecordV3 VarRecordV3::Decode(const std::uint8_t* p) {
    VarRecordV3 r;
    r.number = le::I16(p);
    r.reserved = le::I16(p + 2);
    r.kind = le::I16(p + 4);
    r.width = le::I16(p + 6);
    r.minimum = le::F32(p + 8);
    r.maximum = le::F32(p + 12);
    r.rangeCheck = le::I16(p + 16);
    // A 32-bit integer here but a float in VarRecord, and at an offset that is not a multiple of
    // 4.
    r.numCategories = le::I32(p + 18);
    return r;
}

void VarRecordV3::Encode(std::uint8_t* p) const {
    le::PutI16(p, number);
    le::PutI16(p + 2, reserved);
    le::PutI16(p + 4, kind);
    le::PutI16(p + 6, width);
    le::PutF32(p + 8, minimum);
    le::PutF32(p + 12, maximum);
    le::PutI16(p + 16, rangeCheck);
    le::PutI32(p + 18, numCategories);
}

std::string DataSetHeader::Text(int off, int len) const {
    return std::string(reinterpret_cast<const char*>(&bytes[off]), static_cast<std::size_t>(len));
}

void DataSetHeader::SetText(int off, int len, std::string_view s) {
    for (int i = 0; i < len; ++i)
        bytes[off + i] = i < static_cast<int>(s.size()) ? static_cast<std::uint8_t>(s[i]) : ' ';
}

std::string DataSetHeader::CText(int off, int len) const {
    // Stops at the first NUL or at the end of the field, so a full field without a NUL yields len
    // characters.
    int n = 0;
    while (n < len && bytes[off + n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(&bytes[off]), static_cast<std::size_t>(n));
}

void DataSetHeader::SetCText(int off, int len, std::string_view s) {
    // One byte is held back for the NUL: 20 characters for a 16-byte field store 15 and put the
    // NUL at offset 15.
    int n = static_cast<int>(s.size()) < len - 1 ? static_cast<int>(s.size()) : len - 1;
    std::memcpy(&bytes[off], s.data(), static_cast<std::size_t>(n));
    bytes[off + n] = 0;
}

// The slot decides which area a descriptor describes: its id field is set from the slot, so a
// damaged id never makes SetFixed or SetRecord write another area's descriptor.
FixedArea DataSetHeader::Fixed(int id) const {
    // The id must be 0 to 3; 4 would already address the first record descriptor.
    FixedArea a = FixedArea::Decode(&bytes[kFixedBase + FixedArea::kBytes * id]);
    a.id = id;
    return a;
}

void DataSetHeader::SetFixed(const FixedArea& a) {
    a.Encode(&bytes[kFixedBase + FixedArea::kBytes * a.id]);
}

// The id must be listed in kRecordAreaIds: its slot goes straight into the offset, and slot -1
// would point into the fixed descriptors.
RecordArea DataSetHeader::Record(int id) const {
    RecordArea a =
        RecordArea::Decode(&bytes[kRecordBase + RecordArea::kBytes * RecordAreaSlot(id)]);
    a.id = id;
    return a;
}

void DataSetHeader::SetRecord(const RecordArea& a) {
    a.Encode(&bytes[kRecordBase + RecordArea::kBytes * RecordAreaSlot(a.id)]);
}

bool DataSetHeader::IsCurrentVersion(int version) {
    return version == 4 || version == 5 || version == 104 || version == 105;
}

void DataSetHeader::SetDefaults() {
    // Fields not set below, such as the case and variable counts and the free-list heads, get
    // their zero from this fill, so it has to come first.
    bytes.fill(0);
    SetCaseCapacity(kDefaultCaseCapacity);
    SetVarCapacity(kDefaultVarCapacity);
    SetI16(16, 10);
    SetLabelSetting(10);
    SetNoValueCode(kDefaultNoValueCode);
    SetText(24, 80, "");
    SetText(116, 100, "");
    for (int off = 216; off <= 236; off += 4) SetI32(off, -1);
    SetHalfCapacity((kDefaultCaseCapacity + 1) / 2);
    SetI32(244, -1);
    SetI32(248, -1);
    SetI32(252, -1);
    SetMapName("");
    const double now = NowSeconds();
    SetF64(288, now);
    SetF64(296, now);
    SetVersion(4);
    SetText(310, 60, "");
    SetI32(376, 2);
    SetStatus(5);
    SetCaseLocEntries(2);
    // Saved lists and the event name: a NUL, then "0" characters.
    std::memset(&bytes[393], '0', 511);
    // Byte 904 stays NUL, so VarListText reads back empty although 905 to 1415 are filled.
    std::memset(&bytes[905], '0', 511);
    std::memset(&bytes[1421], '0', 15);
    std::memset(&bytes[1512], '0', 3);
    // The fill ends at 2011 because AllowedTasks starts at 2012.
    std::memset(&bytes[1515], '0', 2012 - 1515);
    // Bytes per element of areas 0 to 3; the 76 has to match VarRecord::kBytes.
    static constexpr std::int32_t kElemSizes[4] = {4, 10, 10, 76};
    for (int id = 0; id < 4; ++id) {
        FixedArea a;
        a.id = id;
        a.elemSize = kElemSizes[id];
        SetFixed(a);
    }
    // A default RecordArea has indexStart 0, so Exists() is false for these areas until they are
    // given a place.
    for (int id : kRecordAreaIds) {
        RecordArea a;
        a.id = id;
        SetRecord(a);
    }
}

void DataSetHeader::StampTime() { SetF64(296, NowSeconds()); }

// After the common bytes most extension fields move up by 6: old 282 becomes 288 and old 304
// becomes 310. Image bytes not written here, such as those from 384 on, keep what they held before
// the call.
void DataSetHeader::FromV3(const std::uint8_t* v3) {
    std::memcpy(bytes.data(), v3, kV3CommonSize);
    bytes[282] = v3[298];
    bytes[283] = v3[299];
    std::memcpy(&bytes[288], v3 + 282, 16);            // the two times
    SetI16(306, le::I16(v3 + 300));
    SetI16(308, le::I16(v3 + 302));
    std::memcpy(&bytes[310], v3 + 304, 60);            // missing-data names
    SetI16(370, le::I16(v3 + 364));
    SetI16(372, le::I16(v3 + 366));
    // This field and the next widen from 16 to 32 bits, so their shifts grow to 8 and 10.
    SetI32(376, le::I16(v3 + 368));
    SetI32(380, le::I16(v3 + 370));
    // Set rather than copied; 3 is a code for which IsCurrentVersion returns false.
    SetVersion(3);
}

// The output needs room for kV3HeaderSize bytes, as the last write covers 370 and 371. The version
// is not written out.
void DataSetHeader::ToV3(std::uint8_t* v3) const {
    std::memcpy(v3, bytes.data(), kV3CommonSize);
    std::memcpy(v3 + 282, &bytes[288], 16);
    v3[298] = bytes[282];
    v3[299] = bytes[283];
    le::PutI16(v3 + 300, I16(306));
    le::PutI16(v3 + 302, I16(308));
    std::memcpy(v3 + 304, &bytes[310], 60);
    le::PutI16(v3 + 364, I16(370));
    le::PutI16(v3 + 366, I16(372));
    // Narrowing gives back the old value only while it fits in 16 bits, which holds for what
    // FromV3 stored.
    le::PutI16(v3 + 368, static_cast<std::int16_t>(I32(376)));
    le::PutI16(v3 + 370, static_cast<std::int16_t>(I32(380)));
}

}  // namespace tb
