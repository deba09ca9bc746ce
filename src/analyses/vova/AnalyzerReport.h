// What the Vova-Zozorazo view shows of one entry, or of all of them ("Summary"), as texts:
// the analyzer variable's line, the column-percent table and the sentences; and the results
// saved as a text file for a word processor.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "analyses/vova/AnalyzerData.h"

namespace tb {

inline constexpr std::size_t kMaxSavedNotes = 32700;  // characters of sentences per view

// Column percents of the table generated last: one column per demographic category, one row
// per dependent category and a last row "Number of cases" with the column totals.
struct AnalyzerTable {
    std::vector<std::string> columnHeadings;
    std::vector<std::string> rowHeadings;
    std::vector<std::vector<std::string>> cells;  // [row][column]
};

struct AnalyzerContent {
    std::string text;  // the analyzer variable's line
    bool gridShown = false;
    AnalyzerTable table;
    std::string notes;  // the sentences, with blank lines between paragraphs
};

AnalyzerTable BuildAnalyzerTable(const CrosstabRecord& t);

// The table as tab-separated lines (the corner, then the column headings; each row's heading
// and cells), each ending in CR LF.
std::string AnalyzerTableText(const AnalyzerTable& table);

// The sentences of entry v with "\r\n\r\n" before each paragraph; for kSummaryView every entry
// that has sentences, each under "(name)\r\n", with "\r\n\r\n" between entries.
std::string AnalyzerNotes(const AnalyzerData& d, int v);

// "NAME -- description" and CR LF.
std::string AnalyzerVariableLine(DataSetFile& f, const VarInfo& info);

// The content of entry v (the table of the entry generated last) or of the Summary.
AnalyzerContent BuildAnalyzerContent(AnalyzerData& d, int v);

// Writes the results as text (CR LF line ends) to `target`, whole or not at all: the data
// file's line, then every entry with `allTables`, else the current selection. Entries are
// generated as needed and the current one's table is rebuilt afterwards. Tells the user the
// outcome; returns 1 when the file was written, 0 after reporting why not.
int SaveAnalyzerText(AnalyzerData& d, const std::filesystem::path& target,
                     const std::filesystem::path& dataFile, bool allTables);

// The text SaveAnalyzerText writes (Windows-1252: a letter of the data file's path that it
// lacks as '?').
std::string AnalyzerSavedText(AnalyzerData& d, const std::filesystem::path& dataFile,
                              bool allTables);

}  // namespace tb
