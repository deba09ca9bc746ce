// Arithmetic of the parts around the cells: scroll bars, heading borders, cell borders and
// text placement, and the editor's mask filter.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "grid/GridCellGeometry.h"
#include "grid/GridHeadingSizing.h"
#include "grid/GridMask.h"
#include "grid/GridScrollScale.h"
#include "grid/GridState.h"

namespace tb {
namespace {

TEST(GridScrollBars, LongTablesAreScaledToAThousandPositions) {
    GridState s;
    s.cellAreaHeight = 100;
    s.maxTopRow = 200000;
    GridVScrollScale bar;
    EXPECT_TRUE(bar.Update(s));
    EXPECT_EQ(bar.Range(), (GridBarRange{0, 1000, 1}));
    EXPECT_EQ(bar.RowFor(500), 100000);
    s.topRow = 100000;
    EXPECT_EQ(bar.ThumbFor(s), 500);
    EXPECT_FALSE(bar.Update(s)) << "nothing changed: the range stays";

    s.maxTopRow = 10;  // rows of 20 in 100 pixels: a page of 5
    EXPECT_TRUE(bar.Update(s));
    EXPECT_EQ(bar.Range(), (GridBarRange{0, 14, 5}));
    EXPECT_EQ(bar.RowFor(7), 7);
    EXPECT_EQ(LastThumbPosition(bar.Range()), 10) << "the thumb's near end stops at the last top row";

    s.vScrollMode = 2;
    EXPECT_TRUE(bar.Update(s));
    EXPECT_EQ(bar.Range(), (GridBarRange{0, 2, 0}));
    EXPECT_EQ(bar.ThumbFor(s), 1);

    s.maxLeftCol = 3;
    s.cellAreaWidth = 250;  // columns of 100: a page of 2
    EXPECT_EQ(HScrollRange(s), (GridBarRange{0, 4, 2}));
    EXPECT_EQ(LastThumbPosition(HScrollRange(s)), 3);
    EXPECT_EQ(LastThumbPosition(GridBarRange{0, 1000, 1}), 1000);
    EXPECT_EQ(LastThumbPosition(GridBarRange{0, 2, 0}), 2);
}

// Turns of the wheel, one after another on the same grid: a notch of a common mouse is 120,
// a touchpad reports small steps that add up to rows.
TEST(GridScrollBars, TheWheelTurnsIntoRows) {
    struct Turn {
        const char* name;
        int delta;
        int rowsPerNotch;
        int rows;
    };
    const Turn turns[] = {
        {"a notch towards the user goes down three rows", -120, 3, 3},
        {"a notch away goes up", 120, 3, -3},
        {"two notches in one report", -240, 3, 6},
        {"a setting of one row a notch", -120, 1, 1},
        {"a setting of 0 still moves a row", -120, 0, 1},
        {"a touchpad's 30 is a part of a row", -30, 1, 0},
        {"three more parts make the row", -90, 1, 1},
        {"half a notch of three rows is one row and a half", -60, 3, 1},
        {"the other half makes the second row", -60, 3, 2},
        {"a part back up waits", 40, 1, 0},
        {"and with more makes a row up", 80, 1, -1},
    };
    int pending = 0;
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(WheelRows(t.delta, t.rowsPerNotch, pending), t.rows);
    }
    EXPECT_EQ(pending, 0) << "every part was used";
}

TEST(GridHeadings, BordersToDragAndTheSizesTheyGive) {
    GridState s;
    s.numCols = 4;
    s.colWidths = {50, 0, 0, 200};
    struct Case {
        int x;
        int col;
    };
    // The border after the first column drags the last of the hidden ones.
    const Case cols[] = {{47, -1}, {48, 2}, {50, 2}, {52, 2}, {53, -1}, {250, 3}, {400, -1}};
    for (const Case& c : cols) EXPECT_EQ(ColumnBorderAt(s, c.x), c.col) << "x " << c.x;
    EXPECT_EQ(HeadingColumnAt(s, 49), 0);
    EXPECT_EQ(HeadingColumnAt(s, 50), 3);
    EXPECT_EQ(HeadingColumnAt(s, 250), -1);

    EXPECT_EQ(DraggedSize(50, 100, 130), 80);
    EXPECT_EQ(DraggedSize(50, 100, 20), 0) << "never a negative width";

    s.numRows = 10;
    s.uniformRowHeight = 1;
    s.topRow = 0;
    EXPECT_EQ(RowBorderAt(s, 61), 2);
    EXPECT_EQ(UniformDraggedHeight(s, 2, 60), 20) << "the third visible row dragged to 60";
    EXPECT_EQ(UniformDraggedHeight(s, 2, 5), 4);
    s.topRow = 5;
    EXPECT_EQ(HeadingRowAt(s, 45), 7);
}

TEST(GridCellGeometry, BordersAndTextPositions) {
    const GridRect cell{10, 20, 110, 40};
    struct Case {
        const char* name;
        int border;
        GridRect inner;
    };
    const Case cases[] = {
        {"grid lines right and bottom", 0x0C, {10, 20, 109, 39}},
        {"no border", 0, cell},
        {"not set", -1, cell},
        {"heaviest line per side", 0x1 | 0x10 | 0x800, {12, 20, 110, 37}},
        {"raised bevel", 0x2000, {11, 21, 109, 39}},
        {"sunken bevel over lines", 0x1000 | 0x4, {11, 21, 109, 39}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BorderInnerRect(cell, c.border, 1), c.inner);
    }
    const GridRect r{0, 0, 100, 20};
    EXPECT_EQ(TextOrigin(r, 2, 40, 12).x, 57) << "right-aligned 40 pixels in 100";
    EXPECT_EQ(TextOrigin(r, 1, 40, 12), (GridPoint{3, 1}));
    EXPECT_EQ(TextOrigin(r, 0x24, 40, 12), (GridPoint{30, 4}));
    EXPECT_EQ(TextOrigin(r, 0x10, 40, 12).y, 7);
}

// A number too wide for its cell shows as marks filling it; a text or a number that fits is
// shown as it is. Every character 7 pixels wide.
TEST(GridCellGeometry, NumbersTooWideShowMarksNeverACutNumber) {
    const auto width = [](std::string_view t) { return 7 * static_cast<int>(t.size()); };
    struct Case {
        const char* text;
        int room;
        const char* shown;
    };
    for (const Case& c : std::vector<Case>{
             {"25000000000.00000", 17 * 7, "25000000000.00000"},  // exactly fits
             {"25000000000.00000", 17 * 7 - 1, "################"},
             {"-1234567.89100", 5 * 7 + 6, "#####"},
             {" 12.5", 2 * 7, "##"},
             {"1e+30", 3 * 7, "###"},
             {"7", 0, "#"},                                  // one mark at least
             {"Value: 12345678", 3 * 7, "Value: 12345678"},  // a text is cut as a text
             {"12/05/2001", 3 * 7, "12/05/2001"},
             {"", 0, ""},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FittedCellText(c.text, c.room, width), c.shown);
    }
}

TEST(GridMaskTyping, TheEditorsFilter) {
    struct Step {
        char typed;
        bool accepted;
        const char* text;
    };
    struct Case {
        const char* mask;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"9", {{'a', false, ""}, {' ', true, " "}, {'1', false, " "}}},
        {"9", {{'7', true, "7"}, {'8', false, "7"}}},
        // The opening parenthesis comes by itself; after three digits the closing one is
        // inserted and the character itself no longer fits.
        {"(000)",
         {{'1', true, "(1"},
          {'x', false, "(1"},
          {'2', true, "(12"},
          {'3', true, "(123"},
          {'4', false, "(123)"}}},
        {"\\0L", {{'5', false, "0"}, {'b', true, "0b"}}},
        {"", {{'x', true, "x"}, {'\b', true, "x"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        GridMask mask(c.mask);
        std::string text;
        std::size_t caret = 0;
        for (const Step& st : c.steps) {
            SCOPED_TRACE(std::string(1, st.typed));
            EXPECT_EQ(mask.Type(text, caret, st.typed), st.accepted);
            EXPECT_EQ(text, st.text);
        }
    }
    // Pasted text is conformed: characters that fit no position are dropped.
    EXPECT_EQ(GridMask("(000)").Conform("a1b2c3d4"), "(123)");
    EXPECT_EQ(GridMask("&&-&&").Conform("ab-cd"), "ab-cd");
    EXPECT_EQ(GridMask("##").Conform("k m"), "k ");
}

}  // namespace
}  // namespace tb
