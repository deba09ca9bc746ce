// The exports read back by the programs users open them with: the portable file by PSPP's
// import and R's foreign and haven readers, the dBase and worksheet files by Python's dbfread
// and xlrd (the dBase texts decoded as the file's language driver says), the comma-separated
// file by an RFC 4180 reader in Python (as UTF-8) and the fixed-field file through its column
// file (as Windows-1252, its columns counted in characters and in bytes, and by PSPP's fixed
// reader). Each reader runs once over
// the files of the three samples and a crafted data set (every storage kind a current data set
// holds, missing and extreme values, Windows-1252 accents, quotes, commas, tabs and line
// breaks, every date format, a reversed case order); its values are compared one by one with
// the store's. A reader that is not installed is skipped with a message.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "ExportReaders.h"
#include "ExportTestData.h"
#include "datastore/CaseReaders.h"
#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "fileops/export/ExportDispatch.h"
#include "platform/CNumber.h"
#include "platform/RecordingReporter.h"
#include "platform/Text.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace tb {
namespace {

using K = StorageKind;

struct ExpectedVar {
    std::string name;
    int kind = 0;
    int decimals = 0;  // numeric kinds
    int width = 0;     // text kinds
    int dateFormat = 0;
    std::vector<double> numbers;     // NaN: missing
    std::vector<std::string> texts;  // Windows-1252, trailing blanks cut
};

struct ExpectedSet {
    std::string stem;
    int cases = 0;
    std::vector<ExpectedVar> vars;
};

// A reader's view of one file: names and rows of "NA", "N:<number>" or "S:<hex of UTF-8>".
struct Dumped {
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> rows;
};

// The crafted data set: every storage kind a current data set holds, missing and extreme values,
// accents, quotes, commas, tabs and line breaks, every date format.
std::vector<test::TestVar> CraftedVars() {
    const std::string accents = "tr\xE8s \x96 \x93q\x94 \xE9t\xE9";
    test::TestVar code = test::Numeric("CODE", K::Code8, 0, 0, 200, {"0", "200", "", "17", "5"});
    code.labels = {{0, "none"}, {200, "all"}};
    code.description = accents;
    return {
        code,
        test::Numeric("NIBBLE", K::Code4, 0, 0, 9, {"9", "0", "3", "", "1"}),
        test::Numeric("PRICE", K::Float32, 2, -1000, 1000,
                      {"123.45", "-999.99", "", "0.01", "-32763"}),
        test::Numeric("FREE", K::Float32, 1, kMissing, kMissing,
                      {"123456.7", "-0.5", "1e10", "", "3.3"}),
        test::Numeric("EXACT", K::Float64, 6, -1e6f, 1e6f,
                      {"0.123456", "-999999.999999", "", "3.141593", "1e-6"}),
        test::Text("SAID", K::FixedText, 24,
                   {"He said \"hi\"", "a,b; " + accents, "tab\there", "line\r\nbreak",
                    "\xC9"
                    "cole na\xEFve"}),
        // After the accented texts, under an accented name: numbers of unequal width.
        test::Numeric("TAILL\xC9", K::Float64, 0, -5, 123456789012.0f,
                      {"123456789012", "400", "", "-5", "7"}),
        test::Text("BORN", K::DateText, 10,
                   {"03/15/1980", "02/29/2000", "", "12/31/1871", "01/01/1900"}, 1),
        test::Text("SHORTD", K::DateText, 8, {"03/15/97", "12/01/71", "", "01/01/00", "06/30/50"},
                   2),
        test::Text("YEAR", K::DateText, 4, {"1871", "1990", "", "2024", "1900"}, 3),
        test::Text("QUARTER", K::DateText, 6, {"1990:1", "1871:4", "", "2024:2", "1900:3"}, 4),
        test::Text("MONTH", K::DateText, 7, {"1990:12", "1871:01", "", "2024:06", "1900:02"}, 5),
        test::Text("DAYNUM", K::DateText, 5, {"12345", "00001", "", "99999", "54321"}, 6),
        test::Numeric("NONE", K::NoValues, 0, kMissing, kMissing, {}),
        test::Text("NOTES", K::OpenText, 0, {"x", "y", "z", "w", "v"}),
    };
}

class OtherReadersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<test::ScratchDir>();
        sets_ = new std::vector<ExpectedSet>;
        RecordingReporter reporter;
        ScopedReporter scope{reporter};
        for (const char* sample : {"STATES", "TITANIC", "HISTORY"}) {
            DataSetFile f;
            ASSERT_TRUE(f.file.Open(
                fs::path(TABULOR_BINARY_DIR) / "resources/samples" / (std::string(sample) + ".tb4"),
                BinFile::Mode::Read));
            ASSERT_EQ(f.ReadHeader(), 0);
            ASSERT_EQ(f.LoadNameCache(), 0);
            ExportAll(f, sample);
        }
        DataSetFile f;
        test::MakeExportData(f, CraftedVars(), 5);
        test::ReverseCaseOrder(f);
        ExportAll(f, "CRAFTED");
        // TEMP's field holds 4 characters (-5 ... 120): 12345 and -99999 do not fit.
        DataSetFile wide;
        test::MakeExportData(
            wide, {test::Numeric("TEMP", K::Float32, 0, -5, 120, {"7", "12345", "", "-99999"})}, 4);
        reporter.Clear();
        ASSERT_EQ(RunExport(ExportFormatOf("dbf"), wide, Path("WIDE.dbf"), nullptr), 1);
        wideMessages_ = new std::vector<std::string>(reporter.Texts());
    }
    static void TearDownTestSuite() {
        delete sets_;
        sets_ = nullptr;
        delete wideMessages_;
        wideMessages_ = nullptr;
        dir_.reset();
    }

    static void ExportAll(DataSetFile& f, const std::string& stem) {
        for (const char* ext : {"csv", "dat", "por", "dbf", "xls"})
            ASSERT_EQ(RunExport(ExportFormatOf(ext), f, Path(stem + "." + ext), nullptr), 1)
                << stem << "." << ext;
        ExpectedSet set;
        set.stem = stem;
        set.cases = f.header.NumCases();
        const float code = static_cast<float>(f.header.NoValueCode());
        for (int n = 1; n <= f.header.NumVars(); ++n) {
            VarInfo info;
            ASSERT_EQ(GetVarInfo(f, info, n), 0);
            ExpectedVar v;
            GetVarName(f, n, v.name);
            v.kind = info.kind;
            v.decimals = info.width;
            v.width = info.width;
            v.dateFormat = info.numCategories;
            const int N = set.cases;
            if (info.kind >= 0 && info.kind <= 4 && N > 0) {
                std::vector<double> d(static_cast<std::size_t>(N));
                ASSERT_EQ(GetCase(f, info, 1, N, d), 1);
                for (double x : d)
                    v.numbers.push_back(IsMissing(x) || static_cast<float>(x) == code ? NAN : x);
            } else if ((info.kind == 7 || info.kind == 8) && N > 0) {
                const std::size_t w = static_cast<std::size_t>(info.width);
                std::vector<char> raw(w * static_cast<std::size_t>(N));
                ASSERT_EQ(GetAlphaCase(f, info, 1, N, raw, false), 1);
                for (int c = 0; c < N; ++c)
                    v.texts.emplace_back(TrimRight(std::string_view(&raw[c * w], w)));
            }
            set.vars.push_back(v);
        }
        sets_->push_back(set);
    }

    static fs::path Path(const std::string& name) { return *dir_ / name; }

    static std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }
    static std::string Script(const char* name) {
        return Quoted(fs::path(TABULOR_SOURCE_DIR) / "tests/fileops/data" / name);
    }

    // The dump of a read_exports.py / read_por.R run: by "file reader".
    static std::map<std::string, Dumped> ReadDump(const fs::path& path,
                                                  std::vector<std::string>& skipped) {
        std::map<std::string, Dumped> out;
        std::ifstream in(path);
        Dumped* current = nullptr;
        for (std::string line; std::getline(in, line);) {
            const std::vector<std::string> cells = test::SplitAt(line, '\t');
            if (line.rfind("#SKIP", 0) == 0) {
                skipped.push_back(line.substr(6));
            } else if (line.rfind("#FILE ", 0) == 0) {
                current = &out[line.substr(6)];
            } else if (current && line.rfind("#NAMES", 0) == 0) {
                current->names.assign(cells.begin() + 1, cells.end());
            } else if (current) {
                current->rows.push_back(cells);
            }
        }
        return out;
    }

    static std::string Hex(const std::string& bytes) {
        static const char* digits = "0123456789abcdef";
        std::string out;
        for (unsigned char c : bytes) {
            out += digits[c >> 4];
            out += digits[c & 15];
        }
        return out;
    }

    // A name as the portable file holds it: capitals, digits and "@" (for any other
    // character and a leading digit), at most 8. R's data frames show "@" as ".".
    static std::string PortableName(const std::string& name, const std::string& reader) {
        std::string out;
        for (char ch : name) {
            if (ch == ' ') continue;
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            out += (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ? ch : '@';
        }
        if (out.empty() || out[0] < '@') out = "@" + out.substr(out.empty() ? 0 : 1);
        out = out.substr(0, 8);
        if (reader == "foreign")
            for (char& ch : out)
                if (ch == '@') ch = '.';
        return out;
    }

    // What a reader of `format` should give for value c of v (the store's value through the
    // format's documented conversions): "NA", a number, or a text.
    struct Want {
        bool missing = false;
        double number = 0;
        double tolerance = 0;
        bool single = false;              // compare as 32-bit values
        bool outsideTable = false;        // a text with the portable table's own characters above 127
        std::optional<std::string> text;  // Windows-1252
    };
    static Want Expect(const ExpectedVar& v, int c, const std::string& format) {
        Want w;
        const bool por = format == "por";
        if (v.kind >= 0 && v.kind <= 4) {
            double x = v.numbers[static_cast<std::size_t>(c)];
            if (std::isnan(x)) {
                w.missing = true;
                return w;
            }
            const bool integer = v.kind <= 2 && (por || format == "xls");
            if (integer) x = std::trunc(x);
            w.number = x;
            if (por) {
                w.single = v.kind == 3;
                w.tolerance = v.kind == 4 ? std::fabs(x) * 4e-16 : 0;
            } else {
                // The text formats and the worksheet's short cells keep the decimals shown.
                w.tolerance = 0.5 * std::pow(10.0, -std::min(v.decimals, 9)) + std::fabs(x) * 1e-9;
            }
            return w;
        }
        if (v.kind == 9) {
            w.text = "dropped";
            return w;
        }
        if (v.kind != 7 && v.kind != 8) {
            w.missing = true;
            return w;
        }
        std::string t = v.texts[static_cast<std::size_t>(c)];
        if (por || format == "dat")
            for (char& ch : t)
                if (ch == '\t' || ch == '\r' || ch == '\n') ch = ' ';
        if (v.kind == 7 && !t.empty()) {
            if (format == "dbf" && v.dateFormat == 2)  // the century the dBase export adds
                t = "19" + t.substr(6, 2) + t.substr(0, 2) + t.substr(3, 2);
            // The worksheet holds no date before 1900.
            if (format == "xls" && v.dateFormat == 1 && std::stoi(t.substr(6, 4)) < 1900) t.clear();
        }
        t = std::string(TrimRight(t));
        if (por) {
            // The portable file's characters hold no accented letters or curly quotes: they
            // come back plain. Its own few characters above 127 (the en dash) each reader makes
            // its own of: the statistics package and R's foreign give "-", haven an en dash.
            static const std::map<unsigned char, char> plain = {
                {0xE8, 'e'}, {0xE9, 'e'}, {0xC9, 'E'}, {0xEF, 'i'}, {0x93, '"'}, {0x94, '"'}};
            for (char& ch : t) {
                const auto it = plain.find(static_cast<unsigned char>(ch));
                if (it != plain.end()) ch = it->second;
                else if (static_cast<unsigned char>(ch) >= 128) w.outsideTable = true;
            }
        }
        if (t.empty())
            w.missing = true;
        else
            w.text = t;
        return w;
    }

    // Compares a reader's file with the store: every listed variable, every case.
    static void Compare(const std::string& reader, const ExpectedSet& set,
                        const std::string& format, const Dumped& d) {
        SCOPED_TRACE(reader + " " + set.stem + "." + format);
        std::vector<const ExpectedVar*> listed;
        for (const auto& v : set.vars)
            if (format == "por" || v.kind != 9) listed.push_back(&v);
        if (format != "csv") {
            ASSERT_EQ(d.names.size(), listed.size());
            for (std::size_t k = 0; k < listed.size(); ++k) {
                // The dump holds UTF-8; a stored name is Windows-1252.
                const std::string& name = listed[k]->name;
                EXPECT_EQ(d.names[k],
                          format == "por" ? PortableName(name, reader) : Cp1252ToUtf8(name));
            }
        }
        ASSERT_EQ(d.rows.size(), static_cast<std::size_t>(set.cases));
        int mismatches = 0, outside = 0;
        for (int c = 0; c < set.cases; ++c) {
            const auto& row = d.rows[static_cast<std::size_t>(c)];
            ASSERT_EQ(row.size(), listed.size()) << "case " << c + 1;
            for (std::size_t k = 0; k < listed.size(); ++k) {
                const Want w = Expect(*listed[k], c, format);
                const std::string& got = row[k];
                bool ok;
                if (w.outsideTable) {
                    ++outside;
                    continue;
                }
                if (w.missing) {
                    ok = got == "NA";
                } else if (w.text) {
                    ok = got == "S:" + Hex(Cp1252ToUtf8(*w.text));
                } else if (got.rfind("N:", 0) == 0) {
                    const double x = ParseDouble(got.substr(2)).value_or(NAN);
                    ok = w.single ? static_cast<float>(x) == static_cast<float>(w.number)
                                  : std::fabs(x - w.number) <= w.tolerance;
                } else {
                    ok = false;
                }
                if (!ok && ++mismatches <= 10)
                    ADD_FAILURE() << listed[k]->name << " case " << c + 1 << ": read " << got
                                  << ", stored "
                                  << (w.missing ? std::string("missing")
                                      : w.text  ? *w.text
                                                : CFormat("%.17g", w.number));
            }
        }
        EXPECT_EQ(mismatches, 0);
        if (outside > 0)
            ::testing::Test::RecordProperty(reader + "_" + set.stem + "_texts_outside_table",
                                            outside);
    }

    // PSPP's comma-separated output as a dump: a names line, then RFC 4180 records (quoted
    // fields may hold commas, quotes and line breaks); `isText` says which fields are texts.
    static Dumped ReadPsppCsv(const std::string& text, const std::vector<bool>& isText) {
        std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
        bool inQuotes = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char ch = text[i];
            if (inQuotes) {
                if (ch == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                    records.back().back() += '"';
                    ++i;
                } else if (ch == '"') {
                    inQuotes = false;
                } else {
                    records.back().back() += ch;
                }
            } else if (ch == '"') {
                inQuotes = true;
            } else if (ch == ',') {
                records.back().emplace_back();
            } else if (ch == '\n' || ch == '\r') {
                if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
                records.emplace_back(1);
            } else {
                records.back().back() += ch;
            }
        }
        if (records.back().size() == 1 && records.back()[0].empty()) records.pop_back();
        Dumped d;
        if (records.empty()) return d;
        d.names = records[0];
        for (std::size_t r = 1; r < records.size(); ++r) {
            std::vector<std::string> row;
            for (std::size_t k = 0; k < records[r].size(); ++k) {
                const std::string s(TrimRight(records[r][k]));
                const bool text = k < isText.size() && isText[k];
                row.push_back(Trim(s).empty() ? "NA"
                              : text          ? "S:" + Hex(s)
                                              : "N:" + std::string(Trim(s)));
            }
            d.rows.push_back(row);
        }
        return d;
    }

    static std::unique_ptr<test::ScratchDir> dir_;
    static std::vector<ExpectedSet>* sets_;
    static std::vector<std::string>* wideMessages_;
};

std::unique_ptr<test::ScratchDir> OtherReadersTest::dir_;
std::vector<ExpectedSet>* OtherReadersTest::sets_ = nullptr;
std::vector<std::string>* OtherReadersTest::wideMessages_ = nullptr;

TEST_F(OtherReadersTest, PythonReadsTheDbaseWorksheetAndTextFiles) {
    const auto python = test::FindProgram("python3", "-c 'import dbfread, xlrd'");
    if (!python) GTEST_SKIP() << "no python3 on PATH with dbfread and xlrd (scripts/install-deps)";
    std::string command =
        "'" + *python + "' " + Script("read_exports.py") + " " + Quoted(Path("python.dump"));
    for (const auto& set : *sets_)
        for (const char* ext : {"dbf", "xls", "csv", "dat"})
            command += " " + Quoted(Path(set.stem + "." + ext));
    command += " " + Quoted(Path("WIDE.dbf"));
    ASSERT_EQ(std::system((command + " 2>" + Quoted(Path("python.err"))).c_str()), 0)
        << test::FileText(Path("python.err"));
    std::vector<std::string> skipped;
    const auto dump = ReadDump(Path("python.dump"), skipped);
    EXPECT_TRUE(skipped.empty()) << skipped.front();
    const std::pair<std::string, std::string> readers[] = {{"dbf", "dbfread"},
                                                           {"xls", "xlrd"},
                                                           {"csv", "codecs"},
                                                           {"dat", "codecs"},
                                                           {"dat", "bytes"}};
    for (const auto& set : *sets_) {
        for (const auto& [ext, reader] : readers) {
            const auto it = dump.find(set.stem + "." + ext + " " + reader);
            ASSERT_NE(it, dump.end()) << set.stem << "." << ext << " " << reader;
            Compare(reader, set, ext, it->second);
        }
    }
    // A value too wide for its dBase field reads back as missing, and one note says so.
    const auto wide = dump.find("WIDE.dbf dbfread");
    ASSERT_NE(wide, dump.end());
    EXPECT_EQ(wide->second.rows,
              (std::vector<std::vector<std::string>>{{"N:7.0"}, {"NA"}, {"NA"}, {"NA"}}));
    ASSERT_EQ(wideMessages_->size(), 1u);
    EXPECT_NE(wideMessages_->front().find(
                  "2 numbers of TEMP were too wide for its field and were written as missing "
                  "(first: case 2)."),
              std::string::npos)
        << wideMessages_->front();
}

TEST_F(OtherReadersTest, RForeignAndHavenReadThePortableFiles) {
    const auto rscript = test::FindProgram("Rscript", "-e 'library(foreign); library(haven)'");
    if (!rscript) GTEST_SKIP() << "no Rscript with foreign and haven (scripts/install-deps)";
    std::string command =
        "'" + *rscript + "' " + Script("read_por.R") + " " + Quoted(Path("r.dump"));
    for (const auto& set : *sets_) command += " " + Quoted(Path(set.stem + ".por"));
    ASSERT_EQ(std::system((command + " 2>" + Quoted(Path("r.err"))).c_str()), 0)
        << test::FileText(Path("r.err"));
    // Neither reader may complain about the file.
    EXPECT_EQ(test::FileText(Path("r.err")).find("arning"), std::string::npos)
        << test::FileText(Path("r.err"));
    std::vector<std::string> skipped;
    const auto dump = ReadDump(Path("r.dump"), skipped);
    EXPECT_TRUE(skipped.empty()) << skipped.front();
    for (const auto& set : *sets_) {
        for (const char* reader : {"foreign", "haven"}) {
            const auto it = dump.find(set.stem + ".por " + reader);
            ASSERT_NE(it, dump.end()) << set.stem << " " << reader;
            Compare(reader, set, "por", it->second);
        }
    }
}

// PSPP imports each portable file and writes its values as plain numbers and texts.
TEST_F(OtherReadersTest, PsppImportsThePortableFiles) {
    const auto pspp = test::FindProgram("pspp", "--version");
    if (!pspp) GTEST_SKIP() << "no pspp on PATH (scripts/install-deps)";
    std::string syntax;
    for (const auto& set : *sets_)
        syntax += "IMPORT FILE='" + Path(set.stem + ".por").string() + "'.\n" +
                  "SAVE TRANSLATE /OUTFILE='" + Path(set.stem + ".pspp.csv").string() +
                  "' /TYPE=CSV /REPLACE /FIELDNAMES /CELLS=VALUES /TEXTOPTIONS FORMAT=PLAIN.\n";
    test::WriteText(Path("read.sps"), syntax);
    const std::string command =
        "'" + *pspp + "' " + Quoted(Path("read.sps")) + " >" + Quoted(Path("pspp.out")) + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << test::FileText(Path("pspp.out"));
    const std::string log = test::FileText(Path("pspp.out"));
    EXPECT_EQ(log.find("arning"), std::string::npos) << log;
    EXPECT_EQ(log.find("rror"), std::string::npos) << log;
    for (const auto& set : *sets_) {
        std::vector<bool> isText;
        for (const auto& v : set.vars) isText.push_back(v.kind >= 7);
        const Dumped d = ReadPsppCsv(test::FileText(Path(set.stem + ".pspp.csv")), isText);
        ASSERT_FALSE(d.names.empty()) << set.stem;
        Compare("pspp", set, "por", d);
    }
}

// PSPP's fixed reader (DATA LIST, which counts bytes) takes each fixed-field file by the
// columns its column file gives, the texts as Windows-1252: every value is the store's.
TEST_F(OtherReadersTest, PsppReadsTheFixedFieldFilesByTheirColumnFiles) {
    const auto pspp = test::FindProgram("pspp", "--version");
    if (!pspp) GTEST_SKIP() << "no pspp on PATH (scripts/install-deps)";
    // The texts stay Windows-1252 inside PSPP too: a text field of n bytes then holds n
    // characters (in a UTF-8 dictionary an accented text would be cut to n bytes).
    std::string syntax = "SET LOCALE='windows-1252'.\n";
    std::map<std::string, std::pair<std::vector<std::string>, std::vector<bool>>> fields;
    for (const auto& set : *sets_) {
        // "k) NAME: first-last", "k) NAME: A first-last" or a single column.
        const std::vector<std::string> lines =
            test::CrLfLines(test::FileText(Path(set.stem + ".col")));
        ASSERT_GE(lines.size(), 2u) << set.stem;
        std::string list;
        auto& [names, isText] = fields[set.stem];
        for (std::size_t k = 2; k < lines.size(); ++k) {
            const std::string& line = lines[k];
            if (line.empty()) continue;
            const std::size_t open = line.find(") "), colon = line.rfind(": ");
            ASSERT_TRUE(open != std::string::npos && colon != std::string::npos) << line;
            std::string where = line.substr(colon + 2);
            isText.push_back(where.rfind("A ", 0) == 0);
            if (isText.back()) where = where.substr(2);
            names.push_back(Cp1252ToUtf8(line.substr(open + 2, colon - open - 2)));
            list +=
                " V" + std::to_string(names.size()) + " " + where + (isText.back() ? " (A)" : "");
        }
        syntax += "DATA LIST FILE='" + Path(set.stem + ".dat").string() +
                  "' ENCODING='windows-1252' FIXED RECORDS=1 /" + list + ".\n" +
                  "SAVE TRANSLATE /OUTFILE='" + Path(set.stem + ".fixed.csv").string() +
                  "' /TYPE=CSV /REPLACE /FIELDNAMES /CELLS=VALUES /TEXTOPTIONS FORMAT=PLAIN.\n";
    }
    test::WriteText(Path("fixed.sps"), syntax);
    const std::string command =
        "'" + *pspp + "' " + Quoted(Path("fixed.sps")) + " >" + Quoted(Path("fixed.out")) + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << test::FileText(Path("fixed.out"));
    const std::string log = test::FileText(Path("fixed.out"));
    EXPECT_EQ(log.find("arning"), std::string::npos) << log;
    EXPECT_EQ(log.find("rror"), std::string::npos) << log;
    for (const auto& set : *sets_) {
        const auto& [names, isText] = fields[set.stem];
        Dumped d = ReadPsppCsv(test::FileText(Path(set.stem + ".fixed.csv")), isText);
        ASSERT_EQ(d.names.size(), names.size()) << set.stem;
        d.names = names;
        Compare("pspp-data-list", set, "dat", d);
    }
}

}  // namespace
}  // namespace tb
