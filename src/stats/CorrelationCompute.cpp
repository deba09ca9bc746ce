#include "stats/CorrelationCompute.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "datastore/CaseMatrix.h"
#include "stats/CorrelationStars.h"
#include "stats/CorrelationSums.h"
#include "stats/Probability.h"

namespace tb {
namespace {

void Clear(CorrelationMatrix& cm) {
    cm.cov = {};
    cm.r = {};
    cm.stars = {};
    cm.caseCount = {};
    cm.missingWeight = 0;
    cm.sampleWeight = 0;
    cm.n = {};
    cm.sumCol = {};
    cm.sumRow = {};
    cm.sumXY = {};
    cm.alpha = 0;
    cm.varCount = 0;
}

// sqrt(spread a) * sqrt(spread b), or 0 when either side has none (rounding can leave a tiny
// negative value where there is none).
double SpreadProduct(double spreadA, double spreadB) {
    if (!(spreadA > 0) || !(spreadB > 0)) return 0;
    return std::sqrt(spreadA) * std::sqrt(spreadB);
}

void MarkSignificance(CorrelationMatrix& cm, int a, int b) {
    const double p = cm.oneTailed ? CorrelationProbabilityOneTailed(cm.r[a][b], cm.n[a][b])
                                  : CorrelationProbability(cm.r[a][b], cm.n[a][b]);
    cm.stars[a][b] = cm.stars[b][a] = static_cast<std::int16_t>(SignificanceStars(p));
}

// cov (N times the pair's cross-products about its means), r and the stars of every pair;
// returns the smallest positive pair count, 0 when there is none.
double DeriveCorrelations(CorrelationMatrix& cm, const CorrelationWork& w) {
    double nMin = 999999999999999.0;
    bool anyPositive = false;
    for (int a = 1; a <= w.k; ++a) {
        for (int b = a; b <= w.k; ++b) {
            const double N = cm.n[a][b];
            if (N > 0) {
                nMin = std::min(nMin, N);
                anyPositive = true;
            }
            const double cov = w.xy[a][b] * N - w.col[b][a] * w.col[a][b];
            cm.cov[a][b] = cm.cov[b][a] = cov;
            cm.n[b][a] = N;
            if (b == a) continue;  // the diagonal of r and stars stays 0
            const double spreads = SpreadProduct(w.sq[b][a] * N - w.col[b][a] * w.col[b][a],
                                                 w.sq[a][b] * N - w.col[a][b] * w.col[a][b]);
            if (cov != 0 && spreads != 0) cm.r[a][b] = cm.r[b][a] = cov / spreads;
            MarkSignificance(cm, a, b);
        }
    }
    return anyPositive ? nMin : 0;
}

// Pairwise covariances: each variable's variance from all its cases and each pair's r, both
// scaled to N_min - 1. False when a variance or a pair's spread is not positive.
bool PairwiseCovariances(CorrelationMatrix& cm, const CorrelationWork& w, double nMin) {
    bool ok = true;
    for (int i = 1; i <= w.k; ++i) {
        const double n = cm.n[i][i];
        const double ss = w.sq[i][i] - w.col[i][i] * w.col[i][i] / n;
        cm.cov[i][i] = n > 1 ? ss / (n - 1) * (nMin - 1) : 0;
        if (!(cm.cov[i][i] > 0)) ok = false;
    }
    for (int i = 1; i <= w.k; ++i) {
        for (int j = i + 1; j <= w.k; ++j) {
            const double N = cm.n[i][j];
            const double spreads = SpreadProduct(w.sq[i][j] * N - w.col[i][j] * w.col[i][j],
                                                 w.sq[j][i] * N - w.col[j][i] * w.col[j][i]);
            if (spreads == 0 || !(cm.cov[i][i] > 0) || !(cm.cov[j][j] > 0)) {
                ok = false;
                continue;
            }
            const double r = (w.xy[i][j] * N - w.col[j][i] * w.col[i][j]) / spreads;
            cm.cov[i][j] = cm.cov[j][i] = r * std::sqrt(cm.cov[i][i] * cm.cov[j][j]);
        }
    }
    return ok;
}

}  // namespace

int ComputeCorrelationMatrix(CorrelationMatrix& cm, CaseBlockSource& data) {
    Clear(cm);
    cm.missingCode = kMissing;
    cm.blockCases = 0;
    const int k = cm.setup ? cm.setup->listed : 0;
    if (k < 1 || k > kCorrMaxVars) return 0;
    cm.varCount = k;

    auto work = std::make_unique<CorrelationWork>();
    work->k = k;
    if (!ReadCorrelationSums(cm, *work, data)) {  // nothing half-made is left
        Clear(cm);
        return 0;
    }
    const double nMin = DeriveCorrelations(cm, *work);

    if (cm.deletion != kPairwise) {
        StoreCorrelationSums(cm, *work);
        if (k > 1) cm.alpha = CronbachAlpha(cm, k);
        return 1;
    }
    cm.n[0][0] = nMin;
    const bool ok = PairwiseCovariances(cm, *work, nMin);
    StoreCorrelationSums(cm, *work);
    if (!ok) return 0;
    for (int i = 1; i <= k; ++i)  // the mean, taken about the origin for its digits
        cm.sumCol[i][i] = work->origin[i] + work->col[i][i] / cm.n[i][i];
    return 1;
}

}  // namespace tb
