// Where a heading border can be dragged and what size a drag gives.
#pragma once

namespace tb {

struct GridState;

// The column whose right border lies within 3 pixels of x (x in column-heading pixels, walked
// from leftCol), taking the last of a run of following columns narrower than 3 pixels so that
// hidden columns can be pulled open; -1 when no border is that near.
int ColumnBorderAt(const GridState& s, int x);
// The row whose bottom border lies within 3 pixels of y; with uniform rows hidden rows are not
// skipped (all rows are equally high). -1 when none.
int RowBorderAt(const GridState& s, int y);
// The width a drag gives: startSize + pos - startPos, never below 0.
int DraggedSize(int startSize, int startPos, int pos);
// With uniform rows, dragging the border below `row` to y sets every row to
// y / (row - topRow + 1), at least 4.
int UniformDraggedHeight(const GridState& s, int row, int y);
// Which column (row) a heading point hits, walked from leftCol (topRow); -1 past the last.
int HeadingColumnAt(const GridState& s, int x);
int HeadingRowAt(const GridState& s, int y);

}  // namespace tb
