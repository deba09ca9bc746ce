// The output grid's table rules without its window: number and count texts, the text and
// rich-text export, column fitting, the fitted size and block borders.
#include <gtest/gtest.h>

#include "grid/GridCore.h"
#include "grid/OutputTable.h"
#include "platform/RichTable.h"
#include "views/RtfReader.h"

namespace tb {
namespace {

TEST(OutputNumbers, TextsFollowWidthFlagsStarsAndCounts) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"fits the width", OutputNumberText(1234567.891, 2, 0, 10), "1234567.89"},
        {"too wide: fewer decimals", OutputNumberText(1234567.891, 3, 0, 10), "1234567.89"},
        {"too wide even whole: exponent", OutputNumberText(12345678901.5, 3, 0, 10),
         "1.235e+10"},
        {"narrow width: whole number", OutputNumberText(1234567.891, 3, 0, 7), "1234568"},
        {"small result keeps its digits", OutputNumberText(0.000127, 3, 0, 10), "0.000127"},
        {"small count-cell value keeps its digits", CountCellText(-0.00176, 1, -1, 3, 10),
         "-0.00176 *"},
        {"wide width: six decimals", OutputNumberText(1e20, 0, 0, 13), "1.000000e+20"},
        {"percent in parentheses", OutputNumberText(12.5, 1, 3, 10), "(12.5%)"},
        {"percent", OutputNumberText(12.5, 1, outputflag::kPercent, 10), "12.5%"},
        {"stars and count", CountCellText(3.14159, 2, 57, 2, 10), "3.142 **\r\n(57)"},
        {"percent keeps its decimals", OutputNumberText(8.6505, 1, outputflag::kPercent, 10),
         "8.7%"},
        {"neither", CountCellText(3.14159, 0, -1, 2, 10), "3.142"},
        {"count of zero", CountCellText(1, 1, 0, 0, 10), "1 *\r\n(0)"},
        {"huge count", CountCellText(1, 0, 2.5e9f, 0, 10), "1\r\n(2.5e+09)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, c.expected);
    }
    const CountCellParts parts = SplitCountCell("3.14 ***\r\n(57)");
    EXPECT_EQ(parts.number, "3.14");
    EXPECT_EQ(parts.stars, " ***");
    EXPECT_EQ(parts.count, "(57)");
}

class OutputExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        grid.SetNumberCols(2);
        grid.SetNumberRows(2);
    }
    void SetCount(int col, int row, const std::string& text) {
        GridCell cell;
        cell.SetText(text);
        cell.SetCellType(kNumberCountCellType);
        grid.SetCell(col, row, cell);
    }
    GridCore grid;
};

TEST_F(OutputExportTest, OneByOneTableIsTwoLines) {
    grid.SetNumberCols(1);
    grid.SetNumberRows(1);
    grid.SetCellText(-1, -1, "Sex");
    grid.SetCellText(0, -1, "Male");
    grid.SetCellText(-1, 0, "Count");
    grid.SetCellText(0, 0, "12");
    std::string plain = "before|";
    AppendOutputText(grid, {0, 0}, 1, false, 9, plain);
    EXPECT_EQ(plain, "before|Sex\tMale\r\nCount\t12\r\n") << "appended to what was there";
    std::string rich = "before|";
    AppendOutputText(grid, {0, 0}, 1, true, 9, rich);
    EXPECT_EQ(rich.rfind("before|\r\n\\par ", 0), 0u) << "opens with a paragraph mark";
    const test::RtfTables read = test::ReadRtfTables(rich);
    EXPECT_EQ(read.problem, "");
    ASSERT_EQ(read.tables.size(), 1u);
    ASSERT_EQ(read.tables[0].size(), 2u);
    EXPECT_EQ(read.tables[0][0].cells[1].text, "Male");
    EXPECT_EQ(read.tables[0][1].cells[0].text, "Count");
    EXPECT_EQ(read.tables[0][1].cells[1].text, "12");
}

TEST_F(OutputExportTest, CountCellsKeepEveryStarAndAlignToTheWidest) {
    grid.SetCellText(0, -1, "C1");
    grid.SetCellText(1, -1, "C2");
    grid.SetCellText(-1, 0, "A");
    grid.SetCellText(-1, 1, "B");
    SetCount(0, 0, "3.14 ***\r\n(57)");
    SetCount(1, 0, "");
    SetCount(0, 1, "1.50\r\n(8)");
    grid.SetCellText(1, 1, "x");
    std::string text;
    const OutputExport out = AppendOutputText(grid, {1, 1}, 2, false, 9, text);
    EXPECT_EQ(out.exportWidth, 8);
    EXPECT_EQ(text,
              "\tC1\tC2\r\n"
              "A\t3.14 ***\t        \r\n"
              "\t(57)    \t        \r\n"
              "B\t1.50    \tx\r\n"
              "\t (8)    \t\r\n")
        << "three stars are kept; the empty count cell is exportWidth blanks";
}

TEST_F(OutputExportTest, RichTextEscapesCellTexts) {
    grid.SetNumberCols(1);
    grid.SetNumberRows(1);
    grid.SetCellText(0, -1, "a{b}");
    grid.SetCellText(0, 0, "\xe9t\xe9");
    std::string rich;
    AppendOutputText(grid, {0, 0}, 1, true, 9, rich);
    EXPECT_NE(rich.find("a\\{b\\}\\cell"), std::string::npos) << rich;
    EXPECT_NE(rich.find("\\'e9t\\'e9\\cell"), std::string::npos) << rich;
    const test::RtfTables read = test::ReadRtfTables(rich);
    ASSERT_EQ(read.tables.size(), 1u);
    EXPECT_EQ(read.tables[0][0].cells[1].text, "a{b}");
    EXPECT_EQ(read.tables[0][1].cells[1].text, "\xe9t\xe9");
}

// Tables as users copy them: a summary whose row labels are 12 characters or more and whose
// values are 7 or more, and a correlation matrix of 8 variables wider than the page, with
// negative values, stars and a count line. In the rich form every line is a table row, every
// value and every group of stars a cell of its own as wide as its text in the copy's font,
// the row within a page; a count in parentheses stays text (a spreadsheet reads "(48)" as
// -48).
TEST_F(OutputExportTest, RichTextKeepsEveryValueInItsColumn) {
    struct Case {
        const char* name;
        std::vector<std::string> headings;      // [0] the corner
        std::vector<std::vector<std::string>> rows;  // [0] the row heading; count-cell texts
        int linesPerRow;
    };
    const std::vector<std::string> vars = {"",        "INCOME",  "POPULATN", "PCT URBAN",
                                           "\xc9" "DUCATION", "CRIME",   "DENSITY",  "VOTE 1996",
                                           "HOSPITALS"};
    Case matrix{"correlation of 8, pairwise", vars, {}, 2};
    for (int r = 1; r <= 8; ++r) {
        std::vector<std::string> row = {vars[static_cast<std::size_t>(r)]};
        for (int c = 1; c <= 8; ++c) {
            if (c == r)
                row.push_back("1.0000\r\n(50)");
            else if ((r + c) % 3 == 0)
                row.push_back("-0.3322 *\r\n(48)");
            else if ((r + c) % 3 == 1)
                row.push_back("0.5125 **\r\n(50)");
            else
                row.push_back("-0.0403\r\n(9)");
        }
        matrix.rows.push_back(row);
    }
    const std::vector<Case> cases = {
        {"summary with long labels",
         {"", "N", "%", "Z-Score", "Std.Dev."},
         {{" 1) Northeast", "9", "18.0%", "-1.590", "12345.678"},
          {" 2) South \xe9t\xe9 long", "16", "32.0%", "74.0", "-0.000127"}},
         1},
        matrix,
        // Stars in the first row alone: the star column stands in every row.
        {"stars in the first row alone",
         {"", "Mean", "Median"},
         {{"Group A", "3.142 **\r\n(57)", "2.500 *\r\n(57)"},
          {"Group B", "1.250\r\n(48)", "0.750\r\n(48)"},
          {"Group C", "-0.125\r\n(9)", "4.000\r\n(9)"}},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridCore g;
        const int cols = static_cast<int>(c.headings.size()) - 1;
        const int rows = static_cast<int>(c.rows.size());
        g.SetNumberCols(cols);
        g.SetNumberRows(rows);
        for (int col = -1; col < cols; ++col) g.SetCellText(col, -1, c.headings[std::size_t(col + 1)]);
        for (int r = 0; r < rows; ++r) {
            const auto& row = c.rows[static_cast<std::size_t>(r)];
            g.SetCellText(-1, r, row[0]);
            for (int col = 0; col < cols; ++col) {
                GridCell cell;
                cell.SetText(row[std::size_t(col + 1)]);
                cell.SetCellType(kNumberCountCellType);
                g.SetCell(col, r, cell);
            }
        }
        std::string plain;
        std::string rich = "\\fs18 ";  // the copy's opening sets its font of 9 points
        AppendOutputText(g, {cols - 1, rows - 1}, c.linesPerRow, false, 9, plain);
        AppendOutputText(g, {cols - 1, rows - 1}, c.linesPerRow, true, 9, rich);
        EXPECT_NE(plain.find("\t"), std::string::npos) << "the plain text stays tab-separated";
        const test::RtfTables read = test::ReadRtfTables(rich);
        EXPECT_EQ(read.problem, "");
        ASSERT_EQ(read.tables.size(), 1u) << rich;
        const test::RtfTable& table = read.tables[0];
        for (const std::string& fault : test::RtfTableFaults(table, kRichTablePageWidth))
            ADD_FAILURE() << fault;
        ASSERT_EQ(table.size(), static_cast<std::size_t>(1 + rows * c.linesPerRow));
        // Where each grid column's value stands: after the row heading, its number and, when
        // the table has stars, their cell.
        bool stars = false;
        for (const auto& row : c.rows)
            for (const std::string& t : row) stars = stars || t.find('*') != std::string::npos;
        const std::size_t step = stars ? 2 : 1;
        ASSERT_EQ(table[0].cells.size(), 1 + cols * step);
        for (int col = 0; col < cols; ++col)
            EXPECT_EQ(table[0].cells[1 + std::size_t(col) * step].text, c.headings[std::size_t(col + 1)]);
        for (int r = 0; r < rows; ++r) {
            const auto& want = c.rows[static_cast<std::size_t>(r)];
            const test::RtfRow& line0 = table[1 + std::size_t(r * c.linesPerRow)];
            // Every line as many cells as the headings, before any is read.
            for (int l = 0; l < c.linesPerRow; ++l)
                ASSERT_EQ(table[1 + std::size_t(r * c.linesPerRow + l)].cells.size(),
                          table[0].cells.size())
                    << "row " << r << ", line " << l;
            EXPECT_EQ(line0.cells[0].text, want[0]);
            for (int col = 0; col < cols; ++col) {
                const CountCellParts parts = SplitCountCell(want[std::size_t(col + 1)]);
                const std::size_t at = 1 + std::size_t(col) * step;
                EXPECT_EQ(line0.cells[at].text, parts.number);
                EXPECT_EQ(line0.cells[at].align, 'r');
                if (stars) {
                    EXPECT_EQ(line0.cells[at + 1].text,
                              parts.stars.empty() ? "" : parts.stars.substr(1));
                }
                if (c.linesPerRow == 2) {
                    EXPECT_EQ(table[2 + std::size_t(r * 2)].cells[at].text, parts.count);
                }
            }
        }
        if (c.linesPerRow == 2) {
            EXPECT_NE(rich.find("{\\uc0\\u8288 }(48)"), std::string::npos)
                << "a count is kept as text";
        }
    }
}

TEST(OutputFit, ColumnsFitTheirCellsAndRowHeadingsNeverNarrow) {
    GridCore grid;
    grid.SetNumberCols(2);
    grid.SetNumberRows(3);
    GridState& s = grid.State();
    s.colWidths = {200, 200};
    s.sideHeadingWidth = 100;
    grid.SetCellText(0, 0, "abcd");        // 28
    grid.SetCellText(1, 1, "abcdefghij");  // 70
    grid.SetCellText(-1, 0, "a");
    grid.SetCellText(0, -1, "abcdefghijklmnopqrst");  // a heading of 140
    int tall = 10;
    const GridBestSize best = [&](int, int, const GridCell& c) {
        return GridExtent{7 * static_cast<int>(c.text.size()), tall};
    };
    FitOutputColumns(grid, {1, 2}, -1, 1, 2, 0, best);
    // Widest cell + 6 + half the line height (10 / 2): 28 + 11, 70 + 11.
    EXPECT_EQ(s.colWidths, (std::vector<int>{39, 81})) << "columns shrink to their padded cells";
    EXPECT_EQ(s.sideHeadingWidth, 100) << "a short row heading leaves the width";
    EXPECT_EQ(s.topHeadingHeight, 20);
    EXPECT_EQ(s.RowHeight(0), 20) << "rows lower than the tallest cell + 4 stay";

    grid.SetCellText(-1, 2, "abcdefghijklmnopq");  // 119
    tall = 30;
    FitOutputColumns(grid, {1, 2}, -1, 1, 0, 0, best);
    // Lines 30 high: 140 + 6 + 15, and the row heading 119 + 8 + 15.
    EXPECT_EQ(s.colWidths[0], 161) << "the column heading counts";
    EXPECT_EQ(s.sideHeadingWidth, 142);
    EXPECT_EQ(s.topHeadingHeight, 34);
    EXPECT_EQ(s.RowHeight(0), 34);
    EXPECT_EQ(s.RowHeight(2), 34);

    FitOutputColumns(grid, {1, 2}, 0, 1, 1, 50, best);
    EXPECT_EQ(s.colWidths[0], 71) << "the minimum width counts";  // 50 + 6 + 15
    EXPECT_EQ(s.sideHeadingWidth, 142);
}

TEST(OutputFit, FittedSizeAddsTheBarsItNeeds) {
    GridState s;
    s.sideHeadingWidth = 50;
    s.topHeadingHeight = 20;
    s.colWidths = {100, 100};
    s.uniformRowHeight = 1;
    s.defaultRowHeight = 20;
    const OutputTableExtent table{1, 9};  // 250 x 220
    struct Case {
        const char* name;
        int maxW, maxH;
        FittedGridSize expected;
    };
    const Case cases[] = {
        {"fits", 300, 300, {{250, 220}, false, false}},
        {"too tall", 300, 200, {{267, 200}, false, true}},
        {"too wide", 200, 300, {{200, 237}, true, false}},
        {"the vertical bar makes it too wide", 260, 200, {{260, 200}, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FittedGridSize fit = FitOutputSize(s, table, c.maxW, c.maxH);
        EXPECT_EQ(fit.size, c.expected.size);
        EXPECT_EQ(fit.hBar, c.expected.hBar);
        EXPECT_EQ(fit.vBar, c.expected.vBar);
    }
}

TEST(OutputBlocks, BordersMarkBlockEdgesAndZeroStepsEnd) {
    GridCore grid;
    grid.SetNumberCols(4);
    grid.SetNumberRows(4);
    SetOutputBlockBorders(grid, 0, 0, 3, 3, 2, 2, 1);
    GridCell cell;
    const int expected[4][4] = {{0, 4, 0, 4}, {8, 12, 8, 12}, {0, 4, 0, 4}, {8, 12, 8, 12}};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            grid.GetCell(c, r, cell);
            EXPECT_EQ(cell.border, expected[r][c]) << c << "," << r;
        }
    }
    SetOutputBlockBorders(grid, 0, 0, 3, 3, 0, 0, 0);  // steps of 0 must not loop forever
    grid.GetCell(1, 1, cell);
    EXPECT_EQ(cell.border, 0);
    SetOutputRangeTextColor(grid, 0, 0, 3, 3, 2, 0, 0x0000FF);
    grid.GetCell(2, 3, cell);
    EXPECT_EQ(cell.textColor, 0x0000FF);
    grid.GetCell(1, 3, cell);
    EXPECT_EQ(cell.textColor, -1);
}

}  // namespace
}  // namespace tb
