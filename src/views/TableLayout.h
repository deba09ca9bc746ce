// Where a table view puts its parts, one below the other: the text block, the lines the view
// draws itself, the second table, the first table (with its axis-title band) and the notes.
// The view measures; this decides. Sizes are twips unless named pixels; y runs down from the
// window's top as a positive distance, the text rectangle is in the view's twips mapping
// (y up, the window below y = 0).
#pragma once

#include <functional>

namespace tb {

struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

struct PixelSize {
    int cx = 0;
    int cy = 0;
};

// One output grid as the layout sees it.
struct TableGridFacts {
    bool exists = false;
    bool shown = true;
    int lastRow = -1;
    // The axis-title band: the grid's row-heading width and column-heading height and the
    // widths of the two titles, all in twips.
    bool axisTitles = false;
    int sideWidth = 0;
    int headingHeight = 0;
    int columnTitleWidth = 0;
    int rowTitleWidth = 0;
    // The size the grid takes within a maximum, in pixels.
    std::function<PixelSize(int maxWidth, int maxHeight)> fittedSize;
};

struct TableLayoutInput {
    int width = 0;  // client area
    int height = 0;
    int marginX = 120;
    int marginY = 90;
    int dpiX = 96;
    int dpiY = 96;
    bool showText = true;
    int textHeight = 0;  // the text measured word-wrapped across the text rectangle
    int textLineHeight = 1;
    bool extraLines = false;
    int extraLineCount = 0;
    int lineStep = 0;  // negative, as the view measures it
    TableGridFacts first;
    TableGridFacts second;
    bool hasNotes = false;
};

struct TableLayout {
    int textRectLeft = 0, textRectTop = 0, textRectRight = 0, textRectBottom = 0;  // twips, y up
    int textHeight = 0;   // after the cut to what the window leaves for it
    int extraLinesY = 0;  // twips, y up: where the view draws its own lines
    PixelRect second;     // pixels
    PixelRect first;
    PixelRect notes;
};

TableLayout LayoutTableView(const TableLayoutInput& in);

// Lines a text block may take when the window holds `windowLines` lines of text.
int TextLinesAllowed(const TableLayoutInput& in, int windowLines);

}  // namespace tb
