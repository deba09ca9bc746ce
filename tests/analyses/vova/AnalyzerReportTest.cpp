// The Vova-Zozorazo's results as text: the view's content and the saved file, byte for byte.
#include <cerrno>
#include <fstream>
#include <sstream>

#include "AnalyzerFixture.h"
#include "analyses/vova/AnalyzerReport.h"
#include "platform/ReplaceFile.h"

namespace tb::test {
namespace {

using Lines = std::vector<std::string>;

const char kDataLine[] = "Data File:  /data/fate.tb4\r\n\r\n";
const char kVarLine[] = "FATE -- FATE described\r\n";
const char kOverallGrid[] = "\t%\r\nDied\t50.0\r\nLived\t50.0\r\nNumber of cases\t100\r\n";
const char kOverallNotes[] = "Among all respondents, 50.0% of the sample had lost their lives.";
const char kSexGrid[] =
    "\tMale\tFemale\r\nDied\t80.0\t20.0\r\nLived\t20.0\t80.0\r\nNumber of cases\t50\t50\r\n";
const char kSexNotes[] =
    "Among men, 80.0% had lost their lives.  Among women, this percentage was only 20.0%.  The "
    "difference is statistically significant.\r\n\r\nAmong women, 80.0% had survived.  Among "
    "men, this percentage was only 20.0%.  The difference is statistically significant.";

class ReportTest : public AnalyzerTest {
protected:
    void SetUp() override {
        MakeTable(Outcome(), {"SEX", 1, 2, {{1, "Male"}, {2, "Female"}}}, {{40, 10}, {10, 40}});
        Dependent(1, kStyleOrdinary, 1, 1, {"lost their lives", "survived"});
        Demographic(2, kFormTwoGroups, {"men", "women"});
        List({2});
        ASSERT_TRUE(Run());
        ASSERT_EQ(WriteCrosstabSummary(*data, 0), 0);
    }

    std::string Saved(int current, bool allTables, std::string_view dataFile = "/data/fate.tb4") {
        data->currentSelection = static_cast<std::int16_t>(current);
        if (current >= 0) WriteCrosstabSummary(*data, current);
        const auto path = dir / "results.txt";
        EXPECT_EQ(SaveAnalyzerText(*data, path, dataFile, allTables), 1);
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(ReportTest, ViewContentOfOneEntry) {
    ASSERT_EQ(WriteCrosstabSummary(*data, 1), 0);
    const AnalyzerContent c = BuildAnalyzerContent(*data, 1);
    EXPECT_EQ(c.text, kVarLine);
    EXPECT_TRUE(c.gridShown);
    EXPECT_EQ(c.table.columnHeadings, (Lines{"Male", "Female"}));
    EXPECT_EQ(c.table.rowHeadings, (Lines{"Died", "Lived", "Number of cases"}));
    EXPECT_EQ(AnalyzerTableText(c.table), kSexGrid);
    EXPECT_EQ(c.notes, kSexNotes);
    const AnalyzerContent summary = BuildAnalyzerContent(*data, kSummaryView);
    EXPECT_FALSE(summary.gridShown);
    EXPECT_EQ(summary.notes,
              std::string("(Univariate)\r\n") + kOverallNotes + "\r\n\r\n(sex)\r\n" + kSexNotes);
}

// An empty column shows 0.0 in every row.
TEST_F(ReportTest, EmptyColumnShowsZeroPercent) {
    CrosstabRecord t;
    t.rowCount = 3;
    t.colCount = 3;
    t.table[1][1] = 4, t.table[2][1] = 6, t.table[0][1] = 10;
    t.rowLabels = {"", "a", "b"};
    t.colLabels = {"", "x", "y"};
    EXPECT_EQ(AnalyzerTableText(BuildAnalyzerTable(t)),
              "\tx\ty\r\na\t40.0\t0.0\r\nb\t60.0\t0.0\r\nNumber of cases\t10\t0\r\n");
}

TEST_F(ReportTest, SavedCurrentEntryIsByteExact) {
    EXPECT_EQ(Saved(1, false), std::string(kDataLine) + kVarLine + "\r\n(sex)\r\n\r\n" + kSexGrid +
                                   "\r\n" + kSexNotes);
    EXPECT_EQ(reporter.Texts(),
              Lines{"Vova-Zozorazo Results Saved to File\r\n" + (dir / "results.txt").string()});
}

TEST_F(ReportTest, SavedAllTablesIsByteExact) {
    EXPECT_EQ(Saved(1, true, ""), std::string("Data File:  (new file)\r\n\r\n") + kVarLine +
                                      "\r\n(Univariate)\r\n\r\n" + kOverallGrid + "\r\n" +
                                      kOverallNotes + "\r\n\r\n\r\n(sex)\r\n\r\n" + kSexGrid +
                                      "\r\n" + kSexNotes);
    // The current entry's table is back.
    EXPECT_EQ(data->table.colCount, 3);
}

TEST_F(ReportTest, SavedSummaryHoldsEveryEntry) {
    EXPECT_EQ(Saved(kSummaryView, false), std::string(kDataLine) + kVarLine + "(Univariate)\r\n" +
                                              kOverallNotes + "\r\n\r\n(sex)\r\n" + kSexNotes);
}

// The saved file is Windows-1252: the data file's path is converted from its UTF-8 bytes on
// disk, a letter the code page lacks as '?'. Saved into an accented folder, the file keeps its
// UTF-8 name and the message names it as it is.
TEST_F(ReportTest, AccentedPathsAreWrittenAndSaidAsTheyAre) {
    struct Row {
        const char* dataFile;  // UTF-8
        std::string line;      // Windows-1252
    };
    for (const Row& r : {Row{"/d/Donn\xC3\xA9"
                             "es/r\xC3\xA9sultats.tb4",
                             "Data File:  /d/Donn\xE9"
                             "es/r\xE9sultats.tb4\r\n"},
                         Row{"/d/\xC5\x81\xC3\xB3"
                             "d\xC5\xBA/fate.tb4",
                             "Data File:  /d/?\xF3"
                             "d?/fate.tb4\r\n"}}) {
        SCOPED_TRACE(r.dataFile);
        const std::string text = Saved(1, false, r.dataFile);
        EXPECT_EQ(text.substr(0, text.find('\n') + 1), r.line);
    }
    const std::filesystem::path folder = dir /
                                         "\xC3\x9C"
                                         "bung \xC5\x81\xC3\xB3"
                                         "d\xC5\xBA";
    std::filesystem::create_directory(folder);
    reporter.Clear();
    EXPECT_EQ(SaveAnalyzerText(*data, folder / "wyniki.txt", "/data/fate.tb4", false), 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "wyniki.txt"));
    EXPECT_EQ(reporter.Texts(),
              Lines{"Vova-Zozorazo Results Saved to File\r\n" + dir.Path().string() +
                    "/\xDC"
                    "bung \x81U+0141\x8D\xF3"
                    "d\x81U+017A\x8D/wyniki.txt"});
}

TEST_F(ReportTest, FailedWriteIsReportedAndLeavesTheFile) {
    struct Case {
        int code;
        std::string message;
    };
    const auto path = dir / "results.txt";
    {
        std::ofstream old(path, std::ios::binary);
        old << "old results";
    }
    for (const Case& c : {Case{ENOSPC, "Disk Full Error writing to file."},
                          Case{EACCES, "Error writing to file -- disk may be write-protected."}}) {
        SCOPED_TRACE(c.message);
        reporter.Clear();
        InjectReplaceFailure(ReplaceStep::Create, c.code);
        EXPECT_EQ(SaveAnalyzerText(*data, path, "", true), 0);
        InjectReplaceFailure(ReplaceStep::Create, 0);
        EXPECT_EQ(reporter.Texts(), Lines{c.message});
        std::ifstream in(path, std::ios::binary);
        std::string kept;
        std::getline(in, kept);
        EXPECT_EQ(kept, "old results");
    }
}

}  // namespace
}  // namespace tb::test
