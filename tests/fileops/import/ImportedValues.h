// An imported data set's values read back as stored.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "datastore/DataSetFile.h"
#include "datastore/VarInfo.h"

namespace tb::test {

// The text of a fixed-width text variable in case c, as stored (Windows-1252, blanks at the end
// cut).
std::string StoredText(DataSetFile& f, const VarInfo& info, int c);
std::string StoredText(DataSetFile& f, int v, int c);

// The values of numeric variable v in every case.
std::vector<double> StoredNumbers(DataSetFile& f, int v);

// A file of data/label_counts.py (or label_counts_odd.py): labels ending in a number, then a
// count, each data row as a reader outside the program reads it (label made Windows-1252, count
// as written).
struct LabelCountsFile {
    std::string name, file;
    int before = 0;  // lines before the data: the names line, a title
    int after = 0;   // lines after the data: a footnote
    std::vector<std::pair<std::string, std::string>> rows;
};
std::vector<LabelCountsFile> ReadLabelCounts(const char* list = "label_counts.txt");
// A count as written, read as a number where the whole of it is one (by the C library), else
// missing (NA, n/a, empty).
double WrittenValue(const std::string& written);

}  // namespace tb::test
