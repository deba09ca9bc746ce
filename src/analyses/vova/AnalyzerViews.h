// The Vova-Zozorazo's choices outside the sentences: which variable the dialog accepts, the
// dialog bar of demographic views and what its buttons select.
#pragma once

#include <string>
#include <vector>

#include "analyses/vova/AnalyzerData.h"

namespace tb {

inline constexpr int kAnalyzerPanel = 19;
inline constexpr int kAnalyzerBar = 152;
inline constexpr int kAnalyzerDialog = 151;
inline constexpr int kAnalyzerPrintDialog = 446;
inline constexpr int kSummaryButton = 1282;
inline constexpr int kFirstViewButton = 1283;  // view k is button 1283 + k
inline constexpr int kLastViewButton = 1297;
inline constexpr char kAnalyzerCaption[] = "Vova-Zozorazo";
inline constexpr char kNotAnalyzerFile[] =
    "This task can only be used with data files designed for Vova-Zozorazo, such as the "
    "sample TITANIC.tb4.";
inline constexpr char kAnalyzerReadProblem[] = "Problem reading analyzer data.";
inline constexpr char kNoDependents[] =
    "File has Independent analyzer variables but no dependent variables.";
inline constexpr char kNotEnabled[] =
    "This variable has not been enabled for use with Vova-Zozorazo.";

struct BarButton {
    int id = 0;
    std::string text;
    bool visible = false;
    bool checked = false;
};

// "Summary" and one button per view slot (1283..1297): the views' names, shown for the
// record's entries only; checked exactly for the current selection.
std::vector<BarButton> AnalyzerBarButtons(const AnalyzerData& d);

// A bar command: view = command - 1283 (-1 "Summary"), ignored below -1 or at or beyond the
// entry count. A view gets its sentences and table built; "Summary" builds every view not yet
// built. Returns 1 when taken, 0 when ignored.
int SelectAnalyzerView(AnalyzerData& d, int command);

// Why variable n cannot be chosen in the dialog (numeric, enabled for the Vova-Zozorazo by
// its phrases, few enough categories), or empty when it can.
std::string AnalyzerChoiceProblem(DataSetFile& f, int n);

// Loading for a task start: the record for the data set and the task's setup, its entries
// read. Null after telling the user why not (a file not designed for the task, or settings
// that cannot be read).
std::unique_ptr<AnalyzerData> LoadAnalyzerData(DataSetFile& f, const CaseMatrix& setup);

}  // namespace tb
