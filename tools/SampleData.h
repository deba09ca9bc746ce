// A sample data set as it comes from its two CSV files: NAME.csv (one header line, one row a
// case) and NAME.dict.csv (name,type,decimals,description,labels, one row a variable).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tb::sample {

inline constexpr int kMaxLabelLength = 10;

struct SampleVar {
    std::string name;
    int width = 0;     // alphaN: N characters; 0 for a numeric variable
    int dateFormat = 0;  // date-*: the date format code (its width is the format's length)
    int decimals = 0;  // numeric only
    std::string description;
    std::vector<std::pair<float, std::string>> labels;  // in the dictionary's order

    bool IsText() const { return width > 0; }
    bool IsDate() const { return dateFormat > 0; }
};

struct SampleData {
    std::vector<SampleVar> vars;
    // cells[case][var]: the CSV texts in the dictionary's variable order.
    std::vector<std::vector<std::string>> cells;

    int NumCases() const { return static_cast<int>(cells.size()); }
    // The number of the variable called `name` (1-based), 0 when there is none.
    int VarNumber(std::string_view name) const;
};

// The fields of each line of a CSV text: "..." quotes a field ("" is one quote inside it);
// line ends may be LF or CRLF; blank lines are skipped. False with the reason in *error when a
// quote is left open.
bool ParseCsv(std::string_view text, std::vector<std::vector<std::string>>& rows,
              std::string* error);

// A numeric cell: its value, or the missing value for an empty cell or "NA". False when the
// cell is not a number.
bool ParseSampleNumber(std::string_view cell, float& value);

// The variables of a dictionary text (its header line first). False with the reason.
bool ParseDictionaryText(std::string_view text, SampleData& out, std::string* error);

// Reads and checks both files: every dictionary variable has a column, every row as many
// fields as the header, numeric cells are numbers, texts fit their width and labels their 10
// characters. False with the reason in *error.
bool LoadSampleData(const std::filesystem::path& csv, const std::filesystem::path& dictionary,
                    SampleData& out, std::string* error);

}  // namespace tb::sample
