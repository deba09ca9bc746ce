// The probability functions against reference tables made by data/make_reference.py
// (independent high-precision evaluations), plus the documented special values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "stats/Probability.h"
#include "support/ReferenceCsv.h"

namespace tb {
namespace {

using test::ReferenceCsv;

// The exact branches and the converged continued fraction agree with the references to this
// absolute difference; the normal tail is the erfc approximation's documented 3e-7, halved.
constexpr double kExactTolerance = 1e-9;
constexpr double kNormalTailTolerance = 1.5e-7;

TEST(NormalTailProbability, WithinDocumentedAccuracyOfReference) {
    ReferenceCsv table("stats", "normal_tail.csv");
    // An empty table would let the loop below pass without checking anything.
    ASSERT_GT(table.Rows(), 10);
    for (int r = 0; r < table.Rows(); ++r) {
        SCOPED_TRACE("x = " + table.Text(r, "x"));
        const double x = table.Number(r, "x");
        const double got = NormalTailProbability(x);
        EXPECT_NEAR(got, table.Number(r, "upper_tail_at_abs_x"), kNormalTailTolerance);
        // The function gives the tail beyond |x|, so its largest value is 0.5, at x = 0, and even
        // far out it must not drop to 0.
        EXPECT_GT(got, 0.0);
        EXPECT_LE(got, 0.5);
    }
}

TEST(NormalTailProbability, SymmetricAndFlatBeyondCutOff) {
    EXPECT_EQ(NormalTailProbability(0.0), 0.5);
    EXPECT_EQ(NormalTailProbability(-1.96), NormalTailProbability(1.96));
    EXPECT_NEAR(NormalTailProbability(1.96), 0.025, 1e-4);
    // The cut-off lies above 14.13 and no higher than 14.14. Beyond it one constant is returned,
    // which is why exact equality is expected for 20 and -1e6.
    const double flat = NormalTailProbability(14.14);
    EXPECT_EQ(NormalTailProbability(20.0), flat);
    EXPECT_EQ(NormalTailProbability(-1e6), flat);
    EXPECT_GT(NormalTailProbability(14.13), flat);
}

TEST(LogGamma, MatchesReferenceRelatively) {
    ReferenceCsv table("stats", "log_gamma.csv");
    for (int r = 0; r < table.Rows(); ++r) {
        SCOPED_TRACE("x = " + table.Text(r, "x"));
        const double want = table.Number(r, "log_gamma");
        // The tolerance is relative for large values and absolute below 1. A purely relative one
        // would shrink to nothing near x = 1 and x = 2, where the logarithm of gamma is 0.
        EXPECT_NEAR(LogGamma(table.Number(r, "x")), want,
                    kExactTolerance * std::max(1.0, std::fabs(want)));
    }
}

TEST(IncompleteBeta, MatchesReference) {
    ReferenceCsv table("stats", "incomplete_beta.csv");
    for (int r = 0; r < table.Rows(); ++r) {
        SCOPED_TRACE("a, b, x = " + table.Text(r, "a") + ", " + table.Text(r, "b") + ", " +
                     table.Text(r, "x"));
        EXPECT_NEAR(
            IncompleteBeta(table.Number(r, "a"), table.Number(r, "b"), table.Number(r, "x")),
            table.Number(r, "value"), kExactTolerance);
    }
}

TEST(FProbability, MatchesReferenceWithTruncatedAndCappedDf) {
    ReferenceCsv table("stats", "f_probability.csv");
    for (int r = 0; r < table.Rows(); ++r) {
        SCOPED_TRACE("F, df1, df2 = " + table.Text(r, "F") + ", " + table.Text(r, "df1") + ", " +
                     table.Text(r, "df2") + " (" + table.Text(r, "branch") + ")");
        // The degrees of freedom go in as the table gives them, fractions and oversized values
        // included, so truncating and capping are left to the function. The branch column serves
        // just to label a failure.
        const double got =
            FProbability(table.Number(r, "F"), static_cast<float>(table.Number(r, "df1")),
                         static_cast<float>(table.Number(r, "df2")));
        EXPECT_NEAR(got, table.Number(r, "upper_tail"), kExactTolerance);
    }
}

TEST(FProbability, ClosedFormsOfTheFiniteSums) {
    // df1 = 2: no summation step, (k2 / (k2 + 2F))^(k2 / 2).
    EXPECT_DOUBLE_EQ(FProbability(3.0, 2.0f, 7.0f), std::pow(7.0 / 13.0, 3.5));
    // df1 = 1, df2 = 2 takes the df2 sum: 1 - (1 - x)^0.5.
    const double x = 2.0 / (2.0 + 1.5);
    // Here x = 2 / 3.5, about 0.5714, so the expected value is 1 - sqrt(0.4286), about 0.3453.
    EXPECT_DOUBLE_EQ(FProbability(1.5, 1.0f, 2.0f), 1.0 - std::sqrt(1.0 - x));
    // 2.9 counts as 2; 40000 counts as 32000.
    EXPECT_EQ(FProbability(2.5, 2.9f, 12.0f), FProbability(2.5, 2.0f, 12.0f));
    // Exact equality holds because both calls work with the same degrees of freedom once the cap
    // is applied.
    EXPECT_EQ(FProbability(1.3, 3.0f, 40000.0f), FProbability(1.3, 3.0f, 32000.0f));
}

TEST(FProbability, ZeroFIsCertainOnEveryBranch) {
    // The pairs vary in parity (even first, even second, both odd) and in size, the last one
    // exceeding the 32000 cap. With F = 0 the ratio df2 / (df2 + df1 * F) is 1, and the upper tail
    // must be the whole distribution.
    const float dfs[][2] = {{2, 5}, {3, 4}, {3, 5}, {400, 400}, {1, 40000}};
    for (const auto& df : dfs) {
        SCOPED_TRACE(std::to_string(df[0]) + ", " + std::to_string(df[1]));
        EXPECT_DOUBLE_EQ(FProbability(0.0, df[0], df[1]), 1.0);
    }
}

TEST(FProbability, NoDenominatorDfIsNotComputable) {
    // A second df of 0 (also 0.7, truncated) once gave NaN.
    EXPECT_EQ(FProbability(2.0, 3.0f, 0.0f), kNoProbability);
    // 0.7 is truncated to 0 and so must be treated like the 0 above. Comparing for equality with
    // the marker also rules out a NaN result, since NaN equals nothing.
    EXPECT_EQ(FProbability(2.0, 4.0f, 0.7f), kNoProbability);
    EXPECT_EQ(FProbability(2.0, 3.0f, -2.0f), kNoProbability);
    EXPECT_EQ(FProbability(2.0, -1.0f, 5.0f), kNoProbability);
    // A NaN df fails every ordered comparison, so a check written as "df below 1" would let it
    // through.
    EXPECT_EQ(FProbability(2.0, 3.0f, std::nanf("")), kNoProbability);
}

TEST(BetaContinuedFraction, UnconvergedStillGivesANumber) {
    // Parameters this large need far more than 100 iterations.
    const double v = BetaContinuedFraction(5e6, 5e6, 0.5);
    // No accuracy is claimed here, just that running out of iterations yields neither NaN nor
    // infinity.
    EXPECT_TRUE(std::isfinite(v));
}

TEST(CorrelationProbability, TooFewCasesBeforePerfectCorrelation) {
    struct Case {
        double r, N, want;
    };
    // The order of the checks shows in {1.0, 3}: too few cases must win over a perfect
    // correlation, giving the marker and not 0. An N of 3.99 leaves 0.99 df, which truncates to 0
    // and is also too few. 0.999991 already counts as perfect.
    const Case cases[] = {
        {1.0, 50, 0.0},
        {-1.0, 50, 0.0},
        {0.999991, 10, 0.0},
        {0.5, 3, kNoProbability},
        {1.0, 3, kNoProbability},
        {-1.0, 2, kNoProbability},
        {0.99, 3.99, kNoProbability},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("r = " + std::to_string(c.r) + ", N = " + std::to_string(c.N));
        EXPECT_EQ(CorrelationProbability(c.r, c.N), c.want);
    }
}

TEST(CorrelationProbability, FTestOnNMinusThreeDf) {
    // 0.99999 itself is computed, not reported as perfect.
    const double r = 0.99999;
    EXPECT_GT(CorrelationProbability(r, 10), 0.0);
    // A weighted N of 30.6 gives 27 df after truncation.
    const double F = (30.6 - 3.0) * 0.3 * 0.3 / (1.0 - 0.3 * 0.3);
    // F keeps the untruncated 27.6: 27.6 * 0.09 / 0.91 is about 2.73. Truncation to 27 happens
    // inside FProbability and affects the df alone, as the next line confirms.
    EXPECT_DOUBLE_EQ(CorrelationProbability(0.3, 30.6), FProbability(F, 1.0f, 27.6f));
    EXPECT_EQ(FProbability(F, 1.0f, 27.6f), FProbability(F, 1.0f, 27.0f));
    // r enters the test squared, so its sign cannot matter.
    EXPECT_EQ(CorrelationProbability(-0.3, 30.6), CorrelationProbability(0.3, 30.6));
}

TEST(CorrelationProbability, OneTailedHalvesAndKeepsTheMarker) {
    EXPECT_DOUBLE_EQ(CorrelationProbabilityOneTailed(0.3, 30),
                     CorrelationProbability(0.3, 30) / 2.0);
    // The marker must come back unhalved, because callers recognise it by comparing for equality;
    // a true probability of 0 stays 0 when halved.
    EXPECT_EQ(CorrelationProbabilityOneTailed(0.5, 3), kNoProbability);
    EXPECT_EQ(CorrelationProbabilityOneTailed(1.0, 3), kNoProbability);
    EXPECT_EQ(CorrelationProbabilityOneTailed(1.0, 40), 0.0);
}

}  // namespace
}  // namespace tb
