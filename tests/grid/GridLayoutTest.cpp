/*
 * Pins down the layout arithmetic: which scroll bars show, where the parts lie, how far the view
 * can scroll and which cell a pixel belongs to. The tests set column and row counts, call Layout
 * with a window size, then read the grid's state and the rectangles kept by its host. Scroll
 * positions are set after the layout, which yields their limits maxLeftCol and maxTopRow. Size
 * setters called later take effect without another Layout call.
 */
#include <gtest/gtest.h>

#include "GridTestSupport.h"
#include "grid/GridLayout.h"

namespace tb {
namespace {

// Default sizes: headings 20 high and 50 wide, bars 17, rows 20, columns 100.
TEST(GridLayout, BarsShowOnlyWhenTheTableDoesNotFit) {
    struct Case {
        const char* name;
        int cols, rows, width, height;
        // The limits are the first column or row from which the rest fits whole. With 10 rows, 117
        // pixels lie below the heading: rows 5-9 need 100, rows 4-9 need 120, so maxTop is 5.
        int maxLeft, maxTop, hBar, vBar;
        GridRect cellArea;
    };
    // A bar takes 17 from the other direction. Four columns need 400 against 317, so the bottom
    // edge moves from 137 to 120; the 100 pixels left still hold five rows, and no vertical bar
    // follows.
    const Case cases[] = {
        // 3 columns need 300: 367 wide leaves 367-17-50 = 300 before the bars go.
        {"everything fits", 3, 5, 367, 137, 0, 0, 0, 0, {50, 20, 367, 137}},
        {"one column too many", 4, 5, 367, 137, 1, 0, 1, 0, {50, 20, 367, 120}},
        {"rows overflow", 3, 10, 367, 137, 0, 5, 0, 1, {50, 20, 350, 137}},
        {"last row taller than the area", 1, 3, 200, 50, 0, 2, 0, 1, {50, 20, 183, 50}},
        {"empty table", 0, 0, 300, 200, 0, 0, 0, 0, {50, 20, 300, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::RecordingGrid grid;
        grid.SetNumberCols(c.cols);
        grid.SetNumberRows(c.rows);
        grid.Layout(c.width, c.height);
        const GridState& s = grid.State();
        EXPECT_EQ(s.maxLeftCol, c.maxLeft);
        EXPECT_EQ(s.maxTopRow, c.maxTop);
        EXPECT_EQ(s.hScrollShown, c.hBar);
        EXPECT_EQ(s.vScrollShown, c.vBar);
        EXPECT_EQ(grid.host.rects.cellArea, c.cellArea);
        EXPECT_EQ(s.cellAreaWidth, c.cellArea.Width());
        EXPECT_EQ(s.cellAreaHeight, c.cellArea.Height());
    }
}

TEST(GridLayout, PartsArePlacedAroundTheCellArea) {
    test::RecordingGrid grid;
    // 1000 pixels of columns and 2000 of rows bring both bars, so the cell area ends at 400 - 17 =
    // 383 and 300 - 17 = 283.
    grid.SetNumberCols(10);
    grid.SetNumberRows(100);
    grid.Layout(400, 300);
    const GridLayoutRects& r = grid.host.rects;
    EXPECT_EQ(r.corner, (GridRect{0, 0, 50, 20}));
    EXPECT_EQ(r.topHeading, (GridRect{50, 0, 383, 20}));
    EXPECT_EQ(r.sideHeading, (GridRect{0, 20, 50, 283}));
    EXPECT_EQ(r.cellArea, (GridRect{50, 20, 383, 283}));
    EXPECT_EQ(r.vScroll, (GridRect{383, 0, 400, 283}));
    EXPECT_EQ(r.hScroll, (GridRect{0, 283, 383, 300}));

    // A zero-wide bar and hidden row headings, as some owners ask for.
    grid.SetVScrollWidth(0);
    grid.SetSideHeadingWidth(0);
    EXPECT_EQ(grid.host.rects.cellArea, (GridRect{0, 20, 400, 283}));
    EXPECT_EQ(grid.host.rects.vScroll, (GridRect{400, 0, 400, 283}));
}

TEST(GridLayout, TopRowIsLoweredWhenTheAreaGrows) {
    test::RecordingGrid grid;
    grid.SetNumberCols(1);
    grid.SetNumberRows(10);
    grid.Layout(200, 137);  // 100 pixels of rows: maxTopRow 5
    ASSERT_EQ(grid.SetTopRow(5), 0);
    // Top row 5 would leave three empty places below row 9, so it drops to 10 - 8 = 2.
    grid.Layout(200, 197);  // 160 pixels: 8 rows fit
    EXPECT_EQ(grid.State().maxTopRow, 2);
    EXPECT_EQ(grid.State().topRow, 2);
    EXPECT_EQ(grid.State().prevTopRow, 2) << "the layout reports nothing";
}

TEST(GridLayout, TheCurrentCellStaysWholeWhenTheAreaShrinks) {
    struct Case {
        const char* name;
        void (*change)(test::RecordingGrid&);
        bool scrolledAway;
        int top, left;
    };
    // 3 columns of 100 and 10 rows of 20 in 367 x 147: the cell area is 300 x 127, six rows
    // show whole and the last row, current, sits at 100-120 under top row 4.
    const Case cases[] = {
        // The horizontal bar takes 17: 110 high, five rows whole, so rows 5-9.
        {"a wider column brings the bar", [](test::RecordingGrid& g) { g.SetColWidth(2, 150); },
         false, 5, 0},
        {"a lower window", [](test::RecordingGrid& g) { g.Layout(367, 130); }, false, 5, 0},
        // 273 wide: columns 1-2 fit (200), 0-2 do not (300); the bar makes it 110 high.
        {"a narrower window", [](test::RecordingGrid& g) { g.Layout(340, 147); }, false, 5, 1},
        {"a current row scrolled out of view stays out",
         [](test::RecordingGrid& g) { g.Layout(367, 130); }, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::RecordingGrid grid;
        grid.SetNumberCols(3);
        grid.SetNumberRows(10);
        grid.Layout(367, 147);
        ASSERT_EQ(grid.GotoCell(2, 9), 0);
        ASSERT_EQ(grid.State().topRow, 4);
        if (c.scrolledAway) {
            // Row 9 stays current but lies below the rows visible from row 0, so the layout must
            // not pull the view back to it.
            ASSERT_EQ(grid.SetTopRow(0), 0);
        }
        c.change(grid);
        EXPECT_EQ(grid.State().topRow, c.top);
        EXPECT_EQ(grid.State().leftCol, c.left);
        EXPECT_EQ(grid.State().prevTopRow, c.top) << "the layout reports nothing";
    }
}

TEST(GridLayout, RowHeightsAreDroppedPast63999Rows) {
    test::RecordingGrid grid;
    grid.SetNumberCols(1);
    // The highest count that keeps a height per row; one more clears the list and makes the
    // heights uniform.
    grid.SetNumberRows(63999);
    EXPECT_EQ(grid.State().uniformRowHeight, 0);
    EXPECT_EQ(grid.State().rowHeights.size(), 63999u);

    grid.SetNumberRows(64000);
    EXPECT_EQ(grid.State().uniformRowHeight, 1);
    EXPECT_TRUE(grid.State().rowHeights.empty());
    // The return value is the mode now in force, not a success code: 1 past the limit, 0 once the
    // switch back works.
    EXPECT_EQ(grid.SetUniformRowHeight(0), 1) << "the rows stay uniform, so the answer says so";
    EXPECT_EQ(grid.State().uniformRowHeight, 1);

    grid.SetNumberRows(64002);
    EXPECT_EQ(grid.SetUniformRowHeight(0), 1);

    grid.SetNumberRows(63999);
    EXPECT_EQ(grid.State().uniformRowHeight, 1) << "uniform for good until switched back";
    // Switching back builds the list anew, with the rows at the default height of 20.
    EXPECT_EQ(grid.SetUniformRowHeight(0), 0);
    EXPECT_EQ(grid.State().uniformRowHeight, 0);
    EXPECT_EQ(grid.State().rowHeights.size(), 63999u);
    int h = 0;
    EXPECT_EQ(grid.GetRowHeight(63998, h), 0);
    EXPECT_EQ(h, 20);
    EXPECT_EQ(grid.GetRowHeight(63999, h), 1);
}

TEST(GridLayout, FittingColumnsSharesTheCellAreaWidth) {
    struct Case {
        const char* name;
        std::vector<int> widths;
        int area;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"in proportion", {100, 300}, 200, {50, 150}},
        {"last takes the rest", {1, 1, 1}, 100, {33, 33, 34}},
        {"widths summing to 0 share equally", {0, 0, 0}, 100, {33, 33, 34}},
        {"no negative width", {10, 10}, -5, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A width becomes its share of the sum: 100 of 400 in an area of 200 gives 50. Three equal
        // widths in 100 give 33, 33 and 34, so rounding loses no pixel.
        EXPECT_EQ(ShareWidths(c.widths, c.area), c.expected);
    }

    test::RecordingGrid grid;
    grid.SetNumberCols(3);
    grid.SetNumberRows(1);
    grid.SetColWidth(1, 100);
    grid.SetColWidth(2, 300);
    grid.Layout(250, 100);  // no vertical bar: cell area 250 - 50 = 200
    // Column 0 is outside the range and takes no share: columns 1 and 2 split the full 200 as 100
    // to 300.
    EXPECT_EQ(grid.FitColumnsToWindow(1, 2), 0);
    int w1 = 0, w2 = 0;
    grid.GetColWidth(1, w1);
    grid.GetColWidth(2, w2);
    EXPECT_EQ(w1, 50);
    EXPECT_EQ(w2, 150);
    // Refused: a range running backwards, then one naming column 3 when the last is 2.
    EXPECT_EQ(grid.FitColumnsToWindow(2, 1), 1);
    EXPECT_EQ(grid.FitColumnsToWindow(0, 3), 1);
}

TEST(GridLayout, CellFromPointAndCellRect) {
    test::RecordingGrid grid;
    grid.SetNumberCols(5);
    grid.SetNumberRows(20);
    grid.SetColWidth(0, 30);
    grid.Layout(400, 300);
    grid.SetLeftCol(1);
    grid.SetTopRow(2);
    int col = 0, row = 0;
    GridRect rect;
    // Points are relative to the cell area, not the window. From left column 1, x 150 falls in the
    // second column shown, 100-200; from top row 2, y 45 is two rows down, at 40-60, hence row 4.
    EXPECT_EQ(grid.GetCellFromPoint(150, 45, col, row, rect), 0);
    EXPECT_EQ(col, 2);
    EXPECT_EQ(row, 4);
    EXPECT_EQ(rect, (GridRect{100, 40, 200, 60}));
    EXPECT_EQ(grid.GetCellFromPoint(-1, 5, col, row, rect), 1);
    EXPECT_EQ(col, -1);
    EXPECT_EQ(row, -1);
    // The area is 400 - 50 - 17 = 333 wide, so x 332 is the last pixel inside.
    EXPECT_EQ(grid.GetCellFromPoint(333, 5, col, row, rect), 1) << "beyond the cell area";

    EXPECT_EQ(grid.GetCellRect(0, 0, rect), 0);
    EXPECT_EQ(rect, (GridRect{-30, -40, 0, -20})) << "cells before the view are negative";
    EXPECT_EQ(grid.GetCellRect(5, 0, rect), 1);
}

}  // namespace
}  // namespace tb
