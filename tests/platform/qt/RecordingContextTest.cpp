/*
 * Checks the list of operations a RecordingContext keeps, and the fixed text metrics behind it.
 * The tests make drawing calls and compare Describe(), which gives one line per operation with the
 * pen, brush, font or colours it used, against literal lists. Selecting state or measuring text
 * adds no entry. In the fonts used here a character is half an em wide and a line one em high, so
 * extents, breaks and label positions can be worked out by hand.
 */
#include "platform/qt/RecordingContext.h"
#include "platform/qt/ScreenMetrics.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

// A small bar chart of the kind the graphic views draw: frame, bars, value axis with labels
// placed by their measured extents, category labels, and a turned axis title.
void DrawSmallChart(DrawContext& dc) {
    const int values[] = {20, 40, 10};
    const char* labels[] = {"Red", "Blue", "Green"};
    const DcRect area{1000, -500, 4000, -2500};  // 3000 wide, 2000 high
    const int axisMax = 40;
    const int slot = area.Width() / 3;

    // PointFont counts in tenths of a point: 100 is 10 points, recorded as a font height of -200
    // twips.
    dc.SelectFont(dc.PointFont(100));
    // With a transparent background the text entries list no bk colour.
    dc.SetBkMode(BkMode::Transparent);
    dc.SelectPen(DcPen::Solid(DcColor::Rgb(112, 112, 112)));
    dc.SelectBrush(DcBrush::Null());
    dc.Rectangle(area);

    dc.SetTextAlign(align::kRight | align::kTop);
    for (int v : {0, 40}) {
        // Height() is negative, as bottom lies below top with y up; the minus makes it 2000. The
        // value 40 gives -2500 + 40 * 2000 / 40 = -500, the top of the frame.
        const int y = area.bottom + v * (-area.Height()) / axisMax;
        const std::string text = std::to_string(v);
        const DcSize ext = dc.TextExtent(text);
        dc.Line(area.left - 60, y, area.left, y);
        // The text hangs from its top edge, so raising it by half its height centres it on the
        // tick: the label 0 starts at -2500 + 100 = -2400.
        dc.TextOut(area.left - 100, y + ext.cy / 2, text);
    }

    dc.SelectPen(DcPen::StockBlack());
    dc.SetTextAlign(align::kCenter | align::kTop);
    for (int i = 0; i < 3; ++i) {
        const int x = area.left + i * slot;
        // The blues 160, 200 and 240 are listed as a0, c8 and f0.
        dc.SelectBrush(DcBrush::Solid(DcColor::Rgb(0, 0, 160 + 40 * i)));
        // The 2000 is the height of `area` written out and has to change with it. The value 20
        // reaches -2500 + 20 * 2000 / 40 = -1500; 100 twips stay free on both sides of the slot.
        dc.Rectangle(x + 100, area.bottom + values[i] * 2000 / axisMax, x + slot - 100,
                     area.bottom);
        dc.TextOut(x + slot / 2, area.bottom - 60, labels[i]);
    }

    // Works on a copy of the current font, so the title keeps face and size and differs by the
    // turn alone, listed as esc 900.
    DcFont turned = dc.Font();
    turned.escapement = 900;
    dc.SelectFont(turned);
    dc.SetTextAlign(align::kCenter | align::kBottom);
    dc.TextOut(area.left - 400, (area.top + area.bottom) / 2, "Count");
    // Nothing is drawn after this, so the selection must leave no trace: the expected list ends
    // with the title.
    dc.SelectBrush(DcBrush::StockGrey());
}

TEST(RecordingContext, SmallChartIsRecordedAsAListOfOperations) {
    RecordingContext dc;
    dc.SetMapMode(MapMode::Twips);
    DrawSmallChart(dc);
    // Fixed metrics: 10 points = an em of 200 twips, characters 100 wide, cell 200 high.
    const std::vector<std::string> expected = {
        "rect 1000,-500 4000,-2500 pen(solid 0 #707070) brush(null)",
        "line 940,-2500 1000,-2500 pen(solid 0 #707070)",
        "text 900,-2400 \"0\" align(right top) font(Arial -200 400) color(#000000)",
        "line 940,-500 1000,-500 pen(solid 0 #707070)",
        "text 900,-400 \"40\" align(right top) font(Arial -200 400) color(#000000)",
        "rect 1100,-1500 1900,-2500 pen(solid 0 #000000) brush(#0000a0)",
        "text 1500,-2560 \"Red\" align(center top) font(Arial -200 400) color(#000000)",
        "rect 2100,-500 2900,-2500 pen(solid 0 #000000) brush(#0000c8)",
        "text 2500,-2560 \"Blue\" align(center top) font(Arial -200 400) color(#000000)",
        "rect 3100,-2000 3900,-2500 pen(solid 0 #000000) brush(#0000f0)",
        "text 3500,-2560 \"Green\" align(center top) font(Arial -200 400) color(#000000)",
        "text 600,-1500 \"Count\" align(center bottom) font(Arial -200 400 esc 900) "
        "color(#000000)",
    };
    EXPECT_EQ(dc.Describe(), expected);
    EXPECT_EQ(dc.Ops()[0].kind, DrawOpKind::Rectangle);
    EXPECT_EQ(dc.Ops().back().font.escapement, 900);
}

TEST(RecordingContext, EachOperationKeepsTheStateItWasDrawnWith) {
    RecordingContext dc;
    dc.SetMapMode(MapMode::Twips);
    dc.SelectPen(DcPen::Dotted(DcColor::Rgb(255, 0, 0), 2));
    dc.Save();
    dc.SelectPen(DcPen::Null());
    dc.SelectBrush(DcBrush::Solid(DcColor::Rgb(1, 2, 3)));
    dc.Ellipse(0, 0, 100, -100);
    // Brings back the dotted pen and the white default brush for the shapes that follow; the
    // ellipse already recorded keeps its null pen.
    dc.Restore();
    dc.MoveTo(10, 10);
    dc.LineTo(20, 20);
    // Starts where the previous LineTo ended, hence 20,20 to 30,10 in the list.
    dc.LineTo(30, 10);
    dc.Polygon({{0, 0}, {10, 0}, {5, 5}});
    // Uses the brush passed in and leaves the selected one alone: the pie below is still filled
    // white.
    dc.FillRect({0, 0, 5, -5}, DcBrush::StockBlack());
    dc.Pie({0, 0, 100, -100}, {100, -50}, {50, 0});
    dc.FocusRect({1, -1, 2, -2});
    const std::vector<std::string> expected = {
        "ellipse 0,0 100,-100 pen(null) brush(#010203)",
        "line 10,10 20,20 pen(dot 2 #ff0000)",
        "line 20,20 30,10 pen(dot 2 #ff0000)",
        "polygon 0,0 10,0 5,5 pen(dot 2 #ff0000) brush(#ffffff)",
        "fill 0,0 5,-5 brush(#000000)",
        "pie 0,0 100,-100 from 100,-50 to 50,0 pen(dot 2 #ff0000) brush(#ffffff)",
        "focus 1,-1 2,-2",
    };
    EXPECT_EQ(dc.Describe(), expected);
    // The end of the last LineTo; the shapes drawn after it have not moved the position.
    EXPECT_EQ(dc.CurrentPosition(), (DcPoint{30, 10}));
}

// One text laid out in a box 1000 twips wide. The `format` leaves out kCalcRect, which the test
// adds for its measuring pass.
struct WrapCase {
    const char* name;
    std::string text;
    unsigned format;
    int height;  // twips
    int right;   // right edge from kCalcRect
};

// Heights are lines times 200, widths the longest line times 100. In "&File && Exit" the prefixes
// shrink to "File & Exit", 11 characters or 1100, too wide; it breaks after "File &", giving 600
// and two lines. With tab expansion "a\tb" puts b at the stop 800, so it ends at 900. On a single
// line CR LF takes the width of one character: 500 for "ab\r\ncd".
TEST(RecordingContext, DrawTextBreaksLinesAsDocumented) {
    constexpr unsigned kWrap = textfmt::kWordBreak | textfmt::kNoPrefix;
    // Box 1000 twips wide: ten characters of 100 twips; a line is 200 twips high.
    const std::vector<WrapCase> cases = {
        {"fits", "aaaa bbbb", kWrap, 200, 900},
        {"breaks after a blank", "aaaa bbbb cccc", kWrap, 400, 900},
        {"blanks at the break are not counted", "aaaa bbbbb      cc", kWrap, 400, 1000},
        {"long word overflows alone", "abcdefghijklmno xy", kWrap, 400, 1500},
        {"CR LF is one break", "ab\r\ncd", kWrap, 400, 200},
        {"lone CR and LF break too", "ab\rcd\nef", kWrap, 600, 200},
        {"empty line between", "ab\r\n\r\ncd", kWrap, 600, 200},
        {"trailing break leaves an empty line", "ab\r\n", kWrap, 400, 200},
        {"tabs go to stops of eight average widths", "a\tb", kWrap | textfmt::kExpandTabs, 200,
         900},
        {"tabs without expansion are blanks", "a\tb", kWrap, 200, 300},
        {"prefix removed", "&File && Exit", textfmt::kWordBreak, 400, 600},
        {"single line ignores breaks", "ab\r\ncd", textfmt::kSingleLine, 200, 500},
        {"no word break keeps long lines", "aaaa bbbb cccc", textfmt::kNoPrefix, 200, 1400},
        {"empty text", "", kWrap, 0, 0},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingContext dc;
        dc.SetMapMode(MapMode::Twips);
        dc.SelectFont(DcFont{"Arial", -200});
        DcRect rect{0, -100, 1000, -5000};
        EXPECT_EQ(dc.DrawText(c.text, rect, c.format | textfmt::kCalcRect), c.height);
        // Left and top stay, while right and bottom move to the text, outwards too: the word of 15
        // letters sets right to 1500, past the box. Two lines end at -100 - 400 = -500.
        EXPECT_EQ(rect, (DcRect{0, -100, c.right, -100 - c.height}));
        // Measuring alone records nothing.
        EXPECT_TRUE(dc.Ops().empty());
        // A fresh box, since the measuring pass has overwritten the first one.
        DcRect box{0, -100, 1000, -5000};
        EXPECT_EQ(dc.DrawText(c.text, box, c.format), c.height);
        // One operation per call however many lines it breaks into, and none for an empty text.
        EXPECT_EQ(dc.Ops().size(), c.text.empty() ? 0u : 1u);
    }
}

// The text is kept as passed, tab and line break included, and not as laid-out lines. The
// background mode is left at its default here, so the entry also lists the bk colour.
TEST(RecordingContext, DrawTextIsRecordedWithItsRectangleAndFlags) {
    RecordingContext dc;
    dc.SetMapMode(MapMode::Twips);
    dc.SelectFont(dc.PointFont(100));
    DcRect box{120, -90, 3000, -1000};
    dc.DrawText("Subset:\tAGE > 20\r\n", box,
                textfmt::kWordBreak | textfmt::kExpandTabs | textfmt::kNoPrefix);
    ASSERT_EQ(dc.Ops().size(), 1u);
    EXPECT_EQ(dc.Describe()[0],
              "drawtext 120,-90 3000,-1000 \"Subset:\\tAGE > 20\\r\\n\" "
              "fmt(wordbreak expandtabs noprefix) font(Arial -200 400) color(#000000) "
              "bk(#ffffff)");
}

TEST(RecordingContext, MetricsAreFixedAndDeviceIndependent) {
    RecordingContext dc;
    dc.SetMapMode(MapMode::Twips);
    dc.SelectFont(DcFont{"Arial", -200});
    EXPECT_EQ(dc.TextExtent("W8"), (DcSize{200, 200}));
    const DcTextMetrics m = dc.TextMetrics();
    EXPECT_EQ(m.height, 200);
    EXPECT_EQ(m.ascent, 160);
    EXPECT_EQ(m.descent, 40);
    EXPECT_EQ(m.aveCharWidth, 100);
    // The same font on a 96 dpi surface has to measure the same as with the default caps, so
    // layouts do not shift with the resolution.
    RecordingContext screen(RasterCaps(100, 100, 96));
    screen.SetMapMode(MapMode::Twips);
    screen.SelectFont(DcFont{"Arial", -200});
    EXPECT_EQ(screen.TextExtent("W8"), (DcSize{200, 200}));
}

}  // namespace
}  // namespace tb
