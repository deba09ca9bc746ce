// The least-squares solver against a weighted least-squares reference computed exactly on the
// row-expanded cases (data/make_reference.py), and its three refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "platform/RecordingReporter.h"
#include "stats/CorrelationFill.h"
#include "stats/Probability.h"
#include "stats/Regression.h"
#include "support/ReferenceCsv.h"

namespace tb {
namespace {

using test::WeightedCase;

constexpr int k = 3;  // independents x1..x3; y is variable 4

std::vector<WeightedCase> ReferenceCases() {
    test::ReferenceCsv data("stats", "regression_data.csv");
    std::vector<WeightedCase> cases;
    for (int r = 0; r < data.Rows(); ++r)
        cases.push_back({data.Number(r, "weight"),
                         {data.Number(r, "x1"), data.Number(r, "x2"), data.Number(r, "x3"),
                          data.Number(r, "y")}});
    return cases;
}

void ExpectClose(double got, double want, double relative, const std::string& what) {
    EXPECT_NEAR(got, want, relative * std::fabs(want)) << what;
}

class RegressionReference : public ::testing::Test {
protected:
    RegressionReference() : scope_(reporter_), ref_("stats", "regression_lm.csv") {}

    // Everything the reference holds.
    void ExpectMatchesReference(const RegressResult& res) {
        constexpr double kRel = 1e-9;
        ExpectClose(res.intercept, ref_.Quantity("intercept"), kRel, "intercept");
        ExpectClose(res.rSquare, ref_.Quantity("r_square"), kRel, "R square");
        ExpectClose(res.ssTotal, ref_.Quantity("ss_total"), kRel, "SS total");
        ExpectClose(res.ssResidual, ref_.Quantity("ss_residual"), kRel, "SS residual");
        ExpectClose(res.ssRegression, ref_.Quantity("ss_regression"), kRel, "SS regression");
        EXPECT_EQ(res.dfRegression, ref_.Quantity("df_regression"));
        EXPECT_EQ(res.dfResidual, ref_.Quantity("df_residual"));
        EXPECT_EQ(res.dfTotal, ref_.Quantity("N") - 1);
        ExpectClose(res.stdErrEstimate, ref_.Quantity("std_err_estimate"), kRel, "SEE");
        ExpectClose(res.F, ref_.Quantity("F"), kRel, "F");
        // A tail probability near 1e-17: relative agreement is what counts.
        ExpectClose(res.probF, ref_.Quantity("prob_F"), 1e-8, "prob F");
        for (int i = 1; i <= k; ++i) {
            const std::string n = std::to_string(i);
            ExpectClose(res.b[i], ref_.Quantity("b" + n), kRel, "b" + n);
            ExpectClose(res.beta[i], ref_.Quantity("beta" + n), kRel, "beta" + n);
            ExpectClose(res.seB[i], ref_.Quantity("se" + n), kRel, "se" + n);
            ExpectClose(res.t[i], ref_.Quantity("t" + n), kRel, "t" + n);
            // Single precision, as stored.
            ExpectClose(res.probT[i], ref_.Quantity("prob_t" + n), 2e-7, "prob t" + n);
            ExpectClose(res.mean[i], ref_.Quantity("mean" + n), kRel, "mean" + n);
            ExpectClose(res.stdDev[i], ref_.Quantity("sd" + n), kRel, "sd" + n);
        }
        ExpectClose(res.mean[k + 1], ref_.Quantity("mean_y"), kRel, "mean y");
        ExpectClose(res.stdDev[k + 1], ref_.Quantity("sd_y"), kRel, "sd y");
    }

    RecordingReporter reporter_;
    ScopedReporter scope_;
    test::ReferenceCsv ref_;
};

TEST_F(RegressionReference, ListwiseMatchesWeightedLeastSquares) {
    auto cases = ReferenceCases();
    // A case of weight 0 and a case with a missing value must change nothing.
    cases.push_back({0.0, {100, 100, 100, -100}});
    cases.push_back({3.0, {1.0, kMissingD, 2.0, 50.0}});
    auto corr = test::FillListwise(cases);
    RegressResult res;
    res.corr = corr.get();
    ASSERT_EQ(RegressFromCovariance(res), 1);
    EXPECT_TRUE(reporter_.Empty());
    ExpectMatchesReference(res);
}

TEST_F(RegressionReference, PairwiseOnCompleteCasesGivesTheSameTests) {
    // Without missing values the pairwise record holds the plain deviation products; the t
    // tests use N - k - 1 degrees of freedom like the listwise ones.
    auto corr = test::FillPairwise(ReferenceCases());
    RegressResult res;
    res.corr = corr.get();
    ASSERT_EQ(RegressFromCovariance(res), 1);
    EXPECT_TRUE(reporter_.Empty());
    ExpectMatchesReference(res);
}

TEST_F(RegressionReference, PairwiseTestsOnTheSmallestPairN) {
    auto cases = ReferenceCases();
    cases[0].values[0] = kMissingD;  // x1 loses 3 weighted cases
    cases[4].values[1] = kMissingD;  // x2 loses 1
    auto corr = test::FillPairwise(cases);
    const double nMin = corr->n[0][0];
    ASSERT_EQ(nMin, 29.0);  // the pair (x1, x2)
    ASSERT_EQ(corr->n[3][4], 33.0);
    RegressResult res;
    res.corr = corr.get();
    ASSERT_EQ(RegressFromCovariance(res), 1);
    EXPECT_EQ(res.dfResidual, nMin - 1 - k);
    for (int i = 1; i <= k; ++i) {
        SCOPED_TRACE(i);
        const double t2 = res.t[i] * res.t[i];
        const float want = static_cast<float>(FProbability(t2, 1.0f, float(nMin - k - 1)));
        EXPECT_EQ(res.probT[i], want);
        // The pair's own N - 1 would give another probability.
        EXPECT_NE(want, static_cast<float>(FProbability(t2, 1.0f, float(corr->n[i][k + 1] - 1))));
    }
}

TEST(Regression, OneIndependentBetaIsTheCorrelation) {
    std::vector<WeightedCase> cases;
    for (const auto& c : ReferenceCases()) cases.push_back({c.weight, {c.values[2], c.values[3]}});
    auto corr = test::FillListwise(cases);
    const double r = corr->cov[1][2] / std::sqrt(corr->cov[1][1] * corr->cov[2][2]);
    RegressResult res;
    res.corr = corr.get();
    ASSERT_EQ(RegressFromCovariance(res), 1);
    EXPECT_NEAR(res.beta[1], r, 1e-12);
    EXPECT_NEAR(res.rSquare, r * r, 1e-12);
}

// Cases of weight 1 with `vars` variables drawn at random, the last one the dependent.
std::vector<WeightedCase> RandomCases(int count, int vars, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 10.0);
    std::vector<WeightedCase> cases(count);
    for (auto& c : cases) {
        c.weight = 1.0;
        for (int v = 0; v < vars; ++v) c.values.push_back(std::round(u(rng) * 100) / 100);
    }
    return cases;
}

TEST(Regression, RefusalsAreReportedOnce) {
    struct Case {
        std::string name;
        std::vector<WeightedCase> cases;
        std::string message;
        MsgIcon icon;
    };
    auto identical = RandomCases(20, 3, 2);
    for (auto& c : identical) c.values[1] = c.values[0];
    auto exact = RandomCases(20, 3, 3);
    for (auto& c : exact) c.values[2] = 2.0 + 0.5 * c.values[0] - 1.5 * c.values[1];
    const std::vector<Case> cases = {
        {"10 cases, 9 independents", RandomCases(10, 10, 1), kRegressTooFewCases, MsgIcon::None},
        {"two identical independents", identical, kRegressNoInverse, MsgIcon::Warning},
        {"dependent a linear function", exact, kRegressBadCovariance, MsgIcon::None},
        {"no independent", RandomCases(20, 1, 4), kRegressBadCovariance, MsgIcon::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingReporter reporter;
        ScopedReporter scope(reporter);
        auto corr = test::FillListwise(c.cases);
        RegressResult res;
        res.corr = corr.get();
        EXPECT_EQ(RegressFromCovariance(res), 0);
        ASSERT_EQ(reporter.Entries().size(), 1u);
        EXPECT_EQ(reporter.Entries()[0].text, c.message);
        EXPECT_EQ(reporter.Entries()[0].icon, c.icon);
        EXPECT_EQ(reporter.Entries()[0].buttons, MsgButtons::Ok);
    }
}

// Three independents whose pairs come from different cases: x1 and x2 agree where x3 is
// missing, x2 and x3 agree where x1 is missing, x1 and x3 disagree where x2 is missing. No
// data set has such correlations, and the pairwise inverse has a negative diagonal.
std::vector<WeightedCase> InconsistentPairs() {
    auto cases = RandomCases(30, 4, 7);
    for (int i = 0; i < 30; ++i) {
        auto& v = cases[static_cast<std::size_t>(i)].values;
        const double noise = (i % 3) * 0.05;
        if (i < 10)
            v[1] = v[0] + noise, v[2] = kMissingD;
        else if (i < 20)
            v[2] = v[1] + noise, v[0] = kMissingD;
        else
            v[2] = 10.0 - v[0] + noise, v[1] = kMissingD;
    }
    return cases;
}

TEST(Regression, PairwiseWithoutPositiveDefiniteCrossProductsIsRefused) {
    RecordingReporter reporter;
    ScopedReporter scope(reporter);
    auto corr = test::FillPairwise(InconsistentPairs());
    RegressResult res;
    res.corr = corr.get();
    EXPECT_EQ(RegressFromCovariance(res), 0);
    ASSERT_EQ(reporter.Entries().size(), 1u);
    EXPECT_EQ(reporter.Entries()[0].text, kRegressNotPositiveDefinite);
    EXPECT_NE(std::string(kRegressNotPositiveDefinite).find("listwise"), std::string::npos);
}

}  // namespace
}  // namespace tb
