#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "stats/InvertMatrix.h"
#include "stats/Probability.h"
#include "stats/Regression.h"

namespace {

// A symmetric, positive definite cross-product matrix of k variables.
std::vector<double> CrossProducts(int k) {
    std::mt19937 rng(1);
    std::normal_distribution<double> z;
    std::vector<double> x(200 * k);
    for (double& v : x) v = z(rng);
    std::vector<double> m(k * k);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j)
            for (int c = 0; c < 200; ++c) m[i * k + j] += x[c * k + i] * x[c * k + j];
    return m;
}

void BM_InvertMatrix(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    const auto original = CrossProducts(k);
    std::vector<double> m;
    for (auto _ : state) {
        m = original;
        benchmark::DoNotOptimize(tb::InvertMatrix(m.data(), k));
    }
}
BENCHMARK(BM_InvertMatrix)->Arg(10)->Arg(49);

// Df pairs: exact sum on df1, exact sum on df2, incomplete beta (small and capped df).
void BM_FProbability(benchmark::State& state) {
    static const float dfs[][2] = {{4, 21}, {3, 120}, {5, 31}, {32000, 32000}};
    const auto& df = dfs[state.range(0)];
    double F = 1.7;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tb::FProbability(F, df[0], df[1]));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FProbability)->DenseRange(0, 3);

void BM_RegressFromCovariance(benchmark::State& state) {
    const int nVars = tb::kMaxIndependents + 1;
    auto corr = std::make_unique<tb::CorrelationMatrix>();
    const auto m = CrossProducts(nVars);
    corr->varCount = nVars;
    corr->n[0][0] = 200;
    for (int i = 1; i <= nVars; ++i) {
        corr->n[i][i] = 200;
        corr->sumRow[i][i] = 10.0 * i;
        corr->sumXY[i][i] = m[(i - 1) * nVars + (i - 1)] + 0.5 * i * i;
        for (int j = 1; j <= nVars; ++j) corr->cov[i][j] = 200 * m[(i - 1) * nVars + (j - 1)];
    }
    tb::RegressResult res;
    res.corr = corr.get();
    for (auto _ : state) benchmark::DoNotOptimize(tb::RegressFromCovariance(res));
}
BENCHMARK(BM_RegressFromCovariance);

}  // namespace
