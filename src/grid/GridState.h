// The state of one grid control. Sizes are pixels; rows and columns count from 0. Every part of
// the control (cell area, headings, scroll bars, cell types, selection) reads it.
#pragma once

#include <vector>

#include "grid/GridCell.h"

namespace tb {

// Colours the control takes from the system when it is made (0x00BBGGRR).
struct GridSystemColors {
    GridColor windowText = 0x000000;
    GridColor window = 0xFFFFFF;
    GridColor highlightText = 0xFFFFFF;
    GridColor highlight = 0xD77800;
    GridColor buttonFace = 0xF0F0F0;
    GridColor buttonShadow = 0xA0A0A0;
    int vScrollWidth = 17;
    int hScrollHeight = 17;
};

// Per-row heights are kept up to this many rows; beyond it every row is defaultRowHeight high.
constexpr int kGridMaxRowsWithHeights = 63999;

struct GridState {
    int numCols = 0;
    int currentCol = 0;
    int prevCurrentCol = 0;
    int leftCol = 0;
    int prevLeftCol = 0;
    int maxLeftCol = 0;
    std::vector<int> colWidths;
    int defaultColWidth = 100;
    int numRows = 0;
    int currentRow = 0;
    int prevCurrentRow = 0;
    int topRow = 0;
    int prevTopRow = 0;
    int maxTopRow = 0;
    std::vector<int> rowHeights;  // kept only while uniformRowHeight is 0
    int defaultRowHeight = 20;
    int uniformRowHeight = 0;
    int headingSizingMode = 2;
    GridCell gridDefault;
    std::vector<GridCell> colDefaults;
    GridCell headingDefault;
    std::vector<GridCell> colHeadings;
    GridCell cornerCell;
    GridCell currentCellCopy;
    int topHeadingHeight = 20;
    int sideHeadingWidth = 50;
    int vScrollWidth = 17;
    int hScrollHeight = 17;
    int cellAreaHeight = 0;
    int cellAreaWidth = 0;
    int hScrollShown = 0;
    int vScrollShown = 0;
    int multiSelect = 0;
    int currentCellMode = 1;
    int moveKind = 0;  // 1 key, 2 click, 3 drag, 0 otherwise
    int bevelWidth = 1;
    const GridFont* defaultFont = nullptr;
    int paintingEnabled = 1;
    int popupMenuEnabled = 0;
    int vScrollMode = 0;
    int hScrollMode = 0;
    int editRow = 0;
    int editCol = 0;
    int keepRowInView = 1;
    GridSystemColors colors;

    // Height of a row: defaultRowHeight in uniform mode and past the last row.
    int RowHeight(int row) const {
        if (uniformRowHeight || row < 0 || row >= static_cast<int>(rowHeights.size()))
            return defaultRowHeight;
        return rowHeights[static_cast<std::size_t>(row)];
    }
    // Width of a column: defaultColWidth past the last column.
    int ColWidth(int col) const {
        if (col < 0 || col >= static_cast<int>(colWidths.size())) return defaultColWidth;
        return colWidths[static_cast<std::size_t>(col)];
    }
};

}  // namespace tb
