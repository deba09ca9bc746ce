#include "datastore/FixedAreaOps.h"

#include <array>
#include <functional>

#include "datastore/AreaGrowth.h"
#include "datastore/FileMove.h"
#include "datastore/RecordAreaOps.h"
#include "datastore/StoreIo.h"

namespace tb {

namespace {

using Adjust = std::function<void(std::uint8_t*)>;

bool LoadFixedArea(DataSetFile& f, int areaId, FixedArea& a) {
    if (areaId < kNamesArea || areaId > kDescriptorArea) return false;
    a = f.header.Fixed(areaId);
    return FixedAreaValid(f, a);
}

std::int64_t ElementPos(const FixedArea& a, std::int64_t n) {
    return static_cast<std::int64_t>(a.start) + static_cast<std::int64_t>(a.elemSize) * (n - 1);
}

Adjust NumberBy(std::int32_t delta) {
    return [delta](std::uint8_t* p) { le::PutI32(p, le::I32(p) + delta); };
}

int Insert(DataSetFile& f, int areaId, std::span<const std::uint8_t> element, std::int32_t n,
           const Adjust& adjust) {
    FixedArea a;
    if (!LoadFixedArea(f, areaId, a) || n < 1 || n > a.inUse + 1 ||
        element.size() != static_cast<std::size_t>(a.elemSize))
        return 0;
    if (a.inUse + 1 >= a.capacity) {
        if (GrowFixedArea(f, areaId, kGrowthEntries) != 1) return 0;
        a = f.header.Fixed(areaId);
    }
    if (!ShiftElements(f, a.start, a.elemSize, n, a.inUse, +1, adjust) ||
        !StoreWrite(f, ElementPos(a, n), element.data(), element.size()))
        return 0;
    a.inUse += 1;
    f.header.SetFixed(a);
    return 1;
}

int Delete(DataSetFile& f, int areaId, std::int32_t n, const Adjust& adjust) {
    FixedArea a;
    if (!LoadFixedArea(f, areaId, a) || n < 1 || n > a.inUse) return 0;
    if (!ShiftElements(f, a.start, a.elemSize, n + 1, a.inUse, -1, adjust)) return 0;
    a.inUse -= 1;
    f.header.SetFixed(a);
    return 1;
}

}  // namespace

int InsertFixedRecord(DataSetFile& f, int areaId, std::span<const std::uint8_t> element,
                      std::int32_t n) {
    return Insert(f, areaId, element, n, {});
}

int DeleteFixedRecord(DataSetFile& f, int areaId, std::int32_t n) {
    return Delete(f, areaId, n, {});
}

int PutFixedRecord(DataSetFile& f, int areaId, std::span<const std::uint8_t> element,
                   std::int32_t n) {
    FixedArea a;
    if (!LoadFixedArea(f, areaId, a) || n < 1 || n > a.capacity ||
        element.size() != static_cast<std::size_t>(a.elemSize))
        return 0;
    return StoreWrite(f, ElementPos(a, n), element.data(), element.size()) ? 1 : 0;
}

int ReadFixedRecord(DataSetFile& f, int areaId, std::int32_t n, std::span<std::uint8_t> out) {
    FixedArea a;
    if (!LoadFixedArea(f, areaId, a) || n < 1 || n > a.capacity ||
        out.size() != static_cast<std::size_t>(a.elemSize))
        return 0;
    return StoreRead(f, ElementPos(a, n), out.data(), out.size()) ? 1 : 0;
}

int InsertVarRecord(DataSetFile& f, const VarRecord& record, std::int32_t n) {
    std::array<std::uint8_t, VarRecord::kBytes> raw{};
    record.Encode(raw.data());
    return Insert(f, kDescriptorArea, raw, n, NumberBy(+1));
}

int DeleteVarRecord(DataSetFile& f, std::int32_t n) {
    return Delete(f, kDescriptorArea, n, NumberBy(-1));
}

}  // namespace tb
