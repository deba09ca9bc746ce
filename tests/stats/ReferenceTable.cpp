#include "stats/ReferenceTable.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/CNumber.h"
#include "support/TestSupport.h"

namespace tb::test {

namespace {

std::vector<std::string> SplitLine(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    std::string cell;
    while (std::getline(in, cell, ',')) cells.push_back(cell);
    return cells;
}

}  // namespace

ReferenceTable::ReferenceTable(const std::string& name) : name_(name) {
    std::ifstream in(SourceDir() / "tests" / "stats" / "data" / name);
    if (!in) throw std::runtime_error("cannot read reference table " + name);
    std::string line;
    std::getline(in, line);
    header_ = SplitLine(line);
    while (std::getline(in, line))
        if (!line.empty()) rows_.push_back(SplitLine(line));
}

int ReferenceTable::Column(const std::string& name) const {
    for (std::size_t i = 0; i < header_.size(); ++i)
        if (header_[i] == name) return static_cast<int>(i);
    throw std::runtime_error(name_ + ": no column " + name);
}

const std::string& ReferenceTable::Text(int row, const std::string& column) const {
    return rows_.at(row).at(Column(column));
}

double ReferenceTable::Number(int row, const std::string& column) const {
    auto v = ParseDouble(Text(row, column));
    if (!v) throw std::runtime_error(name_ + ": not a number in column " + column);
    return *v;
}

double ReferenceTable::Quantity(const std::string& quantity) const {
    for (int r = 0; r < Rows(); ++r)
        if (Text(r, "quantity") == quantity) return Number(r, "value");
    throw std::runtime_error(name_ + ": no quantity " + quantity);
}

}  // namespace tb::test
