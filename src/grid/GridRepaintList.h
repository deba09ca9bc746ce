// Cells queued for repainting by the cell area: ranges (bounds included) and single cells.
#pragma once

#include <vector>

namespace tb {

struct GridCellRange {
    int startCol = 0;
    int startRow = 0;
    int endCol = 0;
    int endRow = 0;
    bool operator==(const GridCellRange&) const = default;
};

class GridRepaintList {
public:
    void AddRange(int startCol, int startRow, int endCol, int endRow);
    void AddRangeCell(int col, int row) { AddRange(col, row, col, row); }
    void AddCell(int col, int row);
    void Clear();
    int IsInRange(int col, int row) const;
    int IsCellListed(int col, int row) const;
    // Smallest start and largest end over the ranges; 0 when there are none, else 1.
    int GetBounds(int& startCol, int& startRow, int& endCol, int& endRow) const;

    const std::vector<GridCellRange>& Ranges() const { return ranges_; }

private:
    struct Cell {
        int col;
        int row;
    };
    std::vector<GridCellRange> ranges_;
    std::vector<Cell> cells_;
};

}  // namespace tb
