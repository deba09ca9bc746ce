// Prints one output grid inside a print run that a table view has started: the grid continues
// below the view's text on the current page, then breaks into further pages by rows and by
// columns, each new page with the view's page header. On the first page the axis titles are
// printed in shaded boxes above and beside the table.
//
// The view sets the members below immediately before PrintGrid; the pointers are used only
// during that call. All positions are in the printer context's pixels.
#pragma once

#include <string>

#include "grid/GridPrintJob.h"
#include "grid/OutputGridPaging.h"

namespace tb {

class OutputGrid;
class PrintRun;

class OutputGridPrint : public GridPrintJob {
public:
    explicit OutputGridPrint(OutputGrid& grid);

    // Prints the range (flags gridprint::; the table view passes 3 and the whole table) and
    // leaves *currentY below the table; 0.
    int PrintGrid(int flags, int c1, int r1, int c2, int r2);
    // Computes factors, layout and page table; the number of pages.
    int PreparePages(int flags, int c1, int r1, int c2, int r2);
    // One page's block at the current gridTop; 0 when the page is not in the table, else 1.
    int PrintPage(DrawContext& dc, int page, int flags);
    // The page header at the top of the current page.
    void PrintPageHeader();

    const OutputPaging& Layout() const { return layout_; }

    DrawContext* dc = nullptr;
    PrintRun* run = nullptr;  // starts the new pages
    int titleFontPoints = 10;
    int pageLeft = 0;
    int pageTop = 0;
    int pageRight = 0;
    int pageBottom = 0;
    int* pageNumber = nullptr;
    int* currentY = nullptr;
    float scale = 1.0f;
    int lineHeight = 0;
    DcFont headerFont;
    // Date line, task title and data-file line of the page header.
    const std::string* headerLines[3] = {nullptr, nullptr, nullptr};
    int keepRowPairs = 0;
    int keepColPairs = 0;

private:
    OutputPagingInput Input() const;
    bool NextPage();
    void PrintAxisTitles(const GridPage& first);
    const std::string& HeaderLine(int i) const;
    // The row title's font: Arial of titleFontPoints, turned to run down the page.
    DcFont TurnedTitleFont() const;

    OutputGrid& output_;
    OutputPaging layout_;
    int gridTop_ = 0;
    int firstY_ = 0;
};

}  // namespace tb
