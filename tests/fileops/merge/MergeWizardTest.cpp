// The merge wizard: Browse adds the chosen files in the order the list keeps, the pages refuse
// what cannot be merged and stay, Finish hands the merged data set to the document; and the
// chooser and the file list box it uses.
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <map>

#include "datastore/CaseReaders.h"
#include "datastore/CaseWriters.h"
#include "datastore/NameCache.h"
#include "datastore/VarWriter.h"
#include "dialogs/WizardRules.h"
#include "fileops/FileOpsFixture.h"
#include "fileops/merge/FileListBox.h"
#include "fileops/merge/MergeWizard.h"
#include "fileops/merge/MergeWizardRules.h"
#include "platform/Progress.h"
#include "platform/Text.h"
#include "shell/DlgControlIds.h"
#include "shell/DocumentFixture.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

// The table below compares whole vectors of paths, so the order of the names given here counts as
// much as the names. The paths are text only; no such files have to exist.
std::vector<fs::path> Paths(std::initializer_list<const char*> names) {
    std::vector<fs::path> out;
    for (const char* n : names) out.emplace_back(n);
    return out;
}

TEST(MergeWizardRules, BrowseOrderDuplicatesAndTheLimit) {
    // The chosen files are taken from the last to the first, so a, b, c is added as c, b, a. That
    // also decides which files win when places run short: with x listed and a limit of 3, two
    // places are free, c and b get them, a is dropped and tooMany is set. A duplicate is skipped
    // without using up the rest: a.tb4 against a listed A.TB4 sets the flag, and b.tb4 is still
    // added.
    const struct {
        const char* name;
        std::vector<fs::path> listed, chosen;
        int limit;
        std::vector<fs::path> added;
        bool tooMany, duplicates, oldFormat;
    } cases[] = {
        {"one", {}, Paths({"/d/a.tb4"}), 200, Paths({"/d/a.tb4"}), false, false, false},
        {"two swap",
         {},
         Paths({"/d/a.tb4", "/d/b.tb4"}),
         200,
         Paths({"/d/b.tb4", "/d/a.tb4"}),
         false,
         false,
         false},
        {"three: last first, first last",
         {},
         Paths({"/d/a", "/d/b", "/d/c"}),
         200,
         Paths({"/d/c", "/d/b", "/d/a"}),
         false,
         false,
         false},
        {"listed in another case", Paths({"/d/A.TB4"}), Paths({"/d/a.tb4", "/d/b.tb4"}), 200,
         Paths({"/d/b.tb4"}), false, true, false},
        {"chosen twice", {}, Paths({"/d/a", "/d/a"}), 200, Paths({"/d/a"}), false, true, false},
        {"old format", {}, Paths({"/d/old.TB3"}), 200, Paths({"/d/old.TB3"}), false, false, true},
        {"two free places of three", Paths({"/d/x"}), Paths({"/d/a", "/d/b", "/d/c"}), 3,
         Paths({"/d/c", "/d/b"}), true, false, false},
        {"full list", Paths({"/d/x"}), Paths({"/d/a"}), 1, {}, true, false, false},
    };
    // SCOPED_TRACE puts the row's name into a failure, which would otherwise show only the shared
    // line of the loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MergeBrowse b = MergeBrowseCandidates(c.listed, c.chosen, c.limit);
        EXPECT_EQ(b.added, c.added);
        EXPECT_EQ(b.tooMany, c.tooMany);
        EXPECT_EQ(b.duplicates, c.duplicates);
        EXPECT_EQ(b.oldFormat, c.oldFormat);
    }
    EXPECT_EQ(ListedFileName("/data/GSS 1998.tb4"), "GSS 1998.tb4");
    // The third line of the summary holds a single space, and the lines are parted by \r\n. The
    // wizard test further down expects this same layout from the label on the last page.
    EXPECT_EQ(MergeSummaryText(33, 2, 3),
              "Number of Cases:  33\r\nNumber of Variables:  2\r\n \r\nMerging 3 Files.");
    EXPECT_EQ(MergeWeightText(false, "W"), "");
    // rfind with a start of 0 can match only at the very beginning, so 0 means the text starts
    // with this sentence. What follows the sentence is left open. Without weighting the text is
    // empty even though a weight name is given.
    EXPECT_EQ(
        MergeWeightText(true, "WT").rfind("At least one file used a Weight variable (WT).  ", 0),
        0u);
}

TEST(WizardRules, HandlersNameThePageToGoTo) {
    // The first argument is the handler's answer: 0 goes one page in the direction of the third
    // argument, -1 stays, and a positive number is looked up among the template ids. So 427 gives
    // index 2, its place in the list, although the current page is 0. A result of -1 means there
    // is no page to go to, as with the unknown id 999 or a step back from page 0.
    const std::vector<int> ids{425, 426, 427};
    EXPECT_EQ(WizardTargetIndex(0, 0, +1, ids), 1);
    EXPECT_EQ(WizardTargetIndex(0, 2, +1, ids), -1);  // no page after the last
    EXPECT_EQ(WizardTargetIndex(0, 0, -1, ids), -1);
    EXPECT_EQ(WizardTargetIndex(-1, 1, +1, ids), -1);
    EXPECT_EQ(WizardTargetIndex(427, 0, +1, ids), 2);  // a page named by its template
    EXPECT_EQ(WizardTargetIndex(999, 0, +1, ids), -1);
}

// Writes a data set file with one Float32 variable and one case per value, by building it in a
// work file and copying the bytes to the path. An empty list of values gives a file that has the
// variable but no cases. A failed ASSERT here leaves only this helper, not the test that called
// it, so later steps of the test still run.
void MakeOneVariable(const fs::path& path, const std::string& name, std::vector<float> values) {
    DataSetFile f;
    f.Init();
    // The capacity is at least 3, so a file with no values still gets room for cases.
    f.header.SetCaseCapacity(std::max<int>(static_cast<int>(values.size()), 3));
    ASSERT_EQ(f.CreateWorkFile(), 0);
    ASSERT_EQ(f.LayOutNewFile(), 0);
    VarRecord r;
    r.number = 1;
    r.kind = static_cast<int>(StorageKind::Float32);
    r.rangeCheck = -1;
    // PutVariable is expected to answer 1, the number of the variable just added, whereas the
    // calls around it answer 0 when they succeed.
    ASSERT_EQ(PutVariable(f, r, name, "", 0, {}, {}, {}), 1);
    f.header.SetNumCases(static_cast<std::int32_t>(values.size()));
    VarInfo info;
    ASSERT_EQ(GetVarInfo(f, info, 1), 0);
    // With no values there is no case to write, and the count of 0 set above already describes the
    // file.
    if (!values.empty()) {
        ASSERT_EQ(PutCaseFloats(f, info, values, 1, static_cast<int>(values.size())), 0);
    }
    // The header goes into the work file before its bytes are read, so that the copy carries the
    // number of cases and the variable set above.
    ASSERT_EQ(f.WriteHeader(), 0);
    BinFile out;
    ASSERT_TRUE(out.Open(path, BinFile::Mode::Truncate));
    std::vector<char> bytes(static_cast<std::size_t>(f.file.Size()));
    ASSERT_TRUE(f.file.ReadAt(0, bytes.data(), bytes.size()));
    ASSERT_TRUE(out.WriteAt(0, bytes.data(), bytes.size()));
    // The name is copied out first because f.Init() starts the data set over; the work file is
    // removed only after that, so that each call leaves just the finished file behind.
    const fs::path work = f.workFileName;
    f.Init();
    fs::remove(work);
}

class MergeWizardTest : public DocumentTest {
protected:
    // Plays the user's Browse: the chooser answers with these paths instead of opening a dialog.
    // The lambda holds its own copy of them because the wizard keeps the chooser after this call
    // returns. Files end up listed in reverse, so a test that wants A before B passes B first.
    void Choose(std::vector<fs::path> paths) {
        wizard.SetFileChooser([paths] { return paths; });
        Page0()->Browse();
    }
    // The cast is unchecked, so this and Choose may be used only while the first page is the
    // active one.
    MergePage0* Page0() { return static_cast<MergePage0*>(wizard.ActivePage()); }
    QString LabelText(int id) { return ControlAs<QLabel>(&wizard, id)->text(); }

    MergeWizard wizard{doc, NoProgress()};
};

TEST_F(MergeWizardTest, FromTheFilesToTheMergedDataSet) {
    // X is in two files and Y in one, so no variable is in all three, and X alone is in at least
    // two. The cases add up to 2 + 1 + 1 = 4.
    MakeOneVariable(dir / "a.tb4", "X", {1, 2});
    MakeOneVariable(dir / "b.tb4", "X", {3});
    MakeOneVariable(dir / "c.tb4", "Y", {4});

    // One file is not enough.
    Choose({dir / "a.tb4"});
    wizard.Next();
    EXPECT_EQ(reporter.Last(), mergewiz::kNotEnough);
    EXPECT_EQ(wizard.ActiveIndex(), 0);

    // Taken from the end, c.tb4 is added after a.tb4, A.TB4 is passed over as already listed, and
    // b.tb4 comes last. The list is then a, c, b: the duplicate is reported, but the other files
    // are still added.
    Choose({dir / "b.tb4", dir / "A.TB4", dir / "c.tb4"});
    EXPECT_EQ(reporter.Last(), mergewiz::kDuplicates);
    ASSERT_EQ(Page0()->List()->count(), 3);
    EXPECT_EQ(Page0()->List()->item(1)->text(), "c.tb4");
    EXPECT_EQ(wizard.Engine().files.back(), dir / "b.tb4");  // the first chosen comes last

    // The settings start at AT LEAST TWO with exact ranges; ALL FILES keeps nothing.
    wizard.Next();
    ASSERT_EQ(wizard.ActiveIndex(), 1);
    EXPECT_TRUE(ControlAs<QRadioButton>(&wizard, 1162)->isChecked());
    EXPECT_TRUE(ControlAs<QRadioButton>(&wizard, 1164)->isChecked());
    // With ALL FILES neither X nor Y qualifies, so Next reports it and the page stays at index 1,
    // ready for another setting.
    ControlAs<QRadioButton>(&wizard, 1161)->setChecked(true);
    wizard.Next();
    EXPECT_EQ(reporter.Last(), mergewiz::kNoVariables);
    EXPECT_EQ(wizard.ActiveIndex(), 1);

    ControlAs<QRadioButton>(&wizard, 1162)->setChecked(true);
    wizard.Next();
    ASSERT_EQ(wizard.ActiveIndex(), 2);
    EXPECT_EQ(LabelText(MergePage2::kSummaryId),
              "Number of Cases:  4\r\nNumber of Variables:  1\r\n \r\nMerging 3 Files.");
    // The label about the old format stays hidden because all three files are .tb4.
    EXPECT_TRUE(ControlAs<QLabel>(&wizard, MergePage2::kTb3Id)->isHidden());

    // Back shows the last choice again.
    wizard.Back();
    EXPECT_TRUE(ControlAs<QRadioButton>(&wizard, 1162)->isChecked());
    wizard.Next();
    // The document is looked at only after Finish, which is the step that gives it the 4 merged
    // cases and the title of a data set not yet saved.
    wizard.Finish();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_EQ(doc.dataSet.header.NumCases(), 4);
    EXPECT_EQ(doc.title, "Untitled");
}

// Two classes imported from their CSVs, whose NAME widths and AGE decimals and ranges differ:
// with each setting the FINISHED page lists NAME and AGE with the files and the figures an
// outside reader finds in the CSVs (tests/fileops/data/class_reference.txt), before Finish;
// two files whose definitions agree get no list.
TEST_F(MergeWizardTest, TheFinishedPageNamesTheClassVariablesLeftOutOrEmptied) {
    // Keyed by class and variable, with the first three columns of the row cut off. For NAME,
    // element 0 is then the text width; for AGE, elements 0, 1 and 2 are the decimals and the low
    // and high end of the range. The F row of class B supplies its number of cases.
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> ref;
    std::string pupilsB;
    for (const auto& row : ReferenceRows("tests/fileops/data/class_reference.txt"))
        if (row[0] == "F" && row[1] == "B")
            pupilsB = row[2];
        else if (row[0] == "T" || row[0] == "N")
            ref[{row[1], row[2]}] = std::vector<std::string>(row.begin() + 3, row.end());
    const fs::path data = SourceDir() / "tests/fileops/data";
    ImportCsv(data / "class_a.csv", dir / "class A.tb4");
    ImportCsv(data / "class_b.csv", dir / "class B.tb4");
    Choose({dir / "class B.tb4", dir / "class A.tb4"});  // listed A, B
    wizard.Next();
    ASSERT_EQ(wizard.ActiveIndex(), 1);
    const QString name = QString::fromStdString("text widths " + ref.at({"A", "NAME"})[0] +
                                                " and " + ref.at({"B", "NAME"})[0]);
    const QString age = QString::fromStdString(
        "decimals " + ref.at({"A", "AGE"})[0] + " and " + ref.at({"B", "AGE"})[0] + "; ranges " +
        ref.at({"A", "AGE"})[1] + "-" + ref.at({"A", "AGE"})[2] + " and " +
        ref.at({"B", "AGE"})[1] + "-" + ref.at({"B", "AGE"})[2]);
    const std::string lost = "the " + pupilsB + " cases of class B.tb4 will be ";
    // With two files, ALL FILES and AT LEAST TWO ask for the same thing, so both leave out a
    // variable whose definitions differ. Radio 1163 keeps the variable as class A defines it, and
    // class B's cases lose their values: text becomes blank and numbers become Missing Data.
    const struct {
        int radio;
        std::string name, age;
    } rows[] = {
        {1161, "* NAME is left out: ", "* AGE is left out: "},
        {1162, "* NAME is left out: ", "* AGE is left out: "},
        {1163, "* NAME: " + lost + "blank", "* AGE: " + lost + "Missing Data"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.radio);
        ControlAs<QRadioButton>(&wizard, r.radio)->setChecked(true);
        wizard.Next();
        ASSERT_EQ(wizard.ActiveIndex(), 2) << reporter.Last();
        auto* list = ControlAs<QPlainTextEdit>(&wizard, MergePage2::kLossesId);
        ASSERT_NE(list, nullptr);
        EXPECT_FALSE(list->isHidden());
        const QStringList lines = list->toPlainText().split('\n');
        // One heading and one line for each of the two variables, NAME before AGE. The size is
        // asserted because the indexes below would run past the end of a shorter list.
        ASSERT_EQ(lines.size(), 3) << list->toPlainText().toStdString();
        EXPECT_EQ(lines[0].trimmed(), "Variables left out or emptied:  2");
        EXPECT_TRUE(lines[1].startsWith(QString::fromStdString(r.name))) << lines[1].toStdString();
        EXPECT_TRUE(lines[1].contains("class A.tb4 and class B.tb4 define it differently (" +
                                      name + ")"));
        EXPECT_TRUE(lines[2].startsWith(QString::fromStdString(r.age))) << lines[2].toStdString();
        EXPECT_TRUE(lines[2].contains(age)) << lines[2].toStdString();
        EXPECT_TRUE(lines[2].contains("make its definitions alike"));
        // Returns to the settings page, where the next round sets its radio button. After the last
        // round the choice is still 1163, and the Next below merges with it.
        wizard.Back();
    }
    wizard.Next();
    wizard.Finish();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);

    // Definitions that agree: no list.
    MergeWizard plain{doc, NoProgress()};
    MakeOneVariable(dir / "a.tb4", "X", {1, 2});
    MakeOneVariable(dir / "b.tb4", "X", {3});
    plain.SetFileChooser([&] { return std::vector<fs::path>{dir / "a.tb4", dir / "b.tb4"}; });
    static_cast<MergePage0*>(plain.ActivePage())->Browse();
    plain.Next();
    plain.Next();
    ASSERT_EQ(plain.ActiveIndex(), 2);
    EXPECT_TRUE(ControlAs<QPlainTextEdit>(&plain, MergePage2::kLossesId)->isHidden());
}

// Two classes' scores imported from their CSVs, SCORE written whole in one and with one decimal
// in the other (tests/fileops/data/scores_reference.txt). Exact ranges leave the second
// class's SCORE out, and the advice to accept close ranges says they round; with close ranges
// the FINISHED page names SCORE, the file and how many of its scores are rounded, before
// Finish, and the merged file holds them as said. Listed the other way round, the finer
// decimals come first and nothing is rounded or named.
TEST_F(MergeWizardTest, TheFinishedPageNamesTheScoresCloseRangesRound) {
    // F rows are filed under their class, the others under their own first column. So "A" and "B"
    // give the figures of the files, and "W" the row of expected scores.
    std::map<std::string, std::vector<std::string>> ref;
    for (const auto& row : ReferenceRows("tests/fileops/data/scores_reference.txt"))
        ref[row[0] == "F" ? row[1] : row[0]] = row;
    const std::string fractional = ref.at("B")[7];
    const fs::path data = SourceDir() / "tests/fileops/data";
    ImportCsv(data / "scores_a.csv", dir / "scores A.tb4");
    ImportCsv(data / "scores_b.csv", dir / "scores B.tb4");
    const QString rounds =
        QString::fromStdString("accept \"close\" ranges in Step 2, which rounds " + fractional +
                               " values of scores B.tb4 to whole numbers.");
    const QString named = QString::fromStdString(
        "Variables whose values \"close\" ranges change:  1\n* SCORE: \"close\" ranges round " +
        fractional +
        " values of scores B.tb4 to whole numbers, for the merged variable takes its definition "
        "from scores A.tb4.  To keep every value as it is, make its definitions alike (Define & "
        "Edit Variables).");
    // Both orders run through the same steps. Since Browse reverses the choice, {b, a} lists
    // scores A first and {a, b} lists scores B first; the first file listed gives the merged
    // variable its definition, and with it the decimals.
    for (const bool wholeFirst : {true, false}) {
        SCOPED_TRACE(wholeFirst);
        MergeWizard w{doc, NoProgress()};
        const fs::path a = dir / "scores A.tb4", b = dir / "scores B.tb4";
        w.SetFileChooser([&] { return wholeFirst ? std::vector{b, a} : std::vector{a, b}; });
        static_cast<MergePage0*>(w.ActivePage())->Browse();
        w.Next();
        w.Next();  // AT LEAST TWO, exact ranges
        ASSERT_EQ(w.ActiveIndex(), 2) << reporter.Last();
        // Reads the box anew at each call, because its text changes when the page is reached again
        // with close ranges.
        const auto list = [&] {
            return ControlAs<QPlainTextEdit>(&w, MergePage2::kLossesId)->toPlainText();
        };
        // SCORE is left out under exact ranges in both orders, but the advice warns of rounding
        // only when the whole-number file comes first.
        EXPECT_EQ(list().contains(rounds), wholeFirst) << list().toStdString();
        EXPECT_TRUE(list().contains("* SCORE is left out: ")) << list().toStdString();
        w.Back();
        ControlAs<QRadioButton>(&w, 1165)->setChecked(true);
        w.Next();
        ASSERT_EQ(w.ActiveIndex(), 2) << reporter.Last();
        EXPECT_EQ(list().contains(named), wholeFirst) << list().toStdString();
        EXPECT_FALSE(list().contains("SCORE is left out")) << list().toStdString();
        // A broader check than the one on the full sentence: with the finer decimals first, the
        // word must not turn up anywhere in the list.
        EXPECT_EQ(list().contains("round"), wholeFirst) << list().toStdString();
        w.Finish();
        ASSERT_EQ(w.result(), QDialog::Accepted);
        // The merged scores, class by class in list order, as the page said.
        int score = 0;
        // Variables are numbered from 1, so a score of 0 after the loop means that SCORE was not
        // found.
        for (int v = 1; v <= doc.dataSet.header.NumVars(); ++v) {
            std::string n;
            GetVarName(doc.dataSet, v, n);
            if (n == "SCORE") score = v;
        }
        ASSERT_GT(score, 0);
        VarInfo info;
        ASSERT_EQ(GetVarInfo(doc.dataSet, info, score), 0);
        const int cases = doc.dataSet.header.NumCases();
        std::vector<float> got(static_cast<std::size_t>(cases));
        ASSERT_EQ(GetCaseFloats(doc.dataSet, info, 1, cases, got), 1);
        const auto& whole = ref.at("W");
        // Element 0 of the W row is its letter, so the scores start at 1 and the row is one longer
        // than the number of cases. This keeps the index used below within the row.
        ASSERT_EQ(cases + 1, static_cast<int>(whole.size()));
        const int casesA = std::stoi(ref.at("A")[2]);
        int differ = 0;
        // The W row holds class A's scores first, then class B's, already rounded. With B listed
        // first the merged cases have to be mapped back. For example, with 5 cases of which 3 are
        // A's, merged cases 1 and 2 are rows 4 and 5, and cases 3 to 5 are rows 1 to 3.
        for (int k = 1; k <= cases; ++k) {
            // Listed B first, class B's scores come first and are kept as written.
            const int row =
                wholeFirst ? k : (k <= cases - casesA ? casesA + k : k - (cases - casesA));
            const std::string& want = whole[static_cast<std::size_t>(row)];
            const float v = got[static_cast<std::size_t>(k - 1)];
            // M marks a missing score, which must be missing in the merged file in either order.
            if (want == "M") {
                EXPECT_TRUE(IsMissing(v)) << k;
            } else if (wholeFirst) {
                EXPECT_EQ(v, std::stof(want)) << k;
            } else {
                // Adds 1 for each score that is not equal to its rounded form. The total must be
                // the number of fractional scores in the reference, which shows that those values
                // came through unrounded.
                differ += v != std::stof(want);
            }
        }
        if (!wholeFirst) {
            EXPECT_EQ(differ, std::stoi(fractional));  // kept with their decimals
        }
        // Both rounds share one document, so the merged data set is closed before the next wizard
        // starts.
        doc.CloseDataSet();
    }
}

// Every variable of two files left out because their ranges differ: the No Variables message
// names the first three with why and counts the others, as a box that cannot scroll must.
TEST_F(MergeWizardTest, VariablesLeftOutForTheirDefinitionsAreNamedWhenNoneIsKept) {
    std::vector<Var> first, second;
    // Seven variables are more than the three the message names, which leaves 7 - 3 = 4 for its
    // last line. The value 8 fits the range 1-9 but not 1-5, so the two definitions really do
    // disagree about the data.
    for (int i = 1; i <= 7; ++i) {
        first.push_back({"Q" + std::to_string(i), Coded(1, 5), {1, 2}});
        second.push_back({"Q" + std::to_string(i), Coded(1, 9), {8}});
    }
    MakeFile(dir / "a.tb4", 2, first);
    MakeFile(dir / "b.tb4", 1, second);
    Choose({dir / "b.tb4", dir / "a.tb4"});  // listed a, b
    wizard.Next();
    wizard.Next();  // AT LEAST TWO, exact ranges
    EXPECT_EQ(wizard.ActiveIndex(), 1);
    std::string want =
        "Merged file would have 0 variables.  If you are requiring variables to be present in 'AT "
        "LEAST TWO' files you might change to 'ONE FILE' instead.\r\n\r\nVariables left out or "
        "emptied:  7";
    for (int i = 1; i <= 3; ++i)
        want += "\r\n* Q" + std::to_string(i) +
                " is left out: a.tb4 and b.tb4 define it differently (ranges 1-5 and 1-9), so it "
                "is in 1 of 2 files as one variable, and the setting asks for at least 2 files.  "
                "To keep it, make its definitions alike (Define & Edit Variables) or accept "
                "\"close\" ranges in Step 2.";
    want += "\r\n... and 4 more.";
    // The whole text is compared, so the line breaks, the order Q1 to Q3 and the closing count all
    // have to match.
    EXPECT_EQ(reporter.Last(), want);
    EXPECT_EQ(reporter.Entries().back().caption, mergewiz::kNoVariablesCaption);
}

// Files named with letters of every kind (an accent the code page holds, one it lacks): the
// list of the FINISHED page and the No Variables message name them as the file system does.
TEST_F(MergeWizardTest, FilesAreNamedAsOnDiskWhateverTheirLetters) {
    // A hex escape runs on for as long as hex digits follow, so the letter after each one here
    // must not be one of a to f or a digit; otherwise the string has to be split.
    const std::string a = "5e A Lef\xc3\xa8vre.tb4", b = "5e B Dvo\xc5\x99\xc3\xa1k.tb4";  // UTF-8
    MakeFile(dir / a, 2, {{"NAME", Text(StorageKind::FixedText, 10), {}, {"Anna", "Ben"}}});
    // The name in the data is in a single-byte code page, unlike the UTF-8 file names. Its 11
    // characters would not fit the width of 10 in the first file.
    MakeFile(dir / b, 1, {{"NAME", Text(StorageKind::FixedText, 14), {}, {"Zo\xe9 Lambert"}}});
    Choose({dir / b, dir / a});  // listed A, B
    wizard.Next();
    wizard.Next();  // AT LEAST TWO: nothing is kept
    ASSERT_EQ(wizard.ActiveIndex(), 1);
    const std::string why = a + " and " + b + " define it differently (text widths 10 and 14)";
    // The expected names are UTF-8, so the reported message is converted before the search.
    EXPECT_NE(MessageTextToUtf8(reporter.Last()).find("* NAME is left out: " + why),
              std::string::npos)
        << reporter.Last();
    // Now NAME is kept with the first file's width of 10, and the one case of the second file is
    // announced as blank.
    ControlAs<QRadioButton>(&wizard, 1163)->setChecked(true);
    wizard.Next();
    ASSERT_EQ(wizard.ActiveIndex(), 2) << reporter.Last();
    const QString list = ControlAs<QPlainTextEdit>(&wizard, MergePage2::kLossesId)->toPlainText();
    EXPECT_TRUE(list.contains(QString::fromStdString("* NAME: the 1 case of " + b +
                                                     " will be blank, because " + why + ".")))
        << list.toStdString();
}

TEST_F(MergeWizardTest, FilesWithoutCasesAreRefused) {
    MakeOneVariable(dir / "a.tb4", "X", {});
    MakeOneVariable(dir / "b.tb4", "X", {});
    Choose({dir / "a.tb4", dir / "b.tb4"});
    wizard.Next();
    // X is in both files with one definition, so the variables give no cause to refuse. The total
    // of 0 cases is what stops Next, and the wizard stays on the settings page.
    ControlAs<QRadioButton>(&wizard, 1163)->setChecked(true);
    wizard.Next();
    EXPECT_EQ(reporter.Last(), mergewiz::kNoCases);
    EXPECT_EQ(wizard.ActiveIndex(), 1);
}

TEST(FileListBox, DeletingKeepsTheOwnersListInStep) {
    std::vector<fs::path> paths = Paths({"/a", "/b", "/c"});
    FileListBox list;
    // The box works on the owner's vector through this pointer, so the vector must outlive its use
    // here. The rows are added separately, in the same order, since row i has to stand for
    // paths[i].
    list.SetEntries(&paths);
    for (const auto& p : paths) list.addItem(QString::fromStdString(p.string()));

    // Rows were added but none was made current, so the call must leave both lists as they are.
    list.DeleteHighlighted();  // nothing highlighted
    EXPECT_EQ(paths.size(), 3u);

    list.setCurrentRow(0);
    // sendEvent delivers the key before it returns, so the event can live on the stack and the
    // result can be checked at once.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(&list, &del);
    EXPECT_EQ(paths, Paths({"/b", "/c"}));
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(0)->text(), "/b");

    // Row 1 is now /c, since /b moved up when /a went. Removing it shows that the rows and the
    // vector still match after the first deletion.
    list.setCurrentRow(1);
    list.DeleteHighlighted();
    EXPECT_EQ(paths, Paths({"/b"}));
    list.DeleteAll();
    EXPECT_TRUE(paths.empty());
    EXPECT_EQ(list.count(), 0);
}

TEST(CopyOrMergeDlg, EachButtonGivesItsChoice) {
    for (const auto& [id, choice] :
         {std::pair{CopyOrMergeDlg::kMergeId, 0}, std::pair{CopyOrMergeDlg::kCopyId, 1}}) {
        // A new dialog for each button, so that neither the result nor the choice can be left over
        // from the round before.
        CopyOrMergeDlg dlg;
        ControlAs<QPushButton>(&dlg, id)->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.Choice(), choice);
    }
    // The two flags enable Merge and Copy in that order: here Merge can be pressed and Copy is
    // greyed out.
    CopyOrMergeDlg mergeOnly(nullptr, true, false);
    EXPECT_FALSE(ControlAs<QPushButton>(&mergeOnly, CopyOrMergeDlg::kCopyId)->isEnabled());
    EXPECT_TRUE(ControlAs<QPushButton>(&mergeOnly, CopyOrMergeDlg::kMergeId)->isEnabled());
}

}  // namespace
}  // namespace tb::test
