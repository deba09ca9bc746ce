#include "stats/TestCases.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/CNumber.h"

namespace tb::test {

void TestCases::Add(float weight, const std::vector<float>& values) {
    if (values.size() != columns_.size()) throw std::logic_error("wrong value count");
    weights_.push_back(weight);
    for (std::size_t v = 0; v < values.size(); ++v) columns_[v].push_back(values[v]);
}

TestCases TestCases::Repeated(int times) const {
    TestCases out(Vars());
    for (int t = 0; t < times; ++t) {
        out.weights_.insert(out.weights_.end(), weights_.begin(), weights_.end());
        for (std::size_t v = 0; v < columns_.size(); ++v)
            out.columns_[v].insert(out.columns_[v].end(), columns_[v].begin(), columns_[v].end());
    }
    return out;
}

MemoryCaseSource TestCases::Source() const {
    MemoryCaseSource source(Count());
    for (int v = 1; v <= Vars(); ++v)
        source.SetValues(static_cast<std::int16_t>(v), columns_[static_cast<std::size_t>(v) - 1]);
    source.SetValues(static_cast<std::int16_t>(Vars() + 1), weights_);
    source.SetWeightVariable(static_cast<std::int16_t>(Vars() + 1));
    return source;
}

void ListVariables(CaseMatrix& setup, int k) {
    setup.listed = static_cast<std::int16_t>(k);
    for (int i = 1; i <= k; ++i) {
        VarInfo& v = setup.vars[static_cast<std::size_t>(i)];
        v = VarInfo{};
        v.number = static_cast<std::int16_t>(i);
        v.loaded = 1;
        v.kind = static_cast<std::int16_t>(StorageKind::Float32);
    }
}

namespace {

std::vector<std::string> SplitLine(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    std::stringstream in(line);
    while (std::getline(in, cell, ',')) {
        if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"')
            cell = cell.substr(1, cell.size() - 2);
        cells.push_back(cell);
    }
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    return cells;
}

}  // namespace

CsvTable CsvTable::Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    CsvTable t;
    std::string line;
    std::getline(in, line);
    t.header = SplitLine(line);
    while (std::getline(in, line))
        if (!line.empty()) t.rows.push_back(SplitLine(line));
    return t;
}

int CsvTable::Column(const std::string& name) const {
    const auto it = std::find(header.begin(), header.end(), name);
    if (it == header.end()) throw std::runtime_error("no column " + name);
    return static_cast<int>(it - header.begin());
}

double CsvTable::Number(int row, const std::string& column) const {
    const auto& cells = rows.at(static_cast<std::size_t>(row));
    const auto v = ParseDouble(cells.at(static_cast<std::size_t>(Column(column))));
    if (!v) throw std::runtime_error("not a number in column " + column);
    return *v;
}

TestCases CasesFromTable(const CsvTable& table, const std::string& weightColumn,
                         const std::vector<std::string>& columns) {
    TestCases cases(static_cast<int>(columns.size()));
    for (int r = 0; r < static_cast<int>(table.rows.size()); ++r) {
        const auto& cells = table.rows[static_cast<std::size_t>(r)];
        auto empty = [&](const std::string& c) {
            return cells.at(static_cast<std::size_t>(table.Column(c))).empty();
        };
        auto value = [&](const std::string& c) {
            return empty(c) ? kMissing : static_cast<float>(table.Number(r, c));
        };
        std::vector<float> values;
        for (const auto& c : columns) values.push_back(value(c));
        cases.Add(weightColumn.empty() ? 1.0f : value(weightColumn), values);
    }
    return cases;
}

}  // namespace tb::test
