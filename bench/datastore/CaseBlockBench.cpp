// Loading case blocks: 100,000 cases of 20 variables through the 32000-float case buffer (1522
// cases a block), in the original order (read slot by slot from the cursor) and shuffled (read
// through the case-order table), with and without a weight variable and a subset condition.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "BenchDataSet.h"
#include "datastore/CaseBlocks.h"
#include "datastore/CasePool.h"
#include "datastore/CaseWriters.h"
#include "datastore/FixedAreaOps.h"

namespace tb {
namespace {

constexpr int kCases = 100000;
constexpr int kVars = 20;

bool WriteOrder(DataSetFile& f, bool shuffled) {
    std::vector<float> order(kCases);
    std::iota(order.begin(), order.end(), 1.0f);
    if (shuffled) std::shuffle(order.begin(), order.end(), std::mt19937(5));
    return bench::WriteCaseOrder(f, order);
}

// kVars f32 variables (values 1 ... 15 by slot) and kCases cases in the given order.
bool MakeFile(DataSetFile& f, bool shuffled) {
    if (!bench::NewDataSet(f, kCases, kVars + 5)) return false;
    std::vector<float> values(kCases);
    for (int p = 0; p < kCases; ++p) values[p] = static_cast<float>(1 + p % 15);
    for (int n = 1; n <= kVars; ++n) {
        VarRecord r;
        r.number = n;
        r.kind = static_cast<std::int32_t>(StorageKind::Float32);
        r.minimum = 1;
        r.maximum = 15;
        if (InsertVarRecord(f, r, n) != 1 ||
            AllocCaseBlock(f, n, StorageKind::Float32, 0, BlockPlacement::Insert) != 1)
            return false;
        f.header.SetNumVars(static_cast<std::int16_t>(n));
        VarInfo info;
        if (GetVarInfo(f, info, n) != 0 || PutCaseFloats(f, info, values, 1, kCases) != 0)
            return false;
    }
    f.header.SetNumCases(kCases);
    return WriteOrder(f, shuffled) && f.WriteHeader() == 0;
}

// range(0): 0 original order, 1 shuffled; range(1): 1 = variable 1 weighs and variable 2
// carries a range condition.
void BM_LoadCaseBlock(benchmark::State& state) {
    bench::BenchDir dir("blocks");
    DataSetFile f;
    if (!MakeFile(f, state.range(0) == 1)) {
        state.SkipWithError("layout failed");
        return;
    }
    auto m = std::make_unique<CaseMatrix>();
    m->listed = kVars;
    m->firstCondition = kVars + 1;
    for (int v = 1; v <= kVars; ++v) GetVarInfo(f, m->vars[v], v);
    if (state.range(1) == 1) {
        f.header.SetWeightVar(1);
        m->conditions = 1;
        m->vars[kVars + 1] = m->vars[2];
        m->rangeLow[1] = 2;
        m->rangeHigh[1] = 12;
    }
    m->floats.assign(kCaseBufferFloats, 0.0f);
    const int perBlock = SplitColumns(m->floatCols, m->floats.size(), kVars);
    double sum = 0;
    for (auto _ : state) {
        for (std::int32_t first = 1; first <= kCases; first += perBlock) {
            m->firstCase = first;
            m->lastCase = std::min(kCases, first + perBlock - 1);
            if (LoadCaseBlock(f, *m) != m->lastCase) state.SkipWithError("load failed");
            sum += m->Col(kVars)[1];
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kCases * kVars);
}
BENCHMARK(BM_LoadCaseBlock)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"shuffled", "weighted"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tb
