// The correlation routine against independently computed references (tests/stats/data,
// made by correlation_reference.py from the states sample), and its edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "stats/CorrelationRun.h"
#include "stats/Regression.h"
#include "support/TestSupport.h"

namespace tb {
namespace {

using test::ComputeOn;
using test::CsvTable;
using test::TestCases;
using CorrRun = test::CorrelationRun;

// Feeds the state cases through ComputeOn in three modes and compares the resulting matrices with
// the values that Reference loads for the same mode. The order of kStateVars fixes the variable
// numbers 1 to 7, which index the matrices and key the reference rows, so it must agree with the
// reference file. Two further tests stand apart from the modes: one checks the sums on four cases
// worked out by hand, the other passes the matrix on to the regression solver.
const std::vector<std::string> kStateVars = {"INCOME",  "ILLITERACY", "LIFE_EXP", "MURDER76",
                                             "HS_GRAD", "FROST",      "AREA"};

std::filesystem::path DataFile(const std::string& name) {
    return test::SourceDir() / "tests" / "stats" / "data" / name;
}

// The reference values of one mode, keyed by (a, b, quantity).
class Reference {
public:
    // The first four columns are read by position: mode, a, b and quantity. Rows of other modes
    // are skipped, and if a key occurs twice the later row wins.
    explicit Reference(const std::string& mode) {
        const auto t = CsvTable::Read(DataFile("corr_reference.csv"));
        for (int r = 0; r < static_cast<int>(t.rows.size()); ++r) {
            const auto& row = t.rows[static_cast<std::size_t>(r)];
            if (row[0] != mode) continue;
            values_[{std::stoi(row[1]), std::stoi(row[2]), row[3]}] = t.Number(r, "value");
        }
    }
    // A missing value throws, so a misspelt quantity or an incomplete table fails the test and is
    // not compared as 0.
    double operator()(int a, int b, const std::string& q) const {
        const auto it = values_.find({a, b, q});
        if (it == values_.end()) throw std::runtime_error("no reference " + q);
        return it->second;
    }
    bool Has(int a, int b, const std::string& q) const { return values_.count({a, b, q}) > 0; }

private:
    std::map<std::tuple<int, int, std::string>, double> values_;
};

// The tolerance is relative for expected values above 1 in size and absolute below that. With
// 1e-12, an expected 200 may be off by 2e-10, and an expected 0.01 by 1e-12.
void ExpectRelative(double actual, double expected, double tolerance) {
    EXPECT_NEAR(actual, expected, tolerance * std::max(1.0, std::fabs(expected)));
}

// The name also becomes part of the test name, where GoogleTest allows only letters, digits and
// underscores.
struct ModeCase {
    std::string name;    // the reference's mode
    std::string weight;  // weight column, empty: unweighted
    std::int16_t deletion;
};

// GoogleTest finds this through the namespace of ModeCase, so it must stay in the same one.
// Without it a failing parameter would be printed as raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

TestCases StateCases(const ModeCase& mc) {
    return CasesFromTable(CsvTable::Read(DataFile("corr_cases.csv")), mc.weight, kStateVars);
}

class CorrelationReference : public ::testing::TestWithParam<ModeCase> {};

// r, N and both kinds of stars of every pair, the case count, the diagonal, the covariance
// arrays and the sums, against the reference.
TEST_P(CorrelationReference, MatchesIndependentComputation) {
    const ModeCase& mc = GetParam();
    const Reference ref(mc.name);
    const int k = static_cast<int>(kStateVars.size());
    // Only the stars depend on the number of tails. The other quantities are compared with the
    // same reference in both passes, so the setting must not change them.
    for (std::int16_t oneTailed : {0, 1}) {
        SCOPED_TRACE(oneTailed ? "one-tailed" : "two-tailed");
        const CorrRun run = ComputeOn(StateCases(mc), mc.deletion, oneTailed);
        const CorrelationMatrix& cm = *run.cm;
        ASSERT_EQ(run.result, 1);
        EXPECT_EQ(cm.varCount, k);
        EXPECT_EQ(cm.caseCount[0][0], ref(0, 0, "caseCount"));
        ExpectRelative(cm.n[0][0], ref(0, 0, "n"), 1e-12);
        // Listwise deletion adds up the weight of the cases it drops. Pairwise drops no case as a
        // whole, so the value stays 0.
        if (mc.deletion == kListwise) {
            ExpectRelative(cm.missingWeight, ref(0, 0, "missingWeight"), 1e-12);
        } else {
            EXPECT_EQ(cm.missingWeight, 0);
        }
        // Variables count from 1 in the matrices; element [0][0] holds the totals of the run.
        for (int a = 1; a <= k; ++a) {
            EXPECT_EQ(cm.r[a][a], 0) << "the view shows 1 on the diagonal itself";
            EXPECT_EQ(cm.stars[a][a], 0);
            ExpectRelative(cm.sumRow[a][a], ref(a, a, "sum"), 1e-12);
            ExpectRelative(cm.cov[a][a], ref(a, a, "cov"), 1e-9);
            // The diagonal of sumCol depends on the mode: the mean of the variable for pairwise,
            // its sum for listwise.
            const double mean = mc.deletion == kPairwise ? ref(a, a, "mean") : ref(a, a, "sum");
            ExpectRelative(cm.sumCol[a][a], mean, 1e-12);
            for (int b = a + 1; b <= k; ++b) {
                SCOPED_TRACE(::testing::Message() << "pair " << a << "," << b);
                ExpectRelative(cm.n[a][b], ref(a, b, "n"), 1e-12);
                EXPECT_EQ(cm.n[b][a], cm.n[a][b]);
                // An absolute tolerance is enough because r lies between -1 and 1.
                EXPECT_NEAR(cm.r[a][b], ref(a, b, "r"), 1e-10);
                EXPECT_EQ(cm.r[b][a], cm.r[a][b]);
                EXPECT_EQ(cm.stars[a][b], ref(a, b, oneTailed ? "stars1" : "stars2"));
                EXPECT_EQ(cm.stars[b][a], cm.stars[a][b]);
                ExpectRelative(cm.cov[a][b], ref(a, b, "cov"), 1e-9);
                EXPECT_EQ(cm.cov[b][a], cm.cov[a][b]);
                // Pair-restricted sums, as the solver reads them: sumRow mirrored.
                EXPECT_EQ(cm.sumRow[b][a], cm.sumRow[a][b]);
                // Both hold the sum of variable a over the cases of the pair. Since sumRow is
                // mirrored, sumRow[b][a] is also the sum of a and not that of b; the sum of b is
                // in sumCol[a][b].
                EXPECT_NEAR(cm.sumRow[a][b], cm.sumCol[b][a], 1e-9 * std::fabs(cm.sumRow[a][b]));
            }
        }
    }
}

// The cases 100 times over fill two blocks (3,999 cases each for 7 variables): every count
// and sum 100 times, listwise cov (N times the products about the means) 10,000 times, the
// same r and means.
TEST_P(CorrelationReference, RepeatedCasesAcrossBlocks) {
    const ModeCase& mc = GetParam();
    const Reference ref(mc.name);
    const int k = static_cast<int>(kStateVars.size());
    // The source is kept in a variable because it is asked after the run how many blocks were
    // loaded.
    auto source = StateCases(mc).Repeated(100).Source();
    const CorrRun run = ComputeOn(source, k, mc.deletion);
    const CorrelationMatrix& cm = *run.cm;
    ASSERT_EQ(run.result, 1);
    EXPECT_EQ(cm.blockCases, 3999);
    EXPECT_EQ(source.BlocksLoaded(), 2);
    EXPECT_EQ(cm.caseCount[0][0], 100 * ref(0, 0, "caseCount"));
    ExpectRelative(cm.n[0][0], 100 * ref(0, 0, "n"), 1e-12);
    for (int a = 1; a <= k; ++a) {
        ExpectRelative(cm.sumRow[a][a], 100 * ref(a, a, "sum"), 1e-12);
        // The pairwise diagonal holds means, which repeating the cases leaves alone, so there is
        // no factor of 100 here.
        if (mc.deletion == kPairwise) ExpectRelative(cm.sumCol[a][a], ref(a, a, "mean"), 1e-12);
        for (int b = a + 1; b <= k; ++b) {
            SCOPED_TRACE(::testing::Message() << "pair " << a << "," << b);
            ExpectRelative(cm.n[a][b], 100 * ref(a, b, "n"), 1e-12);
            EXPECT_NEAR(cm.r[a][b], ref(a, b, "r"), 1e-10);
            // Listwise cov carries the factor N: both N and the sum of products grow 100 times,
            // which gives 1e4.
            if (mc.deletion == kListwise)
                ExpectRelative(cm.cov[a][b], 1e4 * ref(a, b, "cov"), 1e-9);
        }
    }
}

// A mode added here needs rows under the same name in corr_reference.csv, or Reference throws at
// the first lookup.
INSTANTIATE_TEST_SUITE_P(Modes, CorrelationReference,
                         ::testing::Values(ModeCase{"listwise", "weight", kListwise},
                                           ModeCase{"pairwise", "weight", kPairwise},
                                           ModeCase{"pairwise_unweighted", "", kPairwise}),
                         [](const auto& info) { return info.param.name; });

// The sums of products as the solver reads them, over the complete cases (listwise).
TEST(CorrelationMatrix, SumsOfProductsOverCompleteCases) {
    // Add takes the weight first and then the two values. The weights differ, so a sum that left
    // them out would not match.
    TestCases cases(2);
    cases.Add(2, {1, 10});
    cases.Add(1, {2, 20});
    cases.Add(1, {3, kMissing});  // dropped listwise
    cases.Add(3, {4, 30});
    const CorrRun run = ComputeOn(cases, kListwise);
    const CorrelationMatrix& cm = *run.cm;
    // The weighted squares of variable 1 are 2*1, 1*4 and 3*16, together 54. The third case adds
    // nothing, although its value for variable 1 is present.
    EXPECT_EQ(cm.sumXY[1][1], 2 * 1 + 4 + 3 * 16);
    EXPECT_EQ(cm.sumXY[1][2], 2 * 10 + 40 + 3 * 120);
    EXPECT_EQ(cm.sumXY[2][2], 2 * 100 + 400 + 3 * 900);
    EXPECT_EQ(cm.sumXY[2][1], 0) << "upper triangle only";
    // The second index names the variable summed: [1][2] is the sum of variable 2, which is 130,
    // and [2][1] that of variable 1, which is 16.
    EXPECT_EQ(cm.sumCol[1][2], 2 * 10 + 20 + 3 * 30);
    EXPECT_EQ(cm.sumCol[2][1], 2 * 1 + 2 + 3 * 4);
    // n adds up the weights 2, 1 and 3 of the complete cases, while caseCount below counts the
    // cases themselves, which are 3.
    EXPECT_EQ(cm.n[1][2], 6);
    EXPECT_EQ(cm.missingWeight, 1);
    EXPECT_EQ(cm.caseCount[0][0], 3);
}

// Listwise and pairwise regression through the solver agree with lm on the complete states.
TEST(CorrelationMatrix, RegressionThroughTheSolverMatchesLeastSquares) {
    RecordingReporter reporter;
    ScopedReporter scope(reporter);
    const auto ref = CsvTable::Read(DataFile("regression_reference.csv"));
    auto expected = [&](const std::string& q, int index) {
        for (int r = 0; r < static_cast<int>(ref.rows.size()); ++r)
            if (ref.rows[static_cast<std::size_t>(r)][0] == q &&
                std::stoi(ref.rows[static_cast<std::size_t>(r)][1]) == index)
                return ref.Number(r, "value");
        throw std::runtime_error("no reference " + q);
    };
    // The dependent is the last variable.
    const std::vector<std::string> vars = {"INCOME",  "ILLITERACY", "MURDER76",
                                           "HS_GRAD", "FROST",      "LIFE_EXP"};
    // With no missing values both kinds of deletion use the same cases, so one set of reference
    // values serves for both, even though the matrices are laid out differently.
    for (std::int16_t deletion : {kListwise, kPairwise}) {
        SCOPED_TRACE(deletion == kListwise ? "listwise" : "pairwise");
        auto source = CasesFromTable(
            CsvTable::Read(test::SourceDir() / "resources" / "samples" / "states.csv"), "", vars);
        const CorrRun run = ComputeOn(source, static_cast<int>(vars.size()), deletion);
        ASSERT_EQ(run.result, 1);
        RegressResult res;
        // Only a pointer is handed over; run owns the matrix and has to live as long as res uses
        // it.
        res.corr = run.cm.get();
        ASSERT_EQ(RegressFromCovariance(res), 1);
        ExpectRelative(res.intercept, expected("intercept", 0), 1e-9);
        ExpectRelative(res.rSquare, expected("rSquare", 0), 1e-9);
        ExpectRelative(res.ssResidual, expected("ssResidual", 0), 1e-9);
        ExpectRelative(res.F, expected("F", 0), 1e-9);
        // The five predictors are variables 1 to 5; variable 6, LIFE_EXP, is the dependent.
        for (int i = 1; i <= 5; ++i) {
            SCOPED_TRACE(i);
            // The tolerance is purely relative here, without the floor of ExpectRelative, so a
            // very small coefficient is still checked to nine digits.
            EXPECT_NEAR(res.b[i], expected("b", i), 1e-9 * std::fabs(expected("b", i)));
            EXPECT_NEAR(res.seB[i], expected("seB", i), 1e-9 * expected("seB", i));
            EXPECT_NEAR(res.t[i], expected("t", i), 1e-9 * std::fabs(expected("t", i)));
        }
    }
    EXPECT_TRUE(reporter.Empty());
}

}  // namespace
}  // namespace tb
