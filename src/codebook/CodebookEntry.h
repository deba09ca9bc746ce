// One codebook entry: the text lines on a variable (number and name, description, range,
// recode or skip/filter instructions, the case-selection header) and at most one table (a
// frequency table, summary statistics, a category list or the checked responses), built from
// the data set as a plain model that the view copies into its output grid, the printout
// prints and the saved file writes as text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/CaseMatrix.h"
#include "datastore/DataSetFile.h"
#include "settings/CodebookSettings.h"
#include "stats/Frequencies.h"

namespace tb {

class CaseBlockSource;
class SurveySettings;

// The table of an entry. Row -1 holds the column headings, column -1 the row headings; every
// cell is text as the output grid shows it (numbers already written).
struct CodebookTable {
    int cols = 0;
    int rows = 0;
    std::string corner;
    std::vector<std::string> colHeadings;
    std::vector<std::uint8_t> colHeadingLeft;  // 1: left-aligned heading
    std::vector<std::string> rowHeadings;
    std::vector<std::string> cells;      // row-major, rows x cols
    std::vector<std::uint8_t> cellLeft;  // 1: left-aligned, else right (numbers)
    int minRowHeadingDigits = 0;         // row headings at least this many "8" wide

    void Resize(int c, int r);
    std::string& Cell(int c, int r) { return cells[static_cast<std::size_t>(r * cols + c)]; }
    const std::string& Cell(int c, int r) const {
        return cells[static_cast<std::size_t>(r * cols + c)];
    }
    void SetNumber(int c, int r, double value, int decimals);
    void SetLeftText(int c, int r, std::string_view text);
    // Keeps the first `c` columns.
    void CutColumns(int c);
    // Keeps the first `r` rows.
    void CutRows(int r);
};

// The table as the output grid's plain-text export writes it: one line per row (headings
// first), cells separated by tabs, lines ending in CR LF.
std::string CodebookTableText(const CodebookTable& table);

struct CodebookEntry {
    std::string text;  // lines end in CR LF
    int hasGrid = 0;
    CodebookTable table;
};

// The letters of category position p (0-based) in a frequency table: p in base 26 with the
// digits "a" to "z", most significant first (a, ..., z, ba, bb, ...).
std::string CodebookLetters(int position);

// Largest table the codebook shows. A choice above 2 (only reachable through the
// configuration file) counts as 2: the frequency table holds 1,504 entries, and a larger table
// would group values while each row is labelled as one value.
int CodebookMaxRows(const CodebookSettings& s);

// Whether the entries show distributions: the data set has responses, tables are on, and
// frequencies or percents are. A survey/test master has none: its one case is the answer key,
// so its entries list their categories.
bool CodebookDistributionWanted(const DataSetFile& f, const CodebookSettings& s);

class CodebookBuilder {
public:
    // `setup` is the task's case matrix: its subset conditions, stratification and omit-empty
    // switch are used, and its first listed slot takes each entry's variable. `survey` is the
    // settings of a survey/test file (null for other files).
    CodebookBuilder(DataSetFile& f, CaseBlockSource& source, CaseMatrix& setup,
                    const CodebookSettings& settings, const SurveySettings* survey);

    // Fills `out` for variable v; `printing` asks for the full recode description and leaves
    // the case-selection header out (a printout has it once at its top).
    int BuildEntry(int v, bool printing, CodebookEntry& out);
    // Stratification, subset, weight and missing-data names, each followed by a separator.
    void BuildHeaderText(std::string& out, bool printing);
    // The plain entry used when no distributions are printed or saved.
    int BuildPlainEntry(int v, std::string& out, bool last);

    const FreqTable& Frequencies() const { return freq_; }

private:
    bool ShortLabelsOn() const { return s_.showShortLabels != 0; }
    bool LongLabelsWanted() const;
    void MoveConditionsPastSlotOne();
    void AddLine(std::string& text, std::string_view s) const;
    void ReadStratumLabels();
    void PushStratumCondition();
    void PopStratumCondition();
    std::string StratumHeading(int k) const;
    void BuildFrequencyTable(CodebookEntry& e);
    void BuildSummaryTable(CodebookEntry& e);
    void BuildCategoryList(CodebookEntry& e);
    void BuildResponseTable(CodebookEntry& e);
    std::string CategoryPrefix(int i, int count, float value, int decimals) const;

    DataSetFile& f_;
    CaseBlockSource& source_;
    CaseMatrix& setup_;
    const CodebookSettings& s_;
    const SurveySettings* survey_;
    FreqTable freq_{kFreqCapacity};
    std::vector<std::string> stratumLabels_;
    int cachedStratVar_ = -1;
    int stratumLabelsValid_ = 0;
    int conditionsBefore_ = 0;
    int firstConditionBefore_ = 0;
};

// The printout's page-break rule: lines an entry needs ((text length / 60) + 3 for the first
// entry, + 8 for the others, plus 6/5 of the grid rows) and whether it starts a new page with
// `linesLeft` lines left (fewer than the lines it needs, counting at most 20).
int CodebookLinesNeeded(std::size_t textLength, bool first, int gridRows, bool hasGrid);
bool CodebookStartsNewPage(int linesLeft, int linesNeeded);

// The variables a print or save run walks: list entries first..last of `list` (1-based) in
// list mode, else the numbers first..last.
std::vector<int> CodebookRunVariables(bool listMode, const std::vector<int>& list, int first,
                                      int last);

// The saved file's text: "Data File:  PATH" (or "(new file)"; the path in the file's
// Windows-1252, a letter it lacks as '?'), then with distributions the
// header text and each entry's text and table, entries separated by blank lines; without
// them the plain entries.
std::string BuildCodebookFileText(CodebookBuilder& builder, const DataSetFile& f,
                                  const std::filesystem::path& dataPath,
                                  const std::vector<int>& variables, const CodebookSettings& s);

inline constexpr char kCodebookEntrySeparator[] = "\r\n \r\n \r\n \r\n";
inline constexpr char kCodebookSavedMessage[] = "Codebook Saved to File\r\n%s";

// Writes `text` to `target` whole or not at all and says "Codebook Saved to File"; a failure
// is told instead (a file that cannot be made, a full disk) and leaves no file behind.
bool SaveCodebookFile(const std::string& target, std::string_view text);

}  // namespace tb
