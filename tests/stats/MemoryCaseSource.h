// Cases held in memory, delivered in blocks the way the data-set store delivers them: for the
// tests of the correlation routine and the graphs' statistics.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "datastore/CaseBlockSource.h"
#include "datastore/CaseMatrix.h"
#include "datastore/FileLayout.h"

namespace tb::test {

class MemoryCaseSource : public CaseBlockSource {
public:
    explicit MemoryCaseSource(int vars) : vars_(vars) {}

    // One case: its inclusion weight (0 = left out) and variables 1..vars (kMissing where
    // missing). A logical number of 0 means the position.
    void Add(float weight, std::vector<float> values, std::int32_t logical = 0);
    // Blocks of at most `cases` cases whatever the capacity (0 = no limit).
    void SetBlockLimit(std::int32_t cases) { limit_ = cases; }
    int Loads() const { return loads_; }  // blocks delivered so far

    std::int32_t CaseCount() const override { return static_cast<std::int32_t>(weights_.size()); }
    void Rewind() override { next_ = 1; }
    std::int32_t LoadNextBlock(CaseMatrix& setup, std::int32_t capacity) override;
    std::int32_t LogicalCase(std::int32_t position) const override;

private:
    int vars_;
    std::vector<float> weights_;
    std::vector<std::vector<float>> values_;
    std::vector<std::int32_t> logical_;
    std::int32_t next_ = 1;
    std::int32_t limit_ = 0;
    int loads_ = 0;
};

// A comma-separated table with one header line; empty cells allowed. A cell may be quoted
// but hold no comma.
struct CsvTable {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;

    static CsvTable Read(const std::filesystem::path& path);  // throws when it cannot
    int Column(const std::string& name) const;                // throws when absent
    // The number in a cell; throws when it is not one.
    double Number(int row, const std::string& column) const;
};

// The cases of a table: weight from `weightColumn` (empty name: 1 for every case; an empty
// cell: 0, as the store gives a missing weight), the variables from `columns` (an empty cell
// is missing), logical numbers from `logicalColumn` when named.
MemoryCaseSource CasesFromTable(const CsvTable& table, const std::string& weightColumn,
                                const std::vector<std::string>& columns,
                                const std::string& logicalColumn = "");

}  // namespace tb::test
