// Cost of the variable writer and of the rebuild with more case slots. Appends grow the areas
// now and then, so their time per variable stays near flat as the file fills; a rebuild streams
// every block once through a bounded buffer, so its time follows the size of the case data.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "BenchDataSet.h"
#include "datastore/FileRebuild.h"
#include "datastore/VarWriter.h"

namespace tb {
namespace {

bool Append(DataSetFile& f, int n, StorageKind kind) {
    VarSpec s;
    s.name = "V" + std::to_string(n);
    s.description = "Saved values " + std::to_string(n);
    s.record.number = n;
    s.record.kind = static_cast<std::int32_t>(kind);
    s.record.minimum = 1;
    s.record.maximum = 5;
    s.AddLabel(1, "low", "the lowest answer");
    s.AddLabel(5, "high");
    return PutVariable(f, s) == 1;
}

// Appends `range(0)` variables to a file of 5000 case slots laid out for 25.
void BM_AppendVariables(benchmark::State& state) {
    bench::BenchDir dir("writer");
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        DataSetFile f;
        const bool made = bench::NewDataSet(f, 5000, 25);
        state.ResumeTiming();
        for (int n = 1; made && n <= count; ++n)
            if (!Append(f, n, n % 2 ? StorageKind::Float32 : StorageKind::Code8))
                state.SkipWithError("append failed");
        if (!made || f.WriteHeader() != 0) state.SkipWithError("layout failed");
        state.PauseTiming();
        std::filesystem::remove(f.workFileName);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AppendVariables)->Arg(50)->Arg(400)->Unit(benchmark::kMillisecond);

// Rebuilds a file of 200 32-bit variables and `range(0)` case slots with 30 more; each run
// starts from a copy of the same file.
void BM_ResizeDataFile(benchmark::State& state) {
    bench::BenchDir dir("writer");
    DataSetFile base;
    const auto cases = static_cast<int>(state.range(0));
    bool made = bench::NewDataSet(base, cases, 200);
    for (int n = 1; made && n <= 200; ++n) made = Append(base, n, StorageKind::Float32);
    if (!made || base.WriteHeader() != 0) {
        state.SkipWithError("layout failed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        DataSetFile f;
        made = bench::OpenCopyToRebuild(base, f);
        state.ResumeTiming();
        if (!made || ResizeDataFile(f, 30, 0, 1) != 1) state.SkipWithError("rebuild failed");
        state.PauseTiming();
        f.file.Close();
        std::filesystem::remove(f.workFileName);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * 200LL * 4 * cases);
}
BENCHMARK(BM_ResizeDataFile)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tb
