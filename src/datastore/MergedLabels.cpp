// The short and long labels of a variable walked together by value.
#include "datastore/CategoryLabels.h"
#include "datastore/VarAreaRead.h"

namespace tb {

namespace {

// The two flags record whether a stored label exists, which an empty string alone could not tell.
struct MergedRow {
    float value = 0;
    std::string shortLabel, longLabel;
    bool hasShort = false, hasLong = false;
};

// Both stored lists are in ascending order of value; a value in both makes one row.
std::vector<MergedRow> MergeByValue(const std::vector<std::string>& shorts,
                                    const std::vector<float>& shortValues,
                                    const std::vector<std::string>& longs,
                                    const std::vector<float>& longValues) {
    std::vector<MergedRow> rows;
    std::size_t i = 0, j = 0;
    // Stops at kMaxLabels rows, so the highest values are the ones dropped. Each value list must
    // be at least as long as its label list.
    while ((i < shorts.size() || j < longs.size()) && rows.size() < kMaxLabels) {
        MergedRow r;
        // A list gives up its head when the other is used up or its head is not smaller; equal
        // heads are both taken. Short values 1, 2 and long values 2, 3 give the rows 1 (short), 2
        // (both) and 3 (long). At least one of the two tests holds on every pass, so the loop
        // always advances.
        const bool takeShort =
            j >= longs.size() || (i < shorts.size() && !(longValues[j] < shortValues[i]));
        const bool takeLong =
            i >= shorts.size() || (j < longs.size() && !(shortValues[i] < longValues[j]));
        if (takeShort) {
            r.value = shortValues[i];
            r.shortLabel = shorts[i++];
            r.hasShort = true;
        }
        if (takeLong) {
            r.value = longValues[j];
            r.longLabel = longs[j++];
            r.hasLong = true;
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

std::vector<MergedRow> MergedRows(DataSetFile& f, const VarInfo& info) {
    OneDamageReport once;
    std::vector<std::string> shorts, longs;
    std::vector<float> shortValues, longValues;
    GetCategoryLabelList(f, info, shorts, shortValues);
    GetLongCategoryLabels(f, info, longs, longValues);
    return MergeByValue(shorts, shortValues, longs, longValues);
}

std::string RowText(const MergedRow& r, int mode) {
    // Modes 1 and 3 fall back to the other kind of label, going by the flags: in mode 1 a stored
    // long label wins even when it is empty. Modes 4 and 5 have no fallback and give an empty text
    // when the row lacks their kind.
    switch (mode) {
        case 1:
            return r.hasLong ? r.longLabel : r.shortLabel;
        case 3:
            return r.hasShort ? r.shortLabel : r.longLabel.substr(0, kShortLabelLength);
        case 4:
            return r.longLabel;
        default:
            return r.shortLabel;  // mode 5
    }
}

}  // namespace

int GetMergedCategoryLabels(DataSetFile& f, const VarInfo& info,
                            std::vector<std::string>& shortLabels,
                            std::vector<std::string>& longLabels, std::vector<float>& values) {
    shortLabels.clear();
    longLabels.clear();
    values.clear();
    // A row without one of the labels still adds an empty string for it, which keeps the three
    // lists equally long and matched by index.
    for (MergedRow& r : MergedRows(f, info)) {
        shortLabels.push_back(std::move(r.shortLabel));
        longLabels.push_back(std::move(r.longLabel));
        values.push_back(r.value);
    }
    return static_cast<int>(values.size());
}

int GetCategoryLabelTexts(DataSetFile& f, const VarInfo& info, std::vector<std::string>& texts,
                          std::vector<float>& values, int mode) {
    texts.clear();
    values.clear();
    // Modes 0 and 2 hand back one stored list, so a value with only the other kind of label does
    // not appear. The merged modes list the values of both, up to the row limit. An unknown mode
    // returns 0 with both lists empty.
    switch (mode) {
        case 0:
            return GetLongCategoryLabels(f, info, texts, values);
        case 2:
            return GetCategoryLabelList(f, info, texts, values);
        case 1:
        case 3:
        case 4:
        case 5:
            for (const MergedRow& r : MergedRows(f, info)) {
                texts.push_back(RowText(r, mode));
                values.push_back(r.value);
            }
            return static_cast<int>(values.size());
        default:
            return 0;
    }
}

}  // namespace tb
