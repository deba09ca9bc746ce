// The texts of the header printed above a graph: date, task title, data file and page on the
// first lines, then what limits the analysis (subset conditions, weight variable, missing-data
// names). Positions are the view's, which measures the texts on the printer.
#pragma once

#include <filesystem>
#include <string>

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

// The first-line texts; the settings lines stay empty.
PrintHeaderTexts MakePrintHeader(int month, int day, int year, const std::string& title,
                                 const std::filesystem::path& path, int page = 1);

// Adds the settings lines of an open data set and an analysis setup (either may be null).
void AddSettingsLines(PrintHeaderTexts& header, DataSetFile* file, const CaseMatrix* setup);

}  // namespace tb
