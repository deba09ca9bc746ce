// Cost of the store's growths: each moves everything behind the grown area through a bounded
// buffer, so its time follows the size of the tail while its memory stays flat.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchDataSet.h"
#include "datastore/AreaGrowth.h"
#include "datastore/CasePool.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/RecordAreaOps.h"

namespace tb {
namespace {

// Grows area 10, the first record area, behind which lies a tail of the given size.
void BM_GrowAreaBeforeTail(benchmark::State& state) {
    bench::BenchDir dir("growth");
    DataSetFile f;
    const std::int64_t tail = state.range(0) << 20;
    if (!bench::NewDataSet(f, 100, 25) ||
        GrowAreaData(f, kLongLabelTextArea, static_cast<std::int32_t>(tail)) != 1) {
        state.SkipWithError("layout failed");
        return;
    }
    for (auto _ : state)
        if (GrowAreaData(f, kLabelArea, 4096) != 1) state.SkipWithError("growth failed");
    state.SetBytesProcessed(state.iterations() * tail);
}
BENCHMARK(BM_GrowAreaBeforeTail)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

// Appending records of 100 bytes to the last area: growth by ten records at a time.
void BM_AppendRecords(benchmark::State& state) {
    bench::BenchDir dir("growth");
    DataSetFile f;
    if (!bench::NewDataSet(f, 100, 25)) {
        state.SkipWithError("layout failed");
        return;
    }
    const std::vector<std::uint8_t> payload(100, 'x');
    for (auto _ : state) {
        const std::int32_t n = f.header.Record(kLongLabelTextArea).count + 1;
        if (InsertAreaRecord(f, kLongLabelTextArea, payload, n, 1) != 1)
            state.SkipWithError("insert failed");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendRecords);

// Adding 32-bit variables with their descriptors and blocks to a file of 1000 cases.
void BM_AddVariables(benchmark::State& state) {
    bench::BenchDir dir("growth");
    for (auto _ : state) {
        DataSetFile f;
        if (!bench::NewDataSet(f, 1000, 25)) {
            state.SkipWithError("layout failed");
            return;
        }
        for (std::int32_t n = 1; n <= state.range(0); ++n) {
            VarRecord r;
            r.number = n;
            r.kind = 3;
            if (InsertVarRecord(f, r, n) != 1 ||
                AllocCaseBlock(f, n, StorageKind::Float32, 0, BlockPlacement::Insert) != 1) {
                state.SkipWithError("variable failed");
                return;
            }
            f.header.SetNumVars(static_cast<std::int16_t>(n));
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AddVariables)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tb
