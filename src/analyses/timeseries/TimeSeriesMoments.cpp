// Helpers shared by the estimation, the Breusch-Godfrey test and the Cochrane-Orcutt
// correction.
#include <array>
#include <cmath>

#include "analyses/timeseries/TimeSeriesEstimate.h"
#include "datastore/CaseMatrix.h"
#include "datastore/FileLayout.h"
#include "platform/Reporter.h"
#include "stats/InvertMatrix.h"

namespace tb::ts {

bool Excluded(float w) {
    return w == kMissing || w <= 0;
}

int Moments(TimeSeriesRecord& r, int count, std::int32_t first, std::int32_t last,
            std::vector<double>& means, std::vector<double>& cross, bool useWeights) {
    CaseMatrix& m = *r.matrix;
    std::array<const float*, kTsSlots> col{};
    for (int j = 0; j <= count; ++j) col[std::size_t(j)] = m.Col(j) + (1 - m.firstCase);
    return MomentsOf(count, first, last, means, cross, [&](std::int32_t t, float* x) {
        if (useWeights && Excluded(col[0][t])) return false;
        for (int j = 1; j <= count; ++j) x[j] = col[std::size_t(j)][t];
        return true;
    });
}

bool InvertRegressors(TimeSeriesRecord& r, const std::vector<double>& cross, int k) {
    r.inverse.assign(std::size_t(k) * std::size_t(k), 0.0);
    for (int i = 1; i <= k; ++i)
        for (int j = 1; j <= k; ++j)
            r.inverse[std::size_t(i - 1) * std::size_t(k) + std::size_t(j - 1)] =
                cross[std::size_t(i) * kTsSlots + std::size_t(j)];
    const double det = k > 0 ? InvertMatrix(r.inverse.data(), k) : 1.0;
    if (det == 0 || det == 1e32 || !std::isfinite(det)) {
        ReportMessage("Problem Inverting Covariance Matrix", {}, MsgIcon::Warning);
        r.inverse.clear();
        return false;
    }
    return true;
}

int LaggedDependent(const TimeSeriesRecord& r) {
    const CaseMatrix& m = *r.matrix;
    const int n = m.listed;
    if (n < 2) return 0;
    const int dep = m.vars[std::size_t(n)].number;
    for (int j = 1; j < n; ++j) {
        const VarInfo& v = m.vars[std::size_t(j)];
        if (v.loaded == kTsShift && v.number == dep && dep != 0) return j;
    }
    return 0;
}

double Predict(TimeSeriesRecord& r, std::int32_t t, double intercept) {
    CaseMatrix& m = *r.matrix;
    const int k = m.listed - 1;
    double p = intercept;
    for (int j = 1; j <= k; ++j) {
        const float x = At(m, j, t);
        if (x == kMissing) return kMissingD;
        p += r.b[std::size_t(j)] * x;
    }
    return p;
}

}  // namespace tb::ts
