// Files whose fields semicolons or tabs divide: Step 1's guess of the separator over the
// lines of files as spreadsheets and people write them (and over the files where a guess goes
// wrong: separators inside quotation marks, commas and semicolons together), what Step 1
// says, and Step 3's ruler, whose columns are the bytes of the rows shown under it.
#include <gtest/gtest.h>

#include <fstream>

#include "fileops/import/AsciiSheet.h"
#include "fileops/import/ImportedValues.h"
#include "platform/CNumber.h"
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
        // A title holding a decimal comma above a semicolon table with a names line.
        {"semicolons, names line, under a title holding a decimal comma",
         "Umsatz je Filiale, Zuwachs 3,5 %\r\nFiliale;Umsatz;Anteil\r\nNord;1250,5;0,25\r\n"
         "S\xFC"
         "d;980;0,2\r\nOst;1100;0,3\r\n",
         S::Semicolon},
        // Rows of unequal length, a number written with a unit or a limit.
        {"semicolons, rows of unequal length, numbers with a unit or a limit",
         "Arctic fox;3,385;44,5\r\nRed fox;5,2 kg;60,1;seen twice\r\nLynx;<0,05;3,5\r\n"
         "Wolf;ca. 3,5;120,5\r\n",
         S::Semicolon},
        {"semicolons, a quoted text holding a comma before each number, no names",
         "\"Smith, John\";3,5\n\"Lee, Ann\";12,25\n\"Zo\xEB, B\";7,5\n", S::Semicolon},
        // Names written "Doe,J": the comma inside the quotation marks has no blank after it and
        // no digits about it, and divides nothing.
        {"semicolons, quoted names holding a comma without a blank",
         "\"Doe,J\";3,5\n\"Lee,A\";12,25\n\"Zo\xEB,B\";7,5\n\"Ek,E\";0,5\n", S::Semicolon},
        {"tabs, quoted names holding a comma without a blank",
         "\"Doe,J\"\t3,5\r\n\"Lee,A\"\t12,25\r\n\"Zo\xEB,B\"\t7,5\r\n", S::Tab},
        {"tabs under a title holding a comma, texts holding commas",
         "Report, 2024\nSmith, John\t3.5\t12\nLee, Ann\t4\t10\nZo\xEB\t7.25\t3\n", S::Tab},
        // One column of decimal commas without a names line: some lines are whole numbers.
        {"one column of decimal commas, no names line", "49,9\n52,3\n50\n48,75\n", S::DecimalComma},
        {"one column of decimal commas with three digits after each, under a name",
         "Betrag\n1,234\n5,678\n", S::DecimalComma},
        // Comma files a semicolon reading reads as well: the comma wins the tie.
        {"commas, the last column holding a semicolon list on every row",
         "101,19;0\n102,7;3\n103,12;5\n104,3;3\n", S::Comma},
        {"commas, semicolon lists of unequal length in the last column",
         "id,codes\n101,19;0\n102,7;3;5\n103,12\n", S::Comma},
        {"commas, a title row above the names line",
         "\"Report, 2025\",\nyear,temp\n1912,49.9\n1913,52.3\n", S::Comma},
        {"commas, every line two whole numbers", "49,9\n52,3\n", S::Comma},
        {"commas, quoted numbers with thousands separators",
         "\"Lamp\",\"1,200.50\"\n\"Desk\",\"75.00\"\n", S::Comma},
        {"commas, unquoted numbers with thousands separators",
         "Lamp,1,950.00,2\nDesk,75.00,1\nChair,20.00,4\n", S::Comma},
        {"commas after blanks", "1, 2, 3\n4, 5, 6\n7, 8, 9\n", S::Comma},
        // Blanks between fields that stand in fixed columns: no separator.
        {"fixed columns between blanks", " 1.5  10\n12.0   3\n 7.25 44\n", S::None},
        {"blanks between unaligned fields", "1.5 10\n12.0 3\n7.25 44\n", S::Blanks},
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

// A file as the import holds it: UTF-8 made Windows-1252.
std::string FileText(const char* name) {
    AsciiSource source;
    EXPECT_EQ(LoadAsciiSource(SourceDir() / "tests/fileops/import/data" / name, source),
              AsciiLoad::Ok);
    return source.text;
}

// R's files (data/r_separators.R): blanks between the fields, decimal commas one to a line or
// in fixed columns.
TEST(AsciiSeparators, TheSeparatorOfFilesRWrites) {
    using S = FieldSeparator;
    const std::vector<std::pair<const char*, S>> cases = {
        {"r_table_default.txt", S::Blanks},      {"r_table_no_row_names.txt", S::Blanks},
        {"r_table_dec_no_names.txt", S::Blanks}, {"r_table_dec_bare.txt", S::DecimalComma},
        {"r_format_dec.txt", S::Blanks},         {"r_format_dec_fixed.txt", S::FixedDecimalComma},
    };
    for (const auto& [name, separator] : cases) {
        SCOPED_TRACE(name);
        const std::string text = FileText(name);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(GuessFieldSeparator(Lines(text)), separator);
    }
}

// What Step 1 says beside the comma type it proposes: where another reading is about as
// likely, what the file may be; where the comma reading is clearly right, nothing.
TEST(AsciiSeparators, DoubtsOfTheCommaReading) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<const char*> doubts;
    };
    const std::vector<Case> cases = {
        {"the last column holding a semicolon list on every row",
         "101,19;0\n102,7;3\n103,12;5\n104,3;3\n",
         {asciimsg::kMaySemicolons}},
        {"every line two whole numbers", "49,9\n52,3\n", {asciimsg::kMayDecimalCommas}},
        {"quoted numbers with decimal commas",
         "\"a\",\"3,5\"\n\"b\",\"12\"\n",
         {asciimsg::kQuotedDecimalCommas}},
        {"one quoted column of decimal commas",
         "\"3,5\"\n\"12,25\"\n\"0,5\"\n",
         {asciimsg::kQuotedDecimalCommas}},
        {"quoted numbers with three digits after the comma",
         "\"a\",\"1,234\"\n\"b\",\"5,678\"\n",
         {asciimsg::kQuotedCommaMarks}},
        {"quoted numbers with thousands separators",
         "\"Lamp\",\"1,200.50\"\n\"Desk\",\"75.00\"\n",
         {asciimsg::kQuotedThousands}},
        {"unquoted numbers with thousands separators",
         "Lamp,1,950.00,2\nDesk,75.00,1\nChair,20.00,4\n",
         {asciimsg::kUnquotedThousands}},
        {"unquoted whole numbers with thousands separators",
         "Lamp,1,234,2\nDesk,75,1\nChair,20,4\n",
         {asciimsg::kUnquotedThousands}},
        {"unquoted thousands separators in every row, under names",
         "item,price\nLamp,1,950.00\nDesk,2,075.50\nZo\xEB's chair,1,020.00\n",
         {asciimsg::kUnquotedThousands}},
        {"names over rows of one field more, no thousands", "x,y\n1,2,3\n4,5,6\n", {}},
        {"a quoted text before each number", "\"ATS\",13.7603\n\"BEF\",40.3399\n", {}},
        {"whole-number pairs under names", "x,y\n1,2\n3,4\n", {}},
        {"quoted texts holding semicolons", "\"Dupont; Zo\xEB\",3.5\n\"Lynx; Al\",12.25\n", {}},
        {"unquoted semicolons in a text", "1,red;blue,2.5\n2,green;red,3\n", {}},
        {"semicolon lists of unequal length", "id,codes\n101,19;0\n102,7;3;5\n103,12\n", {}},
        {"three whole numbers a line", "1,2,3\n4,5,6\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string_view> lines = Lines(c.text);
        const FieldSeparator separator = GuessFieldSeparator(lines);
        ASSERT_TRUE(separator == FieldSeparator::Comma || separator == FieldSeparator::None);
        std::string want;
        for (const char* d : c.doubts) want += (want.empty() ? "" : "\r\n") + std::string(d);
        EXPECT_EQ(ReadingDoubts(lines, separator), want);
    }
}

// A column of numbers written with decimal commas under a names line, one odd value among
// them where a spreadsheet or a person writes one.
std::string OneColumnWith(const char* name, const char* odd) {
    std::string text = std::string(name) + "\r\n";
    const char* values[] = {"4,125", "12,5", "3,385", "45", "0,75", "7,25",
                            "18,5",  "2,1",  "9,95",  "11", "6,3",  "5,05"};
    for (int i = 0; i < 12; ++i) text += std::string(i == 5 ? odd : values[i]) + "\r\n";
    return text;
}

// The same column with an odd value in every third row from the second, in the first `count`
// of those rows (4: a third of the rows).
std::string OneColumnWithMany(const char* name, const char* odd, int count = 4) {
    std::string text = std::string(name) + "\r\n";
    const char* values[] = {"4,125", "12,5", "3,385", "45", "0,75", "7,25",
                            "18,5",  "2,1",  "9,95",  "11", "6,3",  "5,05"};
    for (int i = 0; i < 12; ++i)
        text += std::string(i % 3 == 1 && i / 3 < count ? odd : values[i]) + "\r\n";
    return text;
}

// Numbers with a thousands separator in every row, as a spreadsheet's money column saves them
// unquoted, one row in twelve with a price below a thousand.
std::string Prices(const char* names, const char* sign, bool oneBelow) {
    std::string text = names;
    const char* items[] = {"Kettle", "Lamp", "Desk", "Zo\xEB's chair", "Sofa", "Bed",
                           "Rug",    "Oven", "Sink", "Table",         "Bath", "Piano"};
    for (int i = 0; i < 12; ++i)
        text += std::string(items[i]) + "," + sign +
                (oneBelow && i == 7 ? std::string("975.00")
                                    : CFormat("%d,%03d.%02d", i % 4 + 1, i * 83 % 1000, i * 7)) +
                "," + std::to_string(i % 3 + 1) + "\n";
    return text;
}

// Ten rows of a label and two prices, most of them with a thousands separator after `sign`;
// the second row has `none` for its first price, the fourth for its second; `after` below.
std::string TwoPriceColumns(const char* sign, const char* none, const char* after) {
    const char* items[] = {"Shed", "Pond", "Gate", "Wall", "Barn", "Kiln", "Yard", "Mill",
                           "Dock", "Loft"};
    std::string text;
    for (int i = 0; i < 10; ++i) {
        const std::string first = CFormat("%s%d,%03d.%02d", sign, i % 4 + 1, i * 83 % 1000, i * 7);
        const std::string second = CFormat("%s%d,%03d.50", sign, i % 3 + 1, i * 37 % 1000);
        text += std::string(items[i]) + "," + (i == 1 ? none : first) + "," +
                (i == 3 ? none : second) + "\n";
    }
    return text + after;
}

// A text, the separator guessed for it, and the separator's note or the doubts beside the comma
// type.
struct ReadingCase {
    const char* name;
    std::string text;
    FieldSeparator separator;
    std::string note;
};

void ExpectReadings(const std::vector<ReadingCase>& cases) {
    for (const ReadingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string_view> lines = Lines(c.text);
        const FieldSeparator separator = GuessFieldSeparator(lines);
        EXPECT_EQ(separator, c.separator);
        EXPECT_EQ(separator == FieldSeparator::Comma || separator == FieldSeparator::None
                      ? ReadingDoubts(lines, separator)
                      : SeparatorNote(separator, lines),
                  c.note);
    }
}

// One line of many that does not fit the reading of the rest does not hide it: the file is
// named as what it is, or the comma type comes with what the file may be. Ordinary comma files
// get no word.
TEST(AsciiSeparators, AReadingThatFitsMostLinesIsSaid) {
    using S = FieldSeparator;
    const std::string everyRow = asciimsg::kEveryRowThousands;
    const std::string someRows = asciimsg::kUnquotedThousands;
    const std::string sign = asciimsg::kCurrencySigns;
    ExpectReadings({
        {"R's format(), decimal commas, many names of two words",
         FileText("r_format_dec_two_words.txt"), S::FixedDecimalComma,
         asciimsg::kFixedDecimalCommaFile},
        {"one column of decimal commas, a dash", OneColumnWith("Gewicht", "-"), S::DecimalComma,
         asciimsg::kDecimalCommaFile},
        {"one column of decimal commas, n/a", OneColumnWith("H\xF6he", "n/a"), S::DecimalComma,
         asciimsg::kDecimalCommaFile},
        {"one column of decimal commas, a question mark", OneColumnWith("\"x\"", "?"),
         S::DecimalComma, asciimsg::kDecimalCommaFile},
        {"one column of decimal commas, below a limit", OneColumnWith("Wert", "<0,05"),
         S::DecimalComma, asciimsg::kDecimalCommaFile},
        {"one column of decimal commas, a unit", OneColumnWith("Gewicht", "5,2 kg"),
         S::DecimalComma, asciimsg::kDecimalCommaFile},
        {"one column of decimal commas, n/a in a third of the rows",
         OneColumnWithMany("H\xF6he", "n/a"), S::None, asciimsg::kMayDecimalCommasManyOdd},
        {"one column of decimal commas, below a limit in a third of the rows, no names line",
         OneColumnWithMany("", "<0,05").substr(2), S::Comma,
         asciimsg::kMayDecimalCommasManyOdd},
        {"thousands in every row, no names line", Prices("", "", false), S::Comma, everyRow},
        {"thousands in every row after a dollar sign, no names line", Prices("", "$", false),
         S::Comma, everyRow + sign},
        {"thousands in every row after a dollar sign, under names",
         Prices("item,price,qty\n", "$", false), S::Comma, someRows + sign},
        {"thousands, one price below a thousand, no names line", Prices("", "", true), S::Comma,
         someRows},
        // "1,250" before the price reads as a thousand too; the price is the same field of
        // every row all the same.
        {"thousands after a dollar sign in every row, some counts in the hundreds before them, "
         "no names line",
         "1,250,$3,400.00\n2,17,$1,200.00\n3,480,$2,150.00\n", S::Comma, everyRow + sign},
        {"thousands after a euro sign, one price below a thousand, under names",
         Prices("item,price,qty\n", "\x80", true), S::Comma, someRows + sign},
        // One row without a price: the rows with one decide.
        {"thousands in every row with a price, n/a in one, no names line",
         "Lamp,1,950.00,2\nDesk,2,075.50,1\nChair,n/a,4\nBed,1,020.00,3\n", S::Comma, someRows},
        {"thousands in every row with a price, one price empty, no names line",
         "Lamp,1,950.00,2\nDesk,2,075.50,1\nChair,,4\nBed,1,020.00,3\nSofa,3,400.00,1\n", S::Comma,
         someRows},
        {"thousands in every row with a price, one price below a thousand without decimals, no "
         "names line",
         "Lamp,1,950.00,2\nDesk,975,1\nChair,2,075.50,4\nBed,1,020.00,3\n", S::Comma, someRows},
        // Two price columns, each without a price in some row: the rows with one decide for
        // each column.
        {"thousands in two price columns, n/a in one row of each, no names line",
         TwoPriceColumns("", "n/a", ""), S::Comma, someRows},
        {"thousands in two price columns, one empty in each, no names line",
         TwoPriceColumns("", "", ""), S::Comma, someRows},
        {"thousands after a pound sign in two price columns, n/a in one row of each, no names "
         "line",
         TwoPriceColumns("\xA3", "n/a", ""), S::Comma, someRows + sign},
        {"thousands in two price columns, n/a in one row of each, a footnote, no names line",
         TwoPriceColumns("", "n/a", "Prices in pounds\n"), S::Comma, someRows},
        {"thousands in two price columns, a negative price, n/a in one row of each, no names line",
         TwoPriceColumns("-", "n/a", ""), S::Comma, someRows},
        {"thousands in two price columns of every row, no names line",
         "Shed,1,250.00,1,480.00\nPond,2,100.00,1,905.90\nWall,1,300.00,3,020.00\n", S::Comma,
         everyRow},
        // Labels ending in a number, then a whole count: every line cut at its comma as the
        // names line is, or, without one, no line padded as fixed columns pad their numbers.
        {"commas, weeks over counts under names",
         "Week,Visits\nWeek 1,852\nWeek 2,335\nWeek 3,1204\nWeek 4,97\n", S::Comma, ""},
        {"commas, rooms over seats, no names line",
         "Room 104,25\nRoom 7,18\nRoom 12,30\nRoom 215,40\n", S::Comma, ""},
        {"commas, rooms over a change in seats, one negative, no names line",
         "Room 104,25\nRoom 7,-18\nRoom 12,30\nRoom 215,40\n", S::Comma, ""},
        {"commas, towns numbered over counts, Windows-1252, under names",
         "ville,habitants\r\nGen\xE8ve 0,23\r\nGen\xE8ve 1,8\r\nZ\xFCrich 2,41\r\n", S::Comma, ""},
        {"commas, months with years over counts, an empty count, no names line",
         "Jan 2019,45\nFeb 2019,\nMar 2019,1250\nApr 2019,7\n", S::Comma, ""},
        // Where the guess may be wrong: numbers padded into fixed columns under names the
        // commas divide too. The comma reading, and what the file may be.
        {"fixed columns of decimal commas under names divided by a comma",
         "group,weight\nUpland Female    9,3\nUpland Male     12,5\nLowland Female  8,75\n"
         "Coast Male      10,5\n",
         S::Comma, asciimsg::kMayBlanksDecimalCommas},
        // Fixed columns of decimal commas whatever one line holds; unpadded under names cut
        // by blanks, what the file may be.
        {"fixed columns of decimal commas, NA in one row, no names line",
         "Upland Female    9,3\nUpland Male       NA\nLowland Female  8,75\nCoast Male      10,5\n",
         S::FixedDecimalComma, asciimsg::kFixedDecimalCommaFile},
        {"fixed columns of decimal commas, NA in one row, under names divided by a comma",
         "group,weight\nUpland Female    9,3\nUpland Male       NA\nLowland Female  8,75\n"
         "Coast Male      10,5\n",
         S::FixedDecimalComma, asciimsg::kFixedDecimalCommaFile},
        {"decimal commas between single blanks, NA in one row, under names cut by blanks",
         "group weight\nUpland Female 9,3\nUpland Male NA\nLowland Female 8,75\nCoast Male 10,5\n",
         S::Comma, asciimsg::kMayBlanksDecimalCommas},
        // Controls.
        {"commas, prices below a thousand, n/a in one row, no names line",
         "Lamp,950.00,2\nDesk,75.50,1\nChair,n/a,4\nBed,20.00,3\n", S::Comma, ""},
        {"commas, two price columns below a thousand, n/a in one row of each, no names line",
         "Shed,250.00,480.00\nPond,n/a,905.90\nWall,300.00,n/a\nGate,120.50,1\n", S::Comma, ""},
        // Such a number in the first or the second field, each row a whole number in the other:
        // no column of prices.
        {"commas, a count then a price or a price then a count, no names line",
         "A,5,100.25,7\nB,7,8,100.50\nC,3,200.75,2\nD,6,7,300.50\n", S::Comma, ""},
        {"commas, quoted texts holding commas, decimals",
         "name,weight,n\n\"Smith, John\",3.5,12\n\"Lee, Ann\",12.25,3\n\"Zo\xEB, B\",7.5,1\n",
         S::Comma, ""},
        {"commas, whole numbers in pairs like 1,234",
         "Lamp,1,234\nDesk,5,678\nChair,9,012\nSofa,3,456\n", S::Comma, ""},
        {"commas, an identifier before prices below a thousand, no names line",
         "1,250.00\n2,310.50\n3,999.99\n4,120.00\n", S::Comma, ""},
        {"commas, prices below a thousand under names",
         "item,price,qty\nLamp,250.00,2\nDesk,975.50,1\nChair,120.00,4\n", S::Comma, ""},
        {"commas, a text column with n/a under names",
         "id,score\n1,2.5\n2,n/a\n3,4\n4,7.5\n", S::Comma, ""},
        {"a column of texts, one number with a decimal comma, under a name",
         "name\nAlice\nBob\nZo\xEB\nDan\n3,5\nEve\n", S::None, ""},
        {"commas, whole-number pairs with a dash in a third of the rows, no names",
         "1,5\n-\n2,7\n3,9\n-\n4,1\n", S::Comma, ""},
        {"commas, whole-number pairs with a dash, no names",
         "1,5\n2,7\n-\n3,9\n4,1\n5,3\n", S::Comma, ""},
        {"fixed columns, full stops, names of two words",
         "Red deer     4.125  61.50\nLynx        12.500  98.00\nSnowy owl    2.250  59.00\n"
         "Wolf        45.000 120.25\nHare            NA  55.00\n",
         S::None, ""},
        {"blanks between unaligned numbers, a text of two words",
         "Red deer 4.125 61.5\nLynx 12.5 98\nWolf 45 120.25\nHare 2.5 55\n", S::Blanks,
         asciimsg::kBlanksFile},
    });
}

// Fixed columns of a text, a decimal comma and a whole number, eight lines; `odd` of them
// write two numbers in the decimal comma's columns (a value run into its neighbour's).
std::string FixedWithOdd(int odd) {
    std::vector<std::string> numbers = {"123,45", "12,25", "3,5",  "7,75",
                                        "410,75", "1,2",   "22,4", "20,05"};
    const char* names[] = {"Lynx", "Wolf", "Zo\xEB", "Otter", "Elk", "Mink", "Stoat", "Beaver"};
    const int oddRows[] = {1, 5, 0};
    for (int k = 0; k < odd; ++k) numbers[static_cast<std::size_t>(oddRows[k])] = "1 2,50";
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i)
        text += CFormat("%-9s%6s%3d\n", names[i], numbers[i].c_str(), static_cast<int>(i * 7 % 40));
    return text;
}

// Labels ending in a number, then decimal commas, eight lines without a names line; `padded`
// of them padded as fixed columns pad a narrower label ("Elk   7,5"); the third NA or not.
std::string LabelsPadded(int padded, bool missing = false) {
    const char* lines[] = {"Lynx 12,5", "Wolf 45,0", missing ? "Mink NA" : "Mink 10,3",
                           "Hare 11,5", "Vole 14,0", "Mole 13,5",
                           "Seal 19,0", "Boar 16,5"};
    const char* narrow[] = {"Elk   7,5", "Fox   9,0"};
    std::string text;
    for (int i = 0; i < 8; ++i)
        text += std::string(i >= 8 - padded ? narrow[7 - i] : lines[i]) + "\n";
    return text;
}

// R's write.table(dec = ",", quote = FALSE): texts of two words and a number with a decimal
// comma under names between blanks; `odd` of the eight rows hold a comma in no such number
// ("ca.12,5").
std::string WordsWithOddCommas(int odd) {
    const char* groups[] = {"Upland Female", "Upland Male", "Lowland Female", "Lowland Male",
                            "Coast Female",  "Coast Male",  "Heath Female",   "Heath Male"};
    const char* weights[] = {"9,3", "12,5", "8,75", "11,25", "7,25", "10,5", "6,5", "10,75"};
    std::string text = "group weight\n";
    for (int i = 0; i < 8; ++i)
        text += std::string(groups[i]) + " " + (i < odd ? "ca." : "") + weights[i] + "\n";
    return text;
}

// Each rule that counts lines named at its boundary and one past it: up to a quarter of the
// lines may leave fixed columns and the fields still stand in them; up to a quarter of a
// decimal-comma column may be odd values and it is still one column; three rows without a
// names line are the fewest whose thousands separators in every row are told; labels ending in
// a number over decimal commas are fixed columns where a quarter of the lines are padded; the
// commas cut numbers between blanks where a quarter of the lines holding commas hold one in no
// such number.
TEST(AsciiSeparators, TheRulesAtTheirBoundaries) {
    using S = FieldSeparator;
    const std::string every = std::string(asciimsg::kEveryRowThousands) + asciimsg::kCurrencySigns;
    const std::string prices3 = "Lamp,$1,950.00,2\nDesk,$2,075.50,1\nZo\xEB's chair,$1,020.00,4\n";
    const std::string prices2 = "Lamp,$1,950.00,2\nDesk,$2,075.50,1\n";
    ExpectReadings({
        {"fixed columns, 2 lines of 8 not fitting", FixedWithOdd(2), S::FixedDecimalComma,
         asciimsg::kFixedDecimalCommaFile},
        {"fixed columns, 3 lines of 8 not fitting", FixedWithOdd(3), S::Comma,
         asciimsg::kMayBlanksDecimalCommas},
        {"one column of decimal commas, 3 odd values of 12", OneColumnWithMany("Wert", "<0,05", 3),
         S::DecimalComma, asciimsg::kDecimalCommaFile},
        {"one column of decimal commas, 4 odd values of 12", OneColumnWithMany("Wert", "<0,05", 4),
         S::Comma, asciimsg::kMayDecimalCommasManyOdd},
        {"thousands after a dollar sign in every row of 3, no names line", prices3, S::Comma,
         every},
        {"thousands after a dollar sign in every row of 2, no names line", prices2, S::Comma, ""},
        {"labels over decimal commas, 2 lines of 8 padded", LabelsPadded(2), S::FixedDecimalComma,
         asciimsg::kFixedDecimalCommaFile},
        {"labels over decimal commas, 1 line of 8 padded", LabelsPadded(1), S::Comma, ""},
        {"labels over decimal commas, NA in one, 2 lines of 8 padded", LabelsPadded(2, true),
         S::FixedDecimalComma, asciimsg::kFixedDecimalCommaFile},
        {"labels over decimal commas, NA in one, 1 line of 8 padded", LabelsPadded(1, true),
         S::Comma, ""},
        {"decimal commas between blanks, 2 lines of 8 with another comma", WordsWithOddCommas(2),
         S::Comma, asciimsg::kMayBlanksDecimalCommas},
        {"decimal commas between blanks, 3 lines of 8 with another comma", WordsWithOddCommas(3),
         S::Comma, ""},
    });
}

// The lines weighed: the first ones, then lines spread over the rest of the file up to its
// end, within the bounds given.
TEST(AsciiSeparators, SampleLinesComeFromTheWholeFileWithinBounds) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += std::to_string(i) + "\r\n";
    const std::vector<std::string_view> sample = SampleLines(text, 200, 800, 1u << 20);
    ASSERT_GE(sample.size(), 200u + 400u);
    EXPECT_LE(sample.size(), 200u + 1600u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(sample[static_cast<std::size_t>(i)], std::to_string(i));
    EXPECT_EQ(sample[200], "200");
    // The last tenth of the file is weighed too, in the file's order.
    EXPECT_GE(std::stol(std::string(sample.back())), 90000);
    for (std::size_t k = 1; k < sample.size(); ++k)
        EXPECT_LT(std::stol(std::string(sample[k - 1])), std::stol(std::string(sample[k])));
    // Spread evenly: each fifth of the file gives about a fifth of the lines after the first.
    std::vector<std::size_t> fifths(5, 0);
    for (std::size_t k = 200; k < sample.size(); ++k)
        ++fifths[static_cast<std::size_t>(std::stol(std::string(sample[k])) / 20000)];
    const std::size_t spread = sample.size() - 200;
    for (std::size_t f = 0; f < fifths.size(); ++f) {
        EXPECT_GE(fifths[f] * 10, spread) << "fifth " << f;
        EXPECT_LE(fifths[f] * 10, spread * 3) << "fifth " << f;
    }
    // Long lines: no more bytes than given, the first line always in.
    const std::string wide(1000, 'x');
    std::string longLines;
    for (int i = 0; i < 5000; ++i) longLines += wide + "\n";
    std::size_t bytes = 0;
    const std::vector<std::string_view> bounded = SampleLines(longLines, 200, 800, 50000);
    for (std::string_view l : bounded) bytes += l.size();
    EXPECT_LE(bytes, 50000u);
    EXPECT_GE(bounded.size(), 40u);
    EXPECT_EQ(SampleLines(wide + "\n", 200, 800, 10).size(), 1u);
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
    // Step 1's Next with `before` rows to omit and the comma type, Step 2 as proposed, then
    // Finish, the reporter cleared before it.
    int ImportAsCommas(const char* before) {
        if (sheet.TakeRows(before, "0", true) != 0) return 0;
        sheet.PrepareCommaCounts();
        if (sheet.TakeCommaCounts(std::to_string(sheet.variables), "0", "") != 0) return 0;
        made.Init();
        reporter.Clear();
        return sheet.RunAsciiImport(made);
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
        {"blanks, quoted names", "\"Zo\xEB\" \"accel\"\n2.4 0\n2.6 -1.3\n", FieldSeparator::Blanks,
         asciimsg::kBlanksFile, "Fields Separated by Blanks", ""},
        {"blanks, decimal commas, quoted row names", "\"Zo\xEB\" 49,9\n\"2\" 52,3\n",
         FieldSeparator::Blanks, WithFullStopAdvice(asciimsg::kBlanksFile),
         "Fields Separated by Blanks", ""},
        {"fixed columns, decimal commas", "Zo\xEB    3,5 12\nLynx 12,25  3\nWolf   7,5 44\n",
         FieldSeparator::FixedDecimalComma, asciimsg::kFixedDecimalCommaFile,
         "Numbers Written with Decimal Commas", ""},
        {"semicolons, numbers with three digits after the comma", "Zo\xEB;1,234\nLynx;5,678\n",
         FieldSeparator::Semicolon,
         std::string(asciimsg::kSemicolonFile) + asciimsg::kCommaMarkAdvice,
         "Fields Separated by Semicolons", ""},
        {"one column of numbers with three digits after the comma", "Zo\xEB\n1,234\n5,678\n",
         FieldSeparator::DecimalComma, asciimsg::kCommaMarkFile,
         "Numbers Written with Decimal Commas", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        ASSERT_EQ(Examine(c.bytes), 1);
        EXPECT_TRUE(reporter.Empty()) << reporter.Last();
        EXPECT_EQ(sheet.separator, c.separator);
        EXPECT_EQ(sheet.separatorNote, c.note);
        EXPECT_EQ(sheet.readingNote, c.advice);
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

// The guess weighs lines from the whole file: one column whose decimal commas come only in its
// second half is named, one whose decimal commas stand only in its middle fifth (neither its
// first lines nor its last), and a semicolon file whose first lines hold no semicolon.
TEST_F(AsciiSeparatorSheetTest, StepOneWeighsLinesFromTheWholeFile) {
    std::string column = "Zo\xEB\r\n";
    for (int i = 0; i < 5000; ++i)
        column += std::to_string(i % 90 + 10) + (i > 3000 && i % 7 == 0 ? ",5\r\n" : "\r\n");
    std::string middle = "Zo\xEB\r\n";
    for (int i = 0; i < 5000; ++i)
        middle += std::to_string(i % 90 + 10) + (i >= 2000 && i < 3000 && i % 9 == 0 ? ",25\r\n"
                                                                                     : "\r\n");
    std::string late = "Zo\xEB\r\n";
    for (int i = 0; i < 30; ++i) late += "Lynx 12\r\n";
    for (int i = 0; i < 3000; ++i) late += "Lynx;12,5;" + std::to_string(i) + "\r\n";
    struct Case {
        const char* name;
        const std::string& bytes;
        FieldSeparator separator;
    };
    for (const Case& c : {Case{"decimal commas in the second half", column,
                               FieldSeparator::DecimalComma},
                          Case{"decimal commas in the middle fifth", middle,
                               FieldSeparator::DecimalComma},
                          Case{"semicolons after the first lines", late, FieldSeparator::Semicolon}}) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        ASSERT_EQ(Examine(c.bytes), 1);
        EXPECT_EQ(sheet.separator, c.separator);
        EXPECT_NE(sheet.separatorNote, "");
        EXPECT_EQ(sheet.namesNote, "");
        EXPECT_EQ(sheet.RefuseNoType(), -1);
    }
}

// The bytes of a file in data/.
std::string FileBytes(const char* name) {
    std::ifstream in(SourceDir() / "tests/fileops/import/data" / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The type Step 1 proposes follows the reading of the whole file, and the files import right
// through what the pages propose: pandas' to_string() padding by the characters it writes
// (accents written apart), and R's write.csv() whose quoted notes hold line breaks in the first
// ten lines. A file in fixed columns with decimal commas is named, whatever its names.
TEST_F(AsciiSeparatorSheetTest, StepOneProposesTheWholeFilesReading) {
    // pandas: as pandas reads it back over the columns as written (data/pandas_nfd_table.py).
    ASSERT_EQ(Examine(FileBytes("pandas_nfd_table.txt")), 1);
    EXPECT_EQ(sheet.separator, FieldSeparator::None);
    EXPECT_EQ(sheet.separatorNote, "");
    EXPECT_EQ(sheet.readingNote, "");
    EXPECT_EQ(sheet.commaFlag, 0);
    ASSERT_EQ(sheet.TakeRows("1", "0", false), 0);
    sheet.PrepareFixedCounts();
    ASSERT_EQ(sheet.TakeFixedCounts(std::to_string(sheet.columns), std::to_string(sheet.cases), ""),
              0);
    // The list as read off the ruler: each column ends where its name ends.
    const std::string list = "1-2,A3-27,28-35,36-40";
    int at = 0;
    ASSERT_EQ(sheet.ParseColumnList(list, at), 1) << reporter.Last();
    EXPECT_TRUE(sheet.codePointColumns);
    made.Init();
    reporter.Clear();
    ASSERT_EQ(sheet.RunAsciiImport(made), 1) << reporter.Last();
    std::ifstream values(SourceDir() / "tests/fileops/import/data/pandas_nfd_table_values.txt");
    std::vector<std::string> names;
    std::vector<double> weights, counts;
    for (std::string line; std::getline(values, line);) {
        const std::size_t a = line.find('|'), b = line.rfind('|');
        std::string name;
        for (std::size_t k = 0; k < a; k += 2)
            name += static_cast<char>(std::stoi(line.substr(k, 2), nullptr, 16));
        names.push_back(name);
        weights.push_back(std::stod(line.substr(a + 1, b - a - 1)));
        counts.push_back(std::stod(line.substr(b + 1)));
    }
    ASSERT_EQ(names.size(), 14u);
    ASSERT_EQ(made.header.NumCases(), 14) << list;
    ASSERT_EQ(made.header.NumVars(), 4) << list;
    // A fixed text keeps the blanks before it (pandas aligns texts on the right).
    for (int c = 1; c <= 14; ++c) {
        const std::string name = StoredText(made, 2, c);
        EXPECT_EQ(name.substr(name.find_first_not_of(' ')), names[static_cast<std::size_t>(c - 1)])
            << c;
    }
    const std::vector<double> weight = StoredNumbers(made, 3);
    ASSERT_EQ(weight.size(), weights.size());
    for (std::size_t k = 0; k < weight.size(); ++k)
        EXPECT_EQ(static_cast<float>(weight[k]), static_cast<float>(weights[k])) << k;
    EXPECT_EQ(StoredNumbers(made, 4), counts);

    // R's write.csv(): the values of data/r_readings.R.
    ASSERT_EQ(Examine(FileBytes("r_csv_line_breaks.csv")), 1);
    EXPECT_EQ(sheet.separator, FieldSeparator::Comma);
    EXPECT_EQ(sheet.commaFlag, 1);
    EXPECT_EQ(sheet.separatorNote, "");
    ASSERT_EQ(sheet.TakeRows("1", "0", sheet.commaFlag != 0), 0);
    sheet.PrepareCommaCounts();
    EXPECT_EQ(sheet.variables, 4);
    ASSERT_EQ(sheet.TakeCommaCounts(std::to_string(sheet.variables), "0", ""), 0);
    made.Init();
    reporter.Clear();
    ASSERT_EQ(sheet.RunAsciiImport(made), 1) << reporter.Last();
    ASSERT_EQ(made.header.NumCases(), 12);
    EXPECT_EQ(StoredText(made, 1, 12), "S12");
    EXPECT_EQ(StoredNumbers(made, 2),
              (std::vector<double>{3, 12, 7, 1, 22, 5, 9, 4, 13, 2, 8, 6}));
    EXPECT_EQ(StoredNumbers(made, 4),
              (std::vector<double>{1.5, 2.25, 10, 0.5, 3, 4.75, 2, 8, 1, 6.5, 0.25, 3}));
    EXPECT_EQ(StoredText(made, 3, 5), "\xE9t\xE9, late");

    // R's format() with decimal commas, names of two words: no type, and Next says why.
    ASSERT_EQ(Examine(FileBytes("r_format_dec_two_words.txt")), 1);
    EXPECT_EQ(sheet.separator, FieldSeparator::FixedDecimalComma);
    EXPECT_EQ(sheet.namesNote, "");
    reporter.Clear();
    EXPECT_EQ(sheet.RefuseNoType(), -1);
    EXPECT_EQ(reporter.Last(), asciimsg::kFixedDecimalCommaFile);
}

// Files that most lines fit in more than one reading, as their writers write them
// (data/readings_writers.py, data/r_table_dec_words.R): where the comma reading cuts numbers
// written with a decimal comma between blanks, the file is named as fixed columns of them, one
// row's text or number run past its column or not, and where they stand in no fixed columns it
// is said what the file may be; money of a million or more after a currency sign gets the note of
// thousands separators, said to cut it at each comma; one column of decimal commas holding a
// range is named as one column. No type is proposed for a file named.
TEST_F(AsciiSeparatorSheetTest, StepOneWeighsTheReadingsThatFitMostLines) {
    using S = FieldSeparator;
    const std::string money = std::string(asciimsg::kMillionsCut) + asciimsg::kCurrencySigns;
    struct Case {
        const char* file;
        S separator;
        std::string note;    // separatorNote
        std::string doubts;  // readingNote
    };
    const std::vector<Case> cases = {
        {"readings_numpy_text_dec.txt", S::FixedDecimalComma, asciimsg::kFixedDecimalCommaFile, ""},
        {"readings_numpy_text_dec_bare.txt", S::FixedDecimalComma,
         asciimsg::kFixedDecimalCommaFile, ""},
        {"readings_numpy_text_dec_long_text.txt", S::FixedDecimalComma,
         asciimsg::kFixedDecimalCommaFile, ""},
        {"readings_sheet_fixed_dec.txt", S::FixedDecimalComma, asciimsg::kFixedDecimalCommaFile,
         ""},
        {"readings_sheet_fixed_dec_long_number.txt", S::FixedDecimalComma,
         asciimsg::kFixedDecimalCommaFile, ""},
        {"readings_sheet_dose_range.txt", S::DecimalComma, asciimsg::kDecimalCommaFile, ""},
        // Not in fixed columns: what the file may be, beside the comma type.
        {"r_table_dec_words.txt", S::Comma, "", asciimsg::kMayBlanksDecimalCommas},
        {"readings_money_dollars.csv", S::Comma, "", asciimsg::kUnquotedThousands + money},
        {"readings_money_dollars_bare.csv", S::Comma, "", asciimsg::kUnquotedThousands + money},
        {"readings_money_euros_bare.csv", S::Comma, "", asciimsg::kEveryRowThousands + money},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        reporter.Clear();
        ASSERT_EQ(Examine(FileBytes(c.file)), 1);
        EXPECT_EQ(sheet.separator, c.separator);
        EXPECT_EQ(sheet.separatorNote, c.note);
        EXPECT_EQ(sheet.readingNote, c.doubts);
        if (c.note.empty()) continue;
        EXPECT_EQ(sheet.namesNote, "");
        EXPECT_EQ(sheet.RefuseNoType(), -1);
        EXPECT_EQ(reporter.Last(), c.note);
    }
}

// Files of labels ending in a number, then a count, as pandas, Python's csv module, R without
// quotation marks and an online sheet write them: whole counts alone (data/label_counts.py), or
// with a line holding more after its comma (data/label_counts_odd.py: NA, n/a, an empty or
// negative count, a measure with decimals, a title above the names, a footnote below). No
// blanks pad their lines into columns, so they are no fixed columns of decimal commas: the
// comma type proposed, nothing said of decimal commas on Step 1 or with the import, the lines
// before the data told; with the rows to omit Step 1 names, every label and value comes in as
// written, the footnote a case of its own, and whole counts alone get no word.
TEST_F(AsciiSeparatorSheetTest, LabelsEndingInANumberOverCountsImportAsWritten) {
    struct List {
        const char* file;
        std::size_t files;
        bool whole;
    };
    for (const List& list : {List{"label_counts.txt", 12, true},
                             List{"label_counts_odd.txt", 14, false}}) {
        const std::vector<LabelCountsFile> files = ReadLabelCounts(list.file);
        ASSERT_EQ(files.size(), list.files);
        for (const LabelCountsFile& f : files) {
            SCOPED_TRACE(f.name);
            reporter.Clear();
            ASSERT_EQ(Examine(FileBytes(f.file.c_str())), 1);
            EXPECT_EQ(sheet.separator, FieldSeparator::Comma);
            EXPECT_EQ(sheet.commaFlag, 1);
            EXPECT_EQ(sheet.separatorNote, "");
            EXPECT_EQ(sheet.readingNote, "");
            EXPECT_EQ(sheet.namesNote, f.before <= 1
                                           ? std::string(f.before == 1 ? asciimsg::kNamesLine : "")
                                           : CFormat(asciimsg::kTitleLines, f.before, f.before));
            ASSERT_EQ(ImportAsCommas(std::to_string(f.before).c_str()), 1) << reporter.Last();
            EXPECT_TRUE(!list.whole || reporter.Empty()) << reporter.Last();
            for (const std::string& text : reporter.Texts())
                EXPECT_EQ(text.find("decimal comma"), std::string::npos) << text;
            ASSERT_EQ(made.header.NumVars(), 2);
            ASSERT_EQ(made.header.NumCases(), static_cast<int>(f.rows.size()) + f.after);
            const std::vector<double> values = StoredNumbers(made, 2);
            for (std::size_t r = 0; r < f.rows.size(); ++r) {
                EXPECT_EQ(StoredText(made, 1, static_cast<int>(r) + 1), f.rows[r].first) << r;
                EXPECT_EQ(values[r], WrittenValue(f.rows[r].second)) << r;
            }
            made.file.Close();
        }
    }
}

// The rows of a file in data/readings_values.txt or data/r_matrix_years_values.txt: each row's
// values as written, in UTF-8 made Windows-1252.
std::vector<std::vector<std::string>> WrittenRows(const char* values, const char* file) {
    std::ifstream in(SourceDir() / "tests/fileops/import/data" / values, std::ios::binary);
    std::vector<std::vector<std::string>> rows;
    bool inFile = file == nullptr;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind('#', 0) == 0) {
            inFile = line.substr(1, line.find('|') - 1) == file;
            continue;
        }
        if (!inFile) continue;
        AsciiSource source;
        EXPECT_TRUE(ConvertUtf8Source(line, source) || line.find('\xC3') == std::string::npos);
        const std::string text = source.text.empty() ? line : source.text;
        std::vector<std::string> row;
        for (std::string_view f : SplitOutsideQuotes(text, '|')) row.emplace_back(f);
        rows.push_back(std::move(row));
    }
    return rows;
}

// A column of numbers that quoted fields make a text variable is named with the import, with
// its first such field and why: one text a spreadsheet quoted for its comma ("<0,05", Python's
// csv module), or quoted names that are numbers (R's write.csv() of a matrix with years as its
// column names) read as data. Taken as the words say (the names line omitted), the numbers
// come in as written.
TEST_F(AsciiSeparatorSheetTest, ColumnsOfNumbersMadeTextsByQuotedFieldsAreNamed) {
    // Python's csv module: the names line omitted as Step 1 says; the column holding "<0,05"
    // is a text, every value as written, and named.
    ASSERT_EQ(Examine(FileBytes("readings_csv_quoted_limit.csv")), 1);
    EXPECT_EQ(sheet.separator, FieldSeparator::Comma);
    EXPECT_EQ(sheet.readingNote, "");
    ASSERT_EQ(ImportAsCommas("1"), 1);
    EXPECT_EQ(reporter.Last(), CFormat(asciimsg::kQuotedMadeTexts.one, "V2 in row 5: \"<0,05\""));
    const auto rows = WrittenRows("readings_values.txt", "csv_quoted_limit.csv");
    ASSERT_EQ(made.header.NumCases(), static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int c = static_cast<int>(r) + 1;
        EXPECT_EQ(StoredText(made, 1, c), rows[r][0]);
        EXPECT_EQ(StoredText(made, 2, c), rows[r][1]);
        EXPECT_EQ(StoredNumbers(made, 3)[r], std::stod(rows[r][2]));
    }

    // R's matrix: taken as proposed, the quoted years make every column of numbers a text,
    // each named; as the words say, every value is a number as written.
    const auto matrix = WrittenRows("r_matrix_years_values.txt", nullptr);
    ASSERT_EQ(matrix.size(), 4u);
    for (const char* file : {"r_matrix_years.csv", "r_matrix_years_bare.csv"}) {
        SCOPED_TRACE(file);
        const int first = std::string(file).find("bare") == std::string::npos ? 2 : 1;
        ASSERT_EQ(Examine(FileBytes(file)), 1);
        EXPECT_EQ(sheet.separator, FieldSeparator::Comma);
        ASSERT_EQ(ImportAsCommas("0"), 1);
        const std::string notes = reporter.Last();
        for (int v = first; v < first + 5; ++v)
            EXPECT_NE(notes.find("V" + std::to_string(v)), std::string::npos) << notes;
        EXPECT_NE(notes.find("quotation marks"), std::string::npos) << notes;
        made.file.Close();

        ASSERT_EQ(Examine(FileBytes(file)), 1);
        ASSERT_EQ(ImportAsCommas("1"), 1);
        EXPECT_TRUE(reporter.Empty()) << reporter.Last();
        ASSERT_EQ(made.header.NumCases(), 4);
        for (int c = 1; c <= 4 && first == 2; ++c)
            EXPECT_EQ(StoredText(made, 1, c), matrix[static_cast<std::size_t>(c - 1)][0]);
        for (int v = first; v < first + 5; ++v) {
            const std::vector<double> x = StoredNumbers(made, v);
            for (std::size_t r = 0; r < 4; ++r)
                EXPECT_EQ(static_cast<float>(x[r]),
                          static_cast<float>(
                              std::stod(matrix[r][static_cast<std::size_t>(v - first + 1)])))
                    << "V" << v << " row " << r;
        }
        made.file.Close();
    }
}

// A title above the names line, as a spreadsheet saves a sheet with a title: the note says how
// many lines to omit; a names line alone keeps its own note.
TEST_F(AsciiSeparatorSheetTest, StepOneNamesATitleAboveTheNamesLine) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string note;
    };
    const std::vector<Case> cases = {
        {"a title row", "\"Report, 2025\",\r\nyear,temp\r\n1912,49.9\r\n1913,52.3\r\n",
         CFormat(asciimsg::kTitleLines, 2, 2)},
        {"a title, a blank line and names", "Zo\xEB's report\r\n\r\nyear,temp\r\n1912,49.9\r\n",
         CFormat(asciimsg::kTitleLines, 3, 3)},
        {"names alone", "year,temp\r\n1912,49.9\r\n", asciimsg::kNamesLine},
        // Rows of texts alone in the data (R's NA, an empty field) are no title: the names
        // line is weighed against the numbers further down.
        {"names over a row of NA", "name,temp\r\nZo\xEB,NA\r\nAl,52.3\r\n", asciimsg::kNamesLine},
        {"names over a row with an empty field", "name,city,temp\r\nZo\xEB,Paris,\r\nAl,Rome,3\r\n",
         asciimsg::kNamesLine},
        {"no names", "1912,49.9\r\n1913,52.3\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Examine(c.bytes), 1);
        EXPECT_EQ(sheet.separator, FieldSeparator::Comma);
        EXPECT_EQ(sheet.namesNote, c.note);
    }
    // Typed in, the rows to omit leave the data alone.
    ASSERT_EQ(Examine(cases[0].bytes), 1);
    ASSERT_EQ(sheet.TakeRows("2", "0", true), 0);
    sheet.PrepareCommaCounts();
    ASSERT_EQ(sheet.TakeCommaCounts(std::to_string(sheet.variables), "0", ""), 0);
    made.Init();
    ASSERT_EQ(sheet.RunAsciiImport(made), 1) << reporter.Last();
    EXPECT_EQ(StoredNumbers(made, 1), (std::vector<double>{1912, 1913}));
    const std::vector<double> temp = StoredNumbers(made, 2);
    ASSERT_EQ(temp.size(), 2u);
    EXPECT_EQ(static_cast<float>(temp[0]), 49.9f);
    EXPECT_EQ(static_cast<float>(temp[1]), 52.3f);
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
