// What the factor views and dialogs show and accept, without the windows: headings after the
// title, the tables' shapes, the graph button's rule, the plot ranges, the side text, the
// saved variables' description and the checks of the non-convergence and factor dialogs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FactorFixture.h"
#include "analyses/factor/FactorScores.h"
#include "analyses/factor/FactorText.h"

namespace tb {
namespace {

using test::FactorRun;

const std::vector<double> kFour = {1, .7, .6, .1, .7, 1, .5, .2, .6, .5, 1, .1, .1, .2, .1, 1};
const std::vector<std::string> kNames = {"A", "B", "C", "D"};

FactorSolution Solve(FactorRun& run, int type, int rotation, int factors = 2) {
    run.Matrix(kFour, 4);
    run.res.defaults.principalComponents = type;
    run.res.defaults.rotation = rotation;
    run.res.defaults.byNumberOfFactors = 1;
    run.res.defaults.numFactors = factors;
    run.res.title = FactorTitle(type);
    EXPECT_EQ(ComputeFactorSolution(run.res), 1);
    return run.res;
}

TEST(FactorText, HeadingFollowsTheTitleAtOnce) {
    struct Case {
        int type;
        int rotation;
        int selector;
        const char* heading;
    };
    const Case cases[] = {
        {kPrincipalComponents, kRotationVarimax, kTableFinal,
         "Principal Components --Final Statistics"},
        {kPrincipalAxis, kRotationVarimax, kTableFinal, "Principal Axis -- Final Statistics"},
        {kPrincipalAxis, kRotationVarimax, kTableRotated,
         "Principal Axis -- After VARIMAX rotation"},
        {kPrincipalAxis, kRotationOblique, kTableRotated,
         "Principal Axis -- After OBLIQUE rotation -- Pattern Matrix"},
        {kPrincipalComponents, kRotationOblique, kTableStructure,
         "Principal Components ---- After Oblique Rotation -- Structure Matrix"},
        {kPrincipalAxis, kRotationNone, kTableScores,
         "Principal Axis -- Factor Score Coefficients"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        FactorRun run;
        FactorSolution r = Solve(run, c.type, c.rotation);
        r.tableSelector = c.selector;
        DataSetFile none;
        CaseMatrix setup;
        const std::string text = FactorFinalText(none, setup, r);
        EXPECT_EQ(text.substr(0, text.find("\r\n")), c.heading);
    }
}

TEST(FactorText, TablesOfEachSelector) {
    struct Case {
        const char* name;
        int rotation;
        int selector;
        int columns;
        int rows;
        const char* lastRowHead;
    };
    const Case cases[] = {
        {"final statistics", kRotationVarimax, kTableFinal, 3, 7, "Cumulative %"},
        {"varimax", kRotationVarimax, kTableRotated, 2, 6, "% Tot.Var"},
        {"oblique pattern", kRotationOblique, kTableRotated, 2, 4, "D"},
        {"structure", kRotationOblique, kTableStructure, 2, 4, "D"},
        {"factor correlations", kRotationOblique, kTableFactorCorrelations, 2, 2, "Factor 2"},
        {"scores", kRotationNone, kTableScores, 2, 4, "D"},
        {"structure without oblique", kRotationVarimax, kTableStructure, 0, 0, ""},
        {"rotated without rotation", kRotationNone, kTableRotated, 0, 0, ""},
        {"scree drawn last", kRotationVarimax, kTableNone, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FactorRun run;
        FactorSolution r = Solve(run, kPrincipalComponents, c.rotation);
        r.tableSelector = c.selector;
        const FactorTable t = FactorFinalTable(r, kNames, 3);
        EXPECT_EQ(t.columns, c.columns);
        EXPECT_EQ(t.rows, c.rows);
        if (t.rows > 0) {
            EXPECT_EQ(t.rowHeads.back(), c.lastRowHead);
        }
        if (t.columns > 0) {
            EXPECT_EQ(t.columnHeads.front(), "Factor 1");
        }
    }
    FactorRun run;
    FactorSolution r = Solve(run, kPrincipalComponents, kRotationVarimax);
    r.tableSelector = kTableFinal;
    const FactorTable t = FactorFinalTable(r, kNames, 3);
    EXPECT_EQ(t.columnHeads.back(), "Communality");
    EXPECT_EQ(t.At(2, 1).value, r.finalCommunality[1]);
    EXPECT_EQ(t.At(1, 4).value, r.finalEigen[1]);
    DataSetFile none;
    CaseMatrix setup;
    const std::string text = FactorFinalText(none, setup, r);
    EXPECT_NE(text.find("Number of iterations: 0\r\nConvergence: 0.001000\r\n"), std::string::npos);
    r.extractionNotConverged = 1;
    EXPECT_NE(FactorFinalText(none, setup, r).find("No convergence at 0.001000 tolerance."),
              std::string::npos);
}

TEST(FactorText, GraphButtonRule) {
    struct Case {
        const char* name;
        int rotation;
        int factors;
        int selector;
        bool allowed;
    };
    const Case cases[] = {
        {"rotated, two factors", kRotationVarimax, 2, kTableRotated, true},
        {"unrotated with a rotation", kRotationVarimax, 2, kTableFinal, false},
        {"unrotated without rotation", kRotationNone, 2, kTableFinal, true},
        {"scores", kRotationNone, 2, kTableScores, false},
        {"one factor", kRotationVarimax, 1, kTableRotated, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FactorRun run;
        FactorSolution r = Solve(run, kPrincipalComponents, c.rotation, c.factors);
        r.tableSelector = c.selector;
        EXPECT_EQ(FactorGraphAllowed(r), c.allowed);
    }
}

TEST(FactorText, AxisRangesAlwaysHoldZero) {
    FactorSolution r;
    r.n = 3;
    r.factors = 2;
    r.defaults.rotation = kRotationNone;
    r.initialEigen = {1};
    r.loadings = {0.2, 0.5, 0.9, -0.7, -0.3, -0.1};  // factor 1 positive, factor 2 negative
    EXPECT_EQ(FactorAxisRange(r, 1), std::make_pair(-0.1f, 0.9f));
    EXPECT_EQ(FactorAxisRange(r, 2), std::make_pair(-0.7f, 0.1f));
    r.loadings = {-0.2, 0.5, 0.9, -0.7, 0.3, -0.1};
    EXPECT_EQ(FactorAxisRange(r, 1), std::make_pair(-0.2f, 0.9f));
}

TEST(FactorText, PlotSideTextShowsStructureAfterOblique) {
    FactorRun run;
    const FactorSolution oblique = Solve(run, kPrincipalComponents, kRotationOblique);
    const auto lines = FactorPlotSideText(oblique, 1, "B", 2);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "PATTERN MATRIX");
    EXPECT_EQ(lines[1], "B");
    EXPECT_EQ(lines[2], "X            Y");
    char want[64];
    std::snprintf(want, sizeof want, "%.2f     %.2f", oblique.At(oblique.rotated, 0, 1),
                  oblique.At(oblique.rotated, 1, 1));
    EXPECT_EQ(lines[3], want);
    EXPECT_EQ(lines[4], "STRUCTURE MATRIX");
    std::snprintf(want, sizeof want, "%.2f     %.2f", oblique.At(oblique.structure, 0, 1),
                  oblique.At(oblique.structure, 1, 1));
    EXPECT_EQ(lines[6], want);
    FactorRun other;
    const auto plain = FactorPlotSideText(Solve(other, kPrincipalAxis, kRotationNone), 0, "A", 3);
    ASSERT_EQ(plain.size(), 4u);
    EXPECT_EQ(plain[0], "FACTOR MATRIX");
}

TEST(FactorText, ScoreDescriptionNamesEachVariableOnce) {
    EXPECT_EQ(FactorScoreDescription({"INCOME"}), "Factor -- Original Variables: INCOME  ");
    EXPECT_EQ(FactorScoreDescription({"A", "B", "C"}),
              "Factor -- Original Variables: A  ,  B ,  C ");
}

TEST(FactorText, ConvergeEntryChecks) {
    struct Case {
        const char* name;
        float entered;
        double limit;
        const char* message;
        float tolerance;  // afterwards
        int newLimit;
    };
    const Case cases[] = {
        {"unchanged", 0.001f, 50,
         "To continue, either the tolerance level or the number of "
         "iterations must be changed.",
         0.001f, 50},
        {"larger tolerance", 0.01f, 50, "", 0.01f, 50},
        {"same tolerance, larger limit", 0.001f, 80.7, "", 0.001f, 80},
        {"smaller tolerance", 0.0001f, 60, "Tolerance level cannot be set lower than 0.001000",
         0.001f, 50},
        {"tolerance 1", 1.0f, 60, "Tolerance level must be lower than .999999", 0.001f, 50},
        {"smaller limit", 0.01f, 40, "Number of Iterations cannot be set lower than 50", 0.01f, 50},
        {"limit above 2000", 0.001f, 2001, "Number of Iterations cannot be set greater than 2000",
         0.001f, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float tolerance = 0.001f;
        int limit = 50;
        EXPECT_EQ(CheckConvergeEntry(c.entered, c.limit, tolerance, limit), c.message);
        EXPECT_EQ(tolerance, c.tolerance);
        EXPECT_EQ(limit, c.newLimit);
    }
}

TEST(FactorText, GraphFactorsWithinTheRetained) {
    EXPECT_EQ(CheckGraphFactors(2, 2, 3), "");  // the same factor on both axes
    EXPECT_EQ(CheckGraphFactors(1, 4, 3), "Please enter an integer between 1 and 3.");
    EXPECT_EQ(CheckGraphFactors(0, 1, 3), "Please enter an integer between 1 and 3.");
    EXPECT_EQ(CheckGraphFactors(16, 1, 20), "Please enter an integer between 1 and 15.");
}

}  // namespace
}  // namespace tb
