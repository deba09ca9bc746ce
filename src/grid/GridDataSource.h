// The interface through which a grid reads and writes its body cells (row headings included,
// under column -1) and inserts, deletes and sorts rows. Every operation that a derived source
// leaves alone answers -1: not supported.
#pragma once

#include <string_view>

namespace tb {

class GridCell;
class GridCore;

class GridDataSource {
public:
    virtual ~GridDataSource() = default;

    virtual int AppendRow() { return -1; }
    // 0 = a row was inserted before `row`.
    virtual int InsertRow(int /*row*/) { return -1; }
    virtual int AppendCol() { return -1; }
    virtual int InsertCol(int /*col*/) { return -1; }
    // 0 = the row was removed and later rows moved up.
    virtual int DeleteRow(int /*row*/) { return -1; }
    virtual int DeleteCol(int /*col*/) { return -1; }
    virtual int DeleteCell(int /*col*/, int /*row*/) { return -1; }
    virtual int Empty() { return -1; }
    // Merges the stored cell into `cell` (which holds the base properties): 0 found, 1 nothing
    // stored (the record is left as it was).
    virtual int GetCell(int /*col*/, int /*row*/, GridCell& /*cell*/) { return -1; }
    // Stores a copy of `cell`: 0 stored.
    virtual int SetCell(int /*col*/, int /*row*/, const GridCell& /*cell*/) { return -1; }
    virtual int FindFirst(int /*col*/, std::string_view /*text*/, int& /*row*/) { return -1; }
    virtual int FindNext(int /*col*/, std::string_view /*text*/, int& /*row*/) { return -1; }
    virtual int SortByCols(const int* /*cols*/, int /*count*/) { return -1; }
    virtual int SortBy(int /*col*/) { return -1; }
    // A move or scroll reached `wanted` rows past the end of a grid of `rowCount` rows. A
    // source that can grow adds rows (it may call SetNumberRows) and reports through `out`,
    // which the grid passes on to RowsPastEnd.
    virtual int RowsNeeded(int /*rowCount*/, int /*wanted*/, int& /*out*/) { return -1; }

    GridCore* Grid() const { return grid_; }
    void SetGrid(GridCore* grid) { grid_ = grid; }

private:
    GridCore* grid_ = nullptr;
};

}  // namespace tb
