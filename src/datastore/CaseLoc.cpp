#include "datastore/CaseLoc.h"

#include <algorithm>

#include "datastore/CasePool.h"
#include "datastore/StoreIo.h"
#include "platform/Reporter.h"

namespace tb {

namespace {

bool OldVersion(const DataSetHeader& h) {
    return !DataSetHeader::IsCurrentVersion(h.Version());
}

// Entry v of the case-location table. An old-version file has no area descriptors, so its
// entry is only bounded by the file.
bool ReadEntry(DataSetFile& f, std::int32_t v, std::int32_t& L) {
    if (!OldVersion(f.header)) return ReadCaseLocEntry(f, v, L) == 1;
    const std::int64_t pos = CaseLocEntryPos(f.header, v);
    return pos >= kV3HeaderSize && pos + 4 <= StoreFileSize(f) && StoreReadI32(f, pos, L);
}

// The bytes a block may occupy: the used pool of a current-version file (its first byte is
// the spare byte before a block), anything after the header of an old one.
bool BlockBounds(DataSetFile& f, std::int64_t& lo, std::int64_t& hi) {
    const DataSetHeader& h = f.header;
    if (OldVersion(h)) {
        lo = kV3HeaderSize;
        hi = StoreFileSize(f) - 1;
        return hi >= lo;
    }
    const FixedArea pool = h.Fixed(kCaseDataArea);
    lo = h.PoolStart();
    hi = static_cast<std::int64_t>(h.FillMark()) - 1;
    return lo >= kHeaderSize && hi >= lo && hi <= pool.end && UsedEndValid(f);
}

// Bytes of C values of a kind.
std::int64_t StridedBytes(StorageKind kind, std::int64_t C, std::int64_t stride) {
    return kind == StorageKind::Code4 ? (C + 1) / 2 : C * stride;
}

bool VariableInRange(const DataSetHeader& h, std::int32_t v) {
    return v >= 1 && v <= std::max<std::int32_t>(h.NumVars(), h.VarCapacity());
}

// The block at entry v whose values start at L + skip and fill `bytes`, checked.
bool CheckedBlock(DataSetFile& f, std::int32_t v, std::int64_t skip, std::int64_t bytes,
                  std::int64_t& first) {
    std::int32_t L = 0;
    std::int64_t lo = 0, hi = 0;
    if (!ReadEntry(f, v, L) || L == kNoRecord || !BlockBounds(f, lo, hi)) return false;
    first = static_cast<std::int64_t>(L) + skip;
    return static_cast<std::int64_t>(L) - 1 >= lo && first + bytes - 1 <= hi;
}

}  // namespace

std::int64_t ValueStride(StorageKind kind, std::int32_t width) {
    switch (kind) {
        case StorageKind::Code4:
        case StorageKind::Code8:
            return 1;
        case StorageKind::Int16:
            return 2;
        case StorageKind::Float32:
        case StorageKind::OpenText:
            return 4;
        case StorageKind::Float64:
            return 8;
        case StorageKind::MultiResponse:
        case StorageKind::DateText:
        case StorageKind::FixedText:
            return std::max(width, 0);
        case StorageKind::NoValues:
            return 0;
    }
    return 0;
}

std::int64_t CaseLoc(DataSetFile& f, std::int32_t v) {
    std::int64_t first = 0;
    if (!VariableInRange(f.header, v) || !CheckedBlock(f, v, 1, 1, first)) {
        ReportMessage(kCaseLocMessage);
        return -1;
    }
    return first;
}

bool LocateColumn(DataSetFile& f, const VarInfo& info, ValueColumn& col) {
    if (!IsValidKind(info.kind)) {
        ReportMessage(kCaseLocMessage);
        return false;
    }
    col.kind = info.Kind();
    col.width = info.width;
    col.stride = ValueStride(col.kind, info.width);
    col.capacity = f.header.CaseCapacity();
    col.oldVersion = OldVersion(f.header);
    if (col.stride <= 0) return false;
    if (col.capacity < 1 || !VariableInRange(f.header, info.number) ||
        !CheckedBlock(f, info.number, 1, StridedBytes(col.kind, col.capacity, col.stride),
                      col.first)) {
        ReportMessage(kCaseLocMessage);
        return false;
    }
    return true;
}

bool LocateOrderTable(DataSetFile& f, std::int32_t which, ValueColumn& col) {
    col.kind = StorageKind::Float32;
    col.width = 0;
    col.stride = 4;
    col.capacity = f.header.CaseCapacity();
    col.oldVersion = OldVersion(f.header);
    return (which == -1 || which == 0) && col.capacity >= 1 &&
           CheckedBlock(f, which, 0, 4 * col.capacity, col.first);
}

}  // namespace tb
