// Messages of the graphs' case search, shared by every graph that finds and removes cases.
#pragma once

namespace tb {

// A chosen case that the graph never had: a missing value, a zero weight, outside the subset.
inline constexpr char kNoCaseDataMessage[] = "No data for this case.";
// A chosen case the user took out with Remove; choosing the variables again brings it back.
inline constexpr char kRemovedCaseMessage[] =
    "This case was removed from the analysis with Remove. Change Variables brings the removed "
    "cases back.";

inline const char* ChosenCaseMessage(bool removed) {
    return removed ? kRemovedCaseMessage : kNoCaseDataMessage;
}

}  // namespace tb
