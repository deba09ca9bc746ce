// Recodes made in STATES (a custom V3+V5, a sum with a reversed item, a rank and a z-score)
// carried into a subset of its South with INCOME 3500 to 4500: renumbered, recomputed over the
// kept cases, their links sound; a recode whose source stays behind keeps only its values.
// Expected values: data/states_recodes_expected.py over states.csv.
#include "../../recode/wizards/StatesRecodeFixture.h"

#include <cmath>

#include "datastore/CaseConditions.h"
#include "datastore/CaseReaders.h"
#include "datastore/Invariants.h"
#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "fileops/subset/SubsetFile.h"
#include "platform/Progress.h"
#include "recode/RecodeExecutor.h"
#include "recode/RecodeLinkCheck.h"
#include "recode/RecodeValues.h"
#include "recode/wizards/RecodeCommit.h"
#include "shell/NewDataSetHandOver.h"

namespace tb::test {
namespace {

VarRecord FloatTarget(int decimals) {
    VarRecord r;
    r.kind = 3;
    r.width = decimals;
    r.minimum = r.maximum = kMissing;
    r.rangeCheck = -1;
    return r;
}

class SubsetStatesRecodeTest : public StatesRecodeTest {
protected:
    // A guided recode of `kind` over the named sources as variable NumVars() + 1.
    void Commit(RecodeInfo& r, const std::vector<const char*>& sources, const char* name,
                int decimals) {
        CaseMatrix items;
        items.Clear();
        for (const char* s : sources) {
            ++items.listed;
            ASSERT_EQ(GetVarInfo(f, items.vars[static_cast<std::size_t>(items.listed)], Var(s)), 0);
        }
        items.firstCondition = static_cast<std::int16_t>(items.listed + 1);
        const int v = f.header.NumVars() + 1;
        r.targetVar = v;
        r.insertVariable = 1;
        r.saveRecode = 1;
        r.selection = &items;
        r.target.name = name;
        r.target.record = FloatTarget(decimals);
        r.target.record.number = v;
        if (r.Kind() == kRecodeRank) RankRecode(f, r, items.vars[1].number);
        if (r.Kind() == kRecodeZScore) ComputeTransformStats(f, r, items.vars[1].number);
        ASSERT_EQ(CommitRecode(f, r, items), 1) << reporter.Last();
    }
    void SetUp() override {
        StatesRecodeTest::SetUp();
        RecodeInfo custom = Custom("V3+V5", FloatTarget(0), "C35");
        ASSERT_EQ(CommitRecode(f, custom, selection), 1) << reporter.Last();
        RecodeInfo sum;
        sum.SetKind(kRecodeSum);
        auto& s = *sum.Payload<SumRecodeInfo>();
        s.reverse = {0, Var("MURDER76")};  // the flag of a reversed item is its variable
        s.exclude = {0, 0};
        Commit(sum, {"LIFE_EXP", "MURDER76"}, "SCALE", 2);
        RecodeInfo rank;
        rank.SetKind(kRecodeRank);
        Commit(rank, {"INCOME"}, "RANKINC", 2);
        RecodeInfo z;
        z.SetKind(kRecodeZScore);
        z.Payload<TransformRecodeInfo>()->type = kTransformZScore;
        Commit(z, {"INCOME"}, "ZINC", 4);
        ASSERT_EQ(f.header.NumVars(), 22);
        ASSERT_TRUE(CheckRecodeLinks(f).empty());
    }
    // The conditions of the expected table on a sheet over `f`.
    void Conditions(SubsetSheet& sheet) {
        CaseMatrix& m = sheet.conditions;
        m.Clear();
        m.firstCondition = 1;
        m.conditions = 2;
        ASSERT_EQ(GetVarInfo(f, m.vars[1], Var("REGION")), 0);
        m.conditionKind[1] = 1;
        m.categorySense[1] = 1;
        m.categoryFlags[1][2] = 1;  // South
        ASSERT_EQ(GetVarInfo(f, m.vars[2], Var("INCOME")), 0);
        m.rangeLow[2] = 3500;
        m.rangeHigh[2] = 4500;
    }
    std::vector<double> ValuesOf(DataSetFile& d, int v) {
        VarInfo info;
        EXPECT_EQ(GetVarInfo(d, info, v), 0);
        std::vector<double> out(static_cast<std::size_t>(d.header.NumCases()));
        EXPECT_EQ(GetCase(d, info, 1, d.header.NumCases(), out), 1);
        return out;
    }
    int KindOf(DataSetFile& d, int v) {
        VarInfo info;
        VarRecord rec;
        EXPECT_EQ(GetVarRecord(d, info, rec, v), 0);
        return rec.recodeKind;
    }
};

TEST_F(SubsetStatesRecodeTest, RecodesArriveRenumberedAndRecomputedOverTheKeptCases) {
    const ReferenceCsv want("fileops/subset", "states_recodes_expected.csv");
    // All variables but AREA (12): the recodes' numbers move down by one.
    SubsetSheet sheet(f);
    Conditions(sheet);
    for (int v = 1; v <= 22; ++v)
        if (v != 12) sheet.chosen.push_back(v);
    ASSERT_EQ(sheet.CountCases(), want.Rows());
    ASSERT_EQ(sheet.TestSubsetVariables(NoProgress()), 1);
    DataSetFile made;
    ASSERT_EQ(sheet.MakeSubsetFile(made, NoProgress()), 1) << reporter.Last();
    EXPECT_TRUE(CheckInvariants(made).empty());
    EXPECT_TRUE(CheckRecodeLinks(made).empty());
    ASSERT_EQ(made.header.NumVars(), 21);
    const std::vector<std::pair<const char*, int>> columns = {
        {"custom", kRecodeCustom}, {"sum", kRecodeSum}, {"rank", kRecodeRank},
        {"zscore", kRecodeZScore}};
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const int v = 18 + static_cast<int>(c);
        SCOPED_TRACE(columns[c].first);
        EXPECT_EQ(KindOf(made, v), columns[c].second);
        const auto got = ValuesOf(made, v);
        for (int k = 0; k < want.Rows(); ++k)
            EXPECT_NEAR(got[static_cast<std::size_t>(k)], want.Number(k, columns[c].first), 1e-4)
                << want.Text(k, "NAME");
    }
    RecodeEngine reader;
    RecodeInfo r;
    ASSERT_EQ(reader.GetRecode(made, r, 18, false), 1);
    EXPECT_EQ(std::get<CustomRecodeInfo>(r.payload).statement.rfind("V3+V5", 0), 0u);
    ASSERT_EQ(reader.GetRecode(made, r, 19, false), 1);
    // The reversed item is MURDER76 by its new number (9, before AREA left).
    EXPECT_EQ(r.Payload<SumRecodeInfo>()->reverse, (std::vector<std::int32_t>{0, 9}));
    DiscardNewDataSet(made);
}

TEST_F(SubsetStatesRecodeTest, ARecodeWhoseSourceStaysBehindKeepsItsValues) {
    const ReferenceCsv want("fileops/subset", "states_recodes_expected.csv");
    SubsetSheet sheet(f);
    Conditions(sheet);
    sheet.chosen = {1, 3, 19, 20};  // NAME, REGION, the custom and the sum; POP75 not kept
    ASSERT_EQ(sheet.CountCases(), want.Rows());
    ASSERT_EQ(sheet.TestSubsetVariables(NoProgress()), 1);
    DataSetFile made;
    ASSERT_EQ(sheet.MakeSubsetFile(made, NoProgress()), 1) << reporter.Last();
    EXPECT_TRUE(CheckRecodeLinks(made).empty());
    ASSERT_EQ(made.header.NumVars(), 4);
    EXPECT_EQ(KindOf(made, 3), 0);
    EXPECT_EQ(KindOf(made, 4), 0);
    const auto custom = ValuesOf(made, 3);
    for (int k = 0; k < want.Rows(); ++k)
        EXPECT_EQ(custom[static_cast<std::size_t>(k)], want.Number(k, "custom"));
    DiscardNewDataSet(made);
}

}  // namespace
}  // namespace tb::test
