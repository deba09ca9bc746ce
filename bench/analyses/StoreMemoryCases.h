// The data set the store-against-memory benchmarks share: 22 f32 variables in a working file in
// original order and the same values in memory, with the helpers every benchmark of it uses.
//
// Variables: 1-10 correlated reals, 11 rows 1..5, 12 columns 1..4, 13 a control 1..3, 14
// groups 1..10, 15-21 further reals, 22 a 0/1 outcome that leans on the common factor; about 1%
// of every variable missing.
#pragma once

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "../datastore/BenchDataSet.h"
#include "analyses/common/MemoryCaseSource.h"
#include "datastore/CasePool.h"
#include "datastore/CaseWriters.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/StoreCaseSource.h"
#include "stats/Tabulation.h"

namespace tb::storememory {

constexpr int kVars = 22;
constexpr int kRowVar = 11, kColVar = 12, kControlVar = 13, kGroupVar = 14, kBinaryVar = 22;

inline float Maximum(int v) {
    return v == kRowVar       ? 5
           : v == kColVar     ? 4
           : v == kControlVar ? 3
           : v == kGroupVar   ? 10
           : v == kBinaryVar  ? 1
                              : 200;
}

// One data set of n cases, in a working file and in memory.
struct Cases {
    explicit Cases(int n) : n(n), dir("storememory" + std::to_string(n)), memory(n) {
        std::mt19937 rng(11);
        std::normal_distribution<float> z;
        columns.assign(kVars + 1, std::vector<float>(static_cast<std::size_t>(n)));
        for (int j = 0; j < n; ++j) {
            const float common = z(rng);
            for (int v = 1; v <= kVars; ++v) {
                float x = v > 10 && v <= kGroupVar
                              ? static_cast<float>(1 + rng() % static_cast<unsigned>(Maximum(v)))
                              : std::round(100 + 10 * (0.6f * common + z(rng))) / 10;
                if (v == kBinaryVar) x = x > 10 ? 1.0f : 0.0f;
                if (rng() % 100 == 0) x = kMissing;
                columns[v][static_cast<std::size_t>(j)] = x;
            }
        }
        ok = MakeFile();
        for (int v = 1; v <= kVars; ++v)
            memory.SetValues(static_cast<std::int16_t>(v), columns[static_cast<std::size_t>(v)]);
        store = std::make_unique<StoreCaseSource>(f);
    }

    bool MakeFile() {
        if (!bench::NewDataSet(f, n, kVars + 3)) return false;
        for (int v = 1; v <= kVars; ++v) {
            VarRecord r;
            r.number = v;
            r.kind = static_cast<std::int32_t>(StorageKind::Float32);
            r.minimum = v > 10 && v <= kGroupVar ? 1 : 0;
            r.maximum = Maximum(v);
            if (InsertVarRecord(f, r, v) != 1 ||
                AllocCaseBlock(f, v, StorageKind::Float32, 0, BlockPlacement::Insert) != 1)
                return false;
            f.header.SetNumVars(static_cast<std::int16_t>(v));
            if (GetVarInfo(f, info[v], v) != 0 ||
                PutCaseFloats(f, info[v], columns[static_cast<std::size_t>(v)], 1, n) != 0)
                return false;
        }
        f.header.SetNumCases(n);
        std::vector<float> order(static_cast<std::size_t>(n));
        std::iota(order.begin(), order.end(), 1.0f);
        return bench::WriteCaseOrder(f, order) && f.WriteHeader() == 0;
    }

    CaseBlockSource& Source(int way) {
        if (way == 0) return *store;
        return memory;
    }
    const float* Col(int v) const { return columns[static_cast<std::size_t>(v)].data(); }

    int n;
    bench::BenchDir dir;
    DataSetFile f;
    std::array<VarInfo, kVars + 1> info{};
    std::vector<std::vector<float>> columns;
    MemoryCaseSource memory;
    std::unique_ptr<StoreCaseSource> store;
    bool ok = false;
};

inline Cases* Shared(int n) {
    static std::map<int, std::unique_ptr<Cases>> all;
    auto it = all.find(n);
    if (it == all.end()) {
        all.clear();  // one data set at a time keeps the memory in bounds
        it = all.emplace(n, std::make_unique<Cases>(n)).first;
    }
    return it->second.get();
}

// Runs body(cases) for the way and size of the state; SetLabel gives the way.
template <class Body>
void Run(benchmark::State& state, Body&& body) {
    Cases* c = Shared(static_cast<int>(state.range(1)));
    if (!c->ok) {
        state.SkipWithError("data set could not be made");
        return;
    }
    for (auto _ : state) body(*c, static_cast<int>(state.range(0)));
    state.SetLabel(state.range(0) == 0 ? "store" : state.range(0) == 1 ? "memory" : "C loop");
    state.SetItemsProcessed(state.iterations() * state.range(1));
}

inline std::unique_ptr<CaseMatrix> Setup(const Cases& c, std::initializer_list<int> vars) {
    auto m = std::make_unique<CaseMatrix>();
    for (int v : vars) m->vars[static_cast<std::size_t>(++m->listed)] = c.info[v];
    m->firstCondition = static_cast<std::int16_t>(m->listed + 1);
    return m;
}

inline bool Valid(float x) {
    return !IsMissing(x);
}

struct NamedBenchmark {
    const char* name;
    void (*fn)(benchmark::State&);
};

// The analyses beyond the basic ones (AdvancedBench.cpp), registered with the others size by
// size so that each data set is made once.
std::vector<NamedBenchmark> AdvancedBenchmarks();

}  // namespace tb::storememory
