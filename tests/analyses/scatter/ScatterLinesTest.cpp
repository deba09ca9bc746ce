// The scatterplot's texts and the rules of its buttons, without a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyses/scatter/ScatterLines.h"

namespace tb {
namespace {

ScatterStats Record(double r, double p, double n, double missing) {
    ScatterStats s;
    s.r = r;
    s.probability = p;
    s.sums.n = n;
    s.missing = missing;
    return s;
}

TEST(ScatterLines, StatisticsLine) {
    struct Case {
        const char* name;
        double r, p;
        bool showProbability, presentation;
        const char* expected;
    };
    const Case cases[] = {
        {"highly significant", 0.7034, 0.004, false, false,
         "r = 0.703**     N = 50     Missing = 2"},
        {"significant at the bound", 0.3, 0.05, false, false,
         "r = 0.300*     N = 50     Missing = 2"},
        {"not significant", -0.1, 0.2, false, false, "r = -0.100     N = 50     Missing = 2"},
        {"with the probability", 0.7034, 0.004, true, false,
         "r = 0.703**     Prob. = 0.004 (1-tailed)     N = 50     Missing = 2"},
        {"presentation gaps", 0.3, 0.2, true, true,
         "r = 0.300   Prob. = 0.200 (1-tailed)   N = 50   Missing = 2"},
        // Too few cases for a probability: no star, whatever r, and the reason instead.
        {"no probability", 0.9995, -1, false, false,
         "r = 1.000     Too Few Cases     N = 50     Missing = 2"},
        {"no probability, switch on", 0.9995, -1, true, false,
         "r = 1.000     Too Few Cases     N = 50     Missing = 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScatterStatsLine(Record(c.r, c.p, 50, 2), 3, c.showProbability, c.presentation),
                  c.expected);
    }
    // A negative slope is subtracted; a small slope keeps 4 significant digits.
    const std::vector<std::pair<std::pair<double, double>, std::string>> lines = {
        {{1.5, -0.25}, "Line Equation      Y   =   1.50   -   0.25 X"},
        {{72.974, -0.284}, "Line Equation      Y   =   72.97   -   0.284 X"},
        {{3.0, 0.5}, "Line Equation      Y   =   3.00   +   0.50 X"},
        {{10.0, -0.00176}, "Line Equation      Y   =   10.00   -   0.00176 X"},
    };
    for (const auto& [ab, text] : lines) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ScatterEquationLine(ab.first, ab.second, 2), text);
    }
    EXPECT_EQ(ScatterMarks(true, true), (std::vector<std::string>{"[Subset]", "[Weight]"}));
    EXPECT_EQ(ScatterMarks(false, true), (std::vector<std::string>{"[Weight]"}));
    EXPECT_TRUE(ScatterMarks(false, false).empty());
}

TEST(ScatterLines, CaseBox) {
    ScatterCase c{7, 12.25f, 3.5f, 1, "Nevada", 0.61234, 0.0002};
    ScatterCaseBox one = MakeScatterCaseBox(c, 1, 1, 2, 3, false);
    EXPECT_EQ(one.multiple, "");
    EXPECT_EQ(one.name, "Nevada");
    EXPECT_EQ(one.lines, (std::vector<std::string>{"X  =  3.5", "Y  =  12.25", "New r Value",
                                                   "if Removed = 0.612**"}));
    ScatterCaseBox three = MakeScatterCaseBox(c, 3, 0, 0, 2, true);
    EXPECT_EQ(three.multiple, "Multiple Cases(3)");
    EXPECT_EQ(three.lines.back(), "Prob. = 0.00 (1-tailed)");
    c.probIfRemoved = -1;
    EXPECT_EQ(MakeScatterCaseBox(c, 1, 0, 0, 3, true).lines,
              (std::vector<std::string>{"X  =  4", "Y  =  12", "New r Value", "if Removed = 0.612",
                                        "Too Few Cases"}));
}

TEST(ScatterLines, ProblemsBeforeDrawing) {
    ScatterStats s;
    s.validCases = 2;
    s.xRange = s.yRange = 1;
    EXPECT_EQ(ScatterProblemOf(s), ScatterProblem::TooFewCases);
    s.validCases = 3;
    EXPECT_EQ(ScatterProblemOf(s), ScatterProblem::None);
    s.xRange = 0;
    EXPECT_EQ(ScatterProblemOf(s), ScatterProblem::NoVariance);
    EXPECT_STREQ(ScatterProblemText(ScatterProblem::NoVariance),
                 "One or more variables with No Variance");
    EXPECT_STREQ(ScatterProblemText(ScatterProblem::None), "");
}

TEST(ScatterLines, OutlierNames) {
    const std::vector<std::string> names{"", "Alabama", "Alaska", std::string(60, 'x')};
    struct Case {
        const char* name;
        std::int32_t outlier;
        const std::vector<std::string>* names;
        std::string expected;
    };
    const Case cases[] = {
        {"named", 2, &names, "Alaska"},
        {"cut to the field", 3, &names, std::string(51, 'x')},
        {"no case names", 2, nullptr, "Case Number 2"},
        {"beyond the names", 3, nullptr, "Case Number 3"},
        {"none", 0, &names, "(no data)"},
        {"past the cases", 4, &names, "(no data)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScatterStats s;
        s.outlierCase = c.outlier;
        NameOutlier(s, c.names, 3);
        EXPECT_EQ(OutlierCase(s).name, c.expected);
    }
}

TEST(ScatterLines, ButtonsFollowTheFlags) {
    ScatterStats s;
    EXPECT_FALSE(ScatterBarOf(s).removeShown);
    s.caseSelected = 1;
    ToggleOutlier(s);  // showing the outlier ends the selection
    EXPECT_EQ(s.outlierShown, 1);
    EXPECT_EQ(s.caseSelected, 0);
    ScatterBarState b = ScatterBarOf(s);
    EXPECT_TRUE(b.outlierChecked && b.removeShown && !b.caseChecked);
    ToggleOutlier(s);
    b = ScatterBarOf(s);
    EXPECT_FALSE(b.outlierChecked || b.removeShown || b.caseChecked);
}

TEST(ScatterLines, RemoveTheShownCaseUpTo255) {
    ScatterStats s;
    s.pass = 2;
    s.outlierCase = 9;
    EXPECT_EQ(RemoveShownCase(s, 4), RemoveOutcome::Nothing);
    EXPECT_TRUE(s.removed.Empty());

    s.outlierShown = 1;
    EXPECT_EQ(RemoveShownCase(s, 4), RemoveOutcome::Removed);
    s.pass = 2;
    s.caseSelected = 1;
    EXPECT_EQ(RemoveShownCase(s, 4), RemoveOutcome::Removed);
    EXPECT_EQ(s.pass, 0);  // computed again on the next drawing
    EXPECT_EQ(s.outlierShown + s.caseSelected, 0);
    EXPECT_EQ(std::vector<std::int32_t>(s.removed.Cases().begin(), s.removed.Cases().end()),
              (std::vector<std::int32_t>{9, 4}));

    for (std::int32_t c = 100; s.removed.Count() < 254; ++c) s.removed.Add(c);
    s.caseSelected = 1;
    EXPECT_EQ(RemoveShownCase(s, 5), RemoveOutcome::Removed);  // the 255th
    EXPECT_EQ(s.removed.Count(), 255);
    s.pass = 2;
    s.caseSelected = 1;
    EXPECT_EQ(RemoveShownCase(s, 6), RemoveOutcome::Full);
    EXPECT_EQ(s.removed.Count(), 255);
    EXPECT_EQ(s.caseSelected, 1);  // refused: the view keeps its state
    EXPECT_EQ(s.pass, 2);
}

}  // namespace
}  // namespace tb
