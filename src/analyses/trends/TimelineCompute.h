// The historical-trends task without its windows: the case limit, the date range typed in
// the dialog, the chosen variables, the scan of the values and the record the plot reads.
// The cases of the data set are time steps; the case-name variable holds their dates.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/CaseMatrix.h"
#include "views/PlotRecords.h"

namespace tb {

struct DataSetFile;

inline constexpr int kTimelineTaskIndex = 11;
inline constexpr int kTimelinePanel = 23;
inline constexpr int kTimelineMaxCases = 30000;
inline constexpr int kTimelineMaxVars = 4;

inline constexpr std::string_view kTimelineCaption = "Historical Trends";
inline constexpr std::string_view kTimelineTooManyCases =
    "This task is limited to files with fewer than 30000 cases.";
inline constexpr std::string_view kTimelineNoVariable = "You must select at least one variable.";
inline constexpr std::string_view kTimelineStartOut =
    "Starting date out of range for this data file.";
inline constexpr std::string_view kTimelineEndOut = "Ending date out of range for this data file.";
inline constexpr std::string_view kTimelineNoPoints = "No data points within selected range.";
inline constexpr std::string_view kTimelineNoData =
    "No data for this variable.  Please choose another variable.";
inline constexpr std::string_view kTimelineNoVariance =
    "No variance in the variable(s) selected.  Please change variable selection.";
inline constexpr std::string_view kTimelineNoEventFile =
    "There is no event file available for this task -- the option to show events will not be "
    "available. Attach an event file with the event button of File Settings.";

// False after kTimelineTooManyCases when the data set has more than 30000 cases.
bool TimelineCasesAllowed(std::int32_t cases);

// The range of the dialog's "First:" and "Last:" dates as case numbers counted from case 1,
// dated `firstCaseText`. Both dates are checked (and put in normal form) first.
enum class RangeCheck { Ok, BadDate, StartOut, EndOut };
RangeCheck TimelineRange(int dateFormat, std::string_view firstCaseText, std::string& first,
                         std::string& last, std::int32_t cases, float& rangeFirst,
                         float& rangeLast);

// Keeps the first four chosen variables and appends the date variable as the last entry.
void KeepTimelineVariables(CaseMatrix& m, const VarInfo& dateVar);

struct TimelineScan {
    float maximum = -9999999;
    float minimum = 9999998;
    std::int32_t values = 0;
    std::int32_t firstWithValue = 9999998;
    std::int32_t lastWithValue = -9999999;
};

// Loads every case of the chosen variables (entries 1 ... n - 1; entry n is the date
// variable, whose column gets each case's number) and counts the values; the extremes and the
// cases with a value only within shownFirst ... shownLast. 1, or 0 when the cases could not be
// loaded.
int ScanVariableRanges(DataSetFile& f, CaseMatrix& m, std::int32_t shownFirst,
                       std::int32_t shownLast, TimelineScan& scan);

// What the graph shows: the requested range, the cases drawn and the value extremes.
struct TimelineState {
    float rangeFirst = 1;
    float rangeLast = 0;
    std::int32_t shownFirst = 1;
    std::int32_t shownLast = 0;
    TimelineScan scan;
};

// Scans and narrows the shown range to the cases with values. 1 when there are values with
// variance; 0 after kTimelineNoPoints, kTimelineNoData or kTimelineNoVariance (or when the
// cases could not be loaded).
int ComputeTimeline(DataSetFile& f, CaseMatrix& m, TimelineState& state);

// The case-name texts of cases 1 ... cases at [1] ... (entry 0 empty), trailing blanks cut;
// empty when they cannot be read.
std::vector<std::string> ReadDateTexts(DataSetFile& f, const VarInfo& dateVar);

// The record's series names, time unit, first year and step labels.
void FillTimelineSeries(const CaseMatrix& m, DataSetFile& f, int dateFormat,
                        std::vector<std::string> dateTexts, TimelineData& data);

}  // namespace tb
