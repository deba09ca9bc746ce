/*
 * Brings a variable of another data set into the current form, whatever that file's version. One
 * function builds its descriptor, another fills three parallel label lists, and the last strips
 * from the descriptor what tied it to its old file. Code that needs the source's recode kind must
 * read it before the renumbering clears it.
 */
#include "fileops/copy/CopiedVariable.h"

#include "datastore/CategoryLabels.h"
#include "datastore/DataSetFile.h"

namespace tb {

namespace {

constexpr int kDateMMDDYY = 2;
constexpr int kDateMMDDYYYY = 1;

bool Present(float v) {
    return !IsMissing(v);
}

}  // namespace

VarRecord PortableDescriptor(DataSetFile& f, int e) {
    VarRecord r;
    VarInfo info;
    if (f.header.Version() >= 4) {
        GetVarRecord(f, info, r, e);
    } else {
        // An old file marks missing range ends with a code from its own header, so they become
        // kMissing before the date step below tests them.
        GetVarInfo(f, info, e);
        const auto noValue = static_cast<float>(f.header.NoValueCode());
        r.number = e;
        r.kind = info.kind == static_cast<int>(StorageKind::Int16)
                     ? static_cast<int>(StorageKind::Float32)
                     : info.kind;
        r.width = info.width;
        r.minimum = info.minimum == noValue ? kMissing : info.minimum;
        r.maximum = info.maximum == noValue ? kMissing : info.maximum;
        r.foundMin = r.minimum;
        r.foundMax = r.maximum;
        r.rangeCheck = info.rangeCheck == -1 ? -1 : 1;
        r.numCategories = info.numCategories >= 1 ? static_cast<float>(info.numCategories) : 0;
    }
    // Runs for either version: a range of 85 to 99 becomes 1985 to 1999, while a missing end stays
    // missing.
    if (r.kind == static_cast<int>(StorageKind::DateText) && r.numCategories == kDateMMDDYY) {
        r.numCategories = kDateMMDDYYYY;
        r.width = 10;
        if (Present(r.minimum)) r.minimum += 1900;
        if (Present(r.maximum)) r.maximum += 1900;
        r.foundMin = r.minimum;
        r.foundMax = r.maximum;
    }
    return r;
}

void ReadCopiedLabels(DataSetFile& f, const VarInfo& info, std::vector<float>& values,
                      std::vector<std::string>& shortLabels, std::vector<std::string>& longLabels) {
    values.clear();
    shortLabels.clear();
    longLabels.clear();
    if (f.header.Version() >= 4) {
        GetMergedCategoryLabels(f, info, shortLabels, longLabels, values);
        return;
    }
    std::vector<std::string> slots;
    // Returning here leaves all three lists empty, which means no labels.
    if (info.kind >= 3 || info.numCategories > 100 ||
        GetCategoryLabels(f, info, slots, 100, false) < 0)
        return;
    // Slots count from 1 and stand for consecutive codes: with a minimum of 0, slot 3 labels value
    // 2. Skipping an empty slot does not shift later values, and the empty long label keeps the
    // lists equally long.
    for (int k = 1; k <= info.numCategories; ++k) {
        if (slots[static_cast<std::size_t>(k)].empty()) continue;
        values.push_back(info.minimum + static_cast<float>(k - 1));
        shortLabels.push_back(slots[static_cast<std::size_t>(k)]);
        longLabels.emplace_back();
    }
}

void RenumberCopiedRecord(VarRecord& r, std::int32_t number) {
    r.number = number;
    r.recodeKind = 0;
    r.labelsTouched = 0;
    r.bytes64 = {};
}

}  // namespace tb
