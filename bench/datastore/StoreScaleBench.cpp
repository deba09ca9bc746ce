// The store at the sizes users reach: appending many variables to a file of many cases (the
// growth of the pool and of every per-variable area), and a rebuild of a file of about 50 MB.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "BenchDataSet.h"
#include "datastore/FileRebuild.h"
#include "datastore/StructureCheck.h"
#include "datastore/VarWriter.h"

namespace tb {
namespace {

// A new file of `cases` cases (all slots used) laid out for the default 25 variables.
bool NewFile(DataSetFile& f, int cases) {
    if (!bench::NewDataSet(f, cases)) return false;
    f.header.SetNumCases(cases);
    return f.WriteHeader() == 0;
}

bool AppendFloat(DataSetFile& f, int n) {
    VarSpec s;
    s.name = "X" + std::to_string(n);
    s.description = "Measurement " + std::to_string(n);
    s.record.number = n;
    s.record.kind = static_cast<std::int32_t>(StorageKind::Float32);
    s.record.width = 2;
    s.record.rangeCheck = -1;
    return PutVariable(f, s) == 1;
}

// Appends `range(0)` f32 variables, one at a time, to a file of 10,000 cases: every append
// past the layout's 25 variables relies on the growth of the pool and of the areas.
void BM_AppendFloatVariables(benchmark::State& state) {
    bench::BenchDir dir("scale");
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        DataSetFile f;
        const bool made = NewFile(f, 10'000);
        state.ResumeTiming();
        for (int n = 1; made && n <= count; ++n)
            if (!AppendFloat(f, n)) state.SkipWithError("append failed");
        if (!made || f.WriteHeader() != 0) state.SkipWithError("layout failed");
        state.PauseTiming();
        std::filesystem::remove(f.workFileName);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * count * 4LL * 10'000);
}
BENCHMARK(BM_AppendFloatVariables)->Arg(500)->Unit(benchmark::kMillisecond);

// Rebuilds a file of 250 f32 variables and 50,000 cases (50 MB of values) with 30 more case
// slots; each run starts from a copy of the same file.
void BM_ResizeDataFile50MB(benchmark::State& state) {
    bench::BenchDir dir("scale");
    constexpr int kVars = 250, kCases = 50'000;
    DataSetFile base;
    bool made = NewFile(base, kCases);
    for (int n = 1; made && n <= kVars; ++n) made = AppendFloat(base, n);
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
        state.counters["file MB"] = static_cast<double>(f.file.Size()) / 1e6;
        f.file.Close();
        std::filesystem::remove(f.workFileName);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kVars * 4LL * kCases);
}
BENCHMARK(BM_ResizeDataFile50MB)->Unit(benchmark::kMillisecond);

// The structural check made at every open, on a file of range(0) f32 variables and 50,000
// cases: it reads descriptors and case-location entries, never a value, so its cost follows
// the number of variables and not the file's size.
void BM_StructureCheck(benchmark::State& state) {
    bench::BenchDir dir("scale");
    const auto vars = static_cast<int>(state.range(0));
    DataSetFile f;
    bool made = NewFile(f, 50'000);
    for (int n = 1; made && n <= vars; ++n) made = AppendFloat(f, n);
    if (!made || f.WriteHeader() != 0) {
        state.SkipWithError("layout failed");
        return;
    }
    for (auto _ : state)
        if (!StructureProblem(f).empty()) state.SkipWithError("the check failed a sound file");
    state.counters["file MB"] = static_cast<double>(f.file.Size()) / 1e6;
    std::filesystem::remove(f.workFileName);
}
BENCHMARK(BM_StructureCheck)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tb
