#include "analyses/manova/ManovaText.h"

#include <algorithm>
#include <cmath>

#include "datastore/CaseMatrix.h"
#include "datastore/DataSetFile.h"
#include "datastore/DescriptionTexts.h"
#include "datastore/NameCache.h"
#include "grid/OutputTable.h"
#include "platform/CNumber.h"

namespace tb {

namespace {

constexpr int kWideCategories = 13;
constexpr const char* kMethods[] = {"Method:  Experimental", "Method:  Hierarchical",
                                    "Method:  Independent"};

ManovaCell Text(std::string s) {
    ManovaCell c;
    c.kind = ManovaCell::Text;
    c.text = std::move(s);
    return c;
}

ManovaCell Number(double v, int decimals) {
    ManovaCell c;
    if (!std::isfinite(v)) return c;
    c.kind = ManovaCell::Number;
    c.value = v;
    c.decimals = decimals;
    return c;
}

std::string CountsLine(const ManovaResults& r) {
    return CFormat("N: %.0f          Missing: %.0f", r.n, r.missing);
}

const std::string& Label(const ManovaResults& r, int f, int category) {
    return r.labels[std::size_t(f)][std::size_t(category + 1)];
}

// The sums of one page: cell (row, col) of the page's block, row = category of factor W-1.
struct PageCells {
    int rows = 1, cols = 1, first = 0;
    double Weight(const ManovaResults& r, int row, int col) const {
        return r.cellWeight[std::size_t(first + row * cols + col)];
    }
    double Sum(const ManovaResults& r, int row, int col) const {
        return r.cellSum[std::size_t(first + row * cols + col)];
    }
};

PageCells PageOf(const ManovaResults& r) {
    PageCells p;
    const int w = r.factors;
    p.cols = r.categories[std::size_t(w - 1)];
    p.rows = w > 1 ? r.categories[std::size_t(w - 2)] : 1;
    p.first = (w > 2 ? r.currentPage : 0) * r.cellsPerPage;
    return p;
}

void AddMeanAndCount(std::vector<std::vector<ManovaCell>>& rows, int at, int col, double weight,
                     double sum, int decimals) {
    if (weight > 0) rows[std::size_t(at + 1)][std::size_t(col)] = Number(sum / weight, decimals);
    rows[std::size_t(at + 2)][std::size_t(col)] = Number(weight, 0);
}

}  // namespace

ManovaHeader ManovaHeaderOf(DataSetFile& f, const CaseMatrix& setup, bool presentation) {
    ManovaHeader h;
    if (setup.conditions > 0) GetSubsetText(f, setup, h.subset, presentation);
    if (const int w = f.header.WeightVar(); w > 0) GetVarName(f, w, h.weightName);
    if (!presentation && f.missingNamesPresent) GetMissingNamesText(f, h.missingNames, true);
    return h;
}

int ManovaFirstPanel(const ManovaResults& r) {
    if (r.factors < 2) return kManovaGraphPanel;
    return r.categories[1] < kWideCategories ? kManovaGraphPanel : kManovaAnovaPanel;
}

std::string ManovaPageText(int page, int pages) {
    return CFormat("Control\n%1d of %1d", page + 1, pages);
}

std::vector<int> ManovaPageCategories(const ManovaResults& r, int page) {
    std::vector<int> c(std::size_t(std::max(0, r.factors - 2)));
    for (int f = int(c.size()) - 1; f >= 0; --f) {
        const int k = r.categories[std::size_t(f)];
        c[std::size_t(f)] = page % k;
        page /= k;
    }
    return c;
}

std::string ManovaAnovaText(const ManovaResults& r, const ManovaHeader& h) {
    std::string t = "Multiple Analysis Of Variance\r\n" + CountsLine(r) + "\r\n";
    t += kMethods[std::clamp(r.method, 0, 2)];
    t += "\r\nDependent Variable: " + r.DependentName() + " \t\r\n";
    if (!h.subset.empty()) t += h.subset + "\r\n";
    if (!h.weightName.empty()) t += "Weight Variable:    " + h.weightName + "\r\n";
    if (!h.missingNames.empty()) t += h.missingNames + "\r\n";
    return t;
}

ManovaTableText ManovaAnovaTable(const ManovaResults& r, int decimals) {
    ManovaTableText t;
    t.headings = {"Source", "Sum of Squares", "DF", "Mean Square", "F", "Prob."};
    auto blank = [&t] { t.rows.emplace_back(6); };
    for (const ManovaRow& row : r.rows) {
        const bool total = row.kind == ManovaRowKind::MainTotal ||
                           row.kind == ManovaRowKind::TwoWayTotal ||
                           row.kind == ManovaRowKind::ThreeWayTotal;
        if (total && !t.rows.empty()) blank();
        if (row.kind == ManovaRowKind::Explained || row.kind == ManovaRowKind::Residual ||
            row.kind == ManovaRowKind::Total)
            blank();
        std::vector<ManovaCell> cells = {Text(row.label), Number(row.ss, decimals),
                                         Number(row.df, 0), Number(row.ms, decimals)};
        const bool tested = row.kind != ManovaRowKind::Residual && row.kind != ManovaRowKind::Total;
        cells.push_back(tested ? Number(row.f, decimals) : Text(" "));
        ManovaCell prob = tested ? Number(row.prob, decimals) : Text(" ");
        prob.flags = outputflag::kFixedDecimals;
        cells.push_back(std::move(prob));
        t.rows.push_back(std::move(cells));
    }
    return t;
}

std::string ManovaMeansTitle(const ManovaResults& r) {
    return "MANOVA:  Means of dependent variable " + r.DependentName();
}

std::string ManovaMeansText(const ManovaResults& r, const ManovaHeader& h, int decimals) {
    std::string t = "Means of dependent variable " + r.DependentName() + "\r\n";
    t += h.subset;
    if (!h.weightName.empty()) t += "\r\nWeight Variable:    " + h.weightName;
    if (!h.missingNames.empty()) {
        if (!t.empty() && t.back() != '\n') t += "\r\n";
        t += h.missingNames + "\r\n";
    }
    const double mean = r.n > 0 ? r.sumDependent / r.n : 0.0;
    t += "\r\n" + CFormat("Overall Mean:  %.*f", decimals, mean) + "\r\n\r\n";
    t += CountsLine(r) + "\r\n\r\n";
    const std::vector<int> page = ManovaPageCategories(r, r.currentPage);
    for (int f = r.factors - 1; f >= 0; --f) {
        if (f == r.factors - 1)
            t += "Column variable: " + r.FactorName(f);
        else if (f == r.factors - 2)
            t += "Row variable: " + r.FactorName(f);
        else
            t += CFormat("Control #%d: %s - %s", f + 1, r.FactorName(f).c_str(),
                         Label(r, f, page[std::size_t(f)]).c_str());
        t += "\r\n";
    }
    return t;
}

ManovaTableText ManovaMeansTable(const ManovaResults& r, int decimals) {
    ManovaTableText t;
    const PageCells p = PageOf(r);
    const int w = r.factors;
    t.headings.push_back("");
    for (int c = 0; c < p.cols; ++c) t.headings.push_back(Label(r, w - 1, c));
    t.headings.push_back("All Columns");
    const int width = p.cols + 2;
    t.rows.assign(std::size_t(w > 1 ? 3 * p.rows + 3 : 3),
                  std::vector<ManovaCell>(std::size_t(width)));
    std::vector<double> colWeight(std::size_t(p.cols)), colSum(std::size_t(p.cols));
    for (int row = 0; row < p.rows; ++row) {
        const int at = 3 * row;
        if (w > 1) t.rows[std::size_t(at)][0] = Text(Label(r, w - 2, row));
        t.rows[std::size_t(at + 1)][0] = Text("Mean");
        t.rows[std::size_t(at + 2)][0] = Text("(N)");
        double rowWeight = 0, rowSum = 0;
        for (int c = 0; c < p.cols; ++c) {
            const double weight = p.Weight(r, row, c), sum = p.Sum(r, row, c);
            AddMeanAndCount(t.rows, at, c + 1, weight, sum, decimals);
            rowWeight += weight;
            rowSum += sum;
            colWeight[std::size_t(c)] += weight;
            colSum[std::size_t(c)] += sum;
        }
        AddMeanAndCount(t.rows, at, p.cols + 1, rowWeight, rowSum, decimals);
    }
    if (w > 1) {
        const int at = 3 * p.rows;
        t.rows[std::size_t(at)][0] = Text("All Rows");
        t.rows[std::size_t(at + 1)][0] = Text("Mean");
        t.rows[std::size_t(at + 2)][0] = Text("(N)");
        double all = 0, allSum = 0;
        for (int c = 0; c < p.cols; ++c) {
            AddMeanAndCount(t.rows, at, c + 1, colWeight[std::size_t(c)], colSum[std::size_t(c)],
                            decimals);
            all += colWeight[std::size_t(c)];
            allSum += colSum[std::size_t(c)];
        }
        AddMeanAndCount(t.rows, at, p.cols + 1, all, allSum, decimals);
    }
    return t;
}

}  // namespace tb
