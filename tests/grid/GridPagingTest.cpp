// Page tables of the grid's printing and of the output grid's printing, from metrics alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "grid/GridPaging.h"
#include "grid/GridState.h"
#include "grid/OutputGridPaging.h"

namespace tb {
namespace {

GridState Sized(std::vector<int> widths, std::vector<int> heights) {
    GridState s;
    s.numCols = static_cast<int>(widths.size());
    s.numRows = static_cast<int>(heights.size());
    s.colWidths = std::move(widths);
    s.rowHeights = std::move(heights);
    s.sideHeadingWidth = 10;
    s.topHeadingHeight = 10;
    return s;
}

std::vector<GridPage> PagesOf(const GridPageTable& t) {
    return t.Pages();
}

// A page of 100 x 100 screen pixels: one screen pixel per millimetre, 10 printer pixels.
GridPrintMetrics SmallPage() {
    GridPrintMetrics m;
    m.screenDpiX = m.screenDpiY = 25.4;
    m.printerDpiX = m.printerDpiY = 254;
    m.paperWidthMm = m.paperHeightMm = 150;
    return m;
}

TEST(GridPrintPaging, BandsFromMetrics) {
    struct Case {
        const char* name;
        std::vector<int> widths;
        std::vector<int> heights;
        int flags;
        std::vector<GridPage> pages;
    };
    const Case cases[] = {
        {"fits one page", {30, 30, 40}, {30, 30, 30}, 0, {{1, 0, 2, 0, 2}}},
        {"over-wide column: a band of its own after the band before it",
         {40, 40, 150, 40},
         {30},
         0,
         {{1, 0, 1, 0, 0}, {2, 2, 2, 0, 0}, {3, 3, 3, 0, 0}}},
        {"over-tall row",
         {30},
         {60, 120, 30},
         0,
         {{1, 0, 0, 0, 0}, {2, 0, 0, 1, 1}, {3, 0, 0, 2, 2}}},
        {"across first, then down",
         {60, 60},
         {60, 60},
         0,
         {{1, 0, 0, 0, 0}, {2, 1, 1, 0, 0}, {3, 0, 0, 1, 1}, {4, 1, 1, 1, 1}}},
        {"headings take room",
         {50, 50},
         {30},
         gridprint::kRowHeadings,
         {{1, 0, 0, 0, 0}, {2, 1, 1, 0, 0}}},
        {"no rows", {30}, {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GridState s = Sized(c.widths, c.heights);
        const GridPrintPaging p =
            PageGridBlock(s, SmallPage(), c.flags, 0, 0, s.numCols - 1, s.numRows - 1);
        EXPECT_EQ(PagesOf(p.pages), c.pages);
        EXPECT_EQ(p.PageCount(), static_cast<int>(c.pages.size()));
    }
}

TEST(GridPrintPaging, ScalesAndStartsAtTheMargin) {
    GridPrintMetrics m = SmallPage();
    m.printableLeftPx = 40;  // the printer's own unprintable edge
    m.printableTopPx = 30;
    const GridState s = Sized({30}, {30});
    const GridPrintPaging p = PageGridBlock(s, m, 0, 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(p.xScale, 10);
    EXPECT_FLOAT_EQ(p.yScale, 10);
    EXPECT_EQ(p.pageLeft, 250 - 40) << "25 mm from the paper's edge, not 10 pixels";
    EXPECT_EQ(p.pageTop, 250 - 30);
    EXPECT_EQ(p.pageRight, 1250 - 40);
    EXPECT_EQ(p.pageBottom, 1250 - 30);
}

// With headings, every band of cells and its headings lie between the margins once scaled.
TEST(GridPrintPaging, BandsWithHeadingsFitBetweenTheMargins) {
    GridState s = Sized({30, 30, 30, 30, 30}, {30, 30, 30, 30, 30});
    s.sideHeadingWidth = 40;
    s.topHeadingHeight = 20;
    const GridPrintPaging p = PageGridBlock(
        s, SmallPage(), gridprint::kRowHeadings | gridprint::kColumnHeadings, 0, 0, 4, 4);
    ASSERT_GT(p.PageCount(), 0);
    for (int n = 1; n <= p.PageCount(); ++n) {
        SCOPED_TRACE(n);
        int c1 = 0, c2 = 0, r1 = 0, r2 = 0;
        ASSERT_EQ(p.pages.GetPage(n, c1, c2, r1, r2), 1);
        int w = s.sideHeadingWidth, h = s.topHeadingHeight;
        for (int c = c1; c <= c2; ++c) w += s.ColWidth(c);
        for (int r = r1; r <= r2; ++r) h += s.RowHeight(r);
        EXPECT_LE(static_cast<int>(w * p.xScale), p.pageRight - p.pageLeft);
        EXPECT_LE(static_cast<int>(h * p.yScale), p.pageBottom - p.pageTop);
    }
}

TEST(GridPrintPaging, PageTableReplacesByNumber) {
    GridPageTable t;
    t.AddPage(1, 0, 1, 0, 1);
    t.AddPage(1, 2, 3, 4, 5);
    int c1 = 0, c2 = 0, r1 = 0, r2 = 0;
    EXPECT_EQ(t.GetPage(1, c1, c2, r1, r2), 1);
    EXPECT_EQ((std::vector<int>{c1, c2, r1, r2}), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(t.GetPage(2, c1, c2, r1, r2), 0);
    EXPECT_EQ(t.Count(), 1);
}

TEST(GridPrintPaging, CopiesAndRanges) {
    struct Case {
        const char* name;
        int count, from, to, copies;
        bool collate;
        std::vector<int> order;
    };
    const Case cases[] = {
        {"3 copies collated", 2, 0, 0, 3, true, {1, 2, 1, 2, 1, 2}},
        {"3 copies uncollated", 2, 0, 0, 3, false, {1, 1, 1, 2, 2, 2}},
        {"range past the end", 1, 2, 5, 1, false, {}},
        {"range clipped to the count", 3, 2, 5, 1, false, {2, 3}},
        {"no copies", 2, 0, 0, 0, true, {}},
        {"negative copies", 2, 0, 0, -1, false, {}},
        {"no pages", 0, 0, 0, 1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrintSequence(c.count, c.from, c.to, c.copies, c.collate), c.order);
    }
}

// One printer unit per screen pixel; a page 500 wide with room for 980 below its header.
OutputPagingInput Page(int currentY) {
    OutputPagingInput in;
    in.screenDpiX = in.screenDpiY = 100;
    in.printerDpiX = in.printerDpiY = 100;
    in.pageRight = 500;
    in.pageBottom = 1000;
    in.lineHeight = 10;
    in.currentY = currentY;
    return in;
}

TEST(OutputGridPaging, PagesBelowTheViewsText) {
    struct Case {
        const char* name;
        int currentY;
        std::vector<int> widths;
        std::vector<int> heights;
        bool keepRowPairs;
        std::vector<GridPage> pages;
        int rowsOnFirstPage;
        int endY;
    };
    const std::vector<int> twenty(20, 50);
    const std::vector<int> four(4, 50);
    const std::vector<int> ten(10, 100);
    const Case cases[] = {
        {"fits below the text", 500, {100}, {50, 50, 50, 50, 50}, false, {{1, 0, 0, 0, 4}}, 5, 750},
        {"first-page remainder",
         500,
         {100},
         twenty,
         false,
         {{1, 0, 0, 0, 8}, {2, 0, 0, 9, 19}},
         9,
         20 + 550},
        {"no empty first band", 960, {100}, four, false, {{1, 0, 0, 0, 3}}, 0, 220},
        {"kept pairs", 20, {100}, ten, true, {{1, 0, 0, 0, 7}, {2, 0, 0, 8, 9}}, 8, 220},
        {"kept pair moves off the first page", 920, {100}, four, true, {{1, 0, 0, 0, 3}}, 0, 220},
        {"pairs of rows taller than half a page never loop",
         20,
         {100},
         {600, 600, 600},
         true,
         {{1, 0, 0, 0, 0}, {2, 0, 0, 1, 1}, {3, 0, 0, 2, 2}},
         1,
         620},
        // 2000 is twice a page: the table prints at 979 / 2000 (less a thousandth) of its
        // size, the tall row alone on its page and whole.
        {"over-tall row shrinks the table, alone after the band before it",
         20,
         {100},
         {100, 2000, 100},
         false,
         {{1, 0, 0, 0, 0}, {2, 0, 0, 1, 1}, {3, 0, 0, 2, 2}},
         1,
         20 + 48},
        {"column bands of the first row band first",
         20,
         {300, 300},
         {500, 500},
         false,
         {{1, 0, 0, 0, 0}, {2, 1, 1, 0, 0}, {3, 0, 0, 1, 1}, {4, 1, 1, 1, 1}},
         1,
         520},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GridState s = Sized(c.widths, c.heights);
        OutputPagingInput in = Page(c.currentY);
        in.keepRowPairs = c.keepRowPairs;
        const OutputPaging p = PageOutputGrid(s, in, 0, 0, 0, s.numCols - 1, s.numRows - 1);
        EXPECT_EQ(PagesOf(p.pages), c.pages);
        EXPECT_EQ(p.PageCount(), static_cast<int>(c.pages.size()));
        EXPECT_EQ(p.rowsOnFirstPage, c.rowsOnFirstPage);
        EXPECT_EQ(p.startsOnNewPage, c.rowsOnFirstPage == 0);
        EXPECT_EQ(p.endY, c.endY);
    }
}

TEST(OutputGridPaging, HeaderLinesHeadingsAndScale) {
    const GridState s = Sized({100}, {50});
    OutputPagingInput in = Page(20);
    in.titleLine = true;
    in.dataFileLine = true;
    in.axisTitles = true;
    in.scale = 1.5f;
    const OutputPaging p = PageOutputGrid(s, in, 3, 0, 0, 0, 0);
    EXPECT_EQ(OutputHeaderLines(true, true), 5);
    EXPECT_EQ(p.gridTop, 50 + 10) << "five header lines and the axis title line";
    EXPECT_EQ(p.gridLeft, 10);
    EXPECT_FLOAT_EQ(p.yFactor, 1 / 1.5f) << "cells print at two thirds of their size";
    // The room starts right of and below the axis titles' line; the headings print 7 wide
    // (rounded up) and 6 high, the last frame line one unit past the last column.
    EXPECT_NEAR(p.availHeight, (1000 - 60 - 6) * 1.5, 1);
    EXPECT_NEAR(p.availWidth, (500 - 10 - 7 - 1) * 1.5, 1);
}

// Paper in millimetres; the page rectangle is the printable area at 1200 dpi, the header of
// five lines and the table's text above the table on the first page, the table about as the
// 4 x 9 cross-tabulation shows it (axis titles, both headings, a totals column and row), its
// turned row title wider than a line.
struct PaperCase {
    std::string name;
    double widthMm;
    double heightMm;
    double marginMm;
};

OutputPagingInput PaperPage(const PaperCase& c, int textLines) {
    OutputPagingInput in;
    in.screenDpiX = in.screenDpiY = 96;
    in.printerDpiX = in.printerDpiY = 1200;
    const auto px = [](double mm) { return static_cast<int>(mm * 1200 / 25.4); };
    in.pageRight = px(c.widthMm - 2 * c.marginMm);
    in.pageBottom = px(c.heightMm - 2 * c.marginMm);
    in.lineHeight = 181;  // 9-point Arial at 1200 dpi and a twentieth
    in.titleLine = in.dataFileLine = true;
    in.axisTitles = true;
    in.rowTitleWidth = 192 + 18;  // the turned title's 10 points are more than a line
    // The view's text never runs past the page's bottom: it starts pages of its own.
    in.currentY = std::min(5 * in.lineHeight + textLines * in.lineHeight, in.pageBottom);
    return in;
}

// Every page's block lies between the margins as it prints (heading column and columns
// rounded up, rows cut down; the table right of and below the axis titles' line), and every
// column and row is in exactly one band: at A4 and Letter, portrait and landscape, from no
// margin to 30 mm, and at margins that leave a page narrower than one column.
TEST(OutputGridPaging, EveryColumnAndRowPrintsWholeBetweenTheMargins) {
    struct Table {
        const char* name;
        GridState s;
    };
    std::vector<Table> tables = {
        {"the 4 x 9 cross-tabulation",
         Sized({80, 80, 80, 80, 80, 80, 80, 80, 80, 56}, {20, 20, 20, 20, 20})},
        // A long label column beside narrow counts, a wrapped heading row, a tall row.
        {"columns and rows of unequal sizes",
         Sized({40, 420, 40, 120, 40, 900, 60, 40, 80, 56}, {20, 60, 20, 300, 20})},
    };
    tables[0].s.sideHeadingWidth = 96;
    tables[0].s.topHeadingHeight = 36;
    tables[1].s.sideHeadingWidth = 160;
    tables[1].s.topHeadingHeight = 52;
    std::vector<PaperCase> cases;
    for (const auto& [paper, w, h] :
         {std::tuple{"A4", 210.0, 297.0}, std::tuple{"Letter", 215.9, 279.4}}) {
        for (const bool landscape : {false, true}) {
            for (const double margin : {0.0, 5.0, 12.7, 15.0, 20.0, 25.0, 30.0}) {
                char name[64];
                std::snprintf(name, sizeof name, "%s %s %g mm", paper,
                              landscape ? "landscape" : "portrait", margin);
                cases.push_back({name, landscape ? h : w, landscape ? w : h, margin});
            }
        }
    }
    cases.push_back({"A4 portrait, 98 mm: one column is wider than the page", 210, 297, 98});
    cases.push_back({"Letter landscape, 85 mm: a row or two to a page", 279.4, 215.9, 85});
    for (const auto& [tableName, s] : tables)
        for (const PaperCase& c : cases) {
            for (const int textLines : {0, 6, 30}) {
                SCOPED_TRACE(std::string(tableName) + ", " + c.name + ", text lines " +
                             std::to_string(textLines));
                const OutputPagingInput in = PaperPage(c, textLines);
                const OutputPaging p = PageOutputGrid(s, in, 3, 0, 0, s.numCols - 1, s.numRows - 1);
                ASSERT_GT(p.PageCount(), 0);
                EXPECT_EQ(p.gridLeft, in.pageLeft + in.rowTitleWidth);
                std::vector<int> colSeen(static_cast<std::size_t>(s.numCols), 0);
                std::vector<int> rowSeen(static_cast<std::size_t>(s.numRows), 0);
                for (int n = 1; n <= p.PageCount(); ++n) {
                    SCOPED_TRACE("page " + std::to_string(n));
                    const GridPage* page = p.pages.Find(n);
                    ASSERT_NE(page, nullptr);
                    if (n <= p.colPages)
                        for (int c = page->firstCol; c <= page->lastCol; ++c)
                            ++colSeen[static_cast<std::size_t>(c)];
                    if ((n - 1) % p.colPages == 0)
                        for (int r = page->firstRow; r <= page->lastRow; ++r)
                            ++rowSeen[static_cast<std::size_t>(r)];
                    int right =
                        p.gridLeft + static_cast<int>(std::ceil(s.sideHeadingWidth * p.xFactor));
                    for (int c = page->firstCol; c <= page->lastCol; ++c)
                        right += static_cast<int>(std::ceil(s.ColWidth(c) * p.xFactor));
                    EXPECT_LT(right, in.pageRight) << "the last frame line reaches one unit past";
                    const bool belowText = n <= p.colPages && !p.startsOnNewPage;
                    int bottom = (belowText ? in.currentY + in.lineHeight : p.gridTop) +
                                 static_cast<int>(s.topHeadingHeight * p.yFactor);
                    for (int r = page->firstRow; r <= page->lastRow; ++r)
                        bottom += static_cast<int>(s.RowHeight(r) * p.yFactor);
                    EXPECT_LE(bottom, in.pageBottom);
                }
                EXPECT_EQ(colSeen, std::vector<int>(colSeen.size(), 1));
                EXPECT_EQ(rowSeen, std::vector<int>(rowSeen.size(), 1));
            }
        }
}

}  // namespace
}  // namespace tb
