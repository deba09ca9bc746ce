// The basic analyses over the same cases three ways: through the data-set store (a working file
// of 22 f32 variables in original order, page cache warm), through the same engine with the
// cases in memory, and as a plain C loop over the floats that computes the same sums (the
// reference for what the reading may cost). Argument 0 is the way (0 store, 1 memory, 2 C
// loop), argument 1 the number of cases.
//
// The data set is described in StoreMemoryCases.h; the analyses beyond the basic ones are in
// AdvancedBench.cpp and run in the same program.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "StoreMemoryCases.h"
#include "analyses/anova/Anova.h"
#include "analyses/common/MemoryCaseSource.h"
#include "analyses/crosstab/CrosstabControls.h"
#include "analyses/crosstab/CrosstabOrdinal.h"
#include "datastore/CasePool.h"
#include "datastore/CaseWriters.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/StoreCaseSource.h"
#include "shell/CTabulorDoc.h"
#include "stats/CorrelationCompute.h"
#include "stats/Frequencies.h"
#include "stats/Regression.h"

namespace tb {
namespace {

using namespace storememory;

// ---------------------------------------------------------------------------------------
// Frequencies of the grouping variable.

void BM_Frequencies(benchmark::State& state) {
    Run(state, [](Cases& c, int way) {
        if (way == 2) {
            // Counts, and the sums of the mean and of the variance about the first value.
            std::array<double, 12> counts{};
            double n = 0, sx = 0, sxx = 0, s1 = 0, s2 = 0, shift = 0;
            bool shifted = false;
            const float* x = c.Col(kGroupVar);
            for (int j = 0; j < c.n; ++j) {
                const int k = CategoryIndex(x[j], 1, 10);
                counts[static_cast<std::size_t>(k)] += 1;
                if (k == 0) continue;
                if (!shifted) shift = x[j], shifted = true;
                const double d = x[j] - shift;
                n += 1, sx += x[j], sxx += static_cast<double>(x[j]) * x[j], s1 += d, s2 += d * d;
            }
            benchmark::DoNotOptimize(counts);
            benchmark::DoNotOptimize(n + sx + sxx + s1 + s2);
            return;
        }
        const auto setup = Setup(c, {});
        FreqTable t;
        t.var = c.info[kGroupVar];
        benchmark::DoNotOptimize(BuildFrequencies(c.Source(way), *setup, t));
    });
}

// ---------------------------------------------------------------------------------------
// Cross-tabulation 5 x 4 with its statistics, then the same under a 3-level control.

double ChiSquare(const std::array<std::array<double, 6>, 7>& t) {
    std::array<double, 6> row{};
    std::array<double, 5> col{};
    double n = 0;
    for (int r = 1; r <= 5; ++r)
        for (int k = 1; k <= 4; ++k) row[r] += t[r][k], col[k] += t[r][k], n += t[r][k];
    double chi = 0;
    for (int r = 1; r <= 5; ++r)
        for (int k = 1; k <= 4; ++k) {
            const double e = row[r] * col[k] / n;
            chi += (t[r][k] - e) * (t[r][k] - e) / e;
        }
    return chi;
}

void CrosstabLoop(const Cases& c, bool control) {
    std::array<std::array<std::array<double, 6>, 7>, 5> pages{};
    const float* x = c.Col(kRowVar);
    const float* y = c.Col(kColVar);
    const float* z = c.Col(kControlVar);
    for (int j = 0; j < c.n; ++j) {
        const int r = CategoryIndex(x[j], 1, 5), k = CategoryIndex(y[j], 1, 4);
        const int p = control ? CategoryIndex(z[j], 1, 3) : 0;
        pages[static_cast<std::size_t>(p)][r == 0 ? 6 : r][k == 0 ? 5 : k] += 1;
    }
    double chi = 0;
    for (int p = 0; p <= (control ? 3 : 0); ++p)
        chi += ChiSquare(pages[static_cast<std::size_t>(p)]);
    benchmark::DoNotOptimize(chi);
}

void Crosstab(Cases& c, int way, bool control) {
    if (way == 2) return CrosstabLoop(c, control);
    auto setup = Setup(c, {kRowVar, kColVar});
    if (control) {
        setup->firstControl = 66;
        setup->vars[66] = c.info[kControlVar];
        setup->controls = 1;
    }
    auto rec = std::make_unique<CrosstabRecord>();
    rec->source = &c.Source(way);
    rec->setup = setup.get();
    auto res = std::make_unique<CrosstabResults>();
    res->record = rec.get();
    ControlPages pages;
    ComputeCrosstab(*res, pages, {}, {}, {});
    CrosstabSummaryStats(*res);
    while (ChangeControlPage(*res, pages, +1) == 1) CrosstabOrdinalStats(*res, false);
    benchmark::DoNotOptimize(res->chiSquare);
}

void BM_Crosstab(benchmark::State& state) {
    Run(state, [](Cases& c, int way) { Crosstab(c, way, false); });
}

void BM_CrosstabControl(benchmark::State& state) {
    Run(state, [](Cases& c, int way) { Crosstab(c, way, true); });
}

// ---------------------------------------------------------------------------------------
// Correlation of variables 1-10, pairwise and listwise, and the regression of 9 on 1-8.

void PairwiseLoop(const Cases& c, int k) {
    double s = 0;
    for (int a = 1; a <= k; ++a)
        for (int b = a + 1; b <= k; ++b) {
            const float* x = c.Col(a);
            const float* y = c.Col(b);
            double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
            for (int j = 0; j < c.n; ++j) {
                if (!Valid(x[j]) || !Valid(y[j])) continue;
                const double u = x[j], v = y[j];
                n += 1, sx += u, sy += v, sxx += u * u, syy += v * v, sxy += u * v;
            }
            s += (n * sxy - sx * sy) / std::sqrt((n * sxx - sx * sx) * (n * syy - sy * sy));
        }
    benchmark::DoNotOptimize(s);
}

void ListwiseLoop(const Cases& c, int k) {
    std::array<double, 12> sum{};
    std::array<std::array<double, 12>, 12> cross{};
    double n = 0;
    std::array<double, 12> u{};
    for (int j = 0; j < c.n; ++j) {
        bool complete = true;
        for (int a = 1; a <= k && complete; ++a) {
            u[a] = c.Col(a)[j];
            complete = Valid(c.Col(a)[j]);
        }
        if (!complete) continue;
        n += 1;
        for (int a = 1; a <= k; ++a) {
            sum[a] += u[a];
            for (int b = a; b <= k; ++b) cross[a][b] += u[a] * u[b];
        }
    }
    benchmark::DoNotOptimize(cross);
    benchmark::DoNotOptimize(n);
}

void Correlation(Cases& c, int way, std::int16_t deletion, int k) {
    if (way == 2) return deletion == kPairwise ? PairwiseLoop(c, k) : ListwiseLoop(c, k);
    auto setup = Setup(c, {});
    for (int v = 1; v <= k; ++v) setup->vars[static_cast<std::size_t>(v)] = c.info[v];
    setup->listed = static_cast<std::int16_t>(k);
    setup->firstCondition = static_cast<std::int16_t>(k + 1);
    auto cm = std::make_unique<CorrelationMatrix>();
    cm->setup = setup.get();
    cm->deletion = deletion;
    benchmark::DoNotOptimize(ComputeCorrelationMatrix(*cm, c.Source(way)));
    if (k == 9) {
        auto rr = std::make_unique<RegressResult>();
        rr->corr = cm.get();
        benchmark::DoNotOptimize(RegressFromCovariance(*rr));
    }
}

void BM_CorrelationPairwise(benchmark::State& state) {
    Run(state, [](Cases& c, int way) { Correlation(c, way, kPairwise, 10); });
}

void BM_CorrelationListwise(benchmark::State& state) {
    Run(state, [](Cases& c, int way) { Correlation(c, way, kListwise, 10); });
}

void BM_Regression(benchmark::State& state) {
    Run(state, [](Cases& c, int way) { Correlation(c, way, kListwise, 9); });
}

// ---------------------------------------------------------------------------------------
// One-way analysis of variance of variable 1 over the ten groups.

void BM_Anova(benchmark::State& state) {
    Run(state, [](Cases& c, int way) {
        if (way == 2) {
            // Per group the weight, the sums about the first value and the range; the sums of
            // the straight line through the group numbers; the weight left out.
            std::array<double, 11> n{}, s1{}, s2{};
            std::array<float, 11> lo{}, hi{};
            double sx = 0, sxx = 0, sxy = 0, missing = 0, shift = 0;
            bool shifted = false;
            lo.fill(1e30f);
            hi.fill(-1e30f);
            const float* y = c.Col(1);
            const float* g = c.Col(kGroupVar);
            for (int j = 0; j < c.n; ++j) {
                const int k = CategoryIndex(g[j], 1, 10) - 1;
                if (k < 0 || !Valid(y[j])) {
                    missing += 1;
                    continue;
                }
                if (!shifted) shift = y[j], shifted = true;
                const double d = y[j] - shift;
                n[k] += 1, s1[k] += d, s2[k] += d * d;
                lo[k] = std::min(lo[k], y[j]), hi[k] = std::max(hi[k], y[j]);
                sx += k, sxx += k * k, sxy += k * d;
            }
            benchmark::DoNotOptimize(s2);
            benchmark::DoNotOptimize(lo);
            benchmark::DoNotOptimize(hi);
            benchmark::DoNotOptimize(sx + sxx + sxy + missing);
            return;
        }
        const auto setup = Setup(c, {1, kGroupVar});
        auto r = std::make_unique<AnovaResults>();
        benchmark::DoNotOptimize(ComputeAnova(*r, c.Source(way), *setup));
    });
}

// ---------------------------------------------------------------------------------------
// Opening the data set as the program does: header, names, checks and the working copy.

void BM_OpenDocument(benchmark::State& state) {
    Cases* c = Shared(static_cast<int>(state.range(0)));
    if (!c->ok || c->f.WriteHeader() != 0) {
        state.SkipWithError("data set could not be made");
        return;
    }
    const std::filesystem::path path = c->f.file.Path();
    for (auto _ : state) {
        CTabulorDoc doc;
        if (!doc.OpenDocumentFile(path)) {
            state.SkipWithError("data set could not be opened");
            return;
        }
        doc.DeleteContents();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Registered size by size, so that each data set is made once.
const bool registered = [] {
    std::vector<NamedBenchmark> all = {{"BM_Frequencies", BM_Frequencies},
                                       {"BM_Crosstab", BM_Crosstab},
                                       {"BM_CrosstabControl", BM_CrosstabControl},
                                       {"BM_CorrelationPairwise", BM_CorrelationPairwise},
                                       {"BM_CorrelationListwise", BM_CorrelationListwise},
                                       {"BM_Regression", BM_Regression},
                                       {"BM_Anova", BM_Anova}};
    for (const NamedBenchmark& b : AdvancedBenchmarks()) all.push_back(b);
    for (int n : {100'000, 1'000'000, 4'000'000}) {
        for (const auto& [name, fn] : all)
            for (int way : {0, 1, 2})
                benchmark::RegisterBenchmark(name, fn)
                    ->Args({way, n})
                    ->ArgNames({"way", "cases"})
                    ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_OpenDocument", BM_OpenDocument)
            ->Arg(n)
            ->ArgName("cases")
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
}  // namespace tb
