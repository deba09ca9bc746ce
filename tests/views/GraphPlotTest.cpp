/*
 * Draws plots into a recording context and compares the recorded operations with lists worked out
 * from the data. A test fills the matrix, sets the plot kind, then calls SetScales, SetupArea and
 * one drawing method, in that order, because the expected coordinates come from the plot's own X,
 * Y and markerSize once the area is set. The tests therefore check which shapes are drawn, in what
 * order and with which pen or brush, and leave the mapping itself to other tests. The plot holds
 * pointers to the layout, the matrix and the result structures, so these must outlive the drawing
 * calls.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "PlotFixture.h"
#include "platform/qt/RecordingContext.h"
#include "views/GraphLayout.h"
#include "views/GraphPlot.h"

namespace tb {
namespace {

// Brush and pen i are of colour (i, 0, 0), so an operation tells its colour entry.
struct Tools {
    std::array<DcBrush, 26> brushes;
    std::array<DcPen, 26> pens;
    ColorTable colors{};
    // Storing the index as the red component lets a recorded colour be read back as a table index:
    // pen 12 is recorded with red 12 and prints as "pen12".
    Tools() {
        for (int i = 0; i < 26; ++i) {
            brushes[std::size_t(i)] = DcBrush::Solid(DcColor::Rgb(i, 0, 0));
            pens[std::size_t(i)] = DcPen::Solid(DcColor::Rgb(i, 0, 0));
        }
    }
};

// Builds the text form shared by expected and recorded lines. The pen comes last, after the final
// space, so a test that does not care about it can cut it off.
std::string Line(int x1, int y1, int x2, int y2, int pen) {
    return "line " + std::to_string(x1) + "," + std::to_string(y1) + " " + std::to_string(x2) +
           "," + std::to_string(y2) + " pen" + std::to_string(pen);
}

// Corners are given as left, top, right, bottom with y growing upwards, so a marker's top is its
// centre plus the marker size.
std::string Ellipse(int l, int t, int r, int b, int brush) {
    return "ellipse " + std::to_string(l) + "," + std::to_string(t) + " " + std::to_string(r) +
           "," + std::to_string(b) + " brush" + std::to_string(brush);
}

// Lines and ellipses of a recording, in the form above.
std::vector<std::string> Shapes(const RecordingContext& dc) {
    // Recording order is kept, so comparing the whole list also fixes what is painted over what.
    // Text and other kinds of operation are dropped here and have to be read from Ops() directly.
    std::vector<std::string> out;
    for (const DrawOp& op : dc.Ops()) {
        if (op.kind == DrawOpKind::Line)
            out.push_back(Line(op.points[0].x, op.points[0].y, op.points[1].x, op.points[1].y,
                               op.pen.color.r));
        else if (op.kind == DrawOpKind::Ellipse)
            out.push_back(Ellipse(op.rect.left, op.rect.top, op.rect.right, op.rect.bottom,
                                  op.brush.color.r));
    }
    return out;
}

class GraphPlotTest : public ::testing::Test {
protected:
    // Font measures are set by hand rather than taken from a real font, so the plot area does not
    // depend on the fonts of the machine.
    void SetUp() override {
        layout.SetFontSize(10);
        layout.digitWidth = 100;
        layout.charWidth = 160;
        layout.lineHeight = 200;
        layout.marginX = 120;
        layout.marginY = 90;
        plot.layout = &layout;
        plot.setup = &setup;
        dc.SetMapMode(MapMode::Twips);
    }
    GraphLayout layout;
    CaseMatrix setup;
    GraphPlot plot;
    RecordingContext dc;
    Tools t;
};

TEST_F(GraphPlotTest, ScatterWithResidualsAndLine) {
    // The third row has weight 0 and must leave no residual line and no marker, although (9, 9)
    // lies inside the scales.
    test::FillColumns(setup, {{1, 1, 0}, {3, 5, 9}, {2, 6, 9}});  // weight, y, x
    plot.rows = 3;
    plot.plotKind = kPlotScatter;
    // Slope first, then intercept. Swapped, the values would describe the flat line y = 1 and the
    // residual ends below would differ.
    const double line[2] = {1, 0};  // y = x
    plot.line = line;
    plot.residualLines = 1;
    plot.fitLine = 1;
    plot.SetScales(0, 10, 0, 10);
    plot.SetupArea(dc, 9000, 6000);
    plot.DrawPoints(t.brushes, t.pens);
    const int m = plot.markerSize;
    auto x = [&](double v) { return plot.X(v); };
    auto y = [&](double v) { return plot.Y(v); };
    // Each residual line runs from the point to the fitted value at the same x, (2, 3) to (2, 2)
    // and (6, 5) to (6, 6), and comes before its marker so that the marker covers its end. The
    // fitted line across the whole x range is drawn last.
    const std::vector<std::string> expected = {
        Line(x(2), y(3), x(2), y(2), 12),
        Ellipse(x(2) - m + 1, y(3) + m, x(2) + m + 1, y(3) - m, 18),
        Line(x(6), y(5), x(6), y(6), 12),
        Ellipse(x(6) - m + 1, y(5) + m, x(6) + m + 1, y(5) - m, 18),
        Line(x(0), y(0), x(10), y(10), 9),
    };
    EXPECT_EQ(Shapes(dc), expected);
    // The scatter plot stays square although the page is 9000 by 6000.
    EXPECT_EQ(plot.plot.right - plot.plot.left, plot.plot.top - plot.plot.bottom);
}

TEST_F(GraphPlotTest, AxisTicksFromZeroAndEndLabels) {
    test::FillColumns(setup, {{1}, {5}, {5}});
    plot.plotKind = kPlotScatter;
    plot.xTitle = "AGE";
    plot.yTitle = "INCOME";
    // With a step of 10 the ends 5 and 25 are not multiples of the step, so they get labels but no
    // tick marks.
    plot.SetScales(5, 25, 5, 25);
    plot.SetupArea(dc, 9000, 6000);
    plot.DrawAxes(t.colors, t.brushes, t.pens);
    const int m = plot.markerSize;
    const int left = plot.plot.left;
    const int bottom = plot.plot.bottom;
    std::vector<std::string> ticks;
    // Cuts the pen number off, since only the positions of the ticks are compared here; seg below
    // does the same to the expected lines.
    for (const std::string& s : Shapes(dc)) ticks.push_back(s.substr(0, s.rfind(' ')));
    auto seg = [](int x1, int y1, int x2, int y2) {
        const std::string l = Line(x1, y1, x2, y2, 0);
        return l.substr(0, l.rfind(' '));
    };
    // Ticks counted from 0: 10 and 20 only, on both axes.
    const std::vector<std::string> expected = {
        seg(left - m, plot.Y(10), left - 100, plot.Y(10)),
        seg(left - m, plot.Y(20), left - 100, plot.Y(20)),
        seg(plot.X(10), bottom - m, plot.X(10), bottom - 100),
        seg(plot.X(20), bottom - m, plot.X(20), bottom - 100),
    };
    EXPECT_EQ(ticks, expected);
    std::vector<std::string> texts;
    for (const DrawOp& op : dc.Ops())
        if (op.kind == DrawOpKind::TextOut) texts.push_back(op.text);
    // y ends, the y title letter by letter, the spaced x title, x ends.
    const std::vector<std::string> expectedTexts = {"5", "25", "I",     "N", "C", "O",
                                                    "M", "E",  "A G E", "5", "25"};
    EXPECT_EQ(texts, expectedTexts);
}

// The stacked y title's letters overlap: each is drawn without a background, so "_" stays
// visible under the letter that follows it.
TEST_F(GraphPlotTest, StackedTitleLettersKeepTheUnderscore) {
    test::FillColumns(setup, {{1}, {5}, {5}});
    plot.plotKind = kPlotScatter;
    plot.xTitle = "INCOME";
    plot.yTitle = "LIFE_EXP";
    plot.SetScales(5, 25, 5, 25);
    plot.SetupArea(dc, 9000, 12000);
    plot.DrawAxes(t.colors, t.brushes, t.pens);
    std::string stacked;
    // Only single characters that are not digits are kept. That leaves out the scale ends "5" and
    // "25" and the x title, which is written as one spaced string.
    for (const DrawOp& op : dc.Ops()) {
        if (op.kind != DrawOpKind::TextOut || op.text.size() != 1 || std::isdigit(op.text[0]))
            continue;
        stacked += op.text;
        EXPECT_EQ(op.bkMode, BkMode::Transparent) << op.text;
    }
    EXPECT_EQ(stacked, "LIFE_EXP");
}

TEST_F(GraphPlotTest, MeansWithRanges) {
    test::FillColumns(setup, {{1}, {5}, {2}});
    // Minimum 1 and maximum 3 of the x column give three categories, matching the three entries of
    // each vector in the results below.
    setup.vars[2].minimum = 1;
    setup.vars[2].maximum = 3;
    plot.plotKind = kPlotAnova;
    plot.categoricalX = 1;
    plot.SetScales(1, 3, 0, 10);
    plot.SetupArea(dc, 9000, 6000);
    MeansBlock r;
    // Category 2 has a count of 0, so it gets neither a mean nor a range, and the joining line
    // runs straight from category 1 to category 3.
    r.counts = {4, 0, 5};
    r.means = {3, 0, 7};
    r.deviations = {1, 0, 4};
    plot.DrawMeansAndRanges(t.brushes, t.pens, r);
    // Mean bars and range boxes reach two marker sizes to either side of the category's position.
    const int w = 2 * plot.markerSize;
    auto x = [&](double v) { return plot.X(v); };
    auto y = [&](double v) { return plot.Y(v); };
    const std::vector<std::string> expected = {
        // Category 1: mean 3, range 2 ... 4, both edges.
        Line(x(1) - w, y(3), x(1) + w, y(3), 6),
        Line(x(1) - w, y(4), x(1) - w, y(2), 12),
        Line(x(1) + w, y(4), x(1) + w, y(2), 12),
        Line(x(1) - w, y(4), x(1) + w, y(4), 12),
        Line(x(1) - w, y(2), x(1) + w, y(2), 12),
        // Category 3: mean 7, range 3 ... 11 clipped at 10 without its top edge; joined.
        Line(x(3) - w, y(7), x(3) + w, y(7), 6),
        Line(x(3) - w, y(10), x(3) - w, y(3), 12),
        Line(x(3) + w, y(10), x(3) + w, y(3), 12),
        Line(x(3) - w, y(3), x(3) + w, y(3), 12),
        Line(x(1), y(3), x(3), y(7), 12),
    };
    EXPECT_EQ(Shapes(dc), expected);
    // A categorical x axis is widened by half a unit, from 1 to 0.5, so the first category does
    // not sit on the plot's edge.
    EXPECT_FLOAT_EQ(plot.scales.xMin, 0.5f);
}

TEST_F(GraphPlotTest, ScreePoints) {
    // Four columns, one of them the weights, make three listed variables, as many as there are
    // eigenvalues.
    test::FillColumns(setup, {{1}, {1}, {1}, {1}});
    FactorResults f;
    f.plotMode = FactorResults::kScreeMode;
    f.eigenvalues = {2.5, 1.2, 0.3};
    plot.factor = &f;
    plot.plotKind = kPlotFactor;
    plot.SetScales(0, 4, 0, 3);
    plot.SetupArea(dc, 9000, 6000);
    EXPECT_EQ(plot.markerSize, 100);  // doubled: fewer than 10 factors
    plot.DrawScreePoints(t.brushes, t.pens);
    const int m = plot.markerSize;
    std::vector<std::string> expected;
    // Eigenvalues are stored from index 0 but plotted from x = 1, so 2.5 stands at x 1 and 0.3 at
    // x 3. The markers are shifted one unit to the right.
    for (int i = 0; i < 3; ++i) {
        const int x = plot.X(i + 1) + 1;
        const int y = plot.Y(f.eigenvalues[std::size_t(i)]);
        expected.push_back(Ellipse(x - m, y + m, x + m, y - m, 18));
    }
    EXPECT_EQ(Shapes(dc), expected);
}

// Residuals (mode 2): one series joined point to point with markers, then the zero line; the
// standardise flag is cleared first.
TEST_F(GraphPlotTest, TimeSeriesResiduals) {
    // Columns: weight, two model variables, actual, predicted, residual, time.
    test::FillColumns(setup, {{1, 1, 0, 1},
                              {0, 0, 0, 0},
                              {0, 0, 0, 0},
                              {0, 0, 0, 0},
                              {0, 0, 0, 0},
                              {2, -1, 9, 3},
                              {1, 2, 3, 4}});
    // FillColumns counted six variables. Setting three leaves the two model variables and the
    // actual series as listed, with predicted, residual and time in the columns right after them.
    setup.listed = 3;
    TimeSeriesData data;
    data.standardise = 1;
    plot.timeSeries = &data;
    plot.rows = 4;
    plot.plotKind = kPlotTimeSeries;
    plot.seriesMode = 2;
    plot.SetScales(1, 4, -5, 5);
    plot.SetupArea(dc, 9000, 6000);
    plot.DrawTimeSeries(t.brushes, t.pens);
    EXPECT_EQ(data.standardise, 0);
    const int m = plot.markerSize;
    auto x = [&](double v) { return plot.X(v); };
    auto y = [&](double v) { return plot.Y(v); };
    auto mark = [&](double tv, double v) {
        return Ellipse(x(tv) - m, y(v) + m, x(tv) + m, y(v) - m, 10);
    };
    // A marker is followed by the line to the next row that counts, so the row of weight 0 is
    // bridged from time 2 to time 4. The zero line comes last and reaches one marker size past the
    // plot on both sides.
    const std::vector<std::string> expected = {
        mark(1, 2),  Line(x(1), y(2), x(2), y(-1), 10),
        mark(2, -1), Line(x(2), y(-1), x(4), y(3), 10),  // the row of weight 0 is skipped
        mark(4, 3),  Line(plot.plot.left - m, y(0), plot.plot.right + m, y(0), 10),
    };
    EXPECT_EQ(Shapes(dc), expected);
}

}  // namespace
}  // namespace tb
