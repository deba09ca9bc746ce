// What the analysis-of-covariance task says and shows apart from its windows: messages, the
// lines above its tables, the tables of tests and equations, and the text beside a case
// selected on the graph.
#pragma once

#include <string>
#include <vector>

#include "analyses/covariance/CovarCompute.h"
#include "analyses/anova/AnovaReport.h"

namespace tb {

inline constexpr char kCovarCaption[] = "Covariance Analysis";
inline constexpr char kCovarMemoryMessage[] =
    "Not enough memory to build Scatter Plots from this file (too many cases)";
inline constexpr char kCovarNamesMemoryMessage[] =
    "Not enough memory available for Case Names in Scatterplot Task.";
inline constexpr char kCovarTooFewMessage[] = "Too Few Cases";
inline constexpr char kCovarNoNamesMessage[] = "No case names.";
inline constexpr char kCovarNoMoreDeletionsMessage[] = "No more deletions allowed.";
inline constexpr char kCovarAnovaTitle[] = "Covariance Analysis:  Analysis of Variance";
inline constexpr char kCovarEquationsTitle[] =
    "Covariance Analysis:  Equations by level of the control variable";

// What the lines above both tables read besides the results.
struct CovarHeader {
    std::string dependent, independent, control;
    std::vector<std::string> setupLines;  // subset, weight and missing-name lines
};

// "Analysis of Covariance", N and Missing, the three variables, then the setup lines.
std::vector<std::string> CovarCommonLines(const CovarStats& s, const CovarHeader& h);
// Each test's heading and "F = %s \t Prob. = %s" ("not computable" for a test without one).
std::vector<std::string> CovarTestLines(const CovarStats& s, int decimals);

// The analysis-of-variance table: 5 columns, 7 rows, empty cells as empty texts.
AnovaTable CovarAnovaTable(const CovarStats& s, int decimals);
// The equations: one row per kept category in order, K rows in all (the rest empty).
AnovaTable CovarEquationsTable(const CovarStats& s, const std::vector<std::string>& labels,
                               int decimals);

// The text beside a selected case, top to bottom: "Multiple Cases(%d)" when more than one
// case lies at its point, its label, X and Y in their variables' decimals, its category.
struct CovarCaseInput {
    int casesAtPoint = 1;
    std::string label;
    double x = 0, y = 0;
    int xDecimals = 0, yDecimals = 0;
    std::string category;
};
std::vector<std::string> CovarCaseLines(const CovarCaseInput& in);

}  // namespace tb
