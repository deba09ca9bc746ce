// Files whose fields semicolons or tabs divide: Step 1's guess of the separator over the
// lines of files as spreadsheets and people write them (and over the files where a guess goes
// wrong: separators inside quotation marks, commas and semicolons together), what Step 1
// says, and Step 3's ruler, whose columns are the bytes of the rows shown under it.
#include <gtest/gtest.h>

#include <fstream>

#include "fileops/import/AsciiSheet.h"
#include "fileops/import/ImportedValues.h"
#include "shell/DocumentFixture.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (const AsciiLine& l : ScanAsciiLines(text, 0))
        lines.push_back(
            text.substr(static_cast<std::size_t>(l.start), static_cast<std::size_t>(l.textLength)));
    return lines;
}

// The separator a reader sees in each file, judged by hand.
TEST(AsciiSeparators, TheSeparatorOfFilesAsTheirWritersWriteThem) {
    using S = FieldSeparator;
    struct Case {
        const char* name;
        const char* text;
        S separator;
    };
    const std::vector<Case> cases = {
        {"semicolons, decimal commas", "Arctic fox;3,385;44,5\r\nLynx;12,5;3\r\n", S::Semicolon},
        {"semicolons, as many decimal commas in every row",
         "Arctic fox;3,385;44,5\r\nLynx;12,5;3,5\r\n", S::Semicolon},
        {"semicolons, names line, Windows-1252 accents",
         "Name;Weight;Length\r\nZo\xEB;3,385;44,5\r\n\xC5sa;12;3\r\n", S::Semicolon},
        {"semicolons, whole numbers only", "Lynx;12;3\r\nWolf;45;120\r\n", S::Semicolon},
        {"semicolons, quoted texts holding commas",
         "\"Zo\xEB, the fox\";3,5;12\r\n\"Lynx\";12,25;3\r\n", S::Semicolon},
        {"semicolons, one line", "a;1,5;2\r\n", S::Semicolon},
        // Two fields of decimal commas a row: cut at the commas as many numbers stand, beside
        // texts such as "75;68".
        {"semicolons, two decimal-comma fields a row", "1,75;68,5\r\n1,62;55,3\r\n", S::Semicolon},
        {"semicolons, under a title line", "Animals\r\n\r\nLynx;12;3\r\nWolf;45;120\r\n",
         S::Semicolon},
        // R's write.table(sep=";", dec=",") without names: a quoted text, then a number whose
        // comma, cut at, leaves as many numbers and texts as the semicolon does.
        {"semicolons, no names line, a quoted text before each number",
         "\"ATS\";13,7603\n\"BEF\";40,3399\n\"DEM\";1,95583\n", S::Semicolon},
        // A note filled in some rows: cut at the commas every row has three fields.
        {"semicolons, rows of unequal length",
         "Arctic fox;3,385;44,5\r\nRed fox;5,2;60,1;seen twice\r\n", S::Semicolon},
        {"semicolons, rows of unequal length, UTF-8 names line",
         "Name;Weight;Length;Note\nArctic fox;3,385;44,5\nRed fox;5,2;60,1;seen twice\n"
         "Zo\xC3\xAB;4;50;a, b\n",
         S::Semicolon},
        {"semicolons, under a title line holding a comma",
         "Sales report, 2024\r\nRegion;Sales;Share\r\nNord;1250,5;0,25\r\nS\xFC"
         "d;980;0,2\r\n",
         S::Semicolon},
        {"semicolons, whole numbers, under a title line holding a comma",
         "Sales report, 2024\r\n\r\nNord;1250;25\r\nSud;980;20\r\n", S::Semicolon},
        {"semicolons, a blank line after the first data line",
         "Name;Weight;Length\r\nArctic fox;3,385;44,5\r\n\r\nLynx;12,5;3\r\nWolf;45;120,25\r\n",
         S::Semicolon},
        {"semicolons, blank lines after the first data line, no names",
         "Lynx;12,5;3\n\n \nWolf;45;120,25\n", S::Semicolon},
        // R's write.csv2 or a spreadsheet's semicolon save of one column: no semicolon at all.
        {"one column of decimal commas under a quoted name", "\"level\"\n580,38\n612,5\nNA\n12\n",
         S::DecimalComma},
        {"one column of decimal commas under a name, Windows-1252",
         "H\xF6he\r\n580,38\r\n-0,5\r\n\r\n612\r\n", S::DecimalComma},
        {"tabs, decimal commas, under a title line holding a comma",
         "Report, 2024\nZo\xEB\t3,385\t44,5\nLynx\t12,5\t3,5\n", S::Tab},
        {"tabs, unequal widths", "Arctic fox\t3.385\t44.5\r\nLynx\t12.5\t3\r\n", S::Tab},
        {"tabs, decimal commas", "Zo\xEB\t3,385\t44,5\nLynx\t12,5\t3,5\n", S::Tab},
        {"tabs, texts holding commas", "Smith, John\tParis\r\nLee\tRome, Italy, EU\r\n", S::Tab},
        {"tabs, an empty field", "x\ty\tz\r\n1\t\t3\r\n", S::Tab},
        {"tabs, two decimal-comma fields a row", "1,75\t68,5\n1,62\t55,3\n", S::Tab},
        {"commas", "1,2,3\r\n4,5,6\r\n", S::Comma},
        {"commas, whole-number pairs", "1,2\r\n3,4\r\n", S::Comma},
        {"commas, whole-number pairs under names", "x,y\n1,2\n3,4\n", S::Comma},
        {"commas, no names line, a quoted text before each number",
         "\"ATS\",13.7603\n\"BEF\",40.3399\n", S::Comma},
        {"commas, numbers quoted with decimal commas",
         "\"Arctic fox\",\"3,385\",\"44,5\"\r\n\"Lynx\",\"12,5\",\"3\"\r\n", S::Comma},
        {"commas, a semicolon in the last row only", "1,2\r\n3,4;5\r\n", S::Comma},
        // Every comma between digits, the last column holding a semicolon in the later rows:
        // the rows above them are numbers, no title.
        {"commas, names, semicolons in the last column of the later rows",
         "x,y\n1,2\n3,4;5\n6,7;8\n9,10;11\n", S::Comma},
        {"commas, semicolons in the last column of the later rows",
         "1,2\r\n3,4\r\n5,6;7\r\n8,9;1\r\n10,11;2\r\n", S::Comma},
        {"commas, one name over whole-number pairs with texts", "x\r\n1,a\r\n2,b\r\n", S::Comma},
        {"commas, a quoted text holding a semicolon",
         "\"Dupont; Zo\xEB\",3.5,12\r\n\"Lynx\",12.25,3\r\n", S::Comma},
        {"commas, quoted texts holding semicolons, a short row",
         "\"Dupont; Zo\xEB\",3.5,12\r\n\"Lynx; Al\",12.25\r\n", S::Comma},
        {"commas, a quoted text holding a tab", "\"a\tb\",1\r\n\"c\td\",2\r\n", S::Comma},
        {"commas, unquoted semicolons in a text of every row",
         "1,red;blue,2.5\r\n2,green;red,3\r\n", S::Comma},
        {"commas, a semicolon in one row", "1,a;b\r\n2,c\r\n", S::Comma},
        {"commas, tabs after them", "1,\t2,\t3\r\n4,\t5,\t6\r\n", S::Comma},
        {"fixed columns", "  12.5abc\r\n 12 -0de\r\n", S::None},
        {"one value per row", "7\r\n10\r\n", S::None},
        {"a comma in the first row only", "3,5 4\r\n1 2\r\n", S::None},
        {"blank lines only", "\r\n  \r\n", S::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GuessFieldSeparator(Lines(c.text)), c.separator);
    }
}

// A separator's note with the advice on the full stop after it.
std::string WithFullStopAdvice(const char* note) {
    std::string text(note);
    text.append(asciimsg::kFullStopAdvice);
    return text;
}

class AsciiSeparatorSheetTest : public DocumentTest {
protected:
    int Examine(const std::string& bytes) {
        const fs::path path = dir / "sep.txt";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        sheet = AsciiSheet{};
        sheet.sourcePath = path;
        return sheet.ExamineSource();
    }
    AsciiSheet sheet;
    DataSetFile made;
};

// Step 1 names the separator in its note, in the box of a Next without a type, and nowhere
// else: the file is read as it was, in UTF-8 as in Windows-1252. Where the numbers are written
// with decimal commas the note says how a spreadsheet writes a full stop; a comma file whose
// quoted fields are such numbers keeps its type and gets that advice alone.
TEST_F(AsciiSeparatorSheetTest, StepOneNamesSemicolonsAndTabs) {
    const std::string semicolonsAndCommas = WithFullStopAdvice(asciimsg::kSemicolonFile);
    struct Case {
        const char* name;
        std::string bytes;
        FieldSeparator separator;
        std::string note;
        const char* caption;
        std::string advice;  // shown with the type proposed
    };
    const std::vector<Case> cases = {
        {"semicolons, Windows-1252", "Zo\xEB;3,385;44,5\r\nLynx;12,5;3\r\n",
         FieldSeparator::Semicolon, semicolonsAndCommas, "Fields Separated by Semicolons", ""},
        {"semicolons, UTF-8", "Zo\xC3\xAB;3,385;44,5\nLynx;12,5;3\n", FieldSeparator::Semicolon,
         semicolonsAndCommas, "Fields Separated by Semicolons", ""},
        {"semicolons, whole numbers, under a title line holding a comma",
         "Sales report, 2024\r\nZo\xEB;12;3\r\nLynx;45;120\r\n", FieldSeparator::Semicolon,
         asciimsg::kSemicolonFile, "Fields Separated by Semicolons", ""},
        {"semicolons, no names line, a quoted text before each number",
         "\"Zo\xEB\";13,7603\n\"BEF\";40,3399\n", FieldSeparator::Semicolon, semicolonsAndCommas,
         "Fields Separated by Semicolons", ""},
        {"tabs, UTF-8", "\xEF\xBB\xBFZo\xC3\xAB\t3.5\r\nLynx\t12\r\n", FieldSeparator::Tab,
         asciimsg::kTabFile, "Fields Separated by Tabs", ""},
        {"tabs, decimal commas", "Zo\xEB\t3,5\r\nLynx\t12\r\n", FieldSeparator::Tab,
         WithFullStopAdvice(asciimsg::kTabFile), "Fields Separated by Tabs", ""},
        {"one column of decimal commas", "\"Zo\xEB\"\r\n580,38\r\n12\r\n",
         FieldSeparator::DecimalComma, asciimsg::kDecimalCommaFile,
         "Numbers Written with Decimal Commas", ""},
        {"commas", "\"Zo\xEB; Al\",1\r\n\"B\",2\r\n", FieldSeparator::Comma, "", nullptr, ""},
        {"commas, numbers quoted with decimal commas",
         "\"Zo\xEB\",\"3,385\",1\r\n\"Lynx\",\"12,5\",2\r\n", FieldSeparator::Comma, "", nullptr,
         asciimsg::kQuotedDecimalCommas},
        {"commas, quoted texts holding commas", "\"Zo\xEB, 3,5\",1\r\n\"B, 2\",2\r\n",
         FieldSeparator::Comma, "", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        ASSERT_EQ(Examine(c.bytes), 1);
        EXPECT_TRUE(reporter.Empty()) << reporter.Last();
        EXPECT_EQ(sheet.separator, c.separator);
        EXPECT_EQ(sheet.separatorNote, c.note);
        EXPECT_EQ(sheet.decimalCommaNote, c.advice);
        EXPECT_NE(sheet.preview.find("Zo\xEB"), std::string::npos);
        if (!c.caption) {
            EXPECT_EQ(sheet.commaFlag, 1);
            continue;
        }
        // Nor a names line, weighed on fields cut wrong.
        EXPECT_EQ(sheet.namesNote, "");
        EXPECT_EQ(sheet.RefuseNoType(), -1);
        ASSERT_EQ(reporter.Entries().size(), 1u);
        EXPECT_EQ(reporter.Entries()[0].text, c.note);
        EXPECT_EQ(reporter.Entries()[0].caption, c.caption);
    }
    EXPECT_NE(std::string(asciimsg::kSemicolonFile).find("semicolons"), std::string::npos);
    EXPECT_NE(std::string(asciimsg::kTabFile).find("tabs"), std::string::npos);
    for (const char* advice :
         {asciimsg::kFullStopAdvice, asciimsg::kDecimalCommaFile, asciimsg::kQuotedDecimalCommas})
        EXPECT_NE(std::string(advice).find("language"), std::string::npos) << advice;
}

// A tab file taken as fixed columns: each tab under the ruler is one column, so a list read off
// the ruler (the columns between the marks) imports every field whole, accents and all.
TEST_F(AsciiSeparatorSheetTest, StepThreeRulerCountsATabAsOneColumn) {
    ASSERT_EQ(Examine("Zo\xEB\t3.5\t12\r\nAnn\t4.0\t10\r\nBo \t0.5\t 7\r\n"), 1);
    ASSERT_EQ(sheet.TakeRows("0", "0", false), 0);
    sheet.PrepareFixedCounts();
    ASSERT_EQ(sheet.TakeFixedCounts(std::to_string(sheet.columns), std::to_string(sheet.cases), ""),
              0);
    const std::vector<std::string> ruler = sheet.RulerLines();
    const std::vector<std::string> rows = sheet.RulerRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(ruler[1], "1+3+5+7+9+");
    EXPECT_EQ(rows[0],
              "Zo\xEB\xBB"
              "3.5\xBB"
              "12");
    EXPECT_EQ(rows[2],
              "Bo \xBB"
              "0.5\xBB 7");
    for (const std::string& row : rows) EXPECT_EQ(row.size(), ruler[1].size()) << row;
    EXPECT_EQ(sheet.RulerNote(), asciimsg::kTabMarkNote);
    // The marks stand under 4 and 8: the fields are 1-3, 5-7 and 9-10.
    int at = 0;
    ASSERT_EQ(sheet.ParseColumnList("A1-3,5-7,9-10", at), 1);
    made.Init();
    ASSERT_EQ(sheet.RunAsciiImport(made), 1) << reporter.Last();
    ASSERT_EQ(made.header.NumCases(), 3);
    EXPECT_EQ(StoredText(made, 1, 1), "Zo\xEB");
    EXPECT_EQ(StoredNumbers(made, 2), (std::vector<double>{3.5, 4.0, 0.5}));
    EXPECT_EQ(StoredNumbers(made, 3), (std::vector<double>{12, 10, 7}));
    // Rows without a tab need no note.
    ASSERT_EQ(Examine("12 34\r\n56 78\r\n"), 1);
    ASSERT_EQ(sheet.TakeRows("0", "0", false), 0);
    EXPECT_EQ(sheet.RulerNote(), "");
}

}  // namespace
}  // namespace tb::test
