// Page tables of the grid's printing and of the output grid's printing, from metrics alone.
#include <gtest/gtest.h>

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
        {"over-tall row alone, after the band before it",
         20,
         {100},
         {100, 2000, 100},
         false,
         {{1, 0, 0, 0, 0}, {2, 0, 0, 1, 1}, {3, 0, 0, 2, 2}},
         1,
         120},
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
    EXPECT_EQ(p.availHeight, static_cast<int>((1000 - 50) * 1.5f) - 10);
    EXPECT_EQ(p.availWidth, static_cast<int>(500 * 1.5f) - 10);
}

}  // namespace
}  // namespace tb
