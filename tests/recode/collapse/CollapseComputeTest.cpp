/*
 * Checks what is prepared before a variable is collapsed: a free name, a description, the
 * frequency table, and whether the source suits the distribution method. The name and description
 * tests call plain functions, with a set of taken names standing behind the callback that is asked
 * about each candidate. The fixture tests open a sample file and let ComputeCollapse fill one
 * CollapseState from a case source. That state then holds the counts, the proposed name, the
 * description and the source labels together.
 */
#include <gtest/gtest.h>

#include <set>

#include "CollapseSampleFixture.h"
#include "datastore/StoreCaseSource.h"
#include "recode/collapse/CollapseCompute.h"

namespace tb::test {
namespace {

struct NameCase {
    const char* source;
    std::vector<std::string> taken;
    const char* expected;
};

// Builds the names that differ only in their last character, in the order of chars, so a test can
// mark a whole place as used up.
std::vector<std::string> Candidates(const std::string& base, const std::string& chars) {
    std::vector<std::string> out;
    for (char c : chars) out.push_back(base + c);
    return out;
}

// The 60 characters in the order they are tried. The digits start at 2, so the first proposal for
// AGE is AGE2, and the last candidate is Z, which is what a used-up place keeps.
const std::string kAll = "23456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

TEST(CollapseNameTest, ProposalsFollowTheCandidateOrderAndStayWithinTenCharacters) {
    std::vector<std::string> ageAll = Candidates("AGE", kAll);
    std::vector<std::string> tenthAll = Candidates("INCOMEHOM", kAll);
    // These eleven endings run up to c, so the next candidate would be "undefined" with d. The
    // expected name shows that it is skipped in favour of e.
    std::vector<std::string> undefinedAsk = Candidates("undefine", "23456789abc");
    // A ten-character source has its last character replaced and not extended, and trailing blanks
    // of a source are dropped before a character is appended.
    const std::vector<NameCase> cases = {
        {"AGE", {}, "AGE2"},
        {"AGE", {"AGE2"}, "AGE3"},
        {"AGE", {"AGE2", "AGE3", "AGE4", "AGE5", "AGE6", "AGE7", "AGE8", "AGE9"}, "AGEa"},
        {"INCOMEHOME", {}, "INCOMEHOM2"},
        // Every candidate of the fourth place taken: a fifth is appended.
        {"AGE", ageAll, "AGEZ2"},
        // The tenth place runs out: the ninth moves, the tenth keeps its last candidate.
        {"INCOMEHOME", tenthAll, "INCOMEHO2Z"},
        // "undefined" would make the name checker speak; it is passed over.
        {"undefine", undefinedAsk, "undefinee"},
        {"AGE   ", {}, "AGE2"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.source);
        const std::set<std::string> taken(c.taken.begin(), c.taken.end());
        const std::string name = ProposeCollapseName(
            c.source, [&taken](const std::string& n) { return taken.count(n) != 0; });
        EXPECT_EQ(name, c.expected);
        EXPECT_LE(name.size(), 10u);
    }
}

TEST(CollapseNameTest, BeyondTheNinthPlaceTheLastPositionsTurnTogether) {
    // Every name the tenth and ninth places give alone is taken.
    std::set<std::string> taken;
    for (const std::string& n : Candidates("INCOMEHOM", kAll)) taken.insert(n);
    // Adds the names whose ninth place varies while the tenth stays at Z. INCOMEHOMZ occurs in
    // both loops and the set keeps it once.
    for (const std::string& n : Candidates("INCOMEHO", kAll)) taken.insert(n + "Z");
    const std::string name = ProposeCollapseName(
        "INCOMEHOME", [&taken](const std::string& n) { return taken.count(n) != 0; });
    // The exact name is left open. It must be free, ten characters long, and changed in the last
    // two places only.
    EXPECT_EQ(name.size(), 10u);
    EXPECT_EQ(taken.count(name), 0u);
    EXPECT_EQ(name.substr(0, 8), "INCOMEHO");
}

TEST(CollapseDescriptionTest, PrefixAndCutAt256) {
    EXPECT_EQ(CollapseDescription("CLASS", "Passenger class or crew"),
              "Collapsed from CLASS: Passenger class or crew");
    // The prefix "Collapsed from AGE: " takes 20 characters, so 236 of the 300 x's fit into the
    // 256.
    const std::string longText(300, 'x');
    const std::string d = CollapseDescription("AGE", longText);
    ASSERT_EQ(d.size(), 256u);
    EXPECT_EQ(d.substr(0, 16), "Collapsed from A");
    EXPECT_EQ(d.back(), 'x');
}

// Reports zero cases and loads zero, so ComputeCollapse runs its whole course without seeing a
// value.
class EmptySource final : public CaseBlockSource {
public:
    std::int32_t CaseCount() const override { return 0; }
    std::int32_t LoadBlock(CaseMatrix&) override { return 0; }
};

class CollapseComputeTest : public CollapseSampleTest {};

TEST_F(CollapseComputeTest, TitanicClassCountsNameDescriptionAndLabels) {
    Open("TITANIC.tb4");
    const int v = Var("CLASS");
    CaseMatrix setup;
    setup.Clear();
    StoreCaseSource source(f);
    CollapseState s;
    ASSERT_EQ(ComputeCollapse(f, source, setup, Info(v), s), 0);
    ASSERT_EQ(s.freq.n, 4);
    // The table is filled from slot 1, so bar k is found at index k, and here it also holds the
    // class code k.
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(s.freq.values[static_cast<std::size_t>(k)], static_cast<float>(k));
        EXPECT_FLOAT_EQ(s.freq.counts[static_cast<std::size_t>(k)],
                        ExpectedCount("titanic_class_count", std::to_string(k)));
    }
    EXPECT_DOUBLE_EQ(s.freq.N, 2201);
    EXPECT_EQ(s.newName, "CLASS2");
    EXPECT_EQ(s.newDescription, "Collapsed from CLASS: Passenger class or crew");
    EXPECT_EQ(s.labelsAvailable, 1);
    EXPECT_EQ(s.sourceLabels[1], "1st");
    EXPECT_EQ(s.sourceLabels[4], "Crew");
    EXPECT_TRUE(FitsCollapseByDistribution(Info(v)));  // codes with a fixed range, as stored
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

TEST_F(CollapseComputeTest, NoCasesGiveAnEmptyTableInsideItsCapacity) {
    Open("TITANIC.tb4");
    CaseMatrix setup;
    setup.Clear();
    EmptySource source;
    CollapseState s;
    // Left-over totals from an earlier use must be overwritten. Without these values the zeros
    // below could simply be the initial state.
    s.freq.n = 7;
    s.freq.N = 3;
    ASSERT_EQ(ComputeCollapse(f, source, setup, Info(Var("AGE")), s), 0);
    EXPECT_EQ(s.freq.n, 0);
    EXPECT_EQ(s.freq.N, 0);
    // The name does not depend on the cases, so it is proposed for an empty table too.
    EXPECT_EQ(s.newName, "AGE2");
    // Nothing valid: the task offers the range method.
}

TEST_F(CollapseComputeTest, WhichSourcesGoToTheDistribution) {
    Open("STATES.tb4");
    FixRange(Var("REGION"));
    FixRange(Var("INCOME"));
    FixRange(Var("ILLITERACY"));
    struct Case {
        const char* name;
        bool fits;
    };
    for (const Case& c : {Case{"INCOME", false}, Case{"ILLITERACY", false}, Case{"REGION", true},
                          Case{"LON", false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitsCollapseByDistribution(Info(Var(c.name))), c.fits);
    }
    VarInfo open = Info(Var("REGION"));
    // The same variable fits with its fixed range and stops fitting when only rangeCheck changes
    // to -1.
    open.rangeCheck = -1;
    EXPECT_FALSE(FitsCollapseByDistribution(open));
    VarInfo wide = Info(Var("REGION"));
    wide.minimum = 0;
    wide.maximum = 101;  // 102 categories
    EXPECT_FALSE(FitsCollapseByDistribution(wide));
    // The range 0 to 100 is 101 categories, the largest number accepted here.
    wide.maximum = 100;
    EXPECT_TRUE(FitsCollapseByDistribution(wide));
}

}  // namespace
}  // namespace tb::test
