// The probability functions and the regression solver against tables made by R's own
// functions (data/reference.R): a second reference beside the high-precision python one.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/RecordingReporter.h"
#include "stats/CorrelationFill.h"
#include "stats/Probability.h"
#include "stats/Regression.h"
#include "support/ReferenceCsv.h"

namespace tb {
namespace {

using test::ReferenceCsv;

// Exact branches, the converged continued fraction and the log gamma series: absolute
// difference. The normal tail: the erfc approximation's documented accuracy.
constexpr double kExactTolerance = 1e-9;
constexpr double kNormalTailTolerance = 1.5e-7;

TEST(RReference, NormalTailWithinDocumentedAccuracy) {
    ReferenceCsv table("stats", "r_normal_tail.csv");
    ASSERT_EQ(table.Rows(), 20);
    for (int r = 0; r < table.Rows(); ++r) {
        SCOPED_TRACE("x = " + table.Text(r, "x"));
        EXPECT_NEAR(NormalTailProbability(table.Number(r, "x")),
                    table.Number(r, "upper_tail_at_abs_x"), kNormalTailTolerance);
    }
}

TEST(RReference, LogGamma) {
    ReferenceCsv table("stats", "r_log_gamma.csv");
    ASSERT_EQ(table.Rows(), 16);
    for (int r = 0; r < table.Rows(); ++r) {
        SCOPED_TRACE("x = " + table.Text(r, "x"));
        EXPECT_NEAR(LogGamma(table.Number(r, "x")), table.Number(r, "log_gamma"),
                    kExactTolerance);
    }
}

TEST(RReference, IncompleteBeta) {
    ReferenceCsv table("stats", "r_incomplete_beta.csv");
    ASSERT_EQ(table.Rows(), 15);
    for (int r = 0; r < table.Rows(); ++r) {
        SCOPED_TRACE("a, b, x = " + table.Text(r, "a") + ", " + table.Text(r, "b") + ", " +
                     table.Text(r, "x"));
        EXPECT_NEAR(
            IncompleteBeta(table.Number(r, "a"), table.Number(r, "b"), table.Number(r, "x")),
            table.Number(r, "value"), kExactTolerance);
    }
}

TEST(RReference, FProbabilityWithTruncatedAndCappedDf) {
    ReferenceCsv table("stats", "r_f_probability.csv");
    ASSERT_EQ(table.Rows(), 26);
    for (int r = 0; r < table.Rows(); ++r) {
        SCOPED_TRACE("F, df1, df2 = " + table.Text(r, "F") + ", " + table.Text(r, "df1") + ", " +
                     table.Text(r, "df2") + " (" + table.Text(r, "branch") + ")");
        // Callers pass the df as floats, unrounded: the function truncates and caps them.
        const double got =
            FProbability(table.Number(r, "F"), static_cast<float>(table.Number(r, "df1")),
                         static_cast<float>(table.Number(r, "df2")));
        EXPECT_NEAR(got, table.Number(r, "upper_tail"), kExactTolerance);
    }
}

// R's lm on the cases of regression_data.csv, each row repeated `weight` times; the program
// gets the rows once with their weights.
TEST(RReference, ListwiseRegressionMatchesLmOnExpandedRows) {
    constexpr int k = 3;
    ReferenceCsv data("stats", "regression_data.csv");
    std::vector<test::WeightedCase> cases;
    for (int r = 0; r < data.Rows(); ++r)
        cases.push_back({data.Number(r, "weight"),
                         {data.Number(r, "x1"), data.Number(r, "x2"), data.Number(r, "x3"),
                          data.Number(r, "y")}});
    RecordingReporter reporter;
    ScopedReporter scope(reporter);
    auto corr = test::FillListwise(cases);
    RegressResult res;
    res.corr = corr.get();
    ASSERT_EQ(RegressFromCovariance(res), 1);
    EXPECT_TRUE(reporter.Empty());

    ReferenceCsv lm("stats", "r_regression.csv");
    const auto close = [&](double got, const std::string& quantity, double relative) {
        const double want = lm.Quantity(quantity);
        EXPECT_NEAR(got, want, relative * std::fabs(want)) << quantity;
    };
    constexpr double kRel = 1e-9;
    EXPECT_EQ(res.dfRegression, lm.Quantity("df_regression"));
    EXPECT_EQ(res.dfResidual, lm.Quantity("df_residual"));
    EXPECT_EQ(res.dfTotal, lm.Quantity("N") - 1);
    close(res.intercept, "intercept", kRel);
    close(res.rSquare, "r_square", kRel);
    close(res.ssTotal, "ss_total", kRel);
    close(res.ssResidual, "ss_residual", kRel);
    close(res.ssRegression, "ss_regression", kRel);
    close(res.stdErrEstimate, "std_err_estimate", kRel);
    close(res.F, "F", kRel);
    // Near 1e-17: only a relative difference means anything.
    close(res.probF, "prob_F", kRel);
    for (int i = 1; i <= k; ++i) {
        const std::string n = std::to_string(i);
        close(res.b[i], "b" + n, kRel);
        close(res.beta[i], "beta" + n, kRel);
        close(res.seB[i], "se" + n, kRel);
        close(res.t[i], "t" + n, kRel);
        // Kept in single precision: its rounding, 2^-24 relative, is all it may differ by.
        close(res.probT[i], "prob_t" + n, 0x1p-24);
        close(res.mean[i], "mean" + n, kRel);
        close(res.stdDev[i], "sd" + n, kRel);
    }
    close(res.mean[k + 1], "mean_y", kRel);
    close(res.stdDev[k + 1], "sd_y", kRel);
}

}  // namespace
}  // namespace tb
