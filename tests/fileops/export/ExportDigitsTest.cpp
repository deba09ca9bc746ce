// Many-digit numbers through the text and dBase exports: a file numpy wrote with its default
// "%.18e" and one pandas wrote with float noise are imported by the program's own import,
// exported to .csv, .dat and .dbf, and read back: every value equals the stored double to at
// least 12 significant digits, or the closing message names its variable among those written
// with fewer digits (and only those). The doubles come from scripts/digits_reference.py
// (data/digits_reference.txt), the files' texts read back by Python's float().
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "ExportReaders.h"
#include "ExportTestData.h"
#include "datastore/CaseReaders.h"
#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "fileops/export/AsciiExport.h"
#include "fileops/export/DbaseExport.h"
#include "fileops/import/AsciiSheet.h"
#include "platform/CNumber.h"
#include "platform/RecordingReporter.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace tb {
namespace {

struct Reference {
    std::string bytes;
    std::map<std::pair<int, int>, double> values;  // (case, variable) -> the double
    int cases = 0, vars = 0;
};

std::map<std::string, Reference> ReadReference() {
    std::map<std::string, Reference> out;
    std::ifstream in(test::SourceDir() / "tests/fileops/export/data/digits_reference.txt");
    for (std::string line; std::getline(in, line);) {
        const auto f = test::SplitAt(line, '\t');
        Reference& r = out[f.at(1)];
        if (f[0] == "F") {
            for (std::size_t i = 0; i + 1 < f.at(2).size(); i += 2)
                r.bytes += static_cast<char>(std::stoi(f[2].substr(i, 2), nullptr, 16));
        } else {
            const int c = std::stoi(f.at(2)), v = std::stoi(f.at(3));
            r.values[{c, v}] = ParseDouble(f.at(4)).value();
            r.cases = std::max(r.cases, c);
            r.vars = std::max(r.vars, v);
        }
    }
    return out;
}

// x and y agree to `digits` significant digits: within half a unit of y's last one.
bool Agree(double x, double y, int digits) {
    if (y == 0) return x == 0;
    const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(y))) - (digits - 1));
    return std::fabs(x - y) <= 0.5 * unit * (1 + 1e-9);
}

// A file read back: per variable, per case, the number or nothing (a blank field).
using ReadBack = std::vector<std::vector<std::optional<double>>>;

std::optional<double> Number(const std::string& field) {
    if (field.find_first_not_of(' ') == std::string::npos) return std::nullopt;
    const auto x = ParseDouble(field);
    EXPECT_TRUE(x.has_value()) << "not a number: '" << field << "'";
    return x;
}

ReadBack ReadCsv(const fs::path& p, int vars) {
    ReadBack out(static_cast<std::size_t>(vars));
    for (const std::string& line : test::CrLfLines(test::FileText(p))) {
        const auto fields = test::SplitAt(line, ',');
        EXPECT_EQ(fields.size(), static_cast<std::size_t>(vars)) << line;
        for (std::size_t k = 0; k < out.size() && k < fields.size(); ++k)
            out[k].push_back(Number(fields[k]));
    }
    return out;
}

// The fixed fields where the column file puts them; every line as long as its fields.
ReadBack ReadDat(const fs::path& p, int vars) {
    std::vector<std::pair<int, int>> columns;  // first, last (1-based)
    const auto colLines = test::CrLfLines(test::FileText(fs::path(p).replace_extension(".col")));
    for (std::size_t i = 2; i < colLines.size(); ++i) {
        const std::string where = colLines[i].substr(colLines[i].rfind(": ") + 2);
        const auto dash = where.find('-');
        const int first = std::stoi(where.substr(0, dash));
        columns.emplace_back(first, dash == std::string::npos ? first
                                                              : std::stoi(where.substr(dash + 1)));
    }
    EXPECT_EQ(columns.size(), static_cast<std::size_t>(vars));
    ReadBack out(columns.size());
    for (const std::string& line : test::CrLfLines(test::FileText(p))) {
        EXPECT_EQ(line.size(), static_cast<std::size_t>(columns.back().second)) << line;
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const auto [first, last] = columns[k];
            const std::string field = line.substr(first - 1, last - first + 1);
            // A number stands right-aligned in its field.
            EXPECT_TRUE(field.back() != ' ' || field.find_first_not_of(' ') == std::string::npos)
                << "'" << field << "'";
            out[k].push_back(Number(field));
        }
    }
    return out;
}

// The records through their descriptors: a number field holds its number right-aligned, with
// as many decimals as its descriptor says, as dBase readers take them.
ReadBack ReadDbfNumbers(const fs::path& p, int vars) {
    const test::DbfFile d = test::ReadDbf(test::FileBytes(p));
    EXPECT_EQ(d.problem, "");
    EXPECT_EQ(d.fields.size(), static_cast<std::size_t>(vars));
    ReadBack out(d.fields.size());
    for (std::size_t k = 0; k < d.fields.size(); ++k) {
        const test::DbfField& fd = d.fields[k];
        EXPECT_TRUE(fd.type == 'N' || fd.type == 'F') << fd.name;
        for (std::size_t r = 0; r < d.rows.size(); ++r) {
            const std::string field = d.Field(r, k);
            EXPECT_EQ(field.size(), static_cast<std::size_t>(fd.length));
            const std::string text = field.substr(std::min(field.find_first_not_of(' '),
                                                           field.size()));
            if (!text.empty()) {
                const auto point = text.find('.');
                if (fd.decimals == 0)
                    EXPECT_EQ(point, std::string::npos) << fd.name << " '" << field << "'";
                else
                    EXPECT_EQ(point + 1 + fd.decimals, text.size())
                        << fd.name << " '" << field << "' decimals " << fd.decimals;
                EXPECT_EQ(text.find_first_not_of("-0123456789."), std::string::npos)
                    << fd.name << " '" << field << "'";
            }
            out[k].push_back(Number(field));
        }
    }
    return out;
}

class ExportDigitsTest : public ::testing::Test {
protected:
    // The file imported as the wizard takes it: a names line, then comma-separated rows.
    void Import(const std::string& stem) {
        const Reference& ref = refs_.at(stem);
        const fs::path source = dir / (stem + ".csv");
        test::WriteText(source, ref.bytes);
        sheet.sourcePath = source;
        ASSERT_EQ(sheet.ExamineSource(), 1) << reporter.Last();
        ASSERT_EQ(sheet.TakeRows("1", "0", true), 0) << reporter.Last();
        sheet.PrepareCommaCounts();
        ASSERT_EQ(sheet.TakeCommaCounts(std::to_string(sheet.variables), "0", ""), 0)
            << reporter.Last();
        made.Init();
        ASSERT_EQ(sheet.RunAsciiImport(made), 1) << reporter.Last();
        ASSERT_EQ(made.header.NumVars(), ref.vars);
        ASSERT_EQ(made.header.NumCases(), ref.cases);
        names.clear();
        for (int v = 1; v <= ref.vars; ++v) {
            VarInfo info;
            ASSERT_EQ(GetVarInfo(made, info, v), 0);
            std::vector<double> stored(static_cast<std::size_t>(ref.cases));
            ASSERT_EQ(GetCase(made, info, 1, ref.cases, stored), 1);
            // The import keeps every double as the file wrote it.
            for (int c = 1; c <= ref.cases; ++c)
                ASSERT_EQ(stored[static_cast<std::size_t>(c - 1)], ref.values.at({c, v}))
                    << "variable " << v << " case " << c;
            names.emplace_back();
            GetVarName(made, v, names.back());
        }
        reporter.Clear();
    }

    // Every value read back agrees with the stored one to 12 significant digits, or is told;
    // the note names exactly the variables whose values lost any of a double's 15 digits,
    // with their counts and first cases.
    // `whole`: no value may lose any (a comma-separated number has no field to fit).
    void Check(const std::string& stem, const std::string& format, const ReadBack& got,
               const std::string& saved, bool whole = false) {
        SCOPED_TRACE(stem + "." + format);
        const Reference& ref = refs_.at(stem);
        ASSERT_EQ(got.size(), static_cast<std::size_t>(ref.vars));
        struct Lost {
            int values = 0, first = 0;
        };
        std::map<int, Lost> lost;
        ASSERT_EQ(reporter.Texts().size(), 1u);
        const std::string message = reporter.Last();
        for (int v = 1; v <= ref.vars; ++v) {
            const auto& column = got[static_cast<std::size_t>(v - 1)];
            ASSERT_EQ(column.size(), static_cast<std::size_t>(ref.cases));
            for (int c = 1; c <= ref.cases; ++c) {
                const double want = ref.values.at({c, v});
                const auto& x = column[static_cast<std::size_t>(c - 1)];
                if (x && Agree(*x, want, 15)) continue;
                Lost& l = lost[v];
                if (l.values++ == 0) l.first = c;
                if (!x || !Agree(*x, want, 12)) {
                    // Not kept: the message must name the variable.
                    EXPECT_NE(message.find(" " + names[static_cast<std::size_t>(v - 1)]),
                              std::string::npos)
                        << names[static_cast<std::size_t>(v - 1)] << " case " << c << ": read "
                        << (x ? CFormat("%.17g", *x) : std::string("blank")) << ", stored "
                        << CFormat("%.17g", want) << "; message: " << message;
                }
            }
        }
        std::string note;
        if (lost.size() == 1) {
            const auto& [v, l] = *lost.begin();
            note = l.values == 1
                       ? CFormat("1 value of %s was written with fewer digits than the data set "
                                 "holds, as many as its field takes (case %d).",
                                 names[static_cast<std::size_t>(v - 1)].c_str(), l.first)
                       : CFormat("%d values of %s were written with fewer digits than the data "
                                 "set holds, as many as its field takes (first: case %d).",
                                 l.values, names[static_cast<std::size_t>(v - 1)].c_str(),
                                 l.first);
        } else if (!lost.empty()) {
            int total = 0;
            std::string list;
            for (const auto& [v, l] : lost) {
                total += l.values;
                list += (list.empty() ? "" : ", ") + names[static_cast<std::size_t>(v - 1)] +
                        CFormat(l.values == 1 ? " %d (case %d)" : " %d (first: case %d)",
                                l.values, l.first);
            }
            note = CFormat("%d values of %d variables were written with fewer digits than the "
                           "data set holds, as many as their fields take: ",
                           total, static_cast<int>(lost.size())) +
                   list + ".";
        }
        // The note comes only when a value lost digits, and says how many, where and since
        // which case.
        EXPECT_EQ(message, note.empty() ? saved : saved + "\r\n\r\n" + note);
        if (whole) {
            EXPECT_EQ(note, "") << "a comma-separated number has no field to fit";
        }
    }

    void ExportAndCheck(const std::string& stem) {
        const int vars = refs_.at(stem).vars;
        {
            AsciiExport writer;
            ASSERT_EQ(writer.Export(made, dir / (stem + "_out.csv"), 1), 1);
            Check(stem, "csv", ReadCsv(dir / (stem + "_out.csv"), vars),
                  kAsciiCsvSavedMessage, true);
        }
        reporter.Clear();
        {
            AsciiExport writer;
            const fs::path dat = dir / (stem + ".dat");
            ASSERT_EQ(writer.Export(made, dat, 0), 1);
            Check(stem, "dat", ReadDat(dat, vars),
                  "ASCII Text fixed-field data file saved.\r\nFixed-field column numbers saved "
                  "to file '" +
                      (dir / (stem + ".col")).string() + "'.");
        }
        reporter.Clear();
        {
            DbaseExport writer;
            ASSERT_EQ(writer.Export(made, dir / (stem + ".dbf")), 1);
            Check(stem, "dbf", ReadDbfNumbers(dir / (stem + ".dbf"), vars), kDbaseSavedMessage);
        }
        reporter.Clear();
    }

    static void SetUpTestSuite() { refs_ = ReadReference(); }

    static std::map<std::string, Reference> refs_;
    test::ScratchDir dir;
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    AsciiSheet sheet;
    DataSetFile made;
    std::vector<std::string> names;
};

std::map<std::string, Reference> ExportDigitsTest::refs_;

TEST_F(ExportDigitsTest, NumpyDefaultFileKeepsItsDigitsOrIsTold) {
    Import("numpy_default");
    ExportAndCheck("numpy_default");
}

TEST_F(ExportDigitsTest, PandasFloatNoiseKeepsItsDigitsOrIsTold) {
    Import("pandas_noise");
    ExportAndCheck("pandas_noise");
}

// Values of very unequal size in one variable: its fixed field is the widest a double takes,
// too narrow for the fixed text of 9.99999999999995e-07, whose fewer decimals round up into
// one more leading digit. What is written keeps the 15 digits held, or is told.
TEST_F(ExportDigitsTest, ARoundingCarryKeepsItsDigitsOrIsTold) {
    Import("pandas_carry");
    VarInfo value;
    ASSERT_EQ(GetVarInfo(made, value, 2), 0);
    ASSERT_EQ(value.kind, static_cast<int>(StorageKind::Float64));
    ExportAndCheck("pandas_carry");
    // The case really stands in a field of 22 characters.
    const auto columns = test::CrLfLines(test::FileText(dir / "pandas_carry.col"));
    ASSERT_GE(columns.size(), 4u);
    EXPECT_NE(columns[3].find(": 2-23"), std::string::npos) << columns[3];
}

// The same files read by Python's own readers (dbfread for the dBase file): what another
// program finds agrees with the stored doubles as the program's readers found.
TEST_F(ExportDigitsTest, PythonReadersFindTheDigits) {
    const auto python = test::FindProgram("python3", "-c 'import dbfread'");
    if (!python) GTEST_SKIP() << "no python3 on PATH with dbfread (scripts/install-deps)";
    for (const std::string stem : {"numpy_default", "pandas_noise", "pandas_carry"}) {
        SCOPED_TRACE(stem);
        Import(stem);
        const fs::path csv = dir / (stem + "_out.csv"), dat = dir / (stem + ".dat"),
                       dbf = dir / (stem + ".dbf");
        AsciiExport a, b;
        DbaseExport d;
        ASSERT_EQ(a.Export(made, csv, 1), 1);
        ASSERT_EQ(b.Export(made, dat, 0), 1);
        ASSERT_EQ(d.Export(made, dbf), 1);
        // Whatever lost digits is named in some closing message.
        std::string messages;
        for (const auto& t : reporter.Texts()) messages += t + "\n";
        const fs::path dump = dir / (stem + ".dump");
        const std::string command =
            "'" + *python + "' '" +
            (test::SourceDir() / "tests/fileops/data/read_exports.py").string() + "' '" +
            dump.string() + "' '" + csv.string() + "' '" + dat.string() + "' '" +
            dbf.string() + "' 2>'" + (dir / "python.err").string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << test::FileText(dir / "python.err");
        const Reference& ref = refs_.at(stem);
        std::string reader;
        int row = 0, checked = 0;
        std::ifstream in(dump);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("#FILE ", 0) == 0) {
                reader = line.substr(6);
                row = 0;
                continue;
            }
            ASSERT_NE(line.rfind("#SKIP", 0), 0u) << line;
            if (line.rfind("#NAMES", 0) == 0) continue;
            ++row;
            const auto cells = test::SplitAt(line, '\t');
            ASSERT_EQ(cells.size(), static_cast<std::size_t>(ref.vars)) << reader;
            for (int v = 1; v <= ref.vars; ++v) {
                const std::string& cell = cells[static_cast<std::size_t>(v - 1)];
                const double want = ref.values.at({row, v});
                ++checked;
                const bool kept = cell.rfind("N:", 0) == 0 &&
                                  Agree(ParseDouble(cell.substr(2)).value_or(NAN), want, 12);
                if (!kept) {
                    EXPECT_NE(messages.find(" " + names[static_cast<std::size_t>(v - 1)]),
                              std::string::npos)
                        << reader << " case " << row << ": " << cell << ", stored "
                        << CFormat("%.17g", want);
                }
            }
        }
        // csv, dat by characters and by bytes, dbf: every case of every variable.
        EXPECT_EQ(checked, 4 * ref.cases * ref.vars);
    }
}

}  // namespace
}  // namespace tb
