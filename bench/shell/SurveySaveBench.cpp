// Save of a survey file (the data set, its ".ss4" settings and the ".tbr" response master,
// replaced together with a record of the set) beside a plain Save of the same data set, at
// 10^5 and 10^6 cases of 22 f32 variables. Each iteration saves both, through the document as
// the program does, and reports the two times and their ratio; the iteration's time is the
// survey save's. The survey save writes twice the data set's bytes, the plain save once.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <vector>

#include "../datastore/BenchDataSet.h"
#include "datastore/CasePool.h"
#include "datastore/CaseWriters.h"
#include "datastore/FileLayout.h"
#include "datastore/FixedAreaOps.h"
#include "platform/RecordingReporter.h"
#include "platform/ReplaceFile.h"
#include "shell/CTabulorDoc.h"
#include "survey/SurveySettings.h"

namespace fs = std::filesystem;

namespace tb {
namespace {

constexpr int kVars = 22;

// PLAIN.tb4 (an ordinary data set) and POLL.tb4 with POLL.ss4 (a survey): the same cases, in
// a folder of their own that goes with them.
struct Files {
    explicit Files(int cases)
        : dir("surveysave"),
          folder(fs::temp_directory_path() / ("tabulor-bench-saved-" + std::to_string(cases))) {
        std::error_code ec;
        fs::remove_all(folder, ec);
        ok = fs::create_directories(folder, ec) && Make(cases);
    }
    ~Files() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    bool Make(int cases) {
        DataSetFile f;
        if (!bench::NewDataSet(f, cases, kVars + 3)) return false;
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> answer(1, 5);
        std::vector<float> column(static_cast<std::size_t>(cases));
        for (int v = 1; v <= kVars; ++v) {
            for (float& x : column) x = static_cast<float>(answer(rng));
            VarRecord r;
            r.number = v;
            r.kind = static_cast<std::int32_t>(StorageKind::Float32);
            r.minimum = 1;
            r.maximum = 5;
            VarInfo info;
            if (InsertVarRecord(f, r, v) != 1 ||
                AllocCaseBlock(f, v, StorageKind::Float32, 0, BlockPlacement::Insert) != 1)
                return false;
            f.header.SetNumVars(static_cast<std::int16_t>(v));
            if (GetVarInfo(f, info, v) != 0 || PutCaseFloats(f, info, column, 1, cases) != 0)
                return false;
        }
        f.header.SetNumCases(cases);
        std::vector<float> order(static_cast<std::size_t>(cases));
        for (std::size_t j = 0; j < order.size(); ++j) order[j] = static_cast<float>(j + 1);
        if (!bench::WriteCaseOrder(f, order)) return false;

        f.header.SetVersion(4);
        if (f.WriteHeader() != 0 || !ReplaceFileFrom(folder / "PLAIN.tb4", f.file)) return false;
        f.header.SetVersion(104);
        f.header.SetAllowedTasks(kNewFileTaskMask);
        if (f.WriteHeader() != 0 || !ReplaceFileFrom(folder / "POLL.tb4", f.file)) return false;
        SurveySettingsData settings;
        settings.block.surveyFolder = NormalizeSurveyFolder(folder.string());
        std::vector<std::uint8_t> bytes;
        std::string why;
        return EncodeSurveySettings(settings, bytes, why) &&
               ReplaceFile(folder / "POLL.ss4", bytes, &why);
    }

    bench::BenchDir dir;  // the private temporary folder, with the working copies
    fs::path folder;      // the saved files
    bool ok = false;
};

// An open document with its working copy, ready to be saved again and again.
bool OpenForSaving(CTabulorDoc& doc, const fs::path& path) {
    doc.SetSurveySettingsFactory(SurveySettingsMaker());
    return doc.OpenDocumentFile(path, false) && doc.MakeWorkingCopy() == 1;
}

double SaveSeconds(CTabulorDoc& doc, bool& saved) {
    doc.SetModifiedFlag(true);
    const auto start = std::chrono::steady_clock::now();
    saved = doc.SaveDataSet() == 1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SurveySaveBesidePlainSave(benchmark::State& state) {
    const int cases = static_cast<int>(state.range(0));
    Files files(cases);
    if (!files.ok) return state.SkipWithError("data sets could not be made");
    RecordingReporter reporter;
    ScopedReporter scope(reporter);
    {
        CTabulorDoc plain, survey;
        if (!OpenForSaving(plain, files.folder / "PLAIN.tb4") ||
            !OpenForSaving(survey, files.folder / "POLL.tb4"))
            return state.SkipWithError(("could not open: " + reporter.Last()).c_str());
        double plainSum = 0, surveySum = 0;
        for (auto _ : state) {
            bool plainSaved = false, surveySaved = false;
            plainSum += SaveSeconds(plain, plainSaved);
            const double s = SaveSeconds(survey, surveySaved);
            surveySum += s;
            if (!plainSaved || !surveySaved)
                return state.SkipWithError(("save failed: " + reporter.Last()).c_str());
            state.SetIterationTime(s);
        }
        const double n = static_cast<double>(state.iterations());
        state.counters["plain_ms"] = 1000 * plainSum / n;
        state.counters["survey_ms"] = 1000 * surveySum / n;
        state.counters["ratio"] = surveySum / plainSum;
        state.counters["tb4_MB"] =
            static_cast<double>(fs::file_size(files.folder / "POLL.tb4")) / 1e6;
    }
}

// Fixed counts, repeated: a save's time swings with the disk's flushes and with what else the
// machine does, so the median of the repetitions is the figure to read.
BENCHMARK(BM_SurveySaveBesidePlainSave)
    ->Arg(100000)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly()
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurveySaveBesidePlainSave)
    ->Arg(1000000)
    ->Iterations(4)
    ->Repetitions(5)
    ->ReportAggregatesOnly()
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tb
