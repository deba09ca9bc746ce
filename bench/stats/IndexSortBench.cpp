#include <benchmark/benchmark.h>

#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "stats/IndexSort.h"

namespace {

enum Shape { kRandom, kAscending, kDescending, kEqual, kTwoRuns };

std::vector<double> MakeKeys(int n, int shape) {
    std::vector<double> keys(n + 1);
    std::mt19937 rng(7);
    for (int i = 1; i <= n; ++i) {
        switch (shape) {
            case kRandom:
                keys[i] = static_cast<double>(rng());
                break;
            case kAscending:
                keys[i] = i;
                break;
            case kDescending:
                keys[i] = -i;
                break;
            case kEqual:
                keys[i] = 1.0;
                break;
            default:
                keys[i] = i <= n / 2 ? n - i : n / 2 - (i - n / 2) + n;
                break;
        }
    }
    return keys;
}

// Key shapes: random (quicksort), ascending and descending (the exchange passes),
// all equal, two descending runs (exchange passes handed to the merge).
void BM_SortIndexByDouble(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto keys = MakeKeys(n, static_cast<int>(state.range(1)));
    std::vector<std::int32_t> index(n + 1);
    for (auto _ : state) {
        std::iota(index.begin(), index.end(), 0);
        tb::SortIndexByDouble(n, keys.data(), index.data());
        benchmark::DoNotOptimize(index.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SortIndexByDouble)
    ->ArgsProduct({{1000000}, {kRandom, kAscending, kDescending, kEqual, kTwoRuns}})
    ->Unit(benchmark::kMillisecond);

// The quicksort alone on its former worst cases.
void BM_QuickSortIndexByDouble(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto keys = MakeKeys(n, static_cast<int>(state.range(1)));
    std::vector<std::int32_t> index(n + 1);
    for (auto _ : state) {
        std::iota(index.begin(), index.end(), 0);
        tb::QuickSortIndexByDouble(keys.data(), index.data(), 1, n);
        benchmark::DoNotOptimize(index.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_QuickSortIndexByDouble)
    ->ArgsProduct({{1000000}, {kRandom, kAscending, kDescending, kEqual}})
    ->Unit(benchmark::kMillisecond);

void BM_SortIndexByString(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::mt19937 rng(3);
    std::vector<std::string> texts(n + 1);
    std::vector<const char*> ptrs(n + 1);
    for (int i = 1; i <= n; ++i) {
        for (int l = 0; l < 10; ++l) texts[i].push_back("aBcDeFgHiJ"[rng() % 10]);
        ptrs[i] = texts[i].c_str();
    }
    std::vector<std::int32_t> index(n + 1);
    for (auto _ : state) {
        std::iota(index.begin(), index.end(), 0);
        tb::SortIndexByString(n, ptrs.data(), index.data(), 1);
        benchmark::DoNotOptimize(index.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SortIndexByString)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
