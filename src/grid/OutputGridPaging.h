// How an output grid continues a view's printed page: the room left below the view's text, the
// bands of rows and columns, the page table and where the table ends. Everything is in printer
// units except the grid's own sizes (screen pixels).
#pragma once

#include "grid/GridPaging.h"

namespace tb {

struct OutputPagingInput {
    double screenDpiX = 96;
    double screenDpiY = 96;
    double printerDpiX = 600;
    double printerDpiY = 600;
    float scale = 1.0f;  // the grid prints at 1/scale of its screen size
    int pageLeft = 0;
    int pageTop = 0;
    int pageRight = 0;
    int pageBottom = 0;
    int lineHeight = 0;
    int currentY = 0;           // where the view's printing stands on the first page
    bool titleLine = false;     // the page header has a task-title line
    bool dataFileLine = false;  // the page header has a data-file line
    bool axisTitles = false;
    // Width the turned row title needs left of the table (its font's height and a tenth of a
    // line); the axis titles move the table right by this or a line, whichever is more.
    int rowTitleWidth = 0;
    bool keepRowPairs = false;
    bool keepColPairs = false;
};

struct OutputPaging {
    float yFactor = 1;  // printer units per screen pixel (smaller than 1/scale when shrunk)
    float xFactor = 1;
    int gridLeft = 0;
    int gridTop = 0;               // the table's top on every page but the first
    int availWidth = 0;            // room for data columns, screen pixels
    int availHeight = 0;           // room for data rows on a page, screen pixels
    int firstUsed = 0;             // screen pixels of the first page already printed on
    bool startsOnNewPage = false;  // not even one row fits below the view's text
    int rowsOnFirstPage = 0;       // 0 when the table starts on a new page
    int colPages = 0;
    int rowPages = 0;
    int endY = 0;  // the print position below the table on its last page
    GridPageTable pages;
    int PageCount() const { return colPages * rowPages; }
};

// The page header's lines (date and page line, the blank line, title lines, data-file line).
int OutputHeaderLines(bool titleLine, bool dataFileLine);

// Pages of c1..c2 x r1..r2 with `flags` (gridprint::). Page numbers run across the column
// bands of a row band, then down; the first row band prints below the view's text unless it
// had to move to a new page. Bands are measured as the page prints them, from where the
// table starts (right of and below the axis titles) to the page's edge; when a column or a
// row with its headings is larger than a page, the factors shrink until it fits.
OutputPaging PageOutputGrid(const GridState& s, const OutputPagingInput& in, int flags, int c1,
                            int r1, int c2, int r2);

}  // namespace tb
