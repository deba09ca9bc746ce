// Importing ASCII text data: byte fixtures written by the tests are imported and compared value
// by value with what a reader outside the program finds in them (data/import_reference.py and
// its output), the column list and the wizard's rules over their cases, the failures with the
// state they leave, and the round trips through the exporters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "datastore/CaseReaders.h"
#include "datastore/Invariants.h"
#include "datastore/NameCache.h"
#include "datastore/OpenText.h"
#include "datastore/VarInfo.h"
#include "fileops/export/ExportDispatch.h"
#include "fileops/export/ExportTestData.h"
#include "fileops/import/AsciiSheet.h"
#include "fileops/import/ImportedValues.h"
#include "fileops/newfile/NewFileRules.h"
#include "platform/BinFile.h"
#include "platform/CNumber.h"
#include "platform/Progress.h"
#include "platform/Text.h"
#include "shell/DocumentFixture.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

std::string Unhex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

struct Settings {
    bool comma = true;
    int rowsBefore = 0;
    int variables = 0;  // 0: as counted
    std::string missing;
    std::string columns;  // fixed-field column list
};

struct Expected {
    Settings settings;
    std::string bytes;
    std::map<int, std::pair<int, int>> kinds;           // var -> kind, decimals or width
    std::map<std::pair<int, int>, std::string> values;  // (case, var) -> "N x", "T hex", "M"
    int cases = 0;
};

std::map<std::string, Expected> ReadReference() {
    std::map<std::string, Expected> out;
    std::ifstream in(SourceDir() / "tests/fileops/import/data/import_reference.txt");
    std::string line;
    while (std::getline(in, line)) {
        const auto f = SplitAt(line, '\t');
        Expected& e = out[f[1]];
        if (f[0] == "F") {
            e.settings.comma = f[2] == "1";
            e.settings.rowsBefore = std::stoi(f[3]);
            e.settings.variables = std::stoi(f[4]);
            e.settings.missing = f[5] == "-" ? "" : f[5];
            e.settings.columns = f[6] == "-" ? "" : f[6];
            e.bytes = Unhex(f[7]);
        } else if (f[0] == "K") {
            e.kinds[std::stoi(f[2])] = {std::stoi(f[3]), std::stoi(f[4])};
        } else {
            e.values[{std::stoi(f[2]), std::stoi(f[3])}] = f[4];
            e.cases = std::max(e.cases, std::stoi(f[2]));
        }
    }
    return out;
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// What a stored value reads back as, in the reference's form.
std::string StoredValue(DataSetFile& f, const VarInfo& info, int c) {
    const auto kind = static_cast<StorageKind>(info.kind);
    if (kind == StorageKind::OpenText) {
        std::string text;
        GetOpenText(f, info, c, text);
        return text;
    }
    if (kind == StorageKind::FixedText) return StoredText(f, info, c);
    std::vector<double> v(1);
    GetCase(f, info, c, c, v);
    return IsMissing(v[0]) ? "M" : FormatShortest(v[0]);
}

fs::path SampleDataSet(const std::string& name) {
    return fs::path(TABULOR_BINARY_DIR) / "resources/samples" / name;
}

class AsciiImportTest : public DocumentTest {
protected:
    // The wizard's steps, as a user fills them, on the file at `path`.
    int Prepare(const fs::path& path, const Settings& s) {
        if (!Examine(path)) return 0;
        if (sheet.TakeRows(std::to_string(s.rowsBefore), "0", s.comma) != 0) return 0;
        if (s.comma) {
            sheet.PrepareCommaCounts();
            const int n = s.variables ? s.variables : sheet.variables;
            return sheet.TakeCommaCounts(std::to_string(n), "0", s.missing) == 0;
        }
        sheet.PrepareFixedCounts();
        if (sheet.TakeFixedCounts(std::to_string(sheet.columns), std::to_string(sheet.cases),
                                  s.missing) != 0)
            return 0;
        int at = 0;
        return sheet.ParseColumnList(s.columns, at);
    }
    int Import(const fs::path& path, const Settings& s) {
        made.Init();
        return Prepare(path, s) && sheet.RunAsciiImport(made);
    }
    VarInfo Info(int v) {
        VarInfo info;
        EXPECT_EQ(GetVarInfo(made, info, v), 0);
        return info;
    }
    std::vector<std::string> Messages() { return reporter.Texts(); }
    // A fresh sheet on `path`, examined as Step 1 does.
    int Examine(const fs::path& path) {
        sheet = AsciiSheet{};
        sheet.sourcePath = path;
        return sheet.ExamineSource();
    }
    void RoundTrip(DataSetFile& original);
    // Saves `original` as "out.dat" with its ".col"; the column list the ".col" gives.
    std::string ExportDat(DataSetFile& original);
    bool Told(const std::string& part) {
        for (const auto& t : reporter.Texts())
            if (t.find(part) != std::string::npos) return true;
        return false;
    }

    AsciiSheet sheet;
    DataSetFile made;
};

// The imported data set holds the reference's cases, kinds, decimals and values.
void ExpectAsReference(DataSetFile& made, const Expected& e) {
    ASSERT_EQ(made.header.NumCases(), e.cases);
    ASSERT_EQ(made.header.NumVars(), static_cast<int>(e.kinds.size()));
    EXPECT_TRUE(CheckInvariants(made).empty());
    EXPECT_EQ(made.header.AllowedTasks(), kNewFileAllowedTasks);
    for (const auto& [v, kind] : e.kinds) {
        SCOPED_TRACE(v);
        VarInfo info;
        ASSERT_EQ(GetVarInfo(made, info, v), 0);
        EXPECT_EQ(info.kind, kind.first);
        if (kind.first != static_cast<int>(StorageKind::OpenText)) {
            EXPECT_EQ(info.width, kind.second);
        }
        for (int c = 1; c <= e.cases; ++c) {
            SCOPED_TRACE(c);
            const std::string want = e.values.at({c, v});
            const std::string got = StoredValue(made, info, c);
            if (want[0] == 'T')
                EXPECT_EQ(got, Unhex(want.substr(2)));
            else if (want == "M")
                EXPECT_EQ(got, "M");
            else if (got == "M")
                ADD_FAILURE() << "missing, not " << want;
            else if (info.kind <= 3)
                EXPECT_EQ(std::stod(got), static_cast<float>(std::stod(want.substr(2))));
            else
                EXPECT_EQ(std::stod(got), std::stod(want.substr(2)));
        }
    }
}

// Every fixture imports with the reference's values, kinds and decimals; nothing is shifted.
TEST_F(AsciiImportTest, FixturesImportAsAnOutsideReaderReadsThem) {
    const auto reference = ReadReference();
    ASSERT_GE(reference.size(), 24u);
    for (const auto& [name, e] : reference) {
        SCOPED_TRACE(name);
        reporter.Clear();
        const fs::path path = dir / (name + ".txt");
        WriteBytes(path, e.bytes);
        ASSERT_EQ(Import(path, e.settings), 1) << reporter.Last();
        ExpectAsReference(made, e);
        made.Init();
    }
}

// A fixed-column file whose accents are written apart (decomposed UTF-8) and whose fields are
// padded by code points, as Python's ljust, pandas and R's formatC write it, taken through the
// wizard's proposals: the columns and cases are the writer's, Step 3's ruler shows each value at
// the columns the import cuts, and every field imports composed, as pandas' read_fwf reads it
// (data/import_reference.py).
TEST_F(AsciiImportTest, FixedNfdFilePaddedByCodePointsImportsAsPandasReadsIt) {
    const auto reference = ReadReference();
    const Expected& e = reference.at("nfd_fixed_code_points");
    const fs::path path = dir / "people.txt";
    WriteBytes(path, e.bytes);
    ASSERT_EQ(Examine(path), 1);
    ASSERT_EQ(sheet.TakeRows("1", "0", false), 0);
    sheet.PrepareFixedCounts();
    EXPECT_EQ(sheet.columns, 41);
    EXPECT_EQ(sheet.cases, e.cases);
    reporter.Clear();
    ASSERT_EQ(sheet.TakeFixedCounts(std::to_string(sheet.columns), std::to_string(sheet.cases),
                                    ""),
              0);
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    // Under the ruler, column N is the writer's N-th character: the numbers and units stand
    // where the column list takes them.
    const std::vector<std::string> rows = sheet.RulerRows();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(e.cases));
    for (int c = 1; c <= e.cases; ++c) {
        SCOPED_TRACE(c);
        const std::string& row = rows[static_cast<std::size_t>(c - 1)];
        ASSERT_EQ(row.size(), 41u);
        EXPECT_EQ(std::stod(row.substr(24, 4)), std::stod(e.values.at({c, 3}).substr(2)));
        EXPECT_EQ(std::stod(row.substr(28, 7)), std::stod(e.values.at({c, 4}).substr(2)));
        EXPECT_EQ(std::string(TrimRight(row.substr(36, 5))), Unhex(e.values.at({c, 5}).substr(2)));
    }
    int at = 0;
    ASSERT_EQ(sheet.ParseColumnList(e.settings.columns, at), 1) << reporter.Last();
    made.Init();
    ASSERT_EQ(sheet.RunAsciiImport(made), 1) << reporter.Last();
    ExpectAsReference(made, e);
}

// Fixed columns of accents written apart where rows are padded otherwise than most: a row of a
// letter with 40 accents, or rows a second writer added padded the other way. The rows holding
// no such accent show where the fields are; each other row weighs both countings against them,
// so one row does not decide for all, every row padded as most imports as a reader outside the
// program reads it, and the rows padded the other way are told (data/nfd_layout.py).
struct Layout {
    std::string list, bytes, way;
    std::vector<std::int64_t> told;
    std::map<std::pair<int, int>, std::string> values;  // (row, var)
    int rows = 0, recordLength = 0;
};

std::map<std::string, Layout> ReadLayouts() {
    std::map<std::string, Layout> layouts;
    std::ifstream in(SourceDir() / "tests/fileops/import/data/nfd_layout.txt");
    std::string line;
    while (std::getline(in, line)) {
        const auto f = SplitAt(line, '\t');
        Layout& l = layouts[f[1]];
        if (f[0] == "F") {
            l.list = f[2];
            l.bytes = Unhex(f[3]);
        } else if (f[0] == "W") {
            l.way = f[2] == "own" ? asciimsg::kAccentOwnColumn : asciimsg::kAccentWithLetter;
            for (std::size_t k = 3; k < f.size(); ++k) l.told.push_back(std::stoll(f[k]));
        } else if (f[0] == "S") {
            l.rows = std::stoi(f[2]);
            l.recordLength = std::stoi(f[3]);
        } else {
            l.values[{std::stoi(f[2]), std::stoi(f[3])}] = f[4];
        }
    }
    return layouts;
}

TEST_F(AsciiImportTest, FixedNfdRowsPaddedOtherwiseDoNotDecideTheColumns) {
    const std::map<std::string, Layout> layouts = ReadLayouts();
    ASSERT_EQ(layouts.size(), 7u);
    for (const auto& [name, l] : layouts) {
        SCOPED_TRACE(name);
        const fs::path path = dir / "layout.txt";
        WriteBytes(path, l.bytes);
        ASSERT_EQ(Examine(path), 1);
        ASSERT_EQ(sheet.TakeRows("0", "0", false), 0);
        sheet.PrepareFixedCounts();
        ASSERT_EQ(sheet.TakeFixedCounts(std::to_string(sheet.columns),
                                        std::to_string(sheet.cases), ""),
                  0);
        int at = 0;
        ASSERT_EQ(sheet.ParseColumnList(l.list, at), 1) << reporter.Last();
        reporter.Clear();
        made.Init();
        ASSERT_EQ(sheet.RunAsciiImport(made), 1) << reporter.Last();
        for (const auto& [rv, want] : l.values) {
            SCOPED_TRACE(CFormat("row %d, V%d", rv.first, rv.second));
            const VarInfo info = Info(rv.second);
            const std::string got = StoredValue(made, info, rv.first);
            if (want[0] == 'T')
                EXPECT_EQ(got, Unhex(want.substr(2)));
            else if (got == "M")
                ADD_FAILURE() << "missing, not " << want;
            else
                EXPECT_EQ(std::stod(got), static_cast<float>(std::stod(want.substr(2))));
        }
        // The rows padded the other way are named, with how they line up; a row no reading
        // lines up (40 accents, not read as any writer wrote it) may be named too, no other.
        std::vector<std::int64_t> named = sheet.rowsCountedOtherwiseLines;
        for (std::int64_t r : l.told)
            EXPECT_NE(std::find(named.begin(), named.end(), r), named.end()) << r;
        for (std::int64_t r : named) {
            const bool listed = std::find(l.told.begin(), l.told.end(), r) != l.told.end();
            EXPECT_TRUE(listed || !l.values.count({static_cast<int>(r), 1})) << r;
        }
        ASSERT_EQ(sheet.rowsCountedOtherwise, static_cast<std::int64_t>(named.size()));
        if (named.empty()) {
            EXPECT_FALSE(Told("with the other rows only when")) << reporter.Last();
            continue;
        }
        std::string lines;
        for (std::int64_t r : named) lines += (lines.empty() ? "" : ", ") + std::to_string(r);
        const std::string note =
            named.size() == 1
                ? CFormat(asciimsg::kRowsCountedOtherwise.one, l.way.c_str(), lines.c_str())
                : CFormat(asciimsg::kRowsCountedOtherwise.many,
                          static_cast<long long>(named.size()), l.way.c_str(), lines.c_str());
        EXPECT_TRUE(Told(note)) << reporter.Last();
        EXPECT_NE(sheet.RulerNote().find((named.size() == 1 ? "Row " : "Rows ") + lines +
                                         (named.size() == 1 ? " lines up" : " line up")),
                  std::string::npos)
            << sheet.RulerNote();
    }
}

// Rows of a file padded by code points, each holding an accent written apart, none alike both
// ways, with as many columns blank in every row either way: the columns are the writer's (as
// pandas' read_fwf cuts them). A user reads the column list off the ruler: the columns filled
// in some row shown, the first and last fields texts. It is the writer's list, and every value
// imports as written.
TEST_F(AsciiImportTest, FixedNfdTieIsCutAsWrittenWithAListReadOffTheRuler) {
    const Layout l = ReadLayouts().at("tie");
    WriteBytes(dir / "tie.txt", l.bytes);
    ASSERT_EQ(Examine(dir / "tie.txt"), 1);
    ASSERT_EQ(sheet.TakeRows("0", "0", false), 0);
    sheet.PrepareFixedCounts();
    ASSERT_EQ(sheet.TakeFixedCounts(std::to_string(sheet.columns), std::to_string(sheet.cases),
                                    ""),
              0);
    const std::vector<std::string> rows = sheet.RulerRows();
    ASSERT_EQ(rows.size(), 3u);
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t c = 0; c < static_cast<std::size_t>(sheet.columns); ++c) {
        const bool filled = std::any_of(rows.begin(), rows.end(), [&](const std::string& r) {
            return c < r.size() && r[c] != ' ';
        });
        if (!filled) continue;
        if (!runs.empty() && runs.back().second == c)
            runs.back().second = c + 1;
        else
            runs.emplace_back(c, c + 1);
    }
    std::string list;
    for (std::size_t k = 0; k < runs.size(); ++k)
        list += std::string(k ? "," : "") + (k == 0 || k + 1 == runs.size() ? "A" : "") +
                CFormat("%d-%d", static_cast<int>(runs[k].first + 1),
                        static_cast<int>(runs[k].second));
    ASSERT_EQ(list, l.list);
    int at = 0;
    ASSERT_EQ(sheet.ParseColumnList(list, at), 1) << reporter.Last();
    made.Init();
    ASSERT_EQ(sheet.RunAsciiImport(made), 1) << reporter.Last();
    for (const auto& [rv, want] : l.values) {
        SCOPED_TRACE(CFormat("row %d, V%d", rv.first, rv.second));
        const std::string got = StoredValue(made, Info(rv.second), rv.first);
        if (want[0] == 'T')
            EXPECT_EQ(got, Unhex(want.substr(2)));
        else
            EXPECT_EQ(std::stod(got), std::stod(want.substr(2)));
    }
}

// Step 2 of a file padded by code points whose first row holds an accent written apart, with
// CR LF line ends: the cases are its rows and the columns its rows' characters as written; a
// case more asks for one row's bytes less 3 more than the file holds, a case fewer leaves them
// and 3 over (data/nfd_layout.py counts the row).
TEST_F(AsciiImportTest, StepTwoCountsAFilePaddedByCodePointsAsWritten) {
    const Layout l = ReadLayouts().at("code_points_crlf");
    ASSERT_GT(l.rows, 0);
    WriteBytes(dir / "crlf.txt", l.bytes);
    ASSERT_EQ(Examine(dir / "crlf.txt"), 1);
    ASSERT_EQ(sheet.TakeRows("0", "0", false), 0);
    EXPECT_EQ(sheet.recordLength, l.recordLength);
    sheet.PrepareFixedCounts();
    const int columns = l.recordLength - 2;
    EXPECT_EQ(sheet.columns, columns);
    EXPECT_EQ(sheet.cases, l.rows);
    struct Case {
        int cases;
        std::string told;
    };
    for (const Case& c :
         {Case{l.rows, ""},
          Case{l.rows + 1, CFormat(asciimsg::kMoreBytes, l.recordLength - 3) +
                               asciimsg::kRestoreNote},
          Case{l.rows - 1, CFormat(asciimsg::kExtraBytes, l.recordLength + 3) +
                               asciimsg::kRestoreNote}}) {
        SCOPED_TRACE(c.cases);
        reporter.Clear();
        ASSERT_EQ(sheet.TakeFixedCounts(std::to_string(columns), std::to_string(c.cases), ""), 0);
        if (c.told.empty()) {
            EXPECT_TRUE(reporter.Empty()) << reporter.Last();
        } else {
            ASSERT_EQ(reporter.Entries().size(), 1u);
            EXPECT_EQ(reporter.Last(), c.told);
        }
    }
}

// A column list that parts a letter from its accent written apart (a file of decomposed
// accents, columns counted by characters): the accent falls to the next field. That changes
// two values, so it is told with the rows; a list that keeps them together is told nothing.
TEST_F(AsciiImportTest, AColumnListPartingALetterFromItsAccentIsTold) {
    // "Jose" + U+0301 and "Zoe" + U+0308, each row padded to 5 characters, then "abc".
    const std::string bytes =
        "Jose\xCC\x81" "abc\r\nAna  abc\r\nZoe\xCC\x88 abc\r\nJose\xCC\x81" "abd\r\n";
    const fs::path path = dir / "parted.txt";
    struct Case {
        const char* list;
        std::vector<std::string> first, second;  // stored, Windows-1252
        std::string told;
    };
    const std::vector<Case> cases = {
        {"A1-5,A6-8", {"Jos\xE9", "Ana", "Zo\xEB", "Jos\xE9"}, {"abc", "abc", "abc", "abd"}, ""},
        {"A1-4,A5-8",
         {"Jose", "Ana", "Zo\xEB", "Jose"},
         {"?abc", " abc", " abc", "?abd"},
         CFormat(asciimsg::kPartedAccents.many, 2LL, "V2c5 in row 1, V2c5 in row 4")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        WriteBytes(path, bytes);
        ASSERT_EQ(Examine(path), 1);
        ASSERT_EQ(sheet.TakeRows("0", "0", false), 0);
        sheet.PrepareFixedCounts();
        ASSERT_EQ(sheet.columns, 8);
        ASSERT_EQ(sheet.TakeFixedCounts("8", "4", ""), 0);
        int at = 0;
        ASSERT_EQ(sheet.ParseColumnList(c.list, at), 1) << reporter.Last();
        reporter.Clear();
        made.Init();
        ASSERT_EQ(sheet.RunAsciiImport(made), 1) << reporter.Last();
        if (c.told.empty()) {
            EXPECT_TRUE(reporter.Empty()) << reporter.Last();
        } else {
            ASSERT_EQ(reporter.Entries().size(), 1u);
            EXPECT_NE(reporter.Last().find(c.told), std::string::npos) << reporter.Last();
        }
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(StoredText(made, 1, k + 1), c.first[static_cast<std::size_t>(k)]) << k;
            EXPECT_EQ(StoredText(made, 2, k + 1), c.second[static_cast<std::size_t>(k)]) << k;
        }
    }
}

// Files of one variable whose values differ in length (R's, with a names line quoted,
// unquoted or none, and the program's own comma export), taken through what the wizard
// proposes at every step (only the names line omitted as Step 1 advises): every value whole,
// as a reader outside the program reads it, and no warning of cases missing.
TEST_F(AsciiImportTest, OneVariableFilesImportWholeThroughTheProposals) {
    const auto reference = ReadReference();
    for (const char* name :
         {"r_one_number", "r_one_number_names", "r_one_number_plain", "r_one_number_bare",
          "r_one_text", "export_one_number", "widest_first"}) {
        SCOPED_TRACE(name);
        reporter.Clear();
        const Expected& e = reference.at(name);
        const fs::path path = dir / "one.csv";
        WriteBytes(path, e.bytes);
        ASSERT_EQ(Examine(path), 1);
        EXPECT_EQ(sheet.commaFlag, e.settings.comma ? 1 : 0);
        ASSERT_EQ(sheet.TakeRows(std::to_string(e.settings.rowsBefore), "0", sheet.commaFlag), 0);
        if (sheet.commaFlag) {
            sheet.PrepareCommaCounts();
            ASSERT_EQ(sheet.TakeCommaCounts(std::to_string(sheet.variables), "0", ""), 0);
        } else {
            sheet.PrepareFixedCounts();
            ASSERT_EQ(sheet.TakeFixedCounts(std::to_string(sheet.columns),
                                            std::to_string(sheet.cases), ""),
                      0);
            EXPECT_TRUE(reporter.Empty()) << reporter.Last();
            const std::string list = sheet.ProposedColumnList();
            EXPECT_EQ(list, e.settings.columns);
            int at = 0;
            ASSERT_EQ(sheet.ParseColumnList(list, at), 1);
        }
        made.Init();
        ASSERT_EQ(sheet.RunAsciiImport(made), 1) << reporter.Last();
        EXPECT_FALSE(Told("ASCII file only had enough data"));
        ExpectAsReference(made, e);
    }
}

// Fixed columns as R's format() writes a vector (data/r_written.R), right-aligned: R's NA among
// the numbers, and numbers whose first value is the shortest. Through the proposals: one
// numeric variable over every column, NA missing and told, every number as written.
TEST_F(AsciiImportTest, RightAlignedNumbersImportThroughTheProposals) {
    const fs::path data = SourceDir() / "tests/fileops/import/data";
    struct Case {
        const char* file;
        int columns;
        std::vector<std::string> values;  // as R wrote them, "M" for NA
        std::string told;
    };
    const std::vector<Case> cases = {
        {"r_na_right.txt", 3, {"7", "10", "M", "100"},
         CFormat(asciimsg::kNumericNAs.one, "V1c1 in row 3: \"NA\"")},
        {"r_right_numbers.txt", 8, {"7", "10.5", "100", "2.25", "1234.125"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        reporter.Clear();
        ASSERT_EQ(Examine(data / c.file), 1);
        EXPECT_EQ(sheet.commaFlag, 0);
        ASSERT_EQ(sheet.TakeRows("0", "0", false), 0);
        sheet.PrepareFixedCounts();
        EXPECT_EQ(sheet.columns, c.columns);
        EXPECT_EQ(sheet.cases, static_cast<int>(c.values.size()));
        ASSERT_EQ(sheet.TakeFixedCounts(std::to_string(sheet.columns),
                                        std::to_string(sheet.cases), ""),
                  0);
        EXPECT_TRUE(reporter.Empty()) << reporter.Last();
        const std::string list = sheet.ProposedColumnList();
        EXPECT_EQ(list, "1-" + std::to_string(c.columns));
        int at = 0;
        ASSERT_EQ(sheet.ParseColumnList(list, at), 1) << reporter.Last();
        made.Init();
        ASSERT_EQ(sheet.RunAsciiImport(made), 1) << reporter.Last();
        const VarInfo info = Info(1);
        EXPECT_NE(info.kind, static_cast<int>(StorageKind::FixedText));
        ASSERT_EQ(made.header.NumCases(), static_cast<int>(c.values.size()));
        for (std::size_t k = 0; k < c.values.size(); ++k)
            EXPECT_EQ(StoredValue(made, info, static_cast<int>(k) + 1), c.values[k]) << k;
        if (c.told.empty()) {
            EXPECT_TRUE(reporter.Empty()) << reporter.Last();
        } else {
            EXPECT_TRUE(Told(c.told)) << reporter.Last();
        }
    }
}

// Fields that touch look like one run of filled columns. A list is proposed only for rows that
// are each one run, not all over the same columns (values of unequal length, a file of one
// variable); rows filled alike, or with blanks between filled columns, get no list.
TEST_F(AsciiImportTest, StepThreeProposesNoListThatCouldJoinFields) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* list;
    };
    std::string scores, answers, numberText, unequal;
    const char* tens[] = {"2552354515", "1334251423", "5512342231"};
    for (int i = 1; i <= 30; ++i) {
        scores += CFormat("%04d 14.5%d\r\n", i, i % 3 + 1);  // id, score 14.5, code
        answers += std::string(tens[i % 3]) + "\r\n";
        numberText += CFormat("%d.5A%d\r\n", i % 10, i % 3);
    }
    const std::vector<Case> cases = {
        {"an id, then a score beside a code", scores, ""},
        {"ten answers of one digit", answers, ""},
        {"a number beside a text", numberText, ""},
        {"one value per row, of unequal length", "7\r\n10\r\n100\r\n", "1-3"},
        {"one text per row, of unequal length", "Zo\xEB\r\nAl\r\n\xC5ngstr\xF6m\r\n", "A1-8"},
        {"one value per row, at two places", "12\r\n   ab\r\n", "1-2,A4-5"},
        {"two values per row, blank between", "1 2\r\n10 20\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir / "touch.dat", c.bytes);
        ASSERT_EQ(Examine(dir / "touch.dat"), 1);
        ASSERT_EQ(sheet.TakeRows("0", "0", false), 0);
        sheet.PrepareFixedCounts();
        ASSERT_EQ(
            sheet.TakeFixedCounts(std::to_string(sheet.columns), std::to_string(sheet.cases), ""),
            0);
        EXPECT_EQ(sheet.ProposedColumnList(), c.list);
    }
    // The program's own fixed-field export: fields side by side.
    DataSetFile original;
    ASSERT_TRUE(original.file.Open(SampleDataSet("STATES.tb4"), BinFile::Mode::Read));
    ASSERT_EQ(original.ReadHeader(), 0);
    ASSERT_EQ(original.LoadNameCache(), 0);
    ASSERT_EQ(RunExport(ExportFormatOf("dat"), original, dir / "states.dat", nullptr), 1);
    ASSERT_EQ(Examine(dir / "states.dat"), 1);
    ASSERT_EQ(sheet.TakeRows("0", "0", false), 0);
    sheet.PrepareFixedCounts();
    EXPECT_EQ(sheet.ProposedColumnList(), "");
}

// Step 1 says when the first line looks like names (texts, quoted or no numbers, over columns
// of numbers; whole numbers in order over decimals), and takes lines of one quoted field as
// comma-separated. Numbers like the data's that could be labels (years over counts, labels over
// a row index, two-way class boundaries) may be names, said so. A first line like the lines
// below gets no word of names; a fixed-column file's first line is judged on its columns.
TEST_F(AsciiImportTest, StepOneSaysWhenTheFirstLineLooksLikeNames) {
    const auto reference = ReadReference();
    enum Said { No, Sure, May };
    struct Case {
        const char* name;
        std::string bytes;
        Said names;
        int comma;
    };
    const std::vector<Case> cases = {
        {"R, one quoted name", reference.at("r_one_number").bytes, Sure, 1},
        {"R, one name unquoted", reference.at("r_one_number_plain").bytes, Sure, 0},
        {"R, no names", reference.at("r_one_number_bare").bytes, No, 0},
        {"R, quoted names over texts and numbers", reference.at("r_logical").bytes, Sure, 1},
        {"R, one text", reference.at("r_one_text").bytes, No, 1},
        {"accented names", "Gr\xF6\xDF\x65,\xC2ge\r\n1.5,30\r\n", Sure, 1},
        {"names over blanks and numbers", "name age\r\nZo\xEB  23\r\n", Sure, 0},
        {"names over texts holding a blank", "name      age\r\nZo\xEB Smith 23\r\nAl Jones  30\r\n",
         Sure, 0},
        {"texts holding a blank, a missing mark", "Zo\xEB Smith NA\r\nAl Jones  30\r\n", No, 0},
        {"texts over texts", "\"a\",\"b\"\r\n\"c\",\"d\"\r\n", No, 1},
        {"numbers over numbers", "1,2\r\n3,4\r\n", No, 1},
        {"a number among the first line", "\"x\",2\r\n3,4\r\n", No, 1},
        {"one line", "\"x\",\"y\"\r\n", No, 1},
        // Years as headings: a spreadsheet's sheet with years across, its corner cell empty,
        // and a data-frame library's pivot table.
        {"years across, corner empty",
         ",1940,1945,1950\r\nAlabama,22.2,23.5,24.1\r\nAlaska,8.75,9.1,8.3\r\n", Sure, 1},
        {"pivot table", "region,1790,1800,1810\nNorth,12.5,13.1,14.25\nSouth,9.5,8.8,10.4\n", Sure,
         1},
        // Two years across over decimals differ in kind: told for certain.
        {"two years across over decimals", ",2019,2020\r\nNorth,12.5,13.25\r\nSouth,9.75,8.5\r\n",
         Sure, 1},
        // Years over counts are numbers of one kind: they may be names.
        {"years across, over counts that do not run in order",
         ",1990,1995,2000\r\nZo\xEB,3,5,2\r\nAl,8,1,4\r\nLynx,6,2,7\r\n", May, 1},
        {"years across, over counts whose range spans them",
         ",1974,1975,1976,1977\r\nJan,2887,1612,3630,2119\r\nFeb,2223,2585,1598,2464\r\n"
         "Mar,2138,3803,3722,3764\r\n",
         May, 1},
        {"years across, over rows that all grow",
         "month,1949,1950,1951,1952\r\nJan,112,115,145,171\r\nFeb,118,126,150,180\r\n"
         "Mar,132,141,178,193\r\n",
         May, 1},
        {"times across, beside a name", "Subject,0.25,0.5,1,2,4,8\r\nS1,2.5,3.9,4.9,4.6,3.1,1.4\r\n"
         "S2,2.9,4.4,5.6,5.2,3.6,1.6\r\n",
         May, 1},
        {"class boundaries across and down",
         ",142.24,144.78,147.32\r\n142.24,5,19,6\r\n144.78,12,18,16\r\n147.32,16,24,17\r\n",
         May, 1},
        // Like the rows below: no word.
        {"a first line of equal whole numbers over decimals",
         ",5,5,5\r\nA,1.5,2.25,3\r\nB,4.5,0.5,2.75\r\n", No, 1},
        {"equal whole numbers beside a name, over counts", "Zo\xEB,3,3,3\r\nAl,2,7,1\r\nLynx,5,1,4\r\n",
         No, 1},
        {"a times table beside names",
         "one,1,2,3,4\r\ntwo,2,4,6,8\r\nthree,3,6,9,12\r\nfour,4,8,12,16\r\n", No, 1},
        {"rows that all grow beside names",
         "Ann,38,67,74,90,128\r\nBob,19,36,62,81,112\r\nCarl,12,39,64,66,95\r\n", No, 1},
        // Numbers a spreadsheet saved as it shows them are numbers: the names over them are told.
        {"names over numbers as a spreadsheet shows them",
         "Item,Price,Change,Share\r\nLamp,\"1,903.08\",(1.05),11.11%\r\n"
         "Desk,\"2,075.00\",(0.50),5.00%\r\n",
         Sure, 1},
        {"a first row of numbers as a spreadsheet shows them",
         "Lamp,\"1,903.08\",(1.05),11.11%\r\nDesk,\"2,075.00\",(0.50),5.00%\r\n", No, 1},
        // Quoted for its comma over decimals written bare: a number all the same.
        {"a first price quoted for its comma, over bare decimals",
         "Lamp,\"1,903.08\"\r\nDesk,75.00\r\nChair,20.00\r\nBed,12.50\r\n", No, 1},
        // Fixed columns are judged on their columns, never on fields cut at blanks where fields
        // touch: negative numbers side by side, a text running into a number.
        {"fixed columns, negative numbers touching",
         "-0.512-0.407-1.993\r\n 1.020 0.661 0.338\r\n 0.250-1.125 0.750\r\n", No, 0},
        {"fixed columns, a text running into a number over numbers",
         "Smith23.50\r\n     12.25\r\n      3.50\r\n     -1.75\r\n", No, 0},
        {"fixed columns, a text and a number touching in some rows",
         "Zo\xEB\r\n      3.25\r\nAl Jones-1.0\r\n      7.50\r\n     11.00\r\n", No, 0},
        {"fixed columns, names ending in digits over numbers",
         "    x1    x2\r\n 12.50  3.25\r\n -1.75 10.00\r\n", Sure, 0},
        {"a column index over decimals", ",0,1,2\n0,0.5,-1.25,3.5\n1,2.75,0.5,-0.5\n", Sure, 1},
        // A first data row without numbers: R's NA, an empty field; numbers further down.
        {"R, quoted names over a row of NA", "\"x\",\"y\"\nNA,NA\nNA,2.5\n1,2\n", Sure, 1},
        {"quoted texts over a row without numbers",
         "\"name\",\"score\"\r\n\"Zo\xEB\",\r\n\"Al\",12\r\n\"Lynx\",7.5\r\n", Sure, 1},
        // A writer that quotes every field (pandas' QUOTE_ALL): names over quoted numbers,
        // and rows of quoted texts and numbers without names.
        {"every field quoted", "\"a\",\"b\",\"c\"\n\"1\",\"42\",\"45\"\n\"2\",\"51\",\"64\"\n",
         Sure, 1},
        {"every field quoted, a row without numbers first",
         "\"x\",\"y\"\n\"\",\"\"\n\"1.5\",\"3.0\"\n\"2.0\",\"4.0\"\n", Sure, 1},
        {"every field quoted, no names",
         "\"Zo\xEB\",\"12\"\r\n\"Al\",\"30\"\r\n\"Lynx\",\"7\"\r\n", No, 1},
        {"every field quoted, a thousands separator in the first row only",
         "\"Lamp\",\"1,200.50\"\n\"Desk\",\"75.00\"\n\"Chair\",\"20.00\"\n", No, 1},
        {"every field quoted, years down",
         "\"1990\",\"5\",\"3\"\n\"1991\",\"8\",\"2\"\n\"1992\",\"4\",\"9\"\n", No, 1},
        {"quoted years over counts written bare",
         "\"region\",\"1790\",\"1800\"\n\"North\",3,5\n\"South\",8,1\n\"East\",2,7\n", Sure, 1},
        // Column labels that are numbers over a row index (pandas' to_csv() of a frame made
        // from an array), its corner empty; a first row missing only its identifier is data.
        {"column labels over a row index", ",0,1,2,3\n0,2,3,3,5\n1,4,4,3,2\n2,2,3,3,2\n", May, 1},
        {"column labels over an index from 1", ",1,2,3\n1,624,450,977\n2,228,455,725\n", May, 1},
        {"a first row without its identifier, those below from 2",
         ",1,2,3\r\n2,5,3,9\r\n3,4,8,1\r\n4,7,1,2\r\n", No, 1},
        {"a first row without its identifier, numbers in unequal steps",
         ",5,9,10\r\n1,4,3,2\r\n2,7,2,1\r\n3,1,8,5\r\n", No, 1},
        {"a first row without its identifier, one row out of order",
         ",1,2,3\r\n0,5,3,9\r\n1,4,8,1\r\n3,7,1,2\r\n4,2,6,3\r\n", No, 1},
        {"names over a column of numbers with one odd text",
         "id,score\r\n1,12\r\n2,absent\r\n3,7\r\n4,9\r\n5,11\r\n", Sure, 1},
        {"names over rows empty or NA at first", "name,score\r\nAnn,\r\nBob,NA\r\nCarl,5\r\n", Sure,
         1},
        {"names over a first row with one odd text",
         "name,score,n\r\nAnn,x,3\r\nBob,4.5,2\r\nCarl,3.5,1\r\nDan,7.25,4\r\n", Sure, 1},
        // Two lines of labels whose columns are labelled alike are no levels: one names line.
        {"labels in runs over columns labelled alike",
         ",x,x,y\r\n,a,a,b\r\nE,1.5,2.5,3\r\nW,3.5,4.5,6\r\nN,2.25,1.5,9\r\n", Sure, 1},
        // No names: the first line is like the others.
        {"counts", "3,5,8\r\n2,9,1\r\n7,4,6\r\n5,3,9\r\n", No, 1},
        {"counts, the first row in order", "2,4,6\r\n5,3,9\r\n1,8,2\r\n7,1,4\r\n", No, 1},
        {"counts growing across", "1,2,3\r\n10,20,30\r\n11,21,31\r\n", No, 1},
        {"years down the first column", "1990,5,3\r\n1991,8,2\r\n1992,4,9\r\n1993,2,7\r\n", No,
         1},
        {"years down, decimals beside them", "1990,22,23\r\n1991,22.5,23.1\r\n1992,21.7,22.9\r\n",
         No, 1},
        {"a whole number over decimals", "Zo\xEB,22\r\nAl,22.5\r\nLynx,21.75\r\n", No, 1},
        {"a first row of NA", "Zo\xEB,NA\r\nAl,52.3\r\nLynx,12\r\n", No, 1},
        {"one odd line below", "1,2\r\n3,x\r\n5,6\r\n7,8\r\n", No, 1},
        // A first row holding only its name is no title: the numbers under it are data.
        {"a first row holding only its name",
         "Ann,,\r\nBob,1,2\r\nCarl,35,41\r\nDan,28,37\r\nEve,44,30\r\n", No, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir / "names.csv", c.bytes);
        ASSERT_EQ(Examine(dir / "names.csv"), 1);
        EXPECT_EQ(sheet.namesNote, c.names == Sure  ? asciimsg::kNamesLine
                                   : c.names == May ? asciimsg::kMayNamesLine
                                                    : "");
        EXPECT_EQ(sheet.commaFlag, c.comma);
    }
}

// A names line that the proposals leave in the data is told with the import: its row, its case
// and the rows to omit, and the columns of numbers its quoted names made texts. Omitted as
// told, every value comes in as written; a file without names gets no such word.
TEST_F(AsciiImportTest, ANamesLineReadAsACaseIsToldWithTheImport) {
    struct Case {
        const char* name;
        std::string bytes;
        int omit;             // the rows Step 1 says to omit; 0: no names line
        int namesCase;        // the case the names line becomes with none omitted
        const char* columns;  // fixed-field: the column list; nullptr: comma-separated
        std::string note;     // Step 1's
        std::string made;     // the columns the quoted names made texts, told after the row
        // Per variable, those rows omitted: texts, or numbers (NaN: missing).
        std::vector<std::vector<std::string>> texts;
        std::vector<std::vector<double>> numbers;
    };
    const double M = std::nan("");
    const std::vector<Case> cases = {
        {"years across, corner empty",
         ",1940,1945,1950\r\nAlabama,22.2,23.5,24.1\r\nAlaska,8.75,9.1,8.3\r\n",
         1,
         1,
         nullptr,
         asciimsg::kNamesLine,
         "",
         {{"Alabama", "Alaska"}, {}, {}, {}},
         {{}, {22.2, 8.75}, {23.5, 9.1}, {24.1, 8.3}}},
        {"R, quoted names over rows of NA",
         "\"x\",\"y\"\nNA,NA\nNA,2.5\n1,2\n",
         1,
         1,
         nullptr,
         asciimsg::kNamesLine,
         CFormat(asciimsg::kNamesMadeTexts.many, 2LL, "V1, V2"),
         {{}, {}},
         {{M, M, 1}, {M, 2.5, 2}}},
        // Columns holding quoted texts below the names are texts anyway: only V2 is named.
        {"quoted texts over a row without numbers",
         "\"name\",\"score\",\"kept\"\r\n\"Zo\xEB\",,\"absent\"\r\n\"Al\",12,3\r\n"
         "\"Lynx\",7.5,4\r\n",
         1,
         1,
         nullptr,
         asciimsg::kNamesLine,
         CFormat(asciimsg::kNamesMadeTexts.one, "V2"),
         {{"Zo\xEB", "Al", "Lynx"}, {}, {"absent", "3", "4"}},
         {{}, {M, 12, 7.5}, {}}},
        // Under a title and a blank line: counted from the title, one variable, whose blank
        // line is a missing case.
        // Every field quoted: the columns are texts whatever the names, so only the row is told.
        {"every field quoted",
         "\"a\",\"b\"\n\"1\",\"42\"\n\"2\",\"51\"\n",
         1,
         1,
         nullptr,
         asciimsg::kNamesLine,
         "",
         {{"1", "2"}, {"42", "51"}},
         {{}, {}}},
        // Numbers over numbers of their kind: said in doubt, at Step 1 and with the import.
        {"column labels over a row index",
         ",0,1,2\n0,2,3,3\n1,4,4,3\n2,2,3,5\n",
         1,
         1,
         nullptr,
         asciimsg::kMayNamesLine,
         "",
         {{}, {}, {}, {}},
         {{0, 1, 2}, {2, 4, 2}, {3, 4, 3}, {3, 3, 5}}},
        {"a title above the names",
         "Zo\xEB's report\r\n\r\nyear,temp\r\n1912,49.9\r\n1913,52.3\r\n",
         3,
         3,
         nullptr,
         CFormat(asciimsg::kTitleLines, 3, 3),
         "",
         {{}, {}},
         {{1912, 1913}, {49.9, 52.3}}},
        {"fixed columns",
         "year temp\r\n1912 49.9\r\n1913 52.3\r\n",
         1,
         1,
         "1-4,6-9",
         asciimsg::kNamesLine,
         "",
         {{}, {}},
         {{1912, 1913}, {49.9, 52.3}}},
        {"counts, the first row in order",
         "2,4,6\r\n5,3,9\r\n1,8,2\r\n",
         0,
         0,
         nullptr,
         "",
         "",
         {{}, {}, {}},
         {{2, 5, 1}, {4, 3, 8}, {6, 9, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir / "names.csv";
        WriteBytes(path, c.bytes);
        // The proposals: no row omitted.
        reporter.Clear();
        Settings proposed;
        proposed.comma = c.columns == nullptr;
        if (c.columns) proposed.columns = c.columns;
        ASSERT_EQ(Prepare(path, proposed), 1) << reporter.Last();
        EXPECT_EQ(sheet.namesNote, c.note);
        made.Init();
        ASSERT_EQ(sheet.RunAsciiImport(made), 1) << reporter.Last();
        const int rows = static_cast<int>(std::max(c.texts[0].size(), c.numbers[0].size()));
        if (c.omit == 0) {
            EXPECT_TRUE(reporter.Empty()) << reporter.Last();
            EXPECT_EQ(made.header.NumCases(), rows);
        } else {
            const bool may = c.note == asciimsg::kMayNamesLine;
            EXPECT_TRUE(Told(CFormat(may ? asciimsg::kMayNamesRowRead : asciimsg::kNamesRowRead,
                                     static_cast<long long>(c.omit),
                                     static_cast<long long>(c.namesCase),
                                     static_cast<long long>(c.omit)) +
                             c.made))
                << ::testing::PrintToString(Messages());
            EXPECT_EQ(made.header.NumCases(), rows + c.namesCase);
        }
        Settings omitted = proposed;
        omitted.rowsBefore = c.omit;
        ASSERT_EQ(Prepare(path, omitted), 1) << reporter.Last();
        reporter.Clear();
        made.Init();
        ASSERT_EQ(sheet.RunAsciiImport(made), 1) << reporter.Last();
        EXPECT_FALSE(Told("names of the variables")) << ::testing::PrintToString(Messages());
        const int n = static_cast<int>(c.texts.size());
        ASSERT_EQ(made.header.NumVars(), n);
        ASSERT_EQ(made.header.NumCases(), rows);
        for (int v = 1; v <= n; ++v) {
            SCOPED_TRACE(v);
            const auto& texts = c.texts[static_cast<std::size_t>(v - 1)];
            for (std::size_t k = 0; k < texts.size(); ++k)
                EXPECT_EQ(StoredText(made, v, static_cast<int>(k) + 1), texts[k]);
            if (!texts.empty()) continue;
            const std::vector<double> stored = StoredNumbers(made, v);
            const auto& want = c.numbers[static_cast<std::size_t>(v - 1)];
            ASSERT_EQ(stored.size(), want.size());
            for (std::size_t k = 0; k < want.size(); ++k) {
                if (std::isnan(want[k]))
                    EXPECT_TRUE(IsMissing(stored[k])) << k;
                else
                    EXPECT_EQ(static_cast<float>(stored[k]), static_cast<float>(want[k])) << k;
            }
        }
    }
}

// Files whose first lines are, or are not, the names (data/pandas_header_lines.py and
// data/names_lines.py: pandas' pivot tables and frames, R's write.csv() and write.table(),
// numpy's savetxt(), Python's csv module, a spreadsheet saving cells as shown). A pivot table's
// levels of labels with the line naming its index, a title above years across, names over
// numbers a spreadsheet shows with separators, brackets and percents are told together on
// Step 1, said in doubt where they are numbers like the data's (years over counts, times,
// class boundaries), and, read as cases, told with the import; omitted as told, every value
// comes in as written. Files without names (counts, a times table, years down, identifiers,
// rows that all grow, fixed columns whose negative numbers touch) get no word at all.
TEST_F(AsciiImportTest, AllTheLinesBeforeTheRowsAreToldTogether) {
    struct Table {
        std::string name, file;
        int lines = 0;
        bool title = false, may = false;
        std::string columns;  // fixed columns; empty: comma-separated
        std::vector<std::vector<std::string>> rows;
    };
    std::vector<Table> tables;
    for (const char* reference : {"pandas_header_lines.txt", "names_lines.txt"}) {
        std::ifstream in(SourceDir() / "tests/fileops/import/data" / reference);
        std::string line;
        while (std::getline(in, line)) {
            const auto f = SplitAt(line, '|');
            if (line.front() != '#') {
                tables.back().rows.push_back(f);
            } else if (f.size() == 3) {
                // pandas_header_lines.txt: name, lines, may.
                const std::string name = f[0].substr(1);
                tables.push_back({name, "header_" + name + ".csv", std::stoi(f[1]),
                                  name.rfind("title", 0) == 0, f[2] == "1", "", {}});
            } else {
                // names_lines.txt: name, file, lines, kind, may, columns.
                tables.push_back({f[0].substr(1), f[1], std::stoi(f[2]), f[3] == "title",
                                  f[4] == "1", f[5] == "-" ? "" : f[5], {}});
            }
        }
    }
    ASSERT_EQ(tables.size(), 31U);
    for (const Table& t : tables) {
        SCOPED_TRACE(t.name);
        const fs::path path = SourceDir() / "tests/fileops/import/data" / t.file;
        const long long n = t.lines;
        const int i = t.lines;
        ASSERT_EQ(Examine(path), 1);
        EXPECT_EQ(sheet.commaFlag, t.columns.empty() ? 1 : 0);
        EXPECT_EQ(sheet.namesNote,
                  n == 0      ? std::string()
                  : t.title   ? (t.may ? CFormat(asciimsg::kMayTitleLines, i, i, i)
                                       : CFormat(asciimsg::kTitleLines, i, i))
                  : n > 1     ? (t.may ? CFormat(asciimsg::kMayNamesLines, i, i, i)
                                       : CFormat(asciimsg::kNamesLines, i, i))
                  : t.may     ? std::string(asciimsg::kMayNamesLine)
                              : std::string(asciimsg::kNamesLine));
        Settings some;
        some.comma = t.columns.empty();
        some.columns = t.columns;
        // None omitted, then one: the names lines read are told, with the rows to omit.
        const long long firstNames = t.title ? n : 1;
        for (long long omit : {0LL, 1LL}) {
            if (n == 0 && omit > 0) break;
            SCOPED_TRACE(omit);
            some.rowsBefore = static_cast<int>(omit);
            reporter.Clear();
            ASSERT_EQ(Import(path, some), 1) << reporter.Last();
            const long long from = std::max(firstNames, omit + 1);
            if (n == 0) {
                EXPECT_TRUE(reporter.Empty()) << reporter.Last();
            } else if (from > n) {
                EXPECT_FALSE(Told("names of the variables"));
            } else if (from == n) {
                EXPECT_TRUE(Told(CFormat(t.may ? asciimsg::kMayNamesRowRead
                                               : asciimsg::kNamesRowRead,
                                         n, n - omit, n)))
                    << ::testing::PrintToString(Messages());
            } else {
                EXPECT_TRUE(Told(CFormat(t.may ? asciimsg::kMayNamesRowsRead
                                               : asciimsg::kNamesRowsRead,
                                         from, n, from - omit, n - omit, n)))
                    << ::testing::PrintToString(Messages());
            }
        }
        // As the words say: the lines told omitted.
        some.rowsBefore = t.lines;
        reporter.Clear();
        ASSERT_EQ(Import(path, some), 1) << reporter.Last();
        EXPECT_FALSE(Told("names of the variables")) << ::testing::PrintToString(Messages());
        const int vars = static_cast<int>(t.rows.front().size());
        ASSERT_EQ(made.header.NumVars(), vars);
        ASSERT_EQ(made.header.NumCases(), static_cast<int>(t.rows.size()));
        for (int v = 1; v <= vars; ++v) {
            SCOPED_TRACE(v);
            const auto column = static_cast<std::size_t>(v - 1);
            const bool text = std::any_of(t.rows.begin(), t.rows.end(), [&](const auto& r) {
                return !r[column].empty() && !ParseDouble(r[column]) && r[column] != "NA";
            });
            const std::vector<double> stored =
                text ? std::vector<double>{} : StoredNumbers(made, v);
            for (std::size_t k = 0; k < t.rows.size(); ++k) {
                const std::string& want = t.rows[k][column];
                if (text)
                    EXPECT_EQ(StoredText(made, v, static_cast<int>(k) + 1), want) << k;
                else if (want == "NA" || want.empty())
                    EXPECT_TRUE(IsMissing(stored.at(k))) << k;
                else
                    EXPECT_EQ(static_cast<float>(stored.at(k)),
                              static_cast<float>(*ParseDouble(want)))
                        << k;
            }
        }
    }
}

// Lines of labels in levels, and a title over a names line holding numbers, are told only where
// every line told is no data: labels that do not run in groups, or a corner filled as every
// row's identifier is, leave one names line at most.
TEST_F(AsciiImportTest, StepOneTellsTitlesAndLevelsOnlyWhereTheyFit) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string note;
    };
    const std::string rows =
        "E,1.5,2.25,3,4\r\nW,3.75,4.5,6,2\r\nN,2.25,1.5,9,7\r\nS,8.5,6.75,1,5\r\n";
    const std::vector<Case> cases = {
        {"a title above the levels",
         "Sales by region\r\n,x,x,y,y\r\nkind,a,b,a,b\r\nregion,,,,\r\n" + rows,
         CFormat(asciimsg::kTitleLines, 4, 4)},
        {"a title above years over counts",
         "Counts by year\r\n,1990,1995,2000\r\nA,3,5,8\r\nB,2,9,1\r\nC,7,4,6\r\nD,5,1,3\r\n",
         CFormat(asciimsg::kMayTitleLines, 2, 2, 2)},
        // A spreadsheet pads its title row with commas to the table's width.
        {"a title padded with commas above years over decimals",
         "Sales,,,\r\n,2019,2020,2021\r\nNorth,97.56,19.17,58.62\r\nSouth,18.85,43.61,56.09\r\n",
         CFormat(asciimsg::kTitleLines, 2, 2)},
        {"a title padded with commas above years over counts",
         "Sales,,,\r\n,2019,2020,2021\r\nNorth,2130,2168,1534\r\nSouth,2488,2012,2041\r\n"
         "East,1790,2455,2201\r\n",
         CFormat(asciimsg::kMayTitleLines, 2, 2, 2)},
        // Lines of texts alone, the second wider: a title above the names, as before.
        {"upper labels not in runs", ",x,y,x,y\r\nkind,a,a,b,b\r\n" + rows,
         CFormat(asciimsg::kTitleLines, 2, 2)},
        {"upper labels not in runs, a line naming the index",
         ",x,y,x,y\r\n,a,a,b,b\r\nregion,,,,\r\n" + rows, asciimsg::kNamesLine},
        {"levels over a named index, the columns named too", ",x,x,y,y\r\nkind,a,b,a,b\r\n" + rows,
         CFormat(asciimsg::kNamesLines, 2, 2)},
        {"an upper line of numbers", ",1,1,2,2\r\nkind,a,b,a,b\r\n" + rows, ""},
        // The narrowest: one index column and two columns under one upper label.
        {"the narrowest levels over a named index",
         ",x,x\r\nkind,a,b\r\nregion,,\r\nE,1.5,2.25\r\nW,3.75,4.5\r\nN,2.25,1.5\r\n"
         "S,8.5,6.75\r\n",
         CFormat(asciimsg::kNamesLines, 3, 3)},
        {"a first row of texts, its identifier filled", "name,x,x,y,y\r\nAnn,a,b,a,b\r\n" + rows,
         asciimsg::kNamesLine},
        // A row holding only its identifier is written as wide as the names: no title.
        {"a first row holding only its name, over numbers in order",
         "Ann,,\r\nBob,1990,1995\r\nCarl,2.5,3.75\r\nDan,4.25,1.5\r\nEve,3.5,2.25\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir / "lines.csv", c.bytes);
        ASSERT_EQ(Examine(dir / "lines.csv"), 1);
        EXPECT_EQ(sheet.namesNote, c.note);
    }
}

// Fewer columns per case than the widest row: the rows cut are named with the import. Rows
// of unequal length are weighed against the cases by their number.
TEST_F(AsciiImportTest, RowsLongerThanTheColumnsPerCaseAreNamed) {
    const auto reference = ReadReference();
    {
        const fs::path path = dir / "bare.csv";
        WriteBytes(path, reference.at("r_one_number_bare").bytes);
        sheet.sourcePath = path;
        ASSERT_EQ(sheet.ExamineSource(), 1);
        ASSERT_EQ(sheet.TakeRows("0", "0", false), 0);
        EXPECT_EQ(sheet.columns, 1);  // the first row
        sheet.PrepareFixedCounts();
        EXPECT_EQ(sheet.columns, 5);  // the widest
        EXPECT_EQ(sheet.cases, 6);
        reporter.Clear();
        ASSERT_EQ(sheet.TakeFixedCounts("5", "7", ""), 0);
        EXPECT_EQ(reporter.Last(), CFormat(asciimsg::kFewerRows, 6, 7, 6) + asciimsg::kRestoreNote);
        ASSERT_EQ(sheet.TakeFixedCounts("5", "5", ""), 0);
        EXPECT_EQ(reporter.Last(), CFormat(asciimsg::kMoreRows, 6, 5) + asciimsg::kRestoreNote);
        EXPECT_EQ(reporter.Entries().back().caption, "Cases Don't Match File Size");
        reporter.Clear();
        ASSERT_EQ(sheet.TakeFixedCounts("3", "6", ""), 0);
        EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    }
    struct Case {
        const char* columns;
        const char* list;
        std::string told;
    };
    const std::vector<Case> cases = {
        {"4", "1-4",
         "1 row was longer than the 4 columns per case; its characters after column 4 were not "
         "imported (row 6)."},
        {"2", "1-2",
         "3 rows were longer than the 2 columns per case; their characters after column 2 were "
         "not imported (first rows: 3, 4, 6)."},
        {"5", "1-5", ""},
    };
    const fs::path path = dir / "bare.csv";
    WriteBytes(path, reference.at("r_one_number_bare").bytes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        reporter.Clear();
        sheet = AsciiSheet{};
        sheet.sourcePath = path;
        ASSERT_EQ(sheet.ExamineSource(), 1);
        ASSERT_EQ(sheet.TakeRows("0", "0", false), 0);
        sheet.PrepareFixedCounts();
        EXPECT_EQ(sheet.columns, 5);
        EXPECT_EQ(sheet.cases, 6);
        ASSERT_EQ(sheet.TakeFixedCounts(c.columns, "6", ""), 0);
        int at = 0;
        ASSERT_EQ(sheet.ParseColumnList(c.list, at), 1);
        made.Init();
        ASSERT_EQ(sheet.RunAsciiImport(made), 1);
        if (c.told.empty()) {
            EXPECT_FALSE(Told("columns per case")) << reporter.Last();
        } else {
            EXPECT_TRUE(Told(c.told)) << ::testing::PrintToString(Messages());
        }
        EXPECT_EQ(made.header.NumCases(), 6);
    }
}

// Rows that are blank, short or long, fields that are no numbers and the unquoted missing marks
// (R's NA, the NaN and Inf of other writers) taken as missing or kept as texts are told once,
// with counts and first rows, in the form for one or for more; UTF-8 characters without a
// Windows-1252 form are counted.
TEST_F(AsciiImportTest, IrregularRowsAreToldOnceWithTheirRows) {
    const auto reference = ReadReference();
    struct Case {
        const char* fixture;
        std::vector<std::string> told;
    };
    const std::vector<Case> cases = {
        {"blank", {"2 blank rows were skipped (first rows: 2, 4)."}},
        {"ragged",
         {"1 row had fewer than 3 fields; its last variables were set to missing (row 2).",
          "1 row had more than 3 fields; its extra fields were not imported (row 3)."}},
        {"words",
         {"1 field of a numeric variable was neither a number nor blank and was set to missing "
          "(V1 in row 2: \"abc\")."}},
        {"utf8", {"1 character of the file has no Windows-1252 form; it was imported as \"?\"."}},
        {"r_na",
         {"1 unquoted NA, NaN or Inf field of a numeric variable was taken as missing (V2 in "
          "row 3: \"NA\").",
          "2 unquoted NA, NaN or Inf fields of text variables whose other texts are quoted were "
          "taken as missing texts (first: V1 in row 3: \"NA\", V3 in row 4: \"NA\")."}},
        // A quoted "NA" stays a text; R's NAs of a logical column, and of a column of NA
        // alone, are missing.
        {"r_logical",
         {"1 unquoted NA, NaN or Inf field of a numeric variable was taken as missing (V4 in "
          "row 3: \"NA\").",
          "1 unquoted NA, NaN or Inf field of a text variable whose other texts are quoted was "
          "taken as a missing text (V1 in row 5: \"NA\").",
          "7 unquoted NA, NaN or Inf fields of columns holding no other values than TRUE and "
          "FALSE were taken as missing (first: V2 in row 4: \"NA\", V2 in row 6: \"NA\", V3 "
          "in row 2: \"NA\")."}},
        {"py_na",
         {"1 unquoted NA, NaN or Inf field of a text variable was kept as a text (V1 in row 2: "
          "\"NA\")."}},
        {"crlf", {}},
        // Unquoted texts: a column mostly of texts keeps its number-like values as texts;
        // where numbers win, the texts dropped are named, and R's NA is no such text.
        {"pandas_cars",
         {"3 number-like fields of text variables were kept as texts (first: V2 in row 4: "
          "\"90\", V2 in row 5: \"100\", V2 in row 8: \"850\")."}},
        {"texts_tie", {"1 number-like field of a text variable was kept as a text (V1 in row 2: "
                       "\"1\")."}},
        {"numbers_win",
         {"1 field of a numeric variable was neither a number nor blank and was set to missing "
          "(V2 in row 4: \"absent\").",
          "1 unquoted NA, NaN or Inf field of a numeric variable was taken as missing (V2 in "
          "row 6: \"NA\")."}},
        {"r_one_number_bare",
         {"1 unquoted NA, NaN or Inf field of a numeric variable was taken as missing (V1c1 in "
          "row 5: \"NA\")."}},
        // numpy's nan, inf and -inf, and R's NaN, Inf and -Inf, are told with R's NA: once,
        // counted, the first fields named with their text.
        {"numpy_nan",
         {"9 unquoted NA, NaN or Inf fields of numeric variables were taken as missing (first: "
          "V2 in row 3: \"nan\", V2 in row 4: \"nan\", V2 in row 6: \"nan\")."}},
        {"r_nan_inf",
         {"4 unquoted NA, NaN or Inf fields of numeric variables were taken as missing (first: "
          "V2 in row 2: \"NaN\", V2 in row 3: \"Inf\", V2 in row 4: \"-Inf\")."}},
        // A column of texts keeps its "nan" as a text, told; a tie keeps both the number and
        // the mark as texts; where numbers win, the text and the mark are missing, each told.
        {"marks_in_texts",
         {"2 unquoted NA, NaN or Inf fields of text variables were kept as texts (first: V1 in "
          "row 2: \"nan\", V1 in row 4: \"nan\").",
          "1 unquoted NA, NaN or Inf field of a numeric variable was taken as missing (V2 in "
          "row 4: \"nan\")."}},
        {"marks_tie",
         {"1 number-like field of a text variable was kept as a text (V1 in row 2: \"1\").",
          "1 unquoted NA, NaN or Inf field of a text variable was kept as a text (V1 in row 3: "
          "\"nan\")."}},
        {"marks_numbers_win",
         {"1 field of a numeric variable was neither a number nor blank and was set to missing "
          "(V1 in row 5: \"abc\").",
          "1 unquoted NA, NaN or Inf field of a numeric variable was taken as missing (V1 in "
          "row 4: \"nan\")."}},
        // Identifiers longer than a double keeps are texts as written, told by column and
        // row: 18 digits beside amounts, in both kinds of file; 16 digits, and not 15, either
        // sign. Long measures stay numbers, told.
        {"ids",
         {"21 whole numbers had more than the 15 digits a number variable keeps, so their "
          "variables were imported as texts, every value as written (first: V1 in row 2: "
          "\"123456789012345670\", V1 in row 3: \"123456789012345671\", V1 in row 4: "
          "\"123456789012345672\")."}},
        {"ids_fixed",
         {"21 whole numbers had more than the 15 digits a number variable keeps, so their "
          "variables were imported as texts, every value as written (first: V1c1 in row 1: "
          "\"123456789012345670\", V1c1 in row 2: \"123456789012345671\", V1c1 in row 3: "
          "\"123456789012345672\")."}},
        {"ids_boundary",
         {"4 whole numbers had more than the 15 digits a number variable keeps, so their "
          "variables were imported as texts, every value as written (first: V2 in row 1: "
          "\"1000000000000000\", V2 in row 2: \"1234567890123456\", V4 in row 1: "
          "\"-1000000000000000\")."}},
        {"long_measures",
         {"1 whole number had more than the 15 digits a number variable keeps, so its variable "
          "was imported as a text, every value as written (V1 in row 1: "
          "\"1234567890123456789\").",
          "1 number had more than the 15 digits a number variable keeps; its digits after the "
          "15th may have changed (V2 in row 1: \"0.12345678901234567\")."}},
        // A 17-digit whole number a double does not keep, among measures: the column stays
        // numeric, and the number is told, in both kinds of file.
        {"long_whole_measure",
         {"1 number had more than the 15 digits a number variable keeps; its digits after the "
          "15th may have changed (V1 in row 2: \"12345678901234567\")."}},
        {"long_whole_measure_fixed",
         {"1 number had more than the 15 digits a number variable keeps; its digits after the "
          "15th may have changed (V1c1 in row 2: \"12345678901234567\")."}},
        // Numbers quoted with decimal commas are texts, as every quoted field: the columns
        // that hold nothing else are named, with how to write a full stop.
        {"quoted_decimal_commas",
         {CFormat(asciimsg::kDecimalCommaTexts.many, 2LL, "V2: \"3,385\", V3: \"44,5\"")}},
        // Letters and accents written apart are composed first; what the code page lacks
        // after that is counted.
        {"nfd_comma",
         {"3 characters of the file have no Windows-1252 form; each was imported as \"?\"."}},
        {"nfd_fixed",
         {"3 characters of the file have no Windows-1252 form; each was imported as \"?\"."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        reporter.Clear();
        const Expected& e = reference.at(c.fixture);
        const fs::path path = dir / "told.txt";
        WriteBytes(path, e.bytes);
        ASSERT_EQ(Import(path, e.settings), 1);
        for (const auto& t : c.told) EXPECT_TRUE(Told(t)) << ::testing::PrintToString(Messages());
        if (c.told.empty()) {
            EXPECT_TRUE(reporter.Empty()) << reporter.Last();
        }
        // No number is said to be longer than a number variable keeps (numpy's 19 digits ending
        // in zeros, exponents) unless the case says so.
        const std::string longNote = "the 15 digits a number variable keeps";
        if (std::none_of(c.told.begin(), c.told.end(),
                         [&](const std::string& t) { return t.find(longNote) != t.npos; })) {
            EXPECT_FALSE(Told(longNote)) << reporter.Last();
        }
        // All notes of one import come in one message.
        EXPECT_LE(reporter.Entries().size(), 1u);
        made.Init();
    }
}

// Numbers of more than 15 digits are told only where the double read does not give back the
// digits written (data/digits_reference.py): pandas' shortest floats and numpy's "%.18e" keep
// theirs and bring no note; numbers of more digits than a double keeps are each told.
TEST_F(AsciiImportTest, OnlyNumbersWhoseDoubleLosesDigitsAreTold) {
    const fs::path data = SourceDir() / "tests/fileops/import/data";
    std::ifstream in(data / "digits_reference.txt");
    std::string line;
    std::vector<std::string> lost;
    while (std::getline(in, line)) {
        const auto f = SplitAt(line, '\t');
        ASSERT_EQ(f.size(), 2u) << line;
        SCOPED_TRACE(f[0]);
        const FieldNumber n = ReadFieldNumber(f[0]);
        ASSERT_EQ(n.kind, FieldNumber::Kind::Number);
        EXPECT_EQ(n.lostDigits, f[1] == "1");
        if (f[1] == "1") lost.push_back(f[0]);
    }
    ASSERT_GE(lost.size(), 5u);
    const std::string longNote = "the 15 digits a number variable keeps";
    struct Case {
        const char* file;
        int rowsBefore;
        int variable;
    };
    for (const Case& c : {Case{"pandas_floats.csv", 1, 2}, Case{"numpy_floats.csv", 0, 1}}) {
        SCOPED_TRACE(c.file);
        reporter.Clear();
        Settings s;
        s.rowsBefore = c.rowsBefore;
        ASSERT_EQ(Import(data / c.file, s), 1) << reporter.Last();
        EXPECT_FALSE(Told(longNote)) << reporter.Last();
        // Each value is the double written.
        std::ifstream file(data / c.file);
        std::vector<std::string> texts;
        for (int k = 0; std::getline(file, line); ++k)
            if (k >= c.rowsBefore) texts.push_back(SplitAt(line, ',').back());
        const VarInfo info = Info(c.variable);
        ASSERT_EQ(made.header.NumCases(), static_cast<int>(texts.size()));
        for (std::size_t k = 0; k < texts.size(); ++k) {
            std::vector<double> v(1);
            GetCase(made, info, static_cast<int>(k) + 1, static_cast<int>(k) + 1, v);
            EXPECT_EQ(v[0], std::stod(texts[k])) << texts[k];
        }
        made.Init();
    }
    // The numbers that lose digits, one a row beside one that keeps them: each is counted.
    std::string bytes;
    for (const std::string& t : lost) bytes += t + ",0.30000000000000004\n";
    WriteBytes(dir / "lost.csv", bytes);
    reporter.Clear();
    ASSERT_EQ(Import(dir / "lost.csv", Settings{}), 1) << reporter.Last();
    // A note shows a field's first 20 characters.
    const auto shown = [](const std::string& t) {
        return "\"" + (t.size() <= 20 ? t : t.substr(0, 20) + "...") + "\"";
    };
    EXPECT_TRUE(Told(CFormat(asciimsg::kLongNumbersRounded.many,
                             static_cast<long long>(lost.size()),
                             ("V1 in row 1: " + shown(lost[0]) + ", V1 in row 2: " +
                              shown(lost[1]) + ", V1 in row 3: " + shown(lost[2]))
                                 .c_str())))
        << reporter.Last();
}

TEST_F(AsciiImportTest, ColumnListsBuildVariablesOrAreRefusedAtTheirPosition) {
    struct Case {
        const char* list;
        int columns;
        std::vector<std::tuple<std::string, int, int, bool>> vars;  // name, column, width, text
        std::string message;
        int position;
    };
    const std::vector<Case> cases = {
        {"1-4,6-9,A11-15,18,19",
         20,
         {{"V1c1", 0, 4, false},
          {"V2c6", 5, 4, false},
          {"V3c11", 10, 5, true},
          {"V4c18", 17, 1, false},
          {"V5c19", 18, 1, false}},
         "",
         -1},
        {" a 2 - 3 ,\r\n 5", 9, {{"V1c2", 1, 2, true}, {"V2c5", 4, 1, false}}, "", -1},
        {"1\r\n2", 5, {{"V1c1", 0, 1, false}, {"V2c2", 1, 1, false}}, "", -1},
        {"1\n2,", 5, {{"V1c1", 0, 1, false}, {"V2c2", 1, 1, false}}, "", -1},
        // Return typed before or after the list: a blank line is no item.
        {"\n1-5", 5, {{"V1c1", 0, 5, false}}, "", -1},
        {"\r\n \n1-5\n", 5, {{"V1c1", 0, 5, false}}, "", -1},
        {"\n",
         5,
         {},
         "Error in variable list (variable 1): Empty item -- a column number or range "
         "is expected",
         1},
        {"1-80,A81-230", 230, {{"V1c1", 0, 80, false}, {"V2c81", 80, 150, true}}, "", -1},
        {"3-1",
         20,
         {},
         "Error in variable list (variable 1): Ending column number is LESS than starting column",
         3},
        {"1-30",
         20,
         {},
         "Error in variable list (variable 1): Ending column number is past end of record",
         4},
        {"-5",
         20,
         {},
         "Error in variable list (variable 1): '-' without a starting column number",
         0},
        {"1;2",
         20,
         {},
         "Error in variable list (variable 1): Invalid character -- expected ','",
         1},
        {"1,,2",
         20,
         {},
         "Error in variable list (variable 2): Empty item -- a column number or range is expected",
         2},
        {"1, ,2",
         20,
         {},
         "Error in variable list (variable 2): Empty item -- a column number or range is expected",
         3},
        {"",
         20,
         {},
         "Error in variable list (variable 1): Empty item -- a column number or range is expected",
         0},
        {"1,A",
         20,
         {},
         "Error in variable list (variable 2): 'A' (alpha) must be followed by a column number",
         3},
        {"21",
         20,
         {},
         "Error in variable list (variable 1): Starting column number is past end of record",
         2},
        {"0", 20, {}, "Error in variable list (variable 1): Not a valid starting column number", 1},
        {"2-",
         20,
         {},
         "Error in variable list (variable 1): '-' without an ending column number",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        reporter.Clear();
        AsciiSheet s;
        s.columns = c.columns;
        s.vars.resize(7);  // a list refused leaves the earlier variables alone
        int at = -2;
        const int ok = s.ParseColumnList(c.list, at);
        if (!c.message.empty()) {
            EXPECT_EQ(ok, 0);
            EXPECT_EQ(reporter.Last(), c.message);
            EXPECT_EQ(at, c.position);
            EXPECT_EQ(s.vars.size(), 7u);
            continue;
        }
        ASSERT_EQ(ok, 1) << reporter.Last();
        ASSERT_EQ(s.variables, static_cast<int>(c.vars.size()));
        for (std::size_t k = 0; k < c.vars.size(); ++k) {
            EXPECT_EQ(s.vars[k].name, std::get<0>(c.vars[k]));
            EXPECT_EQ(s.vars[k].column, std::get<1>(c.vars[k]));
            EXPECT_EQ(s.vars[k].width, std::get<2>(c.vars[k]));
            EXPECT_EQ(s.vars[k].text, std::get<3>(c.vars[k]));
        }
    }
}

TEST_F(AsciiImportTest, LongFixedNamesKeepTheirEnds) {
    AsciiSheet s;
    s.columns = 20000;
    std::string list;
    for (int i = 1; i <= 100; ++i) list += std::to_string(i) + ",";
    list += "12345";
    int at = 0;
    ASSERT_EQ(s.ParseColumnList(list, at), 1);
    // "V101c12345" is 10 characters and stays; the rule cuts only longer names.
    EXPECT_EQ(s.vars[100].name, "V101c12345");
    s.columns = 200000;
    ASSERT_EQ(s.ParseColumnList(list + "6", at), 1);
    // "V101c123456": L = 11, its first 9 and its last character.
    EXPECT_EQ(s.vars[100].name, "V101c12346");
}

// Step 1 over a file of 5 lines: rows before 0 to 4, 5 refused; rows after ignored for a
// short file; the type found from the separators; the first data row's length.
TEST_F(AsciiImportTest, StepOneTakesRowsWithinTheFile) {
    const fs::path path = dir / "five.txt";
    WriteBytes(path, "head\r\n1,2\r\n3,\"a,b\"\r\n5,6\r\n7,8\r\n");
    sheet.sourcePath = path;
    ASSERT_EQ(sheet.ExamineSource(), 1);
    EXPECT_EQ(sheet.commaFlag, 1);
    EXPECT_EQ(sheet.crlfFlag, 1);
    EXPECT_EQ(sheet.firstLines.size(), 5u);
    EXPECT_TRUE(sheet.lastLines.empty());
    EXPECT_EQ(sheet.preview, "head\r\n1,2\r\n3,\"a,b\"\r\n5,6\r\n7,8\r\n");
    for (int before = 0; before <= 4; ++before) {
        SCOPED_TRACE(before);
        EXPECT_EQ(sheet.TakeRows(std::to_string(before), "3", true), 0);
        EXPECT_EQ(sheet.rowsAfter, 0);
        EXPECT_EQ(sheet.dataEnd, 30);
        EXPECT_EQ(sheet.dataStart, sheet.firstLines[static_cast<std::size_t>(before)].start);
    }
    reporter.Clear();
    EXPECT_EQ(sheet.TakeRows("5", "0", true), -1);
    EXPECT_EQ(reporter.Entries().at(0).caption, "Not Enough Lines");
    EXPECT_EQ(sheet.TakeRows("x", "0", true), -1);
    EXPECT_EQ(reporter.Entries().at(1).caption, "Not A Number");
    EXPECT_EQ(sheet.TakeRows("", "0", true), -1);
    // The third row's comma inside quotation marks is not counted.
    ASSERT_EQ(sheet.TakeRows("2", "0", true), 0);
    EXPECT_EQ(sheet.columns, 7);
    sheet.PrepareCommaCounts();
    EXPECT_EQ(sheet.variables, 2);
    EXPECT_EQ(HasCommaOutsideQuotes("\"a,b\""), 0);
    EXPECT_EQ(CountCommaFields("1,\"x,y\",\"\"\"\",4\r\n5"), 4);
}

TEST_F(AsciiImportTest, StepOneFindsTheLastLinesOfALongFile) {
    std::string text;
    for (int i = 1; i <= 40; ++i) text += std::to_string(i) + " x\n";
    text += "end";
    const fs::path path = dir / "long.txt";
    WriteBytes(path, text);
    sheet.sourcePath = path;
    ASSERT_EQ(sheet.ExamineSource(), 1);
    EXPECT_EQ(sheet.commaFlag, 0);
    EXPECT_EQ(sheet.crlfFlag, 0);
    ASSERT_EQ(sheet.lastLines.size(), 10u);
    EXPECT_NE(sheet.preview.find("(last 10 lines)\r\n32 x\r\n"), std::string::npos);
    EXPECT_EQ(sheet.preview.substr(sheet.preview.size() - 9), "40 x\r\nend");
    ASSERT_EQ(sheet.TakeRows("0", "2", false), 0);
    EXPECT_EQ(sheet.dataEnd, static_cast<std::int64_t>(text.size()) - 8);
    EXPECT_EQ(sheet.columns, 3);
    EXPECT_EQ(sheet.recordLength, 4);
}

// 100 records of 20 columns: 100 cases estimated; 99 and 101 cases get their notes.
TEST_F(AsciiImportTest, FixedCountsEstimateCasesAndNoteTheFileSize) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += std::string(20, static_cast<char>('a' + i % 26)) + "\r\n";
    const fs::path path = dir / "fixed.txt";
    WriteBytes(path, text);
    sheet.sourcePath = path;
    ASSERT_EQ(sheet.ExamineSource(), 1);
    ASSERT_EQ(sheet.TakeRows("0", "0", false), 0);
    sheet.PrepareFixedCounts();
    EXPECT_EQ(sheet.cases, 100);
    EXPECT_EQ(sheet.columns, 20);
    reporter.Clear();
    EXPECT_EQ(sheet.TakeFixedCounts("20", "100", ""), 0);
    EXPECT_TRUE(reporter.Empty());
    EXPECT_EQ(sheet.TakeFixedCounts("20", "99", ""), 0);
    EXPECT_EQ(reporter.Last(), CFormat(asciimsg::kExtraBytes, 25) + asciimsg::kRestoreNote);
    EXPECT_EQ(sheet.TakeFixedCounts("20", "101", "-9"), 0);
    EXPECT_EQ(reporter.Last(), CFormat(asciimsg::kMoreBytes, 19) + asciimsg::kRestoreNote);
    EXPECT_EQ(reporter.Entries().back().caption, "Cases Don't Match File Size");
    EXPECT_EQ(sheet.missingCode, -9.0);
    EXPECT_EQ(sheet.TakeFixedCounts("0", "10", ""), -1);
    EXPECT_EQ(reporter.Last(), asciimsg::kBadColumns);
    EXPECT_EQ(sheet.TakeFixedCounts("20", "x", ""), -1);
    EXPECT_EQ(reporter.Last(), asciimsg::kBadFixedCases);
    // The most cases a data set holds are taken; one more is refused with the limit named.
    EXPECT_EQ(sheet.TakeFixedCounts("20", "10000000", ""), -1);
    EXPECT_EQ(reporter.Last(),
              "Number of cases must be at most 9,999,999: a data set holds no more.  To import "
              "the first 9,999,999 cases of the file, type 9999999.");
    EXPECT_EQ(reporter.Entries().back().caption, "Invalid Number of Cases");
    EXPECT_EQ(sheet.TakeFixedCounts("20", "9999999", ""), 0);
    EXPECT_EQ(sheet.cases, 9999999);
    EXPECT_EQ(reporter.Last(),
              CFormat(asciimsg::kMoreBytes, 9999899 * 22 - 3) + asciimsg::kRestoreNote);
    // A missing code of 0 cannot be set.
    EXPECT_EQ(sheet.TakeFixedCounts("20", "100", "0"), 0);
    EXPECT_EQ(sheet.missingCode, kMissingD);
    sheet.columns = 12;
    EXPECT_EQ(sheet.AutoFillList(), "1,2,3,4,5,6,7,8,9,10,11,12");
    sheet.columns = 23;
    const auto ruler = sheet.RulerLines();
    EXPECT_EQ(ruler[0], "         10        20  ");
    EXPECT_EQ(ruler[1], "1+3+5+7+9+1+3+5+7+9+1+3");
    sheet.columns = 20;
    const auto rows = sheet.RulerRows();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[1], std::string(20, 'b'));
}

TEST_F(AsciiImportTest, StepTwoCommaRefusesBadCounts) {
    const fs::path path = dir / "c.txt";
    WriteBytes(path, "1,2\r\n");
    sheet.sourcePath = path;
    ASSERT_EQ(sheet.ExamineSource(), 1);
    ASSERT_EQ(sheet.TakeRows("0", "0", true), 0);
    EXPECT_EQ(sheet.TakeCommaCounts("0", "0", ""), -1);
    EXPECT_EQ(reporter.Entries().back().caption, "Invalid Number of Variables");
    EXPECT_EQ(sheet.TakeCommaCounts("2", "-1", ""), -1);
    EXPECT_EQ(reporter.Entries().back().caption, "Invalid Number of Cases");
    EXPECT_EQ(reporter.Last(), asciimsg::kBadCommaCases);
    EXPECT_EQ(sheet.TakeCommaCounts("2", "10000000", ""), -1);
    EXPECT_EQ(reporter.Last(),
              "Number of Cases must be at most 9,999,999: a data set holds no more.");
    EXPECT_EQ(sheet.TakeCommaCounts("2", "9999999", ""), 0);
    EXPECT_EQ(sheet.TakeCommaCounts("2", "5", "abc"), 0);
    EXPECT_EQ(sheet.missingCode, kMissingD);
    EXPECT_EQ(sheet.SummaryText(), "Number of Variables:  2\r\nNumber of Cases:   5");
    // Fewer cases than given: told, and the cases read are imported.
    reporter.Clear();
    ASSERT_EQ(sheet.RunAsciiImport(made), 1);
    EXPECT_EQ(reporter.Last(), CFormat(asciimsg::kFewerCases, 1, 5));
    EXPECT_EQ(made.header.NumCases(), 1);
}

// A failure tells the user, leaves no work file and leaves the open data set as it was.
TEST_F(AsciiImportTest, FailuresLeaveNoFileAndTheDocumentUntouched) {
    MakeDataSet(data);
    Open(data);
    const std::int32_t casesBefore = doc.dataSet.header.NumCases();
    const fs::path work = doc.dataSet.workFileName;
    const std::vector<std::string> tempBefore = TempFiles();
    struct Case {
        std::string name;
        std::string bytes;                  // "-": no file
        std::vector<std::string> messages;  // one of them is shown
        int stage;  // how far the wizard gets: 0 Step 1 closes, 1 Step 1 Next stays, 2 Finish fails
        int variables = 1;  // typed at Step 2 when the first data row gives no count
    };
    const std::vector<Case> cases = {
        {"empty", "", {asciimsg::kEmptyFile}, 0},
        {"unreadable", "-", {asciimsg::kCannotOpen}, 0},
        {"blank line", "\r\n", {asciimsg::kRowEmpty}, 1},
        // The user cancels after the warning.
        {"binary", std::string("\x00\x01\x02\xff\n\x03", 6), {asciimsg::kNotText}, 1},
        {"too many rows dropped", "\"A\",\"B\"\r\n", {asciimsg::kNotEnoughLines}, 1},
        // Two variables, as the names say: a line of blanks is then no case.
        {"header only", "\"A\",\"B\"\r\n   \r\n", {asciimsg::kNoCases}, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        const fs::path path = dir / (c.name + ".csv");
        if (c.bytes != "-") WriteBytes(path, c.bytes);
        AsciiSheet s;
        s.sourcePath = path;
        int reached = 0;
        if (s.ExamineSource()) {
            reached = 1;
            if (c.name != "binary" &&
                s.TakeRows(c.name == "header only" || c.name == "too many rows dropped" ? "1" : "0",
                           "0", true) == 0) {
                reached = 2;
                s.PrepareCommaCounts();
                ASSERT_EQ(
                    s.TakeCommaCounts(std::to_string(std::max(s.variables, c.variables)), "0", ""),
                    0);
                EXPECT_EQ(s.ImportIntoDocument(doc), 0);
            }
        }
        EXPECT_EQ(reached, c.stage);
        bool shown = false;
        for (const auto& m : c.messages) shown = shown || Told(m);
        EXPECT_TRUE(shown) << ::testing::PrintToString(Messages());
        EXPECT_EQ(s.importResult, 0);
        EXPECT_EQ(TempFiles(), tempBefore);
        EXPECT_EQ(doc.dataSet.workFileName, work);
        EXPECT_EQ(doc.dataSet.header.NumCases(), casesBefore);
        EXPECT_EQ(doc.filePath, data);
        EXPECT_FALSE(doc.IsModified());
    }
}

// A write that fails at any point of the import: a message, no work file, the document as it
// was; the import succeeds once the writes are allowed to go through.
TEST_F(AsciiImportTest, EveryWriteFailureLeavesNoFileAndTheDocumentUntouched) {
    MakeDataSet(data);
    Open(data);
    const fs::path work = doc.dataSet.workFileName;
    const std::vector<std::string> tempBefore = TempFiles();
    std::string text = "\"" + std::string(130, 'x') + "\",\"ab\",1.5,7,123456789\r\n";
    for (int i = 0; i < 40; ++i) text += "\"t\",\"c\"," + std::to_string(i) + ",2,3\r\n";
    const fs::path path = dir / "writes.csv";
    WriteBytes(path, text);
    ASSERT_EQ(Prepare(path, {}), 1);
    int failures = 0;
    for (long k = 0; k < 2000; ++k) {
        SCOPED_TRACE(k);
        reporter.Clear();
        BinFile::InjectWriteFailureAfter(k);
        const int ok = sheet.ImportIntoDocument(doc);
        BinFile::InjectWriteFailureAfter(-1);
        if (ok) break;
        ++failures;
        EXPECT_FALSE(reporter.Empty());
        EXPECT_EQ(TempFiles(), tempBefore);
        EXPECT_EQ(doc.dataSet.workFileName, work);
        EXPECT_EQ(doc.filePath, data);
        EXPECT_FALSE(doc.IsModified());
    }
    EXPECT_GT(failures, 5);
    EXPECT_EQ(doc.dataSet.header.NumCases(), 41);
    EXPECT_EQ(doc.title, "Untitled");
}

// A binary file is warned about, shows no preview and is taken as fixed-field.
TEST_F(AsciiImportTest, BinaryFileIsWarnedAboutWithoutPreview) {
    const fs::path path = dir / "binary.sav";
    WriteBytes(path, std::string("\x00\x01,\x02\xff\xfe\n\x03\x04", 9));
    sheet.sourcePath = path;
    ASSERT_EQ(sheet.ExamineSource(), 1);
    EXPECT_EQ(reporter.Last(), asciimsg::kNotText);
    EXPECT_EQ(sheet.nonTextFlag, 1);
    EXPECT_EQ(sheet.commaFlag, 0);
    EXPECT_EQ(sheet.preview, "");
    // Tabs and accented letters are text.
    reporter.Clear();
    WriteBytes(path, "caf\xe9\t1\r\n");
    ASSERT_EQ(sheet.ExamineSource(), 1);
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    EXPECT_EQ(sheet.nonTextFlag, 0);
}

// Cancel in the progress dialog: no file, the document as it was.
TEST_F(AsciiImportTest, CancelLeavesNoFile) {
    class CancelAtOnce final : public ProgressSink {
    public:
        void Start(long, std::string_view) override {}
        int Step(long) override { return cancelled = true; }
        bool Cancelled() const override { return cancelled; }
        void Finish() override {}
        bool cancelled = false;
    } cancel;
    std::string text;
    for (int i = 0; i < 200; ++i) text += std::to_string(i) + "," + std::to_string(i % 7) + "\r\n";
    const fs::path path = dir / "many.csv";
    WriteBytes(path, text);
    ASSERT_EQ(Prepare(path, {}), 1);
    sheet.progress = &cancel;
    EXPECT_EQ(sheet.ImportIntoDocument(doc), 0);
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_FALSE(doc.dataSet.open);
}

// A successful import becomes the document's untitled, modified data set.
TEST_F(AsciiImportTest, TheImportBecomesTheUntitledDocument) {
    const fs::path path = dir / "two.csv";
    WriteBytes(path, "\"x\",1\r\n\"y\",2\r\n");
    ASSERT_EQ(Prepare(path, {}), 1);
    ASSERT_EQ(sheet.ImportIntoDocument(doc), 1);
    EXPECT_EQ(doc.dataSet.open, 1);
    EXPECT_EQ(doc.dataSet.needsNewName, 1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.title, "Untitled");
    EXPECT_EQ(doc.dataSet.header.NumCases(), 2);
    std::string name;
    GetVarName(doc.dataSet, 2, name);
    EXPECT_EQ(name, "V2");
}

// Compares every value of `imported` with `original`, variable by variable in order: numbers
// within half a unit of their last decimal, texts without trailing blanks (dates as texts).
void ExpectSameValues(DataSetFile& original, DataSetFile& imported) {
    ASSERT_EQ(imported.header.NumVars(), original.header.NumVars());
    ASSERT_EQ(imported.header.NumCases(), original.header.NumCases());
    const int n = original.header.NumCases();
    for (int v = 1; v <= original.header.NumVars(); ++v) {
        SCOPED_TRACE(v);
        VarInfo a, b;
        ASSERT_EQ(GetVarInfo(original, a, v), 0);
        ASSERT_EQ(GetVarInfo(imported, b, v), 0);
        if (a.IsNumeric()) {
            ASSERT_TRUE(b.IsNumeric());
            std::vector<double> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
            ASSERT_EQ(GetCase(original, a, 1, n, x), 1);
            ASSERT_EQ(GetCase(imported, b, 1, n, y), 1);
            const double tolerance = 0.5 * std::pow(10.0, -std::max<int>(a.width, 0)) + 1e-9;
            for (int c = 0; c < n; ++c) {
                if (IsMissing(x[static_cast<std::size_t>(c)])) {
                    EXPECT_TRUE(IsMissing(y[static_cast<std::size_t>(c)])) << c;
                } else {
                    EXPECT_NEAR(y[static_cast<std::size_t>(c)], x[static_cast<std::size_t>(c)],
                                tolerance * (1 + 1e-6 * std::fabs(x[static_cast<std::size_t>(c)])))
                        << c;
                }
            }
        } else {
            ASSERT_FALSE(b.IsNumeric());
            for (int c = 1; c <= n; ++c) {
                std::vector<char> t(static_cast<std::size_t>(a.width) + 1);
                ASSERT_EQ(GetAlphaCase(original, a, c, c, t, false), 1);
                const std::string want(
                    TrimRight(std::string_view(t.data(), static_cast<std::size_t>(a.width))));
                EXPECT_EQ(StoredValue(imported, b, c), want) << c;
            }
        }
    }
}

// Saves `original` as ".csv" and as ".dat" with its ".col", imports each back and compares every
// value. The column list is read from the ".col" file: "n) NAME: [A ]first[-last]" per variable
// after two lines.
void AsciiImportTest::RoundTrip(DataSetFile& original) {
    {
        SCOPED_TRACE("csv");
        ASSERT_EQ(RunExport(ExportFormatOf("csv"), original, dir / "out.csv", nullptr), 1);
        ASSERT_EQ(Import(dir / "out.csv", {}), 1) << reporter.Last();
        ExpectSameValues(original, made);
    }
    {
        SCOPED_TRACE("dat");
        Settings s;
        s.comma = false;
        s.columns = ExportDat(original);
        ASSERT_EQ(Import(dir / "out.dat", s), 1) << reporter.Last();
        ExpectSameValues(original, made);
    }
}

std::string AsciiImportTest::ExportDat(DataSetFile& original) {
    EXPECT_EQ(RunExport(ExportFormatOf("dat"), original, dir / "out.dat", nullptr), 1);
    std::ifstream in(dir / "out.col", std::ios::binary);
    std::string line, list;
    std::getline(in, line);
    std::getline(in, line);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string item = line.substr(line.find(": ") + 2);
        if (item.rfind("A ", 0) == 0) item = "A" + item.substr(2);
        list += (list.empty() ? "" : ",") + item;
    }
    return list;
}

// The program's own fixed-column exports of many data sets (negative numbers side by side,
// texts filling their width and running into numbers, columns mostly empty), re-imported with
// their column list: Step 1 and the import say nothing of names, and every value comes back.
TEST_F(AsciiImportTest, ExportedFixedColumnsGetNoWordOfNames) {
    std::mt19937 rng(121);
    const auto pick = [&](unsigned n) { return static_cast<int>(rng() % n); };
    const std::string letters = "abcdefghijklmnopqrstuvwxyzZ\xEB";
    for (int set = 0; set < 120; ++set) {
        SCOPED_TRACE(set);
        const int cases = 3 + pick(28);
        std::vector<test::TestVar> vars;
        const int n = 2 + pick(5);
        for (int k = 0; k < n; ++k) {
            const std::string name = "V" + std::to_string(k + 1);
            std::vector<std::string> values;
            const int missingEvery = 2 + pick(8);  // some columns mostly empty
            const bool mostlyEmpty = pick(4) == 0;
            if (pick(3) == 0) {
                const int width = 2 + pick(7);
                for (int c = 0; c < cases; ++c) {
                    std::string t;
                    const int length = mostlyEmpty && c > 0 ? 0 : pick(2) ? width : pick(width + 1);
                    for (int i = 0; i < length; ++i)
                        t += letters[static_cast<std::size_t>(pick(
                            static_cast<unsigned>(letters.size())))];
                    values.push_back(t);
                }
                vars.push_back(test::Text(name, StorageKind::FixedText, width, values));
                continue;
            }
            const int decimals = pick(4);
            const double scale = std::pow(10.0, pick(4));
            float low = 0, high = 0;
            bool any = false;
            for (int c = 0; c < cases; ++c) {
                if (c % missingEvery == 1 || (mostlyEmpty && c > 0)) {
                    values.emplace_back();
                    continue;
                }
                const double x = (pick(20001) - 10000) / 10000.0 * scale;
                const std::string text = CFormat("%.*f", decimals, x);
                values.push_back(text);
                const auto v = static_cast<float>(std::stod(text));
                low = any ? std::min(low, v) : v;
                high = any ? std::max(high, v) : v;
                any = true;
            }
            vars.push_back(test::Numeric(name, StorageKind::Float32, decimals, any ? low : 0,
                                         any ? high : 1, values));
        }
        DataSetFile original;
        test::MakeExportData(original, vars, cases);
        Settings s;
        s.comma = false;
        s.columns = ExportDat(original);
        ASSERT_EQ(Examine(dir / "out.dat"), 1);
        EXPECT_EQ(sheet.namesNote, "") << test::FileText(dir / "out.dat");
        reporter.Clear();
        ASSERT_EQ(Import(dir / "out.dat", s), 1) << reporter.Last();
        EXPECT_FALSE(Told("names of the variables")) << ::testing::PrintToString(Messages());
        ExpectSameValues(original, made);
    }
}

class AsciiRoundTripTest : public AsciiImportTest,
                           public ::testing::WithParamInterface<const char*> {};

// Each sample saved as ".csv" and as ".dat" with its ".col" imports back with every value.
TEST_P(AsciiRoundTripTest, ExportsImportBackWithEveryValue) {
    DataSetFile original;
    ASSERT_TRUE(original.file.Open(SampleDataSet(GetParam()), BinFile::Mode::Read));
    ASSERT_EQ(original.ReadHeader(), 0);
    ASSERT_EQ(original.LoadNameCache(), 0);
    RoundTrip(original);
}

// Data sets of one variable with missing cases at the start, in the middle and at the end
// (numbers, and texts with letters beyond ASCII), and one of texts whose UTF-8 forms take two
// and three bytes a letter: both exports import back with the same cases, values and texts.
// The comma-separated file is UTF-8 (the bytes of "Zoë" and "€" as any UTF-8 encoder gives
// them); the fixed-field file keeps the stored Windows-1252 bytes, one a letter, so its fields
// hold for readers that count bytes and for those that count letters.
TEST_F(AsciiImportTest, OneVariableAndUtf8TextsExportAndImportBackEqual) {
    using K = StorageKind;
    struct Case {
        const char* name;
        std::vector<test::TestVar> vars;
        int cases;
        std::vector<std::string> csvLines;  // the files as written
        std::vector<std::string> datLines;
    };
    const std::vector<Case> cases = {
        {"one number",
         {test::Numeric("SCORE", K::Float32, 1, 3, 12.5f, {"", "12.5", "", "3", ""})},
         5,
         {" ", "12.5", " ", "3.0", " "},
         {"    ", "12.5", "    ", " 3.0", "    "}},
        {"one text",
         {test::Text("NAME", K::FixedText, 5, {"", "Zo\xEB", "", "\xD1" "and\xFA", ""})},
         5,
         {"\"\"", "\"Zo\xC3\xAB\"", "\"\"", "\"\xC3\x91" "and\xC3\xBA\"", "\"\""},
         {"     ", "Zo\xEB  ", "     ", "\xD1" "and\xFA", "     "}},
        {"texts of two and three bytes a letter",
         {test::Text("WORD", K::FixedText, 4, {"\x80uro", "\x93q\x94", "caf\xE9", "", "abcd"}),
          test::Numeric("N", K::Code8, 0, 1, 20, {"1", "20", "", "5", "7"})},
         5,
         {"\"\xE2\x82\xACuro\",1", "\"\xE2\x80\x9Cq\xE2\x80\x9D\",20", "\"caf\xC3\xA9\", ",
          "\"\",5", "\"abcd\",7"},
         {"\x80uro 1", "\x93q\x94 20", "caf\xE9  ", "     5", "abcd 7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataSetFile original;
        test::MakeExportData(original, c.vars, c.cases);
        RoundTrip(original);
        EXPECT_EQ(test::CrLfLines(test::FileText(dir / "out.csv")), c.csvLines);
        EXPECT_EQ(test::CrLfLines(test::FileText(dir / "out.dat")), c.datLines);
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, AsciiRoundTripTest,
                         ::testing::Values("STATES.tb4", "TITANIC.tb4", "HISTORY.tb4"));

// The bundled states.csv with its name row skipped gives the STATES data set's values.
TEST_F(AsciiImportTest, StatesCsvGivesTheStatesDataSet) {
    DataSetFile original;
    ASSERT_TRUE(original.file.Open(SampleDataSet("STATES.tb4"), BinFile::Mode::Read));
    ASSERT_EQ(original.ReadHeader(), 0);
    Settings s;
    s.rowsBefore = 1;
    ASSERT_EQ(Import(SourceDir() / "resources/samples/states.csv", s), 1) << reporter.Last();
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    ExpectSameValues(original, made);
}

}  // namespace
}  // namespace tb::test
