// Fitted values and forecasts of the Cochrane-Orcutt model.
#include <cmath>

#include "analyses/timeseries/TimeSeriesCochrane.h"
#include "analyses/timeseries/TimeSeriesEstimate.h"
#include "datastore/CaseMatrix.h"
#include "datastore/FileLayout.h"

namespace tb {
namespace {

using ts::At;

// a + sum b_j x_j(t); in a dynamic forecast the lagged dependent takes the model's own
// forecast once its case lies past the origin.
double Structural(TimeSeriesRecord& r, std::int32_t t, double a, int lagged, std::int32_t origin) {
    CaseMatrix& m = *r.matrix;
    const int k = r.Regressors();
    double p = a;
    for (int j = 1; j <= k; ++j) {
        float x = At(m, j, t);
        if (j == lagged) {
            const std::int32_t s = t + m.vars[std::size_t(j)].rangeCheck;
            if (s > origin && s >= 1) x = At(m, k + 2, s);
        }
        if (x == kMissing) return kMissingD;
        p += r.b[std::size_t(j)] * x;
    }
    return p;
}

}  // namespace

void CochraneForecast(TimeSeriesRecord& r) {
    CaseMatrix& m = *r.matrix;
    const int k = r.Regressors();
    const int y = k + 1, fit = k + 2, res = k + 3;
    const bool range = r.fcFirst > 0 && r.fcLast > 0;
    const int shift = r.fcFirst > 0 && r.fcFirst < r.firstUsable + 1 ? 1 : 0;
    const double a = r.intercept / (1 - r.rho);
    for (std::int32_t t = 1; t <= r.cases; ++t) At(m, fit, t) = At(m, res, t) = kMissing;
    const bool dynamic = range && r.dynamicForecast;
    const std::int32_t origin = r.fcFirst - 1 + shift;
    const int lagged = dynamic ? ts::LaggedDependent(r) : 0;
    const ts::Predictor predict(r);
    double v = 0;
    // Each case's prediction serves as the next case's previous one.
    double next = !dynamic && r.cases >= 1 ? predict(1, a) : 0.0;
    for (std::int32_t t = 2; t <= r.cases; ++t) {
        if (!dynamic) {
            const double prev = next;
            const double p = next = predict(t, a);
            if (p == kMissingD || At(m, y, t - 1) == kMissing) continue;
            if (t > r.estLast && !range) continue;
            if (prev == kMissingD) continue;
            At(m, fit, t) = float(p + r.rho * (At(m, y, t - 1) - prev));
        } else if (t == origin) {
            const double p = Structural(r, t, a, 0, origin);
            const float yo = At(m, y, t);
            v = p == kMissingD || yo == kMissing ? 0.0 : r.rho * (yo - p);
        } else if (t > origin) {
            if (t > origin + 1) v *= r.rho;
            const double p = Structural(r, t, a, lagged, origin);
            if (p != kMissingD) At(m, fit, t) = float(p + v);
        }
        const float yt = At(m, y, t), ft = At(m, fit, t);
        if (!dynamic && ft != kMissing && yt != kMissing) At(m, res, t) = yt - ft;
    }
    int n = 0, nPercent = 0;
    double e2 = 0, ea = 0, ep = 0;
    if (range) {
        for (std::int32_t t = r.fcFirst + shift; t <= r.fcLast && t <= r.cases; ++t) {
            const float yt = At(m, y, t), ft = At(m, fit, t);
            if (yt == kMissing || ft == kMissing) continue;
            const double e = double(yt) - ft;
            At(m, res, t) = float(e);
            ++n;
            e2 += e * e;
            ea += std::fabs(e);
            if (yt != 0) {
                ep += std::fabs(e / yt);
                ++nPercent;
            }
        }
    }
    if (r.firstFitted == r.firstUsable) r.firstFitted += 1;
    r.firstUsable += 1;
    r.fcFirst += shift;
    r.rmse = n > 0 ? std::sqrt(e2 / n) : 0.0;
    r.mae = n > 0 ? ea / n : 0.0;
    r.mape = nPercent > 0 ? 100 * ep / nPercent : 0.0;
}

}  // namespace tb
