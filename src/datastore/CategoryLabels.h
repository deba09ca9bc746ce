// Category labels of a variable. Short labels (10 characters) live in the short-label pool
// (fixed area 2) and are found through the variable's (value, pool slot) pairs in area 10;
// equal labels share one slot. Long labels (up to 511 characters) are area-20 records found
// through the (value, entry) pairs in area 11. Old-version files keep 3-byte label entries
// after the variable's descriptor.
//
// Readers return at most 101 labels per variable, short labels with trailing spaces cut. A
// record that cannot be read as stored (a pair pointing outside the pool or the text area, a
// record running past its area, a key that names another variable) shows
// kDamagedTextsMessage once and is left out; nothing is read outside the file or the lists.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "datastore/DataSetFile.h"
#include "datastore/VarInfo.h"

namespace tb {

// Current version: the short labels of area 10 with their values, in stored order. Returns
// the count (0 when the variable has none).
int GetCategoryLabelListV4(DataSetFile& f, const VarInfo& info, std::vector<std::string>& labels,
                           std::vector<float>& values);

// Any version: as above; an old-version file gives its label entries (value = code - 1 +
// minimum), and nothing for variables of 101 or more categories.
int GetCategoryLabelList(DataSetFile& f, const VarInfo& info, std::vector<std::string>& labels,
                         std::vector<float>& values);

// Short labels by category slot: slots[s] for s = 1 ... slotCount (slots[0] unused), slot s =
// trunc(value) - minimum + 1, filled only for s = 1 ... 100; with `numbered`, the slots
// 1 ... number of categories that have no label get minimum - 1 + s as "%.0f". Returns -1
// (slots untouched) when the variable has more categories than slots, 1 when it has no
// labels, 0 otherwise.
int GetCategoryLabels(DataSetFile& f, const VarInfo& info, std::vector<std::string>& slots,
                      int slotCount, bool numbered);
// The current-version part of GetCategoryLabels.
int GetCategoryLabelsV4(DataSetFile& f, const VarInfo& info, std::vector<std::string>& slots,
                        int slotCount, bool numbered);

// As GetCategoryLabels; when a current-version variable has no short labels, every slot that
// has a long label gets its first 10 characters (slot = trunc(value - minimum + 1.00001),
// 1 ... 100). Returns 1 when there are no long labels either, otherwise 0 (-1 as above).
int GetCategoryLabelsOrLong(DataSetFile& f, const VarInfo& info, std::vector<std::string>& slots,
                            int slotCount, bool numbered);

// The long labels with their values, in stored order, each at most 511 characters. Returns
// the count.
int GetLongCategoryLabels(DataSetFile& f, const VarInfo& info, std::vector<std::string>& texts,
                          std::vector<float>& values);

// One list by ascending value of the short and the long labels: a value in both lists gives
// one row with both texts, a value in one list an empty text on the other side. At most 101
// rows. Returns the number of rows.
int GetMergedCategoryLabels(DataSetFile& f, const VarInfo& info,
                            std::vector<std::string>& shortLabels,
                            std::vector<std::string>& longLabels, std::vector<float>& values);

// The labels as one list, by mode: 0 long labels only; 2 short labels only (both in stored
// order); the merged list of GetMergedCategoryLabels with, per row, 1 the long label where
// there is one, else the short one; 3 the short label where there is one, else the first 10
// characters of the long one; 4 the long label only; 5 the short label only. Modes 0, 1, 2 and
// 4 give texts of up to 511 characters, 3 and 5 of up to 10. Returns the number of rows (0 for
// any other mode).
int GetCategoryLabelTexts(DataSetFile& f, const VarInfo& info, std::vector<std::string>& texts,
                          std::vector<float>& values, int mode);
inline constexpr int kLongElseShortLabels = 1;  // GetCategoryLabelTexts modes
inline constexpr int kShortElseLongLabels = 3;

// The second members of variable n's pair list in a per-variable area (10 to 13) into
// out[1] ... out[k] (out[0] unused). Returns k (0 when none).
int GetAreaPairList(DataSetFile& f, int areaId, std::int32_t n, std::vector<std::int32_t>& out);

// Which short labels a writer keeps: those whose value lies within the record's minimum and
// maximum (none when a bound is missing), or every labelled value.
enum class LabelRange { WithinRecord, Every };

// Writes the short labels of variable record.number to area 10 and sets record offset 40 to 0
// (the caller writes the record). Each non-empty label whose value lies within the record's
// minimum and maximum (offsets 12 and 16) is padded to 10 characters and gets a pool slot: in
// fixed-layout mode the variable's own 10 slots in order (header 2020 + (header 372 + n -
// |header 10|) x 10 + 1, + 2, ...; an 11th label is refused with kTooManyFixedLabelsMessage),
// otherwise the first equal pool element or a new one. The pairs replace the variable's entry
// (`replace`, when it has one) or are inserted as entry n. 1 on success, 0 when a write or
// growth failed.
int PutCategoryLabels(DataSetFile& f, VarRecord& record, bool replace,
                      std::span<const float> values, std::span<const std::string> labels,
                      LabelRange range = LabelRange::WithinRecord);

inline constexpr char kTooManyFixedLabelsMessage[] =
    "This file keeps at most 10 category labels for each variable; the other labels were not "
    "saved.";

// Writes the long labels of variable record.number. When replacing, the area-20 records of the
// old list are deleted first (their entries stay: other lists point at entry numbers). Each
// non-empty text (cut to 511 characters) becomes a new area-20 record with key n; the pairs
// (value, entry) replace or insert the variable's area-11 entry. Long labels are not
// range-checked. 1 on success, 0 on failure.
int PutLongCategoryLabels(DataSetFile& f, const VarRecord& record, bool replace,
                          std::span<const float> values, std::span<const std::string> texts);

}  // namespace tb
