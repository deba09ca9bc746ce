// The collapse-by-range wizard without its windows: the check of the typed ranges, the
// descriptor they give, the unweighted preview and the texts the pages show.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "datastore/DataSetFile.h"
#include "datastore/VarInfo.h"
#include "datastore/VarSpec.h"
#include "recode/RecodeInfo.h"

namespace tb {

inline constexpr int kCollapseRangeRows = 202;
inline constexpr int kCollapseCategories = 102;  // 0..101
inline constexpr char kCollapseRangeCaption[] = "Collapse By Range";
inline constexpr char kCollapseNameMessage[] = "Please correct variable name";
inline constexpr char kCollapseNameCaption[] = "Invalid Name";
inline constexpr char kCollapseNoRangeMessage[] = "Please select ranges for the new variable first";
inline constexpr char kCollapseNoSourceMessage[] =
    "The variable this collapse was made from is not recorded: the collapse cannot be edited.";
inline constexpr char kCollapseFinishedText[] =
    "When you have finished the collapse, click on the 'Finish' button to add the variable to "
    "the data file.";

// One grid row as typed.
struct CollapseRangeRow {
    std::string category, label, low, high;
};

// What a valid table gives.
struct CollapseRanges {
    CollapseRecodeInfo payload;  // in row order
    std::vector<int> rowOfRange; // grid row (1-based) of each payload entry
    std::array<std::string, kCollapseCategories> categoryLabels{};
    std::array<std::int16_t, kCollapseCategories> rangesPerCategory{};
    int minCategory = 10000;
    int maxCategory = -1;
    int rangeCount = 0;
    int rangeLabelCount = 0;
};

// Checks the rows in order and fills `out`. Each fault shows its message (with its caption)
// and returns the 1-based row it names, or -1 when no range was given at all; 0 when the
// table is valid. The notice of a label cut to 10 characters goes on checking.
int ValidateCollapseRanges(std::span<const CollapseRangeRow> rows, CollapseRanges& out);

// A name ValidateVarName refuses (its own message first) or that a variable other than `self`
// has: the wizard's message. True when refused.
bool RefuseCollapseName(DataSetFile& f, const std::string& name, int self = 0);

// The grid rows of a stored collapse: one per range in stored order, the first range of a
// category carrying its label, then a row for each labelled category without a range. The
// bounds are written so that they read back as the same numbers.
std::vector<CollapseRangeRow> CollapseRowsOf(const CollapseRecodeInfo& payload,
                                             const VarSpec& target);

// A stored collapse takes what its edited ranges give: name, description, labels, bounds,
// storage and range checking; the rest of its descriptor stays.
void TakeCollapseTarget(VarSpec& stored, const VarSpec& made);

// The new variable of valid ranges: range minCategory..maxCategory, 4-bit codes below 16
// categories, else 8-bit; range checking on; the labels of the categories that have one.
VarSpec CollapseRangeTarget(const CollapseRanges& r, const std::string& name,
                            const std::string& description);

// The counts of page 2, over every case without weights or missing-data names.
struct CollapsePreview {
    std::array<double, kCollapseCategories> counts{};
    double n = 0;                // cases with a valid new value
    double missing = 0;          // cases whose new value is missing
    double originalMissing = 0;  // cases whose source value is missing
    double originalValid = 0;
};
// Source values by logical case in; a value outside the source's range counts as converted.
CollapsePreview CountCollapsePreview(std::span<const double> values, const VarInfo& source,
                                     const CollapseRecodeInfo& payload);
// The same, reading the source from the file. False when the values could not be read.
bool ComputeCollapsePreview(DataSetFile& f, const VarInfo& source,
                            const CollapseRecodeInfo& payload, CollapsePreview& out);

// One row of the preview grid: the first range of a category shows its heading, label and
// count, further ones " ".
struct CollapsePreviewRow {
    std::string heading, label, low, high, count;
};
std::vector<CollapsePreviewRow> CollapsePreviewRows(const CollapseRanges& r,
                                                    const CollapsePreview& p, int decimals);

// The "Original Variable" text: "Range:  open", "Range:  open to %s", "Range:  %s  to  open",
// "Range:  %s  to  %s" with " (open)" for an open range.
std::string CollapseSourceRangeText(const VarInfo& source);

// Reads a cell as the grid's old integer reader did: blanks, a sign, digits; 0 when none.
int ReadCellInteger(const std::string& text);

}  // namespace tb
