// The time-series regression: effects and transforms built in the case columns, the sample
// trimmed to complete data, moments over the base period, least squares, correlations,
// fitted values, Durbin-Watson, forecast evaluation and the Breusch-Godfrey test. Messages go
// through the Reporter; a failure sets the record's failure flag.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "analyses/timeseries/TimeSeriesRecord.h"
#include "datastore/CaseMatrix.h"
#include "datastore/FileLayout.h"

namespace tb {

// Loads the data set's cases into the task's matrix (weighting off) and runs
// PrepareLoadedSample. 1 success, 0 failure.
int PrepareTimeSeriesSample(TimeSeriesRecord& r);

// The same on case columns already loaded for cases 1..r.cases (columns of generated effects
// may hold anything): effects, transforms, trimming, estimation.
int PrepareLoadedSample(TimeSeriesRecord& r);

// Effects and element-wise transforms, then the shifting transforms, over cases 1..r.cases.
void BuildTimeSeriesColumns(TimeSeriesRecord& r);

int EstimateTimeSeriesModel(TimeSeriesRecord& r);
int RegressionFromMoments(TimeSeriesRecord& r);
int CorrelationsFromMoments(TimeSeriesRecord& r);
int FitAndEvaluate(TimeSeriesRecord& r);
void BreuschGodfreyTest(TimeSeriesRecord& r);

// Upper-tail probability of chi-square with df degrees of freedom.
double ChiSquareTailProbability(double x, int df);

// Shared by the estimation and the Cochrane-Orcutt correction.
namespace ts {
// Value of column c at case t (1-based); inline, as every pass over the cases calls it per value.
inline float& At(CaseMatrix& m, int c, std::int32_t t) {
    return m.Col(c)[std::size_t(t - m.firstCase + 1)];
}
// A weight that leaves the case out (missing, or 0 from the loader).
bool Excluded(float w);
// Means and corrected cross-products of positions 1..count over cases first..last whose
// weight is not missing; a missing value is skipped on its own. Returns the cases counted.
int Moments(TimeSeriesRecord& r, int count, std::int32_t first, std::int32_t last,
            std::vector<double>& means, std::vector<double>& cross, bool useWeights);
// Moments as above of the values case(t, x) puts in x[1..count] for t = first..last; a case
// for which it returns false is left out.
template <class Case>
int MomentsOf(int count, std::int32_t first, std::int32_t last, std::vector<double>& means,
              std::vector<double>& cross, Case&& values) {
    means.assign(std::size_t(kTsSlots), 0.0);
    cross.assign(std::size_t(kTsSlots) * kTsSlots, 0.0);
    // Products gather in row j, columns l <= j, so the inner loop runs along memory; each sum
    // still takes its cases in order.
    const auto row = [&cross](int j) { return cross.data() + std::size_t(j) * kTsSlots; };
    double* sum = means.data();
    float x[kTsSlots];
    double xd[kTsSlots];
    int n = 0;
    for (std::int32_t t = first; t <= last; ++t) {
        if (!values(t, x)) continue;
        ++n;
        bool complete = true;
        for (int j = 1; j <= count; ++j) complete &= x[j] != kMissing;
        if (complete) {
            for (int j = 1; j <= count; ++j) xd[j] = x[j];
            for (int j = 1; j <= count; ++j) {
                sum[j] += xd[j];
                double* c = row(j);
                const double xj = xd[j];
                for (int l = 1; l <= j; ++l) c[l] += xd[l] * xj;
            }
            continue;
        }
        for (int j = 1; j <= count; ++j) {
            const float xj = x[j];
            if (xj == kMissing) continue;
            sum[j] += xj;
            double* c = row(j);
            for (int l = 1; l <= j; ++l)
                if (x[l] != kMissing) c[l] += double(x[l]) * double(xj);
        }
    }
    if (n == 0) return 0;
    for (int j = 1; j <= count; ++j) {
        for (int l = 1; l <= j; ++l) {
            const double v = row(j)[l] - sum[j] * sum[l] / n;
            row(l)[j] = row(j)[l] = v;
        }
    }
    for (int j = 1; j <= count; ++j) sum[j] /= n;
    return n;
}
// Inverts the k x k block of `cross` into r.inverse; false (after the message) when singular.
bool InvertRegressors(TimeSeriesRecord& r, const std::vector<double>& cross, int k);
// The list position of the lagged dependent (a shift of the dependent's variable), or 0.
int LaggedDependent(const TimeSeriesRecord& r);
// a + sum b_j x_j(t) over the regressors; missing when one is.
double Predict(TimeSeriesRecord& r, std::int32_t t, double intercept);

// Predict with the columns looked up once: for the passes over every case.
class Predictor {
public:
    explicit Predictor(TimeSeriesRecord& r) : k_(r.Regressors()), b_(r.b.data()) {
        CaseMatrix& m = *r.matrix;
        for (int j = 1; j <= k_; ++j) col_[std::size_t(j)] = m.Col(j) + (1 - m.firstCase);
    }
    double operator()(std::int32_t t, double intercept) const {
        double p = intercept;
        for (int j = 1; j <= k_; ++j) {
            const float x = col_[std::size_t(j)][t];
            if (x == kMissing) return kMissingD;
            p += b_[j] * x;
        }
        return p;
    }

private:
    int k_;
    const double* b_;
    std::array<const float*, kTsSlots> col_{};
};
}  // namespace ts

}  // namespace tb
