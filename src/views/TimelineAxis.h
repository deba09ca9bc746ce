// The time axis of the historical-trends graph: which steps get a label (by the time unit
// and the range shown), and which event a click on the event band selects.
#pragma once

#include <vector>

#include "views/PlotRecords.h"

namespace tb {

// Steps trunc(xMin) ... xMax that get a label, grid line and long tick; when the rule labels
// none, the first and the last step.
std::vector<int> LabelledTimeSteps(const TimelineData& data, float xMin, float xMax);

// The step a click at x falls on.
int TimelineStepAt(int x, int plotLeft, int plotRight, float xMin, float xRange);

// Selects the event for a click on step k: an event starting or ending there, else the
// event covering it (k then moves to that event's start). A step after every event shows
// "No events for %s" with the step's label. 0 when k is the last step clicked or no valid
// event was found; otherwise the event becomes current and 1 is returned. lastStep becomes
// k either way (unless it equalled it).
int SelectTimelineEvent(TimelineData& data, int k, int& lastStep);

}  // namespace tb
