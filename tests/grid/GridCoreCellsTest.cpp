#include <gtest/gtest.h>

#include "GridTestSupport.h"

namespace tb {
namespace {

TEST(GridCells, RoutesHeadingsAndBodyCells) {
    test::RecordingGrid grid;
    grid.SetNumberCols(2);
    grid.SetNumberRows(0);
    // With columns but no rows only the heading row can be written.
    EXPECT_EQ(grid.SetCellText(1, -1, "Col B"), 0);
    GridCell c;
    EXPECT_EQ(grid.GetCell(1, -1, c), 0);
    EXPECT_EQ(c.text, "Col B");
    EXPECT_EQ(grid.SetCell(0, 0, c), 1);

    grid.SetNumberRows(2);
    grid.SetCellText(-1, 1, "Row 2");
    grid.SetCellText(-1, -1, "corner");
    grid.SetCellText(0, 1, "body");
    EXPECT_EQ(grid.GetCell(-1, 1, c), 0);
    EXPECT_EQ(c.text, "Row 2");
    EXPECT_EQ(grid.MemDataSource().StoredRows(), 2) << "row headings are body data";
    grid.GetCellMerged(-1, -1, c);
    EXPECT_EQ(c.text, "corner");
    EXPECT_EQ(c.border, 0x2000) << "headings show over the heading default";
    grid.GetCellMerged(0, 1, c);
    EXPECT_EQ(c.text, "body");
    EXPECT_EQ(c.border, 0x0C) << "body cells show over their column default";

    // A new column's heading starts as a copy of the corner record.
    grid.SetNumberCols(3);
    grid.GetCell(2, -1, c);
    EXPECT_EQ(c.text, "corner");
}

TEST(GridCells, NothingLiesBeforeTheHeadings) {
    test::RecordingGrid grid;
    grid.SetNumberCols(3);
    grid.SetNumberRows(3);
    GridCell c;
    c.SetText("x");
    const int outside[][2] = {{-2, 0}, {0, -2}, {-5, -5}, {3, 0}, {0, 3}, {INT32_MIN, 1}};
    for (const auto& at : outside) {
        SCOPED_TRACE(std::to_string(at[0]) + "," + std::to_string(at[1]));
        EXPECT_EQ(grid.SetCell(at[0], at[1], c), 1);
        EXPECT_EQ(grid.GetCell(at[0], at[1], c), 1);
        EXPECT_EQ(grid.GetCellMerged(at[0], at[1], c), 1);
        c.SetText("x");
    }
    EXPECT_EQ(grid.MemDataSource().StoredRows(), 0) << "no cell was made before the first";
}

TEST(GridCells, NotificationsSeeReadsAndWrites) {
    struct Hooked : test::RecordingGrid {
        void CellRead(int col, int, GridCell& cell) override {
            if (col == 0) cell.SetTextColor(0x0000FF);
        }
        void CellWriting(int, int, GridCell& cell) override { cell.SetUserFlag(7); }
    } grid;
    grid.SetNumberCols(2);
    grid.SetNumberRows(2);
    GridCell c;
    c.SetText("t");
    grid.SetCell(0, 0, c);
    EXPECT_EQ(c.userFlag, -1) << "the caller's record is not changed";
    grid.GetCell(0, 0, c);
    EXPECT_EQ(c.userFlag, 7);
    EXPECT_EQ(c.textColor, -1) << "GetCell gives the cell as stored";
    grid.GetCellMerged(0, 0, c);
    EXPECT_EQ(c.textColor, 0x0000FF);
}

TEST(GridCells, DefaultsFollowTheirColumns) {
    test::RecordingGrid grid;
    grid.SetNumberCols(1);
    GridCell d;
    d.SetTextColor(0xC80000);
    grid.SetGridDefault(d);
    grid.SetNumberCols(2);
    GridCell c;
    grid.GetColDefault(0, c);
    EXPECT_EQ(c.textColor, 0) << "an existing column keeps its own default";
    grid.GetColDefault(1, c);
    EXPECT_EQ(c.textColor, 0xC80000);
    EXPECT_EQ(grid.GetColDefault(2, c), 1);
    EXPECT_EQ(grid.SetColDefault(-1, c), 1);
}

}  // namespace
}  // namespace tb

namespace tb {
namespace {

struct FocusType : GridCellType {
    FocusType() : GridCellType(42, false, false) {}
    std::vector<std::string> seen;
    void GotFocus(int col, int row, const GridCell& cell) override {
        GridCellType::GotFocus(col, row, cell);
        seen.push_back("got " + std::to_string(col) + "," + std::to_string(row));
    }
    void LostFocus(int col, int row, const GridCell& cell) override {
        GridCellType::LostFocus(col, row, cell);
        seen.push_back("lost " + std::to_string(col) + "," + std::to_string(row));
    }
};

TEST(GridCellTypes, CurrentCellTypeIsToldOfFocusAndUnknownIdsAreText) {
    test::RecordingGrid grid;
    FocusType type;
    EXPECT_EQ(grid.AddCellType(&type), 42);
    EXPECT_EQ(type.Grid(), &grid);
    for (int id : {-1, 0, 3, 99}) EXPECT_EQ(grid.GetCellTypeById(id)->GetId(), 0) << id;
    EXPECT_EQ(grid.GetCellTypeById(42), &type);

    grid.SetNumberCols(3);
    grid.SetNumberRows(3);
    GridCell typed;
    typed.SetCellType(42);
    grid.SetCell(1, 1, typed);
    grid.GotoCell(1, 1);
    grid.GotoCell(2, 1);
    EXPECT_EQ(type.seen, (std::vector<std::string>{"got 1,1", "lost 1,1"}));
    EXPECT_FALSE(type.HasFocus());
    grid.GotoCell(1, 1);
    EXPECT_EQ(grid.StartEdit(), 1) << "a type that does not edit keeps the editor shut";
}

}  // namespace
}  // namespace tb
