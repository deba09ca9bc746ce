#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "views/TableLayout.h"
#include "views/TablePrintLayout.h"

namespace tb {
namespace {

// A window of 600 x 450 pixels at 96 dpi (9000 x 6750 twips), text lines of 300 twips.
TableLayoutInput Window() {
    TableLayoutInput in;
    in.width = 9000;
    in.height = 6750;
    in.textLineHeight = 300;
    in.lineStep = -300;
    in.first.exists = true;
    in.first.fittedSize = [](int maxW, int maxH) {
        return PixelSize{std::min(maxW, 200), std::min(maxH, 100)};
    };
    return in;
}

TEST(TableLayout, PartsStandOneBelowTheOther) {
    TableLayoutInput in = Window();
    in.textHeight = 600;
    in.extraLines = true;
    in.extraLineCount = 2;
    in.second.exists = true;
    in.second.fittedSize = [](int, int) { return PixelSize{150, 60}; };
    in.hasNotes = true;
    const TableLayout out = LayoutTableView(in);
    EXPECT_EQ(out.textRectLeft, 120);
    EXPECT_EQ(out.textRectTop, -90);
    EXPECT_EQ(out.textRectRight, 8880);
    EXPECT_EQ(out.textRectBottom, 90 - 6750) << "not cut";
    EXPECT_EQ(out.extraLinesY, -(90 + 600));
    // y: 90 + 600 text + 600 extra lines + 90 = 1380 twips = 92 pixels.
    EXPECT_EQ(out.second, (PixelRect{8, 92, 150, 60}));
    // + 60 px (900 twips) + 90 = 2370 twips = 158 pixels.
    EXPECT_EQ(out.first, (PixelRect{8, 158, 200, 100}));
    // + 1500 + 90 = 3960 twips = 264 pixels; the rest of the window less the margin.
    EXPECT_EQ(out.notes, (PixelRect{8, 264, 584, (6750 - 3960 - 90) / 15}));
}

TEST(TableLayout, ATallTextLeavesThreeLinesPerShownPart) {
    struct Case {
        const char* name;
        bool notes;
        int secondLastRow;  // -2: no second grid
        int expectedLines;
    };
    // The window holds 6750 / 300 = 22 lines.
    const Case cases[] = {
        {"first grid only", false, -2, 19},
        {"with notes", true, -2, 16},
        {"a small second grid", false, 1, 16},
        {"a second grid of 6 rows", false, 5, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableLayoutInput in = Window();
        in.textHeight = 100 * 300;
        in.hasNotes = c.notes;
        in.second.exists = c.secondLastRow > -2;
        in.second.lastRow = c.secondLastRow;
        const TableLayout out = LayoutTableView(in);
        EXPECT_EQ(out.textHeight, c.expectedLines * 300);
        EXPECT_EQ(out.textRectBottom, -90 - c.expectedLines * 300) << "cut, not scrolled";
    }
}

TEST(TableLayout, AxisTitlesMoveTheGridAndSetItsLeastSize) {
    TableLayoutInput in = Window();
    in.first.axisTitles = true;
    in.first.sideWidth = 1200;
    in.first.headingHeight = 300;
    in.first.columnTitleWidth = 3000;
    in.first.rowTitleWidth = 2400;
    in.first.fittedSize = [](int, int) { return PixelSize{100, 50}; };
    const TableLayout out = LayoutTableView(in);
    EXPECT_EQ(out.first.left, (120 + 300) / 15);
    EXPECT_EQ(out.first.top, (90 + 90 + 300) / 15);
    EXPECT_EQ(out.first.width, (75 + 3000 + 1200) / 15) << "wide enough for the column title";
    EXPECT_EQ(out.first.height, (300 + 75 + 2400) / 15) << "tall enough for the turned title";
}

TEST(TableLayout, AHiddenFirstGridTakesNoHeight) {
    TableLayoutInput in = Window();
    in.first.shown = false;
    in.hasNotes = true;
    const TableLayout out = LayoutTableView(in);
    EXPECT_EQ(out.first.height, 0);
    EXPECT_EQ(out.notes.top, (90 + 90 + 90) / 15);
}

TEST(TablePrintLayout, PageHeaderWithAndWithoutTitle) {
    const PageHeaderPlacement titled = PlacePageHeader(100, 50, true, true);
    EXPECT_EQ(titled.pageAndDateY, 100);
    EXPECT_EQ(titled.titleY, 200);
    EXPECT_EQ(titled.fileY, 250);
    EXPECT_EQ(titled.bodyY, 350);
    const PageHeaderPlacement untitled = PlacePageHeader(100, 50, false, true);
    EXPECT_EQ(untitled.titleY, -1);
    EXPECT_EQ(untitled.fileY, 150) << "the file line moves up to the second line";
    EXPECT_EQ(untitled.bodyY, 250);
}

TEST(TablePrintLayout, TextLinesAndPageBreaks) {
    using Lines = std::vector<std::string_view>;
    EXPECT_EQ(SplitPrintLines("a\r\nb\r\n\r\nc"), (Lines{"a", "b", "", "c"}));
    EXPECT_EQ(SplitPrintLines("a\nb\r\n"), (Lines{"a", "b"}));
    EXPECT_EQ(SplitPrintLines(""), Lines{});

    PrintCursor cursor{0, 1000, 900, 1, 200};
    EXPECT_TRUE(cursor.NeedsNewPage(101));
    EXPECT_FALSE(cursor.NeedsNewPage(100));
    cursor.y = cursor.bodyTop;
    EXPECT_FALSE(cursor.NeedsNewPage(5000)) << "a block taller than a page leaves no page empty";
}

// A table prints at 1/scale of its screen size: its cells come out in the print font's size.
TEST(TablePrintLayout, TablesPrintInThePrintFont) {
    struct Case {
        int tablePoints, printPoints;
        float scale;
    };
    for (const Case& c : std::vector<Case>{{12, 9, 12.0f / 9.0f},  // large screen font shrinks
                                           {9, 9, 1.0f},
                                           {8, 10, 0.8f},  // a small one grows
                                           {0, 9, 1.0f},
                                           {12, 0, 1.0f}}) {
        SCOPED_TRACE(std::to_string(c.tablePoints) + " pt on screen, " +
                     std::to_string(c.printPoints) + " pt print font");
        const float scale = PrintTableScale(c.tablePoints, c.printPoints);
        EXPECT_FLOAT_EQ(scale, c.scale);
        if (c.tablePoints > 0 && c.printPoints > 0) {
            EXPECT_FLOAT_EQ(static_cast<float>(c.tablePoints) / scale,
                            static_cast<float>(c.printPoints));
        }
    }
}

// A text with its table goes to the next page whole when it fits one page but not the rest of
// this one; a block taller than a page, or one on an empty page, stays.
TEST(TablePrintLayout, BlocksThatFitOnePageAreNotSplit) {
    struct Case {
        const char* name;
        int y, height;
        bool moves;
    };
    // Page body from 200 to 1000.
    const std::vector<Case> cases = {
        {"fits below", 300, 500, false},
        {"exactly fits below", 500, 500, false},
        {"one unit too tall for the rest", 501, 500, true},
        {"last row alone on the next page otherwise", 900, 300, true},
        {"fits a whole page exactly", 600, 800, true},
        {"taller than a page", 600, 801, false},
        {"nothing on the page yet", 200, 900, false},
        {"height unknown", 900, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PrintCursor at{0, 1000, c.y, 2, 200};
        EXPECT_EQ(KeepWholeOnNextPage(at, c.height), c.moves);
    }
}

}  // namespace
}  // namespace tb
