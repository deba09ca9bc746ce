// The grid's own data source: cells kept in memory. Sparse at the end of rows and of the table:
// rows and cells exist only up to the highest position written. A cell slot may exist without
// a record (after a column was deleted from the end of a row), which reads as "nothing stored".
#pragma once

#include <optional>
#include <vector>

#include "grid/GridCell.h"
#include "grid/GridDataSource.h"

namespace tb {

class GridMemDataSource : public GridDataSource {
public:
    int AppendRow() override { return 0; }
    int InsertRow(int row) override;
    int AppendCol() override { return 0; }
    int InsertCol(int col) override;
    int DeleteRow(int row) override;
    int DeleteCol(int col) override;
    int DeleteCell(int col, int row) override;
    int Empty() override;
    int GetCell(int col, int row, GridCell& cell) override;
    int SetCell(int col, int row, const GridCell& cell) override;
    int FindFirst(int col, std::string_view text, int& row) override;
    int FindNext(int col, std::string_view text, int& row) override;
    int SortByCols(const int* cols, int count) override;
    int SortBy(int col) override;

    // How far the store reaches: rows stored, and cell slots stored in a row (0 past the end).
    int StoredRows() const { return static_cast<int>(rows_.size()); }
    int StoredCols(int row) const;

private:
    using Slot = std::optional<GridCell>;
    struct Row {
        Slot heading;             // column -1
        std::vector<Slot> cells;  // columns 0..
    };

    Slot* Find(int col, int row);
    int FindFrom(int col, std::string_view text, int start, int& row);

    std::vector<Row> rows_;
    int lastFound_ = -1;
};

}  // namespace tb
