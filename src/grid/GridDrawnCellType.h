// A cell type that draws and measures itself; the grid's painter hands such cells to it
// instead of drawing them by type id.
#pragma once

#include "grid/GridCellType.h"
#include "grid/OutputTable.h"

namespace tb {

class DrawContext;
class GridCell;
struct GridState;

class GridDrawnCellType : public GridCellType {
public:
    using GridCellType::GridCellType;

    // Draws the content into `rect` (inside the border). `fontScale` is the printed row height
    // over the screen row height when printing, 1 on screen.
    virtual void Draw(DrawContext& dc, const GridRect& rect, const GridCell& cell, bool highlighted,
                      double fontScale) = 0;
    // The size the content needs on screen, in pixels.
    virtual GridExtent GetBestSize(const GridCell& cell) = 0;
};

}  // namespace tb
