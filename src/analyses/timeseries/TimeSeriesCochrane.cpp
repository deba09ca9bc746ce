#include "analyses/timeseries/TimeSeriesCochrane.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "analyses/timeseries/TimeSeriesEstimate.h"
#include "datastore/CaseMatrix.h"
#include "datastore/FileLayout.h"
#include "platform/Reporter.h"

namespace tb {
namespace {

using ts::At;

// Drops the first usable case from the descriptive statistics; returns the corrected sum of
// squares of the dependent over the remaining cases.
double DropFirstCase(TimeSeriesRecord& r) {
    CaseMatrix& m = *r.matrix;
    const int n = r.Regressors() + 1;
    const double N = r.N;
    for (int j = 1; j <= n; ++j) {
        const float x = At(m, j, r.firstUsable);
        if (x == kMissing || N < 3) continue;
        const double mean = r.means[std::size_t(j)];
        const double sd = r.descSd[std::size_t(j)];
        const double mNew = (N * mean - x) / (N - 1);
        const double d = x - mean;
        const double v =
            ((N - 1) * sd * sd - d * d - (N - 1) * (mean - mNew) * (mean - mNew)) / (N - 2);
        r.means[std::size_t(j)] = r.descMean[std::size_t(j)] = mNew;
        r.descSd[std::size_t(j)] = std::sqrt(std::max(0.0, v));
    }
    r.N -= 1;
    const double sdY = r.descSd[std::size_t(n)];
    return (N - 2) * sdY * sdY;
}

// Variable j quasi-differenced with rho at case t (t - 1 inside the columns): missing where
// either value is. Computed where it is needed, the columns themselves stay as they are.
struct QuasiDifferences {
    std::array<const float*, kTsSlots> col{};
    int n = 0;
    double rho = 0;

    QuasiDifferences(TimeSeriesRecord& r) : n(r.Regressors() + 1), rho(r.rho) {
        CaseMatrix& m = *r.matrix;
        for (int j = 1; j <= n; ++j) col[std::size_t(j)] = m.Col(j) + (1 - m.firstCase);
    }
    float operator()(int j, std::int32_t t) const {
        const float a = col[std::size_t(j)][t], b = col[std::size_t(j)][t - 1];
        return a == kMissing || b == kMissing ? kMissing : float(a - rho * b);
    }
};

// The Durbin-Watson statistic of the quasi-differenced model over the estimation range.
double TransformedDurbinWatson(TimeSeriesRecord& r) {
    const QuasiDifferences z(r);
    const int k = r.Regressors();
    const int y = k + 1;
    double num = 0, den = 0, previous = 0;
    for (std::int32_t t = r.firstUsable + 1; t <= r.estLast; ++t) {
        double p = r.intercept;
        for (int j = 1; j <= k && p != kMissingD; ++j) {
            const float x = z(j, t);
            p = x == kMissing ? kMissingD : p + r.b[std::size_t(j)] * x;
        }
        const float v = z(y, t);
        if (p == kMissingD || v == kMissing) continue;
        const double e = v - p;
        if (t > r.firstUsable + 1) num += (e - previous) * (e - previous);
        den += e * e;
        previous = e;
    }
    return den > 0 ? num / den : -1;
}

// One pass: rho from the untransformed residuals, then least squares on the quasi-differenced
// data. False when the transformed regressor block is singular.
bool Iterate(TimeSeriesRecord& r, std::vector<double>& means, std::vector<double>& cross,
             double& ssr) {
    CaseMatrix& m = *r.matrix;
    const int k = r.Regressors();
    const int y = k + 1;
    r.intercept = r.intercept / (1 - r.rho);
    r.coIterations += 1;
    r.sumLagProducts = r.sumLagSquares = 0;
    double previous = 0;
    const ts::Predictor predict(r);
    for (std::int32_t t = r.firstUsable; t <= r.estLast; ++t) {
        const double p = predict(t, r.intercept);
        const float v = At(m, y, t);
        const double e = p == kMissingD || v == kMissing ? 0.0 : v - p;
        if (t > r.firstUsable) {
            r.sumLagProducts += previous * e;
            r.sumLagSquares += previous * previous;
        }
        previous = e;
    }
    r.rho = r.sumLagSquares != 0 ? r.sumLagProducts / r.sumLagSquares : 0.0;
    const QuasiDifferences z(r);
    ts::MomentsOf(y, r.firstUsable + 1, r.estLast, means, cross, [&](std::int32_t t, float* x) {
        for (int j = 1; j <= y; ++j) x[j] = z(j, t);
        return true;
    });
    if (!ts::InvertRegressors(r, cross, k)) return false;
    const auto inv = [&r, k](int i, int j) {
        return r.inverse[std::size_t(i - 1) * std::size_t(k) + std::size_t(j - 1)];
    };
    double predicted = 0;
    ssr = 0;
    for (int j = 1; j <= k; ++j) {
        double bj = 0;
        for (int l = 1; l <= k; ++l) bj += inv(j, l) * cross[std::size_t(l) * kTsSlots + y];
        r.b[std::size_t(j)] = bj;
        predicted += bj * means[std::size_t(j)];
        ssr += bj * cross[std::size_t(j) * kTsSlots + y];
    }
    r.intercept = means[std::size_t(y)] - predicted;
    return true;
}

}  // namespace

int CochraneOrcutt(TimeSeriesRecord& r) {
    const int k = r.Regressors();
    const int y = k + 1;
    r.firstUsable = std::max({r.firstUsable, r.sampleFirst, r.firstFitted});
    const double sst0 = DropFirstCase(r);
    std::vector<double> means, cross;
    double ssr = 0, delta = 0;
    bool converged = false;
    do {
        const double rhoOld = r.rho;
        if (!Iterate(r, means, cross, ssr)) {
            r.failed = 1;
            return 0;
        }
        delta = std::fabs(r.rho - rhoOld);
        converged = delta <= r.coTolerance;
        if (converged || r.coIterations >= r.coIterationLimit)
            r.durbinWatson = TransformedDurbinWatson(r);
    } while (!converged && r.coIterations < r.coIterationLimit);
    if (!converged) {
        ReportMessage("Cochrane Orcutt procedure failed to converge within the specified limits.");
        return 0;
    }
    CochraneForecast(r);
    r.means = means;
    r.cross = cross;
    const double ssrT = ssr;
    const double intercept = r.intercept;
    RegressionFromMoments(r);
    r.intercept = intercept / (1 - r.rho);
    r.ssTotal = sst0;
    r.ssRegression = sst0 - (cross[std::size_t(y) * kTsSlots + y] - ssrT);
    r.ssResidual = r.ssTotal - r.ssRegression;
    r.rSquare = sst0 != 0 ? r.ssRegression / sst0 : 0.0;
    ts::Moments(r, y, r.firstUsable, r.estLast, r.means, r.cross, false);
    CorrelationsFromMoments(r);
    r.failed = 0;
    return 1;
}

}  // namespace tb
