// Cronbach's alpha, significance marks with few cases, weights, constant variables and the
// block split of the correlation routine.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "stats/CorrelationRun.h"
#include "support/TestSupport.h"

namespace tb {
namespace {

using test::ComputeOn;
using test::CsvTable;
using test::TestCases;
using CorrRun = test::CorrelationRun;

TestCases Unweighted(const std::vector<std::vector<float>>& rows) {
    TestCases cases(static_cast<int>(rows.front().size()));
    for (const auto& r : rows) cases.Add(1, r);
    return cases;
}

double ReferenceAlpha(const std::string& name) {
    const auto t = CsvTable::Read(test::SourceDir() / "tests/stats/data/alpha_reference.csv");
    for (int r = 0; r < static_cast<int>(t.rows.size()); ++r)
        if (t.rows[static_cast<std::size_t>(r)][0] == name) return t.Number(r, "alpha");
    throw std::runtime_error("no alpha " + name);
}

// The standard alpha (psych::alpha's raw_alpha). The subtraction of the squared sum of means
// from both sums of squares would give 1.269 on the five cases instead of 0.945.
TEST(CronbachAlpha, MatchesTheStandardFormula) {
    auto five = Unweighted({{1, 2, 1}, {2, 2, 3}, {3, 3, 3}, {4, 5, 4}, {5, 4, 5}});
    CorrRun run = ComputeOn(five, kListwise);
    EXPECT_NEAR(run.cm->alpha, ReferenceAlpha("five"), 1e-12);
    EXPECT_NEAR(run.cm->alpha, 0.945, 5e-4);

    const auto t = CsvTable::Read(test::SourceDir() / "tests/stats/data/alpha_cases_30.csv");
    auto thirty = CasesFromTable(t, "", {"item1", "item2", "item3", "item4"});
    run = ComputeOn(thirty, kListwise);
    EXPECT_EQ(run.cm->caseCount[0][0], 30);
    EXPECT_NEAR(run.cm->alpha, ReferenceAlpha("thirty"), 1e-12);

    // A case weight of 2 is the same as the case twice.
    TestCases weighted(3);
    weighted.Add(2, {1, 2, 1});
    for (const auto& r : std::vector<std::vector<float>>{{2, 2, 3}, {3, 3, 3}, {4, 5, 4}})
        weighted.Add(1, r);
    auto doubled = Unweighted({{1, 2, 1}, {1, 2, 1}, {2, 2, 3}, {3, 3, 3}, {4, 5, 4}});
    EXPECT_NEAR(ComputeOn(weighted, kListwise).cm->alpha, ComputeOn(doubled, kListwise).cm->alpha,
                1e-12);
}

// The codes that still say "not calculated", and the cases that give none.
TEST(CronbachAlpha, CodesWhereItCannotBeComputed) {
    struct Case {
        const char* name;
        std::vector<std::vector<float>> rows;
        std::int16_t deletion;
        double alpha;
    } cases[] = {
        {"one variable", {{1}, {2}, {3}}, kListwise, 0},
        {"pairwise", {{1, 2}, {2, 3}, {3, 5}}, kPairwise, 0},
        {"negative correlation", {{1, 3, 1}, {2, 2, 2}, {3, 1, 3}}, kListwise, kAlphaNegative},
        {"all items constant", {{4, 0.1f}, {4, 0.1f}, {4, 0.1f}}, kListwise, kAlphaNoVariance},
        {"no complete case", {{1, kMissing}, {kMissing, 2}}, kListwise, kAlphaNoVariance},
        // A constant item adds nothing to the sums: 3/2 x (1 - 4/8).
        {"one constant item", {{1, 1, 5}, {2, 2, 5}, {3, 3, 5}}, kListwise, 0.75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = Unweighted(c.rows);
        EXPECT_EQ(ComputeOn(source, c.deletion).cm->alpha, c.alpha);
    }
}

// Fewer than 4 weighted cases never earn a star, not even for r = 1; from 4 on r = 1 earns two.
TEST(CorrelationMatrix, StarsNeedFourCases) {
    struct Case {
        const char* name;
        std::vector<std::vector<float>> rows;
        double r;
        int stars;
    } cases[] = {
        {"three cases", {{1, 1}, {2, 3}, {3, 2.9f}}, 0, 0},
        {"three identical", {{1, 1}, {2, 2}, {3, 3}}, 1, 0},
        {"five identical", {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = Unweighted(c.rows);
        const CorrRun run = ComputeOn(source, kPairwise);
        ASSERT_EQ(run.result, 1);
        if (c.r != 0) {
            EXPECT_NEAR(run.cm->r[1][2], c.r, 1e-15);
        }
        EXPECT_NE(run.cm->r[1][2], 0) << "computed, even without a star";
        EXPECT_EQ(run.cm->stars[1][2], c.stars);
    }
}

// A case of weight 0 (a missing weight or a failed subset condition) changes no sum and is
// not counted, not even in the pairwise case count; a weight of 2 is the case twice.
TEST(CorrelationMatrix, WeightsZeroAndWhole) {
    const std::vector<std::vector<float>> rows = {{1, 4, 2}, {2, 3, kMissing}, {3, 5, 4},
                                                  {4, 4, 3}, {5, 7, 5},        {6, 6, 7}};
    auto expectSame = [](const CorrRun& a, const CorrRun& b) {
        EXPECT_EQ(a.cm->caseCount[0][0], b.cm->caseCount[0][0]);
        EXPECT_EQ(a.cm->missingWeight, b.cm->missingWeight);
        EXPECT_EQ(a.cm->alpha, b.cm->alpha);
        for (int i = 0; i <= 3; ++i) {
            for (int j = 0; j <= 3; ++j) {
                SCOPED_TRACE(::testing::Message() << i << "," << j);
                EXPECT_EQ(a.cm->n[i][j], b.cm->n[i][j]);
                EXPECT_NEAR(a.cm->r[i][j], b.cm->r[i][j], 1e-14);
                EXPECT_EQ(a.cm->stars[i][j], b.cm->stars[i][j]);
                EXPECT_NEAR(a.cm->cov[i][j], b.cm->cov[i][j], 1e-12);
                EXPECT_EQ(a.cm->sumCol[i][j], b.cm->sumCol[i][j]);
                EXPECT_EQ(a.cm->sumXY[i][j], b.cm->sumXY[i][j]);
            }
        }
    };
    for (std::int16_t deletion : {kListwise, kPairwise}) {
        SCOPED_TRACE(deletion == kListwise ? "listwise" : "pairwise");
        TestCases plain(3), withZeros(3), copied(3), doubled(3);
        withZeros.Add(0, {100, -50, 8});
        for (const auto& r : rows) {
            plain.Add(1, r);
            withZeros.Add(1, r);
            copied.Add(1, r);
        }
        withZeros.Add(0, {kMissing, 1, kMissing});
        copied.Add(1, rows[0]);
        doubled.Add(2, rows[0]);
        for (std::size_t i = 1; i < rows.size(); ++i) doubled.Add(1, rows[i]);
        doubled.Add(0, rows[0]);

        expectSame(ComputeOn(plain, deletion), ComputeOn(withZeros, deletion));
        const CorrRun c = ComputeOn(copied, deletion);
        const CorrRun d = ComputeOn(doubled, deletion);
        EXPECT_EQ(d.cm->caseCount[0][0], c.cm->caseCount[0][0] - 1) << "cases, not weights";
        d.cm->caseCount[0][0] = c.cm->caseCount[0][0];
        expectSame(c, d);
    }
}

// A constant variable has no correlation; pairwise the routine fails. Its sums are exact even
// for values that are not binary fractions and many fractional weights.
TEST(CorrelationMatrix, ConstantVariable) {
    TestCases source(3);
    for (int i = 0; i < 5000; ++i)
        source.Add(1.3f, {0.1f, static_cast<float>(i % 17), static_cast<float>((i * 7) % 11)});
    const CorrRun listwise = ComputeOn(source, kListwise);
    EXPECT_EQ(listwise.result, 1);
    EXPECT_EQ(listwise.cm->cov[1][1], 0);
    EXPECT_EQ(listwise.cm->r[1][2], 0);
    EXPECT_EQ(listwise.cm->r[1][3], 0);
    EXPECT_EQ(listwise.cm->stars[1][2], 0);
    EXPECT_NE(listwise.cm->r[2][3], 0);

    const CorrRun pairwise = ComputeOn(source, kPairwise);
    EXPECT_EQ(pairwise.result, 0);
    EXPECT_EQ(pairwise.cm->cov[1][1], 0);
    // After a failure the means are not divided: sumCol keeps the sum.
    EXPECT_NEAR(pairwise.cm->sumCol[2][2], 1.3f * 39985.0, 1e-6);  // 1.3 x sum of i % 17
}

TEST(CorrelationMatrix, PairwiseFailsWithoutTwoCases) {
    struct Case {
        const char* name;
        std::vector<std::vector<float>> rows;
    } cases[] = {
        {"one case of a variable", {{1, 2}, {2, kMissing}, {3, kMissing}}},
        {"no pair", {{1, kMissing}, {2, kMissing}, {kMissing, 3}, {kMissing, 4}}},
        {"no case at all", {{kMissing, kMissing}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = Unweighted(c.rows);
        const CorrRun run = ComputeOn(source, kPairwise);
        EXPECT_EQ(run.result, 0);
        EXPECT_FALSE(std::isnan(run.cm->cov[1][1]) || std::isnan(run.cm->cov[2][2]));
        EXPECT_FALSE(std::isnan(run.cm->r[1][2]));
    }
    auto none = Unweighted({{kMissing, kMissing}});
    EXPECT_EQ(ComputeOn(none, kPairwise).cm->n[0][0], 0) << "no positive pair count";
}

// r does not change when a variable is moved far from 0: values near a million keep their
// digits (a variable of case numbers, of years).
TEST(CorrelationMatrix, FarFromZero) {
    TestCases nearZero(2), far(2);
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    const int n = 200;
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>(i % 13), y = static_cast<float>((i * 37) % 101);
        nearZero.Add(1, {x, y});
        far.Add(1, {1000000.0f + x, 2000000.0f + y});
        sx += x, sy += y, sxx += x * x, syy += y * y, sxy += x * y;
    }
    const double expected =
        (n * sxy - sx * sy) / std::sqrt((n * sxx - sx * sx) * (n * syy - sy * sy));
    for (std::int16_t deletion : {kListwise, kPairwise}) {
        EXPECT_NEAR(ComputeOn(nearZero, deletion).cm->r[1][2], expected, 1e-14);
        const CorrRun run = ComputeOn(far, deletion);
        EXPECT_NEAR(run.cm->r[1][2], expected, 1e-14);
        EXPECT_NEAR(run.cm->sumRow[1][1], n * 1000000.0 + sx, 1e-6);
    }
}

// Blocks of floor(32000 / (k + 1)) - 1 cases, at most the case count; every case read once.
TEST(CorrelationMatrix, ReadsInBlocksOfTheCaseBuffer) {
    TestCases source(3);
    for (int i = 0; i < 10000; ++i)
        source.Add(
            1, {static_cast<float>(i % 10), static_cast<float>(i % 7), static_cast<float>(i % 3)});
    auto blocks = source.Source();
    const CorrRun run = test::ComputeOn(blocks, 3, kListwise);
    EXPECT_EQ(run.cm->blockCases, 32000 / 4 - 1);
    EXPECT_EQ(blocks.BlocksLoaded(), 2);
    EXPECT_EQ(run.cm->caseCount[0][0], 10000);
    EXPECT_EQ(run.setup->FloatColumnCount(), 4);

    auto small = Unweighted({{1, 2, 3}, {2, 1, 3}});
    EXPECT_EQ(ComputeOn(small, kListwise).cm->blockCases, 2);
}

// A source that cannot read its cases (it has told the user).
class UnreadableSource : public CaseBlockSource {
public:
    std::int32_t CaseCount() const override { return 10; }
    std::int32_t LoadBlock(CaseMatrix&) override { return 0; }
};

TEST(CorrelationMatrix, UnreadableCasesLeaveNothingHalfMade) {
    UnreadableSource source;
    for (std::int16_t deletion : {kListwise, kPairwise}) {
        CorrRun run;
        test::ListVariables(*run.setup, 2);
        run.cm->setup = run.setup.get();
        run.cm->deletion = deletion;
        run.cm->n[1][2] = 4;
        EXPECT_EQ(ComputeCorrelationMatrix(*run.cm, source), 0);
        EXPECT_EQ(run.cm->n[1][2], 0);
        EXPECT_EQ(run.cm->caseCount[0][0], 0);
    }
}

TEST(CorrelationMatrix, VariableCountBounds) {
    auto source = Unweighted({{1}, {2}}).Source();
    for (int k : {0, kCorrMaxVars + 1}) {
        SCOPED_TRACE(k);
        CorrRun run;
        run.setup->listed = static_cast<std::int16_t>(k);
        run.cm->setup = run.setup.get();
        run.cm->r[1][2] = 0.5;
        EXPECT_EQ(ComputeCorrelationMatrix(*run.cm, source), 0);
        EXPECT_EQ(run.cm->r[1][2], 0) << "cleared";
    }
    TestCases wide(kCorrMaxVars);
    for (int i = 0; i < 6; ++i) {
        std::vector<float> values;
        for (int v = 1; v <= kCorrMaxVars; ++v) values.push_back(static_cast<float>((i * v) % 5));
        wide.Add(1, values);
    }
    const CorrRun run = ComputeOn(wide, kListwise);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.cm->n[kCorrMaxVars][kCorrMaxVars], 6);
}

}  // namespace
}  // namespace tb
