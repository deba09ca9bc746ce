// Numbers in the text-like exports: a comma-separated double reads back as the double stored;
// fixed fields take every value of their variable's range, a double's range widened from the
// float it is kept as; a value that still cannot be written is named with its variable and
// first case; values written with fewer digits are counted by comparing digits. Expected
// texts, widths and counts come from scripts/number_texts_reference.py
// (data/number_texts_reference.txt), made with Python's own number formatting.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>

#include "ExportReaders.h"
#include "ExportTestData.h"
#include "fileops/export/AsciiExport.h"
#include "fileops/export/DbaseExport.h"
#include "fileops/export/ExportFrame.h"
#include "platform/CNumber.h"
#include "platform/RecordingReporter.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace tb {
namespace {

using K = StorageKind;

// A double as float.hex() writes it ("-0x1.8p+1", "0x0.0p+0").
double FromHex(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    if (text.substr(0, 2) == "0x") text.remove_prefix(2);
    double x = 0;
    const auto r =
        std::from_chars(text.data(), text.data() + text.size(), x, std::chars_format::hex);
    EXPECT_EQ(r.ec, std::errc()) << text;
    return negative ? -x : x;
}

std::string Exact(double x) {
    return CFormat("%.17g", x);
}

// The reference file's lines by their first field.
std::multimap<std::string, std::vector<std::string>> Reference() {
    std::multimap<std::string, std::vector<std::string>> out;
    std::ifstream in(test::SourceDir() / "tests/fileops/export/data/number_texts_reference.txt");
    for (std::string line; std::getline(in, line);) {
        auto f = test::SplitAt(line, '\t');
        const std::string kind = f.front();
        f.erase(f.begin());
        out.emplace(kind, std::move(f));
    }
    return out;
}

const std::multimap<std::string, std::vector<std::string>>& Ref() {
    static const auto ref = Reference();
    return ref;
}

// Doubles from the tiniest to the largest, the 15th-digit edge below 1e-6 and float noise,
// each with its variable's decimals: the comma-separated text reads back as the same double.
TEST(ExportNumbers, CommaSeparatedDoubleReadsBackAsStored) {
    const auto [from, to] = Ref().equal_range("C");
    ASSERT_GT(std::distance(from, to), 20);
    for (auto it = from; it != to; ++it) {
        const auto& f = it->second;
        const double x = FromHex(f.at(0));
        SCOPED_TRACE(Exact(x) + " decimals " + f.at(1));
        const std::string text = ExportCsvDoubleText(x, std::stoi(f.at(1)), std::stoi(f.at(2)));
        EXPECT_EQ(text, f.at(3));
        const auto back = ParseDouble(text);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, x == 0 ? 0.0 : x);
    }
}

// A dBase field at exactly its decimals; fewer digits only where a digit held is left out.
TEST(ExportNumbers, DbaseFieldCountsOnlyDigitsLeftOut) {
    const auto [from, to] = Ref().equal_range("F");
    ASSERT_GT(std::distance(from, to), 10);
    for (auto it = from; it != to; ++it) {
        const auto& f = it->second;
        const double x = FromHex(f.at(0));
        SCOPED_TRACE(Exact(x) + " field decimals " + f.at(1) + " own " + f.at(2));
        const ExportNumber n = ExportFieldNumber(x, std::stoi(f.at(1)), std::stoi(f.at(2)),
                                                 std::stoi(f.at(3)), f.at(4) == "1");
        EXPECT_EQ(n.text, f.at(5));
        EXPECT_EQ(n.fewerDigits, f.at(6) == "1");
    }
}

// A fixed field too narrow for the value's fixed text, where fewer decimals round up into one
// more leading digit: what is written fits, and keeps the digits held or is counted; where the
// exponent form of the digits held fits, nothing is lost.
TEST(ExportNumbers, FixedTextThroughACarryKeepsItsDigitsOrIsCounted) {
    const auto [from, to] = Ref().equal_range("D");
    ASSERT_GE(std::distance(from, to), 8);
    for (auto it = from; it != to; ++it) {
        const auto& f = it->second;
        const double x = FromHex(f.at(0));
        const int width = std::stoi(f.at(2));
        SCOPED_TRACE(Exact(x) + " decimals " + f.at(1) + " width " + f.at(2));
        const ExportNumber n = ExportNumberText(x, std::stoi(f.at(1)), width, f.at(3) == "1");
        ASSERT_FALSE(n.text.empty());
        EXPECT_LE(n.text.size(), static_cast<std::size_t>(width)) << n.text;
        // Texts of 15 digits or fewer read back as the same double exactly when they are the
        // same decimal.
        const auto written = ParseDouble(n.text), held = ParseDouble(f.at(4));
        ASSERT_TRUE(written.has_value() && held.has_value()) << n.text;
        EXPECT_EQ(n.fewerDigits, *written != *held) << n.text << " holds " << f.at(4);
        if (f.at(5) == "1") {
            EXPECT_EQ(*written, *held) << n.text << " holds " << f.at(4);
        }
    }
}

// A dBase field of a double is made from the value's 15 digits where they decide it: the
// text is still the C library's "%.*f" of the value, for values of every size and halves of
// every decimal (x.xx5 written in binary lies on either side of its half).
TEST(ExportNumbers, DbaseFieldIsTheFixedTextOfTheValue) {
    std::uint64_t state = 88172645463325252ull;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    int checked = 0;
    for (int k = 0; k < 40000; ++k) {
        const int decimals = static_cast<int>(next() % 10);
        const int digits = 1 + static_cast<int>(next() % 17);
        // A whole number of `digits` digits, ending in 5 one time in four, scaled down.
        long long mantissa = static_cast<long long>(next() % 100000000000000000ull);
        for (int cut = 17 - digits; cut > 0; --cut) mantissa /= 10;
        if (next() % 4 == 0) mantissa = mantissa / 10 * 10 + 5;
        const int scale = static_cast<int>(next() % 24) - 4;
        double x = static_cast<double>(mantissa) / std::pow(10.0, scale);
        if (next() % 2) x = -x;
        std::string want = CFormat("%.*f", decimals, x);
        if (want.front() == '-' && want.find_first_not_of("0.", 1) == std::string::npos)
            want.erase(0, 1);
        const ExportNumber n = ExportFieldNumber(x, decimals, decimals, 40, true);
        if (want.size() > 40) continue;
        ++checked;
        ASSERT_EQ(n.text, want) << Exact(x) << " decimals " << decimals;
    }
    EXPECT_GT(checked, 30000);
}

// Fields of ranges whose text carries into one more digit, and of doubles whose range the
// float that keeps it rounds down (1e12 is kept as 999999995904).
TEST(ExportNumbers, FieldTakesEveryValueOfTheRange) {
    const auto [from, to] = Ref().equal_range("W");
    ASSERT_GT(std::distance(from, to), 10);
    for (auto it = from; it != to; ++it) {
        const auto& f = it->second;
        VarInfo v;
        v.kind = static_cast<std::int16_t>(std::stoi(f.at(0)));
        v.minimum = static_cast<float>(FromHex(f.at(1)));
        v.maximum = static_cast<float>(FromHex(f.at(2)));
        SCOPED_TRACE("kind " + f.at(0) + " " + Exact(v.minimum) + " ... " + Exact(v.maximum) +
                     " decimals " + f.at(3));
        EXPECT_EQ(ExportFieldWidth(v, std::stoi(f.at(3)), kMissing, std::stoi(f.at(4))),
                  std::stoi(f.at(5)));
    }
}

class ExportNumbersFiles : public ::testing::Test {
protected:
    std::string ExportCsv() {
        reporter.Clear();
        AsciiExport writer;
        EXPECT_EQ(writer.Export(f, dir / "out.csv", 1), 1);
        return test::FileText(dir / "out.csv");
    }
    std::vector<std::string> ExportDat() {
        reporter.Clear();
        AsciiExport writer;
        EXPECT_EQ(writer.Export(f, dir / "out.dat", 0), 1);
        return test::CrLfLines(test::FileText(dir / "out.dat"));
    }
    test::DbfFile ExportDbf() {
        reporter.Clear();
        DbaseExport writer;
        EXPECT_EQ(writer.Export(f, dir / "out.dbf"), 1);
        test::DbfFile d = test::ReadDbf(test::FileBytes(dir / "out.dbf"));
        EXPECT_EQ(d.problem, "");
        return d;
    }
    // The note after the closing message ("" when none).
    std::string Note() const {
        const std::string last = reporter.Last();
        const auto at = last.find("\r\n\r\n");
        return at == std::string::npos ? std::string() : last.substr(at + 4);
    }

    test::ScratchDir dir;
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    DataSetFile f;
};

// 1e12 as money (2 decimals) and as numpy writes it (no decimals, the range -1e12 ... 1e12):
// every file holds it as written, and nothing is said.
TEST_F(ExportNumbersFiles, TrillionIsWrittenInEveryFile) {
    const double trillion = 1e12;
    test::MakeExportData(f,
                         {test::Numeric("MONEY", K::Float64, 2, 0, static_cast<float>(trillion),
                                        {"1000000000000.00", "0.5"}),
                          test::Numeric("NP", K::Float64, 0, static_cast<float>(-trillion),
                                        static_cast<float>(trillion), {"1e12", "-1e12"})},
                         2);
    // Texts and widths from the reference: '%.2f' and '%.0f' of 1e12; fields of 16 and 14.
    std::map<std::string, std::string> field;  // "decimals width" -> text
    for (auto [it, end] = Ref().equal_range("F"); it != end; ++it)
        field[it->second.at(0) + " " + it->second.at(1) + " " + it->second.at(3)] =
            it->second.at(5);
    const std::string money = field.at("0x1.d1a94a2000000p+39 2 16");
    const std::string whole = field.at("0x1.d1a94a2000000p+39 0 13");
    const std::string negative = "-" + whole;
    ASSERT_EQ(money, "1000000000000.00");

    EXPECT_EQ(ExportCsv(), money + "," + whole + "\r\n0.50," + negative + "\r\n");
    EXPECT_EQ(Note(), "");

    const auto lines = ExportDat();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], money + " " + whole);
    EXPECT_EQ(lines[1], std::string(12, ' ') + "0.50" + negative);
    EXPECT_EQ(Note(), "");

    const test::DbfFile d = ExportDbf();
    ASSERT_EQ(d.fields.size(), 2u);
    EXPECT_EQ(d.fields[0].length, 16);
    EXPECT_EQ(d.fields[0].decimals, 2);
    EXPECT_EQ(d.fields[1].length, 14);
    EXPECT_EQ(d.Field(0, 0), money);
    EXPECT_EQ(d.Field(0, 1), " " + whole);
    EXPECT_EQ(d.Field(1, 1), negative);
    EXPECT_EQ(Note(), "");
}

// Values beyond the widest field a dBase file gives them are written as missing, and the note
// names each variable with its count and first case.
TEST_F(ExportNumbersFiles, ValueBeyondTheWidestFieldIsNamed) {
    test::MakeExportData(f,
                         {test::Numeric("BIG", K::Float64, 2, 0, 1e25f, {"5", "1e25", "2e25"}),
                          test::Numeric("HUGE", K::Float32, 0, 0, 1e15f, {"1", "2", "1e15"})},
                         3);
    const test::DbfFile d = ExportDbf();
    ASSERT_EQ(d.fields.size(), 2u);
    EXPECT_EQ(d.fields[0].length, 20);
    EXPECT_EQ(d.fields[1].length, 13);
    EXPECT_EQ(d.Field(1, 0), std::string(20, ' '));
    EXPECT_EQ(d.Field(2, 1), std::string(13, ' '));
    EXPECT_EQ(Note(),
              "3 numbers of 2 variables were too wide for their fields and were written as "
              "missing: BIG 2 (first: case 2), HUGE 1 (case 3).");
    // One variable alone.
    DataSetFile g;
    test::MakeExportData(g, {test::Numeric("BIG", K::Float64, 2, 0, 1e25f, {"5", "1e25"})}, 2);
    reporter.Clear();
    DbaseExport writer;
    ASSERT_EQ(writer.Export(g, dir / "one.dbf"), 1);
    EXPECT_EQ(reporter.Last(), std::string(kDbaseSavedMessage) +
                                   "\r\n\r\n1 number of BIG was too wide for its field and was "
                                   "written as missing (case 2).");
}

// A float of 6 decimals and the range 0 ... 9999999 gets the widest float field, 13: its
// seven digits and 5 decimals; 1234567.5 is written, with no note.
TEST_F(ExportNumbersFiles, FloatOfSixDecimalsFillsItsCappedField) {
    test::MakeExportData(f, {test::Numeric("F6", K::Float32, 6, 0, 9999999, {"1234567.5", "0"})},
                         2);
    std::string want;
    for (auto [it, end] = Ref().equal_range("F"); it != end; ++it)
        if (it->second.at(0) == "0x1.2d68780000000p+20") want = it->second.at(5);
    ASSERT_EQ(want, "1234567.50000");
    const test::DbfFile d = ExportDbf();
    ASSERT_EQ(d.fields.size(), 1u);
    EXPECT_EQ(d.fields[0].type, 'N');
    EXPECT_EQ(d.fields[0].length, 13);
    EXPECT_EQ(d.fields[0].decimals, 5);
    EXPECT_EQ(d.Field(0, 0), want);
    EXPECT_EQ(d.Field(1, 0), "      0.00000");
    EXPECT_EQ(Note(), "");
}

// Doubles within a hair of the half of their 15th digit: the fixed field has room for their
// 15 digits and loses none; the dBase field's 7 decimals lose digits of exactly those the
// reference counts; the comma-separated file reads back as stored. Counting by reading the
// text back would tip on such values.
TEST_F(ExportNumbersFiles, FewerDigitsAreCountedExactly) {
    const auto [from, to] = Ref().equal_range("M");
    std::vector<double> values;
    std::vector<std::string> texts;
    int firstDbf = 0;
    for (auto it = from; it != to; ++it) {
        values.push_back(FromHex(it->second.at(0)));
        texts.push_back(Exact(values.back()));
        if (firstDbf == 0 && it->second.at(2) == "1") firstDbf = static_cast<int>(values.size());
    }
    const auto& counts = Ref().find("N")->second;
    const int n = static_cast<int>(values.size());
    ASSERT_GT(n, 100);
    test::MakeExportData(f, {test::Numeric("NEAR", K::Float64, 7, 0, 1e9f, texts)}, n);

    const auto csv = test::CrLfLines(ExportCsv());
    ASSERT_EQ(csv.size(), values.size());
    for (std::size_t k = 0; k < values.size(); ++k)
        EXPECT_EQ(ParseDouble(csv[k]), values[k]) << csv[k];
    EXPECT_EQ(Note(), "");

    ExportDat();
    ASSERT_EQ(counts.at(0), "0");
    EXPECT_EQ(Note(), "");

    ExportDbf();
    EXPECT_EQ(Note(), CFormat("%s values of NEAR were written with fewer digits than the data "
                              "set holds, as many as its field takes (first: case %d).",
                              counts.at(1).c_str(), firstDbf));
}

}  // namespace
}  // namespace tb
