// The correlation routine against R (tests/stats/data/r_*.csv, made by
// correlation_reference.R from the same case files): weighted r by boot::corr, unweighted
// pairwise r by cor, the N - 3 test through pt, the covariance arrays by cov.wt, alpha by
// psych::alpha. Case values are the same floats on both sides; what is left is double
// rounding, mostly boot::corr's own one-pass cancellation (up to about 5e-13 in r).
#include <gtest/gtest.h>

#include <cmath>

#include "stats/CorrelationRun.h"
#include "support/ReferenceCsv.h"
#include "support/TestSupport.h"

namespace tb {
namespace {

using test::ComputeOn;
using test::CsvTable;
using test::ReferenceCsv;

constexpr double kR = 2e-12;         // r, absolute
constexpr double kRelative = 1e-12;  // N, sums, means and covariances, relative
constexpr double kAlpha = 1e-15;

const std::vector<std::string> kStateVars = {"INCOME",  "ILLITERACY", "LIFE_EXP", "MURDER76",
                                             "HS_GRAD", "FROST",      "AREA"};

void ExpectRelative(double actual, double expected, double tolerance) {
    EXPECT_NEAR(actual, expected, tolerance * std::max(1.0, std::fabs(expected)));
}

struct RMode {
    std::string name;    // the reference's mode
    std::string weight;  // weight column, empty: unweighted
    std::int16_t deletion;
};

void PrintTo(const RMode& m, std::ostream* os) {
    *os << m.name;
}

class RCorrelation : public ::testing::TestWithParam<RMode> {
protected:
    double Ref(int a, int b, const std::string& quantity) const {
        return ref_.Lookup({{"mode", GetParam().name},
                            {"a", std::to_string(a)},
                            {"b", std::to_string(b)},
                            {"quantity", quantity}});
    }

    ReferenceCsv ref_{"stats", "r_corr_reference.csv"};
};

// r, N and the stars of both tests for every pair; the case count, the missing weight, the
// diagonal and the covariance arrays.
TEST_P(RCorrelation, MatchesR) {
    const RMode& m = GetParam();
    const auto table = CsvTable::Read(test::SourceDir() / "tests/stats/data/corr_cases.csv");
    const int k = static_cast<int>(kStateVars.size());
    for (std::int16_t oneTailed : {0, 1}) {
        SCOPED_TRACE(oneTailed ? "one-tailed" : "two-tailed");
        const auto run =
            ComputeOn(CasesFromTable(table, m.weight, kStateVars), m.deletion, oneTailed);
        const CorrelationMatrix& cm = *run.cm;
        ASSERT_EQ(run.result, 1);
        EXPECT_EQ(cm.caseCount[0][0], Ref(0, 0, "caseCount"));
        ExpectRelative(cm.n[0][0], Ref(0, 0, "n"), kRelative);
        if (m.deletion == kListwise)
            ExpectRelative(cm.missingWeight, Ref(0, 0, "missingWeight"), kRelative);
        for (int a = 1; a <= k; ++a) {
            SCOPED_TRACE(::testing::Message() << "variable " << a);
            EXPECT_EQ(cm.r[a][a], 0) << "the view shows 1 on the diagonal itself";
            EXPECT_EQ(cm.stars[a][a], 0);
            ExpectRelative(cm.n[a][a], Ref(a, a, "n"), kRelative);
            ExpectRelative(cm.sumRow[a][a], Ref(a, a, "sum"), kRelative);
            ExpectRelative(cm.cov[a][a], Ref(a, a, "cov"), kRelative);
            if (m.deletion == kPairwise)
                ExpectRelative(cm.sumCol[a][a], Ref(a, a, "mean"), kRelative);
            for (int b = a + 1; b <= k; ++b) {
                SCOPED_TRACE(::testing::Message() << "pair " << a << "," << b);
                ExpectRelative(cm.n[a][b], Ref(a, b, "n"), kRelative);
                EXPECT_NEAR(cm.r[a][b], Ref(a, b, "r"), kR);
                EXPECT_EQ(cm.stars[a][b], Ref(a, b, oneTailed ? "stars1" : "stars2"));
                ExpectRelative(cm.cov[a][b], Ref(a, b, "cov"), kRelative);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, RCorrelation,
                         ::testing::Values(RMode{"listwise", "weight", kListwise},
                                           RMode{"pairwise", "weight", kPairwise},
                                           RMode{"pairwise_unweighted", "", kPairwise}),
                         [](const auto& info) { return info.param.name; });

// psych::alpha's raw_alpha on the five cases of three items and on the 30 cases of four.
TEST(RCronbachAlpha, MatchesPsychAlpha) {
    const ReferenceCsv ref("stats", "r_alpha_reference.csv");
    test::TestCases five(3);
    for (const auto& c :
         std::vector<std::vector<float>>{{1, 2, 1}, {2, 2, 3}, {3, 3, 3}, {4, 5, 4}, {5, 4, 5}})
        five.Add(1, c);
    EXPECT_NEAR(ComputeOn(five, kListwise).cm->alpha, ref.Lookup({{"name", "five"}}, "alpha"),
                kAlpha);
    const auto table = CsvTable::Read(test::SourceDir() / "tests/stats/data/alpha_cases_30.csv");
    const auto thirty = CasesFromTable(table, "", {"item1", "item2", "item3", "item4"});
    EXPECT_NEAR(ComputeOn(thirty, kListwise).cm->alpha, ref.Lookup({{"name", "thirty"}}, "alpha"),
                kAlpha);
}

}  // namespace
}  // namespace tb
