#include "stats/CorrelationSums.h"

#include <algorithm>

#include "datastore/CaseMatrix.h"
#include "stats/Tabulation.h"

namespace tb {
namespace {

// One case's values about their origins; a missing value counts as d = 0 and present = 0,
// so that it adds exact zeros.
struct CaseValues {
    int count = 0;                            // values present
    std::array<double, kCorrSize> present{};  // 1 or 0
    std::array<double, kCorrSize> d{};        // x - origin
    std::array<double, kCorrSize> wd{};       // w d
    std::array<double, kCorrSize> wdd{};      // w d^2
};

void AddComplete(CorrelationWork& work, const CaseValues& c) {
    for (int a = 1; a <= work.k; ++a) {
        work.sum[a] += c.wd[a];
        work.sumSq[a] += c.wdd[a];
        const double wda = c.wd[a];
        double* xy = work.xy[a].data();
        for (int b = a; b <= work.k; ++b) xy[b] += wda * c.d[b];
    }
}

void AddPairs(CorrelationMatrix& cm, CorrelationWork& work, const CaseValues& c, double w) {
    const int k = work.k;
    for (int a = 1; a <= k; ++a) {
        if (c.present[a] == 0) continue;
        const double wda = c.wd[a], wdda = c.wdd[a];
        double* n = cm.n[a].data();
        double* col = work.col[a].data();
        double* sq = work.sq[a].data();
        double* xy = work.xy[a].data();
        double* colT = work.colT[a].data();
        double* sqT = work.sqT[a].data();
        for (int b = a; b <= k; ++b) {
            n[b] += w * c.present[b];
            col[b] += c.wd[b];
            sq[b] += c.wdd[b];
            xy[b] += wda * c.d[b];
            colT[b] += wda * c.present[b];
            sqT[b] += wdda * c.present[b];
        }
    }
}

void GetValues(CorrelationWork& work, const std::array<const float*, kCorrSize>& cols,
               std::int32_t e, float missing, double w, CaseValues& c) {
    c.count = 0;
    for (int a = 1; a <= work.k; ++a) {
        const float x = cols[a][e];
        if (x == missing) {
            c.present[a] = c.d[a] = c.wd[a] = c.wdd[a] = 0;
            continue;
        }
        if (!work.hasOrigin[a]) {  // nothing of a has been added yet
            work.hasOrigin[a] = true;
            work.origin[a] = x;
        }
        const double d = x - work.origin[a];
        c.present[a] = 1;
        c.d[a] = d;
        c.wd[a] = w * d;
        c.wdd[a] = w * d * d;
        ++c.count;
    }
}

void AddBlock(CorrelationMatrix& cm, CorrelationWork& work, const CaseMatrix& setup,
              std::int32_t m) {
    const bool listwise = cm.deletion != kPairwise;
    const float* weights = setup.Col(0);
    std::array<const float*, kCorrSize> cols{};
    for (int a = 1; a <= work.k; ++a) cols[a] = setup.Col(a);
    CaseValues c;
    for (std::int32_t e = 1; e <= m; ++e) {
        const double w = weights[e];
        if (w == 0) continue;
        GetValues(work, cols, e, cm.missingCode, w, c);
        cm.sampleWeight += w;
        const bool complete = c.count == work.k;
        if (listwise && !complete) {
            cm.missingWeight += w;
            continue;
        }
        cm.caseCount[0][0] += 1;  // pairwise: every case of non-zero weight
        if (complete) cm.n[0][0] += w;
        // A complete case adds the same weight to every pair's count and the same w d and
        // w d^2 of a variable to every pair it is in: those go to per-variable sums (as in
        // listwise), the pair arrays take only the other cases, and SpreadSums adds the two.
        if (complete) {
            work.completeWeight += w;
            AddComplete(work, c);
        } else {
            AddPairs(cm, work, c, w);
        }
    }
}

// Lays the sums out as both modes read them: pair counts, and col and sq in both halves.
void SpreadSums(CorrelationMatrix& cm, CorrelationWork& work) {
    const bool listwise = cm.deletion != kPairwise;
    for (int a = 1; a <= work.k; ++a) {
        for (int b = a; b <= work.k; ++b) {
            if (listwise) {
                cm.n[a][b] = cm.n[0][0];
                work.col[a][b] = work.sum[b];
                work.col[b][a] = work.sum[a];
                work.sq[a][b] = work.sumSq[b];
                work.sq[b][a] = work.sumSq[a];
            } else {
                cm.n[a][b] += work.completeWeight;
                work.col[a][b] += work.sum[b];
                work.sq[a][b] += work.sumSq[b];
                if (b != a) {
                    work.col[b][a] = work.colT[a][b] + work.sum[a];
                    work.sq[b][a] = work.sqT[a][b] + work.sumSq[a];
                }
            }
        }
    }
}

}  // namespace

bool ReadCorrelationSums(CorrelationMatrix& cm, CorrelationWork& work, CaseBlockSource& data) {
    const int perBlock = PrepareBlockColumns(*cm.setup);
    if (perBlock <= 0) return false;
    cm.blockCases = std::min<std::int32_t>(perBlock, data.CaseCount());
    const int read =
        ForEachCaseBlock(data, *cm.setup, 1, data.CaseCount(), [&](const CaseMatrix& block, int m) {
            AddBlock(cm, work, block, m);
            return true;
        });
    SpreadSums(cm, work);
    return read == 0;
}

void StoreCorrelationSums(CorrelationMatrix& cm, const CorrelationWork& work) {
    const auto& o = work.origin;
    for (int a = 1; a <= work.k; ++a) {
        for (int b = a; b <= work.k; ++b) {
            const double n = cm.n[a][b];
            cm.sumCol[a][b] = work.col[a][b] + o[b] * n;
            cm.sumCol[b][a] = work.col[b][a] + o[a] * n;  // the diagonal: the same value
            cm.sumRow[a][b] = cm.sumRow[b][a] = cm.sumCol[b][a];
            cm.sumXY[a][b] =
                work.xy[a][b] + o[b] * work.col[b][a] + o[a] * work.col[a][b] + o[a] * o[b] * n;
        }
    }
}

}  // namespace tb
