#include "stats/Regression.h"

#include <cmath>
#include <new>
#include <vector>

#include "platform/Reporter.h"
#include "stats/InvertMatrix.h"
#include "stats/Probability.h"

namespace tb {

namespace {

// The k x k inverse of the independents' cross-products, 1-based.
struct WorkMatrix {
    std::vector<double> data;
    int k = 0;
    double operator()(int i, int j) const { return data[(i - 1) * k + (j - 1)]; }
};

void Describe(RegressResult& res, const CorrelationMatrix& c, int nVars) {
    for (int i = 1; i <= nVars; ++i) {
        const double n = c.n[i][i], sum = c.sumRow[i][i], sumSq = c.sumXY[i][i];
        res.mean[i] = sum / n;
        res.stdDev[i] = std::sqrt(std::fabs(n * sumSq - sum * sum) / (n * (n - 1.0)));
    }
}

// false when the cross-products of the independents cannot be inverted.
bool InvertIndependents(const CorrelationMatrix& c, int k, WorkMatrix& w) {
    try {
        w.data.assign(static_cast<std::size_t>(k) * k, 0.0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    w.k = k;
    for (int i = 1; i <= k; ++i)
        for (int j = 1; j <= k; ++j) w.data[(i - 1) * k + (j - 1)] = c.cov[i][j];
    return InvertMatrix(w.data.data(), k) != 0.0;
}

// Coefficients, intercept and R-square (before its division by the dependent's cross-product).
void Coefficients(RegressResult& res, const CorrelationMatrix& c, int k, const WorkMatrix& w) {
    const bool listwise = c.deletion != kPairwise;
    const int dep = k + 1;
    const double N = c.n[0][0];
    for (int i = 1; i <= k; ++i) {
        res.b[i] = res.beta[i] = res.seB[i] = res.t[i] = 0.0;
        res.probT[i] = 0.0f;
    }
    res.rSquare = 0.0;
    res.intercept = listwise ? c.sumRow[dep][dep] / N : c.sumCol[dep][dep];
    for (int i = 1; i <= k; ++i) {
        double b = 0.0;
        for (int j = 1; j <= k; ++j) b += c.cov[dep][j] * w(i, j);
        res.b[i] = b;
        res.intercept -= b * (listwise ? c.sumRow[i][i] / N : c.sumCol[i][i]);
        res.rSquare += c.cov[dep][i] * b;
    }
    if (c.cov[dep][dep] != 0.0) res.rSquare /= c.cov[dep][dep];
}

void AnalysisOfVariance(RegressResult& res, int k, double N) {
    res.dfRegression = k;
    res.msRegression = res.ssRegression / k;
    res.ssResidual = res.ssTotal - res.ssRegression;
    res.dfResidual = N - 1.0 - k;
    res.msResidual = res.ssResidual / res.dfResidual;
    res.dfTotal = N - 1.0;
    res.F = res.msRegression / res.msResidual;
    res.probF = FProbability(res.F, static_cast<float>(k), static_cast<float>(N - k - 1.0));
    res.stdErrEstimate = std::sqrt(res.ssResidual / (N - 1.0 - k));
}

// Betas, standard errors and t tests. Both modes test t on N - k - 1 degrees of freedom, N
// being the whole sample (pairwise: the smallest pair N).
void TermTests(RegressResult& res, const CorrelationMatrix& c, int k, const WorkMatrix& w) {
    const bool listwise = c.deletion != kPairwise;
    const int dep = k + 1;
    const double N = c.n[0][0];
    const double s = res.stdErrEstimate;
    const float dfT = static_cast<float>(N - k - 1.0);
    for (int i = 1; i <= k; ++i) {
        res.beta[i] = res.stdDev[i] * res.b[i] / res.stdDev[dep];
        if (listwise) {
            res.t[i] = res.b[i] / (s * std::sqrt(c.n[i][i] * w(i, i)));
            res.seB[i] = s * std::sqrt(N * w(i, i));
        } else {
            res.t[i] = res.b[i] / (s * std::sqrt(w(i, i)));
            res.seB[i] = s * std::sqrt(w(i, i));
        }
        res.probT[i] = static_cast<float>(FProbability(res.t[i] * res.t[i], 1.0f, dfT));
    }
}

// Pairwise cross-products need not be positive definite: the inverse may then have a
// diagonal of zero or below, and the tests have no real value.
bool TestsAreReal(const RegressResult& res, int k) {
    if (res.rSquare < -1e-12 || !std::isfinite(res.stdErrEstimate) || !std::isfinite(res.F))
        return false;
    for (int i = 1; i <= k; ++i)
        if (!std::isfinite(res.seB[i]) || !std::isfinite(res.t[i]) ||
            !std::isfinite(res.probT[i]) || !std::isfinite(res.beta[i]))
            return false;
    return true;
}

}  // namespace

int RegressFromCovariance(RegressResult& res) {
    const CorrelationMatrix& c = *res.corr;
    const int nVars = c.varCount;
    const int k = nVars - 1;
    if (k < 1 || k > kMaxIndependents) {
        ReportMessage(kRegressBadCovariance, {}, MsgIcon::None);
        return 0;
    }
    Describe(res, c, nVars);
    const double N = c.n[0][0];
    if (N - 1.0 - k <= 0.0) {
        ReportMessage(kRegressTooFewCases, {}, MsgIcon::None);
        return 0;
    }
    WorkMatrix w;
    if (!InvertIndependents(c, k, w)) {
        ReportMessage(kRegressNoInverse, {}, MsgIcon::Warning);
        return 0;
    }
    Coefficients(res, c, k, w);
    const int dep = nVars;
    res.ssTotal = c.deletion != kPairwise ? c.cov[dep][dep] / N : c.cov[dep][dep];
    res.ssRegression = res.rSquare * res.ssTotal;
    // A perfect fit leaves no residual to test against.
    if (res.ssTotal - res.ssRegression < 1e-7) {
        ReportMessage(kRegressBadCovariance, {}, MsgIcon::None);
        return 0;
    }
    AnalysisOfVariance(res, k, N);
    TermTests(res, c, k, w);
    if (!TestsAreReal(res, k)) {
        ReportMessage(kRegressNotPositiveDefinite, {}, MsgIcon::None);
        return 0;
    }
    return 1;
}

}  // namespace tb
