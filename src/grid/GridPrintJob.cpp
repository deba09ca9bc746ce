/*
 * Prints a block of grid cells, from choosing the printer down to drawing single cells. PrintPages
 * measures the printer, has PreparePages split the block, and draws each page of the print
 * sequence through PrintPage, PrintBlock and PrintCell. PreparePages must run before PrintPage,
 * because it fills paging_ and pages_, from which each page takes its margins, scales and cell
 * range. Row or column -1 stands for a heading all the way down.
 */
#include "grid/GridPrintJob.h"

#include <QPageLayout>
#include <QPrinter>
#include <memory>
#include <vector>

#include "grid/GridCellPainter.h"
#include "grid/GridCtrl.h"
#include "platform/qt/DrawContext.h"
#include "platform/qt/PrintRun.h"
#include "platform/qt/ScreenMetrics.h"

namespace tb {

namespace {
constexpr GridColor kHeadingShade = 0xECECEC;  // RGB 236, 236, 236

// The heading leads the list as -1, so the loops in PrintBlock handle it like any other row or
// column. The first argument is a masked flag, and any nonzero value counts as set.
std::vector<int> Sequence(int headingFirst, int first, int last) {
    std::vector<int> out;
    if (headingFirst) out.push_back(-1);
    for (int i = first; i <= last; ++i) out.push_back(i);
    return out;
}
}  // namespace

GridPrintMetrics GridPrintJob::MetricsOf(const QPrinter& printer) {
    GridPrintMetrics m;
    const ScreenMetrics screen = CurrentScreenMetrics();
    m.screenDpiX = screen.dpiX;
    m.screenDpiY = screen.dpiY;
    const int dpi = printer.resolution();
    m.printerDpiX = m.printerDpiY = dpi;
    const QPageLayout layout = printer.pageLayout();
    const QRectF paper = layout.fullRect(QPageLayout::Millimeter);
    m.paperWidthMm = paper.width();
    m.paperHeightMm = paper.height();
    // In full-page mode the origin is the paper's corner, so the offsets stay 0. Otherwise drawing
    // starts at the printable area, and PageGridBlock subtracts these offsets from the margins.
    if (!printer.fullPage()) {
        const QRect paint = layout.paintRectPixels(dpi);
        m.printableLeftPx = paint.left();
        m.printableTopPx = paint.top();
    }
    return m;
}

int GridPrintJob::PreparePages(const GridPrintMetrics& metrics, int flags, int c1, int r1, int c2,
                               int r2) {
    GridPrintMetrics m = metrics;
    // The job's own margins replace whatever the passed metrics carry.
    m.marginLeft = marginLeft;
    m.marginTop = marginTop;
    m.marginRight = marginRight;
    m.marginBottom = marginBottom;
    paging_ = PageGridBlock(grid_.State(), m, flags, c1, r1, c2, r2);
    pages_ = paging_.pages;
    return paging_.PageCount();
}

int GridPrintJob::PrintPages(int flags, int c1, int r1, int c2, int r2) {
    std::unique_ptr<QPrinter> own;
    QPrinter* printer = outside_;
    if (!printer) {
        // Used only when no printer was supplied from outside. Declining the choice returns 0, the
        // same answer as a completed print.
        own = std::make_unique<QPrinter>(QPrinter::HighResolution);
        ApplySessionPrintSetup(*own);
        if (!CurrentPrintSetup().Choose(*own, PrintOptions{})) return 0;
        printer = own.get();
    }
    PrintRun run(*printer);
    // The count returned here is kept so it can be put back on the printer at the end. Copies are
    // printed by repeating pages in the order list.
    const int copies = run.TakeOverCopies();
    // The metrics are read after the printer has been chosen, since resolution and paper decide
    // how the block breaks into pages.
    const int count = PreparePages(MetricsOf(*printer), flags, c1, r1, c2, r2);
    const std::vector<int> order =
        PrintSequence(count, run.FromPage(), run.ToPage(), run.Copies(), run.Collate());
    int answer = 0;
    // An empty block or a range past the last page starts no print run and answers 0.
    if (!order.empty()) {
        run.ExpectPages(static_cast<int>(order.size()));
        if (!run.Begin("PrtWnd", PrintMessages::Grid())) {
            answer = 1;
        } else {
            PrintPageOrder(run.Pager(), order,
                           [&](int page) { PrintPage(run.Context(), page, flags); });
            // A cancel from the progress is no printing error: the run says it was cancelled.
            if (!run.End() && !run.Cancelled()) answer = 1;
        }
    }
    printer->setCopyCount(copies);  // the caller's printer keeps its settings
    return answer;
}

void GridPrintJob::PrintPage(DrawContext& dc, int page, int flags) {
    const GridPage* p = pages_.Find(page);
    if (!p) return;
    dc.Save();
    // A column or row larger than the page gets a band of its own, and this clip cuts it at the
    // margins. Save and Restore keep the clip from carrying over to the next page.
    dc.IntersectClipRect(
        {paging_.pageLeft, paging_.pageTop, paging_.pageRight, paging_.pageBottom});
    PrintBlock(dc, *p, flags, paging_.pageLeft, paging_.pageTop, paging_.xScale, paging_.yScale,
               false);
    dc.Restore();
}

void GridPrintJob::PrintBlock(DrawContext& dc, const GridPage& page, int flags, int x0, int y0,
                              float xScale, float yScale, bool ceilColumns) {
    const GridState& s = grid_.State();
    const std::vector<int> rows =
        Sequence(flags & gridprint::kColumnHeadings, page.firstRow, page.lastRow);
    const std::vector<int> cols =
        Sequence(flags & gridprint::kRowHeadings, page.firstCol, page.lastCol);
    int y = y0;
    for (const int r : rows) {
        const int screenH = r == -1 ? s.topHeadingHeight : s.RowHeight(r);
        // The same truncation applies to every row, so a page's printed heights never add up to
        // more than the scaled room its band was measured against.
        const int h = PrintedRowHeight(screenH, yScale);
        // Hidden rows take no space. The check also keeps screenH from being 0 in the division
        // below.
        if (h <= 0) continue;
        int x = x0;
        for (const int c : cols) {
            const int w = PrintedColumnWidth(c == -1 ? s.sideHeadingWidth : s.ColWidth(c), xScale,
                                             ceilColumns);
            if (w <= 0) continue;
            // The font scale follows the height actually printed: a row of 20 at scale 6.26 prints
            // 125 high, so its text is scaled by 6.25.
            PrintCell(dc, {x, y, x + w, y + h}, c, r, static_cast<double>(h) / screenH);
            if (drawFrame && r >= 0 && c >= 0) {
                if (r == page.firstRow)
                    dc.Line(x, y, x + w + 1, y);
                else if (r == page.lastRow)
                    dc.Line(x, y + h, x + w + 1, y + h);
                if (c == page.firstCol)
                    dc.Line(x, y, x, y + h + 1);
                else if (c == page.lastCol)
                    dc.Line(x + w, y, x + w, y + h + 1);
            }
            // Advancing by the printed width rather than a scaled screen position makes
            // neighbouring cells share an edge without gaps.
            x += w;
        }
        y += h;
    }
}

void GridPrintJob::PrintCell(DrawContext& dc, const GridRect& rect, int col, int row,
                             double fontScale) {
    GridCell cell;
    grid_.GetCellMerged(col, row, cell);
    // Headings print in this shade whatever background the merged cell brought along. Only the
    // local copy changes.
    if (col == -1 || row == -1) cell.backColor = kHeadingShade;
    if (cell.border > 0 && (cell.border & 0x3000)) cell.border = 0x0F;  // thin lines all round
    GridCellPainter painter(grid_.State(), &grid_);
    painter.SetFontScale(fontScale);
    painter.Paint(dc, rect, cell, false, false);
    // Drawn after the cell itself, so the background cannot cover the lines.
    painter.DrawBorder(dc, rect, cell.border);
}

}  // namespace tb
