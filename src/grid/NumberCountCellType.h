// The output grid's count cell: a number right-aligned before its significance stars, and an
// optional count in parentheses on a second line under the number. It does not edit.
#pragma once

#include "grid/GridDrawnCellType.h"

namespace tb {

class NumberCountCellType : public GridDrawnCellType {
public:
    NumberCountCellType() : GridDrawnCellType(kNumberCountCellType, false, false) {}

    void Draw(DrawContext& dc, const GridRect& rect, const GridCell& cell, bool highlighted,
              double fontScale) override;
    GridExtent GetBestSize(const GridCell& cell) override;
};

}  // namespace tb
