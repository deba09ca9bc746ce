// A data set at the store's limit: 2^24 cases of 22 f32 variables (about 1.5 GB of values), made
// variable by variable so that only one column is in memory at a time, then opened as the
// program does and read through the store by the pairwise and listwise correlation of variables
// 1..10 and the frequencies of a grouping variable. Meant for one core (taskset); the working
// files go with the program's temporary folder when it ends.
//
// Variables: 1-10 and 15-22 correlated reals (1% missing), 11-14 groups 1..5, 1..4, 1..3, 1..10.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "../datastore/BenchDataSet.h"
#include "datastore/CasePool.h"
#include "datastore/CaseWriters.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/StoreCaseSource.h"
#include "shell/CTabulorDoc.h"
#include "stats/CorrelationCompute.h"
#include "stats/Frequencies.h"

namespace tb {
namespace {

constexpr int kCases = 1 << 24;
constexpr int kVars = 22;

float Maximum(int v) {
    return v == 11 ? 5 : v == 12 ? 4 : v == 13 ? 3 : v == 14 ? 10 : 200;
}

struct Largest {
    Largest() : dir("largest") { ok = Make(); }

    bool Make() {
        if (!bench::NewDataSet(f, kCases, kVars + 3)) return false;
        // The common factor that makes the reals correlate, shared by every variable.
        std::vector<float> common(kCases);
        std::mt19937 rng(5);
        std::normal_distribution<float> z;
        for (float& c : common) c = z(rng);
        std::vector<float> column(kCases);
        for (int v = 1; v <= kVars; ++v) {
            std::mt19937 own(static_cast<unsigned>(100 + v));
            const bool group = v >= 11 && v <= 14;
            for (std::size_t j = 0; j < column.size(); ++j) {
                float x = group ? static_cast<float>(1 + own() % static_cast<unsigned>(Maximum(v)))
                                : std::round(100 + 10 * (0.6f * common[j] + z(own))) / 10;
                if (own() % 100 == 0) x = kMissing;
                column[j] = x;
            }
            VarRecord r;
            r.number = v;
            r.kind = static_cast<std::int32_t>(StorageKind::Float32);
            r.minimum = group ? 1 : 0;
            r.maximum = Maximum(v);
            if (InsertVarRecord(f, r, v) != 1 ||
                AllocCaseBlock(f, v, StorageKind::Float32, 0, BlockPlacement::Insert) != 1)
                return false;
            f.header.SetNumVars(static_cast<std::int16_t>(v));
            if (GetVarInfo(f, info[v], v) != 0 || PutCaseFloats(f, info[v], column, 1, kCases) != 0)
                return false;
        }
        f.header.SetNumCases(kCases);
        std::vector<float> order(kCases);
        std::iota(order.begin(), order.end(), 1.0f);
        return bench::WriteCaseOrder(f, order) && f.WriteHeader() == 0;
    }

    bench::BenchDir dir;
    DataSetFile f;
    std::array<VarInfo, kVars + 1> info{};
    bool ok = false;
};

Largest* Shared() {
    static const auto largest = std::make_unique<Largest>();
    return largest.get();
}

void Correlation(benchmark::State& state, std::int16_t deletion) {
    Largest* d = Shared();
    if (!d->ok) return state.SkipWithError("data set could not be made");
    StoreCaseSource store(d->f);
    for (auto _ : state) {
        auto setup = std::make_unique<CaseMatrix>();
        for (int v = 1; v <= 10; ++v) setup->vars[static_cast<std::size_t>(v)] = d->info[v];
        setup->listed = 10;
        setup->firstCondition = 11;
        auto cm = std::make_unique<CorrelationMatrix>();
        cm->setup = setup.get();
        cm->deletion = deletion;
        benchmark::DoNotOptimize(ComputeCorrelationMatrix(*cm, store));
    }
    state.SetItemsProcessed(state.iterations() * kCases);
}

void BM_LargestPairwise(benchmark::State& state) {
    Correlation(state, kPairwise);
}

void BM_LargestListwise(benchmark::State& state) {
    Correlation(state, kListwise);
}

void BM_LargestFrequencies(benchmark::State& state) {
    Largest* d = Shared();
    if (!d->ok) return state.SkipWithError("data set could not be made");
    StoreCaseSource store(d->f);
    for (auto _ : state) {
        CaseMatrix setup;
        setup.firstCondition = 1;
        FreqTable t;
        t.var = d->info[14];
        benchmark::DoNotOptimize(BuildFrequencies(store, setup, t));
    }
    state.SetItemsProcessed(state.iterations() * kCases);
}

void BM_LargestOpen(benchmark::State& state) {
    Largest* d = Shared();
    if (!d->ok || d->f.WriteHeader() != 0) return state.SkipWithError("data set could not be made");
    const std::filesystem::path path = d->f.file.Path();
    for (auto _ : state) {
        CTabulorDoc doc;
        if (!doc.OpenDocumentFile(path)) return state.SkipWithError("data set could not be opened");
        doc.DeleteContents();
    }
    state.SetItemsProcessed(state.iterations() * kCases);
}

BENCHMARK(BM_LargestOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargestFrequencies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargestListwise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargestPairwise)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tb
