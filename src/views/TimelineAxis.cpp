/*
 * Chooses the steps of the time axis that carry a label, turns a click's pixel into a step, and
 * turns a step into the current event. Events are searched by position on the band, and EventAt
 * maps a position to an event index, through the order list when one is used. The search in
 * SelectTimelineEvent needs start steps that do not fall from one position to the next.
 */
#include "views/TimelineAxis.h"

#include <cmath>
#include <string>

#include "platform/CNumber.h"
#include "platform/Reporter.h"

namespace tb {
namespace {

bool Contains(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}

bool Multiple(long long v, long long of) {
    return v % of == 0;
}

// A range under 10 labels just its two ends. As k is whole, limits such as 2.5 and 8.5 match no
// step, and LabelledTimeSteps falls back to steps 2 and 8.
bool StepLabelled(const TimelineData& d, int k, float xMin, float xMax) {
    const float range = xMax - xMin;
    const std::string label = d.StepLabel(k);
    // Step 1 is firstYear itself: with firstYear 1990, step 11 is 2000 and passes the test for
    // multiples of 10.
    const long long year = static_cast<long long>(d.firstYear) + k - 1;
    const long long fromMin = static_cast<long long>(k - xMin);
    if (range < 10) return k == xMin || k == xMax;
    if (range <= 200) {
        switch (d.timeUnit) {
            case 1:
                return Contains(label, "/01/");
            case 3:
                return Multiple(year, 10);
            case 4:
                return Contains(label, "0:1") || Contains(label, "2:1") || Contains(label, "4:1") ||
                       Contains(label, "6:1") || Contains(label, "8:1");
            case 5:
                return Contains(label, ":01");
            case 6:
                return Multiple(fromMin, 10);
            default:
                return false;
        }
    }
    if (range <= 1000) {
        switch (d.timeUnit) {
            case 1:
                return Contains(label, "01/01/");
            case 3:
                return Multiple(year, 100);
            case 4:
                return Contains(label, "0:1");
            case 5:
                return Contains(label, "0:01") || Contains(label, "5:01");
            case 6:
                return Multiple(fromMin, 100);
            default:
                return false;
        }
    }
    return false;
}

int EventAt(const TimelineData& d, int position) {
    return d.useOrderList ? d.orderList[std::size_t(position)] : position;
}

bool ValidEvent(const TimelineData& d, int e) {
    return e >= 0 && e < d.eventCount && e < kTimelineEvents;
}

int StartOf(const TimelineData& d, int position) {
    const int e = EventAt(d, position);
    // An index outside the event arrays reads as step 0 and never reaches them.
    return ValidEvent(d, e) ? d.startStep[std::size_t(e)] : 0;
}

int EndOf(const TimelineData& d, int position) {
    const int e = EventAt(d, position);
    return ValidEvent(d, e) ? d.endStep[std::size_t(e)] : 0;
}

}  // namespace

std::vector<int> LabelledTimeSteps(const TimelineData& data, float xMin, float xMax) {
    std::vector<int> steps;
    for (int k = static_cast<int>(std::trunc(xMin)); k <= xMax; ++k)
        if (StepLabelled(data, k, xMin, xMax)) steps.push_back(k);
    if (steps.empty()) {
        steps.push_back(static_cast<int>(xMin));
        // When both limits truncate to the same step, it is listed once.
        if (static_cast<int>(xMax) != steps.front()) steps.push_back(static_cast<int>(xMax));
    }
    return steps;
}

int TimelineStepAt(int x, int plotLeft, int plotRight, float xMin, float xRange) {
    if (plotRight == plotLeft) return static_cast<int>(xMin);
    // The added 0.5 rounds to the nearest step. With a plot from 100 to 300, xMin 1 and xRange 10,
    // x = 151 gives 2.55 + 0.5 = 3.05, so 3 steps past xMin: step 4.
    const double offset = double(x - plotLeft) / (plotRight - plotLeft) * xRange + 0.5;
    return static_cast<int>(std::trunc(std::trunc(offset) + xMin));
}

int SelectTimelineEvent(TimelineData& data, int k, int& lastStep) {
    if (k == lastStep) return 0;
    const int count = std::min(data.eventCount, kTimelineEvents);
    int found = -1;
    if (count > 0) {
        // The last event that starts at or before k (the first event when none does).
        int p = count - 1;
        while (p > 0 && StartOf(data, p) > k) --p;
        found = EventAt(data, p);
        if (k != StartOf(data, p) && k != EndOf(data, p)) {
            int q = p;
            while (q < count - 1 && EndOf(data, q) < k) ++q;
            if (EndOf(data, q) >= k) {
                found = EventAt(data, q);
                k = StartOf(data, q);
            } else {
                // The message leaves found alone, so the event at p still becomes current.
                data.message = "No events for " + data.StepLabel(k);
                ReportMessage(data.message, {}, MsgIcon::Information);
            }
        }
    }
    lastStep = k;
    if (!ValidEvent(data, found)) return 0;
    data.currentEvent = found;
    return 1;
}

}  // namespace tb
