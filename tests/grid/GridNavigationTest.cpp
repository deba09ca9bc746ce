/*
 * Checks how the grid core moves its current cell, scrolls its view, resizes its table and steps
 * from cell to cell while editing. The tests call the core's public methods on a recording grid,
 * which answers the core's questions from switches such as allowMove and allowScroll and appends
 * each noted call to log as text. For moves and scrolls, 0 means done or nothing to do, 1 refused,
 * 2 vetoed by the owner and 3 an unknown direction code. The log accumulates, so a test that
 * compares it clears it once its setup moves are over.
 */
#include <gtest/gtest.h>

#include "GridTestSupport.h"

namespace tb {
namespace {

using Log = std::vector<std::string>;

// 4 columns of 100 and 10 rows of 20 in a cell area of 300 x 100 (both bars shown).
struct Grid10 : test::RecordingGrid {
    // The area holds three whole columns (300 / 100) and five whole rows (100 / 20). The last left
    // column is therefore 4 - 3 = 1 and the last top row 10 - 5 = 5, and the expected scroll
    // positions below rest on these numbers. The log is cleared last so that setup entries don't
    // reach the tests.
    Grid10() {
        SetNumberCols(4);
        SetNumberRows(10);
        Layout(367, 137);
        log.clear();
    }
};

TEST(GridNavigation, MovesAnswerTheirCodes) {
    // The result is the move's return code, col and row are where the current cell must end, and
    // log holds only the questions asked on the way, not the change notifications.
    struct Case {
        const char* name;
        int startCol, startRow;
        int (*move)(GridCore&);
        int result, col, row;
        Log log;
    };
    // The second number of RowsPastEnd is how many rows the table is short of the target: row
    // 10000 of 10 rows needs 10000 - 10 + 1 = 9991 more, and a page down from row 8 aims at 13 and
    // needs 4. When no row is added, GotoRow and the page move fall back to row 9, while GotoCell
    // refuses.
    const Case cases[] = {
        {"row -5 goes to row 0",
         1,
         3,
         [](GridCore& g) { return g.GotoRow(-5); },
         0,
         1,
         0,
         {"RowBeforeStart 10,-5", "CanMoveCell 1,3,1,0"}},
        {"row 10000 goes to the last",
         1,
         3,
         [](GridCore& g) { return g.GotoRow(10000); },
         0,
         1,
         9,
         {"RowsPastEnd 10,9991,0", "CanMoveCell 1,3,1,9"}},
        {"column -1 is refused silently",
         1,
         3,
         [](GridCore& g) { return g.GotoCell(-1, 3); },
         1,
         1,
         3,
         {}},
        {"row past the end is refused",
         1,
         3,
         [](GridCore& g) { return g.GotoCell(1, 10); },
         1,
         1,
         3,
         {"RowsPastEnd 10,1,0"}},
        {"the same cell", 1, 3, [](GridCore& g) { return g.GotoCell(1, 3); }, 0, 1, 3, {}},
        {"unknown row code", 1, 3, [](GridCore& g) { return g.MoveCurrentRow(6); }, 3, 1, 3, {}},
        {"unknown column code",
         1,
         3,
         [](GridCore& g) { return g.MoveCurrentCol(-1); },
         3,
         1,
         3,
         {}},
        {"page up from row 0 stays",
         1,
         0,
         [](GridCore& g) { return g.MoveCurrentRow(2); },
         0,
         1,
         0,
         {}},
        {"page up",
         1,
         9,
         [](GridCore& g) { return g.MoveCurrentRow(2); },
         0,
         1,
         4,
         {"CanMoveCell 1,9,1,4"}},
        {"page down",
         1,
         0,
         [](GridCore& g) { return g.MoveCurrentRow(3); },
         0,
         1,
         5,
         {"CanMoveCell 1,0,1,5"}},
        {"page down near the end is clamped",
         1,
         8,
         [](GridCore& g) { return g.MoveCurrentRow(3); },
         0,
         1,
         9,
         {"RowsPastEnd 10,4,0", "CanMoveCell 1,8,1,9"}},
        {"page left at column 0",
         0,
         3,
         [](GridCore& g) { return g.MoveCurrentCol(2); },
         1,
         0,
         3,
         {}},
        {"page right at the last column",
         3,
         3,
         [](GridCore& g) { return g.MoveCurrentCol(3); },
         1,
         3,
         3,
         {}},
        {"page right",
         0,
         3,
         [](GridCore& g) { return g.MoveCurrentCol(3); },
         0,
         3,
         3,
         {"CanMoveCell 0,3,3,3"}},
        {"left from column 0 stays",
         0,
         3,
         [](GridCore& g) { return g.MoveCurrentCol(0); },
         0,
         0,
         3,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid10 grid;
        grid.allowMove = 0;
        grid.GotoCell(c.startCol, c.startRow);  // vetoed, so placed by hand below
        grid.State().currentCol = grid.State().prevCurrentCol = c.startCol;
        grid.State().currentRow = grid.State().prevCurrentRow = c.startRow;
        grid.allowMove = 2;  // any non-zero answer allows
        // Drops the question that the vetoed GotoCell above left behind, which would otherwise
        // precede the expected entries.
        grid.log.clear();
        EXPECT_EQ(c.move(grid), c.result);
        EXPECT_EQ(grid.GetCurrentCol(), c.col);
        EXPECT_EQ(grid.GetCurrentRow(), c.row);
        Log asked;
        for (const std::string& s : grid.log) {
            // RowChanged must not pass this filter, so the prefixes are "Rows" and "RowB" rather
            // than "Row". CanScrollView would pass, so the expected logs also show that a view
            // scrolled by a move asks no scroll question.
            if (s.rfind("Can", 0) == 0 || s.rfind("Rows", 0) == 0 || s.rfind("RowB", 0) == 0)
                asked.push_back(s);
        }
        EXPECT_EQ(asked, c.log);
    }
}

TEST(GridNavigation, NotificationsComeInOrder) {
    Grid10 grid;
    ASSERT_EQ(grid.GotoCell(3, 7), 0);
    // CanMoveCell lists the old column and row, then the new ones, but CellChanged pairs old and
    // new column, then old and new row. Row 7 as the last of five visible rows gives top row 7 - 5
    // + 1 = 3, and column 3 as the last of three gives left column 1.
    EXPECT_EQ(grid.log, (Log{"CanMoveCell 0,0,3,7", "RowChanged 0,7", "ColumnChanged 0,3",
                             "CellChanged 0,3,0,7", "TopRowChanged 0,3", "LeftColumnChanged 0,1"}));
    grid.log.clear();
    ASSERT_EQ(grid.GotoRow(8), 0);
    // The column stays at 3, so there is no ColumnChanged, although CellChanged still reports it
    // as 3,3.
    EXPECT_EQ(grid.log, (Log{"CanMoveCell 3,7,3,8", "RowChanged 7,8", "CellChanged 3,3,7,8",
                             "TopRowChanged 3,4"}));
    grid.log.clear();
    ASSERT_EQ(grid.ScrollVertical(0), 0);
    EXPECT_EQ(grid.log, (Log{"CanScrollView 1,4,1,3", "TopRowChanged 4,3"}));
    const GridState& s = grid.State();
    // Once the notifications are out, the prev fields have caught up with the current ones.
    EXPECT_EQ(s.prevCurrentRow, s.currentRow);
    EXPECT_EQ(s.prevTopRow, s.topRow);
}

TEST(GridNavigation, AVetoedMoveChangesNothing) {
    Grid10 grid;
    grid.GotoCell(1, 2);
    grid.log.clear();
    // This has to be a copy: State() gives access to the live state, so a reference would compare
    // the state with itself.
    const GridState before = grid.State();
    grid.allowMove = 0;
    grid.allowScroll = 0;
    // The targets differ from the present position and lie inside the table and the scroll limits
    // (top row 3 of at most 5, left column 1 of at most 1), so the answer 2 comes from the veto
    // and not from a range check.
    EXPECT_EQ(grid.GotoCell(2, 9), 2);
    EXPECT_EQ(grid.MoveCurrentRow(1), 2);
    EXPECT_EQ(grid.SetTopRow(3), 2);
    EXPECT_EQ(grid.SetLeftCol(1), 2);
    const GridState& s = grid.State();
    EXPECT_EQ(s.currentCol, before.currentCol);
    EXPECT_EQ(s.currentRow, before.currentRow);
    EXPECT_EQ(s.prevCurrentCol, before.prevCurrentCol);
    EXPECT_EQ(s.prevCurrentRow, before.prevCurrentRow);
    EXPECT_EQ(s.topRow, before.topRow);
    EXPECT_EQ(s.prevTopRow, before.prevTopRow);
    EXPECT_EQ(s.prevLeftCol, before.prevLeftCol);
    // The questions themselves may be logged, so only entries that report a change are ruled out.
    for (const std::string& entry : grid.log) {
        EXPECT_EQ(entry.find("Changed"), std::string::npos) << entry;
    }
}

TEST(GridNavigation, ARowAddedPastTheEndIsReached) {
    Grid10 grid;
    grid.GotoRow(9);
    grid.rowsToAddPastEnd = 1;
    // The step aims at row 10 of a 10-row table. The owner adds the one row asked for, so the move
    // goes through instead of ending at the old last row.
    EXPECT_EQ(grid.MoveCurrentRow(1), 0);
    EXPECT_EQ(grid.GetNumberRows(), 11);
    EXPECT_EQ(grid.GetCurrentRow(), 10);
}

TEST(GridNavigation, KeepInViewShowsTheCurrentCell) {
    // With keepWhole 1 the new row itself must fit: 7 - 5 + 1 = 3. With 0 the view stops one row
    // earlier, at top row 2, where rows 2 to 6 fill the area.
    struct Case {
        const char* name;
        int keepWhole;
        int row;
        int top;
    };
    // The area is 100 high: rows of 20 fit five at a time.
    const Case cases[] = {
        {"down to row 7 shows rows 3-7", 1, 7, 3},
        {"clicking row 7 scrolls only to show row 6", 0, 7, 2},
        {"a row above the view becomes the top", 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid10 grid;
        // From top row 0, row 1 would already be visible and nothing would scroll, so the view is
        // first moved down to row 4 with the current cell inside it.
        if (c.row < 2) {
            grid.SetTopRow(4);
            grid.GotoCell(0, 5);
        }
        grid.State().keepRowInView = c.keepWhole;
        grid.GotoRow(c.row);
        EXPECT_EQ(grid.State().topRow, c.top);
    }
}

TEST(GridNavigation, ScrollingAnswersAtTheEnds) {
    Grid10 grid;  // maxTopRow 5, maxLeftCol 1
    EXPECT_EQ(grid.ScrollVertical(0), 1);
    EXPECT_EQ(grid.ScrollVertical(2), 1);
    EXPECT_EQ(grid.ScrollHorizontal(0), 1);
    // A page is five rows, so one page down goes from 0 straight to the limit of 5, and the next
    // one is refused.
    EXPECT_EQ(grid.ScrollVertical(3), 0);
    EXPECT_EQ(grid.State().topRow, 5);
    EXPECT_EQ(grid.ScrollVertical(3), 1);
    grid.log.clear();
    EXPECT_EQ(grid.ScrollVertical(1), 1);
    // Even a refused line down at the end first asks the owner for one more row.
    EXPECT_EQ(grid.log, (Log{"RowsPastEnd 10,1,0"}));
    EXPECT_EQ(grid.ScrollHorizontal(5), 0);
    EXPECT_EQ(grid.State().leftCol, 1);
    EXPECT_EQ(grid.ScrollHorizontal(1), 1);
    EXPECT_EQ(grid.ScrollVertical(7), 0);
    // Column 2 lies beyond the limit of 1 and is refused, while setting the left column it already
    // has counts as done.
    EXPECT_EQ(grid.SetLeftCol(2), 1);
    EXPECT_EQ(grid.SetLeftCol(1), 0);
}

TEST(GridNavigation, SizeChangesKeepTheCurrentCellInTheTable) {
    Grid10 grid;
    grid.GotoCell(3, 9);
    grid.log.clear();
    grid.SetNumberCols(2);
    EXPECT_EQ(grid.GetCurrentCol(), 1);
    // The first entry is the change itself: shrinking the table moves the current cell without
    // asking CanMoveCell.
    EXPECT_EQ(grid.log.front(), "ColumnChanged 3,1");
    grid.SetNumberRows(4);
    EXPECT_EQ(grid.GetCurrentRow(), 3);
    grid.SetNumberRows(0);
    grid.SetNumberCols(0);
    EXPECT_EQ(grid.GetCurrentCol(), 0);
    EXPECT_EQ(grid.GetCurrentRow(), 0);
    GridCell c;
    // The current cell reads 0,0 in an empty table too, yet going there is refused, unlike going
    // to the same cell in a filled table.
    EXPECT_EQ(grid.GotoCell(0, 0), 1);
    EXPECT_EQ(grid.SetCellText(0, 0, "x"), 0);
    EXPECT_EQ(grid.GetCell(0, 0, c), 1);
}

TEST(GridNavigation, InsertAndDeleteRowsMoveTheCurrentRow) {
    Grid10 grid;
    grid.GotoCell(0, 4);
    EXPECT_EQ(grid.InsertRow(2), 0);
    EXPECT_EQ(grid.GetNumberRows(), 11);
    // Inserting at row 2 pushes the current row from 4 to 5, and deleting row 0 pulls it back to
    // 4, so it stays on the same row's content.
    EXPECT_EQ(grid.GetCurrentRow(), 5);
    EXPECT_EQ(grid.DeleteRow(0), 0);
    EXPECT_EQ(grid.GetCurrentRow(), 4);
    grid.GotoRow(9);
    EXPECT_EQ(grid.DeleteRow(9), 0);
    EXPECT_EQ(grid.GetCurrentRow(), 8) << "the current row stays inside the table";
    EXPECT_EQ(grid.AppendRow(), 0);
    EXPECT_EQ(grid.GetNumberRows(), 10);
}

TEST(GridNavigation, ContinueEditWrapsAndAsksTheOwner) {
    struct Owner : test::RecordingGrid {
        int stop = 0;
        // The core passes the proposed cell by reference, already wrapped into the table. A
        // non-zero answer lets the edit go on there and 0 ends it.
        int EditMoveNext(int, int, int& col, int& row) override {
            Note("EditMoveNext", {col, row});
            return stop ? 0 : 1;
        }
    } grid;
    grid.SetNumberCols(3);
    grid.SetNumberRows(3);
    grid.GotoCell(2, 0);
    ASSERT_EQ(grid.StartEdit(), 0);
    grid.log.clear();
    // From column 2 of 3 a step right would be column 3, so it wraps to column 0 of the next row.
    // EditMoveNext is the first entry, so the owner is asked before the cell moves.
    EXPECT_EQ(grid.ContinueEdit(1, 0), 0);
    EXPECT_EQ(grid.log.front(), "EditMoveNext 0,1");
    EXPECT_EQ(grid.GetCurrentCol(), 0);
    EXPECT_EQ(grid.GetCurrentRow(), 1);
    EXPECT_EQ(grid.ContinueEdit(-1, 0), 0);  // Shift+Tab back over the row start
    EXPECT_EQ(grid.GetCurrentCol(), 2);
    EXPECT_EQ(grid.GetCurrentRow(), 0);
    grid.stop = 1;
    // The owner's stop closes the editor and leaves the current cell where it was, on row 0,
    // rather than on the proposed row 1.
    EXPECT_EQ(grid.ContinueEdit(0, 1), 1);
    EXPECT_EQ(grid.host.editorClosed, 1);
    EXPECT_EQ(grid.GetCurrentRow(), 0);

    GridCell ro;
    ro.SetReadOnly(1);
    grid.SetCell(1, 1, ro);
    grid.GotoCell(1, 1);
    EXPECT_EQ(grid.StartEdit(), 1) << "read-only cells are not edited";
    grid.allowMove = 0;
    EXPECT_EQ(grid.StartEditAt(0, 2, 'x'), 1) << "never edits a cell the move did not reach";
}

}  // namespace
}  // namespace tb
