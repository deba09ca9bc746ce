// Passes whose blocks change between weights of 0 and 1 (counted in integers) and other weights
// (summed as weights), in either order, against exact sums made by
// data/unit_blocks_reference.py from the same cases. Values and weights are multiples of 1/4,
// so counts and cells agree exactly and the statistics to rounding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyses/anova/Anova.h"
#include "analyses/crosstab/CrosstabFixture.h"
#include "stats/Frequencies.h"
#include "support/ReferenceCsv.h"

namespace tb {
namespace {

using test::NumVar;

constexpr int kCases = 40000, kHalf = 20000;
constexpr std::int16_t kY = 3, kG = 4;

struct Cases {
    std::vector<float> g, y, r, c, w;
};

// The cases of the script; weights by variant.
Cases MakeCases(const std::string& variant) {
    Cases k;
    for (int j = 1; j <= kCases; ++j) {
        k.g.push_back(j % 101 == 0 ? 12.0f : static_cast<float>(1 + (j * 7) % 10));
        k.y.push_back(j % 97 == 0 ? kMissing : 100.0f + static_cast<float>((j * 13) % 41) / 4);
        k.r.push_back(j % 89 == 0 ? kMissing : static_cast<float>(1 + j % 5));
        k.c.push_back(static_cast<float>(1 + (j / 3) % 4));
        const float unit = j % 7 == 0 ? 0.0f : 1.0f;
        const float other = 0.5f + static_cast<float>(j % 4) * 0.75f;
        const bool first = j <= kHalf;
        k.w.push_back(variant == "unit"               ? unit
                      : variant == "unitThenWeighted" ? (first ? unit : other)
                                                      : (first ? other : unit));
    }
    return k;
}

class UnitWeightBlocks : public ::testing::TestWithParam<const char*> {
protected:
    double Want(const std::string& q) const {
        return ref_.Lookup({{"variant", GetParam()}, {"quantity", q}});
    }
    test::ReferenceCsv ref_{"analyses/common", "unit_blocks_reference.csv"};
    Cases cases_ = MakeCases(GetParam());
};

TEST_P(UnitWeightBlocks, FrequenciesAndAnova) {
    MemoryCaseSource source(kCases);
    source.SetValues(kY, cases_.y);
    source.SetValues(kG, cases_.g);
    source.SetValues(test::kWeightVar, cases_.w);
    source.SetWeightVariable(test::kWeightVar);

    FreqTable t;
    t.var = NumVar(kG, 1, 10);
    ASSERT_EQ(BuildFrequencies(source, test::MakeSetup({t.var}), t), 0);
    EXPECT_GT(source.BlocksLoaded(), 2);  // the weights change inside the pass
    for (int k = 0; k <= 10; ++k)
        EXPECT_EQ(t.counts[static_cast<std::size_t>(k)], Want("count" + std::to_string(k))) << k;
    test::ExpectClose(t.N, Want("freqN"), 1e-15, "N");
    test::ExpectClose(t.mean, Want("freqMean"), 1e-14, "mean");
    test::ExpectClose(t.variance, Want("freqVariance"), 1e-12, "variance");

    AnovaResults r;
    ASSERT_EQ(ComputeAnova(r, source, test::MakeSetup({NumVar(kY, 0, 200, 2), t.var})), 0);
    EXPECT_EQ(r.totalN, Want("totalN"));
    EXPECT_EQ(r.missingN, Want("missingN"));
    test::ExpectClose(r.grandMean, Want("grandMean"), 1e-14, "grand mean");
    test::ExpectClose(r.ssBetween, Want("ssBetween"), 1e-9, "between");
    test::ExpectClose(r.ssWithin, Want("ssWithin"), 1e-12, "within");
    EXPECT_EQ(r.groupCount, 10);
}

TEST_P(UnitWeightBlocks, TwoWayTable) {
    test::CrosstabFixture f(NumVar(test::kRowVar, 1, 5), NumVar(test::kColVar, 1, 4), cases_.r,
                            cases_.c, cases_.w);
    ASSERT_EQ(f.Tabulate(), 0);
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 5; ++j)
            EXPECT_EQ(f.Cell(i, j), Want("cell" + std::to_string(i) + std::to_string(j)))
                << i << "," << j;
}

INSTANTIATE_TEST_SUITE_P(Weights, UnitWeightBlocks,
                         ::testing::Values("unit", "unitThenWeighted", "weightedThenUnit"));

}  // namespace
}  // namespace tb
