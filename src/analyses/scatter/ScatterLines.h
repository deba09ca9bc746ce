// The scatterplot's pure parts outside the statistics: its ids, what stops a drawing, the
// texts under the plot and in the case box, and what the view's buttons do to the record's
// flags and removed cases.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analyses/scatter/ScatterStats.h"
#include "datastore/CaseMatrix.h"

namespace tb {

inline constexpr int kScatterTaskIndex = 5;
inline constexpr int kScatterPanel = 13;
inline constexpr int kScatterBar = 148;
inline constexpr int kScatterDialog = 142;
inline constexpr int kScatterDialogExhibra = 236;
inline constexpr char kScatterCaption[] = "Scatterplot";
inline constexpr char kScatterCaptionExhibra[] = "ScatterPlot";
inline constexpr char kScatterTitle[] = "Scatterplot";

// Dialog bar 148.
inline constexpr int kIdRegLine = 1061;
inline constexpr int kIdResiduals = 1062;
inline constexpr int kIdFindCase = 1064;
inline constexpr int kIdOutlier = 1065;
inline constexpr int kIdRemove = 1047;
inline constexpr int kIdRemoveOff = 1048;  // the disabled twin shown when nothing can go

inline constexpr char kScatterNoMemory[] =
    "Not enough memory to build Scatter Plots from this file (too many cases)";
inline constexpr char kScatterNoNameMemory[] =
    "Not enough memory available for Case Names in Scatterplot Task.";
inline constexpr char kTooFewCases[] = "Too Few Cases";
inline constexpr char kNoVariance[] = "One or more variables with No Variance";
inline constexpr char kNoResiduals[] = "No Error (all points on regression line)";
inline constexpr char kShowResidualsCaption[] = "Show Residuals";
inline constexpr char kNoCaseNames[] = "No case names.";
inline constexpr char kNoMoreDeletions[] = "No more deletions allowed.";

// Why the record cannot be drawn: too few valid cases, or X or Y without spread.
enum class ScatterProblem { None, TooFewCases, NoVariance };
ScatterProblem ScatterProblemOf(const ScatterStats& s);
// The message of a problem; empty for None.
const char* ScatterProblemText(ScatterProblem p);

// "r = 0.712**", then with showProbability "Prob. = 0.000", then "N = 50" and "Missing = 0",
// joined by five blanks (three in presentation mode). A probability of -1 (too few cases)
// earns no star, and "Too Few Cases" stands in place of the probability.
std::string ScatterStatsLine(const ScatterStats& s, int decimals, bool showProbability,
                             bool presentation);
// "Line Equation      Y   =   a   +   b X" with both in `decimals`.
std::string ScatterEquationLine(double intercept, double slope, int decimals);
// "[Subset]" and "[Weight]" as they apply, top to bottom.
std::vector<std::string> ScatterMarks(bool subset, bool weight);

// The case a view shows in its case box: the outlier or a picked case.
struct ScatterCase {
    std::int32_t caseNumber = 0;  // logical case number
    float y = 0, x = 0, weight = 0;
    std::string name;
    double rIfRemoved = 0;
    double probIfRemoved = -1;
};

struct ScatterCaseBox {
    std::string multiple;            // "Multiple Cases(3)" or empty
    std::string name;                // word-wrapped in two lines' height by the view
    std::vector<std::string> lines;  // X, Y, "New r Value", "if Removed", maybe "Prob."
};

// The box of case `c`: `atPoint` cases share its point; X and Y with their variables'
// decimals in width 10; r if removed with the star rule on its probability, which reads
// "Too Few Cases" when it is -1.
ScatterCaseBox MakeScatterCaseBox(const ScatterCase& c, int atPoint, int xDecimals, int yDecimals,
                                  int decimals, bool showProbability);

// The name of a case: its entry of `names` (index = case number), or "Case Number %d".
std::string ScatterCaseName(const std::vector<std::string>* names, std::int32_t caseNumber);
// The names of the cases in logical order (entry 0 empty) from the data set's case-name
// variable. False, and no names, when the file has none or its case order cannot be read
// or does not match its case count.
bool LoadScatterCaseNames(DataSetFile& f, std::vector<std::string>& names);
// What the tasks over a scatterplot's cases do first: room in `setup` for two columns of every
// case, then the case names. Without room: the warning `noMemory` (caption `caption`) and
// false. Names that do not fit in memory are told and left out.
bool PrepareScatterCases(DataSetFile& f, CaseMatrix& setup, std::vector<std::string>& names,
                         const char* noMemory, const char* caption);
// The record's outlier name: its case's name when the outlier is one of the `cases` cases,
// else "(no data)"; cut to the field.
void NameOutlier(ScatterStats& s, const std::vector<std::string>* names, std::int32_t cases);
// The outlier of the record as a shown case.
ScatterCase OutlierCase(const ScatterStats& s);
// r without the case and its one-tailed probability over N - w cases.
void FillIfRemoved(const ScatterStats& s, ScatterCase& c);

// What the bar shows for the record's flags.
struct ScatterBarState {
    bool caseChecked = false;
    bool outlierChecked = false;
    bool removeShown = false;  // 1047 shown, 1048 hidden
};
ScatterBarState ScatterBarOf(const ScatterStats& s);

// "Outlier": hides a shown outlier, else shows it and ends a case selection.
void ToggleOutlier(ScatterStats& s);

enum class RemoveOutcome { Nothing, Full, Removed };
// "Remove": the shown outlier, or else the selected case, joins the removed cases; the
// record is then computed again (pass 0) and both flags cleared. Full when 255 are out.
RemoveOutcome RemoveShownCase(ScatterStats& s, std::int32_t selectedCase);

}  // namespace tb
