// The texts of the header printed above a graph: date, task title, data file and page on the
// first lines, then what limits the analysis (subset conditions, weight variable, missing-data
// names). Positions are the view's, which measures the texts on the printer.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tb {

class CaseMatrix;
struct DataSetFile;

struct PrintHeaderTexts {
    std::string date;      // "%1d-%1d-%4d": month, day, year
    std::string title;     // the view's title; empty: no title line
    std::string dataFile;  // "Data File:  " and the path, or "(new file)"
    std::string page;      // "Page %d"
    std::string subset;    // the subset conditions; empty when there are none
    std::string weight;    // "Weight Variable:    %s"; empty without a weight variable
    std::string missing;   // the missing-data names; empty when the file has none

    bool HasSettings() const { return !subset.empty() || !weight.empty() || !missing.empty(); }
};

std::string PrintDateText(int month, int day, int year);
// The data file's line with the path as the file system names it (empty: "(new file)").
std::string DataFileText(const std::filesystem::path& path);

// The width of a text as it will be drawn (shown text: Windows-1252 with marks), in the units
// of the width it must fit.
using MeasureText = std::function<int(std::string_view)>;

// `lead` and `path` (shown text, as PathShown gives it) on one line no wider than `width`. A
// path too long for it gives up characters from its middle, drawn as an ellipsis: it keeps its
// file name with the separator before it when that fits, then as much of its start and end as
// fits, a character at a time from either side. A letter keeps its accents; a line that fits
// is left as it is.
std::string FitPathLine(std::string_view lead, std::string_view path, int width,
                        const MeasureText& measure);
// The data file's line (DataFileText) fitted to `width` as FitPathLine fits a path.
std::string FitDataFileText(const std::filesystem::path& path, int width,
                            const MeasureText& measure);

// The first-line texts; the settings lines stay empty.
PrintHeaderTexts MakePrintHeader(int month, int day, int year, const std::string& title,
                                 const std::filesystem::path& path, int page = 1);

// Adds the settings lines of an open data set and an analysis setup (either may be null).
void AddSettingsLines(PrintHeaderTexts& header, DataSetFile* file, const CaseMatrix* setup);

}  // namespace tb
