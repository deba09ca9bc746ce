// Reads a reference table of tests/<folder>/data (comma-separated, one header line, no
// quoting), made by the script beside it.
#pragma once

#include <string>
#include <vector>

namespace tb::test {

class ReferenceCsv {
public:
    // Loads tests/<folder>/data/<name>; throws when it cannot.
    ReferenceCsv(const std::string& folder, const std::string& name);

    int Rows() const { return static_cast<int>(rows_.size()); }
    const std::string& Text(int row, const std::string& column) const;
    double Number(int row, const std::string& column) const;
    // A value column read as a case value: "NA" is the missing value.
    float CaseValue(int row, const std::string& column) const;
    // Column `column` of every row as case values ("NA" missing); with `where` only the rows
    // whose column where.first holds the text where.second.
    std::vector<float> CaseColumn(const std::string& column,
                                  const std::pair<std::string, std::string>& where = {}) const;
    // The value in column "value" of the row whose column "quantity" is `quantity`.
    double Quantity(const std::string& quantity) const;
    // The number in column `value` of the row whose other columns equal `keys` (pairs of
    // column name and text); throws when there is none.
    double Lookup(const std::vector<std::pair<std::string, std::string>>& keys,
                  const std::string& value = "value") const;

private:
    int Column(const std::string& name) const;

    std::string name_;
    std::vector<std::string> header_;
    std::vector<std::vector<std::string>> rows_;
};

}  // namespace tb::test
