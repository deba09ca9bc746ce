/*
 * Supplies in-memory cases block by block and builds such a source from comma-separated text.
 * CsvTable::Read keeps cells as strings; CasesFromTable converts each row and passes it to Add,
 * which appends to three parallel vectors. LoadNextBlock copies from those vectors into the
 * caller's columns, starting at the 1-based cursor `next_`. Each load moves the cursor on, so a
 * second pass needs Rewind first.
 */
#include "stats/MemoryCaseSource.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/CNumber.h"

namespace tb::test {

void MemoryCaseSource::Add(float weight, std::vector<float> values, std::int32_t logical) {
    // Checked before anything is stored, so a rejected case leaves the three vectors equally long.
    if (static_cast<int>(values.size()) != vars_) throw std::logic_error("wrong value count");
    weights_.push_back(weight);
    values_.push_back(std::move(values));
    // The weight is already stored, so CaseCount() includes this case: the first one gets logical
    // number 1.
    logical_.push_back(logical != 0 ? logical : CaseCount());
}

std::int32_t MemoryCaseSource::LoadNextBlock(CaseMatrix& setup, std::int32_t capacity) {
    // `next_` is itself still to be delivered, hence the + 1: with 10 cases and `next_` at 8,
    // three remain.
    std::int32_t count = std::min(capacity, CaseCount() - next_ + 1);
    if (limit_ > 0) count = std::min(count, limit_);
    // At the end, `setup`, the cursor and the load counter all stay unchanged.
    if (count <= 0) return 0;
    // The caller must have split columns that hold `capacity` cases for every variable.
    if (setup.FloatColumnCount() < vars_ + 1) throw std::logic_error("too few columns");
    // Column 0 holds the weights and columns 1 to vars_ the variables. Elements are filled from
    // index 1, so each column needs capacity + 1 slots; checking against the capacity rather than
    // `count` exposes a short layout even when the block is small.
    for (int v = 0; v <= vars_; ++v) {
        const std::size_t start = setup.floatCols[static_cast<std::size_t>(v)];
        if (start + static_cast<std::size_t>(capacity) + 1 > setup.floats.size() ||
            (v > 0 && start - setup.floatCols[static_cast<std::size_t>(v) - 1] <
                          static_cast<std::size_t>(capacity) + 1))
            throw std::logic_error("columns too short for the capacity");
    }
    setup.firstCase = next_;
    setup.lastCase = next_ + count - 1;
    for (std::int32_t e = 1; e <= count; ++e) {
        // Both `next_` and `e` start at 1 while the vectors start at 0: `next_` 4 and `e` 1 give
        // index 3.
        const auto c = static_cast<std::size_t>(next_ + e - 2);
        setup.Col(0)[e] = weights_[c];
        for (int v = 1; v <= vars_; ++v)
            setup.Col(v)[e] = values_[c][static_cast<std::size_t>(v) - 1];
    }
    next_ += count;
    ++loads_;
    return count;
}

std::int32_t MemoryCaseSource::LogicalCase(std::int32_t position) const {
    // Position 0 wraps to a huge index, so at() throws for it just as for a position past the end.
    return logical_.at(static_cast<std::size_t>(position) - 1);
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
    // getline yields no cell after a final comma, so "a,b," would give two cells instead of three.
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

MemoryCaseSource CasesFromTable(const CsvTable& table, const std::string& weightColumn,
                                const std::vector<std::string>& columns,
                                const std::string& logicalColumn) {
    MemoryCaseSource source(static_cast<int>(columns.size()));
    for (int r = 0; r < static_cast<int>(table.rows.size()); ++r) {
        const auto& cells = table.rows[static_cast<std::size_t>(r)];
        // at() throws when a row has fewer cells than the header calls for.
        auto cell = [&](const std::string& c) {
            return cells.at(static_cast<std::size_t>(table.Column(c)));
        };
        float weight = 1;
        if (!weightColumn.empty())
            weight = cell(weightColumn).empty() ? 0.0f
                                                : static_cast<float>(table.Number(r, weightColumn));
        std::vector<float> values;
        for (const auto& c : columns)
            values.push_back(cell(c).empty() ? kMissing : static_cast<float>(table.Number(r, c)));
        // A 0 here makes Add use the case's position, whether it comes from the missing column
        // name or from the cell itself.
        const auto logical =
            logicalColumn.empty() ? 0 : static_cast<std::int32_t>(table.Number(r, logicalColumn));
        source.Add(weight, std::move(values), logical);
    }
    return source;
}

}  // namespace tb::test
