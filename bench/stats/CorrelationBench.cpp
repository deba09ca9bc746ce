// The correlation routine over a large data set: 20 variables, 1,000,000 cases, listwise and
// pairwise. The cases come from a pool in memory, copied block by block as the store would
// deliver them, so the figure is the routine's own work plus the copy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "datastore/CaseMatrix.h"
#include "stats/CorrelationCompute.h"
#include "stats/Tabulation.h"

namespace {

using namespace tb;

class PoolSource : public CaseBlockSource {
public:
    PoolSource(int vars, std::int32_t cases) : vars_(vars), cases_(cases) {
        std::mt19937 rng(7);
        std::normal_distribution<float> z;
        std::uniform_int_distribution<int> hole(0, 49);  // 2% of the values missing
        pool_.resize(static_cast<std::size_t>(kPool) * (vars + 1));
        for (int c = 0; c < kPool; ++c) {
            float* row = &pool_[static_cast<std::size_t>(c) * (vars + 1)];
            row[0] = 1.0f + static_cast<float>(c % 3);
            const float common = z(rng);
            for (int v = 1; v <= vars; ++v)
                row[v] = hole(rng) == 0 ? kMissing : 50 + 10 * (0.6f * common + z(rng));
        }
    }
    std::int32_t CaseCount() const override { return cases_; }
    std::int32_t LoadBlock(CaseMatrix& m) override {
        const std::int32_t count = m.Count();
        for (int v = 0; v <= vars_; ++v) {
            float* col = m.Col(v);
            for (std::int32_t e = 1; e <= count; ++e) {
                const auto c = static_cast<std::size_t>((m.firstCase + e) % kPool);
                col[e] = pool_[c * (vars_ + 1) + static_cast<std::size_t>(v)];
            }
        }
        return count;
    }

private:
    static constexpr int kPool = 10007;
    int vars_;
    std::int32_t cases_;
    std::vector<float> pool_;
};

void BM_CorrelationMatrix(benchmark::State& state) {
    const int k = 20;
    const std::int32_t cases = 1000000;
    PoolSource source(k, cases);
    auto setup = std::make_unique<CaseMatrix>();
    setup->listed = k;
    auto cm = std::make_unique<CorrelationMatrix>();
    cm->setup = setup.get();
    cm->deletion = static_cast<std::int16_t>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ComputeCorrelationMatrix(*cm, source));
        benchmark::DoNotOptimize(cm->r[1][2]);
    }
    state.SetItemsProcessed(state.iterations() * cases);
    state.SetLabel(cm->deletion == kListwise ? "listwise" : "pairwise");
}
BENCHMARK(BM_CorrelationMatrix)->Arg(kListwise)->Arg(kPairwise)->Unit(benchmark::kMillisecond);

}  // namespace
