// Cost of the variable writer and of the rebuild with more case slots. Appends grow the areas
// now and then, so their time per variable stays near flat as the file fills; a rebuild streams
// every block once through a bounded buffer, so its time follows the size of the case data.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "datastore/FileRebuild.h"
#include "datastore/VarWriter.h"
#include "platform/TempFiles.h"

namespace tb {
namespace {

// A private folder for the working files of one benchmark run.
class BenchDir {
public:
    BenchDir() {
        path_ = std::filesystem::temp_directory_path() /
                ("tabulor-bench-writer-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path_);
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        SetPrivateTempDirForTesting(path_);
    }
    ~BenchDir() {
        SetPrivateTempDirForTesting({});
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

private:
    std::filesystem::path path_;
};

bool NewFile(DataSetFile& f, int cases, int vars) {
    f.Init();
    f.header.SetCaseCapacity(cases);
    f.header.SetVarCapacity(static_cast<std::int16_t>(vars));
    return f.CreateWorkFile() == 0 && f.LayOutNewFile() == 0;
}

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
    BenchDir dir;
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        DataSetFile f;
        const bool made = NewFile(f, 5000, 25);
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
    BenchDir dir;
    DataSetFile base;
    const auto cases = static_cast<int>(state.range(0));
    bool made = NewFile(base, cases, 200);
    for (int n = 1; made && n <= 200; ++n) made = Append(base, n, StorageKind::Float32);
    if (!made || base.WriteHeader() != 0) {
        state.SkipWithError("layout failed");
        return;
    }
    const std::filesystem::path copy = base.workFileName.string() + "-copy";
    for (auto _ : state) {
        state.PauseTiming();
        DataSetFile f;
        f.header = base.header;
        f.workFileName = copy;
        f.workingCopy = 1;
        made =
            CopyFileChecked(base.workFileName, copy) && f.file.Open(copy, BinFile::Mode::ReadWrite);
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
