/*
 * Drives the painting of bars with new categories as a user would, by mouse and keyboard, and then
 * follows the result into a data file. Start loads a frequency table, the click, drag and key
 * calls change which bar belongs to which category, and the model derives counts, value lists and
 * the recode payload from that. UsedRange must succeed before its limits are handed to
 * CollapseDistTarget, whose result goes to CommitCollapse with the payload. Counts, labels and
 * value lists are asked for by category + 1, because categories start at 0, while bars count from
 * 1.
 */
#include <gtest/gtest.h>

#include "CollapseSampleFixture.h"
#include "datastore/CategoryLabels.h"
#include "datastore/NameCache.h"
#include "datastore/StoreCaseSource.h"
#include "recode/RecodeEngine.h"
#include "recode/collapse/CollapseCommit.h"
#include "recode/collapse/CollapseCompute.h"
#include "recode/collapse/CollapseDist.h"

namespace tb::test {
namespace {

// Bars for the values 1..8 with the counts 10, 20, ... 80 (N = 360).
FreqTable EightBars() {
    // Slot 0 stays unused. The total set below must agree with the counts: 10 * (1 + 2 + ... + 8)
    // = 360.
    FreqTable t(kFreqCapacity);
    t.n = 8;
    for (int b = 1; b <= 8; ++b) {
        t.values[static_cast<std::size_t>(b)] = static_cast<float>(b);
        t.counts[static_cast<std::size_t>(b)] = 10.0f * static_cast<float>(b);
    }
    t.N = 360;
    return t;
}

// Category colours follow one another from a base, so an expected colour can be worked out from
// the category number.
int Colour(int category) { return kFirstCategoryColour + category; }

class CollapseDistModelTest : public ::testing::Test {
protected:
    void SetUp() override { m.Start(EightBars()); }
    CollapseDistModel m;
};

TEST_F(CollapseDistModelTest, ASecondClickUnassignsAndAnotherCategoryMovesTheCount) {
    // A digit chooses the category that later clicks assign. It changes no bar by itself.
    m.Char('3');
    m.Press(2, false);
    m.Release();
    EXPECT_EQ(m.AssignedColour(2), Colour(3));
    // Slot 4 is category 3, and bar 2 brings its 20 cases.
    EXPECT_FLOAT_EQ(m.NewCount(4), 20);
    m.Press(2, false);
    m.Release();
    EXPECT_EQ(m.AssignedColour(2), kUnassignedColour);
    EXPECT_FLOAT_EQ(m.NewCount(4), 0);
    EXPECT_DOUBLE_EQ(m.Unassigned(), 360);
    // Bar 2 goes back to category 3 first, so the next click with category 5 has to move its count
    // from slot 4 to slot 6. A bar is in one category at a time, which leaves 360 - 20 = 340
    // unassigned.
    m.Press(2, false);
    m.Char('5');
    m.Press(2, false);
    EXPECT_EQ(m.AssignedColour(2), Colour(5));
    EXPECT_FLOAT_EQ(m.NewCount(4), 0);
    EXPECT_FLOAT_EQ(m.NewCount(6), 20);
    EXPECT_DOUBLE_EQ(m.Unassigned(), 340);
}

TEST_F(CollapseDistModelTest, ShiftClickAssignsARangeOnlyWithTheSameCategory) {
    struct Case {
        const char* name;
        char between;  // category chosen between the two clicks (0: none)
        std::vector<int> painted;
    };
    // The shift-click at bar 6 reaches back to the bar clicked before, at 2. After a change of
    // category it counts as a plain click, so bars 3 to 5 stay unassigned.
    const std::vector<Case> cases = {
        {"same category", 0, {2, 3, 4, 5, 6}},
        {"same category chosen again", '1', {2, 3, 4, 5, 6}},
        {"another category", '2', {2, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Start clears the assignments of the previous case, since one model serves the whole
        // loop.
        m.Start(EightBars());
        m.Char('1');
        m.Press(2, false);
        m.Release();
        if (c.between) m.Char(c.between);
        m.Press(6, true);
        m.Release();
        std::vector<int> painted;
        for (int b = 1; b <= 8; ++b)
            if (m.AssignedColour(b) != kUnassignedColour) painted.push_back(b);
        EXPECT_EQ(painted, c.painted);
    }
}

TEST_F(CollapseDistModelTest, ADragPaintsAndRestoresTheBandAndAssignsOnRelease) {
    m.Char('4');
    m.Press(3, false);  // toggles the anchor at once
    m.Move(3, true);
    m.Move(6, true);
    EXPECT_TRUE(m.Dragging());
    // BarColour is what the screen shows during the drag, and AssignedColour is what has been
    // decided. The two differ until Release.
    for (int b = 3; b <= 6; ++b) EXPECT_EQ(m.BarColour(b), Colour(4)) << b;
    EXPECT_EQ(m.AssignedColour(5), kUnassignedColour);  // nothing assigned while dragging
    // Only the anchor, bar 3, counts so far.
    EXPECT_FLOAT_EQ(m.NewCount(5), 30);
    m.Move(4, true);  // back: bars 5 and 6 show their own colour again
    EXPECT_EQ(m.BarColour(5), kUnassignedColour);
    EXPECT_EQ(m.BarColour(6), kUnassignedColour);
    EXPECT_EQ(m.BarColour(4), Colour(4));
    m.Release();
    EXPECT_FALSE(m.Dragging());
    for (int b = 1; b <= 8; ++b)
        EXPECT_EQ(m.AssignedColour(b), b == 3 || b == 4 ? Colour(4) : kUnassignedColour) << b;
    // Bars 3 and 4 give 30 + 40 = 70. Bars 5 and 6 were left before the release and add nothing.
    EXPECT_FLOAT_EQ(m.NewCount(5), 70);
    EXPECT_EQ(m.BuildValueList(5), "3 - 4");
}

TEST_F(CollapseDistModelTest, SpacesAssignConsecutiveBarsAndStopAtTheLast) {
    m.Key(CollapseKey::Right);  // current bar 2
    m.Char('3');
    // Each space assigns the current bar and steps on, so five of them cover bars 2 to 6 with 20 +
    // 30 + 40 + 50 + 60 = 200 cases.
    for (int i = 0; i < 5; ++i) m.Char(' ');
    EXPECT_EQ(m.CurrentBar(), 7);
    EXPECT_EQ(m.BuildValueList(4), "2 - 6");
    EXPECT_FLOAT_EQ(m.NewCount(4), 200);
    m.Key(CollapseKey::End);
    EXPECT_EQ(m.CurrentBar(), 8);
    // The last bar is assigned as well, but the current bar has nowhere to go and stays at 8.
    m.Char(' ');
    EXPECT_EQ(m.CurrentBar(), 8);
    EXPECT_EQ(m.AssignedColour(8), Colour(3));
    m.Key(CollapseKey::Home);
    EXPECT_EQ(m.CurrentBar(), 1);
    m.Key(CollapseKey::Left);
    EXPECT_EQ(m.CurrentBar(), 1);
    // False tells the caller that the character had no use here.
    EXPECT_FALSE(m.Char('x'));
}

TEST_F(CollapseDistModelTest, UsedRangeValueListsAndPayloadInCategoryOrder) {
    int first = 0, last = 0;
    // With no bar assigned and no label typed there is no range, so a caller has to test the
    // result before using first and last.
    EXPECT_FALSE(m.UsedRange(first, last));
    // Category 5 is used before category 2 on purpose: the range comes out as 2 to 5 whatever the
    // order of the clicks.
    m.Char('5');
    m.Press(8, false);
    m.Char('2');
    m.Press(4, false);
    ASSERT_TRUE(m.UsedRange(first, last));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 5);
    const VarSpec t = CollapseDistTarget(m, first, last, "NEW", "d");
    // The empty categories 3 and 4 count too: 5 - 2 + 1 = 4.
    EXPECT_FLOAT_EQ(t.record.numCategories, 4);
    // A label alone widens the range and reads " <label only>".
    m.SetNewLabel(8, "Lonely label");
    ASSERT_TRUE(m.UsedRange(first, last));
    EXPECT_EQ(last, 7);
    EXPECT_EQ(m.NewLabel(8), "Lonely lab");
    EXPECT_EQ(CollapseRecodeInformation(m, first, last),
              "Category 2 ():   4\r\nCategory 3 ():    <label only>\r\n"
              "Category 4 ():    <label only>\r\nCategory 5 ():   8\r\n"
              "Category 6 ():    <label only>\r\n"
              "Category 7 (Lonely lab):    <label only>");

    m.Start(EightBars());
    m.Char('0');
    // Neighbouring bars of one category join into one range, and the gap at bar 4 starts a second,
    // so four bars give two payload ranges.
    for (int b : {1, 2, 3, 5}) m.Press(b, false);
    EXPECT_EQ(m.BuildValueList(1), "1 - 3,  5");
    const CollapseRecodeInfo p = m.Payload();
    ASSERT_EQ(p.ranges.size(), 2u);
    EXPECT_EQ(p.ranges[0], (CollapseRange{0, 1, 3}));
    EXPECT_EQ(p.ranges[1], (CollapseRange{0, 5, 5}));
}

// New labels are kept whole up to the label width of 10 characters, cut beyond, and go to
// the new variable's labels so.
TEST_F(CollapseDistModelTest, LabelsAreKeptWholeUpToTheLabelWidth) {
    struct Case {
        int category;
        const char* typed;
        const char* kept;
    };
    const std::vector<Case> cases = {
        {1, "Nine char", "Nine char"},
        {2, "TenLetters", "TenLetters"},
        {3, "ElevenChars", "ElevenChar"},
    };
    for (const Case& c : cases) {
        m.SetNewLabel(c.category + 1, c.typed);
        EXPECT_EQ(m.NewLabel(c.category + 1), c.kept) << c.typed;
    }
    // No bar is assigned here. The labels alone must reach the target for categories 1 to 3.
    const VarSpec target = CollapseDistTarget(m, 1, 3, "NEW", "d");
    ASSERT_EQ(target.LabelCount(), 3);
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases[k].typed);
        EXPECT_EQ(target.values[k], static_cast<float>(cases[k].category));
        std::string want = cases[k].kept;
        // The target holds labels padded with blanks to 10 characters, so "Nine char" gains one.
        want.resize(10, ' ');
        EXPECT_EQ(target.shortLabels[k], want);
    }
}

class CollapseTitanicTest : public CollapseSampleTest {};

TEST_F(CollapseTitanicTest, PaintedClassBecomesVariableFiveEqualToTheReference) {
    Open("TITANIC.tb4");
    const int v = Var("CLASS");
    FixRange(v);
    CaseMatrix setup;
    setup.Clear();
    StoreCaseSource source(f);
    CollapseState s;
    ASSERT_EQ(ComputeCollapse(f, source, setup, Info(v), s), 0);
    ASSERT_TRUE(FitsCollapseByDistribution(Info(v)));
    CollapseDistModel m;
    m.Start(s.freq);
    // One drag puts the classes 1 to 3 into category 1. End then jumps to bar 4, the crew, and the
    // space assigns it to category 2.
    m.Char('1');
    m.Press(1, false);
    m.Move(1, true);
    m.Move(3, true);
    m.Release();
    m.Char('2');
    m.Key(CollapseKey::End);
    m.Char(' ');
    // The two new counts add up to the 2201 cases of the file, which is why nothing is left
    // unassigned.
    EXPECT_FLOAT_EQ(m.NewCount(2), 1316);
    EXPECT_FLOAT_EQ(m.NewCount(3), 885);
    EXPECT_DOUBLE_EQ(m.Unassigned(), 0);
    EXPECT_EQ(m.BuildValueList(2), "1 - 3");
    m.SetNewLabel(2, "Passenger");
    m.SetNewLabel(3, "Crew");
    int first = 0, last = 0;
    ASSERT_TRUE(m.UsedRange(first, last));
    const VarSpec target = CollapseDistTarget(m, first, last, s.newName, s.newDescription);
    // A successful commit returns the number of the new variable, here the one after the four
    // already stored.
    ASSERT_EQ(CommitCollapse(f, target, Info(v), m.Payload()), 5);

    VarInfo info;
    VarRecord rec;
    ASSERT_EQ(GetVarRecord(f, info, rec, 5), 0);
    EXPECT_EQ(rec.kind, 0);
    EXPECT_FLOAT_EQ(rec.minimum, 1);
    EXPECT_FLOAT_EQ(rec.maximum, 2);
    EXPECT_EQ(rec.rangeCheck, 1);
    EXPECT_EQ(rec.recodeKind, 0);
    EXPECT_EQ(f.header.NumVars(), 5);
    EXPECT_EQ(Var("CLASS2"), 5);
    std::vector<std::string> labels;
    std::vector<float> values;
    ASSERT_EQ(GetCategoryLabelList(f, info, labels, values), 2);
    EXPECT_EQ(labels[0], "Passenger");
    EXPECT_EQ(labels[1], "Crew");
    const std::vector<float> want = Expected("titanic_collapsed");
    const std::vector<double> got = Values(5);
    ASSERT_EQ(got.size(), want.size());
    // Exact comparison works because the category codes are small whole numbers, which float and
    // double both hold exactly.
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], want[i]) << "case " << i + 1;
    RecodeEngine engine;
    RecodeInfo kept;
    EXPECT_EQ(engine.GetRecode(f, kept, 5, false), 0);  // no recode record
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

TEST_F(CollapseTitanicTest, AFailedCommitTakesTheVariableOutAgain) {
    Open("TITANIC.tb4");
    const int v = Var("CLASS");
    // Only this local description is changed, so the commit fails on its source argument while the
    // file itself is intact.
    VarInfo broken = Info(v);
    broken.kind = 7;  // a source the executor cannot read as numbers
    CollapseRecodeInfo p;
    p.ranges.push_back({1, 1, 4});
    VarSpec target;
    target.record.kind = 0;
    target.record.minimum = target.record.maximum = 1;
    target.record.rangeCheck = 1;
    target.name = "CLASS2";
    // Zero means failure. The variable count and the name cache must then both be as before, or a
    // half-made CLASS2 would remain in the file or be found by name.
    EXPECT_EQ(CommitCollapse(f, target, broken, p), 0);
    EXPECT_FALSE(reporter.Empty());
    EXPECT_EQ(f.header.NumVars(), 4);
    EXPECT_EQ(FindVarInNameCache(f, "CLASS2", false), 0);
}

}  // namespace
}  // namespace tb::test
