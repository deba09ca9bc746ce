/*
 * Checks BuildFrequencies on small hand-computed distributions and on a reference table. Most
 * tests go through FreqRun, which fills a memory source, builds the table once and keeps it with
 * the return code. Entry 0 of a table holds the missing cases and the classes start at entry 1, in
 * exact mode one per category and in grouped mode one per scaled step. The remaining tests call
 * the function directly, where they need the source afterwards, a subset condition or a refusal.
 */
#include "stats/Frequencies.h"

#include "analyses/common/CaseFixtures.h"
#include "support/ReferenceCsv.h"
#include "analyses/common/MemoryCaseSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tb {
namespace {

using test::MakeSetup;
using test::NumVar;

constexpr std::int16_t kVar = 1, kWeight = 9, kFlag = 8;

// Builds the distribution of `values` (variable kVar) with optional weights.
struct FreqRun {
    FreqTable table;
    int rc;
    // The source lives only inside the constructor, so the checks see nothing but the finished
    // table. Without weights no weight variable is set, and each case counts as 1. The variable
    // must be in the table before the build, as it is there that the tests state the range.
    FreqRun(const VarInfo& var, const std::vector<float>& values,
            const std::vector<float>& weights = {}, int capacity = kFreqCapacity)
        : table(capacity) {
        MemoryCaseSource src(static_cast<std::int32_t>(values.size()));
        src.SetValues(kVar, values);
        if (!weights.empty()) {
            src.SetValues(kWeight, weights);
            src.SetWeightVariable(kWeight);
        }
        table.var = var;
        rc = BuildFrequencies(src, MakeSetup({var}), table);
    }
};

TEST(Frequencies, ExactModeCountsPercentsAndStatistics) {
    struct Case {
        const char* name;
        std::vector<float> values, weights;
        std::vector<float> counts;  // entries 1..5
        double N, mean, median;
        int nonEmpty, lastNonEmpty;
    };
    // Weighted, 1 stands for four cases, 2 and 5 for one each: N is 6, the mean (4 + 2 + 5) / 6
    // and the median 1. For 1, 2, 3, 4 the median is the upper of the two middle values, 3 and not
    // 2.5.
    const std::vector<Case> cases = {
        {"unweighted", {1, 1, 2, 5}, {}, {2, 1, 0, 0, 1}, 4, 2.25, 2, 3, 5},
        {"weighted", {1, 1, 2, 5}, {2, 2, 1, 1}, {4, 1, 0, 0, 1}, 6, 11.0 / 6, 1, 3, 5},
        {"upper median of an even N", {1, 2, 3, 4}, {}, {1, 1, 1, 1, 0}, 4, 2.5, 3, 4, 4},
        {"odd N", {4, 2, 5, 1, 3}, {}, {1, 1, 1, 1, 1}, 5, 3, 3, 5, 5},
        {"a missing value counts in entry 0 only",
         {2, kMissing, 2},
         {},
         {0, 2, 0, 0, 0},
         2,
         2,
         2,
         1,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreqRun run(NumVar(kVar, 1, 5), c.values, c.weights);
        const FreqTable& t = run.table;
        ASSERT_EQ(run.rc, 0);
        EXPECT_EQ(t.grouped, 0);
        EXPECT_EQ(t.n, 5);
        // Entry 0 carries a marker instead of a category value.
        EXPECT_EQ(t.values[0], -9999.0f);
        EXPECT_EQ(t.values[1], 1.0f);
        EXPECT_EQ(t.values[5], 5.0f);
        for (int i = 1; i <= 5; ++i) {
            EXPECT_EQ(t.counts[i], c.counts[i - 1]) << i;
            // The base is N without the missing cases, so the percents of the classes add up to
            // 100.
            EXPECT_FLOAT_EQ(t.percents[i], 100 * c.counts[i - 1] / c.N) << i;
        }
        EXPECT_FLOAT_EQ(t.cumPercents[5], 100.0f);
        EXPECT_DOUBLE_EQ(t.N, c.N);
        EXPECT_NEAR(t.mean, c.mean, 1e-12);
        EXPECT_EQ(t.median, c.median);
        EXPECT_EQ(t.nonEmpty, c.nonEmpty);
        EXPECT_EQ(t.lastNonEmpty, c.lastNonEmpty);
        EXPECT_EQ(t.listValid, 1);
        // The list names the filled entries from slot 1 on. The only data here without a 1 starts
        // with a 2, hence entry 2.
        EXPECT_EQ(t.nonEmptyList[1], c.counts[0] != 0 ? 1 : 2);
    }
}

// A case of weight 0 counts nowhere: not in its class, not in N, not among the missing; exact
// and grouped layouts, with weights of 0 and 1 only and with other weights.
TEST(Frequencies, ZeroWeightCasesCountNowhere) {
    struct Case {
        const char* name;
        VarInfo var;
        std::vector<float> values, weights;
        int grouped;
        std::vector<std::pair<int, float>> counts;  // entry, count; entry 0 the missing
        double N, mean;
    };
    // With one decimal from 0 the entry is 10 x value + 1, so 0.5 is in 6, 2.5 in 26 and 9.5 in
    // 96. In the last set N is 2 + 1.5 + 0.5 = 4 and the mean (1 + 3.75 + 4.75) / 4 = 2.375. The
    // missing case has weight 0 throughout, so entry 0 must stay at 0.
    const std::vector<Case> cases = {
        {"exact, weights 0 and 1", NumVar(kVar, 1, 5), {1, 2, 5, kMissing, 3}, {1, 0, 1, 0, 1},
         0, {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {5, 1}}, 3, 3},
        {"grouped, weights 0 and 1", NumVar(kVar, 0, 9.9f, 1), {0.5f, 2.5f, 9.5f, kMissing, 2.5f},
         {1, 0, 0, 0, 1}, 1, {{0, 0}, {6, 1}, {26, 1}, {96, 0}}, 2, 1.5},
        {"grouped, other weights", NumVar(kVar, 0, 9.9f, 1), {0.5f, 2.5f, 9.5f, kMissing, 2.5f},
         {2, 0, 0.5f, 0, 1.5f}, 1, {{0, 0}, {6, 2}, {26, 1.5f}, {96, 0.5f}}, 4, 2.375},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreqRun run(c.var, c.values, c.weights);
        const FreqTable& t = run.table;
        ASSERT_EQ(run.rc, 0);
        EXPECT_EQ(t.grouped, c.grouped);
        for (const auto& [entry, count] : c.counts) EXPECT_FLOAT_EQ(t.counts[entry], count) << entry;
        EXPECT_DOUBLE_EQ(t.N, c.N);
        EXPECT_NEAR(t.mean, c.mean, 1e-6);
    }
}

TEST(Frequencies, ZScoresUseTheMeanAndStandardDeviation) {
    FreqRun run(NumVar(kVar, 1, 5), {1, 1, 2, 5});
    const FreqTable& t = run.table;
    // mean 2.25, variance (4 * 31 - 81) / 12 = 43 / 12
    EXPECT_NEAR(t.variance, 43.0 / 12, 1e-12);
    EXPECT_NEAR(t.stdDev, std::sqrt(43.0 / 12), 1e-12);
    // No case has the value 4, yet its class gets a z score: the scores belong to the categories,
    // not to the cases.
    EXPECT_NEAR(t.zScores[4], (4 - 2.25) / std::sqrt(43.0 / 12), 1e-6);
    EXPECT_EQ(t.zScores[0], 0.0f);
}

// The degenerate sizes must give plain zeros. A division by N = 0 or by N - 1 = 0 would leave a
// NaN or an infinity in the table, and these comparisons would fail.
TEST(Frequencies, AllMissingAndFewCases) {
    FreqRun none(NumVar(kVar, 1, 5), {kMissing, kMissing, kMissing});
    EXPECT_EQ(none.table.N, 0);
    EXPECT_EQ(none.table.counts[0], 3.0f);
    EXPECT_EQ(none.table.nonEmpty, 0);
    EXPECT_EQ(none.table.lastNonEmpty, 0);
    EXPECT_EQ(none.table.mean, 0);
    EXPECT_EQ(none.table.median, 0);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(none.table.percents[i], 0.0f);

    // One case: mean and median are its value, no variance.
    FreqRun one(NumVar(kVar, 1, 5), {4});
    EXPECT_EQ(one.table.mean, 4);
    EXPECT_EQ(one.table.median, 4);
    EXPECT_EQ(one.table.variance, 0);
    EXPECT_EQ(one.table.zScores[4], 0.0f);

    // Weights summing below 1: the mean is still the weighted mean.
    FreqRun light(NumVar(kVar, 1, 5), {1, 5}, {0.25f, 0.25f});
    // (0.25 x 1 + 0.25 x 5) / 0.5 = 3. Treating an N below 1 as no data, or dividing by at least
    // 1, would give another mean.
    EXPECT_DOUBLE_EQ(light.table.N, 0.5);
    EXPECT_DOUBLE_EQ(light.table.mean, 3);
}

// A value outside the range has no entry of its own. Used as an index it would point outside the
// arrays, above all 1e30, which does not even fit an integer; it must land in entry 0 and stay out
// of N.
TEST(Frequencies, ValuesOutsideTheRangeCountAsMissing) {
    // Range checking off lets 0, 7 and 1e30 into a 1..5 variable.
    FreqRun run(NumVar(kVar, 1, 5), {0, 1, 7, 3, 1e30f, -1e30f});
    EXPECT_EQ(run.table.counts[0], 4.0f);
    EXPECT_EQ(run.table.N, 2);
    EXPECT_EQ(run.table.counts[1], 1.0f);
    EXPECT_EQ(run.table.counts[3], 1.0f);

    // The same rule at both ends of a grouped range: -0.5 and 10.5 go to entry 0, and 0.5 is the
    // one case that counts.
    FreqRun grouped(NumVar(kVar, 0, 9.9f, 1), {-0.5f, 0.5f, 10.5f});
    EXPECT_EQ(grouped.table.counts[0], 2.0f);
    EXPECT_EQ(grouped.table.N, 1);
}

// The layout follows from the range and the decimals. The scale turns a value into a class number:
// 10 keeps one decimal, and 0.1 drops the last digit of an integer, which digitsDropped records.
// Each block pins one layout, the last two the limit between exact and grouped.
TEST(Frequencies, GroupedModeLayouts) {
    {
        SCOPED_TRACE("one decimal, 0.0 .. 9.9");
        FreqRun run(NumVar(kVar, 0, 9.9f, 1), {0.0f, 0.3f, 9.9f, 9.9f});
        const FreqTable& t = run.table;
        EXPECT_EQ(t.grouped, 1);
        EXPECT_EQ(t.groupedFlag, 1);
        EXPECT_EQ(t.scale, 10.0f);
        // 0.0 to 9.9 in steps of 0.1 makes 100 classes, so 9.9 is in the last one, entry 100.
        EXPECT_EQ(t.n, 100);
        EXPECT_EQ(t.digitsDropped, 0);
        EXPECT_EQ(t.maxClasses, 1000);
        EXPECT_EQ(t.counts[1], 1.0f);
        EXPECT_EQ(t.counts[4], 1.0f);    // 0.3
        EXPECT_EQ(t.counts[100], 2.0f);  // 9.9
        EXPECT_FLOAT_EQ(t.values[4], 0.3f);
        EXPECT_EQ(t.listValid, 1);
        EXPECT_EQ(t.nonEmpty, 3);
        EXPECT_EQ(t.lastNonEmpty, 100);
    }
    {
        SCOPED_TRACE("integers 0 .. 5000 in 1504 entries");
        std::vector<float> values;
        for (int v = 0; v <= 5000; v += 7) values.push_back(static_cast<float>(v));
        FreqRun run(NumVar(kVar, 0, 5000), values);
        const FreqTable& t = run.table;
        EXPECT_EQ(t.grouped, 1);
        EXPECT_FLOAT_EQ(t.scale, 0.1f);
        EXPECT_EQ(t.digitsDropped, 1);
        // 5000 x 0.1 = 500, and class 0 comes on top.
        EXPECT_EQ(t.n, 501);
        EXPECT_FLOAT_EQ(t.values[2], 10.0f);  // classes of width 10
        EXPECT_EQ(t.counts[1], 2.0f);         // 0 and 7
        EXPECT_EQ(t.counts[2], 1.0f);         // 14
        // The median is a class's lower bound: 715 values, the 358th is 2499 in class 2490.
        EXPECT_FLOAT_EQ(t.median, 2490.0f);
    }
    {
        SCOPED_TRACE("1503 categories stay exact without a list");
        FreqRun run(NumVar(kVar, 1, 1503), {1, 1503});
        EXPECT_EQ(run.table.grouped, 0);
        EXPECT_EQ(run.table.n, 1503);
        EXPECT_EQ(run.table.listValid, 0);
        // Only two classes hold a case. Without a valid list both figures give the full number of
        // classes, so a reader of the table must look at listValid before using them as counts of
        // filled classes.
        EXPECT_EQ(run.table.nonEmpty, 1503);
        EXPECT_EQ(run.table.lastNonEmpty, 1503);
        EXPECT_EQ(run.table.counts[1503], 1.0f);
    }
    {
        SCOPED_TRACE("1504 categories group into 1504 classes' worth of 1000");
        FreqRun run(NumVar(kVar, 1, 1504), {1, 1504});
        EXPECT_EQ(run.table.grouped, 1);
        // One category more than the exact layout above takes. Only the upper limit of the class
        // count is pinned here, while N shows that no case is lost at either end of the range.
        EXPECT_LE(run.table.n, 1000);
        EXPECT_EQ(run.table.N, 2);
    }
}

TEST(Frequencies, GroupedMedianAtAnExactHalf) {
    FreqRun run(NumVar(kVar, 0, 0.9f, 1), {0.1f, 0.3f});
    EXPECT_EQ(run.table.n, 10);
    EXPECT_FLOAT_EQ(run.table.scale, 10.0f);
    // The class of 0.1 holds exactly half of N, so the median lies midway to the next filled
    // class: (0.1 + 0.3) / 2. Exact mode differs and takes the upper value.
    EXPECT_NEAR(run.table.median, 0.2, 1e-6);
    // Past the half the median is the class's own bound.
    FreqRun odd(NumVar(kVar, 0, 0.9f, 1), {0.1f, 0.3f, 0.3f});
    // Half of N is 1.5. The count is 1 after class 0.1 and 3 after class 0.3, so the half is
    // passed inside the latter.
    EXPECT_NEAR(odd.table.median, 0.3, 1e-6);
}

TEST(Frequencies, ManyBlocksGiveTheSameCounts) {
    // 40000 cases take three blocks of 15999.
    std::vector<float> values;
    for (int i = 0; i < 40000; ++i) values.push_back(static_cast<float>(i % 5 + 1));
    MemoryCaseSource src(40000);
    src.SetValues(kVar, values);
    FreqTable t;
    t.var = NumVar(kVar, 1, 5);
    ASSERT_EQ(BuildFrequencies(src, test::MakeSetup({t.var}), t), 0);
    // The test keeps its own source because the block count must be read after the build. Two full
    // blocks hold 31998 cases, and the third takes the other 8002.
    EXPECT_EQ(src.BlocksLoaded(), 3);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(t.counts[i], 8000.0f);
    EXPECT_DOUBLE_EQ(t.mean, 3);
    // The squared deviations from 3 are 4, 1, 0, 1, 4, on average 2; the divisor is N - 1.
    EXPECT_DOUBLE_EQ(t.variance, 2.0 * 40000 / 39999);
    EXPECT_EQ(t.median, 3);
}

TEST(Frequencies, WeightedDataAndSubsetAgainstReference) {
    const test::ReferenceCsv cases("analyses/common", "frequencies_cases.csv");
    const test::ReferenceCsv ref("analyses/common", "frequencies_reference.csv");
    MemoryCaseSource src(cases.Rows());
    src.SetValues(kVar, cases.CaseColumn("value"));
    src.SetValues(kWeight, cases.CaseColumn("weight"));
    src.SetValues(kFlag, cases.CaseColumn("subset"));
    src.SetWeightVariable(kWeight);
    for (const std::string dataset : {"all", "subset"}) {
        SCOPED_TRACE(dataset);
        const VarInfo var = NumVar(kVar, 1, 6);
        CaseMatrix setup = MakeSetup({var});
        // Keeps the cases whose flag is 1. The same source serves both datasets, so the second
        // build must read the cases from the start again.
        if (dataset == "subset") test::AddRangeCondition(setup, NumVar(kFlag, 0, 1), 1, 1);
        FreqTable t;
        t.var = var;
        ASSERT_EQ(BuildFrequencies(src, setup, t), 0);
        // Looks up one figure of the current dataset; the class figures have their category
        // appended, as in count3.
        auto want = [&](const std::string& q) {
            return ref.Lookup({{"dataset", dataset}, {"quantity", q}});
        };
        EXPECT_NEAR(t.N, want("N"), 1e-12);
        EXPECT_NEAR(t.counts[0], want("missing"), 1e-6);
        EXPECT_NEAR(t.mean, want("mean"), 1e-12);
        EXPECT_NEAR(t.variance, want("variance"), 1e-12);
        EXPECT_NEAR(t.stdDev, want("stdDev"), 1e-12);
        EXPECT_EQ(t.median, want("median"));
        for (int k = 1; k <= 6; ++k) {
            const std::string s = std::to_string(k);
            EXPECT_NEAR(t.counts[k], want("count" + s), 1e-6) << k;
            EXPECT_NEAR(t.percents[k], want("percent" + s), 1e-4) << k;
            EXPECT_NEAR(t.cumPercents[k], want("cumPercent" + s), 1e-4) << k;
        }
        EXPECT_EQ(setup.listed, 1);  // the caller's setup is left alone
        EXPECT_TRUE(setup.floats.empty());
    }
}

TEST(Frequencies, LargeValuesKeepTheirSmallVariance) {
    // Years around 2000: the variance must not drown in the squares of the values.
    std::vector<float> values;
    for (int i = 0; i < 30000; ++i) values.push_back(static_cast<float>(1990 + i % 2));
    FreqRun run(NumVar(kVar, 1990, 2000), values);
    // Half the values are 1990 and half 1991, so each lies 0.5 from the mean and adds 0.25. The
    // plain sum of squares is about 1.2e11, too large for a difference of two such sums to keep
    // twelve decimals.
    EXPECT_NEAR(run.table.variance, 0.25 * 30000 / 29999, 1e-12);
}

// Announces ten cases but delivers none, which is a failed read and not an empty data set.
class FailingSource : public CaseBlockSource {
public:
    std::int32_t CaseCount() const override { return 10; }
    std::int32_t LoadBlock(CaseMatrix&) override { return 0; }
};

TEST(Frequencies, RefusesWhatItCannotCount) {
    FailingSource failing;
    FreqTable t;
    t.var = NumVar(kVar, 1, 5);
    EXPECT_EQ(BuildFrequencies(failing, MakeSetup({t.var}), t), -1);
    // After a failed read the table must not look like a result: no cases and no classes.
    EXPECT_EQ(t.N, 0);
    EXPECT_EQ(t.n, 0);

    MemoryCaseSource src(1);
    FreqTable text;
    text.var = NumVar(kVar, 1, 5);
    // Only the storage kind differs from a variable that can be counted, so the refusal must come
    // from the kind.
    text.var.kind = static_cast<std::int16_t>(StorageKind::FixedText);
    EXPECT_EQ(BuildFrequencies(src, MakeSetup({text.var}), text), -1);

    FreqTable shrunk;
    shrunk.var = NumVar(kVar, 1, 5);
    // Ten entries would be enough for five classes and the missing entry. The call is refused
    // because this array no longer has the size the table was made with.
    shrunk.counts.resize(10);
    EXPECT_EQ(BuildFrequencies(src, MakeSetup({shrunk.var}), shrunk), -1);
}

}  // namespace
}  // namespace tb
