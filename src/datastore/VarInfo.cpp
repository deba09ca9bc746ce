#include "datastore/VarInfo.h"

#include "datastore/DataSetFile.h"

#include <cmath>

namespace tb {

std::int32_t NumericCategoryCount(float minimum, float maximum) {
    long double n = static_cast<long double>(maximum) - static_cast<long double>(minimum) + 1.0L;
    if (!(n <= 2.0e9L)) return kMaxCategories;  // also catches NaN
    if (n < static_cast<long double>(INT32_MIN)) return INT32_MIN;
    return static_cast<std::int32_t>(n);
}

namespace {
std::int32_t StoredCategoryCount(float stored) {
    if (IsMissing(stored) || !std::isfinite(stored)) return 0;
    if (stored >= 2.0e9f) return kMaxCategories;
    if (stored <= -2.0e9f) return -kMaxCategories;
    return static_cast<std::int32_t>(stored);
}
}  // namespace

void VarInfoFromRecord(const VarRecord& rec, VarInfo& info) {
    info.number = static_cast<std::int16_t>(rec.number);
    info.kind = static_cast<std::int16_t>(rec.kind);
    info.width = static_cast<std::int16_t>(rec.width);
    info.minimum = IsMissing(rec.minimum) ? rec.foundMin : rec.minimum;
    info.maximum = IsMissing(rec.maximum) ? rec.foundMax : rec.maximum;
    info.rangeCheck = static_cast<std::int16_t>(rec.rangeCheck);
    if (info.kind >= 0 && info.kind <= 4)
        info.numCategories = NumericCategoryCount(info.minimum, info.maximum);
    else
        info.numCategories = StoredCategoryCount(rec.numCategories);
    info.loaded = 1;
}

int GetVarRecord(DataSetFile& file, VarInfo& info, VarRecord& rec, int n) {
    if (n <= 0 || n > file.header.NumVars() || file.header.Version() < 4) return -1;
    const std::int64_t pos = static_cast<std::int64_t>(file.header.Fixed(3).start) +
                             static_cast<std::int64_t>(VarRecord::kBytes) * (n - 1);
    std::uint8_t raw[VarRecord::kBytes];
    if (!file.file.ReadAt(pos, raw, sizeof raw)) return -1;
    rec = VarRecord::Decode(raw);
    VarInfoFromRecord(rec, info);
    return 0;
}

int GetVarInfo(DataSetFile& file, VarInfo& info, int n) {
    if (n <= 0 || n > file.header.NumVars()) return -1;
    if (file.header.Version() >= 4) {
        VarRecord rec;
        return GetVarRecord(file, info, rec, n);
    }
    // Old version: a table of 1-based positions; entry n lies at offset (header 220) + 4n - 1.
    std::uint8_t p[4];
    const std::int64_t entry = static_cast<std::int64_t>(file.header.DescriptorsStart()) + 4LL * n - 1;
    if (!file.file.ReadAt(entry, p, 4)) return -1;
    const std::int64_t pos = static_cast<std::int64_t>(le::I32(p)) - 1;
    std::uint8_t raw[VarRecordV3::kBytes];
    if (pos < 0 || !file.file.ReadAt(pos, raw, sizeof raw)) return -1;
    UnpackVarInfoV3(VarRecordV3::Decode(raw), info);
    if (info.number != n) info.number = static_cast<std::int16_t>(n);
    return 0;
}

void UnpackVarInfoV3(const VarRecordV3& rec, VarInfo& info) {
    info.number = rec.number;
    info.kind = rec.kind;
    info.width = rec.width;
    info.minimum = rec.minimum;
    info.maximum = rec.maximum;
    info.rangeCheck = rec.rangeCheck;
    if (info.kind >= 0 && info.kind <= 4)
        info.numCategories = NumericCategoryCount(info.minimum, info.maximum);
    else
        info.numCategories = rec.numCategories;
    info.loaded = 1;
}

void PackVarInfoV3(const VarInfo& info, VarRecordV3& rec) {
    rec.number = info.number;
    rec.kind = info.kind;
    rec.width = info.width;
    rec.minimum = info.minimum;
    rec.maximum = info.maximum;
    rec.rangeCheck = static_cast<std::int16_t>(info.rangeCheck);
    rec.numCategories = info.numCategories;
}

void InitEmptyVarRecord(VarRecord& rec) {
    rec.kind = 0;
    rec.width = 0;
    rec.minimum = kEmptyVarMarker;
    rec.maximum = kEmptyVarMarker;
    rec.rangeCheck = 1;
    rec.numCategories = 1.0f;
}

bool IsEmptyVariable(const VarInfo& info) {
    return info.kind == 0 && info.numCategories == 1 &&
           std::bit_cast<std::uint32_t>(info.minimum) == kEmptyVarBits &&
           std::bit_cast<std::uint32_t>(info.maximum) == kEmptyVarBits;
}

}  // namespace tb
