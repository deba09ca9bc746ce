/*
 * Converts between top rows and scroll bar positions, and wheel turns into rows. The vertical
 * scale caches its range and factors, so Update has to run after maxTopRow or the mode changes and
 * before ThumbFor or RowFor is asked.
 */
#include "grid/GridScrollScale.h"

#include <algorithm>

#include "grid/GridState.h"

namespace tb {

bool GridVScrollScale::Update(const GridState& s) {
    if (s.maxTopRow == lastMaxTopRow_ && s.vScrollMode == lastMode_) return false;
    lastMaxTopRow_ = s.maxTopRow;
    lastMode_ = s.vScrollMode;
    posPerRow_ = rowsPerPos_ = 1;
    if (s.vScrollMode == 2) {
        range_ = {0, 2, 0};
    } else if (s.maxTopRow <= 1000) {
        int page = s.defaultRowHeight > 0 ? s.cellAreaHeight / s.defaultRowHeight : 0;
        page = std::max(page, 0);
        // The page is counted in: maxTopRow 100 and page 20 give 0..119, and LastThumbPosition
        // returns 119 - 20 + 1 = 100.
        range_ = {0, s.maxTopRow + page - 1, page};
    } else {
        // With maxTopRow 5000, row 1234 gives position 246, which leads back to row 1230.
        posPerRow_ = 1000.0 / s.maxTopRow;
        rowsPerPos_ = s.maxTopRow * 0.001;
        range_ = {0, 1000, 1};
    }
    return true;
}

int GridVScrollScale::ThumbFor(const GridState& s) const {
    if (s.vScrollMode == 2) return 1;
    return static_cast<int>(s.topRow * posPerRow_);
}

int GridVScrollScale::RowFor(int position) const {
    return static_cast<int>(position * rowsPerPos_);
}

GridBarRange HScrollRange(const GridState& s) {
    int page = s.defaultColWidth > 0 ? s.cellAreaWidth / s.defaultColWidth : 0;
    page = std::max(page, 0);
    return {0, s.maxLeftCol + page - 1, page};
}

int LastThumbPosition(const GridBarRange& r) {
    return std::max(r.min, r.page > 0 ? r.max - r.page + 1 : r.max);
}

int WheelRows(int angleDelta, int rowsPerNotch, int& pending) {
    // Away from the user moves the rows down the screen: towards the first row.
    pending -= angleDelta * std::max(rowsPerNotch, 1);
    // Division truncates towards zero, so the remainder keeps its sign: two turns of 30 at 3 rows
    // give 0, then -1 with -60 pending.
    const int rows = pending / 120;
    pending -= rows * 120;
    return rows;
}

}  // namespace tb
