#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/qt/RecordingContext.h"
#include "support/TestSupport.h"
#include "views/BarChart.h"

namespace tb {
namespace {

// Brush and pen i are of colour (i, 0, 0), so a rectangle tells its colour entry.
struct Tools {
    std::array<DcBrush, 26> brushes;
    std::array<DcPen, 26> pens;
    Tools() {
        for (int i = 0; i < 26; ++i) {
            brushes[std::size_t(i)] = DcBrush::Solid(DcColor::Rgb(i, 0, 0));
            pens[std::size_t(i)] = DcPen::Solid(DcColor::Rgb(i, 0, 0));
        }
    }
};

BarChart Chart(const std::vector<float>& values) {
    BarChart c;
    c.digitWidth = 105;
    c.charWidth = 165;
    c.fontSize = 11;
    c.barCount = static_cast<int>(values.size());
    c.values[0] = {0};
    c.codes = {0};
    for (std::size_t k = 0; k < values.size(); ++k) {
        c.values[0].push_back(values[k]);
        c.codes.push_back(float(k + 1));
    }
    return c;
}

std::vector<DrawOp> OpsOf(const RecordingContext& dc, DrawOpKind kind) {
    std::vector<DrawOp> out;
    for (const DrawOp& op : dc.Ops())
        if (op.kind == kind) out.push_back(op);
    return out;
}

std::vector<std::string> Texts(const RecordingContext& dc) {
    std::vector<std::string> out;
    for (const DrawOp& op : OpsOf(dc, DrawOpKind::TextOut)) out.push_back(op.text);
    return out;
}

const DcRect kArea{0, 0, 6000, -4000};

TEST(BarChartTest, TinyValueGetsOnePixelBarAndZeroNone) {
    Tools t;
    BarChart c = Chart({1000, 0.001f, 0});
    c.ComputeScale();
    RecordingContext dc;
    dc.SetMapMode(MapMode::Twips);
    c.Draw(dc, t.brushes, {}, kArea);
    const auto bars = OpsOf(dc, DrawOpKind::Rectangle);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[1].rect.top - bars[1].rect.bottom, dc.OnePixel());
    EXPECT_EQ(bars[1].brush.color, DcColor::Rgb(8, 0, 0));
    EXPECT_EQ(bars[1].pen.style, PenStyle::Null);  // no pens given: no outline
    // The tall bar reaches the top tick: the axis label "1000" stands half a line above it.
    EXPECT_GT(bars[0].rect.top - bars[0].rect.bottom, 1000);
}

TEST(BarChartTest, StackEndsAtTheMaximumWithinOneHundredth) {
    Tools t;
    BarChart c = Chart({0, 0, 0});
    c.chartMode = kStackedMode;
    c.seriesCount = 3;
    c.fixedScale = 1;
    c.maximum = 100;
    c.unit = 10;
    c.ticks = 10;
    c.axisMaximum = 100;
    c.values[0] = {0, 50, 33.33f, 60};
    c.values[1] = {0, 50, 33.33f, 39.995f};
    c.values[2] = {0, 0, 33.335f, 20};
    RecordingContext dc;
    dc.SetMapMode(MapMode::Twips);
    c.Draw(dc, t.brushes, t.pens, kArea);
    const auto rects = OpsOf(dc, DrawOpKind::Rectangle);
    // Bar 1: two series; bar 2: three; bar 3: two, the third series left out.
    ASSERT_EQ(rects.size(), 7u);
    const int fullTop = rects[1].rect.top;
    EXPECT_EQ(rects[4].rect.top, fullTop);
    EXPECT_EQ(rects[6].rect.top, fullTop);
    EXPECT_EQ(rects[6].brush.color, DcColor::Rgb(9, 0, 0));
    EXPECT_EQ(rects[3].rect.bottom, rects[2].rect.top);  // series sit on each other
}

TEST(BarChartTest, PercentAxisIsLabelledZeroAndHundredOnly) {
    Tools t;
    BarChart c = Chart({100, 100});
    c.chartMode = kStackedMode;
    c.percentLabels = 1;
    c.seriesCount = 1;
    c.ComputeScale();
    ASSERT_EQ(c.ticks, 10);
    RecordingContext dc;
    dc.SetMapMode(MapMode::Twips);
    c.Draw(dc, t.brushes, t.pens, kArea);
    std::vector<std::string> percent;
    for (const std::string& s : Texts(dc))
        if (s.find('%') != std::string::npos) percent.push_back(s);
    EXPECT_EQ(percent, (std::vector<std::string>{"0%", "100%"}));
    EXPECT_EQ(OpsOf(dc, DrawOpKind::Line).size(), 11u + 2u);  // 11 axis ticks, 2 label ticks
}

// Every tick of the value axis is labelled with its own value, with the decimals the unit
// needs: a largest count of 1 has ticks 0.1 apart, read 0.0 ... 1.0, not 0 0 0 0 0 1 ...
// Expected labels from tests/views/data/axis_labels.py, bottom to top.
TEST(BarChartTest, ValueAxisLabelsEveryTickWithItsValue) {
    std::ifstream in(test::SourceDir() / "tests/views/data/axis_labels.txt");
    ASSERT_TRUE(in) << "axis_labels.txt";
    Tools t;
    int cases = 0;
    for (std::string line; std::getline(in, line);) {
        const std::size_t bar = line.find('|');
        ASSERT_NE(bar, std::string::npos) << line;
        const float maximum = std::stof(line.substr(0, bar));
        std::vector<std::string> want;
        std::istringstream words(line.substr(bar + 1));
        for (std::string w; words >> w;) want.push_back(w);
        SCOPED_TRACE(line);
        for (int mode : {1, 2}) {
            BarChart c = Chart({maximum, maximum / 2});
            c.categoryLabelMode = 0;
            c.valueAxisMode = mode;
            c.ComputeScale();
            RecordingContext dc;
            dc.SetMapMode(MapMode::Twips);
            c.Draw(dc, t.brushes, t.pens, kArea);
            const auto labels = OpsOf(dc, DrawOpKind::TextOut);
            std::vector<std::string> got;
            for (std::size_t i = 0; i < labels.size(); ++i) {
                got.push_back(labels[i].text);
                if (i > 0) {
                    EXPECT_GT(labels[i].points[0].y, labels[i - 1].points[0].y);
                }
            }
            EXPECT_EQ(got, want) << "mode " << mode;
            // The labels stand right of the area's left edge: the axis is wide enough.
            if (!labels.empty()) {
                EXPECT_GE(labels.back().points[0].x -
                              static_cast<int>(labels.back().text.size()) * c.digitWidth,
                          kArea.left);
            }
        }
        ++cases;
    }
    EXPECT_GE(cases, 10);
}

TEST(BarChartTest, CategoryLabelsByBarCountAndWidth) {
    struct Case {
        const char* name;
        int bars;
        int width;
        std::size_t labels;
        bool staggered;
    };
    const Case cases[] = {
        {"29 wide bars: all labelled", 29, 12000, 29, false},
        {"30 wide bars: first and last", 30, 12000, 2, false},
        {"narrow bars: staggered", 10, 2430, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tools t;
        BarChart chart = Chart(std::vector<float>(std::size_t(c.bars), 5.0f));
        chart.valueAxisMode = 0;
        chart.ComputeScale();
        RecordingContext dc;
        dc.SetMapMode(MapMode::Twips);
        chart.Draw(dc, t.brushes, t.pens, {0, 0, c.width, -4000});
        const auto labels = OpsOf(dc, DrawOpKind::TextOut);
        ASSERT_EQ(labels.size(), c.labels);
        EXPECT_EQ(labels.front().text, "1");
        EXPECT_EQ(labels.back().text, std::to_string(c.bars));
        const int s = -21 * 11;
        const int yb = chart.barArea.bottom;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const int k = std::stoi(labels[i].text);
            const bool lower = c.staggered && k % 2 == 0;
            EXPECT_EQ(labels[i].points[0].y, yb + s / 2 + (lower ? s : 0)) << k;
        }
    }
}

TEST(BarChartTest, ChartsWithoutBarsOrValues) {
    Tools t;
    BarChart empty = Chart({});
    empty.ComputeScale();
    RecordingContext dc;
    dc.SetMapMode(MapMode::Twips);
    empty.Draw(dc, t.brushes, t.pens, kArea);
    EXPECT_TRUE(dc.Ops().empty());
    EXPECT_EQ(empty.HitTest(100, -100), 0);

    // Horizontal bars of zeros: the frame, zero-length bars, no value texts.
    BarChart zeros = Chart({0, 0});
    zeros.ComputeScale();
    zeros.DrawHorizontal(dc, t.brushes, kArea);
    EXPECT_EQ(OpsOf(dc, DrawOpKind::Polyline).size(), 1u);
    EXPECT_TRUE(Texts(dc).empty());
    for (const DrawOp& op : OpsOf(dc, DrawOpKind::Rectangle))
        EXPECT_EQ(op.rect.left, op.rect.right);
}

TEST(BarChartTest, HorizontalBarsPrintTheirValues) {
    Tools t;
    BarChart c = Chart({40, 0, 13});
    c.ComputeScale();
    RecordingContext dc;
    dc.SetMapMode(MapMode::Twips);
    EXPECT_EQ(c.DrawHorizontal(dc, t.brushes, {0, 0, 6000, -3000}), BkMode::Opaque);
    EXPECT_EQ(Texts(dc), (std::vector<std::string>{"40", "13"}));
    const auto bars = OpsOf(dc, DrawOpKind::Rectangle);
    ASSERT_EQ(bars.size(), 3u);
    // 40 fills the value space: 6000 - 105 x (2 + 2) twips from the left at 105.
    EXPECT_EQ(bars[0].rect.right - bars[0].rect.left, 6000 - 420);
    EXPECT_EQ(bars[0].rect.top, -1000 / 7);
}

}  // namespace
}  // namespace tb
