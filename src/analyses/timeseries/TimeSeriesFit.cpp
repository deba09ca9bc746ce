// Fitted values, residuals, Durbin-Watson, forecast evaluation and the Breusch-Godfrey test
// of the plain regression.
#include <algorithm>
#include <cmath>

#include "analyses/timeseries/TimeSeriesEstimate.h"
#include "datastore/CaseMatrix.h"
#include "datastore/FileLayout.h"
#include "platform/Reporter.h"

namespace tb {
namespace {

using ts::At;

// Dynamic forecasts: from the first predicted case on, the lagged dependent takes the
// model's own forecast of the case `lag` earlier once that case lies inside the predicted
// period, and the observed value before it.
void DynamicForecast(TimeSeriesRecord& r, int lagged) {
    CaseMatrix& m = *r.matrix;
    const int k = m.listed - 1;
    const int fit = k + 2;
    const std::int32_t lag = -m.vars[std::size_t(lagged)].rangeCheck;
    for (std::int32_t t = r.fcFirst; t <= r.cases; ++t) {
        double p = r.intercept;
        bool missing = false;
        for (int j = 1; j <= k && !missing; ++j) {
            float x = At(m, j, t);
            if (j == lagged) {
                const std::int32_t s = t - lag;
                x = lag > 0 && s >= r.fcFirst ? At(m, fit, s) : x;
            }
            if (x == kMissing)
                missing = true;
            else
                p += r.b[std::size_t(j)] * x;
        }
        At(m, fit, t) = missing ? kMissing : float(p);
    }
}

void Evaluate(TimeSeriesRecord& r) {
    CaseMatrix& m = *r.matrix;
    const int k = m.listed - 1;
    int n = 0, nPercent = 0;
    double e2 = 0, ea = 0, ep = 0;
    for (std::int32_t t = r.fcFirst; t <= r.fcLast && t <= r.cases; ++t) {
        const float y = At(m, k + 1, t), f = At(m, k + 2, t);
        if (y == kMissing || f == kMissing) continue;
        const double e = double(y) - double(f);
        ++n;
        e2 += e * e;
        ea += std::fabs(e);
        // A zero actual value has no percentage error; it is left out of that mean.
        if (y != 0) {
            ep += std::fabs(e / y);
            ++nPercent;
        }
    }
    r.rmse = n > 0 ? std::sqrt(e2 / n) : 0.0;
    r.mae = n > 0 ? ea / n : 0.0;
    r.mape = nPercent > 0 ? 100 * ep / nPercent : 0.0;
}

}  // namespace

int FitAndEvaluate(TimeSeriesRecord& r) {
    CaseMatrix& m = *r.matrix;
    const int k = m.listed - 1;
    const int y = k + 1, fit = k + 2, res = k + 3;
    if (r.durbinWatson < 0) {
        for (std::int32_t t = 1; t <= r.cases; ++t) At(m, fit, t) = At(m, res, t) = kMissing;
        const ts::Predictor predict(r);
        for (std::int32_t t = std::max(1, r.firstFitted); t <= r.cases; ++t) {
            if (At(m, 0, t) == kMissing) continue;
            const double p = predict(t, r.intercept);
            if (p == kMissingD) continue;
            At(m, fit, t) = float(p);
            const float v = At(m, y, t);
            At(m, res, t) = v == kMissing ? kMissing : float(double(v) - p);
        }
    }
    double num = 0, den = 0;
    bool first = true;
    float previous = 0;
    for (std::int32_t t = r.firstUsable; t <= r.estLast; ++t) {
        const float e = At(m, res, t);
        if (e == kMissing) continue;
        den += double(e) * e;
        if (!first) num += (double(e) - previous) * (double(e) - previous);
        previous = e;
        first = false;
    }
    if (den <= 1e-7) {
        ReportMessage("There are no residuals.");
        r.inverse.clear();
        r.failed = 1;
        return 0;
    }
    r.durbinWatson = num / den;
    if (r.fcLast > 0) {
        const int lagged = ts::LaggedDependent(r);
        if (r.dynamicForecast) DynamicForecast(r, lagged);
        Evaluate(r);
    }
    r.failed = 0;
    if (ts::LaggedDependent(r) != 0 && r.breuschGodfrey == -1) BreuschGodfreyTest(r);
    return r.failed ? 0 : 1;
}

void BreuschGodfreyTest(TimeSeriesRecord& r) {
    r.breuschGodfrey = -1;
    CaseMatrix& m = *r.matrix;
    const int n = m.listed;
    const int k = n - 1;
    if (n < 2 || ts::LaggedDependent(r) == 0) return;
    const int y = k + 1, fit = k + 2, s1 = k + 5, s2 = k + 6;
    for (std::int32_t t = 1; t <= r.cases; ++t) {
        At(m, s1, t) = At(m, y, t);
        At(m, s2, t) = At(m, fit, t);
    }
    for (std::int32_t t = 1; t <= r.cases; ++t) {
        const float yv = At(m, s1, t), f = At(m, s2, t);
        At(m, fit, t) = f == kMissing || yv == kMissing ? kMissing : float(double(yv) - f);
    }
    // The lagged residual is 0 at the fit's first case: the residual before it is outside the fit.
    const std::int32_t lagFrom = std::max(r.firstFitted, r.firstUsable);
    for (std::int32_t t = r.cases; t >= 1; --t)
        At(m, y, t) = t > lagFrom ? At(m, fit, t - 1) : 0.0f;
    std::vector<double> means, cross;
    const int count = ts::Moments(r, k + 2, r.firstUsable, r.estLast, means, cross, false);
    std::vector<double> keep = r.inverse;
    if (!ts::InvertRegressors(r, cross, k + 1)) {
        r.failed = 1;
    } else {
        const auto inv = [&r, k](int i, int j) {
            return r.inverse[std::size_t(i - 1) * std::size_t(k + 1) + std::size_t(j - 1)];
        };
        const auto c = [&cross](int i, int j) {
            return cross[std::size_t(i) * kTsSlots + std::size_t(j)];
        };
        const int e = k + 2;
        double explained = 0;
        for (int j = 1; j <= k + 1; ++j) {
            double cj = 0;
            for (int l = 1; l <= k + 1; ++l) cj += inv(j, l) * c(l, e);
            explained += cj * c(j, e);
        }
        const double r2 = c(e, e) != 0 ? explained / c(e, e) : 0.0;
        r.breuschGodfrey = count * r2;
    }
    r.inverse = keep;
    for (std::int32_t t = 1; t <= r.cases; ++t) {
        At(m, y, t) = At(m, s1, t);
        At(m, fit, t) = At(m, s2, t);
    }
}

}  // namespace tb
