// What the covariance tables and the graph's case text say, from a computed fixture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyses/covariance/CovarText.h"

namespace tb::test {
namespace {

using Lines = std::vector<std::string>;

// Two usable groups and a third of two cases, which is dropped; one case has a missing X.
CovarStats Computed() {
    const std::vector<float> w{0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1};
    const std::vector<float> y{0, 3, 5, 4, 8, 2, 9, 7, 11, 1, 5};
    const std::vector<float> x{0, 1, 2, 2, 4, 1, 5, 3, 6, 1, kMissing};
    const std::vector<float> c{0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3};
    return ComputeCovar({w.data(), y.data(), x.data(), c.data(), 10, 1, 3});
}

std::vector<std::string> Shown(const std::vector<AnovaCell>& row) {
    std::vector<std::string> out;
    for (const AnovaCell& c : row) out.push_back(c.Shown());
    return out;
}

TEST(CovarText, CommonLinesNameTheVariablesAndCounts) {
    const CovarStats s = Computed();
    const CovarHeader h{"INCOME", "ILLITERACY", "REGION", {"Weight Variable:    POP75"}};
    EXPECT_EQ(CovarCommonLines(s, h),
              (Lines{"Analysis of Covariance", "N: 8          Missing: 1",
                     "Dependent Variable: INCOME \t", "Independent Variable: ILLITERACY \t",
                     "Control Variable: REGION \t", "Weight Variable:    POP75"}));
}

TEST(CovarText, TestLinesAndTheTableAgree) {
    CovarStats s = Computed();
    ASSERT_EQ(s.kept, 2);
    const Lines lines = CovarTestLines(s, 3);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Test of differential slopes:");
    EXPECT_EQ(lines[2], "Test of differential intercepts:");
    EXPECT_EQ(lines[4], "Test of differential slopes and intercepts:");
    for (std::size_t i : {1u, 3u, 5u}) EXPECT_EQ(lines[i].rfind("F = ", 0), 0u) << lines[i];
    EXPECT_NE(lines[1].find(" \t Prob. = "), std::string::npos);

    const AnovaTable t = CovarAnovaTable(s, 3);
    EXPECT_EQ(t.title, kCovarAnovaTitle);
    EXPECT_EQ(t.columnHeadings, (Lines{"Source", "Sum of Squares", "DF", "Mean Square", "F"}));
    ASSERT_EQ(t.rows.size(), 7u);
    const Lines blank(5, "");
    EXPECT_EQ(Shown(t.rows[2]), blank);
    EXPECT_EQ(Shown(t.rows[5]), blank);
    // Degrees of freedom: k - 1, N - 2k, k - 1, N - k - 1, N - 2 with k = 2, N = 8.
    const char* sources[] = {"Slope", "Residual", "", "Slope", "Residual", "", "Residual"};
    const char* dfs[] = {"1", "4", "", "1", "5", "", "6"};
    for (std::size_t r = 0; r < 7; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(t.rows[r][0].text, sources[r]);
        EXPECT_EQ(t.rows[r][2].Shown(), dfs[r]);
    }
    // F beside the slope rows only; the one-line residual has no mean square.
    EXPECT_TRUE(t.rows[0][4].number);
    EXPECT_TRUE(t.rows[3][4].number);
    EXPECT_FALSE(t.rows[1][4].number);
    EXPECT_FALSE(t.rows[6][3].number);
    EXPECT_DOUBLE_EQ(t.rows[0][4].value, s.slopes.F);
    EXPECT_DOUBLE_EQ(t.rows[3][4].value, s.intercepts.F);

    // With one group left the tests have nothing to compare.
    s.slopes = s.intercepts = s.both = CovarTest{};
    s.df[1] = s.df[3] = 0;
    EXPECT_EQ(CovarTestLines(s, 3)[1], "F = not computable");
    const AnovaTable one = CovarAnovaTable(s, 3);
    EXPECT_FALSE(one.rows[0][4].number);
    EXPECT_FALSE(one.rows[0][3].number);
}

TEST(CovarText, EquationsListTheKeptCategoriesFirst) {
    CovarStats s = Computed();
    // Category 1 dropped by hand: the kept ones move up, empty rows stay at the end.
    s.groups[1] = CovarGroup{};
    const Lines labels{"", "North", "South", "West"};
    const AnovaTable t = CovarEquationsTable(s, labels, 2);
    EXPECT_EQ(t.columnHeadings, (Lines{"Category", "N", "Correlation", "Unstand.b", "Intercept"}));
    ASSERT_EQ(t.rows.size(), 3u);
    // South: x 1 5 3 6, y 2 9 7 11: r 0.982808, b 1.711864, a 0.830508 (by hand), shown with
    // at least 4 significant digits.
    EXPECT_EQ(Shown(t.rows[0]), (Lines{"South", "4", "0.9828", "1.712", "0.8305"}));
    EXPECT_EQ(Shown(t.rows[1]), Lines(5, ""));
    EXPECT_EQ(Shown(t.rows[2]), Lines(5, ""));
}

TEST(CovarText, CaseLines) {
    struct Case {
        const char* name;
        CovarCaseInput in;
        Lines expected;
    };
    const Case cases[] = {
        {"one case",
         {1, "Alabama", 2.1, 3624, 1, 0, "South"},
         {"Alabama", "X  =  2.1", "Y  =  3624", "South"}},
        {"three at the point",
         {3, "Case Number 7", 0.5, -2, 2, 1, "Value=5"},
         {"Multiple Cases(3)", "Case Number 7", "X  =  0.50", "Y  =  -2.0", "Value=5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CovarCaseLines(c.in), c.expected);
    }
}

}  // namespace
}  // namespace tb::test
