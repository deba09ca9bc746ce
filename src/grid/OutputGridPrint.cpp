/*
 * Prints an output grid into a page the view has already begun and carries it over to further
 * pages. PrintGrid has PreparePages turn the public members into a layout and a page table, then
 * goes through the pages, with NextPage starting each new one and printing its header. PrintPage
 * takes its vertical position from gridTop_, which PrintGrid sets before each call. The page
 * number and the print position are written back through the view's pointers.
 */
#include "grid/OutputGridPrint.h"

#include <algorithm>

#include "grid/OutputGrid.h"
#include "platform/CNumber.h"
#include "platform/qt/DrawContext.h"
#include "platform/qt/PrintRun.h"
#include "platform/qt/ScreenMetrics.h"

namespace tb {

namespace {
// HeaderLine returns a reference, so an unset header pointer needs a string that outlives the
// call.
const std::string kNoLine;
}

OutputGridPrint::OutputGridPrint(OutputGrid& grid) : GridPrintJob(grid), output_(grid) {}

const std::string& OutputGridPrint::HeaderLine(int i) const {
    return headerLines[i] ? *headerLines[i] : kNoLine;
}

OutputPagingInput OutputGridPrint::Input() const {
    OutputPagingInput in;
    const ScreenMetrics screen = CurrentScreenMetrics();
    in.screenDpiX = screen.dpiX;
    in.screenDpiY = screen.dpiY;
    if (dc) {
        in.printerDpiX = dc->Caps().dpiX;
        in.printerDpiY = dc->Caps().dpiY;
    }
    in.scale = scale;
    in.pageLeft = pageLeft;
    in.pageTop = pageTop;
    in.pageRight = pageRight;
    in.pageBottom = pageBottom;
    in.lineHeight = lineHeight;
    // Without a position from the view, the table is laid out as if the page were still unused.
    in.currentY = currentY ? *currentY : pageTop;
    in.titleLine = !HeaderLine(1).empty();
    in.dataFileLine = !HeaderLine(2).empty();
    in.axisTitles = output_.hasAxisTitles != 0;
    // The row title's room depends on the real font height, so it is measured in the printer
    // context; Save and Restore keep the font change from the caller.
    if (dc && in.axisTitles) {
        // The turned title runs down from its anchor a tenth of a line left of the table,
        // its letters reaching the font's height further left.
        dc->Save();
        dc->SelectFont(TurnedTitleFont());
        in.rowTitleWidth = dc->TextMetrics().height + lineHeight / 10;
        dc->Restore();
    }
    in.keepRowPairs = keepRowPairs != 0;
    in.keepColPairs = keepColPairs != 0;
    return in;
}

int OutputGridPrint::PreparePages(int flags, int c1, int r1, int c2, int r2) {
    layout_ = PageOutputGrid(output_.State(), Input(), flags, c1, r1, c2, r2);
    // PrintGrid and PrintPage look pages up in this copy, so it has to be replaced together with
    // the layout.
    pages_ = layout_.pages;
    return layout_.PageCount();
}

bool OutputGridPrint::NextPage() {
    // If the run cannot start a page, the page number stays unchanged and no header is printed.
    if (run && !run->NewPage()) return false;
    if (pageNumber) ++*pageNumber;
    PrintPageHeader();
    return true;
}

int OutputGridPrint::PrintGrid(int flags, int c1, int r1, int c2, int r2) {
    if (!dc) return 0;
    const int count = PreparePages(flags, c1, r1, c2, r2);
    const int normalTop = layout_.gridTop;
    // firstY_ keeps the table's start without the axis title line, while gridTop_ moves down a
    // line for the titles, which are printed on page 1 only.
    firstY_ = gridTop_ = currentY ? *currentY : pageTop;
    if (output_.hasAxisTitles) gridTop_ += lineHeight;
    if (count > 0 && layout_.startsOnNewPage) {
        if (!NextPage()) return 0;
        gridTop_ = normalTop;
    }
    for (int i = 1; i <= count; ++i) {
        if (i > 1) {
            if (!NextPage()) return 0;
            // Pages run across the column bands first. With 3 column pages and 2 row bands, pages
            // 2 and 3 continue the first row band and start at firstY_, while page 4 starts at the
            // normal top.
            const bool firstBand = !layout_.startsOnNewPage && i <= layout_.colPages;
            gridTop_ = firstBand ? firstY_ : normalTop;
        }
        const unsigned oldAlign = dc->SetTextAlign(align::kLeft | align::kTop);
        if (i == 1 && output_.hasAxisTitles) {
            if (const GridPage* first = pages_.Find(1)) PrintAxisTitles(*first);
        }
        PrintPage(*dc, i, flags);
        dc->SetTextAlign(oldAlign);
    }
    // Reached only when all pages were printed; an early return above leaves the view's position
    // as it was. With an empty page table the layout returns the position it was given.
    if (currentY) *currentY = layout_.endY;
    return 0;
}

int OutputGridPrint::PrintPage(DrawContext& context, int page, int flags) {
    const GridPage* p = pages_.Find(page);
    if (!p) return 0;
    context.Save();
    // Nothing of the block may print outside the page's bounds; Restore lifts the clip again.
    context.IntersectClipRect({pageLeft, pageTop, pageRight, pageBottom});
    PrintBlock(context, *p, flags, layout_.gridLeft, gridTop_, layout_.xFactor, layout_.yFactor,
               true);
    context.Restore();
    return 1;
}

void OutputGridPrint::PrintAxisTitles(const GridPage& first) {
    const GridState& s = output_.State();
    const float xf = layout_.xFactor;
    const float yf = layout_.yFactor;
    const int gridLeft = layout_.gridLeft;
    dc->Save();
    dc->SelectFont(headerFont);
    // The bands reach as far as the first page's block prints (PrintPage).
    int blockHeight = 0;
    for (int r = first.firstRow; r <= first.lastRow; ++r)
        blockHeight += std::max(PrintedRowHeight(s.RowHeight(r), yf), 0);
    // A title longer than the rows or columns beside it widens its box: rows 400 units high with a
    // title 520 long give 520, before the heading's size is added.
    blockHeight = std::max(blockHeight, dc->TextExtent(output_.rowAxisTitle).cx);
    int blockWidth = 0;
    for (int c = first.firstCol; c <= first.lastCol; ++c)
        blockWidth += std::max(PrintedColumnWidth(s.ColWidth(c), xf, true), 0);
    blockWidth = std::max(blockWidth, dc->TextExtent(output_.columnAxisTitle).cx);
    const int sideWidth = PrintedColumnWidth(s.sideHeadingWidth, xf, true);
    const int topHeight = PrintedRowHeight(s.topHeadingHeight, yf);

    dc->SelectBrush(DcBrush::Solid(DcColor::Rgb(236, 236, 236)));
    const int left =
        std::max(gridLeft + 1 - static_cast<int>(static_cast<float>(lineHeight) * xf), pageLeft);
    // The column title's box fills the line above gridTop_ that was left free for it, plus a tenth
    // of a line.
    dc->Rectangle(left, gridTop_ - lineHeight / 10 - lineHeight, gridLeft + blockWidth + sideWidth,
                  gridTop_);
    dc->Rectangle(left, gridTop_, gridLeft, gridTop_ + blockHeight + topHeight);
    dc->SetBkMode(BkMode::Transparent);
    dc->TextOut(gridLeft + sideWidth, gridTop_ - lineHeight, output_.columnAxisTitle);
    dc->SelectFont(TurnedTitleFont());
    // The turned text starts level with the first data row, below the column headings.
    dc->TextOut(gridLeft - lineHeight / 10, gridTop_ + topHeight, output_.rowAxisTitle);
    dc->Restore();
}

DcFont OutputGridPrint::TurnedTitleFont() const {
    DcFont turned = dc->PointFont(titleFontPoints * 10, "Arial", 400);
    // The angle is in tenths of a degree, so 2700 is 270 degrees.
    turned.escapement = 2700;
    return turned;
}

void OutputGridPrint::PrintPageHeader() {
    if (!dc) return;
    dc->Save();
    dc->SelectFont(headerFont);
    dc->SetBkMode(BkMode::Transparent);
    int y = pageTop;
    const std::string page = CFormat("Page %d", pageNumber ? *pageNumber : 1);
    dc->SetTextAlign(align::kRight | align::kTop);
    dc->TextOut(pageRight, y, page);
    dc->SetTextAlign(align::kLeft | align::kTop);
    if (!HeaderLine(0).empty()) dc->TextOut(pageLeft, y, HeaderLine(0));
    y += lineHeight;
    // The title has a blank line above it. With lines of 60 units from a top of 0, the title
    // prints at 120 and the data-file line at 180, or at 60 without a title. OutputHeaderLines
    // reserves room for these lines, so both must change together.
    if (!HeaderLine(1).empty()) {
        y += lineHeight;
        dc->TextOut(pageLeft, y, HeaderLine(1));
        y += lineHeight;
    }
    if (!HeaderLine(2).empty()) dc->TextOut(pageLeft, y, HeaderLine(2));
    dc->Restore();
}

}  // namespace tb
