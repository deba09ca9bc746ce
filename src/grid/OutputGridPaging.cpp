#include "grid/OutputGridPaging.h"

#include <algorithm>

#include "grid/GridState.h"

namespace tb {

int OutputHeaderLines(bool titleLine, bool dataFileLine) {
    return 2 + (titleLine ? 2 : 0) + (dataFileLine ? 1 : 0);
}

namespace {

// Printed height of rows first..last, as the page prints them (each row truncated).
int PrintedRows(const GridState& s, int first, int last, float yFactor) {
    int h = 0;
    for (int r = first; r <= last; ++r) h += PrintedRowHeight(std::max(s.RowHeight(r), 0), yFactor);
    return h;
}

void FillPageTable(OutputPaging& out, const GridBanding& cols, const GridBanding& rows) {
    out.colPages = static_cast<int>(cols.bands.size());
    out.rowPages = static_cast<int>(rows.bands.size());
    for (int b = 0; b < out.rowPages; ++b) {
        const GridPrintBand& rband = rows.bands[static_cast<std::size_t>(b)];
        for (int i = 0; i < out.colPages; ++i) {
            const GridPrintBand& cband = cols.bands[static_cast<std::size_t>(i)];
            out.pages.AddPage(b * out.colPages + i + 1, cband.first, cband.last, rband.first,
                              rband.last);
        }
    }
}

}  // namespace

OutputPaging PageOutputGrid(const GridState& s, const OutputPagingInput& in, int flags, int c1,
                            int r1, int c2, int r2) {
    OutputPaging out;
    const float u = static_cast<float>(in.screenDpiY / in.printerDpiY) * in.scale;
    const float v = static_cast<float>(in.screenDpiX / in.printerDpiX) * in.scale;
    out.yFactor = 1.0f / u;
    out.xFactor = 1.0f / v;
    const int lines = OutputHeaderLines(in.titleLine, in.dataFileLine);
    out.gridLeft = in.pageLeft;
    out.gridTop = in.pageTop + in.lineHeight * lines;
    if (in.axisTitles) {
        out.gridLeft += std::max(in.lineHeight, in.rowTitleWidth);
        out.gridTop += in.lineHeight;
    }
    const bool rowHeadings = (flags & gridprint::kRowHeadings) != 0;
    const bool colHeadings = (flags & gridprint::kColumnHeadings) != 0;
    const int sideScreen = rowHeadings ? std::max(s.sideHeadingWidth, 0) : 0;
    const int topScreen = colHeadings ? std::max(s.topHeadingHeight, 0) : 0;
    // Room right of the table's left edge (the last column's frame line reaches one unit
    // past it) and below the table's top on a page, in printer units.
    const int roomX = in.pageRight - out.gridLeft - 1;
    const int roomY = in.pageBottom - out.gridTop;
    if (r2 < r1 || c2 < c1 || roomX <= 2 || roomY <= 1) {
        out.endY = in.currentY;
        return out;
    }
    // A column or row that would not fit a page whole, with its headings, prints the whole
    // table smaller: nothing is cut at the page's edge.
    int widest = 0, tallest = 0;
    for (int c = c1; c <= c2; ++c) widest = std::max(widest, s.ColWidth(c));
    for (int r = r1; r <= r2; ++r) tallest = std::max(tallest, s.RowHeight(r));
    // Columns print rounded up (a unit each for the heading and the column); a row must end
    // above the page's bottom.
    const double needX = static_cast<double>(sideScreen + widest) * out.xFactor;
    const double needY = static_cast<double>(topScreen + tallest) * out.yFactor;
    double shrink = 1.0;
    if (needX > roomX - 2) shrink = std::min(shrink, (roomX - 2) / needX);
    if (needY > roomY - 1) shrink = std::min(shrink, (roomY - 1) / needY);
    if (shrink < 1.0) {
        shrink = std::max(shrink * 0.999, 0.01);
        out.xFactor = static_cast<float>(out.xFactor * shrink);
        out.yFactor = static_cast<float>(out.yFactor * shrink);
    }
    const float xf = out.xFactor;
    const float yf = out.yFactor;
    // Sizes as the page prints them: columns rounded up, rows cut down.
    const auto colWidth = [&](int c) {
        return PrintedColumnWidth(std::max(s.ColWidth(c), 0), xf, true);
    };
    const auto rowHeight = [&](int r) { return PrintedRowHeight(std::max(s.RowHeight(r), 0), yf); };
    const int sideWidth = PrintedColumnWidth(sideScreen, xf, true);
    const int topHeight = PrintedRowHeight(topScreen, yf);
    const int colRoom = roomX - sideWidth;
    const int rowRoom = roomY - topHeight;
    out.availWidth = static_cast<int>(static_cast<float>(colRoom) / xf);
    out.availHeight = static_cast<int>(static_cast<float>(rowRoom) / yf);
    // On the first page the room below the view's text, less the header lines the later
    // pages hold beyond the first two.
    const int firstTop = in.pageTop + 2 * in.lineHeight;
    const int firstUsed = std::max(0, in.currentY - firstTop);
    out.firstUsed = static_cast<int>(static_cast<float>(firstUsed) / yf);
    const GridBanding rows =
        MakeBands(r1, r2, rowRoom, firstUsed, true, in.keepRowPairs, rowHeight);
    const GridBanding cols = MakeBands(c1, c2, colRoom, 0, false, in.keepColPairs, colWidth);
    out.startsOnNewPage = rows.firstBandMoved;
    if (!rows.firstBandMoved && !rows.bands.empty())
        out.rowsOnFirstPage = rows.bands.front().last - rows.bands.front().first + 1;
    FillPageTable(out, cols, rows);

    // Below the table's last band, where it really printed.
    const GridPrintBand& last = rows.bands.back();
    const bool lastOnFirstPage = rows.bands.size() == 1 && !out.startsOnNewPage;
    int top = lastOnFirstPage ? in.currentY + (in.axisTitles ? in.lineHeight : 0) : out.gridTop;
    top += topHeight;
    out.endY = top + PrintedRows(s, last.first, last.last, yf);
    return out;
}

}  // namespace tb
