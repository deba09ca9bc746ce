// Cost of the Next of Copy Variables when cases are lined up by a case-name variable: both
// names read, paired (letter case ignored), the notes on blank pairs and on repeated names,
// the destination cases left without a partner named, the destination's case order read and
// the case map built. 10^5 pupils in a class file and as many grades in another order, with
// names in other letter case; a few names stand twice in both files and the class's last pupil
// has no grade. TABULOR_BENCH_CASES sets another number of cases (a short run under callgrind).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../datastore/BenchDataSet.h"
#include "datastore/CaseOrder.h"
#include "datastore/CaseWriters.h"
#include "datastore/VarInfo.h"
#include "datastore/VarWriter.h"
#include "fileops/copy/CaseAlignment.h"
#include "platform/CNumber.h"

namespace tb {
namespace {

constexpr int kWidth = 24;
constexpr int kRepeated = 3;  // names that stand twice in both files

int Cases() {
    const char* text = std::getenv("TABULOR_BENCH_CASES");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 100000;
}

bool PutNames(DataSetFile& f, const std::vector<std::string>& names) {
    VarSpec s;
    s.record.number = 1;
    s.record.kind = static_cast<std::int32_t>(StorageKind::FixedText);
    s.record.width = kWidth;
    s.name = "NAME";
    if (PutVariable(f, s) != 1) return false;
    VarInfo info;
    if (GetVarInfo(f, info, 1) != 0) return false;
    std::string packed;
    for (const std::string& name : names) {
        std::string field = name.substr(0, kWidth);
        field.resize(kWidth + 1, '\0');
        packed += field;
    }
    const int n = static_cast<int>(names.size());
    if (PutAlphaCases(f, info, packed, {}, 1, n) != 0) return false;
    f.header.SetNumCases(n);
    if (f.WriteHeader() != 0) return false;
    f.open = 1;
    return f.LoadNameCache() == 0;
}

struct ClassFiles {
    ClassFiles() : dir("copy-match") {
        cases = Cases();
        std::vector<std::string> pupils;
        for (int k = 1; k <= cases; ++k)
            pupils.push_back(
                CFormat("Pupil %06d Lef\xe8vre", k <= 2 * kRepeated ? (k + 1) / 2 : k));
        // The grades: every pupil but the last, shuffled, their names in capitals.
        std::vector<std::string> grades(pupils.begin(), pupils.end() - 1);
        std::mt19937 rng(7);
        std::shuffle(grades.begin(), grades.end(), rng);
        for (std::string& g : grades)
            std::transform(g.begin(), g.end(), g.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        ok = bench::NewDataSet(destination, cases, 3) &&
             bench::NewDataSet(source, static_cast<int>(grades.size()), 3) &&
             PutNames(destination, pupils) && PutNames(source, grades);
    }

    bench::BenchDir dir;
    DataSetFile source, destination;
    int cases = 0;
    bool ok = false;
};

ClassFiles* Files() {
    static const auto files = std::make_unique<ClassFiles>();
    return files.get();
}

// What the wizard's Next does by case names, its questions answered OK.
void BM_CopyNextByCaseNames(benchmark::State& state) {
    ClassFiles* f = Files();
    if (!f->ok) return state.SkipWithError("data sets could not be made");
    const int n = f->source.header.NumCases(), m = f->destination.header.NumCases();
    for (auto _ : state) {
        MatchColumn s, d;
        CaseMatch match;
        if (!MatchFilesByValues(f->source, 1, f->destination, 1, s, d, match))
            return state.SkipWithError("the names did not match");
        const std::string notes = PairedByNothingNote(match, true, "NAME", "NAME") +
                                  RepeatedValuesNote(match, true, "NAME", "NAME");
        const std::string unpaired = UnpairedNoteOf(match, d, f->destination, "NAME");
        std::vector<float> order;
        if (!ReadCaseOrder(f->destination, 1, m, order))
            return state.SkipWithError("the case order could not be read");
        const std::vector<float> map = BuildCaseMap(CopyMode::Matched, n, m, order, match.match);
        benchmark::DoNotOptimize(notes.size() + unpaired.size() + map.size());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n + m));
}
BENCHMARK(BM_CopyNextByCaseNames)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
}  // namespace tb
