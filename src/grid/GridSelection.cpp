/*
 * Holds the selection as blocks, each an anchor cell with the bounds spanned from it. StartBlock
 * adds to both vectors and ExtendBlock rebuilds the last bounds, so the vectors stay the same
 * length. A walk begins with GetFirst, which fixes the box, and GetNext resumes where FindFrom
 * stopped. Mode 0 switches selecting off.
 */
#include "grid/GridSelection.h"

#include <algorithm>

#include "grid/GridState.h"

namespace tb {

void GridSelection::StartBlock(int col, int row) {
    if (mode_ == 0) return;
    anchors_.push_back({col, row});
    bounds_.push_back({col, row, col, row});
    started_ = true;
}

int GridSelection::ExtendBlock(int col, int row) {
    if (mode_ == 0) return 0;
    if (!started_ || bounds_.empty()) return 1;
    const Anchor& a = anchors_.back();
    // Rebuilt from the anchor, not widened, so a block can shrink again: anchor (4,4) moved to
    // (2,6) gives (2,4)-(4,6), then to (5,5) gives (4,4)-(5,5).
    bounds_.back() = {std::min(a.col, col), std::min(a.row, row), std::max(a.col, col),
                      std::max(a.row, row)};
    return 0;
}

int GridSelection::IsSelected(int col, int row) const {
    if (mode_ == 0) return 0;
    for (const GridCellRange& b : bounds_) {
        if (col >= b.startCol && col <= b.endCol && row >= b.startRow && row <= b.endRow) return 1;
    }
    return 0;
}

void GridSelection::Clear() {
    bounds_.clear();
    anchors_.clear();
    started_ = false;
    walking_ = false;
}

void GridSelection::SetMode(int mode) {
    Clear();
    mode_ = mode;
}

void GridSelection::AddToRepaint(GridRepaintList& list) const {
    for (const GridCellRange& b : bounds_)
        list.AddRange(b.startCol, b.startRow, b.endCol, b.endRow);
}

int GridSelection::FindFrom(int col, int row, int& outCol, int& outRow) {
    for (int r = row; r <= box_.endRow; ++r) {
        // Only the first row resumes at `col`. After a hit in the last column `col` is endCol + 1,
        // so this loop is skipped and the next row starts at startCol. Cells are tested, not
        // blocks, so overlapping blocks report a cell once.
        for (int c = (r == row ? col : box_.startCol); c <= box_.endCol; ++c) {
            if (IsSelected(c, r)) {
                outCol = c;
                outRow = r;
                nextCol_ = c + 1;
                nextRow_ = r;
                return 0;
            }
        }
    }
    walking_ = false;
    return 1;
}

int GridSelection::GetFirst(int& col, int& row) {
    walking_ = false;
    if (mode_ == 0 || bounds_.empty()) {
        col = state_ ? state_->currentCol : 0;
        row = state_ ? state_->currentRow : 0;
        // The walk stays off, so GetNext ends after this one cell.
        return 0;
    }
    box_ = bounds_[0];
    // The current cell only widens the box; FindFrom still reports it only when a block contains
    // it.
    if (state_)
        box_ = {state_->currentCol, state_->currentRow, state_->currentCol, state_->currentRow};
    for (const GridCellRange& b : bounds_) {
        box_.startCol = std::min(box_.startCol, b.startCol);
        box_.startRow = std::min(box_.startRow, b.startRow);
        box_.endCol = std::max(box_.endCol, b.endCol);
        box_.endRow = std::max(box_.endRow, b.endRow);
    }
    walking_ = true;
    return FindFrom(box_.startCol, box_.startRow, col, row);
}

int GridSelection::GetNext(int& col, int& row) {
    if (mode_ == 0 || !walking_) return 1;
    return FindFrom(nextCol_, nextRow_, col, row);
}

}  // namespace tb
