// Reading and writing a column of case values. A shuffled case order costs about what the
// identity costs, because slots are gathered into large reads; reading one value per request
// (what a reader that follows the order one case at a time pays) is shown beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "BenchDataSet.h"
#include "datastore/CaseOrder.h"
#include "datastore/CasePool.h"
#include "datastore/CaseReaders.h"
#include "datastore/CaseWriters.h"
#include "datastore/FixedAreaOps.h"

namespace tb {
namespace {

constexpr int kCases = 100000;

// A file of kCases cases with one variable of the kind, its values written, and the case
// order: 0 identity, 1 reversed, 2 shuffled.
bool MakeColumn(DataSetFile& f, StorageKind kind, int shape, VarInfo& info) {
    VarRecord r;
    r.number = 1;
    r.kind = static_cast<std::int32_t>(kind);
    r.minimum = 1;
    r.maximum = 15;
    if (!bench::NewDataSet(f, kCases, 3) || InsertVarRecord(f, r, 1) != 1 ||
        AllocCaseBlock(f, 1, kind, 0, BlockPlacement::Insert) != 1)
        return false;
    f.header.SetNumVars(1);
    f.header.SetNumCases(kCases);
    VarInfoFromRecord(r, info);
    std::vector<float> values(kCases);
    for (int p = 0; p < kCases; ++p) values[p] = static_cast<float>(1 + p % 15);
    if (PutCaseFloats(f, info, values, 1, kCases) != 0) return false;
    std::vector<float> order(kCases);
    std::iota(order.begin(), order.end(), 1.0f);
    if (shape == 1) std::reverse(order.begin(), order.end());
    if (shape == 2) std::shuffle(order.begin(), order.end(), std::mt19937(5));
    return bench::WriteCaseOrder(f, order) && f.WriteHeader() == 0;
}

void BM_GetCaseFloats(benchmark::State& state) {
    bench::BenchDir dir("cases");
    DataSetFile f;
    VarInfo info;
    if (!MakeColumn(f, static_cast<StorageKind>(state.range(0)), static_cast<int>(state.range(1)),
                    info)) {
        state.SkipWithError("layout failed");
        return;
    }
    std::vector<float> out(kCases);
    for (auto _ : state)
        if (GetCaseFloats(f, info, 1, kCases, out) != 1) state.SkipWithError("read failed");
    state.SetItemsProcessed(state.iterations() * kCases);
}
// Kinds 0 and 3; identity, reversed and shuffled orders.
BENCHMARK(BM_GetCaseFloats)
    ->ArgsProduct({{0, 3}, {0, 1, 2}})
    ->ArgNames({"kind", "order"})
    ->Unit(benchmark::kMillisecond);

// The same shuffled column read one value per request.
void BM_OneValuePerRequest(benchmark::State& state) {
    bench::BenchDir dir("cases");
    DataSetFile f;
    VarInfo info;
    if (!MakeColumn(f, StorageKind::Float32, 2, info)) {
        state.SkipWithError("layout failed");
        return;
    }
    std::vector<float> order;
    if (!ReadCaseOrder(f, 1, kCases, order)) {
        state.SkipWithError("order unreadable");
        return;
    }
    for (auto _ : state) {
        double v = 0;
        for (float slot : order) GetCaseValue(f, info, static_cast<std::int32_t>(slot), v);
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations() * kCases);
}
BENCHMARK(BM_OneValuePerRequest)->Unit(benchmark::kMillisecond);

void BM_PutCaseFloats(benchmark::State& state) {
    bench::BenchDir dir("cases");
    DataSetFile f;
    VarInfo info;
    if (!MakeColumn(f, static_cast<StorageKind>(state.range(0)), 0, info)) {
        state.SkipWithError("layout failed");
        return;
    }
    std::vector<float> values(kCases, 7.0f);
    for (auto _ : state)
        if (PutCaseFloats(f, info, values, 2, kCases) != 0) state.SkipWithError("write failed");
    state.SetItemsProcessed(state.iterations() * kCases);
}
BENCHMARK(BM_PutCaseFloats)->Arg(0)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tb
