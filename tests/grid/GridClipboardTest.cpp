#include <gtest/gtest.h>

#include "GridTestSupport.h"
#include "platform/RecordingReporter.h"
#include "platform/Reporter.h"

namespace tb {
namespace {

struct Grid5 : test::RecordingGrid {
    explicit Grid5(int cols = 5, int rows = 5) {
        SetNumberCols(cols);
        SetNumberRows(rows);
        Layout(600, 400);
    }
    std::string At(int col, int row) {
        GridCell c;
        GetCell(col, row, c);
        return c.text;
    }
};

std::vector<std::string> Walk(GridCore& grid) {
    std::vector<std::string> cells;
    int col = 0, row = 0;
    for (int more = grid.GetFirstSelected(col, row); more == 0;
         more = grid.GetNextSelected(col, row)) {
        cells.push_back(std::to_string(col) + "," + std::to_string(row));
    }
    return cells;
}

TEST(GridSelection, WalkGoesRowByRowOverEveryBlock) {
    Grid5 grid;
    EXPECT_EQ(Walk(grid), (std::vector<std::string>{"0,0"})) << "selection off: current cell";
    grid.EnableMultiSelect(1);
    grid.ClearSelection();
    grid.SelectRange(3, 3, 2, 2);  // started at the far corner
    grid.SelectRange(0, 1, 0, 1);
    grid.SelectRange(3, 0, 3, 0);
    EXPECT_EQ(Walk(grid), (std::vector<std::string>{"3,0", "0,1", "2,2", "3,2", "2,3", "3,3"}));
    EXPECT_EQ(grid.Selection().IsSelected(1, 2), 0);
    EXPECT_EQ(grid.Selection().IsSelected(2, 3), 1);

    grid.EnableMultiSelect(0);
    int col = 9, row = 9;
    EXPECT_EQ(grid.GetNextSelected(col, row), 1) << "no walk began";
}

TEST(GridSelection, MovesExtendWithShiftOrDragAndStartAfreshOtherwise) {
    Grid5 grid;
    grid.EnableMultiSelect(1);
    grid.GotoCell(1, 1);
    grid.State().moveKind = 1;
    grid.host.shift = true;
    grid.MoveCurrentRow(1);
    EXPECT_EQ(grid.Selection().Blocks(), (std::vector<GridCellRange>{{1, 1, 1, 2}}));
    grid.host.shift = false;
    grid.State().moveKind = 3;  // a drag extends whatever the keys
    grid.GotoCell(2, 3);
    EXPECT_EQ(grid.Selection().Blocks(), (std::vector<GridCellRange>{{1, 1, 2, 3}}));
    grid.State().moveKind = 1;
    grid.MoveCurrentRow(1);
    EXPECT_EQ(grid.Selection().Blocks(), (std::vector<GridCellRange>{{2, 4, 2, 4}}));
}

TEST(GridClipboard, CopyJoinsCellsByTabAndRowsByLineFeed) {
    Grid5 grid;
    grid.SetCellText(1, 1, "A");
    grid.SetCellText(2, 1, "B");
    grid.SetCellText(1, 2, "C");
    grid.SetCellText(2, 2, "D");
    grid.GotoCell(1, 1);
    grid.CopySelected();
    EXPECT_EQ(grid.host.clipboard, "A") << "selection off: the current cell alone";

    grid.EnableMultiSelect(1);
    grid.ClearSelection();
    grid.SelectRange(1, 1, 2, 2);
    grid.CopySelected();
    EXPECT_EQ(grid.host.clipboard, "A\tB\nC\tD");
    EXPECT_TRUE(grid.Selection().Blocks().empty());
}

TEST(GridClipboard, CutReturnsCellsToTheirColumnDefault) {
    Grid5 grid;
    GridCell colDefault;
    colDefault.SetBackColor(0x00FFFF);
    colDefault.SetText("dflt");
    grid.SetColDefault(1, colDefault);
    GridCell own;
    own.SetText("mine");
    own.SetBackColor(0xC80000);
    grid.SetCell(1, 1, own);
    grid.GotoCell(1, 1);
    grid.CutSelected();
    EXPECT_EQ(grid.host.clipboard, "mine");
    GridCell shown;
    grid.GetCellMerged(1, 1, shown);
    EXPECT_EQ(shown.text, "dflt");
    EXPECT_EQ(shown.backColor, 0x00FFFF);
}

TEST(GridClipboard, PasteFillsFromTheCurrentCell) {
    struct Case {
        const char* name;
        int cols;
        int startCol, startRow;
        const char* text;
        std::vector<std::vector<std::string>> rows;  // from the start cell
        GridCellRange selected;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"two lines of three fields, CRLF, a double tab",
         5,
         1,
         1,
         "a\tb\tc\r\nd\t\tf\r\n",
         {{"a", "b", "c", "old"}, {"d", "", "f", "old"}, {"old", "old", "old", "old"}},
         {1, 1, 3, 2},
         {}},
        {"CR and LF alone end lines too",
         5,
         0,
         0,
         "a\rb\nc",
         {{"a", "old"}, {"b", "old"}, {"c", "old"}},
         {0, 0, 0, 2},
         {}},
        {"past the last column",
         3,
         1,
         0,
         "a\tb\tc\nd\te\tf",
         {{"a", "b"}, {"d", "e"}, {"old", "old"}},
         {1, 0, 2, 1},
         {"2 pasted values fell outside the table and were left out, the first \"c\"."}},
        {"past the last row, a break at the end",
         2,
         0,
         3,
         "Very good\r\nGood\r\nFair\r\nPoor\r\n",
         {{"Very good"}, {"Good"}},
         {0, 3, 0, 4},
         {"2 pasted values fell outside the table and were left out, the first \"Fair\"."}},
        {"an empty field past the last row is no loss",
         2,
         0,
         4,
         "a\n\n",
         {{"a"}},
         {0, 4, 0, 4},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid5 grid(c.cols, 5);
        for (int col = 0; col < c.cols; ++col) {
            for (int row = 0; row < 5; ++row) grid.SetCellText(col, row, "old");
        }
        grid.EnableMultiSelect(1);
        grid.GotoCell(c.startCol, c.startRow);
        grid.host.clipboard = c.text;
        RecordingReporter reporter;
        ScopedReporter scope(reporter);
        EXPECT_EQ(grid.Paste(), 0);
        EXPECT_EQ(reporter.Texts(), c.said);
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            for (std::size_t k = 0; k < c.rows[r].size(); ++k) {
                EXPECT_EQ(
                    grid.At(c.startCol + static_cast<int>(k), c.startRow + static_cast<int>(r)),
                    c.rows[r][k])
                    << "row " << r << " field " << k;
            }
        }
        EXPECT_EQ(grid.GetCurrentCol(), c.startCol);
        EXPECT_EQ(grid.GetCurrentRow(), c.startRow);
        EXPECT_EQ(grid.Selection().Blocks(), (std::vector<GridCellRange>{c.selected}));
    }
    Grid5 grid;
    grid.host.clipboard.reset();
    EXPECT_EQ(grid.Paste(), 1);
}

TEST(GridClipboard, PastedFieldsPassTheEditChecks) {
    struct Guarded : Grid5 {
        int CheckEditText(int col, int row, std::string& text) override {
            Note("Check", {col, row});
            if (text == "DROP") return 0;
            if (text == "lower") text = "LOWER";
            return 1;
        }
    } grid;
    GridCell masked;
    masked.SetMask("(000)");
    grid.SetColDefault(1, masked);
    GridCell limited;
    limited.SetLimits(0, 3);
    limited.SetLimitMode(1);
    grid.SetColDefault(2, limited);
    GridCell locked;
    locked.SetReadOnly(1);
    grid.SetCell(3, 0, locked);
    grid.SetCellText(4, 0, "keep");

    grid.host.clipboard = "DROP\t1x23\tabcdef\tnew\tlower";
    RecordingReporter reporter;
    ScopedReporter scope(reporter);
    grid.Paste();  // current cell (0,0)
    // The one text cut is told, once for the paste, and so is the value no cell took.
    EXPECT_EQ(reporter.Texts(),
              (std::vector<std::string>{
                  "\"abcdef\" is longer than its field of 3 characters and was cut to \"abc\".",
                  "The pasted value \"new\" fell on a cell that cannot be changed and was left "
                  "out."}));
    EXPECT_EQ(grid.At(0, 0), "") << "refused by the check: not written";
    EXPECT_EQ(grid.At(1, 0), "(123") << "conformed to the mask";
    EXPECT_EQ(grid.At(2, 0), "abc") << "cut to the length limit";
    EXPECT_EQ(grid.At(3, 0), "") << "a read-only cell takes no paste";
    EXPECT_EQ(grid.At(4, 0), "LOWER") << "the check may change the text";
    EXPECT_EQ(grid.log,
              (std::vector<std::string>{"Check 0,0", "Check 1,0", "Check 2,0", "Check 4,0"}));
}

}  // namespace
}  // namespace tb
