// The cross-tabulation's texts: the lines above the table, the statistics panel's lines and
// its plain-text copy, built from the results and the names the data set gives them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "analyses/crosstab/CrosstabResults.h"

namespace tb {

struct DataSetFile;

// What the texts name, read from the data set once per update.
struct CrosstabNames {
    std::string rowName;
    std::string colName;
    std::vector<std::string> subsetNames;  // the subset conditions' variables
    std::string subsetText;                // their description; empty without conditions
    std::string weightName;                // empty without a weight variable
    std::string missingNamesText;          // the file's missing-data names; empty when none
};

// Subset description in its short form in presentation mode.
CrosstabNames ReadCrosstabNames(DataSetFile& f, const CaseMatrix& setup, bool presentation);

// "Controls:\t" and, per control, its name and ":  LABEL" (or ":  VALUE" when the level has no
// label), joined by ",\t". copyForm: " = LABEL" / " = VALUE" instead. Empty without controls.
std::string CrosstabControlsText(const CrosstabResults& res, bool copyForm);

// The text block above the table (lines ending in CR LF), with its closing note when the page
// is empty or has no summary.
std::string CrosstabTableText(const CrosstabNames& names, const CrosstabResults& res,
                              bool presentation, bool tableEmpty);

// One line of the statistics panel: cells in columns, labels in even columns and values in
// odd ones (right-aligned); headings take a rule under them.
struct SummaryLine {
    enum Kind { kText, kHeading, kValues, kWarning, kMarkers } kind = kText;
    std::vector<std::string> cells;
    bool operator==(const SummaryLine&) const = default;
};

std::vector<SummaryLine> CrosstabSummaryLines(const CrosstabNames& names,
                                              const CrosstabResults& res, bool presentation,
                                              int decimals);

// Where the statistics panel draws its cells, from the widths of the texts as drawn: each
// column as wide as its widest label, a gap of one character, its widest value (right-
// aligned), then two characters to the next column. A fixed width per column would be wider
// than the page and cut the third column off at large fonts. `right` ends the heading rules.
struct SummaryColumns {
    std::vector<int> labelX;      // left edge of column c's labels
    std::vector<int> valueRight;  // right edge of column c's values
    int right = 0;
};
SummaryColumns LayOutSummaryColumns(const std::vector<SummaryLine>& lines,
                                    const std::function<int(const std::string&)>& textWidth,
                                    int left, int charWidth);

// A statistic as the statistics panel shows it: `decimals` decimals, more for a small value
// (FormatResult), right-aligned in 7 places (6 in presentation mode).
std::string SummaryValueText(double value, int decimals, bool presentation);

// The statistics panel's Copy, as plain text, every value as the panel shows it.
std::string CrosstabSummaryCopy(const CrosstabNames& names, const CrosstabResults& res,
                                int decimals);

// "[Subset]", "[Control]" and "[Weight]" as they apply; empty when none does.
std::vector<std::string> CrosstabMarkers(const CrosstabNames& names, const CrosstabResults& res);

}  // namespace tb
