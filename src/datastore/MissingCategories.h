// Missing-data category names: up to six names in the header (say "Refused" or "Don't know").
// While the file's switch (DataSetFile::missingNamesPresent) is on, a value whose category
// label equals one of them, ignoring case and trailing blanks, counts as missing data.
//
// Labels are matched by slot: the flag of a value v of a variable with minimum m is
// trunc(v + 1 - m), kept in 0 ... 255. A label or a value whose slot falls outside that range
// has no flag: the label is passed over and the value stays as it is.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/DataSetFile.h"
#include "datastore/VarInfo.h"

namespace tb {

inline constexpr int kMissingSlotFlags = 256;
using MissingSlotFlags = std::array<std::uint8_t, kMissingSlotFlags>;

// True when the switch is on and `label` equals one of the non-empty names.
bool IsMissingName(const DataSetFile& f, std::string_view label);

// The flag slot of value v (trunc(v + 1 - minimum)), or -1 when it has none.
int MissingSlot(double v, float minimum);

// Current version, names in use, at most 255 categories: sets every flag to 1, then clears the
// slot of each label (short, else the first 10 characters of the long one) that is a
// missing-data name. Returns the number of slots cleared; 0 with all flags 1 when nothing
// applies.
int FlagMissingLabelSlots(DataSetFile& f, const VarInfo& info, MissingSlotFlags& flags);

// Current version, names in use: the values whose label is a missing-data name. Returns how
// many.
int GetMissingLabelValues(DataSetFile& f, const VarInfo& info, std::vector<float>& values);

// Old version, names in use, fewer than 102 categories: as FlagMissingLabelSlots on the short
// labels.
int FlagMissingCategories(DataSetFile& f, const VarInfo& info, MissingSlotFlags& flags);

// One value: -1 when its label is a missing-data name, 1 when it has another label, 0 when it
// has none; `label` gets the label (empty when none).
int CheckMissingCategory(DataSetFile& f, const VarInfo& info, std::string& label, double value);

// Turns the values of a numeric variable whose label is a missing-data name into kMissing:
// slot flags for kinds 0 to 2, the labelled values themselves for kinds 3 and 4. Nothing while
// the switch is off.
void ApplyMissingCategories(DataSetFile& f, const VarInfo& info, std::span<float> values);

// What ApplyMissingCategories does to one variable's values, worked out once for many blocks.
struct MissingRule {
    bool bySlot = false;       // kinds 0 to 2: values whose slot flag is 0 become missing
    MissingSlotFlags flags{};  // valid when bySlot
    float minimum = 0;
    std::vector<float> named;  // kinds 3 and 4: the values that become missing
};

// Fills rule for info's variable; false when nothing ever becomes missing.
bool PrepareMissingRule(DataSetFile& f, const VarInfo& info, MissingRule& rule);
void ApplyMissingRule(const MissingRule& rule, std::span<float> values);

}  // namespace tb
