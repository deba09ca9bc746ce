#include "grid/OutputGridPaging.h"

#include <algorithm>
#include <cmath>

#include "grid/GridState.h"

namespace tb {

int OutputHeaderLines(bool titleLine, bool dataFileLine) {
    return 2 + (titleLine ? 2 : 0) + (dataFileLine ? 1 : 0);
}

namespace {

// Printed height of rows first..last, as the page prints them (each row truncated).
int PrintedRows(const GridState& s, int first, int last, float yFactor) {
    int h = 0;
    for (int r = first; r <= last; ++r)
        h += static_cast<int>(static_cast<float>(std::max(s.RowHeight(r), 0)) * yFactor);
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
    out.availWidth = static_cast<int>(static_cast<float>(in.pageRight - in.pageLeft) * v);
    if (flags & gridprint::kRowHeadings) out.availWidth -= s.sideHeadingWidth;
    out.availHeight = static_cast<int>(
        static_cast<float>(in.pageBottom - in.lineHeight * lines - in.pageTop) * u);
    if (flags & gridprint::kColumnHeadings) out.availHeight -= s.topHeadingHeight;
    out.gridLeft = in.pageLeft;
    out.gridTop = in.pageTop + in.lineHeight * lines;
    if (in.axisTitles) {
        out.gridLeft += in.lineHeight;
        out.gridTop += in.lineHeight;
    }
    const int firstTop = in.pageTop + 2 * in.lineHeight;
    out.firstUsed = std::max(0, static_cast<int>(static_cast<float>(in.currentY - firstTop) * u));
    if (r2 < r1 || c2 < c1 || out.availHeight <= 0 || out.availWidth <= 0) {
        out.endY = in.currentY;
        return out;
    }
    const GridBanding rows =
        MakeBands(r1, r2, out.availHeight, out.firstUsed, true, in.keepRowPairs,
                  [&](int r) { return std::max(s.RowHeight(r), 0); });
    const GridBanding cols = MakeBands(c1, c2, out.availWidth, 0, false, in.keepColPairs,
                                       [&](int c) { return std::max(s.ColWidth(c), 0); });
    out.startsOnNewPage = rows.firstBandMoved;
    if (!rows.firstBandMoved && !rows.bands.empty())
        out.rowsOnFirstPage = rows.bands.front().last - rows.bands.front().first + 1;
    FillPageTable(out, cols, rows);

    // Below the table's last band, where it really printed.
    const GridPrintBand& last = rows.bands.back();
    const bool lastOnFirstPage = rows.bands.size() == 1 && !out.startsOnNewPage;
    int top = lastOnFirstPage ? in.currentY + (in.axisTitles ? in.lineHeight : 0) : out.gridTop;
    if (flags & gridprint::kColumnHeadings)
        top += static_cast<int>(static_cast<float>(s.topHeadingHeight) * out.yFactor);
    out.endY = top + PrintedRows(s, last.first, last.last, out.yFactor);
    return out;
}

}  // namespace tb
