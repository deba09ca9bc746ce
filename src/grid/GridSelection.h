// Blocks of selected cells, kept in the order they were started. The last block started is the
// one that moves extend. Walking the selection goes row by row over the bounding box of every
// block and the current cell, each row from its smallest to its largest column.
#pragma once

#include <vector>

#include "grid/GridRepaintList.h"

namespace tb {

struct GridState;

class GridSelection {
public:
    explicit GridSelection(const GridState* state) : state_(state) {}

    void StartBlock(int col, int row);
    // 0 in mode 0 (nothing to do) and when extended; 1 when no block has been started.
    int ExtendBlock(int col, int row);
    int IsSelected(int col, int row) const;
    void Clear();
    void SetMode(int mode);
    int Mode() const { return mode_; }
    void AddToRepaint(GridRepaintList& list) const;
    // The first selected cell (0), or 1 when none. With mode 0 or no blocks: the current cell.
    int GetFirst(int& col, int& row);
    // The next cell of the walk; 1 at its end.
    int GetNext(int& col, int& row);

    const std::vector<GridCellRange>& Blocks() const { return bounds_; }

private:
    struct Anchor {
        int col;
        int row;
    };
    int FindFrom(int col, int row, int& outCol, int& outRow);

    const GridState* state_;
    std::vector<GridCellRange> bounds_;  // one per block
    std::vector<Anchor> anchors_;        // one per block
    bool started_ = false;
    int mode_ = 0;
    bool walking_ = false;
    GridCellRange box_;
    int nextCol_ = 0;
    int nextRow_ = 0;
};

}  // namespace tb
