// Prints a block of a grid's cells, with or without headings, on as many pages as it needs,
// scaled so that a printed page holds what the screen shows in the printable area's size.
// Copies and collation are done here, with the printer's own copy count at 1.
#pragma once

#include "grid/GridPaging.h"
#include "platform/qt/DrawTypes.h"

class QPrinter;

namespace tb {

class DrawContext;
class GridCtrl;
struct GridRect;

class GridPrintJob {
public:
    explicit GridPrintJob(GridCtrl& grid) : grid_(grid) {}
    virtual ~GridPrintJob() = default;
    GridPrintJob(const GridPrintJob&) = delete;
    GridPrintJob& operator=(const GridPrintJob&) = delete;

    // A printer set up by a print dialog the caller showed: its page range, copies and
    // collation are used from now on. Null: the current print setup is asked at each print.
    void SetPrinter(QPrinter* printer) { outside_ = printer; }

    // Prints the block c1..c2 x r1..r2 (flags gridprint::). 0 when printed (or nothing was
    // to print), 1 on a printing error ("Print Error" / "Print Error2" were shown).
    int PrintPages(int flags, int c1, int r1, int c2, int r2);
    // Pages the block for a printer of these metrics; the page count.
    int PreparePages(const GridPrintMetrics& metrics, int flags, int c1, int r1, int c2, int r2);
    // Prints one page of the table at the prepared positions; nothing when it does not exist.
    void PrintPage(DrawContext& dc, int page, int flags);

    void AddPage(int number, int firstCol, int lastCol, int firstRow, int lastRow) {
        pages_.AddPage(number, firstCol, lastCol, firstRow, lastRow);
    }
    int GetPage(int number, int& firstCol, int& lastCol, int& firstRow, int& lastRow) const {
        return pages_.GetPage(number, firstCol, lastCol, firstRow, lastRow);
    }
    void ClearPages() { pages_.ClearPages(); }
    const GridPageTable& Pages() const { return pages_; }
    const GridPrintPaging& Paging() const { return paging_; }

    // The metrics of a printer as paging wants them (screen at the fixed layout resolution).
    static GridPrintMetrics MetricsOf(const QPrinter& printer);

    int marginLeft = 25;  // millimetres
    int marginTop = 25;
    int marginRight = 25;
    int marginBottom = 25;
    int drawFrame = 1;

protected:
    // Prints a page's block from (x, y): rows trunc(height x yScale) high, columns
    // trunc(width x xScale) wide, or rounded up with `ceilColumns`.
    void PrintBlock(DrawContext& dc, const GridPage& page, int flags, int x, int y, float xScale,
                    float yScale, bool ceilColumns);
    // One cell as displayed; heading cells on a light grey, bevels as thin lines.
    void PrintCell(DrawContext& dc, const GridRect& rect, int col, int row, double fontScale);

    GridCtrl& grid_;
    GridPageTable pages_;

private:
    GridPrintPaging paging_;
    QPrinter* outside_ = nullptr;
};

}  // namespace tb
