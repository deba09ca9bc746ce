/*
 * Checks the in-memory cell store, alone and behind a grid, through return codes and what can be
 * read back. Cells are addressed by column and row, with column -1 holding the row heading. Edits,
 * sorts and searches run on one source, so later steps in a test depend on the state earlier ones
 * left. The last two tests swap sources under a GridCore and follow where cell writes and row
 * operations end up.
 */
#include <gtest/gtest.h>

#include "grid/GridCore.h"
#include "grid/GridMemDataSource.h"

namespace tb {
namespace {

GridCell Text(const char* t) {
    GridCell c;
    c.SetText(t);
    return c;
}

std::string TextAt(GridMemDataSource& src, int col, int row) {
    // A fresh record for the read, because GetCell merges into its argument on a hit and leaves it
    // untouched on a miss.
    GridCell c;
    return src.GetCell(col, row, c) == 0 ? c.text : "<none>";
}

TEST(GridMemDataSource, StoresSparselyUpToTheHighestCellWritten) {
    GridMemDataSource src;
    EXPECT_EQ(src.SetCell(5, 10, Text("x")), 0);
    EXPECT_EQ(src.StoredRows(), 11);
    // Counts columns 0 to 5; the heading column is not included.
    EXPECT_EQ(src.StoredCols(10), 6);
    EXPECT_EQ(src.StoredCols(9), 0);

    GridCell base = Text("base");
    base.SetBackColor(0x00FF00);
    // Both misses must run before the hit, which overwrites the text in base.
    EXPECT_EQ(src.GetCell(5, 9, base), 1);
    EXPECT_EQ(base.text, "base") << "a cell never written leaves the record as it was";
    EXPECT_EQ(src.GetCell(4, 10, base), 1);
    EXPECT_EQ(src.GetCell(5, 10, base), 0);
    EXPECT_EQ(base.text, "x");
    EXPECT_EQ(base.backColor, 0x00FF00) << "the stored cell is merged over the base";

    // Nothing is created before the first row or the heading column.
    EXPECT_EQ(src.SetCell(0, -1, Text("y")), 1);
    EXPECT_EQ(src.SetCell(-2, 0, Text("y")), 1);
    EXPECT_EQ(src.StoredRows(), 11);
}

TEST(GridMemDataSource, RowAndColumnEdits) {
    GridMemDataSource src;
    src.SetCell(-1, 0, Text("h0"));
    src.SetCell(0, 0, Text("a"));
    src.SetCell(1, 0, Text("b"));
    src.SetCell(0, 1, Text("c"));

    // A heading stays in front of its row when a column is inserted at 0.
    EXPECT_EQ(src.InsertCol(0), 0);
    EXPECT_EQ(TextAt(src, -1, 0), "h0");
    EXPECT_EQ(TextAt(src, 0, 0), "<none>");
    EXPECT_EQ(TextAt(src, 1, 0), "a");
    EXPECT_EQ(TextAt(src, 2, 0), "b");
    EXPECT_EQ(TextAt(src, 1, 1), "c");

    // Deleting a cell empties it in place: later cells keep their columns.
    EXPECT_EQ(src.DeleteCell(1, 0), 0);
    EXPECT_EQ(TextAt(src, 1, 0), "<none>");
    EXPECT_EQ(TextAt(src, 2, 0), "b");
    EXPECT_EQ(src.DeleteCell(7, 0), 1);

    // Deleting a row's last column keeps an empty slot; others shift left.
    EXPECT_EQ(src.DeleteCol(2), 0);
    // Column 2 was the last of row 0, so the count stays 3 although b is gone.
    EXPECT_EQ(src.StoredCols(0), 3);
    EXPECT_EQ(TextAt(src, 2, 0), "<none>");

    // Stored rows go from 2 to 3 here; the insert at 50 succeeds without adding one.
    EXPECT_EQ(src.InsertRow(0), 0);
    EXPECT_EQ(TextAt(src, -1, 1), "h0");
    EXPECT_EQ(src.InsertRow(50), 0) << "beyond the stored rows: nothing to move";
    EXPECT_EQ(src.StoredRows(), 3);
    EXPECT_EQ(src.DeleteRow(0), 0);
    EXPECT_EQ(TextAt(src, -1, 0), "h0");

    EXPECT_EQ(src.Empty(), 0);
    EXPECT_EQ(src.StoredRows(), 0);
}

TEST(GridMemDataSource, SortIsStableAndKeepsRowsWithoutTheColumn) {
    GridMemDataSource src;
    const char* texts[] = {"b", "a", "b", "a"};
    for (int r = 0; r < 4; ++r) {
        src.SetCell(-1, r, Text(("h" + std::to_string(r)).c_str()));
        src.SetCell(0, r, Text(std::to_string(r).c_str()));
        src.SetCell(1, r, Text(texts[r]));
    }
    src.SetCell(0, 4, Text("4"));  // no cell in the sort column

    ASSERT_EQ(src.SortBy(1), 0);
    const char* order[] = {"a", "a", "b", "b"};
    // Rows 0 to 3 hold b, a, b, a, so a stable sort gives rows 1, 3, 0, 2. Column 0 carries the
    // original row number to show it.
    const char* firsts[] = {"1", "3", "0", "2"};  // each pair keeps its earlier order
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(TextAt(src, 1, r), order[r]);
        EXPECT_EQ(TextAt(src, 0, r), firsts[r]);
        EXPECT_EQ(TextAt(src, -1, r), std::string("h") + firsts[r]) << "headings travel along";
    }
    EXPECT_EQ(TextAt(src, 0, 4), "4") << "a row without the sort column is not lost";

    GridMemDataSource empty;
    EXPECT_EQ(empty.SortBy(0), 1);
}

TEST(GridMemDataSource, SortUsesTheGridsComparison) {
    // The source has to call back into its grid for the order to flip: the negated default turns
    // a, c, b into c, b, a. Neither the written nor the ascending order starts with c, so ignoring
    // the override fails the test.
    struct Reverse : GridCore {
        int CompareCells(const GridCell& a, const GridCell& b) override {
            return -DefaultCompareCells(a, b);
        }
    } grid;
    GridMemDataSource& src = grid.MemDataSource();
    const char* texts[] = {"a", "c", "b"};
    for (int r = 0; r < 3; ++r) src.SetCell(0, r, Text(texts[r]));
    grid.SortBy(0);
    EXPECT_EQ(TextAt(src, 0, 0), "c");
    EXPECT_EQ(TextAt(src, 0, 2), "a");
}

TEST(GridMemDataSource, FindIgnoresCaseOnWindows1252Letters) {
    GridMemDataSource src;
    src.SetCell(0, 0, Text("Other"));
    src.SetCell(0, 2, Text("caf\xc9"));  // É
    src.SetCell(0, 3, Text("CAF\xe9"));  // é
    src.SetCell(1, 4, Text("caf\xe9"));  // another column
    int row = -1;
    // Row 1 was never written and has to be passed over. FindNext then continues after the row it
    // is given and writes the next hit back.
    EXPECT_EQ(src.FindFirst(0, "Caf\xe9", row), 0);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(src.FindNext(0, "Caf\xe9", row), 0);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(src.FindNext(0, "Caf\xe9", row), 1);
    // Case is folded but accents are not: e does not match é.
    EXPECT_EQ(src.FindFirst(0, "cafe", row), 1);
}

TEST(GridCoreDataSources, FiveSlotsAndTheOwnSourceCannotBeChosenAgain) {
    GridCore grid;
    GridMemDataSource extra[5];
    EXPECT_EQ(grid.AddDataSource(&extra[0]), 1);
    EXPECT_EQ(grid.AddDataSource(&extra[1]), 2);
    EXPECT_EQ(grid.AddDataSource(&extra[2]), 3);
    EXPECT_EQ(grid.AddDataSource(&extra[3]), 4);
    // Slot 0 is the grid's own source, which leaves 1 to 4 for added ones.
    EXPECT_EQ(grid.AddDataSource(&extra[4]), -1);
    EXPECT_EQ(extra[0].Grid(), &grid);

    // 0 is refused although it is a real slot; 5 and -1 are out of range. A refusal leaves the
    // current source in place.
    for (int slot : {0, 5, -1}) EXPECT_EQ(grid.SetDataSource(slot), 1) << slot;
    EXPECT_EQ(grid.CurrentDataSource(), &grid.MemDataSource());
    EXPECT_EQ(grid.SetDataSource(2), 0);
    EXPECT_EQ(grid.CurrentDataSource(), &extra[1]);

    // Body cells now go to the chosen source.
    grid.SetNumberCols(2);
    grid.SetNumberRows(2);
    grid.SetCellText(1, 1, "there");
    EXPECT_EQ(TextAt(extra[1], 1, 1), "there");
    EXPECT_EQ(TextAt(grid.MemDataSource(), 1, 1), "<none>");
}

TEST(GridCoreDataSources, UnsupportedRowOperationsLeaveTheRowCount) {
    GridCore grid;
    GridDataSource bare;  // supports nothing
    grid.SetNumberCols(1);
    grid.SetNumberRows(3);
    grid.SetDataSource(grid.AddDataSource(&bare));
    EXPECT_EQ(grid.InsertRow(1), -1);
    EXPECT_EQ(grid.AppendRow(), -1);
    EXPECT_EQ(grid.DeleteRow(1), -1);
    EXPECT_EQ(grid.GetNumberRows(), 3);
    // 2 means a row outside the table, -1 that the source refused. This source supports nothing,
    // so getting 2 shows that the range answer takes precedence.
    EXPECT_EQ(grid.InsertRow(4), 2);
    EXPECT_EQ(grid.DeleteRow(3), 2);
}

}  // namespace
}  // namespace tb
