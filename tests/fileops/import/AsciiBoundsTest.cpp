// What the text import takes and refuses at its bounds: rows and files larger than any data set
// holds are refused early (the bytes read are counted, never the time), numbers beyond what a
// variable's range holds are set to missing with a note (data/float_range_reference.py says
// which), and a line of blanks in a file of one variable is a missing case, so the comma
// export of such a file imports back as it was.
#include <gmock/gmock.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <fstream>

#include "datastore/CaseReaders.h"
#include "datastore/Invariants.h"
#include "datastore/OpenText.h"
#include "datastore/VarInfo.h"
#include "fileops/export/ExportDispatch.h"
#include "fileops/export/ExportTestData.h"
#include "fileops/import/AsciiSheet.h"
#include "fileops/import/ImportedValues.h"
#include "platform/CNumber.h"
#include "shell/DocumentFixture.h"
#include "shell/NewDataSetHandOver.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace tb::test {
namespace {

class AsciiBoundsTest : public DocumentTest {
protected:
    // Step 1 to Finish of a comma-separated file with the fields of its first row.
    int ImportComma(const fs::path& path) {
        made.Init();
        sheet.sourcePath = path;
        if (!sheet.ExamineSource() || sheet.TakeRows("0", "0", true) != 0) return 0;
        sheet.PrepareCommaCounts();
        if (sheet.TakeCommaCounts(std::to_string(sheet.variables), "0", "") != 0) return 0;
        return sheet.RunAsciiImport(made);
    }
    // Step 1 to Finish of a fixed-column file of one variable in the first `width` columns, with
    // the cases the wizard estimates.
    int ImportFixed(const fs::path& path, int width) {
        made.Init();
        sheet.sourcePath = path;
        if (!sheet.ExamineSource() || sheet.TakeRows("0", "0", false) != 0) return 0;
        sheet.PrepareFixedCounts();
        if (sheet.TakeFixedCounts(std::to_string(sheet.columns), std::to_string(sheet.cases),
                                  "") != 0)
            return 0;
        int at = 0;
        if (!sheet.ParseColumnList(width > 1 ? "1-" + std::to_string(width) : "1", at)) return 0;
        return sheet.RunAsciiImport(made);
    }
    // Every value of variable v: "M" for missing, else the number.
    std::vector<std::string> Values(int v) {
        VarInfo info;
        EXPECT_EQ(GetVarInfo(made, info, v), 0);
        const int n = made.header.NumCases();
        std::vector<double> x(static_cast<std::size_t>(n));
        EXPECT_EQ(GetCase(made, info, 1, n, x), 1);
        std::vector<std::string> out;
        for (double d : x) out.push_back(IsMissing(d) ? "M" : FormatShortest(d));
        return out;
    }

    AsciiSheet sheet;
    DataSetFile made;
};

// A row longer than any case, or a file larger than the limit, is refused while it is read:
// what was read stays within the row limit and one piece, nothing is kept, and the message
// says why. The 400 MB file of NUL bytes is sparse, so it costs no disk; it meets the
// default limits.
TEST_F(AsciiBoundsTest, RowsAndFilesNoDataSetHoldsAreRefusedEarly) {
    constexpr std::int64_t kPiece = 64 * 1024;
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        AsciiLimits limits;
        std::string told;
        std::int64_t mostRead;
    };
    std::string fields;
    for (int i = 0; i < 100000; ++i) fields += "1,";
    const AsciiLimits small{1000000, 500, 32000};
    const AsciiLimits defaults;
    const std::vector<Case> cases = {
        {"one row of 100000 fields", [&](const fs::path& p) { WriteText(p, fields + "1\r\n"); },
         small, CFormat(asciimsg::kRowTooLong, 1LL, 500LL, 32000, 123), 500 + kPiece},
        {"a long third row",
         [&](const fs::path& p) { WriteText(p, "1\r\n2\r\n" + fields + "\r\n"); }, small,
         CFormat(asciimsg::kRowTooLong, 3LL, 500LL, 32000, 123), 500 + kPiece},
        {"400 MB of NUL bytes",
         [](const fs::path& p) {
             WriteText(p, "");
             ASSERT_EQ(::truncate(p.c_str(), 400LL * 1024 * 1024), 0);
         },
         defaults,
         CFormat(asciimsg::kRowTooLong, 1LL, static_cast<long long>(defaults.maxRowBytes), 32000,
                 123),
         defaults.maxRowBytes + kPiece},
        {"larger than the file limit",
         [&](const fs::path& p) { WriteText(p, std::string(999, 'x').append("\r\n1\r\n")); },
         AsciiLimits{1000, 500, 32000},
         CFormat(asciimsg::kTooLarge, 1004LL, 1000LL), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        const fs::path path = dir / "big.txt";
        c.make(path);
        AsciiSheet s;
        s.sourcePath = path;
        s.limits = c.limits;
        EXPECT_EQ(s.ExamineSource(), 0);
        EXPECT_EQ(reporter.Last(), c.told);
        EXPECT_LE(s.source.bytesRead, c.mostRead);
        EXPECT_EQ(s.source.text.size(), 0u);
        EXPECT_TRUE(s.firstLines.empty());
        EXPECT_TRUE(TempFiles().empty());
        fs::remove(path);
    }
}

// A letter with a run of 200,000 accents of two alternating classes after it (crafted: composing
// such a run whole takes time that grows with the square of its length) keeps the 30 marks a
// letter may carry, in a comma-separated file and in a fixed-column one padded by code points;
// the rest are dropped and told with the row. The rows around it import as they are. What is
// kept is composed_text_cases.py's run: "a" takes the acute, the other 29 marks are no letters of
// the code page ("?").
TEST_F(AsciiBoundsTest, ALongRunOfAccentsIsCutToThirtyAndTold) {
    std::string run = "a";
    for (int k = 0; k < 100000; ++k) run += "\u0301\u0316";
    const std::string kept = "\xE1" + std::string(29, '?');
    const std::string note =
        "199970 accents written apart from their letters were dropped: Tabulor keeps at most 30 "
        "in a row after a letter (first rows: 2).";
    for (const bool comma : {true, false}) {
        SCOPED_TRACE(comma ? "comma" : "fixed");
        reporter.Clear();
        const fs::path path = dir / "run.txt";
        const auto pad = [&](const std::string& name, std::size_t codePoints) {
            return comma ? "\"" + name + "\"," : name + std::string(200005 - codePoints, ' ');
        };
        WriteText(path, pad("Zoe\u0308", 4) + "1\n" + pad(run, 200001) + "2\n" +
                            pad("Jose\u0301", 5) + "3\n");
        if (comma) {
            ASSERT_EQ(ImportComma(path), 1) << reporter.Last();
        } else {
            made.Init();
            sheet.sourcePath = path;
            ASSERT_EQ(sheet.ExamineSource(), 1);
            ASSERT_EQ(sheet.TakeRows("0", "0", false), 0);
            sheet.PrepareFixedCounts();
            EXPECT_EQ(sheet.columns, 200006);
            EXPECT_EQ(sheet.cases, 3);
            ASSERT_EQ(sheet.TakeFixedCounts(std::to_string(sheet.columns), "3", ""), 0);
            int at = 0;
            ASSERT_TRUE(sheet.ParseColumnList("A1-200005,200006", at)) << reporter.Last();
            ASSERT_EQ(sheet.RunAsciiImport(made), 1) << reporter.Last();
        }
        EXPECT_THAT(reporter.Texts().front(), HasSubstr(note));
        EXPECT_THAT(reporter.Texts().front(),
                    HasSubstr("29 characters of the file have no Windows-1252 form"));
        ASSERT_EQ(made.header.NumCases(), 3);
        VarInfo info;
        ASSERT_EQ(GetVarInfo(made, info, 1), 0);
        const auto text = [&](int c) {
            if (info.kind == static_cast<int>(StorageKind::FixedText))
                return StoredText(made, info, c);
            std::string t;
            GetOpenText(made, info, c, t);
            return t;
        };
        EXPECT_EQ(text(1), "Zo\xEB");
        EXPECT_EQ(text(2), kept);
        EXPECT_EQ(text(3), "Jos\xE9");
        EXPECT_EQ(Values(2), (std::vector<std::string>{"1", "2", "3"}));
    }
}

// The note on accents dropped names the rows of the first runs cut, each row once, whatever
// ends the lines (a CR LF is one line end).
TEST_F(AsciiBoundsTest, TheAccentsDroppedNoteNamesTheRowsOfTheFirstRuns) {
    // A letter and 35 accents: 5 beyond the 30 kept.
    std::string run = "a";
    for (int k = 0; k < 35; ++k) run += "\u0301";
    struct Case {
        const char* name;
        std::vector<int> runsPerLine;  // line k + 1 holds this many runs
        const char* rows;
    };
    const std::vector<Case> cases = {
        {"one run on each of four rows", {0, 1, 0, 1, 0, 0, 1, 0, 1}, "2, 4, 7"},
        {"two runs on one row", {0, 0, 2, 0, 0, 1, 1}, "3, 6"},
        {"one run", {0, 0, 0, 0, 1}, "5"},
    };
    for (const Case& c : cases) {
        int runs = 0;
        for (int n : c.runsPerLine) runs += n;
        const std::string note = CFormat(asciimsg::kMarksDropped.many, 5LL * runs, c.rows);
        for (const char* end : {"\r\n", "\n", "\r"}) {
            SCOPED_TRACE(std::string(c.name) + ", line ends " + ::testing::PrintToString(end));
            std::string text;
            for (std::size_t k = 0; k < c.runsPerLine.size(); ++k) {
                text += "\"Zo\u00eb " + std::to_string(k + 1);
                for (int r = 0; r < c.runsPerLine[k]; ++r) text += " " + run;
                text += "\"," + std::to_string(k + 1) + end;
            }
            const fs::path path = dir / "runs.csv";
            WriteText(path, text);
            reporter.Clear();
            sheet = AsciiSheet{};
            sheet.sourcePath = path;
            ASSERT_EQ(sheet.ExamineSource(), 1);
            ASSERT_EQ(reporter.Entries().size(), 1u);
            EXPECT_THAT(reporter.Last(), HasSubstr(note));
        }
    }
}

// Texts of exactly 120 characters, the widest a fixed text holds, are fixed texts kept whole; one
// character more makes an open-ended text, kept whole too. Accented letters count one each, as
// stored, a letter the code page lacks as its "?"; comma-separated and fixed-column alike.
TEST_F(AsciiBoundsTest, TextsOfTheWidestFixedWidthStayFixedAndWhole) {
    // 120 characters as stored: "\u00e9" is one, "\u0141" becomes "?".
    const std::string utf8 = "\u00c9t\u00e9 \u0141\u00f3d\u017a " + std::string(108, 'x') + "end";
    const std::string stored = "\xC9t\xE9 ?\xF3" "d? " + std::string(108, 'x') + "end";
    ASSERT_EQ(stored.size(), 120u);
    const auto text = [&](int v, int c) {
        VarInfo info;
        EXPECT_EQ(GetVarInfo(made, info, v), 0);
        if (info.kind == static_cast<int>(StorageKind::FixedText)) return StoredText(made, info, c);
        std::string t;
        GetOpenText(made, info, c, t);
        return t;
    };
    const auto kindOf = [&](int v) {
        VarInfo info;
        EXPECT_EQ(GetVarInfo(made, info, v), 0);
        return std::make_pair(static_cast<int>(info.kind), static_cast<int>(info.width));
    };
    const fs::path path = dir / "wide.csv";
    // Column 1 at most 120 wide, column 2 once 121.
    WriteText(path, "\"" + utf8 + "\",\"" + utf8 + "!\"\n\"a\",\"b\"\n");
    ASSERT_EQ(ImportComma(path), 1) << reporter.Last();
    EXPECT_EQ(kindOf(1), std::make_pair(static_cast<int>(StorageKind::FixedText), 120));
    EXPECT_EQ(kindOf(2).first, static_cast<int>(StorageKind::OpenText));
    EXPECT_EQ(text(1, 1), stored);
    EXPECT_EQ(text(2, 1), stored + "!");
    EXPECT_EQ(text(1, 2), "a");
    // Fixed columns: a text of columns 1-120 beside a number.
    WriteText(path, utf8 + "  7\n" + std::string(120, 'y') + " 12\n");
    made.Init();
    sheet = AsciiSheet{};
    sheet.sourcePath = path;
    ASSERT_EQ(sheet.ExamineSource(), 1);
    ASSERT_EQ(sheet.TakeRows("0", "0", false), 0);
    sheet.PrepareFixedCounts();
    ASSERT_EQ(sheet.columns, 123);
    ASSERT_EQ(sheet.TakeFixedCounts("123", "2", ""), 0);
    int at = 0;
    ASSERT_TRUE(sheet.ParseColumnList("A1-120,121-123", at)) << reporter.Last();
    ASSERT_EQ(sheet.RunAsciiImport(made), 1) << reporter.Last();
    EXPECT_EQ(kindOf(1), std::make_pair(static_cast<int>(StorageKind::FixedText), 120));
    EXPECT_EQ(text(1, 1), stored);
    EXPECT_EQ(text(1, 2), std::string(120, 'y'));
    EXPECT_EQ(Values(2), (std::vector<std::string>{"7", "12"}));
}

// A record of as many fields as a data set has variables is taken and imported; one of more
// (within the row limit) is counted without keeping its fields, and Step 2 refuses the count
// with the data set's limit.
TEST_F(AsciiBoundsTest, MoreFieldsThanVariablesAreRefusedAtStepTwo) {
    struct Case {
        int fields;
        int counted;  // as Step 2 shows it
        bool taken;
    };
    const std::vector<Case> cases = {
        {32000, 32000, true},
        {32001, 32001, false},
        {40001, 32001, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        reporter.Clear();
        std::string row;
        for (int i = 1; i < c.fields; ++i) row += "7,";
        row += "9\r\n";
        const fs::path path = dir / "wide.csv";
        WriteText(path, row);
        EXPECT_EQ(CountCommaFields(row), c.fields);
        AsciiSheet s;
        s.sourcePath = path;
        ASSERT_EQ(s.ExamineSource(), 1);
        ASSERT_EQ(s.TakeRows("0", "0", true), 0);
        s.PrepareCommaCounts();
        EXPECT_EQ(s.variables, c.counted);
        if (!c.taken) {
            EXPECT_EQ(s.TakeCommaCounts(std::to_string(s.variables), "0", ""), -1);
            EXPECT_EQ(reporter.Last(), CFormat(asciimsg::kTooManyVariables, 32000));
            EXPECT_TRUE(s.vars.empty());
            continue;
        }
        ASSERT_EQ(s.TakeCommaCounts(std::to_string(s.variables), "0", ""), 0) << reporter.Last();
        made.Init();
        ASSERT_EQ(s.RunAsciiImport(made), 1) << reporter.Last();
        EXPECT_TRUE(reporter.Empty()) << reporter.Last();
        EXPECT_EQ(made.header.NumVars(), 32000);
        EXPECT_EQ(made.header.NumCases(), 1);
        EXPECT_EQ(Values(1), std::vector<std::string>{"7"});
        EXPECT_EQ(Values(32000), std::vector<std::string>{"9"});
        EXPECT_TRUE(CheckInvariants(made).empty());
        DiscardNewDataSet(made);
    }
}

// A file of more rows than a data set holds cases: the comma-separated import takes the first
// 9,999,999 and says which rows it did not read; the fixed-field step refuses the file's own
// estimate with the limit. The 20 MB file is made here and removed.
TEST_F(AsciiBoundsTest, RowsBeyondTheMostCasesAreToldAndNotRead) {
    constexpr std::int64_t kRows = 10000001;
    const fs::path path = dir / "rows.csv";
    {
        // Row r holds the digit r % 10, so that the last cases show which rows were read.
        std::string text;
        text.reserve(static_cast<std::size_t>(kRows) * 2);
        for (std::int64_t r = 1; r <= kRows; ++r) {
            text += static_cast<char>('0' + r % 10);
            text += '\n';
        }
        WriteText(path, text);
    }
    ASSERT_EQ(ImportComma(path), 1) << reporter.Last();
    EXPECT_EQ(reporter.Texts(),
              std::vector<std::string>{
                  "A data set holds at most 9,999,999 cases: the 2 rows after case 9,999,999 were "
                  "not read (rows 10000000 to 10000001 of the file)."});
    ASSERT_EQ(made.header.NumCases(), 9999999);
    VarInfo info;
    ASSERT_EQ(GetVarInfo(made, info, 1), 0);
    std::vector<double> first(3), last(3);
    ASSERT_EQ(GetCase(made, info, 1, 3, first), 1);
    ASSERT_EQ(GetCase(made, info, 9999997, 9999999, last), 1);
    EXPECT_EQ(first, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(last, (std::vector<double>{7, 8, 9}));
    DiscardNewDataSet(made);

    reporter.Clear();
    AsciiSheet fixed;
    fixed.sourcePath = path;
    ASSERT_EQ(fixed.ExamineSource(), 1);
    ASSERT_EQ(fixed.TakeRows("0", "0", false), 0);
    fixed.PrepareFixedCounts();
    EXPECT_EQ(fixed.cases, 10000002);  // (file length + 3) / 2, the wizard's estimate
    EXPECT_EQ(fixed.TakeFixedCounts("1", std::to_string(fixed.cases), ""), -1);
    EXPECT_EQ(reporter.Last(), asciimsg::kTooManyFixedCases);
    EXPECT_NE(reporter.Last().find("at most 9,999,999"), std::string::npos);
    fs::remove(path);
}

// Numbers whose 32-bit float does not exist (by the reference script) are missing and told;
// the others are kept whole; the recorded range stays finite and the comma export writes
// every kept value as it was.
TEST_F(AsciiBoundsTest, NumbersBeyondAFloatRangeAreMissingWithANote) {
    struct Row {
        std::string text, verdict;
        double rangeValue = 0;
    };
    // data/float_range_reference.txt, the output of data/float_range_reference.py.
    const std::vector<Row> rows = {
        {"1234.5", "fits", 1234.5},
        {"3.4e38", "fits", 3.3999999521443642e+38},
        {"-3.4e38", "fits", -3.3999999521443642e+38},
        {"3.4028235e38", "fits", 3.4028234663852886e+38},
        {"3.5e38", "too-large"},
        {"1e39", "too-large"},
        {"-1e39", "too-large"},
        {"1e300", "too-large"},
    };
    ASSERT_EQ(rows.size(), 8u);
    std::string text;
    for (const Row& r : rows) text += r.text + "\r\n";
    const fs::path path = dir / "big.csv";
    WriteText(path, text);
    ASSERT_EQ(ImportComma(path), 1) << reporter.Last();
    EXPECT_TRUE(CheckInvariants(made).empty());
    const auto values = Values(1);
    ASSERT_EQ(values.size(), rows.size());
    int tooLarge = 0;
    double low = 0, high = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].text);
        if (rows[i].verdict == "too-large") {
            ++tooLarge;
            EXPECT_EQ(values[i], "M");
        } else {
            ASSERT_NE(values[i], "M");
            EXPECT_EQ(std::stod(values[i]), std::stod(rows[i].text));
            low = std::min(low, rows[i].rangeValue);
            high = std::max(high, rows[i].rangeValue);
        }
    }
    EXPECT_EQ(tooLarge, 4);
    EXPECT_EQ(reporter.Last(),
              CFormat(asciimsg::kTooLargeNumbers.many, 4LL, "V1 in row 5, V1 in row 6, V1 in row 7"));
    VarInfo info;
    ASSERT_EQ(GetVarInfo(made, info, 1), 0);
    EXPECT_EQ(info.kind, static_cast<int>(StorageKind::Float64));
    EXPECT_EQ(static_cast<double>(info.minimum), low);
    EXPECT_EQ(static_cast<double>(info.maximum), high);
    ASSERT_EQ(RunExport(ExportFormatOf("csv"), made, dir / "out.csv", nullptr), 1);
    EXPECT_THAT(FileText(dir / "out.csv"), ::testing::StartsWith("1234.5\r\n"));
}

// Lines of blanks in a file of one variable are missing cases where they stand, the last line
// too, whether the file is read as comma-separated or (as a file without commas is offered) as
// fixed columns; only empty lines at the end are not cases; in a file of more variables a blank
// line is still skipped.
TEST_F(AsciiBoundsTest, BlankLinesOfOneVariableAreMissingCases) {
    enum Reading { Comma, Fixed };
    struct Case {
        const char* name;
        Reading reading;
        std::string bytes;
        std::vector<std::vector<std::string>> values;  // per variable
        std::string told;  // the note on skipped lines, "" for none
    };
    const std::vector<Case> cases = {
        {"a line of blanks and an empty line inside", Comma, "1\r\n \r\n\r\n4\r\n",
         {{"1", "M", "M", "4"}}, ""},
        {"first line blank", Comma, " \r\n2\r\n3\n", {{"M", "2", "3"}}, ""},
        {"a line of blanks last", Comma, "7\r\n \r\n", {{"7", "M"}}, ""},
        {"a line of blanks last, without its line end", Comma, "7\r\n  ", {{"7", "M"}}, ""},
        {"lines of blanks and an empty line at the end", Comma, "1\r\n \r\n2\r\n\r\n  \r\n",
         {{"1", "M", "2", "M", "M"}}, ""},
        {"empty lines after a line of blanks", Comma, "7\r\n \r\n\r\n\r\n", {{"7", "M"}},
         CFormat(asciimsg::kBlankRows.many, 2LL, "3, 4")},
        {"one empty line at the end", Comma, "7\r\n8\r\n\r\n", {{"7", "8"}},
         CFormat(asciimsg::kBlankRows.one, "3")},
        {"two variables", Comma, "1,2\r\n \r\n3,4\r\n", {{"1", "3"}, {"2", "4"}},
         CFormat(asciimsg::kBlankRows.one, "2")},
        {"fixed: empty lines and a line of blanks inside", Fixed, "4\n\n7\n \n\n2\n",
         {{"4", "M", "7", "M", "M", "2"}}, ""},
        {"fixed: empty lines at the end", Fixed, "4\r\n\r\n7\r\n\r\n\r\n",
         {{"4", "M", "7"}}, CFormat(asciimsg::kBlankRows.many, 2LL, "4, 5")},
        {"fixed: a line of blanks and an empty line at the end", Fixed, "4\r\n\r\n \r\n\r\n",
         {{"4", "M", "M"}}, CFormat(asciimsg::kBlankRows.one, "4")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        const fs::path path = dir / "blank.csv";
        WriteText(path, c.bytes);
        ASSERT_EQ(c.reading == Comma ? ImportComma(path) : ImportFixed(path, 1), 1)
            << reporter.Last();
        ASSERT_EQ(made.header.NumVars(), static_cast<int>(c.values.size()));
        for (std::size_t v = 0; v < c.values.size(); ++v)
            EXPECT_EQ(Values(static_cast<int>(v) + 1), c.values[v]);
        // The fixed reading may also note that its estimate of the cases was not met.
        const std::vector<std::string> notes = reporter.Texts();
        const auto skipped = std::find_if(notes.begin(), notes.end(), [](const std::string& t) {
            return t.find(" skipped (") != std::string::npos;
        });
        if (c.told.empty()) {
            EXPECT_EQ(skipped, notes.end()) << *skipped;
            if (c.reading == Comma) {
                EXPECT_TRUE(reporter.Empty()) << reporter.Last();
            }
        } else {
            ASSERT_NE(skipped, notes.end());
            EXPECT_EQ(*skipped, c.told);
        }
        EXPECT_TRUE(CheckInvariants(made).empty());
    }
}

// A one-variable data set with missing cases, saved as ".csv" by the export and imported
// back, has the same values in the same cases.
TEST_F(AsciiBoundsTest, CommaExportOfOneVariableWithMissingCasesImportsBackEqual) {
    DataSetShape shape;
    shape.cases = 5;
    shape.vars = {{"SCORE"}};
    MakeDataSet(data, shape);
    Open(data);
    for (int p : {1, 3}) WriteFloat(doc.dataSet, 1, p, kMissing);
    const fs::path out = dir / "one.csv";
    ASSERT_EQ(RunExport(ExportFormatOf("csv"), doc.dataSet, out, nullptr), 1);
    reporter.Clear();
    ASSERT_EQ(ImportComma(out), 1) << reporter.Last();
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    const std::vector<std::string> want = {"M", FormatShortest(ValueOf(1, 2)), "M",
                                           FormatShortest(ValueOf(1, 4)),
                                           FormatShortest(ValueOf(1, 5))};
    EXPECT_EQ(Values(1), want);
}

}  // namespace
}  // namespace tb::test
