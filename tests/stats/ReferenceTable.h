// Reads the reference tables in tests/stats/data (comma-separated, one header line, no
// quoting), made by make_reference.py in that folder.
#pragma once

#include <string>
#include <vector>

namespace tb::test {

class ReferenceTable {
public:
    // Loads tests/stats/data/<name>; throws when it cannot.
    explicit ReferenceTable(const std::string& name);

    int Rows() const { return static_cast<int>(rows_.size()); }
    const std::string& Text(int row, const std::string& column) const;
    double Number(int row, const std::string& column) const;
    // The value in column "value" of the row whose column "quantity" is `quantity`.
    double Quantity(const std::string& quantity) const;

private:
    int Column(const std::string& name) const;

    std::string name_;
    std::vector<std::string> header_;
    std::vector<std::vector<std::string>> rows_;
};

}  // namespace tb::test
