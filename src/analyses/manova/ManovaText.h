// What the MANOVA views say and show, apart from their windows: the titles, the text above
// each table, the cells of the analysis-of-variance and means tables, the control pages and
// the panel that opens first.
#pragma once

#include <string>
#include <vector>

#include "analyses/manova/ManovaResults.h"

namespace tb {

struct CaseMatrix;
struct DataSetFile;

inline constexpr int kManovaGraphPanel = 29;
inline constexpr int kManovaAnovaPanel = 30;
inline constexpr int kManovaMeansPanel = 31;

inline constexpr char kManovaAnovaTitle[] = "MANOVA:  Analysis of Variance";
inline constexpr char kManovaGraphTitle[] = "MANOVA:  Graph of Means";

// The data set's part of the text above the tables.
struct ManovaHeader {
    std::string subset;        // GetSubsetText, empty without conditions
    std::string weightName;    // empty without a weight variable
    std::string missingNames;  // GetMissingNamesText, empty in presentation mode
};
ManovaHeader ManovaHeaderOf(DataSetFile& f, const CaseMatrix& setup, bool presentation);

// One cell of a table: nothing, a text, or a number with its decimals (NaN shows nothing).
struct ManovaCell {
    enum Kind { Empty, Text, Number } kind = Empty;
    std::string text;
    double value = 0;
    int decimals = 0;
    int flags = 0;  // outputflag bits
};
struct ManovaTableText {
    std::vector<std::string> headings;  // one per column
    std::vector<std::vector<ManovaCell>> rows;
};

// Panel 29 "Summary" when the second factor has fewer than 13 categories (or there is only
// one factor), else panel 30.
int ManovaFirstPanel(const ManovaResults& r);
// "Control\n<page + 1> of <pages>".
std::string ManovaPageText(int page, int pages);
// Category (0-based) of each control factor 1 .. W-2 on the page.
std::vector<int> ManovaPageCategories(const ManovaResults& r, int page);

// The text above the analysis-of-variance table and the table itself.
std::string ManovaAnovaText(const ManovaResults& r, const ManovaHeader& h);
ManovaTableText ManovaAnovaTable(const ManovaResults& r, int decimals);

// "MANOVA:  Means of dependent variable <name>".
std::string ManovaMeansTitle(const ManovaResults& r);
// The text above the means table (page r.currentPage) and the table.
std::string ManovaMeansText(const ManovaResults& r, const ManovaHeader& h, int decimals);
ManovaTableText ManovaMeansTable(const ManovaResults& r, int decimals);

}  // namespace tb
