#include "stats/CorrelationSums.h"

#include "datastore/CaseBlockSource.h"
#include "datastore/CaseMatrix.h"

namespace tb {
namespace {

// One case's present values, about their origins.
struct PresentValues {
    int count = 0;
    std::array<int, kCorrSize> var{};
    std::array<double, kCorrSize> d{};    // x - origin
    std::array<double, kCorrSize> wd{};   // w d
    std::array<double, kCorrSize> wdd{};  // w d^2
};

void AddPairs(CorrelationMatrix& cm, CorrelationWork& work, const PresentValues& p, double w) {
    for (int i = 0; i < p.count; ++i) {
        const int a = p.var[i];
        const double wda = p.wd[i];
        for (int j = i; j < p.count; ++j) {
            const int b = p.var[j];
            cm.n[a][b] += w;
            work.col[a][b] += p.wd[j];
            work.sq[a][b] += p.wdd[j];
            work.xy[a][b] += wda * p.d[j];
            if (b != a) {
                work.col[b][a] += wda;
                work.sq[b][a] += p.wdd[i];
            }
        }
    }
}

void AddBlock(CorrelationMatrix& cm, CorrelationWork& work, const CaseMatrix& setup,
              std::int32_t m) {
    const bool listwise = cm.deletion != kPairwise;
    const int k = work.k;
    const float* weights = setup.Col(0);
    std::array<const float*, kCorrSize> cols{};
    for (int a = 1; a <= k; ++a) cols[a] = setup.Col(a);
    PresentValues p;
    for (std::int32_t e = 1; e <= m; ++e) {
        const double w = weights[e];
        if (w == 0) continue;
        p.count = 0;
        for (int a = 1; a <= k; ++a) {
            const float x = cols[a][e];
            if (x == cm.missingCode) continue;
            if (!work.hasOrigin[a]) {  // nothing of a has been added yet
                work.hasOrigin[a] = true;
                work.origin[a] = x;
            }
            const double d = x - work.origin[a];
            p.var[p.count] = a;
            p.d[p.count] = d;
            p.wd[p.count] = w * d;
            p.wdd[p.count] = w * d * d;
            ++p.count;
        }
        const bool complete = p.count == k;
        if (listwise && !complete) {
            cm.missingWeight += w;
            continue;
        }
        cm.caseCount[0][0] += 1;  // pairwise: every case of non-zero weight
        if (complete) cm.n[0][0] += w;
        AddPairs(cm, work, p, w);
    }
}

}  // namespace

void ReadCorrelationSums(CorrelationMatrix& cm, CorrelationWork& work, CaseBlockSource& data) {
    if (cm.blockCases <= 0) return;
    data.Rewind();
    while (const std::int32_t m = data.LoadNextBlock(*cm.setup, cm.blockCases))
        AddBlock(cm, work, *cm.setup, m);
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
