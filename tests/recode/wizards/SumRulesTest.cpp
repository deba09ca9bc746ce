// The sum/index wizard's engine: correlations and Cronbach's alpha under the three missing
// rules, the committed values of every style, the description and the flags, against
// data/sum_expected.R (run on states.csv, history.csv and its own weighted fixture).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "analyses/common/MemoryCaseSource.h"
#include "datastore/CaseReaders.h"
#include "datastore/NameCache.h"
#include "datastore/StoreCaseSource.h"
#include "datastore/VarInfo.h"
#include "platform/CNumber.h"
#include "platform/RecordingReporter.h"
#include "recode/RecodeEngine.h"
#include "recode/wizards/RecodeCommit.h"
#include "recode/wizards/SumRules.h"
#include "support/ReferenceCsv.h"
#include "support/TestSupport.h"

namespace tb::test {
namespace {

ReferenceCsv& Expected() {
    static ReferenceCsv csv("recode/wizards", "sum_expected.csv");
    return csv;
}

double Quantity(const std::string& set, int rule, const std::string& q) {
    return Expected().Lookup({{"set", set + "_rule" + std::to_string(rule)}, {"quantity", q}});
}

SumRecodeInfo Flags(int k, std::vector<int> reversed, std::vector<int> dropped) {
    SumRecodeInfo p;
    p.reverse.assign(static_cast<std::size_t>(k), 0);
    p.exclude.assign(static_cast<std::size_t>(k), 0);
    for (int i : reversed) p.reverse[static_cast<std::size_t>(i - 1)] = 100 + i;
    for (int i : dropped) p.exclude[static_cast<std::size_t>(i - 1)] = 100 + i;
    return p;
}

// A working copy of a sample data set.
class SampleFile {
public:
    explicit SampleFile(const std::string& name) {
        const auto path = dir / name;
        std::filesystem::copy_file(
            std::filesystem::path(TABULOR_BINARY_DIR) / "resources/samples" / name, path);
        EXPECT_TRUE(f.file.Open(path, BinFile::Mode::ReadWrite));
        EXPECT_EQ(f.ReadHeader(), 0);
        EXPECT_EQ(f.LoadNameCache(), 0);
    }
    CaseMatrix Items(const std::vector<std::string>& names) {
        CaseMatrix m;
        for (const std::string& n : names) {
            const int v = FindVarInNameCache(f, n.c_str(), false);
            EXPECT_GT(v, 0) << n;
            ++m.listed;
            EXPECT_EQ(GetVarInfo(f, m.vars[static_cast<std::size_t>(m.listed)], v), 0);
        }
        m.firstCondition = static_cast<std::int16_t>(m.listed + 1);
        return m;
    }
    std::vector<double> Values(int v) {
        VarInfo info;
        EXPECT_EQ(GetVarInfo(f, info, v), 0);
        std::vector<double> out(static_cast<std::size_t>(f.header.NumCases()));
        EXPECT_EQ(GetCase(f, info, 1, f.header.NumCases(), out), 1);
        return out;
    }

    ScratchDir dir;
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    DataSetFile f;
};

struct SampleCase {
    const char* file;
    const char* set;
    std::vector<std::string> items;
    // Flag sets of the reference: name, reversed items, dropped items.
    std::vector<std::tuple<const char*, std::vector<int>, std::vector<int>>> flags;
};

const SampleCase kStates{"STATES.tb4",
                         "states",
                         {"MURDER73", "ASSAULT73", "RAPE73", "HS_GRAD"},
                         {{"plain", {}, {}}, {"rev4", {4}, {}}, {"drop4", {}, {4}}}};
const SampleCase kHistory{"HISTORY.tb4",
                          "history",
                          {"HURON", "NHTEMP", "DISCOVER"},
                          {{"plain", {}, {}}, {"rev2", {2}, {}}}};

using FlagSets = std::vector<std::tuple<const char*, std::vector<int>, std::vector<int>>>;

// The work's r of every pair and alpha of every flag set equal the reference's.
void ExpectReference(const SumCorrelationWork& work, const std::string& set, int rule, int k,
                     const FlagSets& flags) {
    ASSERT_TRUE(work.computed);
    const SumRecodeInfo none = Flags(k, {}, {});
    for (int i = 1; i <= k; ++i)
        for (int j = i + 1; j <= k; ++j) {
            const double r = Quantity(set, rule, "r_" + std::to_string(i) + "_" + std::to_string(j));
            EXPECT_NEAR(ShownCorrelation(work, none, i, j), r, 1e-9) << i << "," << j;
            EXPECT_NEAR(ShownCorrelation(work, none, j, i), r, 1e-9) << j << "," << i;
        }
    for (const auto& [name, reversed, dropped] : flags) {
        SCOPED_TRACE(name);
        EXPECT_NEAR(ComputeCronbachAlpha(work, Flags(k, reversed, dropped)),
                    Quantity(set, rule, std::string("alpha_") + name), 1e-9);
    }
    EXPECT_EQ(work.listwiseDeleted, Quantity(set, rule, "deleted"));
}

struct SampleParam {
    const SampleCase* sample;
    int rule;
};

class SumSampleTest : public ::testing::TestWithParam<SampleParam> {};

TEST_P(SumSampleTest, CorrelationsAndAlphaEqualTheReference) {
    const SampleCase& s = *GetParam().sample;
    const int rule = GetParam().rule;
    SampleFile file(s.file);
    const CaseMatrix items = file.Items(s.items);
    StoreCaseSource source(file.f);
    SumCorrelationWork work;
    ASSERT_EQ(ComputeSumCorrelations(work, items, source, rule), 1);
    ExpectReference(work, s.set, rule, static_cast<int>(s.items.size()), s.flags);
    EXPECT_THAT(file.reporter.Texts(), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Samples, SumSampleTest,
                         ::testing::Values(SampleParam{&kStates, 0}, SampleParam{&kStates, 1},
                                           SampleParam{&kStates, 2}, SampleParam{&kHistory, 0},
                                           SampleParam{&kHistory, 1}, SampleParam{&kHistory, 2}));

TEST(SumCorrelationsTest, HistoryListwiseReportsItsFiftyTwoMissingCases) {
    SampleFile file("HISTORY.tb4");
    StoreCaseSource source(file.f);
    SumCorrelationWork work;
    ASSERT_EQ(ComputeSumCorrelations(work, file.Items(kHistory.items), source, 0), 1);
    const double alpha = ComputeCronbachAlpha(work, Flags(3, {}, {}));
    EXPECT_EQ(SumAlphaText(alpha, 0, work.listwiseDeleted),
              "Cronbach's alpha is 0.18 (listwise deletion). There are 52 missing cases.");
}

// The fixture of sum_expected.R: weights, a subset condition on SUB (1 kept) and missing items,
// also in a case of weight 0 and in cases outside the subset, which listwise deletion must
// not count as missing cases.
TEST(SumCorrelationsTest, WeightsAndTheSubsetCountAsTheReferenceUnderEveryRule) {
    ReferenceCsv cases("recode/wizards", "sum_weighted_cases.csv");
    MemoryCaseSource source(cases.Rows());
    const char* columns[] = {"W", "SUB", "X1", "X2", "X3"};
    for (std::int16_t v = 1; v <= 5; ++v) source.SetValues(v, cases.CaseColumn(columns[v - 1]));
    source.SetWeightVariable(1);
    CaseMatrix items;
    for (std::int16_t v = 3; v <= 5; ++v) {
        VarInfo& info = items.vars[static_cast<std::size_t>(++items.listed)];
        info.number = v;
        info.loaded = 1;
        info.kind = 3;
        info.minimum = 0;
        info.maximum = 9;
    }
    items.firstCondition = items.listed + 1;
    items.conditions = 1;
    items.vars[static_cast<std::size_t>(items.firstCondition)].number = 2;
    items.rangeLow[1] = 1;
    items.rangeHigh[1] = 1;
    for (int rule = 0; rule <= 2; ++rule) {
        SCOPED_TRACE(rule);
        SumCorrelationWork work;
        ASSERT_EQ(ComputeSumCorrelations(work, items, source, rule), 1);
        ExpectReference(work, "weighted", rule, 3, {{"plain", {}, {}}, {"rev3", {3}, {}}});
        if (rule != 2) {
            EXPECT_EQ(work.matrix->n[1][2], Quantity("weighted", rule, "N"));
        }
        if (rule == 0) {
            // The sentence shown on the correlation page and written into the description.
            const double alpha = ComputeCronbachAlpha(work, Flags(3, {}, {}));
            const std::string sentence =
                CFormat("Cronbach's alpha is %.2f (listwise deletion). There are %.0f missing "
                        "cases.",
                        Quantity("weighted", 0, "alpha_plain"), Quantity("weighted", 0, "deleted"));
            EXPECT_EQ(SumAlphaText(alpha, 0, work.listwiseDeleted), sentence);
            SumRecodeInfo p = Flags(3, {}, {});
            EXPECT_EQ(SumDescription(p, {"X1", "X2", "X3"}, alpha, work.listwiseDeleted, {}),
                      "Sum of the following variables: X1,  X2,  X3 -- " + sentence);
        }
    }
}

TEST(SumAlphaTest, IdenticalItemsGiveOneAndWhatCannotBeComputedIsNotAvailable) {
    MemoryCaseSource source(5);
    source.SetValues(1, {1, 2, 3, 4, 6});
    source.SetValues(2, {1, 2, 3, 4, 6});
    source.SetValues(3, {5, 5, 5, 5, 5});
    CaseMatrix items;
    for (std::int16_t v = 1; v <= 3; ++v) {
        VarInfo& info = items.vars[static_cast<std::size_t>(++items.listed)];
        info.number = v;
        info.loaded = 1;
        info.kind = 3;
    }
    items.firstCondition = 4;
    SumCorrelationWork work;
    ASSERT_EQ(ComputeSumCorrelations(work, items, source, 0), 1);
    EXPECT_DOUBLE_EQ(ShownCorrelation(work, Flags(3, {}, {}), 1, 2), 1.0);
    // Two identical items: the sum's variance is four times an item's, alpha = 2 (1 - 2/4) = 1.
    EXPECT_NEAR(ComputeCronbachAlpha(work, Flags(3, {}, {3})), 1.0, 1e-12);
    // The constant item adds nothing but counts in k': 3/2 (1 - 2/4) = 0.75.
    EXPECT_NEAR(ComputeCronbachAlpha(work, Flags(3, {}, {})), 0.75, 1e-12);
    EXPECT_EQ(ComputeCronbachAlpha(work, Flags(3, {}, {1, 2})), kAlphaNotAvailable);
    // One varying item and the constant one: the sum varies as the item, alpha = 2 (1 - 1) = 0.
    EXPECT_NEAR(ComputeCronbachAlpha(work, Flags(3, {}, {1})), 0.0, 1e-12);
    // A reversed copy cancels the other: the sum does not vary.
    EXPECT_EQ(ComputeCronbachAlpha(work, Flags(3, {2}, {3})), kAlphaNotAvailable);
    EXPECT_EQ(SumAlphaText(kAlphaNotAvailable, 0, 0), "na");
}

TEST(SumDescriptionTest, ReadsWordForWord) {
    const std::vector<std::string> names = {"MURDER73", "ASSAULT73", "RAPE73", "HS_GRAD"};
    struct Case {
        int style, rule;
        std::vector<int> reversed, dropped;
        double alpha;
        std::vector<std::string> missing;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, {}, {}, 0.214, {},
         "Sum of the following variables: MURDER73,  ASSAULT73,  RAPE73,  HS_GRAD -- Cronbach's "
         "alpha is 0.21 (listwise deletion). There are 0 missing cases."},
        {1, 1, {4}, {}, 0.289, {},
         "Average of the following variables: MURDER73,  ASSAULT73,  RAPE73,  HS_GRAD(flipped) -- "
         "Cronbach's alpha is 0.29 (missing data treated as zero). "},
        {2, 2, {}, {4}, 0.287, {},
         "Count of non-zero responses on the following variables: MURDER73,  ASSAULT73,  RAPE73,  "
         " -- Cronbach's alpha is 0.29 (pairwise deletion). "},
        {3, 2, {1}, {2}, kAlphaNotAvailable, {"DK", "NA"},
         "Proportion non-zero responses on the following variables: MURDER73(flipped),  RAPE73,  "
         "HS_GRAD WARNING: categories converted to missing: DKNA"},
        {7, 0, {}, {}, kAlphaNotAvailable, {}, "Sum style missingMURDER73,  ASSAULT73,  RAPE73,  HS_GRAD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SumRecodeInfo p = Flags(4, c.reversed, c.dropped);
        p.style = c.style;
        p.missingRule = c.rule;
        EXPECT_EQ(SumDescription(p, names, c.alpha, 0, c.missing), c.text);
    }
}

TEST(SumFlagsTest, FlagsFollowTheirVariablesWhenTheItemListChanges) {
    SumRecodeInfo p = Flags(4, {}, {});
    const std::vector<std::int32_t> vars = {13, 14, 16, 10};
    FlipSumItem(p, 4, 10);  // HS_GRAD reversed
    DropSumItem(p, 3, 16);  // RAPE73 left out
    FlipSumItem(p, 1, 13);
    FlipSumItem(p, 1, 13);  // flipped back
    EXPECT_EQ(p.reverse, (std::vector<std::int32_t>{0, 0, 0, 10}));
    EXPECT_EQ(p.exclude, (std::vector<std::int32_t>{0, 0, 16, 0}));
    // The first item removed, one added at the end.
    CarrySumFlags(p, vars, {14, 16, 10, 5});
    EXPECT_EQ(p.reverse, (std::vector<std::int32_t>{0, 0, 10, 0}));
    EXPECT_EQ(p.exclude, (std::vector<std::int32_t>{0, 16, 0, 0}));
    // Dropping a reversed item clears its reversal; flipping a dropped one includes it.
    DropSumItem(p, 3, 10);
    EXPECT_EQ(p.reverse[2], 0);
    EXPECT_EQ(p.exclude[2], 10);
    FlipSumItem(p, 2, 16);
    EXPECT_EQ(p.reverse[1], 16);
    EXPECT_EQ(p.exclude[1], 0);
}

TEST(SumItemsTest, PrecisionAndMisplacedItemsAreRefused) {
    VarInfo a, b, c;
    a.number = 3;
    a.kind = 3;
    b.number = 5;
    b.kind = 4;
    c.number = 9;
    c.kind = 0;
    EXPECT_EQ(CheckSumItems({a}, 9), "");
    EXPECT_EQ(CheckSumItems({a, c}, 9), kItemAfterTargetMessage);
    EXPECT_EQ(CheckSumItems({c, b}, 9), kPrecisionItemMessage);  // precision reported first
    EXPECT_EQ(SumStyleDecimals(0), 0);
    EXPECT_EQ(SumStyleDecimals(1), 2);
    EXPECT_EQ(SumStyleDecimals(2), 0);
    EXPECT_EQ(SumStyleDecimals(3), 2);
}

TEST(SumItemsTest, TheFiftyFirstItemIsRefusedAndANumberListBuildsTheItems) {
    SampleFile file("STATES.tb4");
    CaseMatrix items;
    SetSumItemsFromText(file.f, items, "1-5,7");  // 1 and 2 are texts: left out
    EXPECT_THAT(SumItemVars(items), ::testing::ElementsAre(3, 4, 5, 7));
    EXPECT_EQ(SumItemNumbers(items), "3-5,7");
    EXPECT_EQ(AddSumItem(file.f, items, 1).text, kNotNumericMessage);
    EXPECT_EQ(AddSumItem(file.f, items, 4).text, "Variable 'DIVISION' is already in the list.");
    items.listed = kMostSumItems;
    const ItemRefusal full = AddSumItem(file.f, items, 6);
    EXPECT_EQ(full.text, kMoreItemsMessage);
    EXPECT_EQ(items.listed, kMostSumItems);
}

// Every style under every rule, committed, equals the reference's values (the last item of
// STATES and the second of HISTORY reversed as min + max - x).
TEST(SumValuesTest, EveryStyleUnderEveryRuleEqualsTheReference) {
    ReferenceCsv values("recode/wizards", "sum_values.csv");
    for (const auto& [sample, reversed] : {std::pair{&kStates, 4}, std::pair{&kHistory, 2}}) {
        SampleFile file(sample->file);
        const int k = static_cast<int>(sample->items.size());
        for (int style = 0; style <= 3; ++style)
            for (int rule = 0; rule <= 2; ++rule) {
                SCOPED_TRACE(std::string(sample->set) + " style " + std::to_string(style) +
                             " rule " + std::to_string(rule));
                CaseMatrix selection = file.Items(sample->items);
                RecodeInfo r;
                r.SetKind(kRecodeSum);
                auto& p = *r.Payload<SumRecodeInfo>();
                p = Flags(k, {reversed}, {});
                p.reverse[static_cast<std::size_t>(reversed - 1)] =
                    selection.vars[static_cast<std::size_t>(reversed)].number;
                p.style = style;
                p.missingRule = rule;
                const int v = file.f.header.NumVars() + 1;
                r.targetVar = v;
                r.insertVariable = 1;
                r.saveRecode = 1;
                r.selection = &selection;
                r.target.name = "S" + std::to_string(style) + std::to_string(rule);
                r.target.record.kind = 3;
                r.target.record.width = 2;
                r.target.record.minimum = kMissing;
                r.target.record.maximum = kMissing;
                r.target.record.rangeCheck = -1;
                r.target.record.number = v;
                ASSERT_EQ(CommitRecode(file.f, r, selection), 1);
                const std::vector<float> want = values.CaseColumn(
                    "value", {"set", sample->set});
                const std::vector<double> got = file.Values(v);
                // The reference holds all 12 style/rule runs of the set in order.
                const std::size_t n = got.size();
                const std::size_t offset = static_cast<std::size_t>(style * 3 + rule) * n;
                ASSERT_GE(want.size(), offset + n);
                for (std::size_t c = 0; c < n; ++c) {
                    SCOPED_TRACE(c + 1);
                    if (want[offset + c] == kMissing)
                        EXPECT_EQ(got[c], kMissingD);
                    else
                        EXPECT_NEAR(got[c], want[offset + c], 0.0051);  // stored with 2 decimals
                }
            }
    }
}

}  // namespace
}  // namespace tb::test
