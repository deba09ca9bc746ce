// The working file of a new data set and its empty layout.
#include <algorithm>
#include <vector>

#include "datastore/AreaGrowth.h"
#include "datastore/CasePool.h"
#include "datastore/DataSetFile.h"
#include "datastore/StoreIo.h"
#include "platform/TempFiles.h"

namespace tb {

namespace {

constexpr std::int64_t kMaxExactCases = std::int64_t{1} << 24;  // f32 case numbers stay exact
constexpr std::int32_t kLabelPoolBytes = kShortLabelPoolSlots * kShortLabelLength;

// Data bytes of the record areas of a new file, in file order after the label pool.
struct NewArea {
    int id;
    std::int64_t dataPerVar;
    std::int64_t extra;
};
constexpr NewArea kAfterLabels[] = {
    {kDescriptionArea, 90, 0},
    {kRecodeArea, 30, 0},
    {kLongLabelPairArea, 30, 0},
    {kLongLabelTextArea, 16, 1},
};

bool WriteNoRecords(DataSetFile& f, std::int64_t at, std::int64_t count) {
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(4 * count));
    for (std::int64_t i = 0; i < count; ++i) le::PutI32(&raw[4 * i], kNoRecord);
    return StoreWrite(f, at, raw.data(), raw.size());
}

// 1.0, 2.0, ..., C as f32 at `at`.
bool WriteIdentityOrder(DataSetFile& f, std::int64_t at, std::int64_t C) {
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(4 * C));
    for (std::int64_t i = 0; i < C; ++i) le::PutF32(&raw[4 * i], static_cast<float>(i + 1));
    return StoreWrite(f, at, raw.data(), raw.size());
}

// A record area of V entries and `data` bytes at `next`; returns the offset after it.
std::int64_t PlaceRecordArea(DataSetHeader& h, int id, std::int64_t next, std::int32_t V,
                             std::int64_t data) {
    RecordArea a;
    a.id = id;
    const auto start = static_cast<std::int32_t>(next);
    InitRecordArea(a, start, static_cast<std::int32_t>(data), 0, 0, V, start + 4 * V);
    h.SetRecord(a);
    return static_cast<std::int64_t>(a.end) + 1;
}

std::int64_t PlaceFixedArea(DataSetHeader& h, int id, std::int64_t next, std::int32_t capacity,
                            std::int32_t elemSize) {
    FixedArea a;
    a.id = id;
    InitFixedArea(a, static_cast<std::int32_t>(next), capacity * elemSize, 0, capacity, elemSize);
    h.SetFixed(a);
    return static_cast<std::int64_t>(a.end) + 1;
}

// Bytes a new file needs, to refuse capacities whose positions would not fit in an i32.
std::int64_t NewFileBytes(std::int64_t C, std::int64_t V, std::int64_t poolVars) {
    return kPoolStart + poolVars * (3 * C + 8) + 4 * V + 12 + 86 * V + 34 * V + kLabelPoolBytes +
           94 * V + 34 * V + 34 * V + 20 * V + 1 + 4;
}

}  // namespace

int DataSetFile::CreateWorkFile(std::int64_t /*initialSize*/, std::string* why) {
    TempFile temp;
    if (!PrivateTempDir().empty()) temp = MakeTempFile("tb4");
    if (temp.path.empty()) {
        if (why)
            *why = temp.error.empty() ? "The private temporary folder cannot be used." : temp.error;
        return PrivateTempDir().empty() ? 1 : 2;
    }
    file = std::move(temp.file);
    workFileName = temp.path;
    workingCopy = 1;
    return 0;
}

int DataSetFile::LayOutNewFile() {
    DataSetHeader& h = header;
    const std::int64_t C = h.CaseCapacity();
    const std::int32_t V = h.VarCapacity();
    const std::int64_t internal = h.CaseLocEntries();  // 2: the case-order table and its inverse
    // The pool must hold the two case-order tables, which a capacity below 3 variables does
    // not give; the positions after it keep their usual formula.
    const std::int64_t poolVars = std::max(V, 3);
    if (C < 3 || C > kMaxExactCases || V < 1 || internal < 2 || internal > (1 << 20) ||
        NewFileBytes(C, V, poolVars) + 4 * (internal - 2) > kMaxFilePos)
        return 1;

    // Positions first: pool, case-location table, names, descriptors, area 10, label pool,
    // areas 14, 15, 11 and 20.
    h.SetHalfCapacity(static_cast<std::int32_t>((C + 1) / 2));
    h.SetPoolStart(kPoolStart);
    h.SetFillMark(kPoolStart);
    for (int list = 0; list < 4; ++list) h.SetFreeListHead(list, 0);
    const std::int64_t P = poolVars * (3 * C + 8) + kPoolStart;
    const std::int64_t poolEnd = P + 4 * (internal + V) + 3;
    h.SetCaseLocBase(static_cast<std::int32_t>(P + 8));
    SetAreaIds(h);
    FixedArea pool = h.Fixed(kCaseDataArea);
    InitFixedArea(pool, kPoolStart, static_cast<std::int32_t>(poolEnd - (kPoolStart - 1)), 0, V, 4);
    h.SetFixed(pool);
    std::int64_t next = PlaceFixedArea(h, kNamesArea, poolEnd + 1, V, kNameLength);
    next = PlaceFixedArea(h, kDescriptorArea, next, V, VarRecord::kBytes);
    const std::int64_t labelIndex = next;
    next = PlaceRecordArea(h, kLabelArea, next, V, 30 * static_cast<std::int64_t>(V));
    next = PlaceFixedArea(h, kLabelPoolArea, next, kShortLabelPoolSlots, kShortLabelLength);
    for (const NewArea& a : kAfterLabels)
        next = PlaceRecordArea(h, a.id, next, V, a.dataPerVar * V + a.extra);
    for (int id :
         {kPhraseArea, kShortPhraseArea, kPhraseTextArea, kShortPhraseTextArea, kOpenTextArea}) {
        RecordArea none;
        none.id = id;
        h.SetRecord(none);
    }
    SetHeaderMirrors(h);
    h.SetI32(1500, 0);
    h.SetUsedEnd(static_cast<std::int32_t>(next - 1));
    h.SetTimeFile(0);

    // Then the bytes: end marker, table entries, the two case-order tables, the area-10 index.
    std::int32_t order = 0, inverse = 0;
    if (!file.Resize(0) || !StoreWriteI32(*this, h.UsedEnd(), kEndMarkerNew) ||
        !WriteNoRecords(*this, P - 1, V + 3) ||
        AssignCaseBlock(*this, -1, StorageKind::Float32, 0, BlockPlacement::Replace) != 1 ||
        AssignCaseBlock(*this, 0, StorageKind::Float32, 0, BlockPlacement::Replace) != 1 ||
        ReadCaseLocEntry(*this, -1, order) != 1 || ReadCaseLocEntry(*this, 0, inverse) != 1 ||
        !WriteIdentityOrder(*this, order, C) || !WriteIdentityOrder(*this, inverse, C) ||
        !WriteNoRecords(*this, labelIndex, V) || WriteHeader() != 0) {
        damaged = 1;
        return -1;
    }
    sourcePath.clear();
    displayName.clear();
    return 0;
}

}  // namespace tb
