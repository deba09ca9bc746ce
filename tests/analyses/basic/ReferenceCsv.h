// Reads the reference tables in tests/analyses/basic/data (comma-separated, one header line,
// no quoting), made by make_reference.py in that folder.
#pragma once

#include <string>
#include <vector>

namespace tb::test {

class ReferenceCsv {
public:
    // Loads tests/analyses/basic/data/<name>; throws when it cannot.
    explicit ReferenceCsv(const std::string& name);

    int Rows() const { return static_cast<int>(rows_.size()); }
    const std::string& Text(int row, const std::string& column) const;
    double Number(int row, const std::string& column) const;
    // A value column read as a case value: "NA" is the missing value.
    float CaseValue(int row, const std::string& column) const;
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
