#include <gtest/gtest.h>

#include <functional>

#include "platform/CNumber.h"
#include "platform/RecordingReporter.h"
#include "views/TimelineAxis.h"

namespace tb {
namespace {

TimelineData Steps(int unit, int count, const std::function<std::string(int)>& label) {
    TimelineData d;
    d.timeUnit = unit;
    d.firstYear = 1901;
    d.stepLabels.push_back("");
    for (int k = 1; k <= count; ++k) d.stepLabels.push_back(label(k));
    return d;
}

TEST(TimelineAxisTest, LabelledStepsByUnitAndRange) {
    auto year = [](int k) { return std::to_string(1900 + k); };
    // Day/month/year of the first of each month.
    auto months = [](int k) {
        return CFormat("01/%02d/%d", (k - 1) % 12 + 1, 1990 + (k - 1) / 12);
    };
    auto quarters = [](int k) { return CFormat("%d:%d", 1990 + (k - 1) / 4, (k - 1) % 4 + 1); };
    struct Case {
        const char* name;
        TimelineData data;
        float xMin, xMax;
        std::vector<int> steps;
    };
    const Case cases[] = {
        {"range below 10: the ends", Steps(3, 20, year), 3, 9, {3, 9}},
        {"years, decades", Steps(3, 60, year), 1, 60, {10, 20, 30, 40, 50, 60}},
        {"years over 1000 steps: centuries", Steps(3, 400, year), 1, 400, {100, 200, 300, 400}},
        {"months: each first of January", Steps(1, 40, months), 1, 40, {1, 13, 25, 37}},
        {"quarters: first quarter of even years",
         Steps(4, 40, quarters),
         1,
         40,
         {1, 9, 17, 25, 33}},
        {"unit 6: every tenth step from the start", Steps(6, 50, year), 3, 50, {3, 13, 23, 33, 43}},
        {"unit 2: none, so the ends", Steps(2, 50, year), 1, 50, {1, 50}},
        {"more than 1000 steps: the ends", Steps(3, 1200, year), 1, 1200, {1, 1200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LabelledTimeSteps(c.data, c.xMin, c.xMax), c.steps);
    }
}

class TimelineEventTest : public ::testing::Test {
protected:
    // Events 0: steps 3-6, 1: 10-12, 2: 15-15, stored in order of their start.
    void SetUp() override {
        data = Steps(3, 30, [](int k) { return std::to_string(1900 + k); });
        data.hasEvents = 1;
        data.eventCount = 3;
        const int starts[] = {3, 10, 15};
        const int ends[] = {6, 12, 15};
        for (int e = 0; e < 3; ++e) {
            data.startStep[std::size_t(e)] = std::int16_t(starts[e]);
            data.endStep[std::size_t(e)] = std::int16_t(ends[e]);
        }
    }
    TimelineData data;
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
};

TEST_F(TimelineEventTest, ClickSelectsByStartEndOrCoveringStep) {
    struct Case {
        const char* name;
        int k;
        int event;
        int lastStep;
    };
    const Case cases[] = {
        {"start of event 1", 10, 1, 10},
        {"end of event 0", 6, 0, 6},
        {"inside event 1: its start", 11, 1, 10},
        {"before the first event", 1, 0, 3},
        {"between events: the next one", 8, 1, 10},
        {"one-step event", 15, 2, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int last = 0;
        data.currentEvent = -1;
        EXPECT_EQ(SelectTimelineEvent(data, c.k, last), 1);
        EXPECT_EQ(data.currentEvent, c.event);
        EXPECT_EQ(last, c.lastStep);
    }
    EXPECT_TRUE(reporter.Empty());
}

TEST_F(TimelineEventTest, StepAfterTheLastEventHasNoEvents) {
    int last = 0;
    data.currentEvent = 0;
    EXPECT_EQ(SelectTimelineEvent(data, 20, last), 1);  // the last walked event stays found
    EXPECT_EQ(reporter.Last(), "No events for 1920");
    EXPECT_EQ(data.message, "No events for 1920");
    EXPECT_EQ(last, 20);
    EXPECT_EQ(SelectTimelineEvent(data, 20, last), 0);  // the same step again
}

TEST_F(TimelineEventTest, OrderListNamesTheEvents) {
    // Stored as 1, 2, 0; the order list walks them by start.
    std::swap(data.startStep[0], data.startStep[2]);
    std::swap(data.endStep[0], data.endStep[2]);
    std::swap(data.startStep[0], data.startStep[1]);
    std::swap(data.endStep[0], data.endStep[1]);
    data.useOrderList = 1;
    data.orderList[0] = 2;
    data.orderList[1] = 0;
    data.orderList[2] = 1;
    int last = 0;
    EXPECT_EQ(SelectTimelineEvent(data, 11, last), 1);
    EXPECT_EQ(data.currentEvent, 0);
    EXPECT_EQ(data.startStep[0], 10);
    EXPECT_EQ(TimelineStepAt(1500, 1000, 2000, 1, 10), 6);  // 5 + 0.5 truncated, from 1
}

}  // namespace
}  // namespace tb
