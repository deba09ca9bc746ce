#include "platform/Text.h"

#include <benchmark/benchmark.h>

static void BM_Cp1252ToUtf8(benchmark::State& state) {
    std::string s;
    for (int i = 0; i < 4096; ++i) s.push_back(static_cast<char>(32 + i % 224));
    for (auto _ : state) benchmark::DoNotOptimize(tb::Cp1252ToUtf8(s));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4096);
}
BENCHMARK(BM_Cp1252ToUtf8);
