#include <gtest/gtest.h>

#include "RtfReader.h"
#include "views/TableExport.h"

namespace tb {
namespace {

// A table as the output grid writes it: rich text opens with a paragraph mark, then a row
// of cells per line.
void SmallTable(std::string& out, bool rich, int) {
    if (rich)
        out += "\r\n\\par \\trowd\\cellx900\\cellx1800\r\n\\pard\\intbl \\cell "
               "\\pard\\intbl Men\\cell \\row\r\n\\trowd\\cellx900\\cellx1800\r\n"
               "\\pard\\intbl Yes\\cell \\pard\\intbl 12\\cell \\row\r\n\\pard ";
    else
        out += "\tMen\r\nYes\t12\r\n";
}

TEST(TableExport, RichTextReadsAsThePlainCopy) {
    const std::string notes = NotesWithCrLf("First note line\nsecond {line}\n\nlast\\one");
    TableExportParts parts;
    parts.text = "Cross-tabulation\r\nRow: SEX\tColumn: VOTE \xe9t\xe9\r\n";
    parts.extraText = "Chi-square: 3.2";
    parts.secondTable = SmallTable;
    parts.firstTable = SmallTable;
    parts.hasNotes = true;
    parts.notes = notes;
    const std::string rich = BuildExportText(parts, true);
    const std::string plain = BuildExportText(parts, false);
    const test::RtfReading read = test::ReadRtf(rich);
    ASSERT_TRUE(read.wellFormed) << read.problem;
    EXPECT_EQ(read.text, plain);
    EXPECT_NE(plain.find("First note line\r\nsecond {line}\r\n\r\nlast\\one\r\n"),
              std::string::npos)
        << "every line break of the notes is kept";
    for (std::size_t i = 0; i < rich.size(); ++i) {
        if (rich[i] == '\n') {
            ASSERT_TRUE(i > 0 && rich[i - 1] == '\r') << "a lone line feed at " << i;
        }
    }
}

TEST(TableExport, OnlyTheFirstTable) {
    TableExportParts parts;
    parts.showText = false;
    parts.firstTable = SmallTable;
    std::string table;
    SmallTable(table, true, 9);
    EXPECT_EQ(BuildExportText(parts, true), RichTextHeader(9) + table + "\\par }");
    EXPECT_NE(RichTextHeader(9).find("\\f3\\fs18 "), std::string::npos) << "Courier New, 9 point";
    EXPECT_NE(RichTextHeader(12).find("\\fs24 "), std::string::npos);
}

TEST(TableExport, ACopyFarBeyondTheOldEstimateIsWhole) {
    // 3 columns x 200 rows used to be sized at 49,600 bytes; escapes grow it several times.
    TableExportParts parts;
    parts.showText = false;
    parts.firstTable = [](std::string& out, bool rich, int) {
        for (int r = 0; r < 200; ++r) {
            for (int c = 0; c < 3; ++c) {
                const std::string cell(60, '\xe9');
                out += rich ? std::string(60 * 4, 'x') : cell;
                out += rich ? "\\tab " : "\t";
            }
            out += rich ? "\r\n\\par " : "\r\n";
        }
    };
    const std::string rich = BuildExportText(parts, true);
    EXPECT_GT(rich.size(), 140000u);
    EXPECT_EQ(rich.substr(rich.size() - 6), "\\par }");
}

TEST(TableExport, NotesLineEnds) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    const std::string full(kNotesLimit, 'n');
    const std::string almost(kNotesLimit - 1, 'n');
    const std::vector<Case> cases = {
        {"line feeds", "a\nb\n", "a\r\nb\r\n"},
        {"already CR LF", "a\r\nb", "a\r\nb"},
        {"empty lines", "\n\n", "\r\n\r\n"},
        {"cut at the limit", full + "nnnnnnnnnn", full},
        {"a cut never splits a line end", almost + "\nmore", almost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NotesWithCrLf(c.in), c.out);
    }
}

}  // namespace
}  // namespace tb
