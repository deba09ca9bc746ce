// What the ANOVA / t test task says and shows, apart from its windows: the titles of its
// panels, the checks after a computation, the checks of the independent variable, the lines
// and cells of the analysis-of-variance and means tables, and the vertical range of the graph.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "analyses/anova/Anova.h"
#include "grid/OutputTable.h"

namespace tb {

struct DataSetFile;

inline constexpr int kAnovaVariant = 9;   // one-way ANOVA
inline constexpr int kTTestVariant = 10;  // t test: the same analysis of two groups

inline constexpr char kAnovaNoDataMessage[] = "No data points (all missing)";
inline constexpr char kAnovaOneGroupMessage[] =
    "Independent Variable must have at least 2 non-empty categories";
inline constexpr char kAnovaConstantMessage[] =
    "Dependent Variable must have at least 2 non-empty categories";
inline constexpr char kAnovaSwitchQuestion[] =
    "Independent Variable must have exactly 2 categories for t Test. Would you like to proceed "
    "with standard ANOVA?";
inline constexpr char kAnovaDecimalMessage[] = "Independent Variable has a decimal point.";
inline constexpr char kAnovaRangeMessage[] =
    "Independent Variable has more than 30 categories (range is too large).";
inline constexpr char kAnovaMemoryMessage[] =
    "Not enough memory to build Anova Graphs from this file (too many cases)";
inline constexpr char kAnovaNamesMemoryMessage[] =
    "Not enough memory available for Case Names in Scatterplot Task.";
inline constexpr char kAnovaNoNamesMessage[] = "No case names.";
inline constexpr char kAnovaNoMoreDeletionsMessage[] = "No more deletions allowed.";
inline constexpr char kAnovaNotComputable[] = "not computable";
inline constexpr int kAnovaMaxCategories = 30;

// "ANOVA:  <panel>" or "t Test:  <panel>".
std::string AnovaTitle(int variant, std::string_view panel);
// The dialog's caption: "t Test" or "ANOVA".
const char* AnovaCaption(int variant);

// What a computation allows, checked in this order.
enum class AnovaCheck { Ok, NoData, OneGroup, ConstantDependent, NotTwoGroups };
AnovaCheck CheckAnovaResults(const AnovaResults& r, int variant);
// The message of a failed check (the question for NotTwoGroups); empty for Ok.
const char* AnovaCheckMessage(AnovaCheck check);

// Why a numeric variable cannot be the independent variable (decimals, more than 30
// categories), or empty.
std::string AnovaIndependentProblem(const VarInfo& info);

// One cell of a results table: a number with its decimals, or a text.
struct AnovaCell {
    bool number = false;
    double value = 0;
    int decimals = 0;
    std::string text;
    int flags = 0;  // outputflag bits

    static AnovaCell Number(double v, int d) { return {true, v, d, {}, 0}; }
    static AnovaCell Fixed(double v, int d) {
        return {true, v, d, {}, outputflag::kFixedDecimals};
    }
    static AnovaCell Text(std::string t) { return {false, 0, 0, std::move(t), 0}; }
    // The text the table shows (numbers as the output grid writes them).
    std::string Shown() const;
};

struct AnovaTable {
    std::string title;               // for printing and copying
    std::vector<std::string> lines;  // the text above the table
    std::string corner;              // heading of the row-heading column
    std::vector<std::string> columnHeadings;
    std::vector<std::string> rowHeadings;
    std::vector<std::vector<AnovaCell>> rows;
};

// What the tables read of the task besides the results.
struct AnovaTableInput {
    const AnovaResults* results = nullptr;
    int variant = kAnovaVariant;
    int decimals = 3;  // the results decimals of the statistical defaults
    std::string dependentName;
    std::string independentName;
    std::vector<std::string> setupLines;  // subset, weight and missing-name lines
    bool presentation = false;
    bool weighted = false;
    bool subset = false;
    // Means table rows: the independent variable's minimum, and the labels by category
    // position (label of category k at [k + 1]) when labelsPresent.
    int groupMinimum = 0;
    bool labelsPresent = false;
    std::vector<std::string> groupLabels;
};

// The subset description, the weight line and the missing-name description of a setup.
std::vector<std::string> AnovaSetupLines(DataSetFile& f, const CaseMatrix& setup,
                                         bool presentation);

AnovaTable BuildAnovaTable(const AnovaTableInput& in);
AnovaTable BuildMeansTable(const AnovaTableInput& in);
// "Difference of means across groups is [NOT ]statistically significant (Prob. = p)".
std::string SignificanceSentence(double prob, int decimals);

// The graph's vertical range: every used value and each non-empty category's mean plus and
// minus its standard deviation.
struct AnovaYRange {
    double low = 0;
    double high = 0;
};
AnovaYRange AnovaGraphRange(const AnovaResults& r);

}  // namespace tb
