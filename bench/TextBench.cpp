#include "platform/Text.h"
#include "platform/TypedText.h"

#include <benchmark/benchmark.h>

static void BM_Cp1252ToUtf8(benchmark::State& state) {
    std::string s;
    for (int i = 0; i < 4096; ++i) s.push_back(static_cast<char>(32 + i % 224));
    for (auto _ : state) benchmark::DoNotOptimize(tb::Cp1252ToUtf8(s));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4096);
}
BENCHMARK(BM_Cp1252ToUtf8);

// Composing a letter followed by `range(0)` accents of two alternating classes (U+0301 and
// U+0316), which a canonical reordering sorts by insertion: the run is cut at the marks a letter
// may carry, so the time grows with the length and not with its square.
static void BM_ComposeLongMarkRun(benchmark::State& state) {
    std::string s = "a";
    for (std::int64_t i = 0; i < state.range(0) / 2; ++i) s += "\u0301\u0316";
    s += "b";
    for (auto _ : state) benchmark::DoNotOptimize(tb::ComposedUtf8(s));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ComposeLongMarkRun)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
