/*
 * Checks how a position in the plot is matched to a data point, which text names that point, and
 * how curve values and factor loadings are looked up. The fixture fixes the scales and the plot
 * rectangle by hand, so the tests can give exact coordinates. HitTestPoint leaves its result in
 * highlight and hitText, which the tests read back.
 */
#include <gtest/gtest.h>

#include "PlotFixture.h"
#include "views/GraphPlotData.h"

namespace tb {
namespace {

constexpr float M = kPlotMissing;

class GraphPlotDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Rows: (x 2, y 2), (x 8, y 8), weight 0 at (5, 5), y missing at (5, 4).
        test::FillColumns(setup, {{1, 1, 0, 1}, {2, 8, 5, M}, {2, 8, 5, 5}});
        plot.setup = &setup;
        plot.rows = 4;
        plot.plotKind = kPlotScatter;
        plot.SetScales(0, 10, 0, 10);
        // Ten scale units span 5000, so 500 each: x 2 maps to 1000 + 1000 = 2000, y 2 to -6000 +
        // 1000 = -5000.
        plot.plot = {1000, -1000, 6000, -6000};
        plot.markerSize = 50;
    }
    CaseMatrix setup;
    GraphPlotData plot;
};

TEST_F(GraphPlotDataTest, NearestPointWithinAFifthOfThePlotWidth) {
    struct Case {
        const char* name;
        int x, y;
        int hit, row;
    };
    // Row 1 lies at (2000, -5000), row 2 at (5000, -2000); a fifth of the width is 1000.
    const Case cases[] = {
        {"on row 1", 2000, -5000, 1, 1},
        {"near row 2", 5300, -2300, 1, 2},
        {"1000 away", 3000, -5000, 1, 1},
        {"1001 away", 3001, -5000, 0, 0},
        {"the skipped rows' place", 3500, -3500, 0, 0},
        {"outside the plot and marker", 949, -5000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared because a miss expects row 0, not the row of an earlier hit.
        plot.highlight = {};
        EXPECT_EQ(plot.HitTestPoint(c.x, c.y), c.hit);
        EXPECT_EQ(plot.highlight.row, c.row);
    }
    ASSERT_EQ(plot.HitTestPoint(5000, -2000), 1);
    EXPECT_EQ(plot.hitText, "Case Number 2");
    EXPECT_FLOAT_EQ(plot.highlight.x, 8);
    EXPECT_FLOAT_EQ(plot.highlight.y, 8);
}

TEST_F(GraphPlotDataTest, HitTextTakesWholeCaseNames) {
    const std::vector<std::string> names = {
        "", "", std::string(80, 'N').append(" (a case name longer than any fixed field)")};
    // Indexed by row: row 1 is case 7, beyond the three names, and row 2 is case 2, named by
    // names[2].
    const float numbers[] = {0, 7, 2, 3, 4};
    plot.caseNames = &names;
    plot.caseNumbers = numbers;
    ASSERT_EQ(plot.HitTestPoint(5000, -2000), 1);
    EXPECT_EQ(plot.hitText, names[2]);
    ASSERT_EQ(plot.HitTestPoint(2000, -5000), 1);
    EXPECT_EQ(plot.hitText, "Case Number 7");  // no name for case 7
}

TEST_F(GraphPlotDataTest, CurveValueAndLoadings) {
    CurveFitModel model;
    model.intercept = 1;
    // At x = 2 the three terms add 4, 2 and 1.5 to the intercept, 8.5 in total.
    model.coefficients = {2, 0.5, 3};
    model.termTypes = {1, 2, 6};
    EXPECT_DOUBLE_EQ(CurveFitValue(model, 2), 1 + 4 + 2 + 1.5);

    FactorResults f;
    f.unrotated = {0.1, 0.2, 0.9, 0.8};  // 2 variables x 2 factors, by column
    f.rotated = {0.5, 0.6, 0.7, 0.4};
    plot.factor = &f;
    setup.listed = 2;
    EXPECT_DOUBLE_EQ(plot.Loading(1, 2), 0.8);
    f.rotation = 1;
    EXPECT_DOUBLE_EQ(plot.Loading(1, 2), 0.4);
}

}  // namespace
}  // namespace tb
