/*
 * Exports small made-up data sets to an .xls file and checks the result record by record, mostly
 * without a spreadsheet program. The fixture writes the file, then the "Book" stream is cut into
 * BIFF records, and the cell records are decoded into a map that the tests query by row and
 * column. Row 0 holds the variable names, so case c stands in row c. Closing messages are caught
 * by a recording reporter and compared as whole texts. One test also has Python's xlrd read the
 * file, as a check independent of the decoder here.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>

#include "ExportReaders.h"
#include "ExportTestData.h"
#include "fileops/export/ExcelExport.h"
#include "platform/RecordingReporter.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace tb {
namespace {

// One decoded cell. Which of value and text counts depends on type: 0x027E and 0x0203 fill value,
// 0x0204 fills text, and the other member keeps its default.
struct Cell {
    std::uint16_t type = 0;
    std::uint16_t xf = 0;
    double value = 0;
    std::string text;
};

// The worksheet as a reader sees it: its records, cells by (row, column) and row blocks.
struct Sheet {
    std::vector<test::BiffRec> recs;
    std::map<std::pair<int, int>, Cell> cells;
    // Empty when the stream was read without trouble. Tests that assert this first get the
    // reader's own explanation instead of a string of missing cells.
    std::string problem;

    // The pointer leads into recs, so it is valid only while this Sheet lives and recs is
    // unchanged. Null means no such record at or after index from.
    const test::BiffRec* First(std::uint16_t type, std::size_t from = 0) const {
        for (std::size_t k = from; k < recs.size(); ++k)
            if (recs[k].type == type) return &recs[k];
        return nullptr;
    }
    std::vector<const test::BiffRec*> All(std::uint16_t type) const {
        std::vector<const test::BiffRec*> out;
        for (const auto& r : recs)
            if (r.type == type) out.push_back(&r);
        return out;
    }
    // Matches only the exact start of a record. An offset that lands inside one gives null, which
    // is how the tests prove that stored file positions are right.
    const test::BiffRec* At(std::uint32_t pos) const {
        for (const auto& r : recs)
            if (r.pos == pos) return &r;
        return nullptr;
    }
};

// Keeps every record in recs, in stream order, and decodes the three cell types on the way. Should
// two records name the same cell, the later one wins.
Sheet ReadSheet(const fs::path& path) {
    Sheet s;
    const std::vector<std::uint8_t> book =
        test::ReadCompoundStream(test::FileBytes(path), "Book", &s.problem);
    s.recs = test::BiffRecords(book);
    for (const auto& r : s.recs) {
        if (r.type != 0x027E && r.type != 0x0203 && r.type != 0x0204) continue;
        Cell c;
        c.type = r.type;
        // The three cell types share their first six bytes: row at 0, column at 2, format index at
        // 4. Only what follows differs by type.
        c.xf = test::U16At(r.data, 4);
        if (r.type == 0x027E) c.value = test::RkValue(test::U32At(r.data, 6));
        if (r.type == 0x0203) c.value = test::F64At(r.data, 6);
        // A text cell has a 16-bit length at byte 6 and its characters from byte 8.
        if (r.type == 0x0204)
            c.text.assign(r.data.begin() + 8, r.data.begin() + 8 + test::U16At(r.data, 6));
        s.cells[{test::U16At(r.data, 0), test::U16At(r.data, 2)}] = c;
    }
    return s;
}

class ExcelExportTest : public ::testing::Test {
protected:
    // Expects want from the writer and reads the file back only when want is nonzero. A test of a
    // refusal passes 0 and gets an empty Sheet, since there may be no file to open.
    Sheet Export(const std::vector<test::TestVar>& vars, int cases, int want = 1) {
        DataSetFile f;
        test::MakeExportData(f, vars, cases);
        ExcelExport writer;
        EXPECT_EQ(writer.Export(f, dir / "out.xls"), want);
        return want ? ReadSheet(dir / "out.xls") : Sheet{};
    }

    test::ScratchDir dir;
    RecordingReporter reporter;
    // Must stay below reporter: members are initialised in order of declaration, and scope is
    // built from reporter.
    ScopedReporter scope{reporter};
};

TEST_F(ExcelExportTest, CellsHoldNamesAndValuesByKind) {
    const Sheet s = Export(test::MixedVars(), 4);
    ASSERT_EQ(s.problem, "");
    // The open-ended text and the date of 1899 have no cells, and the closing message says so.
    EXPECT_EQ(reporter.Texts(),
              std::vector<std::string>{std::string(kExcelSavedMessage) +
                                       "\r\n\r\n1 open-ended text variable was left out (this "
                                       "export writes fixed-width texts only): NOTES."
                                       "\r\n1 date before 1900 was left out: the "
                                       "worksheet has no earlier dates."});
    const std::vector<std::string> names = {"CODE", "HALF", "TEMP", "NAME", "BORN",
                                            "BIG",  "NONE", "FLAG", "WIDE"};
    // NONE has no values, yet its name stands in row 0 at column 6: a variable without values
    // still takes a column.
    for (int j = 0; j < 9; ++j) EXPECT_EQ(s.cells.at({0, j}).text, names[j]);
    // Rows and columns count from 0, with the names in row 0. So {2, 4, 0x027E, 61, 22} is case 2
    // of BORN, stored in the short form with cell format 22.
    struct Want {
        int row, col;
        std::uint16_t type;
        double value;
        int xf;
    };
    // The number form goes with the column here, not with the single value: 0.5 in column 1 is
    // short, 0.125 in column 5 is full. Dates are day serials: 59 is 28 February 1900 and 61 is 1
    // March, because the 1900 date system counts a 29 February that never was. 123456792 and
    // 99999.9921875 are exact 32-bit floats, so comparing for equality is sound.
    const Want want[] = {
        {1, 0, 0x027E, 1, 23},         {1, 1, 0x027E, 0.5, 24},   {1, 2, 0x027E, -5, 23},
        {1, 4, 0x027E, 59, 22},        {1, 5, 0x0203, 0.125, 25}, {1, 7, 0x027E, 1, 23},
        {1, 8, 0x0203, 123456792, 24}, {2, 4, 0x027E, 61, 22},    {2, 5, 0x0203, 999999.5, 25},
        {2, 1, 0x027E, 1, 24},         {3, 1, 0x027E, 0, 24},     {4, 8, 0x0203, 99999.9921875, 24},
    };
    for (const auto& w : want) {
        SCOPED_TRACE(::testing::Message() << "row " << w.row << " column " << w.col);
        // Stops before at(), which would throw on a missing cell.
        ASSERT_TRUE(s.cells.count({w.row, w.col}));
        const Cell& c = s.cells.at({w.row, w.col});
        EXPECT_EQ(c.type, w.type);
        EXPECT_EQ(c.value, w.value);
        EXPECT_EQ(c.xf, w.xf);
    }
    EXPECT_EQ(s.cells.at({1, 3}).text, "Ann");
    // Missing values, blank texts and dates, the year 1899, no-value and open-text
    // variables have no cells.
    for (auto rc :
         {std::pair{3, 0}, {4, 1}, {3, 3}, {3, 5}, {3, 8}, {3, 4}, {4, 4}, {1, 6}, {1, 9}})
        EXPECT_FALSE(s.cells.count(rc)) << rc.first << "," << rc.second;
    const auto* dims = s.First(0x0200);
    ASSERT_NE(dims, nullptr);
    // Both limits are one past the last used index: 4 cases and the names row give 5 rows, and the
    // 9 exported columns leave out the open-ended text.
    EXPECT_EQ(test::U16At(dims->data, 2), 5);
    EXPECT_EQ(test::U16At(dims->data, 6), 9);
}

TEST_F(ExcelExportTest, FormatsColumnsAndSheetPosition) {
    const Sheet s = Export(test::MixedVars(), 4);
    // Each format record gives its index in the first two bytes and its text from byte 3, after a
    // length byte.
    std::vector<std::pair<int, std::string>> formats;
    for (const auto* r : s.All(0x041E))
        formats.emplace_back(test::U16At(r->data, 0),
                             std::string(r->data.begin() + 3, r->data.end()));
    ASSERT_EQ(formats.size(), 11u);
    const int lengths[] = {23, 28, 29, 34, 50, 41, 58, 49};
    // The first eight formats are compared by length alone; the three after them, numbered from
    // 164, by index and full text.
    for (int k = 0; k < 8; ++k) EXPECT_EQ(formats[k].second.size(), std::size_t(lengths[k]));
    EXPECT_EQ(formats[8], (std::pair<int, std::string>{164, "0"}));
    EXPECT_EQ(formats[9], (std::pair<int, std::string>{165, "0.00"}));
    EXPECT_EQ(formats[10], (std::pair<int, std::string>{166, "0.000"}));
    EXPECT_EQ(s.All(0x00E0).size(), 26u);
    // Column widths in characters and the column formats.
    const int widths[] = {4, 4, 5, 6, 10, 11, 4, 4, 9};
    // These match the cell formats expected in the test above, column by column: BORN has 22 in
    // both, BIG has 25.
    const int xfs[] = {23, 24, 23, 21, 22, 25, 15, 23, 24};
    const auto cols = s.All(0x007D);
    ASSERT_EQ(cols.size(), 9u);
    for (int j = 0; j < 9; ++j) {
        // Widths are stored in 1/256 of a character, plus a fixed 182: 4 characters give 4 * 256 +
        // 182 = 1206.
        EXPECT_EQ(test::U16At(cols[j]->data, 4), widths[j] * 256 + 182) << j;
        EXPECT_EQ(test::U16At(cols[j]->data, 6), xfs[j]) << j;
    }
    // BOUNDSHEET points at the worksheet's BOF.
    const auto* bound = s.First(0x0085);
    ASSERT_NE(bound, nullptr);
    const auto* bof = s.At(test::U32At(bound->data, 0));
    ASSERT_NE(bof, nullptr);
    EXPECT_EQ(bof->type, 0x0809);
    // The stream has more than one BOF. The value 0x0010 marks a worksheet's, so a pointer to the
    // workbook's own BOF would fail here.
    EXPECT_EQ(test::U16At(bof->data, 2), 0x0010);
    EXPECT_EQ(s.recs.back().type, 0x000A);
}

// INDEX names each DBCELL, and each DBCELL leads from its rows to their first cells.
void CheckRowBlocks(const Sheet& s, int cases, std::size_t blocks) {
    const auto* index = s.First(0x020B);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(test::U16At(index->data, 6), cases + 1);
    // After 12 fixed bytes INDEX holds one 4-byte stream position for each block.
    ASSERT_EQ((index->data.size() - 12) / 4, blocks);
    int row = 0;
    for (std::size_t b = 0; b < blocks; ++b) {
        const auto* db = s.At(test::U32At(index->data, 12 + 4 * b));
        ASSERT_NE(db, nullptr);
        ASSERT_EQ(db->type, 0x00D7);
        // DBCELL stores the distance back from itself to the first row record of its block.
        const std::uint32_t p0 = db->pos - test::U32At(db->data, 0);
        const auto* firstRow = s.At(p0);
        ASSERT_NE(firstRow, nullptr);
        EXPECT_EQ(firstRow->type, 0x0208);
        EXPECT_EQ(test::U16At(firstRow->data, 0), row);
        // After that 4-byte distance comes one 2-byte offset per row, so the record's size tells
        // how many rows the block has.
        const std::size_t rows = (db->data.size() - 4) / 2;
        // The offsets form a chain. The first counts from the end of the first row record, which
        // takes 20 bytes (4 of header, 16 of data); each later one counts from the previous row's
        // first cell. One wrong offset therefore shifts all later rows of the block.
        std::uint32_t at = p0 + 20;
        for (std::size_t r = 0; r < rows; ++r, ++row) {
            at += test::U16At(db->data, 4 + 2 * r);
            const auto* cell = s.At(at);
            ASSERT_NE(cell, nullptr) << "row " << row;
            EXPECT_EQ(test::U16At(cell->data, 0), row);
        }
    }
    // row runs on across the blocks, so this catches rows that are lost or repeated between them.
    EXPECT_EQ(row, cases + 1);
}

TEST_F(ExcelExportTest, RowBlocksOfThirtyTwoRows) {
    // The names row counts too: 31 cases just fill one block of 32 rows, and 32 cases start a
    // second.
    for (int cases : {0, 1, 31, 32, 100}) {
        SCOPED_TRACE(cases);
        std::vector<std::string> values;
        // No value is left blank, because CheckRowBlocks expects a first cell in every row. c % 7
        // stays within the variable's range of 0 to 6.
        for (int c = 1; c <= cases; ++c) values.push_back(std::to_string(c % 7));
        const Sheet s = Export({test::Numeric("X", StorageKind::Code8, 0, 0, 6, values)}, cases);
        ASSERT_EQ(s.problem, "");
        // Rounds cases + 1 rows up to whole blocks: 0 and 31 give 1, 32 gives 2, 100 gives 132 /
        // 32 = 4.
        CheckRowBlocks(s, cases, static_cast<std::size_t>((cases + 32) / 32));
        EXPECT_EQ(s.All(0x0208).size(), static_cast<std::size_t>(cases + 1));
    }
}

TEST_F(ExcelExportTest, TooManyVariablesOrCasesAreRefused) {
    std::vector<test::TestVar> vars;
    for (int k = 1; k <= 257; ++k)
        vars.push_back(test::Numeric("V" + std::to_string(k), StorageKind::Float32, 0, 0, 1, {}));
    Export(vars, 1, 0);
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{kExcelTooManyVarsMessage});
    // With one variable fewer, 256 are left, the most that is accepted, and each gets its column
    // record.
    vars.pop_back();
    reporter.Clear();
    EXPECT_EQ(Export(vars, 1).All(0x007D).size(), 256u);

    reporter.Clear();
    // The accepted export above left this file behind. Without removing it, the check at the end
    // could not show that the refused export wrote nothing.
    fs::remove(dir / "out.xls");
    DataSetFile f;
    test::MakeExportData(f, {test::Numeric("X", StorageKind::Float32, 0, 0, 1, {})}, 1);
    // Only the count in the header is raised; the data still holds one case. The limit can so be
    // tested without building a huge data set.
    f.header.SetNumCases(kExcelMaxCases + 1);
    ExcelExport writer;
    EXPECT_EQ(writer.Export(f, dir / "out.xls"), 0);
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{kExcelTooManyCasesMessage});
    EXPECT_FALSE(fs::exists(dir / "out.xls"));
}

TEST_F(ExcelExportTest, CancelLeavesNoFile) {
    std::vector<std::string> values(100, "1");
    DataSetFile f;
    test::MakeExportData(f, {test::Numeric("X", StorageKind::Code8, 0, 0, 6, values)}, 100);
    test::RecordingProgress progress(2);
    ExcelExport writer;
    writer.progress = &progress;
    EXPECT_EQ(writer.Export(f, dir / "out.xls"), 0);
    EXPECT_FALSE(fs::exists(dir / "out.xls"));
    // A cancelled export returns 0 like a refused one, but reports no message. The progress
    // display must still be finished, exactly once.
    EXPECT_TRUE(reporter.Empty());
    EXPECT_EQ(progress.finishes, 1);
}

// A float without a recorded maximum keeps every digit (the full cell form), and the
// header's missing code leaves its cell out as the other exports leave the value missing.
TEST_F(ExcelExportTest, UnboundedFloatsKeepTheirDigitsAndTheMissingCodeHasNoCell) {
    const Sheet s =
        Export({test::Numeric("F", StorageKind::Float32, 2, kMissing, kMissing,
                              {"123456.78", "-32763", "0.5"}),
                test::Numeric("C", StorageKind::Code8, 0, 0, 9, {"1", "-32763", "2"}),
                test::Numeric("G", StorageKind::Float32, 1, 0, 9, {"1.5", "-32763", ""})},
               3);
    ASSERT_EQ(s.problem, "");
    ASSERT_TRUE(s.cells.count({1, 0}));
    EXPECT_EQ(s.cells.at({1, 0}).type, 0x0203);
    // The data set holds a 32-bit float, so the cell must equal 123456.78f widened to double,
    // which is 123456.78125, and not the double 123456.78.
    EXPECT_EQ(s.cells.at({1, 0}).value, static_cast<double>(123456.78f));
    EXPECT_EQ(s.cells.at({3, 0}).value, 0.5);
    // Case 2 holds the missing code in all three variables, so its whole row is without cells,
    // whatever the storage kind or range.
    for (int col = 0; col < 3; ++col) EXPECT_FALSE(s.cells.count({2, col})) << col;
    EXPECT_EQ(s.cells.at({1, 2}).value, 1.5);
}

// A float whose recorded range is infinite or NaN at either end has no range: every value gets
// the full cell form, and Python's xlrd reads each stored 32-bit value back exactly (the short
// form would read 1e30 as 9.99999259e29).
TEST_F(ExcelExportTest, FloatsWithoutAFiniteRangeKeepEveryDigitForXlrd) {
    const auto python = test::FindProgram("python3", "-c 'import xlrd'");
    if (!python) GTEST_SKIP() << "no python3 on PATH with xlrd (scripts/install-deps)";
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::string> values = {"1e30", "123456.78", "-0.001", "0.3"};
    std::vector<test::TestVar> vars;
    // Five variables with the same four values, differing only in range. They share the name F, so
    // the checks below go by column position.
    for (const auto& [low, high] : std::vector<std::pair<float, float>>{
             {-inf, inf}, {nan, nan}, {0, inf}, {-inf, 0.5f}, {nan, 0.5f}})
        vars.push_back(test::Numeric("F", StorageKind::Float32, 3, low, high, values));
    const Sheet s = Export(vars, static_cast<int>(values.size()));
    ASSERT_EQ(s.problem, "");
    // The export readers' dump: "#FILE", "#NAMES", then a line per case of "N:" and the
    // value xlrd read, in Python's repr.
    const fs::path script = test::SourceDir() / "tests/fileops/data/read_exports.py";
    const std::string command = "'" + *python + "' '" + script.string() + "' '" +
                                (dir / "xlrd.txt").string() + "' '" +
                                (dir / "out.xls").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::vector<std::string> rows = test::CrLfLines(test::FileText(dir / "xlrd.txt"));
    ASSERT_EQ(rows.size(), 1u);  // one piece: the reader's lines end in LF alone
    const std::vector<std::string> lines = test::SplitAt(rows[0], '\n');
    ASSERT_GE(lines.size(), values.size() + 2);
    for (std::size_t r = 0; r < values.size(); ++r) {
        SCOPED_TRACE(values[r]);
        // Skips the "#FILE" and "#NAMES" lines, so case r + 1 is at lines[r + 2].
        const std::vector<std::string> cells = test::SplitAt(lines[r + 2], '\t');
        ASSERT_EQ(cells.size(), vars.size());
        // Narrowed to float first, as the variable stores it: 0.3 is expected back as about
        // 0.300000012.
        const double want = static_cast<double>(static_cast<float>(std::stod(values[r])));
        for (std::size_t c = 0; c < vars.size(); ++c)
            EXPECT_EQ(std::stod(cells[c].substr(2)), want) << c;  // past "N:"
    }
    // xlrd gives the value but not the cell's form, so the full form is checked in the decoded
    // records, on the first case.
    for (std::size_t c = 0; c < vars.size(); ++c)
        EXPECT_EQ(s.cells.at({1, static_cast<int>(c)}).type, 0x0203) << c;
}

}  // namespace
}  // namespace tb
