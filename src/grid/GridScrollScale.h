// The scroll bars' arithmetic. The vertical bar keeps its range at 1000 positions for tables
// whose largest top row passes 1000, so that a thumb position stands for many rows.
#pragma once

namespace tb {

struct GridState;

struct GridBarRange {
    int min = 0;
    int max = 0;
    int page = 0;
    bool operator==(const GridBarRange&) const = default;
};

class GridVScrollScale {
public:
    // Rebuilds the range when maxTopRow or the scroll mode changed; true when it did.
    bool Update(const GridState& s);
    const GridBarRange& Range() const { return range_; }
    // The thumb position for the state's top row (1 in mode 2).
    int ThumbFor(const GridState& s) const;
    // The top row a thumb position stands for.
    int RowFor(int position) const;

private:
    GridBarRange range_;
    double posPerRow_ = 1;
    double rowsPerPos_ = 1;
    int lastMaxTopRow_ = -2;
    int lastMode_ = -2;
};

// The horizontal bar: one position per column, page = cell-area width / default width.
GridBarRange HScrollRange(const GridState& s);

// A range's max counts the page in, as the thumb's far end; a slider's maximum is where the
// thumb's near end can go, so the last position is max - page + 1.
int LastThumbPosition(const GridBarRange& r);

// A turn of the mouse wheel over the cells: `angleDelta` in eighths of a degree as the device
// reports it (positive away from the user), 120 to a notch of `rowsPerNotch` rows. A
// fine-grained wheel's part of a row waits in `pending` for the next turn. Returns the rows
// to scroll, positive downwards.
int WheelRows(int angleDelta, int rowsPerNotch, int& pending);

}  // namespace tb
