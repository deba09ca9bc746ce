// What a redefinition does to a variable's stored values and links: the plan (asked and
// computed before anything is written) and its writing, the analyzer texts dropped, the
// open-ended text area laid out, and the recodes that follow a renamed or changed variable.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "datastore/DataSetFile.h"
#include "platform/FieldCut.h"

namespace tb {

enum class ValueEffect { None, Fresh, Text, Numeric };

struct ValueChange {
    ValueEffect effect = ValueEffect::None;
    std::vector<double> values;      // Numeric: the new value of each slot 1 ... C
    std::vector<std::string> texts;  // Text: the text of each slot 1 ... C
    // Numeric: values outside the new range, and values within it with decimals that
    // whole-number codes cannot hold; both become missing.
    int outside = 0;
    int fractional = 0;
    // Text: texts longer than the new width, which are cut: how many, and the first of them
    // whole and as kept.
    FieldCuts cuts;
};

// Decides what the new descriptor `rec` does to the values stored under `old` and asks what
// must be asked: a change of type or date format erases (OK/Cancel); text kinds are converted,
// and when some texts are longer than the new width their number is given (OK/Cancel);
// numeric values are converted, and when some become missing their number is given with the
// reason, outside the range or decimals that codes cannot hold (OK/Cancel). `rec` takes the
// observed bounds of a conversion. False: refused or no memory; nothing is written either way.
bool PlanValueChange(DataSetFile& f, const VarRecord& old, VarRecord& rec, bool typeChanged,
                     bool dateFormatChanged, ValueChange& change);
// Writes the planned values: a fresh block, or a block of the new kind holding the converted
// values. True on success.
bool ApplyValueChange(DataSetFile& f, std::int32_t n, const VarRecord& old, const VarRecord& rec,
                      const ValueChange& change);

// Variable n leaves the analyzer: its phrase lists (areas 12, 13) are emptied with their texts,
// the record's phrase flags cleared and n taken out of the Vova-Zozorazo list.
bool DropFromAnalyzer(DataSetFile& f, std::int32_t n, VarRecord& rec);

// Lays out area 30 when it is missing: case capacity C entries at the end of the used file,
// 10 C data bytes, and writes the header. True when the area is there.
bool LayOutOpenTextArea(DataSetFile& f);

std::array<std::uint8_t, 76> EncodeRecord(const VarRecord& rec);

// The quoted old name becomes the quoted new name in every custom recode that depends on
// variable n.
void RenameInCustomRecodes(DataSetFile& f, std::int32_t n, const std::string& oldName,
                           const std::string& newName);
// Recomputes every recode that depends on variable n.
void RefreshDependentRecodes(DataSetFile& f, std::int32_t n);

}  // namespace tb
