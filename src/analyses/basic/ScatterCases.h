// What the X-Y graphs share: the cases the user took out, the weighted sums of a pair of
// variables, the correlation with some cases taken out, and the count of cases at a point.
// The scatterplot, the analysis-of-variance, covariance and curve-fitting graphs use them.
// Cases are read block by block from a CaseBlockSource into the graph's setup; a removed case
// is read with its Y made missing, so it counts as missing everywhere.
#pragma once

#include <array>
#include <cstdint>

#include "datastore/CaseBlockSource.h"
#include "datastore/CaseMatrix.h"

namespace tb {

inline constexpr int kMaxRemovedCases = 255;

// The cases taken out of a graph, by logical case number, kept in ascending order.
class RemovedCases {
public:
    int Count() const { return count_; }
    bool Empty() const { return count_ == 0; }
    std::int32_t operator[](int i) const { return cases_[static_cast<std::size_t>(i)]; }
    bool Contains(std::int32_t logicalCase) const;
    // False when the case is already there or the list holds kMaxRemovedCases.
    bool Add(std::int32_t logicalCase);
    void Clear() { count_ = 0; }

private:
    std::array<std::int32_t, kMaxRemovedCases> cases_{};
    int count_ = 0;
};

// Weighted sums of an X-Y pair over its valid cases.
struct PairSums {
    double n = 0;  // sum of weights
    double sumX = 0, sumXX = 0, sumY = 0, sumYY = 0, sumXY = 0;

    void Add(double x, double y, double w) {
        const double wx = w * x, wy = w * y;
        n += w;
        sumX += wx;
        sumXX += wx * x;
        sumY += wy;
        sumYY += wy * y;
        sumXY += wx * y;
    }
};

// Pearson r of the sums with weight w of cases at (x, y) taken out; 0 when the numerator is 0
// or what is left has no spread in X or in Y.
double CorrelationIfRemoved(const PairSums& sums, double x, double y, double w);

// Columns of the setup that hold the graph's dependent (Y) and independent (X) variable.
struct PairColumns {
    int y = 1;
    int x = 2;
};

// Splits the setup's float buffer for its listed variables and returns the cases per block,
// at most caseCount; 0 when the buffer cannot hold a case.
std::int32_t SplitForBlocks(CaseMatrix& setup, std::int32_t caseCount);

// Writes the missing value over Y of every removed case of the block loaded in the setup.
void MarkRemovedCases(CaseMatrix& setup, const CaseBlockSource& data, const RemovedCases& removed,
                      int yColumn);

// Reads every block from the first case, removed cases made missing, and calls
// visit(first position of the block, number of cases) with the block loaded in the setup.
template <class Visit>
void ForEachCaseBlock(CaseBlockSource& data, CaseMatrix& setup, std::int32_t blockCases,
                      const RemovedCases& removed, int yColumn, Visit&& visit) {
    if (blockCases <= 0) return;
    data.Rewind();
    while (const std::int32_t m = data.LoadNextBlock(setup, blockCases)) {
        MarkRemovedCases(setup, data, removed, yColumn);
        visit(setup.firstCase, m);
    }
}

// The sums of the valid cases: non-zero weight, X and Y present, not removed.
PairSums ReadPairSums(CaseBlockSource& data, CaseMatrix& setup, const RemovedCases& removed,
                      PairColumns columns);

// Number of cases with a non-zero weight whose X equals x and Y equals y; removed cases
// are not counted.
std::int32_t CountCasesAt(CaseBlockSource& data, CaseMatrix& setup, const RemovedCases& removed,
                          PairColumns columns, double x, double y);

// r of the valid cases with weight w of cases at (x, y) taken out: one pass for the sums,
// then the form above.
double CorrelationIfRemoved(CaseBlockSource& data, CaseMatrix& setup, const RemovedCases& removed,
                            PairColumns columns, double x, double y, double w);

}  // namespace tb
