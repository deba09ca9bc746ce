// The curve fit of a dependent Y on functions of one independent X. One scan over the cases
// (kept in memory in the task's setup: column 0 weight, 1 Y, 2 X) reduces them to the sums of
// every pair of the polynomial terms, Y and the functions chosen; every fit after that works
// from those sums alone, so switching a function costs one small inversion and one pass over
// the loaded block for the residual range (and, the first time a logarithm, square root or
// reciprocal is chosen, one pass for their sums).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "analyses/scatter/ScatterCases.h"
#include "stats/Regression.h"
#include "views/PlotRecords.h"

namespace tb {

inline constexpr char kCurveNotEnoughCases[] = "Not enough cases for Statistics Calculations.";

enum class CurveDrop { Functions = 0, Cases = 1 };

// Sums over the used cases for every pair of codes 1..7 (index 0 unused), with weight w:
// n = sum w, s1 = sum w t_j, sp = sum w t_j t_k, and the co-deviation c = n sp - s1 s2, over
// the cases where both terms are defined. Each table is symmetric except s1, where [j][k]
// sums t_j and [k][j] sums t_k.
struct CurveTermSums {
    using Table = std::array<std::array<double, 8>, 8>;
    Table n{}, s1{}, sp{}, c{};
    double totalN = 0;  // weight of every case that entered the sums
};

// What the last scan found: the usable cases (weight not 0, X and Y present, not removed and,
// when dropping cases, X above 0) and the weight of the others.
struct CurveScanSummary {
    double weightedN = 0;
    double count = 0;         // unweighted
    double missing = 0;       // weight of the cases left out
    double nonPositiveX = 0;  // cases (unweighted) left out for X <= 0 when dropping cases
    float yMin = 0, yMax = 0, xMin = 0, xMax = 0;

    bool TooFewCases() const { return count <= 2; }
    bool NoVariance() const { return xMax == xMin || yMax == yMin; }
};

class CurveFitRecord {
public:
    CurveFitRecord();

    int mask = 0;       // bits of the selected functions
    int lastAdded = 0;  // the function whose gain the incremental F tests; 0 none
    CurveDrop drop = CurveDrop::Functions;
    // Set by a scan when dropping functions: some used case has X where the function is
    // undefined.
    bool logUnavailable = false, sqrtUnavailable = false, recipUnavailable = false;
    bool dataLoaded = false;  // the setup's block holds every case, Y of removed cases missing
    bool sumsValid = false;   // the term sums belong to the current selection and data
    int sumsCodes = 0;        // the codes (bit 1 << code) whose pair sums are made

    RemovedCases removed;  // case positions in the loaded block
    CurveScanSummary summary;
    CurveTermSums sums;

    // The last successful fit: its codes in term order, the regression, the gain of the last
    // added function and the residual range. fitTerms is 0 when no fit is shown.
    std::vector<int> terms;
    std::unique_ptr<CorrelationMatrix> corr;
    RegressResult result;
    double incrementalF = 0;
    double incrementalProb = 0;
    float residualMin = 0, residualMax = 0;
    int fitTerms = 0;

    bool Unavailable(int code) const;
    // The function's button may be switched on: always when dropping cases.
    bool Available(int code) const { return drop == CurveDrop::Cases || !Unavailable(code); }
    // The fitted curve for the plot.
    CurveFitModel Model() const;
    // Intercept + sum of b f(x) over the terms; false where a term is undefined at x.
    bool Fitted(double x, double& out) const;
};

// The scan: reads every case into the setup in one block unless it is loaded already, makes
// Y of the removed cases missing, and (when dropping cases) X missing where X <= 0; fills the
// summary and, when X and Y both vary, the term sums. False when the cases could not be read.
bool CurveFitScan(CurveFitRecord& rec, CaseBlockSource& data, CaseMatrix& setup);

// Fits the functions of the mask from the sums. Returns 1; 0 after a message when there are
// too few cases for the terms or the regression fails (the record then keeps its previous
// fit's terms and residual range, but the regression figures are not to be trusted until the
// caller refits).
int CurveFitCompute(CurveFitRecord& rec, const CaseMatrix& setup);

// Switches function `code` on or off and refits. A function whose fit fails is switched off
// again and the previous functions are fitted once more. Returns whether the function now
// has the state asked for.
bool CurveFitSwitch(CurveFitRecord& rec, const CaseMatrix& setup, int code, bool on);

// Resets the choice of functions: none selected, no gain, no fit shown.
void CurveFitClearFunctions(CurveFitRecord& rec);

}  // namespace tb
