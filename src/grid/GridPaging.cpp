/*
 * Turns paper, margins and resolutions into a page table for a block of cells, and a page range
 * into a printing order. PageGridBlock measures the room in screen pixels, lets MakeBands cut
 * columns and rows into bands, and numbers each pair of bands as a page. The scales it returns are
 * meant for the two Printed functions, which convert single cell sizes.
 */
#include "grid/GridPaging.h"

#include <algorithm>
#include <cmath>

#include "grid/GridState.h"

namespace tb {

int PrintedRowHeight(int screenHeight, float yScale) {
    return static_cast<int>(static_cast<float>(screenHeight) * yScale);
}

// A width of 17 at scale 6.25 is 106.25, which prints as 106, or as 107 when rounded up.
int PrintedColumnWidth(int screenWidth, float xScale, bool roundUp) {
    const float w = static_cast<float>(screenWidth) * xScale;
    return static_cast<int>(roundUp ? std::ceil(w) : w);
}

void GridPageTable::AddPage(int number, int firstCol, int lastCol, int firstRow, int lastRow) {
    const GridPage page{number, firstCol, lastCol, firstRow, lastRow};
    for (GridPage& p : pages_) {
        // Replacing in place keeps each number unique, so the first match in Find is the only one.
        if (p.number == number) {
            p = page;
            return;
        }
    }
    pages_.push_back(page);
}

const GridPage* GridPageTable::Find(int number) const {
    for (const GridPage& p : pages_) {
        if (p.number == number) return &p;
    }
    return nullptr;
}

int GridPageTable::GetPage(int number, int& firstCol, int& lastCol, int& firstRow,
                           int& lastRow) const {
    const GridPage* p = Find(number);
    if (!p) return 0;
    firstCol = p->firstCol;
    lastCol = p->lastCol;
    firstRow = p->firstRow;
    lastRow = p->lastRow;
    return 1;
}

GridPrintPaging PageGridBlock(const GridState& s, const GridPrintMetrics& m, int flags, int c1,
                              int r1, int c2, int r2) {
    GridPrintPaging out;
    const double heightMm = m.paperHeightMm - m.marginTop - m.marginBottom;
    const double widthMm = m.paperWidthMm - m.marginLeft - m.marginRight;
    int t = static_cast<int>(m.screenDpiY / 25.4 * heightMm);
    int c = static_cast<int>(m.screenDpiX / 25.4 * widthMm);
    // The scale maps the whole page, headings included: a band of cells plus its headings
    // then fits between the margins.
    const int fullHeight = t;
    // On A4 with margins of 25 mm, 160 mm at 96 dpi gives 604 pixels. At 600 dpi the same stretch
    // is about 3779.5 printer pixels, so xScale is about 6.26, whatever room the headings take
    // from c.
    const int fullWidth = c;
    if (flags & gridprint::kRowHeadings) c -= s.sideHeadingWidth;
    if (flags & gridprint::kColumnHeadings) t -= s.topHeadingHeight;
    out.pageWidth = c;
    out.pageHeight = t;
    const auto px = [](double mm, double dpi) {
        return static_cast<int>(std::lround(mm * dpi / 25.4));
    };
    out.pageLeft = px(m.marginLeft, m.printerDpiX) - m.printableLeftPx;
    out.pageTop = px(m.marginTop, m.printerDpiY) - m.printableTopPx;
    out.pageRight = px(m.paperWidthMm - m.marginRight, m.printerDpiX) - m.printableLeftPx;
    out.pageBottom = px(m.paperHeightMm - m.marginBottom, m.printerDpiY) - m.printableTopPx;
    // A page with no room for cells (tiny paper, huge headings) prints nothing.
    if (t <= 0 || c <= 0 || r2 < r1 || c2 < c1) return out;
    // Reached only with positive room, which keeps the divisors above zero as long as heading
    // sizes are not negative.
    out.yScale = static_cast<float>(heightMm * m.printerDpiY / 25.4 / fullHeight);
    out.xScale = static_cast<float>(widthMm * m.printerDpiX / 25.4 / fullWidth);

    // Negative sizes count as 0, otherwise they would give room back to the band. A column that
    // ends exactly at the edge still fits.
    const GridBanding cols =
        MakeBands(c1, c2, c, 0, false, false, [&](int i) { return std::max(s.ColWidth(i), 0); });
    const GridBanding rows =
        MakeBands(r1, r2, t, 0, false, false, [&](int i) { return std::max(s.RowHeight(i), 0); });
    out.colPages = static_cast<int>(cols.bands.size());
    out.rowPages = static_cast<int>(rows.bands.size());
    for (int rb = 0; rb < out.rowPages; ++rb) {
        for (int cb = 0; cb < out.colPages; ++cb) {
            const GridPrintBand& cband = cols.bands[static_cast<std::size_t>(cb)];
            const GridPrintBand& rband = rows.bands[static_cast<std::size_t>(rb)];
            // With two column bands, the first page of the second row band is 0 + 1 + 1 x 2 = 3.
            out.pages.AddPage(cb + 1 + rb * out.colPages, cband.first, cband.last, rband.first,
                              rband.last);
        }
    }
    return out;
}

std::vector<int> PrintSequence(int pageCount, int from, int to, int copies, bool collate) {
    std::vector<int> order;
    if (from <= 0 && to <= 0) {
        from = 1;
        to = pageCount;
    }
    to = std::min(to, pageCount);
    // With no pages, from is 1 and to is 0, so the order comes out empty.
    from = std::max(from, 1);
    if (copies < 1 || from > to) return order;
    if (collate) {
        // Pages 1 to 2 in two copies run 1, 2, 1, 2 here and 1, 1, 2, 2 in the other branch.
        for (int copy = 0; copy < copies; ++copy) {
            for (int p = from; p <= to; ++p) order.push_back(p);
        }
    } else {
        for (int p = from; p <= to; ++p) {
            for (int copy = 0; copy < copies; ++copy) order.push_back(p);
        }
    }
    return order;
}

}  // namespace tb
