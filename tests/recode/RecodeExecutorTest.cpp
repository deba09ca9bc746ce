// Computing recoded variables in a data set: values land at each case's slot whatever the
// case order and free slots, bounds follow a full run, one message per run, and a cancelled
// run writes nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "RecodeFixture.h"
#include "datastore/CaseReaders.h"
#include "datastore/CaseValueFixture.h"
#include "datastore/CaseWriters.h"
#include "recode/RecodeEngine.h"
#include "recode/RecodeExecutor.h"
#include "recode/RecodeValues.h"

namespace tb::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Values are read back as floats, so missing data is compared in its float form. Writing goes
// through double, and Fill therefore swaps this for kMissingD.
constexpr float FM = kMissing;

// Both ways of asking a run to stop are set: Step returns 1 and Cancelled is true from the start.
class CancelAtOnce final : public ProgressSink {
public:
    void Start(long, std::string_view) override {}
    int Step(long) override { return 1; }
    bool Cancelled() const override { return true; }
    void Finish() override {}
};

// The source is variable 1 and the target variable 2 throughout. Fill has to be called before
// anything else in a test, since it makes the file, both variables, the target's record and the
// selection.
class RecodeExecutorTest : public CaseValueTest {
protected:
    // Capacity 10; cases stored by `shape`; source values by logical case.
    void Fill(const CaseOrderShape& shape, const std::vector<float>& byCase) {
        MakeFile(10, 6);
        source = AddVariable(StorageKind::Float32, 2);
        VarRecord rec;
        rec.kind = static_cast<std::int32_t>(StorageKind::Float32);
        rec.width = 2;
        rec.rangeCheck = -1;
        AddVariable(rec);
        // The order must be in place before the values are written, because each value goes to the
        // slot its case has in that order.
        ApplyOrder(shape);
        // The vector counts from 0 and cases from 1, hence the + 1.
        for (std::size_t c = 0; c < byCase.size(); ++c)
            ASSERT_EQ(PutCaseValue(f, source, shape.SlotOf(static_cast<std::int32_t>(c) + 1),
                                   byCase[c] == FM ? kMissingD : byCase[c]),
                      1);
        // The tests hand this record to RunRecode, which puts the new minimum and maximum into it.
        VarInfo info;
        ASSERT_EQ(GetVarRecord(f, info, target, 2), 0);
        sel->listed = 1;
        sel->vars[1] = source;
    }
    // The result is in order of logical case, wherever the values are stored, so tests can list
    // what they expect case by case.
    std::vector<float> Values(int v) {
        VarInfo info;
        EXPECT_EQ(GetVarInfo(f, info, v), 0);
        std::vector<float> out(static_cast<std::size_t>(f.header.NumCases()));
        EXPECT_EQ(GetCaseFloats(f, info, 1, f.header.NumCases(), out), 1);
        return out;
    }
    // The kind is a parameter because z-scores use the same payload as the plain transformations.
    RecodeInfo Transform(std::int32_t kind, std::int32_t type) {
        RecodeInfo r = MakeRecode(kind, {1}, {}, {1});
        r.Payload<TransformRecodeInfo>()->type = type;
        return r;
    }
    VarInfo source;
    VarRecord target;
    std::unique_ptr<CaseMatrix> sel = std::make_unique<CaseMatrix>();
};

TEST_F(RecodeExecutorTest, ValuesFollowTheirCasesThroughOrderAndFreeSlots) {
    // The same five cases are stored in order, shuffled, and with slots 2 and 4 left free. The
    // expected values are the same for all three.
    const std::vector<CaseOrderShape> shapes{IdentityOrder(10, 5), ShuffledOrder(10, 5, 7),
                                             OrderWithFreeSlots(10, 5, {2, 4})};
    for (const CaseOrderShape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        Fill(shape, {1, 2, FM, -3, 4});
        RecodeInfo r = Transform(kRecodeTransform, kTransformSquare);
        ASSERT_EQ(RunRecode(f, r, target, *sel, 1, 5), 1);
        // The missing case stays missing and does not count towards the bounds, which run from 1
        // to 16.
        EXPECT_THAT(Values(2), ElementsAre(1, 4, FM, 9, 16));
        EXPECT_EQ(target.minimum, 1);
        EXPECT_EQ(target.maximum, 16);
        EXPECT_TRUE(reporter.Empty());
    }
}

TEST_F(RecodeExecutorTest, ZScoresOfTheTextbookCase) {
    // The eight values sum to 40, so the mean is 5. The squared deviations sum to 32, and 32 / 8 =
    // 4 gives a deviation of 2: the division is by n, not n - 1. The value 2 then becomes (2 - 5)
    // / 2 = -1.5.
    Fill(ShuffledOrder(10, 8, 3), {2, 4, 4, 4, 5, 5, 7, 9});
    RecodeInfo r = Transform(kRecodeZScore, kTransformZScore);
    // The mean and deviation are put into the recode first, and the run is then given that same
    // recode.
    ASSERT_TRUE(ComputeTransformStats(f, r, 1));
    EXPECT_DOUBLE_EQ(r.Payload<TransformRecodeInfo>()->mean, 5);
    EXPECT_DOUBLE_EQ(r.Payload<TransformRecodeInfo>()->deviation, 2);
    ASSERT_EQ(RunRecode(f, r, target, *sel, 1, 8), 1);
    EXPECT_THAT(Values(2), ElementsAre(-1.5f, -0.5f, -0.5f, -0.5f, 0, 0, 1, 2));
    EXPECT_EQ(RunRecode(f, r, target, *sel, 3, 3), 0);  // needs every case
}

TEST_F(RecodeExecutorTest, RanksAndLagsByLogicalCase) {
    // The highest value ranks first: 30 gets 1, the two 20s share places 2 and 3 as 2.5, and 10
    // gets 4. The missing case gets no rank.
    Fill(ShuffledOrder(10, 5, 11), {10, 20, 20, 30, FM});
    RecodeInfo rank = MakeRecode(kRecodeRank, {1}, {}, {1});
    *rank.Payload<RankRecodeInfo>() = {1, 0, {}};
    ASSERT_TRUE(RankRecode(f, rank, 1));
    ASSERT_EQ(RunRecode(f, rank, target, *sel, 1, 5), 1);
    EXPECT_THAT(Values(2), ElementsAre(4, 2.5f, 2.5f, 1, FM));
    RecodeInfo lag = MakeRecode(kRecodeTime, {1}, {}, {1});
    *lag.Payload<TimeRecodeInfo>() = {6, -1};
    // Each case takes the value of the logical case before it. Case 1 has none and is missing,
    // while case 5 gets 30 although its own source is missing.
    ASSERT_EQ(RunRecode(f, lag, target, *sel, 1, 5), 1);
    EXPECT_THAT(Values(2), ElementsAre(FM, 10, 20, 20, 30));
    *lag.Payload<TimeRecodeInfo>() = {3, 0};
    ASSERT_EQ(RunRecode(f, lag, target, *sel, 1, 5), 1);
    // The cubic trend is the case number cubed and does not look at the source, so case 5 gets 125
    // in spite of its missing value.
    EXPECT_THAT(Values(2), ElementsAre(1, 8, 27, 64, 125));
}

TEST_F(RecodeExecutorTest, SevenDigitsMakeMissingWithOneMessage) {
    // The target has two decimals, so 400 squared needs eight digits as 160000.00, and 500 squared
    // as many. Both become missing, but they share one message. The bounds then rest on the 9
    // alone.
    Fill(IdentityOrder(10, 4), {400, 500, 3, FM});
    RecodeInfo r = Transform(kRecodeTransform, kTransformSquare);
    ASSERT_EQ(RunRecode(f, r, target, *sel, 1, 4), 1);
    EXPECT_THAT(Values(2), ElementsAre(FM, FM, 9, FM));
    ASSERT_EQ(reporter.Entries().size(), 1u);
    EXPECT_EQ(reporter.Last().substr(0, 57),
              "At least one of the cases in variable 2 required more tha");
    EXPECT_EQ(target.minimum, 9);
    EXPECT_EQ(target.maximum, 9);
}

TEST_F(RecodeExecutorTest, OneCaseIsComputedAtItsSlot) {
    Fill(ShuffledOrder(10, 4, 5), {1, 2, 3, 4});
    // The run's limits are slots, so case 3 has to be turned into its slot first. Its result is
    // then read at index 2, as Values goes by case from 0.
    const std::int32_t slot = ShuffledOrder(10, 4, 5).SlotOf(3);
    RecodeInfo r = Transform(kRecodeTransform, kTransformCube);
    ASSERT_EQ(RunRecode(f, r, target, *sel, slot, slot), 1);
    EXPECT_EQ(Values(2)[2], 27);
}

TEST_F(RecodeExecutorTest, CancelledOrDamagedRunsWriteNothing) {
    Fill(IdentityOrder(10, 4), {1, 2, 3, 4});
    RecodeInfo r = Transform(kRecodeTransform, kTransformSquare);
    // A completed run first stores the squares, so there are values and bounds that a later run
    // could spoil.
    ASSERT_EQ(RunRecode(f, r, target, *sel, 1, 4), 1);
    const std::vector<float> before = Values(2);
    const VarRecord bounds = target;
    // Changing to cubes makes a stray write visible: case 2 would turn from 4 into 8.
    r.Payload<TransformRecodeInfo>()->type = kTransformCube;
    CancelAtOnce cancel;
    EXPECT_EQ(RunRecode(f, r, target, *sel, 1, 4, cancel), 0);
    EXPECT_EQ(Values(2), before);
    EXPECT_EQ(target, bounds);
    RecodeInfo sum = MakeRecode(kRecodeSum, {1}, {}, {1});
    sum.Payload<SumRecodeInfo>()->style = 9;
    EXPECT_EQ(RunRecode(f, sum, target, *sel, 1, 4), 0);
    // Exactly one message is expected, from the sum style, so the cancelled run before it must
    // have reported nothing.
    EXPECT_THAT(reporter.Texts(), ElementsAre(kSumStyleMessage));
    EXPECT_EQ(Values(2), before);
    ExpectSound();
}

TEST_F(RecodeExecutorTest, RefreshRecomputesADependentAfterItsSourceChanged) {
    Fill(ShuffledOrder(10, 3, 2), {1, 2, 3});
    RecodeEngine engine;
    // The dependency and the stored recode both come before the refresh: the first ties variable 2
    // to its source, and the second says how to compute it.
    ASSERT_EQ(engine.AddDependent(f, 1, 2), 1);
    ASSERT_EQ(engine.PutRecode(f, Transform(kRecodeTransform, kTransformSquare), 2, false), 1);
    RecodeExecutor executor;
    ASSERT_EQ(engine.RefreshRecodes(f, CaseMatrix{}, false, 1, &executor), 1);
    EXPECT_THAT(Values(2), ElementsAre(1, 4, 9));
    // Only the source of case 2 changes, from 2 to 5, so its square goes from 4 to 25 and the
    // other cases keep their values.
    ASSERT_EQ(PutCaseValue(f, source, ShuffledOrder(10, 3, 2).SlotOf(2), 5.0), 1);
    ASSERT_EQ(engine.RefreshRecodes(f, CaseMatrix{}, false, 1, &executor), 1);
    EXPECT_THAT(Values(2), ElementsAre(1, 25, 9));
    VarInfo info;
    VarRecord rec;
    // The record is read again from the file, because the fixture's own target is a copy taken in
    // Fill and was not passed to the refresh.
    ASSERT_EQ(GetVarRecord(f, info, rec, 2), 0);
    EXPECT_EQ(rec.maximum, 25);  // the run's bounds written back
    EXPECT_TRUE(reporter.Empty());
}

}  // namespace
}  // namespace tb::test
