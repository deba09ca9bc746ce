// Combine Respondents adding 1,000 response files to a results file, with and without a band
// kept with its recode ("% Correct" of a test at 60 or more), as a teacher adds a late class to
// the file of the first. Each iteration runs the whole of Step 2 on the results file (copy,
// read every response, write the cases, work out what the run must); the times are CPU times,
// the two files' runs paired in each iteration so that both meet the same machine.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "../datastore/BenchDataSet.h"
#include "datastore/CaseWriters.h"
#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "datastore/VarWriter.h"
#include "platform/RecordingReporter.h"
#include "platform/ReplaceFile.h"
#include "recode/RecodeCustom.h"
#include "recode/RecodeLanguage.h"
#include "recode/wizards/CustomRules.h"
#include "recode/wizards/RecodeCommit.h"
#include "survey/CombineCodec.h"
#include "survey/CombineResponses.h"

namespace fs = std::filesystem;

namespace tb {
namespace {

constexpr int kQuestions = 4;  // ID, SCORE, HEIGHT, WORD
constexpr int kLate = 1000;

class FixedClock final : public RecodeClock {
public:
    std::int64_t Seconds() const override { return 4242; }
};

// QUIZ.tb4: a test of three graded questions, its key in case 1.
bool MakeQuiz(const fs::path& path) {
    DataSetFile f;
    f.Init();
    f.header.SetCaseCapacity(10);
    f.header.SetVarCapacity(20);
    if (f.CreateWorkFile() != 0 || f.LayOutNewFile() != 0) return false;
    const auto add = [&](VarSpec def) {
        def.record.number = f.header.NumVars() + 1;
        return PutVariable(f, def) == 1;
    };
    VarSpec id, score, height, word;
    id.name = "ID";
    id.record.kind = static_cast<int>(StorageKind::FixedText);
    id.record.width = 8;
    score.name = "SCORE";
    score.record.kind = static_cast<int>(StorageKind::Code8);
    score.record.minimum = 1, score.record.maximum = 5, score.record.numCategories = 5;
    height.name = "HEIGHT";
    height.record.kind = static_cast<int>(StorageKind::Float32);
    height.record.width = 1;
    word.name = "WORD";
    word.record.kind = static_cast<int>(StorageKind::FixedText);
    word.record.width = 6;
    for (const VarSpec& v : {id, score, height, word})
        if (!add(v)) return false;
    VarInfo info;
    if (GetVarInfo(f, info, 2) != 0 || PutCaseValue(f, info, 1, 3) != 1) return false;
    if (GetVarInfo(f, info, 3) != 0 || PutCaseValue(f, info, 1, 2.5) != 1) return false;
    if (GetVarInfo(f, info, 4) != 0 || PutCaseText(f, info, 1, "APPLE") != 1) return false;
    f.header.SetNumCases(1);
    f.header.SetCaseNameVar(1);
    f.header.SetVersion(104);
    if (f.WriteHeader() != 0 || !ReplaceFileFrom(path, f.file)) return false;
    const fs::path work = f.workFileName;
    f.file.Close();
    std::error_code ec;
    fs::remove(work, ec);
    return true;
}

void WriteResponse(const fs::path& path, int pupil) {
    char id[16];
    std::snprintf(id, sizeof id, "P%04d", pupil);
    const std::string record = "\"" + std::string(id) + "\"," + std::to_string(1 + pupil % 5) +
                               "," + std::to_string(2 + (pupil % 7) / 10.0) + "," +
                               (pupil % 3 == 0 ? "\"pear\"" : "\"apple\"");
    std::ofstream(path, std::ios::binary) << MakeResponseFileText(kQuestions, record);
}

// BAND, kept with its recode, after the last variable of the results file.
bool AddBand(const fs::path& results) {
    DataSetFile f;
    f.Init();
    if (!f.file.Open(results, BinFile::Mode::ReadWrite) || f.ReadHeader() != 0 ||
        f.LoadNameCache() != 0)
        return false;
    RecodeInfo r;
    r.SetKind(kRecodeCustom);
    auto& c = *r.Payload<CustomRecodeInfo>();
    c.statement = StatementForStore("IF \"% Correct\" GE 60 THEN 1\nIF \"% Correct\" LT 60 THEN 0");
    c.variableType = 0;
    c.lineCount = CountRecodeLines(c.statement);
    const NumericStorage s = CustomNumericStorage(0, 1, 0, false);
    r.target.record.kind = s.kind;
    r.target.record.minimum = 0;
    r.target.record.maximum = 1;
    r.target.record.rangeCheck = s.rangeCheck;
    r.target.record.numCategories = s.numCategories;
    r.target.name = "BAND";
    r.target.description = "Passed";
    r.targetVar = f.header.NumVars() + 1;
    r.insertVariable = 1;
    r.saveRecode = 1;
    CaseMatrix selection;
    selection.Clear();
    r.selection = &selection;
    FixedClock clock;
    return CompileCustomRecode(f, r, selection, false, clock) == 0 &&
           CommitRecode(f, r, selection) == 1 && f.WriteHeader() == 0;
}

// The quiz, a results file of five pupils (with or without the band) and 1,000 late ones.
struct Class {
    explicit Class(bool band)
        : folder(fs::temp_directory_path() / ("tabulor-bench-combine-" + std::to_string(band) +
                                              "-" + std::to_string(::getpid()))) {
        std::error_code ec;
        fs::remove_all(folder, ec);
        ok = fs::create_directories(folder / "week1", ec) &&
             fs::create_directories(folder / "late", ec) && Make(band);
    }
    ~Class() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    bool Make(bool band) {
        if (!MakeQuiz(folder / "QUIZ.tb4")) return false;
        for (int i = 1; i <= 5; ++i)
            WriteResponse(folder / "week1" / (std::to_string(i) + ".tbo"), i);
        for (int i = 6; i < 6 + kLate; ++i)
            WriteResponse(folder / "late" / (std::to_string(i) + ".tbo"), i);
        DataSetFile quiz;
        quiz.Init();
        if (!quiz.file.Open(folder / "QUIZ.tb4", BinFile::Mode::Read) || quiz.ReadHeader() != 0 ||
            quiz.LoadNameCache() != 0)
            return false;
        quiz.sourcePath = folder / "QUIZ.tb4";
        CombineEngine e(quiz, 1);
        e.namePattern = (folder / "week1").string() + "/*.tbo";
        if (e.Run() != 1 || e.SaveCombined(folder / "class.tb4") != 1) return false;
        return !band || AddBand(folder / "class.tb4");
    }

    fs::path folder;
    bool ok = false;
};

double CpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// One run of Step 2 adding the late class to the results file of `c`: its CPU seconds, or a
// negative number when it failed.
double AddLateClass(const Class& c, DataSetFile& quiz) {
    const double start = CpuSeconds();
    CombineEngine e(quiz, 1);
    e.namePattern = (c.folder / "late").string() + "/*.tbo";
    e.createNew = 0;
    e.existingFile = c.folder / "class.tb4";
    if (e.Run() != 1 || e.combined.header.NumCases() != 5 + kLate) return -1;
    return CpuSeconds() - start;
}

bool OpenQuiz(const Class& c, DataSetFile& quiz) {
    quiz.Init();
    quiz.sourcePath = c.folder / "QUIZ.tb4";
    return quiz.file.Open(quiz.sourcePath, BinFile::Mode::Read) && quiz.ReadHeader() == 0 &&
           quiz.LoadNameCache() == 0;
}

// Each iteration adds the late class to both results files, the plain one and then the one
// with the band, and reports both CPU times and their ratio; the iteration's time is the
// band's.
void BM_CombineLateClassWithKeptBand(benchmark::State& state) {
    RecordingReporter reporter;
    ScopedReporter scope(reporter);
    const bench::BenchDir dir("combine");  // the private temporary folder, with the working copies
    const Class plain(false), banded(true);
    if (!plain.ok || !banded.ok)
        return state.SkipWithError(("the class could not be made: " + reporter.Last()).c_str());
    DataSetFile quizPlain, quizBanded;
    if (!OpenQuiz(plain, quizPlain) || !OpenQuiz(banded, quizBanded))
        return state.SkipWithError("the quiz could not be opened");
    double plainSum = 0, bandSum = 0;
    for (auto _ : state) {
        const double p = AddLateClass(plain, quizPlain);
        const double b = AddLateClass(banded, quizBanded);
        if (p < 0 || b < 0)
            return state.SkipWithError(("the run failed: " + reporter.Last()).c_str());
        plainSum += p;
        bandSum += b;
        state.SetIterationTime(b);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["plain_ms"] = 1000 * plainSum / n;
    state.counters["band_ms"] = 1000 * bandSum / n;
    state.counters["ratio"] = bandSum / plainSum;
}

// The median of the repetitions is the figure to read: a run's time swings with what else the
// machine does.
BENCHMARK(BM_CombineLateClassWithKeptBand)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly()
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tb
