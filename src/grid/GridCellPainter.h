// Draws grid cells through a DrawContext: borders, the text type and the built-in types.
#pragma once

#include "grid/GridCell.h"
#include "grid/GridGeometry.h"
#include "grid/GridState.h"
#include "platform/qt/DrawTypes.h"

namespace tb {

class DrawContext;
class GridCore;

// 0x00BBGGRR to a drawing colour.
DcColor GridToDcColor(GridColor c);

class GridCellPainter {
public:
    // With `core`, cells of a type that draws itself (GridDrawnCellType) are handed to it.
    explicit GridCellPainter(const GridState& state, const GridCore* core = nullptr)
        : s_(state), core_(core) {}
    // Printing: fonts grow by `scale` (printer pixels per screen pixel of the row).
    void SetFontScale(double scale) { fontScale_ = scale; }
    // The whole cell: border, then the type's content in the inner rectangle, then the focus
    // frame of the current cell.
    void Paint(DrawContext& dc, const GridRect& rect, const GridCell& cell, bool selected,
               bool current) const;
    // Border lines inside `rect`; gives the inner rectangle.
    GridRect DrawBorder(DrawContext& dc, const GridRect& rect, int border) const;

private:
    void DrawText(DrawContext& dc, const GridRect& r, const GridCell& cell, bool highlighted,
                  bool label, const DcFont* fitted = nullptr) const;
    // The fit-font type: the text in the semi-bold height that fills the cell's width.
    void DrawFitted(DrawContext& dc, const GridRect& r, const GridCell& cell,
                    bool highlighted) const;
    // Which of a drop-list or spin cell's buttons is held down: 0, 1 or -1.
    int PressedButton(int cellType) const;
    void DrawCheckBox(DrawContext& dc, const GridRect& r, const GridCell& cell,
                      bool highlighted) const;
    void DrawPercentBar(DrawContext& dc, const GridRect& r, const GridCell& cell) const;
    void DrawButtons(DrawContext& dc, const GridRect& r, int count, int pressed) const;

    const GridState& s_;
    const GridCore* core_ = nullptr;
    double fontScale_ = 1.0;
};

}  // namespace tb
