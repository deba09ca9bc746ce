/*
 * Loads a whole comma-separated table into memory as text and converts cells only when they are
 * asked for. Every access goes through Text, which finds the column by its header name, so tests
 * don't depend on column order. Rows are numbered from 0 without the header, and a wrong name, row
 * or number throws rather than returning a default.
 */
#include "support/ReferenceCsv.h"

#include "datastore/FileLayout.h"
#include "platform/CNumber.h"
#include "support/TestSupport.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tb::test {

namespace {
std::vector<std::string> SplitLine(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, ',')) out.push_back(cell);
    // getline yields no cell after a final comma, so "a," would give one cell instead of two; the
    // empty last one is added here.
    if (!line.empty() && line.back() == ',') out.emplace_back();
    return out;
}
}  // namespace

ReferenceCsv::ReferenceCsv(const std::string& folder, const std::string& name) : name_(name) {
    std::ifstream in(SourceDir() / "tests" / folder / "data" / name);
    if (!in) throw std::runtime_error("cannot open " + name);
    std::string line;
    if (!std::getline(in, line)) throw std::runtime_error("empty " + name);
    header_ = SplitLine(line);
    // Blank lines are dropped and don't count in the row numbers.
    while (std::getline(in, line))
        if (!line.empty()) rows_.push_back(SplitLine(line));
}

int ReferenceCsv::Column(const std::string& name) const {
    for (std::size_t i = 0; i < header_.size(); ++i)
        if (header_[i] == name) return static_cast<int>(i);
    throw std::runtime_error(name_ + ": no column " + name);
}

const std::string& ReferenceCsv::Text(int row, const std::string& column) const {
    // at() throws for a row out of range and for a row with too few cells; a negative row turns
    // into a huge index and throws too.
    return rows_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(Column(column)));
}

double ReferenceCsv::Number(int row, const std::string& column) const {
    const auto v = ParseDouble(Text(row, column));
    if (!v) throw std::runtime_error(name_ + ": not a number in " + column);
    return *v;
}

float ReferenceCsv::CaseValue(int row, const std::string& column) const {
    // "NA" is tested first so that it never reaches Number, which throws on text that is no
    // number.
    return Text(row, column) == "NA" ? kMissing : static_cast<float>(Number(row, column));
}

double ReferenceCsv::Lookup(const std::vector<std::pair<std::string, std::string>>& keys,
                            const std::string& value) const {
    for (int r = 0; r < Rows(); ++r) {
        bool match = true;
        // The first row matching all keys wins. Once a key fails, the remaining columns of that
        // row are not looked up.
        for (const auto& [col, text] : keys) match = match && Text(r, col) == text;
        if (match) return Number(r, value);
    }
    throw std::runtime_error(name_ + ": no row for " + keys.front().second);
}

std::vector<float> ReferenceCsv::CaseColumn(
    const std::string& column, const std::pair<std::string, std::string>& where) const {
    std::vector<float> out;
    for (int r = 0; r < Rows(); ++r)
        if (where.first.empty() || Text(r, where.first) == where.second)
            out.push_back(CaseValue(r, column));
    return out;
}

double ReferenceCsv::Quantity(const std::string& quantity) const {
    return Lookup({{"quantity", quantity}});
}

}  // namespace tb::test
