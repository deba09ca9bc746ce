// Cost of the text-like exports of a large data set: the fixed-field (.dat with its .col), the
// comma-separated (.csv) and the dBase (.dbf) file of 10^6 cases of 22 variables, once with
// doubles of 12 decimals (values of -1000 ... 1000 as a file with 12 decimals holds them) and
// once with floats of 2 decimals (0 ... 10000); one value in a hundred is missing. The data
// sets are made once per run; each export writes its file anew into the run's own folder.
// Meant for one core (taskset); TABULOR_BENCH_CASES sets another number of cases (a short run
// under callgrind).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../datastore/BenchDataSet.h"
#include "datastore/CaseWriters.h"
#include "datastore/VarInfo.h"
#include "datastore/VarWriter.h"
#include "fileops/export/AsciiExport.h"
#include "fileops/export/DbaseExport.h"
#include "platform/RecordingReporter.h"
#include "platform/Reporter.h"

namespace tb {
namespace {

constexpr int kVars = 22;

// An unset, non-numeric, zero or negative setting all end as a count of 0 or less and fall back to
// 1,000,000, so the vectors sized from it are never empty.
int Cases() {
    const char* text = std::getenv("TABULOR_BENCH_CASES");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 1000000;
}

// Owns one data set and the folder its exports go to. The constructor does not throw when Make
// fails but leaves `ok` false, so a user must test `ok` before touching `f`. Members are destroyed
// in reverse order, so `f` goes before `dir`.
struct ExportData {
    ExportData(const std::string& tag, bool doubles) : dir("export-" + tag) {
        ok = Make(doubles);
        // The tag keeps the two data sets apart and the process id keeps runs at the same time
        // apart.
        out = std::filesystem::temp_directory_path() /
              ("tabulor-bench-out-" + tag + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(out);
    }
    ~ExportData() {
        // The error_code form matters here: an exception leaving a destructor would end the
        // program.
        std::error_code ec;
        std::filesystem::remove_all(out, ec);
    }

    // Fills the set one variable at a time, reusing the two column buffers, and stops at the first
    // failure. The store's calls differ in what they return for success: PutVariable gives 1, the
    // others tested here give 0.
    bool Make(bool doubles) {
        cases = Cases();
        if (!bench::NewDataSet(f, cases, kVars + 3)) return false;
        std::vector<double> column(static_cast<std::size_t>(cases));
        std::vector<float> floats(static_cast<std::size_t>(cases));
        for (int v = 1; v <= kVars; ++v) {
            VarSpec s;
            s.record.number = v;
            s.record.kind =
                static_cast<std::int32_t>(doubles ? StorageKind::Float64 : StorageKind::Float32);
            s.record.width = doubles ? 12 : 2;
            s.record.rangeCheck = -1;
            s.record.minimum = s.record.foundMin = doubles ? -1000.0f : 0.0f;
            s.record.maximum = s.record.foundMax = doubles ? 1000.0f : 10000.0f;
            s.name = "V" + std::to_string(v);
            if (PutVariable(f, s) != 1) return false;
            // Seeding by variable number gives each column its own repeatable sequence, whatever
            // was drawn for the columns before it.
            std::mt19937_64 rng(static_cast<unsigned>(v));
            std::uniform_real_distribution<double> u(doubles ? -1000.0 : 0.0,
                                                     doubles ? 1000.0 : 10000.0);
            for (std::size_t j = 0; j < column.size(); ++j) {
                const double x = u(rng);
                // The double nearest a number of 12 decimals, or a float of 2.
                column[j] = rng() % 100 == 0 ? kMissingD
                            : doubles        ? std::round(x * 1e12) / 1e12
                                             : std::round(x * 100) / 100;
                // The missing mark is swapped for its float counterpart by name, not by a cast,
                // and the rest narrow to the nearest float.
                floats[j] = column[j] == kMissingD ? kMissing : static_cast<float>(column[j]);
            }
            VarInfo info;
            if (GetVarInfo(f, info, v) != 0) return false;
            const int put = doubles ? PutDoubleCases(f, info, column, 1, cases)
                                    : PutCaseFloats(f, info, floats, 1, cases);
            if (put != 0) return false;
        }
        // The count must be set before WriteHeader, or the written header would lack it.
        f.header.SetNumCases(cases);
        if (f.WriteHeader() != 0) return false;
        f.open = 1;
        return f.LoadNameCache() == 0;
    }

    bench::BenchDir dir;
    DataSetFile f;
    std::filesystem::path out;
    int cases = 0;
    bool ok = false;
};

// Built on the first call and then shared by the three benchmarks of doubles. The call is an
// argument of RunExport, so the building falls outside the timed loop, and a run filtered to
// floats never pays for it.
ExportData* Doubles() {
    static const auto data = std::make_unique<ExportData>("doubles", true);
    return data.get();
}

ExportData* Floats() {
    static const auto data = std::make_unique<ExportData>("floats", false);
    return data.get();
}

enum class Format { Dat, Csv, Dbf };

// Times only the writer's construction and its export. A failed export ends the benchmark with the
// reporter's last message; any partial output stays until ExportData removes its folder.
void RunExport(benchmark::State& state, ExportData* d, Format format) {
    if (!d->ok) return state.SkipWithError("data set could not be made");
    RecordingReporter reporter;
    ScopedReporter scope(reporter);
    const std::filesystem::path path = d->out / (format == Format::Dat   ? "out.dat"
                                                 : format == Format::Csv ? "out.csv"
                                                                         : "out.dbf");
    for (auto _ : state) {
        int result = 0;
        if (format == Format::Dbf) {
            DbaseExport writer;
            result = writer.Export(d->f, path);
        } else {
            AsciiExport writer;
            result = writer.Export(d->f, path, format == Format::Csv ? 1 : 0);
        }
        if (result != 1) {
            const std::string why = "the export failed: " + reporter.Last();
            return state.SkipWithError(why.c_str());
        }
        // Deleting is kept off the clock, and makes the next export start without an old file.
        state.PauseTiming();
        std::error_code ec;
        std::filesystem::remove(path, ec);
        // replace_extension changes its object, hence the copy of `path`. Only the .dat export has
        // a .col beside it; for the others removing a file that isn't there does no harm.
        std::filesystem::remove(std::filesystem::path(path).replace_extension(".col"), ec);
        reporter.Clear();
        state.ResumeTiming();
    }
    // Items are single values: one iteration of 1,000,000 cases counts 22,000,000.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(d->cases) * kVars);
}

void BM_ExportDatDoubles(benchmark::State& state) {
    RunExport(state, Doubles(), Format::Dat);
}
void BM_ExportCsvDoubles(benchmark::State& state) {
    RunExport(state, Doubles(), Format::Csv);
}
void BM_ExportDbfDoubles(benchmark::State& state) {
    RunExport(state, Doubles(), Format::Dbf);
}
void BM_ExportDatFloats(benchmark::State& state) {
    RunExport(state, Floats(), Format::Dat);
}
void BM_ExportCsvFloats(benchmark::State& state) {
    RunExport(state, Floats(), Format::Csv);
}
void BM_ExportDbfFloats(benchmark::State& state) {
    RunExport(state, Floats(), Format::Dbf);
}

// One fixed iteration stops the library from repeating a long export to settle on a count.
BENCHMARK(BM_ExportDatDoubles)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportCsvDoubles)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportDbfDoubles)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportDatFloats)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportCsvFloats)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportDbfFloats)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tb
