/*
 * Tests the time texts and estimates behind a progress display, using a settable clock in place of
 * real time. The fixture starts at 1000 seconds and moves time by offsets from there, so expected
 * texts follow from simple arithmetic. Start must come before the steps, since elapsed time counts
 * from it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "shell/ProgressClock.h"

namespace tb {
namespace {

TEST(FormatElapsed, Table) {
    // Fractions of a second are cut off, and negative times read as zero. Minutes gain a leading
    // zero from 60 seconds on, but a zero minute after an hour stays a single digit: 3600 gives
    // 1:0:00, 3725 gives 1:02:05.
    const std::vector<std::pair<double, const char*>> cases = {
        {0, "0:00"},       {0.9, "0:00"},      {59, "0:59"},    {59.99, "0:59"},  {60, "01:00"},
        {61, "01:01"},     {90, "01:30"},      {3599, "59:59"}, {3600, "1:0:00"}, {3605, "1:0:05"},
        {3725, "1:02:05"}, {36000, "10:0:00"}, {-3, "0:00"},
    };
    for (const auto& [seconds, text] : cases) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(FormatElapsed(seconds), text);
    }
}

// A clock the test sets.
struct ClockFixture : ::testing::Test {
    // Declared before the clock, whose lambda reads it, so it already has a value when the clock
    // is constructed.
    double now = 1000;
    ProgressClock clock{[this] { return now; }};

    ProgressReading StepAt(double t, double fraction) {
        now = 1000 + t;
        return clock.Step(fraction);
    }
    void Expect(const ProgressReading& r, int bar, const char* elapsed, const char* remaining) {
        EXPECT_EQ(r.barPosition, bar);
        EXPECT_EQ(r.elapsed, elapsed);
        EXPECT_EQ(r.remaining, remaining);
    }
};

TEST_F(ClockFixture, FirstStepEstimatesFromTheStart) {
    clock.Start();
    // A quarter done in 10 seconds leaves three quarters, hence 30 more.
    Expect(StepAt(10, 0.25), 25, "0:10", "0:30");
    Expect(StepAt(20, 0.5), 50, "0:20", "0:20");
}

TEST_F(ClockFixture, EstimatePhaseCountsOnlyProgressSinceItsBase) {
    clock.Start();
    StepAt(10, 0.1);
    now = 1020;
    clock.SetEstimateBase(0.5);
    // Elapsed time still runs from Start. The phase took 10 seconds for 0.25, and 0.25 remains, so
    // 10 seconds are left.
    Expect(StepAt(30, 0.75), 75, "0:30", "0:10");
}

TEST_F(ClockFixture, FractionAboveOneEstimatesWithOne) {
    clock.Start();
    // Only the estimate is capped; the bar position passes 100.
    Expect(StepAt(8, 1.5), 150, "0:08", "0:00");
}

TEST_F(ClockFixture, ZeroRestartsTheClockAndEndsThePhase) {
    clock.Start();
    now = 1020;
    clock.SetEstimateBase(0.5);
    Expect(StepAt(30, 0), 0, " ", " ");
    // Time now counts from the zero step at 30. Had the base of 0.5 survived, this step would show
    // no progress and a blank estimate.
    Expect(StepAt(34, 0.5), 50, "0:04", "0:04");  // no phase any more
    Expect(StepAt(35, -0.1), -10, " ", " ");
}

// No progress since the phase began (or a phase that begins at the end) gives no
// estimate, never a division by zero.
TEST_F(ClockFixture, NoProgressSinceThePhaseShowsTheBlank) {
    const std::vector<std::pair<double, double>> cases = {{0.5, 0.5}, {0.5, 0.4}, {1, 1}, {1.2, 1}};
    for (const auto& [base, fraction] : cases) {
        SCOPED_TRACE(testing::Message() << base << " then " << fraction);
        now = 1000;
        clock.Start();
        now = 1020;
        clock.SetEstimateBase(base);
        Expect(StepAt(25, fraction), int(fraction * 100), "0:25", " ");
    }
}

TEST_F(ClockFixture, FinishKeepsTheTotalTime) {
    clock.Start();
    now = 1000 + 3725;
    clock.Finish();
    // The total is in plain seconds, and needs no Step before Finish.
    EXPECT_EQ(clock.Elapsed(), 3725);
}

}  // namespace
}  // namespace tb
