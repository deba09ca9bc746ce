// A variable's descriptor as every reader of case values sees it: the 24-byte VarInfo read
// from the 76-byte VarRecord (or the old 22-byte record).
#pragma once

#include "datastore/FileLayout.h"

#include <cstdint>

namespace tb {

struct DataSetFile;

struct VarInfo {
    std::int16_t number = 0;
    std::int16_t loaded = 0;     // 1 once read
    std::int16_t kind = 0;       // StorageKind code
    std::int16_t width = 0;      // decimals for numeric kinds, characters for kinds 6 to 8
    float minimum = kMissing;
    float maximum = kMissing;
    std::int32_t rangeCheck = 0; // -1 = open: values outside the range are accepted
    std::int32_t numCategories = 0;  // for a date variable its date format

    StorageKind Kind() const { return static_cast<StorageKind>(kind); }
    bool IsNumeric() const { return kind >= 0 && kind <= 4; }
};

inline constexpr std::int32_t kMaxCategories = 2'000'000'000;

// Number of categories of a numeric variable: max - min + 1, capped at 2,000,000,000.
std::int32_t NumericCategoryCount(float minimum, float maximum);

// Fills info from a current-version descriptor (minimum/maximum fall back on the values found
// in the data when unset).
void VarInfoFromRecord(const VarRecord& rec, VarInfo& info);

// Reads variable n's descriptor. 0, or -1 when n is out of range or the read fell short.
int GetVarInfo(DataSetFile& file, VarInfo& info, int n);
// Current version only: the 76-byte record of variable n and its info. 0 or -1.
int GetVarRecord(DataSetFile& file, VarInfo& info, VarRecord& rec, int n);

void UnpackVarInfoV3(const VarRecordV3& rec, VarInfo& info);
void PackVarInfoV3(const VarInfo& info, VarRecordV3& rec);

// The empty-variable marker: a variable with a name but no data yet.
void InitEmptyVarRecord(VarRecord& rec);
bool IsEmptyVariable(const VarInfo& info);

}  // namespace tb
