// The texts, tables, checks and case handling of the ANOVA / t test task, on small groups of
// cases fed from memory.
#include <gtest/gtest.h>

#include <cmath>

#include "analyses/common/CaseFixtures.h"
#include "analyses/anova/AnovaCases.h"
#include "analyses/anova/AnovaReport.h"
#include "analyses/common/MemoryCaseSource.h"
#include "grid/OutputTable.h"
#include "platform/CNumber.h"

namespace tb {
namespace {

using test::NumVar;
using Lines = std::vector<std::string>;

// Checks the ANOVA and t test reports by running the real computation on a few cases held in
// memory. Groups fills a case source, computes the results at construction and turns them into the
// input of the table builders, whose cells and lines are then compared as shown text. Other tests
// go straight to the result checks, the range rules, the significance sentence and the graph
// range. The last two cover removing cases and the graph rows loaded after a removal. The expected
// numbers are small enough to work out by hand.
constexpr std::int16_t kY = 1, kG = 2;

struct Groups {
    MemoryCaseSource source;
    CaseMatrix setup;
    AnovaResults r;
    // The case count is read from y here, before the body moves the vector into the source.
    Groups(std::vector<float> y, std::vector<float> g, float gMin, float gMax)
        : source(std::int32_t(y.size())),
          setup(test::MakeSetup({NumVar(kY, -1000, 1000, 2), NumVar(kG, gMin, gMax)})) {
        source.SetValues(kY, std::move(y));
        source.SetValues(kG, std::move(g));
        r.upToDate = 0;
        // EXPECT rather than ASSERT, because a fatal GoogleTest assertion returns from its
        // function and cannot be used in a constructor.
        EXPECT_EQ(ComputeAnova(r, source, setup), 0);
    }
    AnovaTableInput Input(int variant) const {
        AnovaTableInput in;
        // The input points into this object, so the Groups must outlive the input and its use.
        in.results = &r;
        in.variant = variant;
        in.decimals = 3;
        in.dependentName = "Y";
        in.independentName = "G";
        // The variables count from 1 here, so vars[2] is the second one given to MakeSetup, the
        // grouping variable.
        in.groupMinimum = int(setup.vars[2].minimum);
        return in;
    }
};

// Compares what a reader sees, rounding included; at() throws for a missing row, so a short table
// fails the test.
std::vector<std::string> Row(const AnovaTable& t, std::size_t r) {
    std::vector<std::string> out;
    for (const AnovaCell& c : t.rows.at(r)) out.push_back(c.Shown());
    return out;
}

// Matches a whole line, tabs and spaces included, not a part of one.
bool HasLine(const AnovaTable& t, const std::string& line) {
    return std::find(t.lines.begin(), t.lines.end(), line) != t.lines.end();
}

// Three groups 1, 2, 3 with a clear effect.
Groups ThreeGroups() {
    // The group sums are 6, 18 and 9, the total 33. Between groups that makes (36 + 324 + 81) / 3
    // - 33 * 33 / 9 = 147 - 121 = 26, and each group adds 2 within, 6 in all.
    return Groups({1, 2, 3, 5, 6, 7, 2, 3, 4}, {1, 1, 1, 2, 2, 2, 3, 3, 3}, 1, 3);
}

TEST(AnovaReport, AnovaTableShowsTheEngineNumbers) {
    const Groups g = ThreeGroups();
    const AnovaTable t = BuildAnovaTable(g.Input(kAnovaVariant));
    EXPECT_EQ(t.title, "ANOVA:  ANOVA");
    EXPECT_EQ(t.lines[0], "Analysis Of Variance");
    EXPECT_EQ(t.lines[1], "Dependent Variable: Y \t");
    EXPECT_EQ(t.lines[3], "N: 9          Missing: 0");
    EXPECT_TRUE(HasLine(t, "ETA Square  =  0.812"));  // 26 / 32 = 0.8125, the tie to even
    EXPECT_TRUE(HasLine(t, "TEST FOR NON-LINEARITY:"));
    EXPECT_EQ(t.corner, "Source");
    EXPECT_EQ(t.columnHeadings, (Lines{"Sum of Squares", "DF", "Mean Square", "F", "Prob."}));
    EXPECT_EQ(t.rowHeadings, (Lines{"Between", "Within", "TOTAL"}));
    // SS between 26, within 6 on 6 df: F = 13 / 1.
    EXPECT_EQ(Row(t, 0), (Lines{"26.000", "2", "13.000", "13.000", Row(t, 0)[4]}));
    // The row comparison above sets this cell against itself, so its value is checked here. With 2
    // and 6 degrees of freedom the tail is (1 + 2 * 13 / 6) to the power -3, which is 27 / 4096.
    EXPECT_NEAR(t.rows[0][4].value, 0.006591796875, 1e-12);  // R: pf(13, 2, 6, lower.tail = FALSE)
    EXPECT_EQ(Row(t, 1), (Lines{"6.000", "6", "1.000", "", ""}));
    EXPECT_EQ(Row(t, 2), (Lines{"32.000", "8", "", "", ""}));
}

TEST(AnovaReport, TTestShowsTheSquareRootOfFAndNoNonLinearity) {
    const Groups g({1, 2, 3, 5, 6, 7}, {1, 1, 1, 2, 2, 2}, 1, 2);
    const AnovaTable t = BuildAnovaTable(g.Input(kTTestVariant));
    EXPECT_EQ(t.title, "t Test:  ANOVA");
    EXPECT_EQ(t.columnHeadings[3], "t");
    // An unsigned t carries the two-tailed probability of F.
    EXPECT_EQ(t.columnHeadings[4], "Prob. (2-tailed)");
    // Means 2 and 6, within SS 4 on 4 df, between SS 24: F = 24, t = sqrt(24).
    EXPECT_DOUBLE_EQ(t.rows[0][3].value, 4.898979485566356);
    EXPECT_FALSE(HasLine(t, "TEST FOR NON-LINEARITY:"));
    // The same groups as an ANOVA: the test does not apply to two categories.
    const AnovaTable a = BuildAnovaTable(g.Input(kAnovaVariant));
    EXPECT_TRUE(HasLine(a, "Not appropriate when only 2 categories for Independent Variable."));
    EXPECT_EQ(a.columnHeadings[3], "F");
}

TEST(AnovaReport, WhatCannotBeComputedSaysSoInsteadOfANumber) {
    // One case per group: no within-group degrees of freedom.
    const Groups g({1, 4, 9}, {1, 2, 3}, 1, 3);
    // Three cases in three groups leave 3 - 3 = 0 degrees of freedom within; if F were computed
    // all the same, the checks below would mean nothing, so the test stops.
    ASSERT_FALSE(g.r.fComputed);
    const AnovaTable t = BuildAnovaTable(g.Input(kAnovaVariant));
    EXPECT_EQ(Row(t, 0)[3], kAnovaNotComputable);
    EXPECT_EQ(Row(t, 0)[4], kAnovaNotComputable);
    EXPECT_EQ(Row(t, 1)[2], kAnovaNotComputable);
    EXPECT_TRUE(HasLine(t, CFormat("R Square  =  %.3f     F  =  not computable     Prob.  =  "
                                   "not computable",
                                   g.r.rSquare)))
        << t.lines.back();
    // Sums of squares and degrees of freedom are not negative, so a -1 in a cell could only be a
    // marker formatted as a number.
    for (const auto& row : t.rows)
        for (const AnovaCell& c : row) EXPECT_EQ(c.Shown().find("-1"), std::string::npos);
    const AnovaTable m = BuildMeansTable(g.Input(kAnovaVariant));
    EXPECT_TRUE(HasLine(m, "Difference of means across groups: Prob. not computable"));
}

TEST(AnovaReport, MeansTableRowsFromTheMinimumToTheLastGroup) {
    // Groups 1 (two cases), 2 (empty), 3 (one case); 4 is in the range but empty at the end.
    Groups g({2, 4, 7}, {1, 1, 3}, 1, 4);
    AnovaTableInput in = g.Input(kAnovaVariant);
    AnovaTable t = BuildMeansTable(in);
    EXPECT_EQ(t.title, "ANOVA:  Means");
    EXPECT_EQ(t.columnHeadings, (Lines{"N", "Mean", "Std.Dev."}));
    // The empty group 2 keeps its row because group 3 follows; group 4 is in the range but comes
    // after the last group with cases, so it gets none.
    EXPECT_EQ(t.rowHeadings, (Lines{" 1", " 2", " 3"}));
    // The deviation divides by N - 1: for 2 and 4 it is the square root of 2 / 1, or 1.414. A
    // single case would divide by 0, hence the N/A for group 3.
    EXPECT_EQ(Row(t, 0), (Lines{"2", "3.000", "1.414"}));
    EXPECT_EQ(Row(t, 1), (Lines{"0", "N/A", "N/A"}));
    EXPECT_EQ(Row(t, 2), (Lines{"1", "7.000", "N/A"}));
    in.labelsPresent = true;
    // Labels are found by group number, so the entry at 0 is a filler and group 1 shows Low.
    in.groupLabels = {"", "Low", "Mid", "High"};
    in.variant = kTTestVariant;
    t = BuildMeansTable(in);
    EXPECT_EQ(t.title, "t Test:  Means");
    EXPECT_EQ(t.rowHeadings, (Lines{"Low", "Mid", "High"}));
}

TEST(AnovaReport, SignificanceSentenceTurnsAtFivePercent) {
    struct Case {
        double p;
        bool significant;
    };
    // The limit itself counts as not significant: 0.0499 passes and 0.05 does not.
    for (const Case c : {Case{0.0499, true}, Case{0.05, false}, Case{0.7, false}}) {
        SCOPED_TRACE(c.p);
        const std::string s = SignificanceSentence(c.p, 3);
        EXPECT_EQ(s.find("NOT") == std::string::npos, c.significant) << s;
        // rfind with position 0 can match at the start alone, so this tests the beginning of the
        // sentence.
        EXPECT_EQ(s.rfind("Difference of means across groups is ", 0), 0u);
    }
    EXPECT_EQ(SignificanceSentence(0.05, 4),
              "Difference of means across groups is NOT statistically significant (Prob. = "
              "0.0500)");
}

TEST(AnovaReport, ChecksInTheirOrder) {
    struct Case {
        const char* name;
        std::vector<float> y, g;
        int variant;
        AnovaCheck want;
    };
    const float M = kMissing;
    // The two rows with three groups hold the same data, so the variant alone decides between
    // NotTwoGroups and Ok.
    const std::vector<Case> cases = {
        {"all missing", {M, M}, {1, 2}, kAnovaVariant, AnovaCheck::NoData},
        {"one group", {1, 2, 3}, {1, 1, 1}, kAnovaVariant, AnovaCheck::OneGroup},
        {"constant dependent", {7, 7, 7}, {1, 2, 3}, kAnovaVariant, AnovaCheck::ConstantDependent},
        {"t test of three groups", {1, 2, 3}, {1, 2, 3}, kTTestVariant, AnovaCheck::NotTwoGroups},
        {"anova of three groups", {1, 2, 3}, {1, 2, 3}, kAnovaVariant, AnovaCheck::Ok},
        {"t test of two groups", {1, 2, 3}, {1, 2, 2}, kTTestVariant, AnovaCheck::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The range is 1 to 3 in each row, yet the t test with cases in groups 1 and 2 is
        // accepted: groups with cases count, not the range. The constructor expects the
        // computation to return 0 even when all values are missing; the check afterwards reports
        // such data.
        const Groups g(c.y, c.g, 1, 3);
        EXPECT_EQ(CheckAnovaResults(g.r, c.variant), c.want);
    }
    EXPECT_STREQ(AnovaCheckMessage(AnovaCheck::ConstantDependent),
                 "Dependent Variable must have at least 2 non-empty categories");
}

TEST(AnovaReport, IndependentVariableRange) {
    // An empty string means no problem. Thirty groups are the most allowed, and the next line goes
    // one beyond.
    EXPECT_EQ(AnovaIndependentProblem(NumVar(2, 1, 30)), "");
    EXPECT_EQ(AnovaIndependentProblem(NumVar(2, 1, 31)), kAnovaRangeMessage);
    EXPECT_EQ(AnovaIndependentProblem(NumVar(2, 1, 3, 1)), kAnovaDecimalMessage);
}

TEST(AnovaReport, GraphRangeHoldsThePointsAndEveryMeanWithItsDeviation) {
    // Group 1 has mean 5 and deviation sqrt(32), about 5.66, so its bar runs from about -0.66 to
    // 10.66, past its points 1 and 9. Group 2 has no spread.
    const Groups g({1, 9, 5, 5}, {1, 1, 2, 2}, 1, 2);
    const AnovaYRange y = AnovaGraphRange(g.r);
    EXPECT_LE(y.low, g.r.groupMean[0] - g.r.groupSD[0]);
    EXPECT_GE(y.high, g.r.groupMean[0] + g.r.groupSD[0]);
    EXPECT_LT(y.low, 1.0);  // the deviation of group 1 reaches beyond its points
    EXPECT_LE(y.low, g.r.depMin);
    EXPECT_GE(y.high, g.r.depMax);
}

TEST(AnovaCases, TwoHundredFiftyFiveRemovalsThenRefused) {
    AnovaResults r;
    for (int c = 1; c <= kMaxRemovedCases; ++c) ASSERT_TRUE(AddRemovedCase(r, c)) << c;
    EXPECT_EQ(r.removedCount, 255);
    // A repeated case succeeds even with the list full, and the count stays the same; a new one is
    // refused.
    EXPECT_TRUE(AddRemovedCase(r, 7));  // already out: nothing to add
    EXPECT_EQ(r.removedCount, 255);
    EXPECT_FALSE(AddRemovedCase(r, 256));
    EXPECT_EQ(r.removedCount, 255);
    // The list is filled from index 1, so the last of 255 cases sits at index 255.
    EXPECT_EQ(r.removedCases[255], 255);
}

TEST(AnovaCases, GraphRowsFollowTheRemovedCasesAndThePoints) {
    Groups g({4, 4, 6, kMissing, 8}, {1, 1, 1, 2, 2}, 1, 2);
    // The removal comes before the load, because the loaded rows have to reflect it.
    AddRemovedCase(g.r, 3);
    const std::int32_t rows = LoadAnovaGraphCases(g.source, g.setup, g.r);
    // Removed and missing cases keep their rows, so all five are counted and a row number still
    // equals its case number.
    ASSERT_EQ(rows, 5);
    EXPECT_EQ(AnovaPlottedRow(g.setup, rows, 1), 1);
    EXPECT_EQ(AnovaPlottedRow(g.setup, rows, 3), 0) << "removed";
    EXPECT_EQ(AnovaPlottedRow(g.setup, rows, 4), 0) << "missing";
    EXPECT_EQ(AnovaPlottedRow(g.setup, rows, 6), 0) << "no such case";
    // Cases 1 and 2 share the point at 4. The one case at 6 is the removed one, so the next line
    // finds none there.
    EXPECT_EQ(AnovaCasesAt(g.setup, rows, 1, 4), 2);
    EXPECT_EQ(AnovaCasesAt(g.setup, rows, 1, 6), 0);
    EXPECT_EQ(AnovaCasesAt(g.setup, rows, 2, 8), 1);
}

}  // namespace
}  // namespace tb
