/*
 * Keeps two separate queues, ranges and single cells, and answers membership by a linear scan of
 * the matching one. Nothing is merged or dropped before Clear, so duplicates stay. A cell queued
 * alone through AddCell counts for IsCellListed but not for IsInRange or GetBounds.
 */
#include "grid/GridRepaintList.h"

#include <algorithm>

namespace tb {

void GridRepaintList::AddRange(int startCol, int startRow, int endCol, int endRow) {
    ranges_.push_back({startCol, startRow, endCol, endRow});
}

void GridRepaintList::AddCell(int col, int row) {
    cells_.push_back({col, row});
}

void GridRepaintList::Clear() {
    ranges_.clear();
    cells_.clear();
}

int GridRepaintList::IsInRange(int col, int row) const {
    for (const GridCellRange& r : ranges_) {
        if (col >= r.startCol && col <= r.endCol && row >= r.startRow && row <= r.endRow) return 1;
    }
    return 0;
}

int GridRepaintList::IsCellListed(int col, int row) const {
    for (const Cell& c : cells_) {
        if (c.col == col && c.row == row) return 1;
    }
    return 0;
}

// With no ranges the outputs stay untouched, so callers must look at the result first. Ranges
// (2,5)-(3,6) and (0,7)-(1,9) give (0,5)-(3,9).
int GridRepaintList::GetBounds(int& startCol, int& startRow, int& endCol, int& endRow) const {
    if (ranges_.empty()) return 0;
    startCol = ranges_[0].startCol;
    startRow = ranges_[0].startRow;
    endCol = ranges_[0].endCol;
    endRow = ranges_[0].endRow;
    for (const GridCellRange& r : ranges_) {
        startCol = std::min(startCol, r.startCol);
        startRow = std::min(startRow, r.startRow);
        endCol = std::max(endCol, r.endCol);
        endRow = std::max(endRow, r.endRow);
    }
    return 1;
}

}  // namespace tb
