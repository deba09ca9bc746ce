// The codebook's entries on the samples and on a built file, against
// data/codebook_expected.py: frequency tables, summaries, strata, category lists, the checked
// responses, the skip and recode lines, the saved text and its failures, the page-break rule.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "CodebookFixture.h"
#include "codebook/CodebookEntry.h"
#include "codebook/CodebookRules.h"
#include "datastore/NameCache.h"
#include "datastore/StoreCaseSource.h"
#include "datastore/VarInfo.h"
#include "platform/BinFile.h"
#include "platform/CNumber.h"
#include "recode/RecodeEngine.h"
#include "support/SurveyMaster.h"
#include "survey/SurveySettings.h"
#include "views/TextOutputFile.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

// Opens a data set in a scratch folder, builds codebook entries from it and compares their text
// and table cells with reference values. Most tests go through Build, which hands the fixture's
// file, setup, settings and survey to a new CodebookBuilder, so a change made between two calls
// shows in the second. The tests of whole files call BuildCodebookFileText, then SaveCodebookFile,
// and read the bytes back in binary so that line ends count too. A file has to be open in f, with
// its names loaded, before a variable is looked up or an entry built. The rule tests at the end
// work on plain numbers and strings.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class CodebookEntryTest : public ::testing::Test {
protected:
    // The injected failure belongs to BinFile as a whole, not to one file object. Taking it off
    // here keeps a test that stopped early from breaking the writes of the next one.
    ~CodebookEntryTest() override { BinFile::InjectWriteFailureAfter(-1); }

    CodebookEntry Build(int v, bool printing = false) {
        StoreCaseSource source(f);
        CodebookBuilder builder(f, source, setup, settings, survey);
        CodebookEntry e;
        builder.BuildEntry(v, printing, e);
        return e;
    }
    int Var(const char* name) { return FindVarInNameCache(f, name, false); }
    // Fills stratVar from variable v and switches stratifying on for the Build calls that follow.
    // A failed ASSERT here returns from this helper alone, not from the test that called it.
    void Stratify(int v) {
        setup.stratify = 1;
        ASSERT_EQ(GetVarInfo(f, setup.stratVar, v), 0);
    }
    // Takes all rows of column c, the blank, Missing and TOTAL rows included. Cell wants the
    // column first and the row second.
    static std::vector<std::string> Column(const CodebookTable& t, int c) {
        std::vector<std::string> out;
        for (int r = 0; r < t.rows; ++r) out.push_back(t.Cell(c, r));
        return out;
    }

    // Declared ahead of f, so on destruction the file object goes first and its folder after it.
    ScratchDir dir;
    RecordingReporter reporter;
    // Holds a reference to reporter and therefore has to be declared after it, so that it is
    // destroyed before it.
    ScopedReporter scope{reporter};
    DataSetFile f;
    CaseMatrix setup;
    CodebookSettings settings;
    // Null for a data set without a survey. The test that sets it points it at a local object,
    // which has to live through its Build calls.
    const SurveySettings* survey = nullptr;
    ReferenceCsv ref{"codebook", "codebook_expected.csv"};
};

TEST_F(CodebookEntryTest, RegionIsAFrequencyTableWithValuesOrLetters) {
    OpenSample(dir, "STATES.tb4", f);
    const int region = Var("REGION");
    CodebookEntry e = Build(region);
    // rfind with position 0 looks at the start of the text only, so this is a check that the text
    // begins with these lines.
    EXPECT_EQ(e.text.rfind("3) REGION\r\nCensus region\r\nRANGE: 1 to 4", 0), 0u) << e.text;
    ASSERT_EQ(e.hasGrid, 1);
    ASSERT_EQ(e.table.cols, 2);
    ASSERT_EQ(e.table.rows, 5);
    EXPECT_EQ(e.table.colHeadings, (std::vector<std::string>{"Freq.", "%"}));
    const char* names[] = {"Northeast", "South", "N Central", "West"};
    for (int c = 1; c <= 4; ++c) {
        SCOPED_TRACE(c);
        const std::string key = std::to_string(c);
        // Numbers in a frequency table are padded to two places, hence the leading blank. The
        // category lists built without cases have no such blank.
        EXPECT_EQ(e.table.rowHeadings[c - 1], " " + key + ") " + names[c - 1]);
        EXPECT_EQ(e.table.Cell(0, c - 1), Expected(ref, "region_count", key));
        EXPECT_EQ(e.table.Cell(1, c - 1), Expected(ref, "region_percent", key));
    }
    EXPECT_EQ(e.table.rowHeadings[4], "TOTAL");
    EXPECT_EQ(e.table.Cell(0, 4), Expected(ref, "region_total", "N"));
    EXPECT_EQ(e.table.Cell(1, 4), "100.0");

    // Style 2 puts letters in place of the numbers: category 1 becomes a) and category 4 becomes
    // d), without padding.
    settings.labelStyle = 2;
    e = Build(region);
    EXPECT_EQ(e.table.rowHeadings, (std::vector<std::string>{"a) Northeast", "b) South",
                                                             "c) N Central", "d) West", "TOTAL"}));
    EXPECT_TRUE(reporter.Empty());
}

// Checks the form used when a variable gets no row per category: a single TOTAL row with N, mean
// and standard deviation. The key picks the variable's rows in the reference file.
void ExpectSummary(const CodebookEntry& e, const ReferenceCsv& ref, const char* key) {
    ASSERT_EQ(e.hasGrid, 1);
    ASSERT_EQ(e.table.rows, 1);
    EXPECT_EQ(e.table.colHeadings, (std::vector<std::string>{"N", "Mean", "Std. Deviation"}));
    EXPECT_EQ(e.table.rowHeadings[0], "TOTAL");
    EXPECT_EQ(e.table.Cell(0, 0), Expected(ref, key, "N"));
    EXPECT_EQ(e.table.Cell(1, 0), Expected(ref, key, "mean"));
    EXPECT_EQ(e.table.Cell(2, 0), Expected(ref, key, "sd"));
}

TEST_F(CodebookEntryTest, ManyCategoriesGiveASummary) {
    OpenSample(dir, "STATES.tb4", f);
    ExpectSummary(Build(Var("INCOME")), ref, "income");
}

TEST_F(CodebookEntryTest, DecimalsGiveASummaryWithoutTheMissingCases) {
    OpenSample(dir, "HISTORY.tb4", f);
    ExpectSummary(Build(Var("HURON")), ref, "huron");
    // Makes sure the reference data does have missing cases for HURON. Without them the N above
    // would prove nothing about leaving them out.
    EXPECT_EQ(Expected(ref, "huron", "missing"), "4");
}

TEST_F(CodebookEntryTest, MissingValuesGetTheirRowsAndStayOutOfTheTotal) {
    OpenBuiltFile(dir, "FIX.tb4", f);
    // Keeps the row for Disagree, which the next test shows is dropped when empty categories are
    // omitted.
    setup.omitEmpty = 0;
    const CodebookEntry e = Build(kAnswerVar);
    ASSERT_EQ(e.hasGrid, 1);
    EXPECT_EQ(e.table.rowHeadings,
              (std::vector<std::string>{" 1) Agree", " 2) Neutral", " 3) Disagree", " 4) Unsure",
                                        "", "Missing", "", "TOTAL"}));
    std::vector<std::string> counts, percents;
    for (int c = 1; c <= 4; ++c) {
        counts.push_back(Expected(ref, "answer_count", std::to_string(c)));
        percents.push_back(Expected(ref, "answer_percent", std::to_string(c)));
    }
    const std::string missing = Expected(ref, "answer_missing", "all");
    const std::string total = Expected(ref, "answer_total", "all");
    std::vector<std::string> wantCounts = counts, wantPercents = percents;
    // The rows below the four categories are a blank, Missing, another blank and TOTAL, eight rows
    // in all.
    wantCounts.insert(wantCounts.end(), {"", missing, "", total});
    // The Missing row has a count but no percentage, because the percentages are taken over the
    // valid answers, which make up the 100.0.
    wantPercents.insert(wantPercents.end(), {"", "", "", "100.0"});
    EXPECT_EQ(Column(e.table, 0), wantCounts);
    EXPECT_EQ(Column(e.table, 1), wantPercents);
}

TEST_F(CodebookEntryTest, OmittedEmptyCategoryKeepsTheLettersOfTheOthers) {
    OpenBuiltFile(dir, "FIX.tb4", f);
    setup.omitEmpty = 1;
    settings.labelStyle = 2;
    const CodebookEntry e = Build(kAnswerVar);
    // Disagree is gone but Unsure is still d), not c): the letter follows from the category's
    // place in the variable, not from the row it lands in.
    EXPECT_EQ(e.table.rowHeadings, (std::vector<std::string>{"a) Agree", "b) Neutral", "d) Unsure",
                                                             "", "Missing", "", "TOTAL"}));
    // Positions count from 0, so 25 is the last single round of the alphabet, 26 and 27 begin the
    // second round and 52 begins the third.
    for (int p : {0, 25, 26, 27, 52})
        EXPECT_EQ(CodebookLetters(p), Expected(ref, "letters", std::to_string(p))) << p;
}

// The strata are headed by the stratifier's labels, short ones or (with none) its long ones
// cut to a short label's ten characters.
TEST_F(CodebookEntryTest, StrataWithAnEmptyOneOmittedOrShown) {
    // The reference keys join stratum and category with a dot: group 1, category 4 is "1.4".
    const auto count = [&](int g, int c) {
        return Expected(ref, "answer_by_group_count", std::to_string(g) + "." + std::to_string(c));
    };
    // The value picks a round, not just a setting: 1 opens FIX.tb4 and omits empties, 0 reuses
    // that open file and its stratifier with empties shown, and 2 goes over to LONG.tb4 with
    // empties shown.
    for (const int omit : {1, 0, 2}) {
        SCOPED_TRACE(omit);
        const bool longLabels = omit == 2;  // all of them long: shown, nothing omitted
        if (omit != 0) {  // FIX.tb4 first, then LONG.tb4
            if (f.file.IsOpen()) f.file.Close();
            OpenBuiltFile(dir, longLabels ? "LONG.tb4" : "FIX.tb4", f, 6, longLabels);
            Stratify(kGroupVar);
        }
        setup.omitEmpty = static_cast<std::int16_t>(omit == 1);
        const CodebookEntry e = Build(kAnswerVar);
        ASSERT_EQ(e.hasGrid, 1);
        // Group 2 is the empty stratum. With empties omitted its columns disappear and group 3
        // moves up to second place.
        const std::vector<int> groups = omit == 1 ? std::vector<int>{1, 3} : std::vector<int>{1, 2, 3};
        const char* shortLabels[] = {"", "One", "Two", "Three"};
        // "Group three" has eleven characters and loses its last one. The empty first item lets
        // the group number serve as the index.
        const char* longCut[] = {"", "Group one", "Group two", "Group thre"};
        const char* const* labels = longLabels ? longCut : shortLabels;
        // A stratum takes two columns, the count and the percentage: four columns with group 2
        // omitted, six with it shown.
        ASSERT_EQ(e.table.cols, 2 * static_cast<int>(groups.size()));
        // The heading must also be the first place where "Strat" occurs. Two failed searches would
        // compare equal, so the next line checks that it was found at all.
        EXPECT_EQ(e.text.find("Stratified by Variable:  1) GROUP\r\n"), e.text.find("Strat"));
        EXPECT_NE(e.text.find("Stratified by Variable:  1) GROUP\r\n"), std::string::npos);
        for (std::size_t k = 0; k < groups.size(); ++k) {
            const int g = groups[k];
            const int col = 2 * static_cast<int>(k);
            EXPECT_EQ(e.table.colHeadings[col], labels[g]);
            EXPECT_EQ(e.table.colHeadings[col + 1], "%");
            // With Disagree omitted, category 4 sits in row 2 instead of row 3. Categories 1 and 2
            // are in rows 0 and 1 either way, and category 3 is left out of the loop as it may
            // have no row.
            const auto rowOf = [&](int c) { return omit == 1 ? (c == 4 ? 2 : c - 1) : c - 1; };
            for (int c : {1, 2, 4}) EXPECT_EQ(e.table.Cell(col, rowOf(c)), count(g, c)) << g << c;
            const int totalRow = e.table.rows - 1;
            EXPECT_EQ(e.table.Cell(col, totalRow),
                      Expected(ref, "answer_by_group_n", std::to_string(g)));
            // Counted from the bottom, since the number of category rows differs between rounds:
            // TOTAL is last, a blank is above it and Missing is above that.
            EXPECT_EQ(e.table.Cell(col, totalRow - 2),
                      Expected(ref, "answer_by_group_missing", std::to_string(g)));
        }
    }
    // A condition left in setup would narrow the cases of the next Build made with it.
    EXPECT_EQ(setup.conditions, 0) << "the stratum condition is taken off again";
}

// The conditions as a variable dialog may leave them: in the entry the codebook's variable
// takes.
TEST_F(CodebookEntryTest, SubsetConditionsCountAndAreNamed) {
    OpenSample(dir, "STATES.tb4", f);
    // No variable is listed and one condition follows, so the condition on REGION stands in entry
    // 1. The build needs that entry for DIVISION and must still apply the condition.
    setup.listed = 0;
    setup.conditions = 1;
    setup.firstCondition = 0;
    ASSERT_EQ(GetVarInfo(f, setup.vars[1], Var("REGION")), 0);
    setup.conditionKind[1] = 1;
    // With this sense the flagged categories are the ones kept: regions 1 and 4, Northeast and
    // West.
    setup.categorySense[1] = 1;
    setup.categoryFlags[1][1] = 1;
    setup.categoryFlags[1][4] = 1;
    setup.omitEmpty = 1;
    const CodebookEntry e = Build(Var("DIVISION"));
    EXPECT_NE(e.text.find("Subset:  REGION"), std::string::npos) << e.text;
    ASSERT_EQ(e.hasGrid, 1);
    // Divisions 1 and 2 lie in the Northeast, 8 and 9 in the West. The others have no case in the
    // subset, and omitEmpty takes their rows away.
    const std::vector<std::string> want = {" 1) New Eng", " 2) Mid Atlan", " 8) Mountain",
                                           " 9) Pacific", "TOTAL"};
    EXPECT_EQ(e.table.rowHeadings, want);
    const int values[] = {1, 2, 8, 9};
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(e.table.Cell(0, r),
                  Expected(ref, "division_in_ne_west", std::to_string(values[r])));
    EXPECT_EQ(e.table.Cell(0, 4), Expected(ref, "division_in_ne_west", "N"));
}

TEST_F(CodebookEntryTest, SummaryByStratum) {
    OpenSample(dir, "STATES.tb4", f);
    Stratify(Var("REGION"));
    const CodebookEntry e = Build(Var("INCOME"));
    // In a summary the strata are rows, not pairs of columns: four regions and one row for them
    // together.
    ASSERT_EQ(e.table.rows, 5);
    const char* names[] = {"Northeast", "South", "N Central", "West"};
    for (int c = 1; c <= 4; ++c) {
        EXPECT_EQ(e.table.rowHeadings[c - 1], names[c - 1]);
        EXPECT_EQ(e.table.Cell(0, c - 1), Expected(ref, "income_by_region_n", std::to_string(c)));
        EXPECT_EQ(e.table.Cell(1, c - 1),
                  Expected(ref, "income_by_region_mean", std::to_string(c)));
    }
    // The last row covers the cases of all regions, so its mean must equal the INCOME mean without
    // strata.
    EXPECT_EQ(e.table.Cell(1, 4), Expected(ref, "income", "mean"));
}

// Without responses (no cases, or a survey master whose one case is its answer key) each
// question lists its categories.
TEST_F(CodebookEntryTest, WithoutCasesTheCategoriesAreListed) {
    OpenBuiltFile(dir, "EMPTY.tb4", f, 0);
    CodebookEntry e = Build(kAnswerVar);
    ASSERT_EQ(e.hasGrid, 1);
    // No columns and just row headings is how an entry carries a plain list of categories; there
    // is no TOTAL row either.
    EXPECT_EQ(e.table.cols, 0);
    EXPECT_EQ(e.table.rowHeadings,
              (std::vector<std::string>{"1) Agree", "2) Neutral", "3) Disagree", "4) Unsure"}));
    settings.labelStyle = 2;
    e = Build(kAnswerVar);
    EXPECT_EQ(e.table.rowHeadings,
              (std::vector<std::string>{"a) Agree", "b) Neutral", "c) Disagree", "d) Unsure"}));

    // The second half reuses f for another file, so the first one has to be closed here.
    f.file.Close();
    settings.labelStyle = 1;
    const SurveyMasterFiles master = MakeSurveyMaster(dir.Path());
    ASSERT_TRUE(f.file.Open(master.tb4, BinFile::Mode::ReadWrite));
    // The master is opened directly, so the header and then the name cache are read here by hand.
    ASSERT_EQ(f.ReadHeader(), 0);
    ASSERT_EQ(f.LoadNameCache(), 0);
    ASSERT_EQ(f.header.NumCases(), 1);
    // The master does hold one case, its answer key, so the number of cases alone does not decide
    // whether distributions are shown.
    EXPECT_FALSE(CodebookDistributionWanted(f, settings));
    e = Build(1);  // REGION
    EXPECT_EQ(e.text.find("N = 0"), std::string::npos) << e.text;
    ASSERT_EQ(e.hasGrid, 1);
    EXPECT_EQ(e.table.cols, 0);
    EXPECT_EQ(e.table.rowHeadings,
              (std::vector<std::string>{"1) Northeast", "2) South", "3) N Central", "4) West"}));
}

TEST_F(CodebookEntryTest, EmptyMarkerAndCheckedResponses) {
    OpenBuiltFile(dir, "FIX.tb4", f);
    CodebookEntry e = Build(kEmptyVar);
    // The whole text is compared: heading and label, with no range line and no table.
    EXPECT_EQ(e.text, "3) LATER\r\nFilled in later\r\n");
    EXPECT_EQ(e.hasGrid, 0);

    e = Build(kChecksVar);
    EXPECT_NE(e.text.find("(Only the checked responses are shown.)\r\n"), std::string::npos);
    ASSERT_EQ(e.hasGrid, 1);
    EXPECT_EQ(e.table.colHeadings, std::vector<std::string>{"Response"});
    // Rows stand for the checked items 2 and 4 and keep those numbers. The wording is in the
    // Response column, so nothing follows the number in the heading.
    EXPECT_EQ(e.table.rowHeadings, (std::vector<std::string>{"2) ", "4) "}));
    EXPECT_EQ(Column(e.table, 0), (std::vector<std::string>{"The regional train", "Bicycle"}));
}

TEST_F(CodebookEntryTest, RecodeShortOnScreenFullInPrint) {
    OpenBuiltFile(dir, "FIX.tb4", f);
    std::string shortText, fullText;
    RecodeEngine().DescribeRecode(f, kRecodedVar, shortText, true);
    RecodeEngine().DescribeRecode(f, kRecodedVar, fullText, false);
    // If both forms were equal, the two searches below would pass whichever one the entry used.
    ASSERT_NE(shortText, fullText);
    // The line end is part of the search. A short form that is merely the beginning of the full
    // one would otherwise be found in both entries.
    EXPECT_NE(Build(kRecodedVar, false).text.find(shortText + "\r\n"), std::string::npos);
    EXPECT_NE(Build(kRecodedVar, true).text.find(fullText + "\r\n"), std::string::npos);
    settings.showRecodeInfo = 0;
    EXPECT_EQ(Build(kRecodedVar, true).text.find("Recode:"), std::string::npos);
}

TEST_F(CodebookEntryTest, SurveyEntriesCarryTheirSkipsAndFilters) {
    const SurveyMasterFiles files = MakeSurveyMaster(dir.Path());
    ASSERT_TRUE(f.file.Open(files.tb4, BinFile::Mode::ReadWrite));
    ASSERT_EQ(f.ReadHeader(), 0);
    ASSERT_EQ(f.LoadNameCache(), 0);
    SurveySettings s;
    ASSERT_TRUE(s.Load(files.ss4));
    // Has to be set before Build, which hands the pointer to the builder it makes.
    survey = &s;
    const std::string skips = s.FormatSkipInstructions(f, 1);
    // Also guards the search below, since an empty string would be found in any text.
    ASSERT_EQ(skips.rfind("Skip/Filter instructions:\r\n", 0), 0u);
    const CodebookEntry e = Build(1);
    EXPECT_NE(e.text.find(skips), std::string::npos) << e.text;
    // The instructions end with a line end of their own, so another one straight after them would
    // make an empty line.
    EXPECT_EQ(e.text.find(skips + "\r\n"), std::string::npos) << "no empty line after them";
    // A question without skips or filters has no such lines.
    EXPECT_EQ(Build(4).text.find("Skip/Filter"), std::string::npos);
}

// A survey/test master has no distributions, so its printed and saved codebook is made of
// plain entries: each question with a skip or a filter carries them there as on the screen.
// The instructions are written out from the master's settings (tests/support/SurveyMaster.cpp).
TEST_F(CodebookEntryTest, APrintedOrSavedMasterCarriesItsSkipsAndFilters) {
    const SurveyMasterFiles files = MakeSurveyMaster(dir.Path());
    ASSERT_TRUE(f.file.Open(files.tb4, BinFile::Mode::ReadWrite));
    ASSERT_EQ(f.ReadHeader(), 0);
    ASSERT_EQ(f.LoadNameCache(), 0);
    SurveySettings s;
    ASSERT_TRUE(s.Load(files.ss4));
    // The texts expected below are those of plain entries, so the test stops if this master were
    // to get distributions.
    ASSERT_FALSE(CodebookDistributionWanted(f, settings));
    // Maps a question's number to its exact instruction lines. Questions 3, 4, 7 and 8 are not in
    // the map and must have none.
    const std::map<int, std::string> branching = {
        {1,
         "Skip/Filter instructions:\r\n"
         "Category = 4, skip to 3) POP75\r\n"
         "If response = 1, omit \r\n"
         "          5)ILLITERACY  6)LIFE_EXP  8)FROST  \r\n"},
        {2, "Skip/Filter instructions:\r\nNO response (Missing Data), skip to 4) INCOME\r\n"},
        {5, "Skip/Filter instructions:\r\nRange = [1.5,  2.5], skip to 7) HS_GRAD\r\n"},
        {6,
         "Skip/Filter instructions:\r\n"
         "If response in [60.00, 70.50], omit \r\n"
         "          7)HS_GRAD  8)FROST  \r\n"},
    };
    const std::vector<int> all = {1, 2, 3, 4, 5, 6, 7, 8};
    // Makes a new source and builder at each call and refers to the fixture's settings, so the
    // call at the end of the test sees the switched-off option.
    const auto fileText = [&] {
        StoreCaseSource source(f);
        CodebookBuilder builder(f, source, setup, settings, &s);
        return BuildCodebookFileText(builder, f, "POLL.tb4", all, settings);
    };
    const std::string text = fileText();
    const auto heading = [](int v) {
        // The leading line feed ties the match to the start of a line. Without it, "skip to 3)
        // POP75" in the first question's instructions would be taken for the heading of question
        // 3.
        return CFormat("\n%d) %s\r\n", v,
                       SurveyMasterQuestions()[static_cast<std::size_t>(v - 1)].name);
    };
    for (int v : all) {
        SCOPED_TRACE(v);
        const std::size_t at = text.find(heading(v));
        ASSERT_NE(at, std::string::npos) << text;
        // The last question has no heading after it, so its entry runs to the end of the text.
        const std::size_t next = v < 8 ? text.find(heading(v + 1)) : std::string::npos;
        // Holds for the last question as well, because npos is the largest value of its type.
        ASSERT_GT(next, at);
        const std::string entry = text.substr(at, next == std::string::npos ? next : next - at);
        const auto it = branching.find(v);
        if (it == branching.end())
            EXPECT_EQ(entry.find("Skip/Filter"), std::string::npos) << entry;
        else
            EXPECT_NE(entry.find(it->second), std::string::npos) << entry;
    }
    // The categories of REGION follow its instructions after an empty line.
    EXPECT_NE(text.find(branching.at(1) + "\r\n1) Northeast\r\n"), std::string::npos) << text;

    const fs::path target = dir / "poll codebook.txt";
    ASSERT_TRUE(SaveCodebookFile(target.string(), text));
    EXPECT_EQ(ReadAll(target), text);

    // With the instructions switched off none are written.
    settings.showRecodeInfo = 0;
    EXPECT_EQ(fileText().find("Skip/Filter"), std::string::npos);
}

TEST_F(CodebookEntryTest, SavedTextOfTwoVariablesEqualsTheGoldenFile) {
    OpenSample(dir, "STATES.tb4", f);
    StoreCaseSource source(f);
    CodebookBuilder builder(f, source, setup, settings, nullptr);
    const std::string text =
        BuildCodebookFileText(builder, f, "STATES.tb4", {Var("REGION"), Var("INCOME")}, settings);
    const std::string golden =
        ReadAll(SourceDir() / "tests/codebook/data/states_two_variables.txt");
    // A golden file that cannot be read comes back as an empty string, so this stops the test with
    // a clear cause before the comparison.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(text, golden);

    const fs::path target = dir / "codebook.txt";
    ASSERT_TRUE(SaveCodebookFile(target.string(), text));
    EXPECT_EQ(ReadAll(target), golden);
    EXPECT_EQ(reporter.Texts(),
              std::vector<std::string>{"Codebook Saved to File\r\n" + target.string()});
}

// The saved file is Windows-1252 throughout: the data file's path is converted from its UTF-8
// bytes on disk (a letter the code page lacks as '?'), and saved into an accented folder the
// file keeps its UTF-8 name, which the message names as it is.
TEST_F(CodebookEntryTest, TheSavedFileAndItsMessageNameAccentedPathsAsTheyAre) {
    OpenSample(dir, "STATES.tb4", f);
    // With counts and percentages both off the entries are plain and no table is built. The test
    // looks at the first line of the text alone.
    settings.showFrequencies = 0;
    settings.showPercents = 0;
    StoreCaseSource source(f);
    CodebookBuilder builder(f, source, setup, settings, nullptr);
    struct Row {
        const char* path;  // UTF-8
        std::string line;  // Windows-1252
    };
    // The literals are split because a hex escape takes in every hex digit that follows: "\xA9"
    // and "es" written together would read the e as part of the number.
    for (const Row& r : {Row{"/d/Donn\xC3\xA9"
                             "es \xC3\xA9l\xC3\xA8ves/r\xC3\xA9sultats.tb4",
                             "Data File:  /d/Donn\xE9"
                             "es \xE9l\xE8ves/r\xE9sultats.tb4\r\n"},
                         Row{"/d/\xC5\x81\xC3\xB3"
                             "d\xC5\xBA/K\xC3\xBC"
                             "che.tb4",
                             "Data File:  /d/?\xF3"
                             "d?/K\xFC"
                             "che.tb4\r\n"}}) {
        SCOPED_TRACE(r.path);
        const std::string text =
            BuildCodebookFileText(builder, f, r.path, {Var("REGION")}, settings);
        // Cuts the text after its first line feed, so the line end is compared too.
        EXPECT_EQ(text.substr(0, text.find('\n') + 1), r.line);
    }
    const fs::path folder = dir /
                            "\xC3\x9C"
                            "bung \xC5\x81\xC3\xB3"
                            "d\xC5\xBA";
    fs::create_directory(folder);
    reporter.Clear();
    ASSERT_TRUE(SaveCodebookFile((folder / "libro.txt").string(), "Data File:  x\r\n"));
    // Looks the file up under its UTF-8 name, so a name converted to the code page on the way to
    // the disk would fail here.
    EXPECT_TRUE(fs::is_regular_file(folder / "libro.txt"));
    // In the message a letter the code page lacks is not turned into a question mark. Its code
    // point is written between the bytes 81 and 8D, as in U+0141, so the name stays complete,
    // while the other accented letters are single bytes.
    EXPECT_EQ(reporter.Texts(),
              std::vector<std::string>{"Codebook Saved to File\r\n" + dir.Path().string() +
                                       "/\xDC"
                                       "bung \x81U+0141\x8D\xF3"
                                       "d\x81U+017A\x8D/libro.txt"});
}

TEST_F(CodebookEntryTest, PlainEntriesWhenNoDistributionIsWanted) {
    OpenSample(dir, "STATES.tb4", f);
    settings.showFrequencies = 0;
    settings.showPercents = 0;
    StoreCaseSource source(f);
    CodebookBuilder builder(f, source, setup, settings, nullptr);
    // The empty path stands for a data set that has no file yet and gives "(new file)" in the
    // first line.
    const std::string text =
        BuildCodebookFileText(builder, f, "", {Var("REGION"), Var("INCOME")}, settings);
    // REGION lists its four categories after its range. INCOME ends at its range line, marked
    // "(open)", with no list, and no blank lines follow the last entry.
    EXPECT_EQ(text,
              "Data File:  (new file)\r\n\r\n"
              "3) REGION\r\nCensus region\r\nRANGE: 1 to 4\r\n\r\n"
              "1) Northeast\r\n2) South\r\n3) N Central\r\n4) West\r\n\r\n\r\n\r\n"
              "6) INCOME\r\nPer capita income, 1974 (dollars)\r\nRANGE: 3098 to 6315  (open)\r\n");
}

TEST_F(CodebookEntryTest, AFailedSaveSaysWhyAndLeavesNoFile) {
    const std::string text = "Data File:  x\r\n\r\n" + std::string(100000, 'x');
    // A full disk.
    const fs::path target = dir / "full.txt";
    // A count of 0 makes the very first write fail with the disk-full error; -1 switches the
    // failure off again.
    BinFile::InjectWriteFailureAfter(0, ENOSPC);
    EXPECT_FALSE(SaveCodebookFile(target.string(), text));
    BinFile::InjectWriteFailureAfter(-1);
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{std::string(kDiskFullMessage)});
    // The folder must be empty, so neither a partly written target nor a temporary file may stay
    // behind.
    EXPECT_TRUE(fs::is_empty(dir.Path()));
    // A folder where no file can be made.
    reporter.Clear();
    const fs::path folder = dir / "locked";
    fs::create_directory(folder);
    // Where the folder cannot be made read-only the save would succeed, so the rest of the test is
    // skipped.
    if (!SetFolderReadOnly(folder, true)) GTEST_SKIP() << "no read-only folder here";
    // The result is kept and checked after the folder is writable again. A check that stopped the
    // test earlier would leave a folder that cannot be cleaned up.
    const bool saved = SaveCodebookFile((folder / "codebook.txt").string(), text);
    SetFolderReadOnly(folder, false);
    EXPECT_FALSE(saved);
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{std::string(kWriteProtectedMessage)});
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(CodebookEntryTest, LargeRowChoicesCountAsAThousandRows) {
    OpenSample(dir, "STATES.tb4", f);
    const int frost = Var("FROST");  // 0 decimals, more than 100 categories
    struct Case {
        std::int16_t choice;
        bool table;
    };
    // Choices 2, 3 and 4 allow enough rows for a table of FROST. 0 and 1 do not, and 9, which lies
    // outside the choices, falls back to the summary as well.
    for (const Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, true},
                         Case{4, true}, Case{9, false}}) {
        SCOPED_TRACE(c.choice);
        settings.maxRowsChoice = c.choice;
        const CodebookEntry e = Build(frost);
        // The first column heading tells the two forms apart: "Freq." in a table, "N" in a
        // summary.
        EXPECT_EQ(e.table.colHeadings[0], c.table ? "Freq." : "N");
        if (!c.table) continue;
        // One row per value: the headings are the values themselves, one apart.
        VarInfo info;
        GetVarInfo(f, info, frost);
        setup.omitEmpty = 0;
        const CodebookEntry all = Build(frost);
        // With empty categories shown there is a row for each category and one for TOTAL. No
        // Missing rows are added, as they would make the number larger.
        EXPECT_EQ(all.table.rows, info.numCategories + 1);
        // Row 0 is the minimum, so row 1 must be the minimum plus one, printed in eight places
        // without decimals.
        EXPECT_EQ(all.table.rowHeadings[1],
                  CFormat("%8.0f", static_cast<double>(info.minimum) + 1));
        setup.omitEmpty = 1;
    }
}

TEST_F(CodebookEntryTest, PageBreakRule) {
    struct Case {
        int left;
        int needed;
        bool newPage;
    };
    // A new page starts when fewer lines are left than the entry needs, but 20 lines are enough
    // for a longer one: 19 left for 25 breaks and 20 left for 25 does not, while an entry of 10
    // breaks at 9 and fits at 10.
    for (const Case c : {Case{19, 25, true}, Case{20, 25, false}, Case{24, 25, false},
                         Case{9, 10, true}, Case{10, 10, false}, Case{0, 3, true}}) {
        EXPECT_EQ(CodebookStartsNewPage(c.left, c.needed), c.newPage) << c.left << " " << c.needed;
    }
    EXPECT_EQ(CodebookLinesNeeded(130, true, 10, true), 2 + 3 + 12);
    EXPECT_EQ(CodebookLinesNeeded(59, false, 10, false), 8);
    EXPECT_EQ(CodebookLinesNeeded(0, false, 5, true), 8 + 6);
}

TEST(CodebookRulesTest, DecimalBoxesRangesAndChanges) {
    for (const char* ok : {"0", "4"}) {
        // Starts outside the accepted range of 0 to 4, so the check below proves that the value
        // was written.
        std::int16_t d = -1;
        EXPECT_TRUE(ParseCodebookDecimals(ok, d)) << ok;
        EXPECT_EQ(d, ok[0] - '0');
    }
    for (const char* bad : {"5", "", "12", " 1", "a"}) {
        // Refused input must leave the caller's value alone, so the 7 is still there afterwards.
        // Two digits, a blank in front and an empty box are refused like a letter.
        std::int16_t d = 7;
        EXPECT_FALSE(ParseCodebookDecimals(bad, d)) << bad;
        EXPECT_EQ(d, 7);
    }
    // A range typed backwards is put in order: from 9 to 4 becomes 4 to 9 and is not an error.
    CodebookRange r = CheckCodebookRange("9", "4", 18);
    EXPECT_EQ(r.badBox, 0);
    EXPECT_EQ(r.first, 4);
    EXPECT_EQ(r.last, 9);
    // Both ends are outside 1 to 18, and the first box is the one reported.
    r = CheckCodebookRange("0", "40", 18);
    EXPECT_EQ(r.badBox, 1);
    EXPECT_EQ(r.message, "Range 'from' must be between 1 and 18");
    // Text that is no number gets the same message as a number out of range, here for the second
    // box.
    r = CheckCodebookRange("3", "abc", 18);
    EXPECT_EQ(r.badBox, 2);
    EXPECT_EQ(r.message, "Range 'to' must be between 1 and 18");

    CodebookSettings s;
    // Opening the dialog and changing nothing must not count as a change.
    EXPECT_FALSE(CodebookSettingsChanged(s, CodebookSettingsForDialog(s)));
    s.maxRowsChoice = 3;
    const CodebookSettings shown = CodebookSettingsForDialog(s);
    // The dialog has no place for choice 3 and shows 0 instead. Accepting it as shown is therefore
    // a change, even if the user touched nothing.
    EXPECT_EQ(shown.maxRowsChoice, 0);
    EXPECT_TRUE(CodebookSettingsChanged(s, shown));
}

}  // namespace
}  // namespace tb::test
