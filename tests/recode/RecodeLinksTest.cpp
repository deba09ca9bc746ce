// Links between recodes and their sources, the search for dependents, recomputation through
// the runner and removal. The link rules are checked after every step.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "RecodeFixture.h"
#include "datastore/CaseMatrix.h"
#include "recode/RecodeRunner.h"

namespace tb::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records what recomputation asked of the executor; statements of variables in
// `badStatements` do not compile.
class FakeRunner : public RecodeRunner {
public:
    // One entry per call, in order, so a test can compare the whole sequence of preparations and
    // runs.
    std::vector<std::string> calls;
    std::vector<std::int32_t> badStatements;

    bool RankRecode(DataSetFile&, RecodeInfo& r, CaseMatrix&, std::int32_t source) override {
        calls.push_back("rank " + std::to_string(r.targetVar) + " of " + std::to_string(source));
        // The ranks go into the caller's recode, in place, so they are there when the same recode
        // is run.
        r.Payload<RankRecodeInfo>()->ranks = {1, 2};
        return true;
    }
    bool ComputeTransformStats(DataSetFile&, RecodeInfo& r, CaseMatrix&,
                               std::int32_t source) override {
        calls.push_back("stats " + std::to_string(r.targetVar) + " of " + std::to_string(source));
        return true;
    }
    int ParseRecode(DataSetFile&, CaseMatrix&, RecodeInfo& r) override {
        calls.push_back("parse " + std::to_string(r.targetVar));
        const bool bad = std::find(badStatements.begin(), badStatements.end(), r.targetVar) !=
                         badStatements.end();
        // Anything other than 0 is a refusal, given as a position; the 3 has no meaning of its
        // own.
        return bad ? 3 : 0;
    }
    int RunRecode(DataSetFile& f, RecodeInfo& r, VarRecord& target, CaseMatrix& sel,
                  std::int32_t first, std::int32_t last) override {
        std::string list;
        // The selection is 1-based: its entries are at 1 to listed, and entry 0 is skipped.
        for (int i = 1; i <= sel.listed; ++i)
            list += " " + std::to_string(sel.vars[static_cast<std::size_t>(i)].number);
        calls.push_back("run " + std::to_string(r.targetVar) + " cases " + std::to_string(first) +
                        "-" + std::to_string(last) + " from" + list);
        // Recomputation must reach the last case of the file.
        EXPECT_EQ(last, f.header.NumCases());
        target.foundMax = 42.0f;  // the run's bounds go back into the descriptor
        return 1;
    }
};

class RecodeLinksTest : public RecodeTest {
protected:
    // Commits a new recode of `kind` at v reading `selected`, as the commit does: links
    // first, then the record.
    void Commit(int v, std::int32_t kind, const std::vector<std::int16_t>& selected) {
        // Sources are left empty and only the selection is given; the tests check that the stored
        // record gets its sources from it.
        RecodeInfo r = MakeRecode(kind, {}, {}, selected);
        SelectVars(selected);
        // The selection is borrowed from the fixture, which outlives this recode.
        r.selection = sel.get();
        ASSERT_EQ(engine.UpdateRecodeLinks(f, r, v), 1);
        ASSERT_EQ(engine.PutRecode(f, r, v, false), 1);
        // The kind is held twice, in the recode record and in the descriptor, and both are set
        // before the links are checked.
        SetDescriptorKind(v, kind);
        ExpectSound();
    }
    // Changes the sources of the stored recode at v.
    void Edit(int v, const std::vector<std::int16_t>& selected) {
        // Starts from the stored record, so the old sources are at hand when links to dropped ones
        // have to be taken back.
        RecodeInfo r = Read(v);
        r.editMode = 1;
        r.wizardVars = selected;
        SelectVars(selected);
        r.selection = sel.get();
        ASSERT_EQ(engine.UpdateRecodeLinks(f, r, v), 1);
        ASSERT_EQ(engine.PutRecode(f, r, v, false), 1);
        ExpectSound();
    }
    void SelectVars(const std::vector<std::int16_t>& selected) {
        sel->listed = static_cast<std::int16_t>(selected.size());
        // Shifted by one, as places in the selection start at 1.
        for (std::size_t i = 0; i < selected.size(); ++i) sel->vars[i + 1] = Info(selected[i]);
    }
    std::vector<std::int32_t> Found(int v) {
        // The 99 is there to be cleared: a search that appended to the list would leave it in the
        // result.
        std::vector<std::int32_t> out{99};
        EXPECT_EQ(engine.FindDependentRecodes(f, v, out), 1);
        return out;
    }
    std::unique_ptr<CaseMatrix> sel = std::make_unique<CaseMatrix>();
    FakeRunner runner;
};

TEST_F(RecodeLinksTest, NewRecodeListsDistinctSourcesAndEachSourceListsItOnce) {
    MakeVars(10);
    // Variable 7 is selected twice. The sources come out sorted and distinct, while the wizard's
    // list keeps the selection as it was made.
    Commit(10, kRecodeSum, {7, 3, 7});
    EXPECT_THAT(Sources(10), ElementsAre(3, 7));
    EXPECT_THAT(Read(10).wizardVars, ElementsAre(7, 3, 7));
    EXPECT_THAT(Dependents(3), ElementsAre(10));
    EXPECT_THAT(Dependents(7), ElementsAre(10));
    // A variable that is merely read gets a record too, of the plain kind, to hold its dependents.
    EXPECT_EQ(Read(3).Kind(), kRecodeNone);
}

TEST_F(RecodeLinksTest, EditingSourcesMovesTheLinksAndKeepsOwnDependents) {
    MakeVars(12);
    Commit(10, kRecodeSum, {3, 7});
    Commit(12, kRecodeRank, {10});
    // Drops 3, keeps 7 and adds 9. Variable 10 is itself a source of 12, and that link must
    // survive the edit.
    Edit(10, {7, 9});
    EXPECT_THAT(Sources(10), ElementsAre(7, 9));
    EXPECT_THAT(Dependents(3), IsEmpty());
    EXPECT_THAT(Dependents(7), ElementsAre(10));
    EXPECT_THAT(Dependents(9), ElementsAre(10));
    EXPECT_THAT(Dependents(10), ElementsAre(12));
    // Selecting 9 twice must not list 10 twice among its dependents.
    Edit(10, {7, 9, 9});
    EXPECT_THAT(Dependents(9), ElementsAre(10));
}

TEST_F(RecodeLinksTest, ChainIsFoundAndRecomputedInOrder) {
    MakeVars(9);
    Commit(5, kRecodeTransform, {2});
    // Variable 8 reads 5, which reads 2, so it depends on 2 by way of 5 and has to run after it.
    Commit(8, kRecodeRate, {5, 1});
    EXPECT_THAT(Found(2), ElementsAre(5, 8));
    EXPECT_THAT(Found(5), ElementsAre(8));
    EXPECT_THAT(Found(8), IsEmpty());
    const CaseMatrix templ;
    EXPECT_EQ(engine.RefreshRecodes(f, templ, false, 2, &runner), 1);
    // The file holds no cases, hence the span 1-0. Sources appear in the order of selection, 5
    // before 1.
    EXPECT_THAT(runner.calls, ElementsAre("run 5 cases 1-0 from 2", "run 8 cases 1-0 from 5 1"));
    // The bound set during the run was stored in the file's descriptor.
    EXPECT_EQ(Record(5).foundMax, 42.0f);
    // Nothing depends on 8, so there is no work and the result is 0.
    EXPECT_EQ(engine.RefreshRecodes(f, templ, false, 8, &runner), 0);
    ExpectSound();
}

TEST_F(RecodeLinksTest, EachKindIsPreparedBeforeItRuns) {
    MakeVars(9);
    Commit(4, kRecodeRank, {2});
    Commit(5, kRecodeZScore, {2});
    Commit(6, kRecodeCustom, {2});
    Commit(7, kRecodeCustom, {2});
    runner.badStatements = {7};
    const CaseMatrix templ;
    ASSERT_EQ(engine.RefreshRecodes(f, templ, false, 2, &runner), 1);
    // Ranks or statistics are computed, or the statement parsed, just before that recode runs.
    // Variable 7 fails to parse, so no run follows, yet the refresh as a whole still returns 1.
    EXPECT_THAT(runner.calls, ElementsAre("rank 4 of 2", "run 4 cases 1-0 from 2", "stats 5 of 2",
                                          "run 5 cases 1-0 from 2", "parse 6",
                                          "run 6 cases 1-0 from 2", "parse 7"));
    EXPECT_EQ(Record(7).recodeKind, kRecodeCustom);  // kept with its old values
    ExpectSound();
}

TEST_F(RecodeLinksTest, TypologyIsRemovedWhenASourceRangeChanges) {
    MakeVars(6);
    // The pass with the range kept comes first, since the other one removes the recode and widens
    // variable 3 for good.
    for (int changed : {0, 1}) {
        SCOPED_TRACE(changed ? "range changed" : "range kept");
        // Two sources with the range 1 to 5 give 5 * 5 = 25 codes; the two lists after them hold
        // the lowest and the highest values of both.
        RecodeInfo r = MakeRecode(kRecodeTypology, {}, {}, {2, 3});
        *r.Payload<TypologyRecodeInfo>() = {{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                             14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25},
                                            {1, 1, 0},
                                            {5, 5, 0}};
        SelectVars({2, 3});
        r.selection = sel.get();
        ASSERT_EQ(engine.UpdateRecodeLinks(f, r, 6), 1);
        ASSERT_EQ(engine.PutRecode(f, r, 6, false), 1);
        SetDescriptorKind(6, kRecodeTypology);
        // Variable 3 now spans 1 to 6, so the 25 codes no longer cover the 5 * 6 = 30
        // combinations.
        if (changed) SetRange(3, 1, 6);
        // Both passes share the runner; without this the run of the first would be counted in the
        // second.
        runner.calls.clear();
        ExpectSound();
        ASSERT_EQ(engine.RefreshRecodes(f, CaseMatrix{}, false, 3, &runner), 1);
        ExpectSound();
        if (changed) {
            EXPECT_THAT(runner.calls, IsEmpty());
            EXPECT_EQ(Record(6).recodeKind, kRecodeNone);
            EXPECT_THAT(Dependents(2), IsEmpty());
            EXPECT_THAT(Dependents(3), IsEmpty());
            RecodeInfo gone;
            // With no sources and no dependents left, the record itself is gone, not just emptied.
            EXPECT_EQ(engine.GetRecode(f, gone, 6, false), 0);
        } else {
            EXPECT_THAT(runner.calls, ElementsAre("run 6 cases 1-0 from 2 3"));
            EXPECT_EQ(Record(6).recodeKind, kRecodeTypology);
        }
    }
}

TEST_F(RecodeLinksTest, RemoveFlagTurnsEveryDependentIntoAPlainVariable) {
    MakeVars(8);
    Commit(5, kRecodeRank, {2});
    Commit(8, kRecodeSum, {5, 3});
    // The third argument, true, asks for removal in place of recomputation. Variable 8 goes too,
    // as a dependent of 5, and its link at 3 has to be cleared although 3 is not downstream of 2.
    ASSERT_EQ(engine.RefreshRecodes(f, CaseMatrix{}, true, 2, &runner), 1);
    EXPECT_THAT(runner.calls, IsEmpty());
    EXPECT_EQ(Record(5).recodeKind, kRecodeNone);
    EXPECT_EQ(Record(8).recodeKind, kRecodeNone);
    EXPECT_THAT(Dependents(2), IsEmpty());
    EXPECT_THAT(Dependents(3), IsEmpty());
    EXPECT_THAT(Dependents(5), IsEmpty());
    ExpectSound();
}

TEST_F(RecodeLinksTest, RemoveRecodeKeepsTheVariablesOwnDependents) {
    MakeVars(8);
    Commit(5, kRecodeRank, {2});
    Commit(8, kRecodeSum, {5});
    ASSERT_EQ(engine.RemoveRecode(f, 5), 1);
    ExpectSound();
    // The record stays because 8 still reads variable 5; only the recode's own side of it is
    // emptied.
    const RecodeInfo r = Read(5);
    EXPECT_EQ(r.Kind(), kRecodeNone);
    EXPECT_THAT(r.sources, IsEmpty());
    EXPECT_THAT(r.wizardVars, IsEmpty());
    EXPECT_THAT(r.dependents, ElementsAre(8));
    EXPECT_THAT(Dependents(2), IsEmpty());
    EXPECT_EQ(Record(5).recodeKind, kRecodeNone);
}

TEST_F(RecodeLinksTest, PerCaseUpdateIsRuledOutByAnyWholeFileRecodeDownstream) {
    MakeVars(9);
    Commit(5, kRecodeRate, {2, 3});
    EXPECT_TRUE(engine.CanUpdatePerCase(f, 2));
    EXPECT_TRUE(engine.CanUpdatePerCase(f, 9));
    // A z-score needs figures from the whole file, so one changed case affects the others. It is
    // two steps from 2, by way of 5.
    Commit(7, kRecodeZScore, {5});
    EXPECT_FALSE(engine.CanUpdatePerCase(f, 2));
    // Only what lies downstream counts; the variable's own kind does not.
    EXPECT_TRUE(engine.CanUpdatePerCase(f, 7));
    Commit(9, kRecodeTime, {4});
    EXPECT_FALSE(engine.CanUpdatePerCase(f, 4));
}

TEST_F(RecodeLinksTest, DependentsBeyondOneListAreAllFound) {
    // Variable 1 feeds 250 recodes; one of them feeds 20 more: 270 in all.
    const int count = 1 + kMaxRecodeList + 20;
    MakeVars(count, 4);
    // The lists are written directly, and most of the variables they name have no record of their
    // own.
    RecodeInfo plain = MakeRecode(kRecodeNone, {}, {}, {});
    for (int d = 2; d <= 1 + kMaxRecodeList; ++d)
        plain.dependents.push_back(static_cast<std::int16_t>(d));
    ASSERT_EQ(engine.PutRecode(f, plain, 1, false), 1);
    // Variable 2 is the dependent that feeds others: its list runs from 252 to 271.
    RecodeInfo hub = MakeRecode(kRecodeNone, {1}, {}, {});
    for (int d = 2 + kMaxRecodeList; d <= count; ++d)
        hub.dependents.push_back(static_cast<std::int16_t>(d));
    ASSERT_EQ(engine.PutRecode(f, hub, 2, false), 1);
    const std::vector<std::int32_t> found = Found(1);
    // All variables but 1 itself, 270 of them, must be found, more than the 250 that one record
    // can list.
    ASSERT_EQ(found.size(), static_cast<std::size_t>(count - 1));
    EXPECT_EQ(found.front(), 2);
    EXPECT_EQ(found.back(), count);
    EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
    // The dependents list itself is full: one more is refused, not written past its end.
    EXPECT_EQ(engine.AddDependent(f, 1, count), 0);
    // The refusal left the list at its full length.
    EXPECT_EQ(Dependents(1).size(), static_cast<std::size_t>(kMaxRecodeList));
}

TEST_F(RecodeLinksTest, DamagedLinksEndTheSearch) {
    MakeVars(6);
    // A cycle and numbers outside the file, as a damaged file may hold them.
    ASSERT_EQ(engine.PutRecode(f, MakeRecode(kRecodeNone, {}, {5, 0, -3, 300}, {}), 2, false), 1);
    ASSERT_EQ(engine.PutRecode(f, MakeRecode(kRecodeNone, {}, {2, 6}, {}), 5, false), 1);
    // Variables 2 and 5 name each other, yet the search from 2 ends and does not list 2 itself. 0,
    // -3 and 300 are dropped, as the file has only variables 1 to 6.
    EXPECT_THAT(Found(2), ElementsAre(5, 6));
    EXPECT_THAT(Found(5), ElementsAre(2, 6));
}

}  // namespace
}  // namespace tb::test
