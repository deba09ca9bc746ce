/*
 * Decides which values of a variable count as missing because their category label is one of the
 * file's missing-data names. PrepareMissingRule reads the labels once and condenses them into a
 * rule, either flags by slot or a list of values, and ApplyMissingRule then runs over blocks of
 * values without touching the file. Current-version files are matched on short labels with the
 * long ones as fallback, old-version files on short labels only. CheckMissingCategory answers the
 * same question for a single value.
 */
#include "datastore/MissingCategories.h"

#include <algorithm>
#include <cmath>

#include "datastore/CategoryLabels.h"
#include "platform/Text.h"

namespace tb {

namespace {

constexpr int kShortAndLongLabels = 3;  // GetCategoryLabelTexts: short, else long cut to 10
constexpr int kMaxSlottedCategories = 255;
constexpr int kMaxOldCategories = 101;
// One less than kMaxOldCategories: with 101 categories FlagMissingCategories still sets flags, but
// PrepareMissingRule gives no rule.
constexpr int kMaxOldLoadedCategories = 100;

bool CurrentVersion(const DataSetFile& f) {
    return DataSetHeader::IsCurrentVersion(f.header.Version());
}

// Clears the flag of every label that is a missing-data name; returns how many were cleared.
int ClearNamedSlots(const DataSetFile& f, const VarInfo& info,
                    const std::vector<std::string>& labels, const std::vector<float>& values,
                    MissingSlotFlags& flags) {
    int cleared = 0;
    for (std::size_t k = 0; k < labels.size() && k < values.size(); ++k) {
        const int s = MissingSlot(values[k], info.minimum);
        if (s < 0 || !IsMissingName(f, labels[k])) continue;
        // Counts only a flag going from 1 to 0, so two labels that share a slot count once.
        if (flags[static_cast<std::size_t>(s)] != 0) ++cleared;
        flags[static_cast<std::size_t>(s)] = 0;
    }
    return cleared;
}

}  // namespace

bool IsMissingName(const DataSetFile& f, std::string_view label) {
    if (f.missingNamesPresent == 0) return false;
    const std::string_view text = TrimRight(label);
    // A blank label never matches, and blank names are skipped below, so unused name entries have
    // no effect.
    if (text.empty()) return false;
    return std::any_of(f.missingNames.begin(), f.missingNames.end(), [&](const std::string& n) {
        const std::string_view name = TrimRight(n);
        return !name.empty() && EqualsIgnoreCase(name, text);
    });
}

int MissingSlot(double v, float minimum) {
    // The minimum itself lands in slot 1: with minimum 1, value 3 gives slot 3. Truncation puts
    // fractions together with the whole value below them, and slot 0 takes whatever lies strictly
    // between minimum - 2 and minimum.
    const double s = std::trunc(v + 1.0 - static_cast<double>(minimum));
    // Written as a negated range test so that NaN also gives -1; the conversion to int then sees
    // only 0 to 255.
    if (!(s >= 0.0 && s < kMissingSlotFlags)) return -1;
    return static_cast<int>(s);
}

int FlagMissingLabelSlots(DataSetFile& f, const VarInfo& info, MissingSlotFlags& flags) {
    // Filled before the early return, so the caller has usable flags even when nothing applies.
    flags.fill(1);
    if (!CurrentVersion(f) || f.missingNamesPresent == 0 ||
        info.numCategories > kMaxSlottedCategories)
        return 0;
    std::vector<std::string> labels;
    std::vector<float> values;
    GetCategoryLabelTexts(f, info, labels, values, kShortAndLongLabels);
    return ClearNamedSlots(f, info, labels, values, flags);
}

int GetMissingLabelValues(DataSetFile& f, const VarInfo& info, std::vector<float>& values) {
    values.clear();
    if (!CurrentVersion(f) || f.missingNamesPresent == 0) return 0;
    std::vector<std::string> labels;
    std::vector<float> labelValues;
    GetCategoryLabelTexts(f, info, labels, labelValues, kShortAndLongLabels);
    for (std::size_t k = 0; k < labels.size() && k < labelValues.size(); ++k)
        if (IsMissingName(f, labels[k])) values.push_back(labelValues[k]);
    return static_cast<int>(values.size());
}

int FlagMissingCategories(DataSetFile& f, const VarInfo& info, MissingSlotFlags& flags) {
    flags.fill(1);
    if (CurrentVersion(f) || f.missingNamesPresent == 0 || info.numCategories > kMaxOldCategories)
        return 0;
    std::vector<std::string> labels;
    std::vector<float> values;
    GetCategoryLabelList(f, info, labels, values);
    return ClearNamedSlots(f, info, labels, values, flags);
}

int CheckMissingCategory(DataSetFile& f, const VarInfo& info, std::string& label, double value) {
    label.clear();
    std::vector<std::string> labels;
    std::vector<float> values;
    if (CurrentVersion(f))
        GetCategoryLabelTexts(f, info, labels, values, kShortAndLongLabels);
    else
        GetCategoryLabelList(f, info, labels, values);
    // Labelled values are floats, so the double is narrowed first; 0.1 as a double would not equal
    // 0.1 stored as a float.
    const float v = static_cast<float>(value);
    for (std::size_t k = 0; k < labels.size() && k < values.size(); ++k) {
        // A blank label does not end the search; a later entry with the same value can still
        // supply the text.
        if (values[k] != v || TrimRight(labels[k]).empty()) continue;
        label = labels[k];
        return IsMissingName(f, label) ? -1 : 1;
    }
    return 0;
}

bool PrepareMissingRule(DataSetFile& f, const VarInfo& info, MissingRule& rule) {
    // Starting from an empty rule means that a false return leaves one that ApplyMissingRule
    // treats as nothing to do.
    rule = MissingRule{};
    rule.minimum = info.minimum;
    if (f.missingNamesPresent == 0 || !info.IsNumeric()) return false;
    if (info.kind <= static_cast<int>(StorageKind::Int16)) {
        const bool current = CurrentVersion(f);
        if (!current && info.numCategories > kMaxOldLoadedCategories) return false;
        const int found = current ? FlagMissingLabelSlots(f, info, rule.flags)
                                  : FlagMissingCategories(f, info, rule.flags);
        rule.bySlot = found != 0;
        return rule.bySlot;
    }
    // Float and double values are matched exactly instead of by slot, so fractions stay distinct.
    // Old-version files get no rule here, because GetMissingLabelValues returns 0 for them.
    return GetMissingLabelValues(f, info, rule.named) != 0;
}

void ApplyMissingRule(const MissingRule& rule, std::span<float> values) {
    if (rule.bySlot) {
        for (float& x : values) {
            // Values already missing keep their state and never enter the slot arithmetic.
            if (IsMissing(x)) continue;
            const int s = MissingSlot(x, rule.minimum);
            if (s >= 0 && rule.flags[static_cast<std::size_t>(s)] == 0) x = kMissing;
        }
        return;
    }
    if (rule.named.empty()) return;
    for (float& x : values)
        if (std::find(rule.named.begin(), rule.named.end(), x) != rule.named.end()) x = kMissing;
}

void ApplyMissingCategories(DataSetFile& f, const VarInfo& info, std::span<float> values) {
    MissingRule rule;
    if (PrepareMissingRule(f, info, rule)) ApplyMissingRule(rule, values);
}

}  // namespace tb
