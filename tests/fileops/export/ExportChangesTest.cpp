// What the text-like exports change so that other programs read their files: numbers too wide
// for a field become missing, texts are quoted as comma-separated readers expect, and tabs and
// line breaks that would split a record become spaces; each change is counted in one note.
#include <gtest/gtest.h>

#include <filesystem>

#include "ExportReaders.h"
#include "ExportTestData.h"
#include "fileops/export/AsciiExport.h"
#include "fileops/export/DbaseExport.h"
#include "fileops/export/ExcelExport.h"
#include "fileops/export/ExportDispatch.h"
#include "fileops/export/SpssPortableExport.h"
#include "platform/RecordingReporter.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace tb {
namespace {

using K = StorageKind;

// TEMP has a 4-character field (-5 ... 120): 12345 and -99999 do not fit, 7 does.
std::vector<test::TestVar> WideVars() {
    return {
        test::Numeric("TEMP", K::Float32, 0, -5, 120, {"7", "12345", "", "-99999"}),
        test::Text("SAID", K::FixedText, 14,
                   {"He said \"hi\"", "a,b", "line\r\nbreak", "tab\there"}),
    };
}

class ExportChangesTest : public ::testing::Test {
protected:
    void SetUp() override { test::MakeExportData(f, WideVars(), 4); }

    test::ScratchDir dir;
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    DataSetFile f;
};

TEST_F(ExportChangesTest, TooWideNumbersAreMissingWithOneNote) {
    const std::string note =
        "2 numbers of TEMP were too wide for its field and were written as missing (first: "
        "case 2).";
    {
        SCOPED_TRACE("dBase");
        DbaseExport writer;
        ASSERT_EQ(writer.Export(f, dir / "out.dbf"), 1);
        const test::DbfFile d = test::ReadDbf(test::FileBytes(dir / "out.dbf"));
        ASSERT_EQ(d.problem, "");
        const std::vector<std::string> temp = {"   7", "    ", "    ", "    "};
        for (std::size_t r = 0; r < 4; ++r) EXPECT_EQ(d.Field(r, 0), temp[r]) << r;
        EXPECT_EQ(reporter.Texts(),
                  std::vector<std::string>{std::string(kDbaseSavedMessage) + "\r\n\r\n" + note});
    }
    reporter.Clear();
    {
        SCOPED_TRACE("fixed fields");
        AsciiExport writer;
        ASSERT_EQ(writer.Export(f, dir / "out.dat", 0), 1);
        const std::vector<std::string> lines = test::CrLfLines(test::FileText(dir / "out.dat"));
        ASSERT_EQ(lines.size(), 4u);
        const std::vector<std::string> temp = {"   7", "    ", "    ", "    "};
        for (std::size_t r = 0; r < 4; ++r) EXPECT_EQ(lines[r].substr(0, 4), temp[r]) << r;
        ASSERT_EQ(reporter.Texts().size(), 1u);
        const std::string last = reporter.Last();
        EXPECT_EQ(last.substr(last.find("\r\n\r\n") + 4),
                  note + "\r\n2 texts held tabs or line breaks, written as spaces.");
        // The texts keep their place in the record, their breaks as spaces.
        EXPECT_EQ(lines[2].substr(4), "line  break   ");
        EXPECT_EQ(lines[3].substr(4), "tab here      ");
    }
}

// RFC 4180: a quoted field doubles its inner quotes and may hold commas and line breaks; the
// numbers of a comma-separated file have no field width and are written whole.
TEST_F(ExportChangesTest, CommaSeparatedTextsAreQuotedWithInnerQuotesDoubled) {
    AsciiExport writer;
    ASSERT_EQ(writer.Export(f, dir / "out.csv", 1), 1);
    EXPECT_EQ(test::FileText(dir / "out.csv"),
              "7,\"He said \"\"hi\"\"\"\r\n"
              "12345,\"a,b\"\r\n"
              " ,\"line\r\nbreak\"\r\n"
              "-99999,\"tab\there\"\r\n");
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{kAsciiCsvSavedMessage});
}

// A numeric variable without a recorded range is not bounded by it: its field is the capped
// width (13 for floats), so no value is lost.
TEST_F(ExportChangesTest, UnrangedNumbersGetTheCappedField) {
    DataSetFile g;
    test::MakeExportData(
        g,
        {test::Numeric("FREE", K::Float32, 1, kMissing, kMissing, {"45.5", "123456.5", "", "-7"})},
        4);
    DbaseExport writer;
    ASSERT_EQ(writer.Export(g, dir / "free.dbf"), 1);
    const test::DbfFile d = test::ReadDbf(test::FileBytes(dir / "free.dbf"));
    ASSERT_EQ(d.problem, "");
    ASSERT_EQ(d.fields.size(), 1u);
    EXPECT_EQ(d.fields[0].length, 13);
    EXPECT_EQ(d.rows, (std::vector<std::string>{"         45.5", "     123456.5", "             ",
                                                "         -7.0"}));
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{kDbaseSavedMessage});
}

// In the portable file a reader drops line ends wherever they stand: a text's tabs and line
// breaks become spaces, the text keeps its width, and one note counts the texts.
TEST_F(ExportChangesTest, PortableTextsLoseTheirBreaksWithOneNote) {
    SpssPortableExport writer;
    ASSERT_EQ(writer.Export(f, dir / "out.por"), 1);
    const test::PorFile p = test::ReadPortable(test::FileText(dir / "out.por"));
    ASSERT_EQ(p.problem, "");
    ASSERT_EQ(p.cases.size(), 4u);
    EXPECT_EQ(p.cases[2][1].text, "line  break   ");
    EXPECT_EQ(p.cases[3][1].text, "tab here      ");
    EXPECT_EQ(p.cases[0][1].text, "He said \"hi\"  ");
    // Numbers keep every digit whatever their field: the portable file has no field widths.
    EXPECT_EQ(p.cases[1][0].number, 12345.0);
    EXPECT_EQ(reporter.Texts(),
              std::vector<std::string>{"2 texts held tabs or line breaks, written as spaces."});
}

// The portable file's characters hold no accented letters: a text's letters are written plain,
// its typographic quotes as plain quotes, the characters the format has above 127 (the en dash
// and the pound sign) stay, the text keeps its width, and one note counts the texts.
TEST_F(ExportChangesTest, PortableTextsLoseTheirAccentsWithOneNote) {
    DataSetFile g;
    test::MakeExportData(g,
                         {test::Text("SAID", K::FixedText, 12,
                                     {"\xC9" "cole na\xEFve", "\x93\xE0 \xF8\x94", "5 \x96 \xA3",
                                      "plain"})},
                         4);
    SpssPortableExport writer;
    ASSERT_EQ(writer.Export(g, dir / "out.por"), 1);
    const test::PorFile p = test::ReadPortable(test::FileText(dir / "out.por"));
    ASSERT_EQ(p.problem, "");
    ASSERT_EQ(p.cases.size(), 4u);
    EXPECT_EQ(p.cases[0][0].text, "Ecole naive ");
    EXPECT_EQ(p.cases[1][0].text, "\"a o\"       ");
    EXPECT_EQ(p.cases[2][0].text, "5 \x96 \xA3       ");
    EXPECT_EQ(p.cases[3][0].text, "plain       ");
    EXPECT_EQ(reporter.Texts(),
              std::vector<std::string>{"2 texts held letters the portable file has no place for, "
                                       "written as plain letters."});
}

// The formats' designed losses stay, and each closing message lists those of its file:
// multiple-response answers everywhere, and in the worksheet the dates before 1900 and the
// short number form of values within -1 ... 1 (0.999999 keeps 0.99999809...).
TEST_F(ExportChangesTest, DesignedLossesAreListedInTheClosingMessage) {
    DataSetFile g;
    test::MakeExportData(g,
                         {test::Numeric("ANSWERS", K::MultiResponse, 0, kMissing, kMissing, {}),
                          test::Text("BORN", K::DateText, 10, {"12/31/1899", "01/01/1900"}, 1),
                          test::Numeric("SHARE", K::Float32, 6, 0, 1, {"0.999999", "0.5"})},
                         2);
    const std::string answers = "1 multiple-response variable has no answers in this file.";
    DbaseExport dbase;
    ASSERT_EQ(dbase.Export(g, dir / "out.dbf"), 1);
    EXPECT_EQ(reporter.Last(), std::string(kDbaseSavedMessage) + "\r\n\r\n" + answers);
    ExcelExport excel;
    ASSERT_EQ(excel.Export(g, dir / "out.xls"), 1);
    EXPECT_EQ(reporter.Last(),
              std::string(kExcelSavedMessage) + "\r\n\r\n" + answers +
                  "\r\n1 date before 1900 was left out: the worksheet has no earlier dates."
                  "\r\n1 value keeps fewer digits than its decimals in the worksheet's short "
                  "number form.");
}

// An open-ended text (an imported column with one text over 120 characters becomes one) has no
// place in a file of fixed-width texts: each export that leaves such variables out, or writes
// "dropped" for their texts, names them and says why in its closing message.
TEST_F(ExportChangesTest, OpenEndedTextsLeftOutAreNamedInTheClosingMessage) {
    DataSetFile g;
    test::MakeExportData(g,
                         {test::Numeric("CODE", K::Code8, 0, 0, 9, {"1", "2"}),
                          test::Text("NOTES", K::OpenText, 0, {"long", "longer"}),
                          test::Text("R\xC9PONSE", K::OpenText, 0, {"oui", "non"}),
                          test::Text("SAID", K::FixedText, 3, {"abc", "de"})},
                         2);
    const std::string why = " (this export writes fixed-width texts only): NOTES, R\xC9PONSE.";
    const std::string leftOut = "\r\n\r\n2 open-ended text variables were left out" + why;
    struct Case {
        const char* ext;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"csv", {kAsciiCsvSavedMessage + leftOut}},
        {"dat",
         {"ASCII Text fixed-field data file saved.\r\nFixed-field column numbers saved to file '" +
          (dir / "out.col").string() + "'." + leftOut}},
        {"dbf", {kDbaseSavedMessage + leftOut}},
        {"xls", {kExcelSavedMessage + leftOut}},
        {"por",
         {"2 open-ended text variables hold \"dropped\" in place of their texts" + why,
          kPortableSavedMessage}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ext);
        reporter.Clear();
        const std::string ext = c.ext;
        ASSERT_EQ(RunExport(ExportFormatOf(ext), g, dir / ("out." + ext), nullptr), 1);
        EXPECT_EQ(reporter.Texts(), c.messages);
    }
    // The variables around them are whole.
    EXPECT_EQ(test::FileText(dir / "out.csv"), "1,\"abc\"\r\n2,\"de\"\r\n");

    // One such variable, and more than the note lists (the rest counted), by one and by two.
    struct Many {
        int count;
        const char* lead;
        const char* rest;
    };
    for (const Many& m : {Many{1, "1 open-ended text variable was left out", "."},
                          Many{21, "21 open-ended text variables were left out", " and 1 more."},
                          Many{22, "22 open-ended text variables were left out", " and 2 more."}}) {
        SCOPED_TRACE(m.count);
        std::vector<test::TestVar> vars = {test::Numeric("CODE", K::Code8, 0, 0, 9, {"1"})};
        std::string names;
        for (int k = 1; k <= m.count; ++k) {
            vars.push_back(test::Text("T" + std::to_string(k), K::OpenText, 0, {"x"}));
            if (k <= 20) names += (k > 1 ? ", T" : "T") + std::to_string(k);
        }
        DataSetFile h;
        test::MakeExportData(h, vars, 1);
        reporter.Clear();
        DbaseExport writer;
        ASSERT_EQ(writer.Export(h, dir / "many.dbf"), 1);
        EXPECT_EQ(reporter.Last(), std::string(kDbaseSavedMessage) + "\r\n\r\n" + m.lead +
                                       " (this export writes fixed-width texts only): " + names +
                                       m.rest);
    }
}


// A double of 2 decimals holding 1/3 keeps its 15 digits where there is room (the
// comma-separated file, no note); the fixed field of its range (0 to 1: 4 characters) and the
// dBase field hold its own 2 decimals, and the note names the variables, their counts and
// first cases, 20 of them at most, the rest counted. 0.25 loses nothing and is not counted.
TEST_F(ExportChangesTest, ValuesWithFewerDigitsAreNamedByVariable) {
    const std::string lead = " were written with fewer digits than the data set holds, as many as ";
    struct Many {
        int count;
        const char* rest;
    };
    for (const Many& m : {Many{1, ""}, Many{20, ""}, Many{21, " and 1 more"}}) {
        SCOPED_TRACE(m.count);
        std::vector<test::TestVar> vars;
        std::string names;
        for (int k = 1; k <= m.count; ++k) {
            vars.push_back(test::Numeric("D" + std::to_string(k), K::Float64, 2, 0, 1,
                                         {"0.25", "0.3333333333333333", "0.3333333333333333"}));
            if (k <= 20) names += (k > 1 ? ", D" : "D") + std::to_string(k) + " 2 (first: case 2)";
        }
        DataSetFile h;
        test::MakeExportData(h, vars, 3);
        const std::string note =
            m.count == 1 ? "2 values of D1" + lead + "its field takes (first: case 2)."
                         : std::to_string(2 * m.count) + " values of " + std::to_string(m.count) +
                               " variables" + lead + "their fields take: " + names + m.rest + ".";
        reporter.Clear();
        AsciiExport csv;
        ASSERT_EQ(csv.Export(h, dir / "many.csv", 1), 1);
        EXPECT_EQ(reporter.Last(), kAsciiCsvSavedMessage);
        EXPECT_EQ(test::CrLfLines(test::FileText(dir / "many.csv"))[1].substr(0, 17),
                  "0.333333333333333");
        reporter.Clear();
        AsciiExport dat;
        ASSERT_EQ(dat.Export(h, dir / "many.dat", 0), 1);
        EXPECT_EQ(test::CrLfLines(test::FileText(dir / "many.dat"))[1].substr(0, 4), "0.33");
        const std::string last = reporter.Last();
        EXPECT_EQ(last.substr(last.find("\r\n\r\n") + 4), note);
        reporter.Clear();
        DbaseExport dbf;
        ASSERT_EQ(dbf.Export(h, dir / "many.dbf"), 1);
        EXPECT_EQ(reporter.Last(), std::string(kDbaseSavedMessage) + "\r\n\r\n" + note);
    }
}

}  // namespace
}  // namespace tb
