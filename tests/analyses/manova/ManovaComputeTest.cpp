// The MANOVA computation on small fixtures held in memory: the sums of squares, degrees of
// freedom and F tests of the three methods against nested least-squares fits in R
// (data/Manova_reference.R), missing data and weights, excluded categories, the zero-cells
// rule and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "analyses/manova/ManovaCompute.h"
#include "analyses/manova/ManovaDesign.h"
#include "analyses/manova/ManovaTable.h"
#include "analyses/common/MemoryCaseSource.h"
#include "datastore/CaseMatrix.h"

namespace tb {
namespace {

constexpr float M = kMissing;
enum Var : std::int16_t { kY = 1, kX = 2, kA = 3, kB = 4, kW = 5 };

VarInfo Numeric(std::int16_t number, float minimum, float maximum, int decimals = 0) {
    VarInfo v;
    v.number = number;
    v.loaded = 1;
    v.kind = 2;
    v.width = std::int16_t(decimals);
    v.minimum = minimum;
    v.maximum = maximum;
    v.numCategories = NumericCategoryCount(minimum, maximum);
    return v;
}

// Two factors A (1..2) and B (1..3), every cell filled but unequally, a covariate X and a
// frequency weight W. Cases 17 and 18 have a missing value (weights 2 and 1); case 19 has
// weight 0, as outside a subset.
struct Fixture {
    std::vector<float> a{1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1};
    std::vector<float> b{1, 1, 1, 2, 2, 3, 3, 3, 3, 1, 1, 2, 2, 2, 3, 3, 3, 1, 1};
    std::vector<float> x{4.0, 5.5,  3.25, 6.25, 2.75, 7.5,  5.0, 4.5,  6.5, 3.25,
                         6.0, 4.75, 6.0,  3.75, 5.25, 7.75, M,   4.25, 5};
    std::vector<float> y{10.25, 12.0, 9.5,  14.0, 12.0, 16.75, 15.0, 13.25, 17.0, 8.0,
                         10.75, 10.0, 12.5, 8.75, 10.5, 14.0,  11.0, M,     M};
    std::vector<float> w{1, 2, 1, 1, 1, 1, 2, 1, 1, 1, 1, 2, 1, 1, 1, 1, 2, 1, 0};
    float bMaximum = 3;
    bool covariate = true;

    ManovaResults Run(int method, int interactions) const {
        MemoryCaseSource source(std::int32_t(y.size()));
        source.SetValues(kY, y);
        source.SetValues(kX, x);
        source.SetValues(kA, a);
        source.SetValues(kB, b);
        source.SetValues(kW, w);
        source.SetWeightVariable(kW);
        CaseMatrix setup;
        int e = 0;
        setup.vars[std::size_t(++e)] = Numeric(kY, 8, 17, 2);
        if (covariate) setup.vars[std::size_t(++e)] = Numeric(kX, 2, 8, 2);
        setup.vars[std::size_t(++e)] = Numeric(kA, 1, 2);
        setup.vars[std::size_t(++e)] = Numeric(kB, 1, bMaximum);
        setup.listed = std::int16_t(e);
        setup.controls = covariate ? 1 : 0;
        ManovaResults r;
        r.method = method;
        r.interactions = interactions;
        ComputeManova(source, setup, r);
        return r;
    }
};

struct Expected {
    const char* label;
    double ss;
    double df;
};

// Sums of squares of single-precision data against R's double-precision fits.
// Rows listed in `labelsOnly` are compared by their label alone.
void ExpectRows(const ManovaResults& r, const std::vector<Expected>& rows,
                const std::vector<std::size_t>& labelsOnly = {}) {
    ASSERT_EQ(r.rows.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].label);
        EXPECT_EQ(r.rows[i].label, rows[i].label);
        if (std::find(labelsOnly.begin(), labelsOnly.end(), i) != labelsOnly.end()) continue;
        EXPECT_NEAR(r.rows[i].ss, rows[i].ss, 1e-7 * (1 + std::fabs(rows[i].ss)));
        EXPECT_NEAR(r.rows[i].df, rows[i].df, 1e-9);
    }
}

TEST(ManovaComputeTest, MethodsMatchNestedFits) {
    // The fixture's values are exact in single precision, so only the summation order
    // separates the numbers from R's.
    struct Case {
        const char* name;
        ManovaMethod method;
        std::vector<Expected> rows;
    };
    const std::vector<Expected> tail = {{"EXPLAINED", 117.594737723, 6},
                                        {"RESIDUAL", 4.911841224, 12},
                                        {"TOTAL", 122.506578947, 18}};
    auto with = [&tail](std::vector<Expected> head) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const Case cases[] = {
        {"experimental", ManovaMethod::Experimental,
         with({{"COVARIATES", 55.394356725, 1},
               {"V2", 55.394356725, 1},
               {"MAIN", 58.372031793, 3},
               {"V3", 33.297696795, 1},
               {"V4", 18.516748790, 2},
               {"TWO-WAY", 3.828349205, 2},
               {"V3   V4", 3.828349205, 2}})},
        {"hierarchical", ManovaMethod::Hierarchical,
         with({{"COVARIATES", 55.394356725, 1},
               {"V2", 55.394356725, 1},
               {"MAIN", 58.372031793, 3},
               {"V3", 39.855283003, 1},
               {"V4", 18.516748790, 2},
               {"TWO-WAY", 3.828349205, 2},
               {"V3   V4", 3.828349205, 2}})},
        {"independent", ManovaMethod::Independent,
         with({{"COVARIATES", 28.538158776, 1},
               {"V2", 28.538158776, 1},
               {"MAIN", 47.904381049, 3},
               {"V3", 33.112734166, 1},
               {"V4", 10.638143716, 2},
               {"TWO-WAY", 3.828349205, 2},
               {"V3   V4", 3.828349205, 2}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ManovaResults r = Fixture{}.Run(int(c.method), 1);
        ASSERT_FALSE(r.Failed()) << r.failure;
        EXPECT_TRUE(r.notice.empty());
        EXPECT_EQ(r.n, 19);
        EXPECT_EQ(r.missing, 3);  // case 19 has weight 0: neither analysed nor missing
        EXPECT_NEAR(r.sumDependent / r.n, 12.1710526316, 1e-9);
        ExpectRows(r, c.rows);
    }
}

TEST(ManovaComputeTest, FTestsUseTheResidualMeanSquareAndItsDegreesOfFreedom) {
    const ManovaResults r = Fixture{}.Run(0, 1);
    ASSERT_FALSE(r.Failed());
    const ManovaRow& a = r.rows[3];
    ASSERT_EQ(a.label, "V3");
    EXPECT_NEAR(r.rows[8].ms, 0.409320102, 1e-8);  // residual mean square
    EXPECT_NEAR(a.f, 81.348794329, 1e-5);
    // pf(F, 1, 12): the second degrees of freedom are the residual's 12, not N - W - V = 16.
    EXPECT_NEAR(a.prob, 0.000001079, 2e-9);
    EXPECT_EQ(r.residualDf, 12);
}

TEST(ManovaComputeTest, CellMeansAndCounts) {
    const ManovaResults r = Fixture{}.Run(0, 1);
    ASSERT_EQ(r.cells, 6);
    const double weight[] = {4, 2, 5, 2, 4, 2};  // A slowest; the missing cases left out
    const double mean[] = {10.9375, 13.0, 15.40, 9.375, 10.3125, 12.25};
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(r.cellWeight[std::size_t(c)], weight[c]);
        EXPECT_NEAR(r.cellSum[std::size_t(c)] / weight[c], mean[c], 1e-12);
    }
}

TEST(ManovaComputeTest, AValueOutsideTheCategoriesFitsAsTheLastAndStaysOutOfTheCells) {
    // Case 6 (A 1, B 3, weight 1, Y 16.75) gets B = 2.5, none of B's categories: the fit codes
    // it as B's last category, so R's rows for the original data hold, while the table of
    // cell means leaves it out.
    Fixture f;
    f.b[5] = 2.5f;
    const ManovaResults r = f.Run(int(ManovaMethod::Experimental), 1);
    ASSERT_FALSE(r.Failed()) << r.failure;
    ExpectRows(r, {{"COVARIATES", 55.394356725, 1},
                   {"V2", 55.394356725, 1},
                   {"MAIN", 58.372031793, 3},
                   {"V3", 33.297696795, 1},
                   {"V4", 18.516748790, 2},
                   {"TWO-WAY", 3.828349205, 2},
                   {"V3   V4", 3.828349205, 2},
                   {"EXPLAINED", 117.594737723, 6},
                   {"RESIDUAL", 4.911841224, 12},
                   {"TOTAL", 122.506578947, 18}});
    EXPECT_EQ(r.n, 19);
    ASSERT_EQ(r.cells, 6);
    EXPECT_EQ(r.cellWeight[2], 4);                    // A 1, B 3: weight 5 before
    EXPECT_NEAR(r.cellSum[2] / 4, 60.25 / 4, 1e-12);  // 15.0 x 2 + 13.25 + 17.0
    EXPECT_EQ(r.cellWeight[0], 4);
}

TEST(ManovaComputeTest, ACategoryWithoutCasesLeavesTheFitsAlone) {
    // B declared 1..4 with no case in 4 (the reference category) or, recoded, no case in 3:
    // the empty category's columns are left out and B keeps its 2 degrees of freedom.
    struct Case {
        const char* name;
        float from, to;
    };
    for (const Case& c : {Case{"empty last category", 0, 0}, Case{"empty middle category", 3, 4}}) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.bMaximum = 4;
        for (float& v : f.b)
            if (v == c.from) v = c.to;
        const ManovaResults r = f.Run(0, 1);
        ASSERT_FALSE(r.Failed()) << r.failure;
        EXPECT_TRUE(r.notice.empty());
        ASSERT_EQ(r.rows.size(), 10u);
        EXPECT_NEAR(r.rows[4].ss, 18.516748790, 1e-6);
        EXPECT_EQ(r.rows[4].df, 2);
        EXPECT_NEAR(r.rows[7].ss, 117.594737723, 1e-6);
        EXPECT_EQ(r.rows[7].df, 6);
    }
}

TEST(ManovaComputeTest, AnEmptyCellDropsTheInteractions) {
    Fixture f;
    for (std::size_t i = 0; i < f.a.size(); ++i)
        if (f.a[i] == 2 && f.b[i] == 2) f.b[i] = 3;
    const ManovaResults r = f.Run(0, 2);
    ASSERT_FALSE(r.Failed());
    EXPECT_EQ(r.notice, "There are zero cells -- interaction effects will not be calculated.");
    EXPECT_EQ(r.interactions, 0);
    std::vector<std::string> labels;
    for (const ManovaRow& row : r.rows) labels.push_back(row.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"COVARIATES", "V2", "MAIN", "V3", "V4", "EXPLAINED",
                                                "RESIDUAL", "TOTAL"}));
    EXPECT_NEAR(r.rows[5].ss, r.rows[0].ss + r.rows[2].ss, 1e-9);  // covariates + main effects
    EXPECT_EQ(r.rows[5].df, 4);
}

TEST(ManovaComputeTest, EffectCodingOfTheLastCategory) {
    // Under Independent a case of the last category (and one matching no category) is -1 in
    // each of the factor's columns; dummy coding gives it 0.
    Fixture f;
    f.covariate = false;
    f.y = {1, 2, 3};
    f.a = {1, 2, 2};
    f.b = {1, 3, 2.5f};
    f.w = {1, 1, 1};
    for (const int method : {0, 2}) {
        SCOPED_TRACE(method);
        ManovaResults r = f.Run(method, 0);
        // The coding itself: B's columns for the last category (value 3) and for 2.5.
        const ManovaTerm& b = r.factorTerms[1];
        ASSERT_EQ(b.count, 3);
        EXPECT_EQ(ManovaCategoryColumn(r, 1, 3), b.last);
        EXPECT_EQ(ManovaCategoryColumn(r, 1, 2.5f), -1);
        // Column sums (means times N) show the codes: B=1 in case 1 only; -1 for the
        // cases of value 3 and 2.5 under effect coding.
        const double n = r.n;
        EXPECT_NEAR(r.means[std::size_t(b.first)] * n, method == 2 ? 1 - 2 : 1, 1e-12);
    }
}

TEST(ManovaComputeTest, ThreeWayTermsOfThreeFactors) {
    // Three factors of 2 categories, every cell filled, unbalanced; Experimental: each
    // two-way term over the main effects and the other two-way terms, the three-way term over
    // all of them.
    const std::vector<float> a{1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 1, 2, 2};
    const std::vector<float> b{1, 1, 1, 1, 2, 2, 2, 2, 1, 1, 1, 1, 2, 2, 2, 2, 1, 2, 1};
    const std::vector<float> c{1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 2};
    const std::vector<float> y{3.5, 4.25, 2.75, 5.0, 6.5,  4.0,  7.25, 3.5, 8.0, 6.25,
                               7.5, 5.75, 2.0,  9.5, 3.25, 8.75, 4.0,  9.0, 6.0};
    MemoryCaseSource source(std::int32_t(y.size()));
    source.SetValues(kY, y);
    source.SetValues(kA, a);
    source.SetValues(kB, b);
    source.SetValues(kX, c);
    CaseMatrix setup;
    setup.vars[1] = Numeric(kY, 2, 10, 2);
    setup.vars[2] = Numeric(kA, 1, 2);
    setup.vars[3] = Numeric(kB, 1, 2);
    setup.vars[4] = Numeric(kX, 1, 2);
    setup.listed = 4;
    ManovaResults r;
    r.interactions = 2;
    ASSERT_TRUE(ComputeManova(source, setup, r)) << r.failure;
    ASSERT_EQ(r.threeWay.size(), 1u);
    EXPECT_EQ(r.threeWay[0].count, 8);
    ExpectRows(r,
               {{"MAIN", 25.576154672, 3},
                {"V3", 0, 0},
                {"V4", 0, 0},
                {"V2", 0, 0},
                {"TWO-WAY", 19.601842404, 3},
                {"V3   V4", 4.645675505, 1},
                {"V3   V2", 0, 0},
                {"V4   V2", 5.727493687, 1},
                {"THREE-WAY", 44.940972222, 1},
                {"V3   V4   V2", 44.940972222, 1},
                {"EXPLAINED", 90.118969298, 7},
                {"RESIDUAL", 2.802083333, 11},
                {"TOTAL", 92.921052632, 18}},
               {1, 2, 3, 6});
}

TEST(ManovaComputeTest, Refusals) {
    struct Case {
        const char* name;
        Fixture fixture;
        const char* message;
    };
    Fixture wide;
    wide.bMaximum = 2000;
    Fixture noCovariate;
    for (float& v : noCovariate.x) v = M;
    Fixture oneFactorValueMissing;
    for (float& v : oneFactorValueMissing.a) v = M;
    const Case cases[] = {
        {"too many categories", wide, "Independent variables have exceeded task limits."},
        {"covariate always missing", noCovariate, "One or more of the variables has no variation."},
        {"factor always missing", oneFactorValueMissing,
         "One or more of the variables has no variation."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ManovaResults r = c.fixture.Run(0, 2);
        EXPECT_EQ(r.failure, c.message);
        EXPECT_TRUE(r.rows.empty());
    }
}

TEST(ManovaComputeTest, ModelSumOfSquaresSkipsAliasedColumns) {
    // A list that names a column twice fits as the column once.
    const ManovaResults r = Fixture{}.Run(0, 0);
    const ManovaFit once = ModelSumOfSquares(r, {2});
    const ManovaFit twice = ModelSumOfSquares(r, {2, 2});
    EXPECT_EQ(once.used, 1);
    EXPECT_EQ(twice.used, 1);
    EXPECT_NEAR(twice.ss, once.ss, 1e-9);
    EXPECT_NEAR(once.ss, 55.394356725, 1e-6);
}

}  // namespace
}  // namespace tb
