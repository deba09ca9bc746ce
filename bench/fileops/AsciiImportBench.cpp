// Cost of importing a large comma-separated file of numbers: the first pass alone (every field
// read as a number and asked whether it is a missing mark such as NA or NaN) and the whole import
// with the writing of the new data set. The file is made once per run: `range(0)` rows of ten
// numbers of unequal length, signs and decimals, and now and then a blank.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../datastore/BenchDataSet.h"
#include "fileops/import/AsciiSheet.h"
#include "fileops/import/AsciiText.h"
#include "platform/RecordingReporter.h"
#include "platform/Reporter.h"

namespace tb {
namespace {

constexpr int kColumns = 10;

std::filesystem::path WriteNumbers(long rows) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("tabulor-bench-numbers-" + std::to_string(::getpid()) + ".csv");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string line;
    for (long r = 0; r < rows; ++r) {
        line.clear();
        for (int c = 0; c < kColumns; ++c) {
            if (c > 0) line += ',';
            const long v = (r * 7919 + c * 104729) % 100003;
            switch (c % 5) {
                case 0:
                    line += std::to_string(r + 1);
                    break;
                case 1:
                    line += std::to_string(v % 5);
                    break;
                case 2:
                    line += std::to_string(v) + "." + std::to_string(v % 100);
                    break;
                case 3:
                    line += (v % 3 ? "-" : "") + std::to_string(v % 977) + ".5";
                    break;
                default:
                    line += v % 97 ? std::to_string(v * 1000) : std::string();
                    break;
            }
        }
        line += "\r\n";
        out << line;
    }
    return path;
}

// The wizard's steps up to Finish, taking its proposals.
bool Prepare(AsciiSheet& sheet, const std::filesystem::path& path) {
    sheet.sourcePath = path;
    if (!sheet.ExamineSource() || sheet.TakeRows("0", "0", true) != 0) return false;
    sheet.PrepareCommaCounts();
    return sheet.TakeCommaCounts(std::to_string(sheet.variables), "0", "") == 0;
}

void BM_ReadCommaNumbers(benchmark::State& state) {
    bench::BenchDir dir("import");
    RecordingReporter reporter;
    ScopedReporter scope(reporter);
    AsciiSheet sheet;
    const auto path = WriteNumbers(state.range(0));
    if (!Prepare(sheet, path)) {
        state.SkipWithError("the wizard's steps failed");
        return;
    }
    for (auto _ : state)
        if (sheet.ReadCommaCases() != 1) state.SkipWithError("first pass failed");
    state.SetItemsProcessed(state.iterations() * state.range(0) * kColumns);
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadCommaNumbers)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ImportCommaNumbers(benchmark::State& state) {
    bench::BenchDir dir("import");
    RecordingReporter reporter;
    ScopedReporter scope(reporter);
    const auto path = WriteNumbers(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        AsciiSheet sheet;
        const bool ready = Prepare(sheet, path);
        DataSetFile made;
        state.ResumeTiming();
        if (!ready || sheet.RunAsciiImport(made) != 1) state.SkipWithError("import failed");
        state.PauseTiming();
        made.file.Close();
        std::filesystem::remove(made.workFileName);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * kColumns);
    std::filesystem::remove(path);
}
BENCHMARK(BM_ImportCommaNumbers)->Arg(100000)->Unit(benchmark::kMillisecond);

// A crafted row: one letter and 200,000 accents of two alternating classes, between two
// ordinary rows, imported from Step 1 to Finish as a comma-separated file and as a fixed-column
// one (padded by characters). Composing such a run whole once took about 21 s for 160,000
// marks; cut at the marks a letter may carry it takes well under a second.
std::filesystem::path WriteLongMarkRun(bool comma) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("tabulor-bench-marks-" + std::to_string(::getpid()) + ".txt");
    std::string run = "a";
    for (int k = 0; k < 100000; ++k) run += "\u0301\u0316";
    const auto row = [&](const std::string& name, std::size_t characters, int n) {
        return (comma ? "\"" + name + "\"," : name + std::string(200005 - characters, ' ')) +
               std::to_string(n) + "\n";
    };
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << row("Zoe\u0308", 4, 1) << row(run, 200001, 2) << row("Jose\u0301", 5, 3);
    return path;
}

void BM_ImportLongMarkRun(benchmark::State& state) {
    bench::BenchDir dir("import");
    RecordingReporter reporter;
    ScopedReporter scope(reporter);
    const bool comma = state.range(0) != 0;
    const auto path = WriteLongMarkRun(comma);
    for (auto _ : state) {
        AsciiSheet sheet;
        sheet.sourcePath = path;
        DataSetFile made;
        bool ok = sheet.ExamineSource() && sheet.TakeRows("0", "0", comma) == 0;
        int at = 0;
        if (ok && comma) {
            sheet.PrepareCommaCounts();
            ok = sheet.TakeCommaCounts("2", "0", "") == 0;
        } else if (ok) {
            sheet.PrepareFixedCounts();
            ok = sheet.TakeFixedCounts(std::to_string(sheet.columns), "3", "") == 0 &&
                 sheet.ParseColumnList("A1-200005,200006", at);
        }
        if (!ok || sheet.RunAsciiImport(made) != 1) state.SkipWithError("import failed");
        state.PauseTiming();
        made.file.Close();
        std::filesystem::remove(made.workFileName);
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ImportLongMarkRun)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Step 1 (ExamineSource: the file read, its separator, its doubts and its first lines weighed)
// on wide files: a data frame with a text index and numbered columns, as pandas' to_csv()
// writes it (`,0,1,...` over `r1,0.25,...`), the same numbers without a names line, and a
// plain file of about as many bytes (ten columns under names, many rows). Its cost grows with
// the fields of the file, not with the square of the columns: the wide files take a few times
// the plain one. Two shapes more, of as many bytes, for the guesses they set off: labels ending
// in a number over counts ("Week 12,852"), weighed as decimal commas between blanks, and prices
// with a thousands separator in the same field of every row, "n/a" in every fourth row, as
// wide as the others; and two such price columns, "n/a" in every fourth row of the first and
// every fifth of the second.
enum class WideShape {
    TextIndex = 0,
    NoNames = 1,
    Plain = 2,
    LabelCounts = 3,
    Prices = 4,
    TwoPrices = 5
};

std::string WideValue(long r, long c) {
    const long v = (r * 7919 + c * 104729) % 100003;
    return std::to_string(v % 1000) + "." + std::to_string(v % 97);
}

std::filesystem::path WriteWide(long columns, WideShape shape) {
    constexpr long kRows = 100;
    const auto path = std::filesystem::temp_directory_path() /
                      ("tabulor-bench-wide-" + std::to_string(::getpid()) + ".csv");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string line;
    if (shape == WideShape::Plain) {
        // As many values as the wide files, ten a row.
        out << "id,a,b,c,d,e,f,g,h,i\n";
        for (long r = 0; r < kRows * columns / 10; ++r) {
            line = std::to_string(r + 1);
            for (long c = 1; c < 10; ++c) line += "," + WideValue(r, c);
            out << line << "\n";
        }
        return path;
    }
    if (shape == WideShape::LabelCounts) {
        // About as many bytes as the plain file: values of about six bytes.
        out << "week,visits\n";
        for (long r = 0; r < kRows * columns / 2; ++r)
            out << "Week " << r % 52 + 1 << "," << (r * 7919) % 1000 << "\n";
        return path;
    }
    if (shape == WideShape::Prices || shape == WideShape::TwoPrices) {
        const auto price = [](long r, bool none) {
            return none ? std::string("n/a")
                        : std::to_string(r % 9 + 1) + "," + std::to_string(100 + r % 900) + ".50";
        };
        for (long r = 0; r < kRows; ++r) {
            line = "Item" + std::to_string(r) + "," + price(r, r % 4 == 3);
            if (shape == WideShape::TwoPrices) line += "," + price(r + 5, r % 5 == 1);
            for (long c = 1; c < columns; ++c) line += "," + std::to_string((r + c) % 90);
            out << line << "\n";
        }
        return path;
    }
    if (shape == WideShape::TextIndex) {
        line.clear();
        for (long c = 0; c < columns; ++c) line += "," + std::to_string(c);
        out << line << "\n";
    }
    for (long r = 0; r < kRows; ++r) {
        line = shape == WideShape::TextIndex ? "row" + std::to_string(r + 1) : WideValue(r, 0);
        for (long c = 1; c <= columns; ++c) line += "," + WideValue(r, c);
        out << line << "\n";
    }
    return path;
}

void BM_StepOneWide(benchmark::State& state) {
    RecordingReporter reporter;
    ScopedReporter scope(reporter);
    const auto shape = static_cast<WideShape>(state.range(1));
    const auto path = WriteWide(state.range(0), shape);
    for (auto _ : state) {
        AsciiSheet sheet;
        sheet.sourcePath = path;
        if (sheet.ExamineSource() != 1 || sheet.commaFlag != 1)
            state.SkipWithError("Step 1 failed");
        benchmark::DoNotOptimize(sheet.namesNote);
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
    std::filesystem::remove(path);
}
BENCHMARK(BM_StepOneWide)
    ->ArgNames({"columns", "shape"})
    ->ArgsProduct({{16000, 32000}, {0, 1, 2, 3, 4, 5}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tb
