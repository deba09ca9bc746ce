// The analyses that do more than one pass's sums, over the shared data set three ways like the
// basic ones: through the store, in memory, and as a plain C loop that computes the same sums
// and from them the same result (F values, coefficients, residual sums of squares,
// Durbin-Watson).
//
//   ManovaThreeWay  variable 1 by factors 11 (5 levels), 12 (4) and 13 (3), all interactions
//   ManovaOneWay    variable 1 by factor 14 (10 levels)
//   TimeSeriesCO    variable 9 on 1..8 by least squares, then Cochrane-Orcutt
//   CurveFitCubic   variable 2 on x, x^2 and x^3 of variable 1
//   Logistic        variable 22 (0/1) on 1..4, Newton steps to convergence (the plain loop makes
//                   as many likelihood passes as the engine did)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "StoreMemoryCases.h"
#include "analyses/curvefit/CurveFitCompute.h"
#include "analyses/curvefit/CurveFitTerms.h"
#include "analyses/logistic/LogisticCompute.h"
#include "analyses/logistic/LogisticFit.h"
#include "analyses/manova/ManovaCompute.h"
#include "analyses/timeseries/TimeSeriesCochrane.h"
#include "analyses/timeseries/TimeSeriesEstimate.h"
#include "datastore/CaseBlocks.h"
#include "platform/Reporter.h"
#include "stats/InvertMatrix.h"

namespace tb::storememory {
namespace {

// Messages (a trimmed sample, a recoded dependent) are counted, not printed.
class QuietReporter final : public Reporter {
public:
    MsgAnswer Show(std::string_view, std::string_view, MsgIcon, MsgButtons) override {
        ++count;
        return MsgAnswer::Ok;
    }
    int count = 0;
};

// Copies the cases of the setup's listed variables from memory into its columns 1..listed
// (column 0 the weight 1): what a source in memory hands a task that keeps all its cases.
void LoadFromMemory(const Cases& c, CaseMatrix& m, int columns) {
    EnsureCaseBuffer(c.n, m, columns, c.n);
    m.firstCase = 1;
    m.lastCase = c.n;
    std::fill_n(m.Col(0) + 1, c.n, 1.0f);
    for (int j = 1; j <= m.listed; ++j) {
        const int v = m.vars[std::size_t(j)].number;
        if (v > 0) std::copy_n(c.Col(v), c.n, m.Col(j) + 1);
    }
}

// Solves the k x k system a b = r (row-major a, destroyed) through the inverse.
std::vector<double> Solve(std::vector<double> a, const std::vector<double>& r, int k) {
    InvertMatrix(a.data(), k);
    std::vector<double> b(std::size_t(k), 0.0);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j)
            b[std::size_t(i)] += a[std::size_t(i * k + j)] * r[std::size_t(j)];
    return b;
}

// ---------------------------------------------------------------------------------------
// Analysis of variance by factors with all their interactions.

// The cell sums of a full factorial design and the F of its model against the residual: the
// least squares of every design with all interactions fit the cell means.
template <int Factors>
double ManovaLoop(const Cases& c, const std::array<int, Factors>& vars,
                  const std::array<int, Factors>& levels) {
    int cells = 1;
    for (int k : levels) cells *= k;
    const auto size = static_cast<std::size_t>(cells);
    std::vector<double> w(size), s(size), ss(size);
    const float* y = c.Col(1);
    std::array<const float*, Factors> f{};
    for (int i = 0; i < Factors; ++i) f[std::size_t(i)] = c.Col(vars[std::size_t(i)]);
    for (int j = 0; j < c.n; ++j) {
        if (!Valid(y[j])) continue;
        int cell = 0;
        bool in = true;
        for (int i = 0; i < Factors; ++i) {
            const int k = CategoryIndex(f[std::size_t(i)][j], 1, levels[std::size_t(i)]);
            in = in && k > 0;
            cell = cell * levels[std::size_t(i)] + k - 1;
        }
        if (!in) continue;
        const double v = y[j];
        w[std::size_t(cell)] += 1, s[std::size_t(cell)] += v, ss[std::size_t(cell)] += v * v;
    }
    double n = 0, total = 0, totalSq = 0, within = 0;
    int filled = 0;
    for (int k = 0; k < cells; ++k) {
        if (w[std::size_t(k)] == 0) continue;
        ++filled;
        n += w[std::size_t(k)], total += s[std::size_t(k)], totalSq += ss[std::size_t(k)];
        within += ss[std::size_t(k)] - s[std::size_t(k)] * s[std::size_t(k)] / w[std::size_t(k)];
    }
    const double between = totalSq - total * total / n - within;
    return (between / (filled - 1)) / (within / (n - filled));
}

void Manova(Cases& c, int way, std::initializer_list<int> factors) {
    std::vector<int> list{1};
    list.insert(list.end(), factors);
    auto setup = Setup(c, {});
    for (int v : list) setup->vars[std::size_t(++setup->listed)] = c.info[v];
    setup->firstCondition = std::int16_t(setup->listed + 1);
    setup->controls = 0;  // no covariates
    auto r = std::make_unique<ManovaResults>();
    r->method = int(ManovaMethod::Experimental);
    r->interactions = 2;
    benchmark::DoNotOptimize(ComputeManova(c.Source(way), *setup, *r));
    benchmark::DoNotOptimize(r->rows.data());
}

void BM_ManovaThreeWay(benchmark::State& state) {
    Run(state, [](Cases& c, int way) {
        if (way == 2)
            return benchmark::DoNotOptimize(
                ManovaLoop<3>(c, {kRowVar, kColVar, kControlVar}, {5, 4, 3}));
        Manova(c, way, {kRowVar, kColVar, kControlVar});
    });
}

void BM_ManovaOneWay(benchmark::State& state) {
    Run(state, [](Cases& c, int way) {
        if (way == 2) return benchmark::DoNotOptimize(ManovaLoop<1>(c, {kGroupVar}, {10}));
        Manova(c, way, {kGroupVar});
    });
}

// ---------------------------------------------------------------------------------------
// Time-series regression of 9 on 1..8 and its Cochrane-Orcutt correction.

constexpr int kTsK = 8;  // regressors; the dependent is column kTsK + 1

// Sums and corrected cross products of columns 0..k of z over the cases whose values are all
// present; b from them. Returns the cases counted.
struct TsMoments {
    std::array<double, kTsK + 1> mean{};
    std::array<std::array<double, kTsK + 1>, kTsK + 1> cross{};
    double n = 0;

    template <class Value>
    void Add(int first, int last, Value&& value) {
        std::array<double, kTsK + 1> x{};
        for (int t = first; t <= last; ++t) {
            bool ok = true;
            for (int j = 0; j <= kTsK && ok; ++j) {
                x[std::size_t(j)] = value(j, t);
                ok = x[std::size_t(j)] != kMissingD;
            }
            if (!ok) continue;
            n += 1;
            for (int j = 0; j <= kTsK; ++j) {
                mean[std::size_t(j)] += x[std::size_t(j)];
                for (int l = 0; l <= j; ++l)
                    cross[std::size_t(l)][std::size_t(j)] += x[std::size_t(l)] * x[std::size_t(j)];
            }
        }
        for (int j = 0; j <= kTsK; ++j)
            for (int l = 0; l <= j; ++l)
                cross[std::size_t(l)][std::size_t(j)] -=
                    mean[std::size_t(j)] * mean[std::size_t(l)] / n;
        for (double& m : mean) m /= n;
    }
    // Coefficients of the last column on the others; [kTsK] the intercept.
    std::vector<double> Fit() const {
        std::vector<double> a(kTsK * kTsK), r(kTsK);
        for (int i = 0; i < kTsK; ++i) {
            r[std::size_t(i)] = cross[std::size_t(i)][kTsK];
            for (int j = 0; j < kTsK; ++j)
                a[std::size_t(i * kTsK + j)] =
                    cross[std::size_t(std::min(i, j))][std::size_t(std::max(i, j))];
        }
        std::vector<double> b = Solve(a, r, kTsK);
        double a0 = mean[kTsK];
        for (int j = 0; j < kTsK; ++j) a0 -= b[std::size_t(j)] * mean[std::size_t(j)];
        b.push_back(a0);
        return b;
    }
};

void TimeSeriesLoop(const Cases& c) {
    std::array<const float*, kTsK + 1> col{};
    for (int j = 0; j <= kTsK; ++j) col[std::size_t(j)] = c.Col(j + 1);
    const auto raw = [&](int j, int t) {
        const float v = col[std::size_t(j)][t];
        return Valid(v) ? double(v) : kMissingD;
    };
    TsMoments plain;
    plain.Add(0, c.n - 1, raw);
    std::vector<double> b = plain.Fit();
    const auto predict = [&](int t) {
        double p = b[kTsK];
        for (int j = 0; j < kTsK; ++j) {
            const double x = raw(j, t);
            if (x == kMissingD) return kMissingD;
            p += b[std::size_t(j)] * x;
        }
        return p;
    };
    double rho = 0, dw = 0;
    for (int iteration = 0; iteration < 25; ++iteration) {
        double lag = 0, square = 0, previous = 0;
        for (int t = 0; t < c.n; ++t) {
            const double p = predict(t), y = raw(kTsK, t);
            const double e = p == kMissingD || y == kMissingD ? 0.0 : y - p;
            if (t > 0) lag += previous * e, square += previous * previous;
            previous = e;
        }
        const double old = rho;
        rho = lag / square;
        TsMoments q;
        q.Add(1, c.n - 1, [&](int j, int t) {
            const double a = raw(j, t), p = raw(j, t - 1);
            return a == kMissingD || p == kMissingD ? kMissingD : double(float(a - rho * p));
        });
        b = q.Fit();
        b[kTsK] /= 1 - rho;
        if (std::fabs(rho - old) <= 0.005) break;
    }
    double num = 0, den = 0, previous = 0;
    for (int t = 1; t < c.n; ++t) {
        const double p = predict(t), y = raw(kTsK, t);
        if (p == kMissingD || y == kMissingD) continue;
        const double e = y - p;
        num += (e - previous) * (e - previous), den += e * e, previous = e;
    }
    dw = num / den;
    benchmark::DoNotOptimize(dw);
    benchmark::DoNotOptimize(b.data());
}

void BM_TimeSeriesCO(benchmark::State& state) {
    Cases* shared = Shared(int(state.range(1)));
    // The task keeps its matrix (and so its case buffer) from one computation to the next.
    static const auto m = std::make_unique<CaseMatrix>();
    static const auto r = std::make_unique<TimeSeriesRecord>();
    QuietReporter quiet;
    ScopedReporter scope(quiet);
    Run(state, [&](Cases& c, int way) {
        if (way == 2) return TimeSeriesLoop(c);
        m->listed = kTsK + 1;
        for (int j = 1; j <= kTsK + 1; ++j) {
            m->vars[std::size_t(j)] = c.info[j];
            m->vars[std::size_t(j)].loaded = kTsNone;
        }
        m->firstCondition = std::int16_t(m->listed + 1);
        TimeSeriesRecord& rec = *r;
        rec.matrix = m.get();
        rec.dataSet = &c.f;
        rec.cases = c.n;
        rec.sampleFirst = rec.estFirst = rec.firstUsable = rec.firstFitted = 1;
        rec.sampleLast = rec.estLast = c.n;
        rec.fcFirst = rec.fcLast = 0;
        rec.refreshDescriptives = 1;
        rec.durbinWatson = rec.breuschGodfrey = -1;
        rec.rho = 0;
        rec.coIterations = 0;
        rec.autoregression = 1;
        if (way == 0) {
            PrepareTimeSeriesSample(rec);
        } else {
            LoadFromMemory(c, *m, kTsK + 1 + 5);
            rec.cases = c.n;
            PrepareLoadedSample(rec);
        }
        benchmark::DoNotOptimize(CochraneOrcutt(rec));
        benchmark::DoNotOptimize(rec.durbinWatson);
    });
    (void)shared;
}

// ---------------------------------------------------------------------------------------
// Curve fitting of 2 on x, x^2 and x^3 of variable 1.

void CurveLoop(const Cases& c) {
    // Sums of x^0..x^6, y x^0..x^3 and y^2 over the complete cases, then the normal equations.
    std::array<double, 7> sx{};
    std::array<double, 4> sxy{};
    double syy = 0;
    const float* x = c.Col(1);
    const float* y = c.Col(2);
    for (int j = 0; j < c.n; ++j) {
        if (!Valid(x[j]) || !Valid(y[j])) continue;
        const double u = x[j], v = y[j];
        double p = 1;
        for (int k = 0; k <= 6; ++k) {
            sx[std::size_t(k)] += p;
            if (k <= 3) sxy[std::size_t(k)] += p * v;
            p *= u;
        }
        syy += v * v;
    }
    std::vector<double> a(16), r(4);
    for (int i = 0; i < 4; ++i) {
        r[std::size_t(i)] = sxy[std::size_t(i)];
        for (int j = 0; j < 4; ++j) a[std::size_t(i * 4 + j)] = sx[std::size_t(i + j)];
    }
    const std::vector<double> b = Solve(a, r, 4);
    double rss = syy;
    for (int i = 0; i < 4; ++i) rss -= b[std::size_t(i)] * sxy[std::size_t(i)];
    benchmark::DoNotOptimize(rss);
}

void BM_CurveFitCubic(benchmark::State& state) {
    static const auto setup = std::make_unique<CaseMatrix>();
    QuietReporter quiet;
    ScopedReporter scope(quiet);
    Run(state, [&](Cases& c, int way) {
        if (way == 2) return CurveLoop(c);
        setup->listed = 2;
        setup->vars[1] = c.info[2];
        setup->vars[2] = c.info[1];
        setup->firstCondition = 3;
        CurveFitRecord rec;
        rec.mask = 0;
        for (int code : {kCurveLinear, kCurveSquare, kCurveCube})
            rec.mask |= CurveFunctionOf(code)->bit;
        CurveFitScan(rec, c.Source(way), *setup);
        benchmark::DoNotOptimize(CurveFitCompute(rec, *setup));
        benchmark::DoNotOptimize(rec.result);
    });
}

// ---------------------------------------------------------------------------------------
// Logistic regression of 22 on 1..4.

constexpr int kLogitK = 4;

void LogisticLoop(const Cases& c, int passes) {
    std::array<double, kLogitK + 1> b{};
    std::array<const float*, kLogitK + 1> x{};
    for (int j = 1; j <= kLogitK; ++j) x[std::size_t(j)] = c.Col(j);
    const float* y = c.Col(kBinaryVar);
    double ll = 0;
    for (int pass = 0; pass < passes; ++pass) {
        std::array<double, kLogitK + 1> g{};
        std::vector<double> h((kLogitK + 1) * (kLogitK + 1));
        ll = 0;
        std::array<double, kLogitK + 1> u{};
        u[0] = 1;
        for (int j = 0; j < c.n; ++j) {
            bool ok = Valid(y[j]);
            for (int a = 1; a <= kLogitK && ok; ++a) {
                u[std::size_t(a)] = x[std::size_t(a)][j];
                ok = Valid(x[std::size_t(a)][j]);
            }
            if (!ok) continue;
            double eta = 0;
            for (int a = 0; a <= kLogitK; ++a) eta += b[std::size_t(a)] * u[std::size_t(a)];
            const double p = 1 / (1 + std::exp(-eta));
            ll += y[j] * eta - std::log1p(std::exp(eta));
            for (int a = 0; a <= kLogitK; ++a) {
                g[std::size_t(a)] += (y[j] - p) * u[std::size_t(a)];
                for (int k = a; k <= kLogitK; ++k)
                    h[std::size_t(a * (kLogitK + 1) + k)] +=
                        u[std::size_t(a)] * u[std::size_t(k)] * p * (1 - p);
            }
        }
        for (int a = 0; a <= kLogitK; ++a)
            for (int k = 0; k < a; ++k)
                h[std::size_t(a * (kLogitK + 1) + k)] = h[std::size_t(k * (kLogitK + 1) + a)];
        const std::vector<double> s =
            Solve(h, std::vector<double>(g.begin(), g.end()), kLogitK + 1);
        for (int a = 0; a <= kLogitK; ++a) b[std::size_t(a)] += s[std::size_t(a)];
    }
    benchmark::DoNotOptimize(b);
    benchmark::DoNotOptimize(ll);
}

void BM_Logistic(benchmark::State& state) {
    static const auto setup = std::make_unique<CaseMatrix>();
    QuietReporter quiet;
    ScopedReporter scope(quiet);
    // The plain loop makes as many likelihood passes as the engine's last run did.
    static int passes = 6;
    Run(state, [&](Cases& c, int way) {
        if (way == 2) return LogisticLoop(c, passes);
        setup->listed = kLogitK + 1;
        setup->vars[1] = c.info[kBinaryVar];
        for (int j = 1; j <= kLogitK; ++j) setup->vars[std::size_t(j + 1)] = c.info[j];
        setup->conditions = 0;
        setup->firstCondition = std::int16_t(setup->listed + 1);
        auto r = std::make_unique<LogisticResult>();
        if (way == 0) {
            LogisticCompute(c.f, *setup, *r, {});
        } else {
            InsertConstantEntry(*setup);
            LoadFromMemory(c, *setup, setup->listed);
            std::fill_n(setup->Col(2) + 1, c.n, 1.0f);  // the constant
            LogisticFitColumns(*setup, *r, {});
        }
        // The likelihood passes the engine made: its result is the passes + 1 when it
        // converged, minus the passes when it stopped at the limit.
        const int result = r->iterationResult;
        passes = std::max(1, result > 0 ? result - 1 : -result);
        benchmark::DoNotOptimize(r->b);
    });
    state.counters["passes"] = passes;
}

}  // namespace

std::vector<NamedBenchmark> AdvancedBenchmarks() {
    return {{"BM_ManovaThreeWay", BM_ManovaThreeWay},
            {"BM_ManovaOneWay", BM_ManovaOneWay},
            {"BM_TimeSeriesCO", BM_TimeSeriesCO},
            {"BM_CurveFitCubic", BM_CurveFitCubic},
            {"BM_Logistic", BM_Logistic}};
}

}  // namespace tb::storememory
