// Merging files: variables of the same name reconciled by kind and range, the kept union
// written as a new data set with every file's cases in list order, and that data set handed to
// the document untitled.
#include <gtest/gtest.h>

#include <map>

#include "shell/DocumentFixture.h"
#include "fileops/export/ExportTestData.h"
#include "fileops/FileOpsFixture.h"
#include "datastore/Bytes.h"
#include "datastore/CaseReaders.h"
#include "datastore/CaseWriters.h"
#include "datastore/CategoryLabels.h"
#include "datastore/Invariants.h"
#include "datastore/NameCache.h"
#include "datastore/VarTexts.h"
#include "datastore/VarWriter.h"
#include "fileops/import/ImportedValues.h"
#include "fileops/merge/MergeSheet.h"
#include "fileops/merge/MergeWizardRules.h"
#include "fileops/newfile/NewFileRules.h"
#include "platform/Progress.h"
#include "platform/ReplaceFile.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

constexpr float M = kMissing;

class CancelWhile final : public ProgressSink {
public:
    explicit CancelWhile(std::string phase) : phase_(std::move(phase)) {}
    void Start(long, std::string_view caption) override { current_ = caption; }
    int Step(long) override { return cancelled_ = current_ == phase_; }
    bool Cancelled() const override { return cancelled_; }
    void Finish() override {}

private:
    std::string phase_, current_;
    bool cancelled_ = false;
};

class MergeTest : public DocumentTest {
protected:
    fs::path Path(const std::string& name) { return dir / (name + ".tb4"); }

    // The merged data set, made by the sheet over the files.
    void Merge(std::vector<std::string> names, MergeKeep keep,
               MergeRanges ranges = MergeRanges::Exact) {
        sheet = MergeSheet{};
        for (const auto& n : names) sheet.files.push_back(Path(n));
        sheet.keep = keep;
        sheet.ranges = ranges;
        ASSERT_EQ(sheet.BuildVariableUnion(), 1) << reporter.Last();
        merged.Init();
        ASSERT_EQ(sheet.MakeMergedFile(merged, NoProgress()), 1) << reporter.Last();
        ASSERT_EQ(merged.LoadNameCache(), 0);
        EXPECT_TRUE(CheckInvariants(merged).empty());
    }

    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (int n = 1; n <= merged.header.NumVars(); ++n) {
            std::string name;
            GetVarName(merged, n, name);
            out.push_back(name);
        }
        return out;
    }

    std::vector<float> Values(int n) {
        VarInfo info;
        EXPECT_EQ(GetVarInfo(merged, info, n), 0);
        std::vector<float> out(static_cast<std::size_t>(merged.header.NumCases()));
        EXPECT_EQ(GetCaseFloats(merged, info, 1, merged.header.NumCases(), out), 1);
        return out;
    }

    VarRecord Record(int n) {
        VarInfo info;
        VarRecord rec;
        EXPECT_EQ(GetVarRecord(merged, info, rec, n), 0);
        return rec;
    }

    MergeSheet sheet;
    DataSetFile merged;
};

// AGE coded 1-5 in one file and 1-9 in the other: exact ranges keep them apart, close ranges
// merge them.
TEST_F(MergeTest, AgeOfTwoRangesByKeepRuleAndRangeMode) {
    MakeFile(Path("A"), 2, {{"AGE", Coded(1, 5), {1, 5}}, {"ID", Coded(1, 9), {1, 2}}});
    MakeFile(Path("B"), 3, {{"AGE", Coded(1, 9), {9, 2, 7}}, {"ID", Coded(1, 9), {3, 4, 5}}});
    const struct {
        const char* name;
        MergeKeep keep;
        MergeRanges ranges;
        std::vector<std::string> names;
        std::vector<float> age;  // empty: AGE dropped
        float maximum = 0;
    } cases[] = {
        {"exact, at least two", MergeKeep::AtLeastTwo, MergeRanges::Exact, {"ID"}, {}},
        {"exact, one file",
         MergeKeep::OneFile,
         MergeRanges::Exact,
         {"AGE", "ID"},
         {1, 5, M, M, M},
         5},
        {"close, at least two",
         MergeKeep::AtLeastTwo,
         MergeRanges::Close,
         {"AGE", "ID"},
         {1, 5, 9, 2, 7},
         9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Merge({"A", "B"}, c.keep, c.ranges);
        EXPECT_EQ(Names(), c.names);
        EXPECT_EQ(merged.header.NumCases(), 5);
        EXPECT_EQ(Values(static_cast<int>(c.names.size())), (std::vector<float>{1, 2, 3, 4, 5}));
        if (c.age.empty()) continue;
        EXPECT_EQ(Values(1), c.age);
        EXPECT_EQ(Record(1).maximum, c.maximum);
        EXPECT_EQ(Record(1).numCategories, c.maximum);
    }
}

// The class files of tests/fileops/data as class_reference.py reads them: per class (A, B)
// its pupils, and per column its figures ("T": width, present; "N": decimals, low, high,
// present).
struct ClassFigures {
    std::map<std::string, int> pupils;
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> columns;
    std::string Of(const std::string& tag, const std::string& column, std::size_t field) const {
        return columns.at({tag, column}).at(field);
    }
    int Present(const std::string& tag, const std::string& column) const {
        return std::stoi(columns.at({tag, column}).back());
    }
    std::string Range(const std::string& tag, const std::string& column) const {
        return Of(tag, column, 1) + "-" + Of(tag, column, 2);
    }
};

ClassFigures ReadClassFigures() {
    ClassFigures out;
    for (const auto& row : ReferenceRows("tests/fileops/data/class_reference.txt")) {
        if (row[0] == "F") out.pupils[row[1]] = std::stoi(row[2]);
        if (row[0] == "T" || row[0] == "N")
            out.columns[{row[1], row[2]}] = std::vector<std::string>(row.begin() + 3, row.end());
    }
    return out;
}

// Two classes imported from their CSVs: NAME as wide as each class's longest name, AGE
// written whole in one class and with a decimal in the other. Their NAME and AGE do not match,
// so the merge leaves them out or empties the second class's values: with each setting the
// list names both with the files and why, in the figures an outside reader finds in the CSVs,
// and what keeps them; SEX and SCORE, alike in both, are not named. With ONE FILE the merged
// file holds what the list says: the second class's names blank and ages missing.
TEST_F(MergeTest, ClassVariablesLeftOutOrEmptiedAreNamedWithTheFilesAndWhy) {
    const ClassFigures ref = ReadClassFigures();
    const fs::path data = SourceDir() / "tests/fileops/data";
    const std::string a = "5e A.tb4", b = "5e B Lef\xe8vre.tb4";
    ImportCsv(data / "class_a.csv", dir / "5e A.tb4");
    ImportCsv(data / "class_b.csv", dir / PathFromText(b));
    const std::string both = a + " and " + b + " define it differently (";
    const std::string nameWhy =
        both + "text widths " + ref.Of("A", "NAME", 0) + " and " + ref.Of("B", "NAME", 0) + ")";
    const std::string ageWhy = both + "decimals " + ref.Of("A", "AGE", 0) + " and " +
                               ref.Of("B", "AGE", 0) + "; ranges " + ref.Range("A", "AGE") +
                               " and " + ref.Range("B", "AGE");
    const std::string alike = "  To keep it, make its definitions alike (Define & Edit Variables).";
    const int casesB = ref.pupils.at("B");
    const struct {
        const char* name;
        MergeKeep keep;
        MergeRanges ranges;
        std::vector<std::string> lines;
    } rows[] = {
        {"all files, exact",
         MergeKeep::AllFiles,
         MergeRanges::Exact,
         {"* NAME is left out: " + nameWhy +
              ", so it is in 1 of 2 files as one variable, and the setting asks for both files." +
              alike,
          "* AGE is left out: " + ageWhy +
              "), so it is in 1 of 2 files as one variable, and the setting asks for both "
              "files." +
              alike}},
        {"at least two, close",
         MergeKeep::AtLeastTwo,
         MergeRanges::Close,
         {"* NAME is left out: " + nameWhy +
              ", so it is in 1 of 2 files as one variable, and the setting asks for at least 2 "
              "files." +
              alike,
          "* AGE is left out: " + ageWhy +
              ", too far apart for \"close\" ranges), so it is in 1 of 2 files as one variable, "
              "and the setting asks for at least 2 files." +
              alike}},
        {"one file, exact",
         MergeKeep::OneFile,
         MergeRanges::Exact,
         {"* NAME: the " + std::to_string(casesB) + " cases of " + b +
              " will be blank, because " + nameWhy +
              ".  To keep their values, make its definitions alike (Define & Edit Variables).",
          "* AGE: the " + std::to_string(casesB) + " cases of " + b +
              " will be Missing Data, because " + ageWhy +
              ").  To keep their values, make its definitions alike (Define & Edit "
              "Variables)."}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Merge({"5e A", "5e B Lef\xc3\xa8vre"}, r.keep, r.ranges);  // as the file system spells it
        std::string want = "Variables left out or emptied:  2";
        for (const auto& line : r.lines) want += "\r\n" + line;
        EXPECT_EQ(MergeLossText(sheet), want);
        EXPECT_EQ(Names(), r.keep == MergeKeep::OneFile
                               ? (std::vector<std::string>{"NAME", "AGE", "SEX", "SCORE"})
                               : (std::vector<std::string>{"SEX", "SCORE"}));
    }

    // ONE FILE: the values the list says are lost are the second class's, and only those.
    const int casesA = ref.pupils.at("A");
    ASSERT_EQ(merged.header.NumCases(), casesA + casesB);
    const auto present = [&](int v, int from, int to) {
        int n = 0;
        VarInfo info;
        EXPECT_EQ(GetVarInfo(merged, info, v), 0);
        for (int c = from; c <= to; ++c) {
            if (info.kind == static_cast<int>(StorageKind::FixedText))
                n += StoredText(merged, info, c).empty() ? 0 : 1;
            else
                n += IsMissing(Values(v)[static_cast<std::size_t>(c - 1)]) ? 0 : 1;
        }
        return n;
    };
    const int last = casesA + casesB;
    EXPECT_EQ(present(1, 1, casesA), ref.Present("A", "NAME"));
    EXPECT_EQ(present(2, 1, casesA), ref.Present("A", "AGE"));
    EXPECT_EQ(present(1, casesA + 1, last), 0);
    EXPECT_EQ(present(2, casesA + 1, last), 0);
    EXPECT_EQ(present(3, casesA + 1, last), ref.Present("B", "SEX"));
    EXPECT_EQ(present(4, casesA + 1, last), ref.Present("B", "SCORE"));
    EXPECT_EQ(StoredText(merged, 1, 1), "L\xe9" "a M\xfcller");
}

// Each way two definitions of a name can differ, as the list words it; and a file without the
// variable, which a setting rather than a definition keeps out.
TEST(MergeRules, DefinitionDifferencesAreWordedWithBothValues) {
    const auto decimals = [](VarRecord r, int d) {
        r.width = d;
        return r;
    };
    const struct {
        const char* name;
        VarRecord first, other;
        MergeRanges ranges;
        std::string text;
    } rows[] = {
        {"text widths", Text(StorageKind::FixedText, 17), Text(StorageKind::FixedText, 14),
         MergeRanges::Exact, "text widths 17 and 14"},
        {"text and number", Text(StorageKind::FixedText, 4), Coded(1, 9), MergeRanges::Exact,
         "types text and 4-bit codes"},
        {"date formats", Text(StorageKind::DateText, 10, 1), Text(StorageKind::DateText, 4, 3),
         MergeRanges::Exact, "date formats MM/DD/YYYY and YYYY"},
        {"checked ranges", Coded(1, 5), Coded(1, 9), MergeRanges::Exact, "ranges 1-5 and 1-9"},
        {"negative range", Coded(-3, 3, StorageKind::Float32), Coded(-2, 3, StorageKind::Float32),
         MergeRanges::Exact, "ranges -3 to 3 and -2 to 3"},
        {"decimals only", decimals(Coded(0, 20, StorageKind::Float32, -1), 1),
         decimals(Coded(0, 20, StorageKind::Float32, -1), 2), MergeRanges::Exact,
         "decimals 1 and 2"},
        {"close too far", Coded(1, 10), Coded(1, 20, StorageKind::Code8), MergeRanges::Close,
         "ranges 1-10 and 1-20, too far apart for \"close\" ranges"},
        {"precision and float", Coded(0, 9, StorageKind::Float64, -1),
         Coded(0, 9, StorageKind::Float32, -1), MergeRanges::Exact,
         "types precision numbers and numbers"},
        {"codes of two sizes", Coded(1, 9), Coded(1, 9, StorageKind::Code8), MergeRanges::Exact,
         "stored as 4-bit codes and 8-bit codes"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(MergeDefinitionDifference(r.first, r.other, r.ranges), r.text);
    }
}

// A variable of one file among three, one of two and one whose ranges are close: each is named
// with what keeps it, and the list names every such variable, however many (here 40).
TEST_F(MergeTest, VariablesMissingFromFilesAndManyOfThemAreEachNamed) {
    std::vector<Var> many;
    std::vector<Var> others;
    for (int i = 1; i <= 40; ++i) {
        many.push_back({"Q" + std::to_string(i), Coded(1, 5), {1, 2}});
        others.push_back({"Q" + std::to_string(i), Coded(1, 9), {3, 4}});
    }
    many.push_back({"ONLY", Coded(1, 5), {1, 2}});
    many.push_back({"TWO", Coded(1, 5), {1, 2}});
    others.push_back({"TWO", Coded(1, 5), {1, 2}});
    MakeFile(Path("A"), 2, many);
    MakeFile(Path("B"), 2, others);
    MakeFile(Path("C"), 2, {{"Z", Coded(1, 5), {1, 2}}});
    const auto unite = [&](std::vector<std::string> names) {
        sheet = MergeSheet{};
        for (const auto& n : names) sheet.files.push_back(Path(n));
        sheet.keep = MergeKeep::AllFiles;
        ASSERT_EQ(sheet.BuildVariableUnion(), 1) << reporter.Last();
    };
    unite({"A", "B", "C"});
    const std::string text = MergeLossText(sheet);
    EXPECT_EQ(text.rfind("Variables left out or emptied:  43\r\n", 0), 0u) << text;
    for (int i = 1; i <= 40; ++i) {
        EXPECT_NE(text.find("* Q" + std::to_string(i) +
                            " is left out: A.tb4 and B.tb4 define it differently (ranges 1-5 "
                            "and 1-9); it is not in C.tb4, so it is in 1 of 3 files as one "
                            "variable, and the setting asks for all 3 files.  To keep it, choose "
                            "'AT LEAST TWO' in Step 2, and make its definitions alike (Define & "
                            "Edit Variables) or accept \"close\" ranges in Step 2.\r\n"),
                  std::string::npos)
            << i;
    }
    EXPECT_NE(text.find("* ONLY is left out: it is not in B.tb4, C.tb4, so it is in 1 of 3 files, "
                        "and the setting asks for all 3 files.  To keep it, choose 'ONE FILE' in "
                        "Step 2.\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("* TWO is left out: it is not in C.tb4, so it is in 2 of 3 files, and the "
                        "setting asks for all 3 files.  To keep it, choose 'AT LEAST TWO' in Step "
                        "2.\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("* Z is left out: it is not in A.tb4, B.tb4, so it is in 1 of 3 files"),
              std::string::npos);
    // Where the list cannot scroll, the first few are named and the rest counted.
    const std::string few = MergeLossText(sheet, 2);
    EXPECT_EQ(few.rfind("Variables left out or emptied:  43\r\n* Q1 is left out: ", 0), 0u) << few;
    EXPECT_NE(few.find("\r\n* Q2 is left out: "), std::string::npos);
    EXPECT_EQ(few.find("Q3"), std::string::npos);
    EXPECT_EQ(few.substr(few.size() - 18), "\r\n... and 41 more.");

    // Files whose definitions agree: nothing to name.
    MakeFile(Path("D"), 2, {{"Z", Coded(1, 5), {3, 4}}});
    unite({"C", "D"});
    EXPECT_EQ(MergeLossText(sheet), "");
}

// Two classes' files of one name, each in a folder of its year: the list tells them apart by
// their paths as the file system spells them; a name of its own stays a name.
TEST_F(MergeTest, FilesOfOneNameInTwoFoldersAreNamedByTheirPaths) {
    const fs::path first = dir / "2024" / "notes.tb4";
    const fs::path second = dir / "2025 Lef\xc3\xa8vre" / "notes.tb4";  // UTF-8, as on disk
    const fs::path third = dir / "2025 Lef\xc3\xa8vre" / "retard.tb4";
    for (const fs::path& p : {first, second}) fs::create_directories(p.parent_path());
    MakeFile(first, 2, {{"NAME", Text(StorageKind::FixedText, 10), {}, {"Anna", "Ben"}}});
    MakeFile(second, 1, {{"NAME", Text(StorageKind::FixedText, 14), {}, {"Zo\xe9 Lambert"}}});
    MakeFile(third, 1, {{"NAME", Text(StorageKind::FixedText, 12), {}, {"Axel"}}});
    sheet = MergeSheet{};
    sheet.files = {first, second, third};
    sheet.keep = MergeKeep::AllFiles;
    ASSERT_EQ(sheet.BuildVariableUnion(), 1) << reporter.Last();
    const std::string text = MergeLossText(sheet);
    const std::string a = PathShown(first), b = PathShown(second);
    EXPECT_NE(text.find("* NAME is left out: " + a + " and " + b +
                        " define it differently (text widths 10 and 14); " + a +
                        " and retard.tb4 define it differently (text widths 10 and 12), so it "
                        "is in 1 of 3 files as one variable"),
              std::string::npos)
        << text;
}

TEST(MergeRules, CloseRuleLimitsAndWidening) {
    const struct {
        float entryMin, entryCount, incomingMin, incomingCount;
        MergeMatch match;
    } cases[] = {
        {1, 10, 1, 19, MergeMatch::Close},  {1, 10, 1, 20, MergeMatch::None},
        {1, 11, 1, 110, MergeMatch::Close}, {1, 11, 1, 111, MergeMatch::None},
        {0, 5, 1, 5, MergeMatch::None},  // different minima never merge
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.incomingCount);
        const VarRecord entry =
            Coded(c.entryMin, c.entryMin + c.entryCount - 1, StorageKind::Float32);
        const VarRecord incoming =
            Coded(c.incomingMin, c.incomingMin + c.incomingCount - 1, StorageKind::Float32);
        EXPECT_EQ(MatchDescriptors(entry, incoming, MergeRanges::Close), c.match);
        EXPECT_EQ(MatchDescriptors(entry, incoming, MergeRanges::Exact), MergeMatch::None);
    }

    // An open range widens; a missing minimum stays missing.
    VarRecord open = Coded(M, 10, StorageKind::Float32, -1);
    WidenRange(open, Coded(-5, 50, StorageKind::Float32));
    EXPECT_TRUE(IsMissing(open.minimum));
    EXPECT_EQ(open.maximum, 50);
    EXPECT_EQ(open.foundMin, -5);  // the alternative range takes the incoming one's
    EXPECT_EQ(open.numCategories, 56);

    // Codes that cannot hold the widened range take a wider kind.
    VarRecord codes = Coded(1, 5);
    WidenRange(codes, Coded(1, 20));
    EXPECT_EQ(codes.kind, static_cast<int>(StorageKind::Code8));
    WidenRange(codes, Coded(1, 300, StorageKind::Code8));
    EXPECT_EQ(codes.kind, static_cast<int>(StorageKind::Float32));
}

// A widened range keeps every value: 4-bit codes of 1-9 merged with codes of 1-18, which 4-bit
// codes cannot hold.
TEST_F(MergeTest, ValuesBeyondTheFirstFilesCodesSurvive) {
    MakeFile(Path("A"), 2, {{"Q", Coded(1, 9), {1, 9}}});
    MakeFile(Path("B"), 2, {{"Q", Coded(1, 18, StorageKind::Code8), {18, 12}}});
    Merge({"A", "B"}, MergeKeep::AllFiles, MergeRanges::Close);
    EXPECT_EQ(Record(1).kind, static_cast<int>(StorageKind::Code8));
    EXPECT_EQ(Values(1), (std::vector<float>{1, 9, 18, 12}));
}

// A variable of one decimal merged by "close" ranges into the first file's definition, which
// holds fewer: what the merged file does to the second file's values (rounds them where it
// stores whole numbers, shows them rounded where it keeps them, empties those its codes cannot
// hold) is what the list says, with the file and how many, before anything is made; where
// ranges must be exact, the advice to accept close ones says what they round. A variable
// whose first file holds the finer decimals changes nothing and is not named.
TEST_F(MergeTest, WhatCloseRangesRoundOrEmptyIsNamedWithTheFileAndCount) {
    const auto dec = [](VarRecord r, int d) {
        r.width = d;
        return r;
    };
    const std::string changeHead = "Variables whose values \"close\" ranges change:  1\r\n* Q: ";
    const std::string changeTail =
        ", for the merged variable takes its definition from A.tb4.  To keep every value as it "
        "is, make its definitions alike (Define & Edit Variables).";
    const struct {
        const char* name;
        VarRecord first, second;
        std::vector<float> a, b;
        std::vector<float> merged;  // the second file's values in the merged file
        std::string change;         // "" : nothing named
        std::string advice;         // the same, said of accepting close ranges
    } rows[] = {
        {"8-bit codes and one decimal",
         Coded(0, 40, StorageKind::Code8),
         dec(Coded(0, 40, StorageKind::Float32, -1), 1),
         {0, 40},
         {12.5f, 3, M, 39.5f},
         {13, 3, M, 40},
         "round 2 values of B.tb4 to whole numbers",
         "rounds 2 values of B.tb4 to whole numbers"},
        {"4-bit codes",
         Coded(1, 9),
         dec(Coded(1, 9, StorageKind::Float32, -1), 1),
         {1, 9},
         {2.5f, 9, 7.2f},
         {3, 9, 7},
         "round 2 values of B.tb4 to whole numbers",
         "rounds 2 values of B.tb4 to whole numbers"},
        {"negative values",
         Coded(-10, 10, StorageKind::Code8),
         dec(Coded(-10, 10, StorageKind::Float32, -1), 1),
         {-10, 10},
         {-2.3f, -0.7f, -4, M},
         {-2, -1, -4, M},
         "round 2 values of B.tb4 to whole numbers",
         "rounds 2 values of B.tb4 to whole numbers"},
        {"16-bit whole numbers",
         Coded(0, 1000, StorageKind::Int16),
         dec(Coded(0, 1000, StorageKind::Float32, -1), 1),
         {0, 1000},
         {250.4f, 999},
         {250, 999},
         "round 1 value of B.tb4 to whole numbers",
         "rounds 1 value of B.tb4 to whole numbers"},
        {"numbers of no decimals",
         Coded(0, 1000, StorageKind::Float32, -1),
         dec(Coded(0, 1000, StorageKind::Float32, -1), 1),
         {0, 1000},
         {80.5f, 77, 91.5f},
         {80.5f, 77, 91.5f},
         "show 2 values of B.tb4 rounded to whole numbers",
         "shows 2 values of B.tb4 rounded to whole numbers"},
        {"one decimal and two",
         dec(Coded(0, 100, StorageKind::Float32, -1), 1),
         dec(Coded(0, 100, StorageKind::Float32, -1), 2),
         {0.5f, 100},
         {12.25f, 12.5f, 3.1f},
         {12.25f, 12.5f, 3.1f},
         "show 1 value of B.tb4 rounded to 1 decimal",
         "shows 1 value of B.tb4 rounded to 1 decimal"},
        {"beyond its own range",
         Coded(0, 40, StorageKind::Code8),
         dec(Coded(0, 40, StorageKind::Float32, -1), 1),
         {0, 40},
         {300, 20.5f, 20},
         {M, 21, 20},
         "round 1 value of B.tb4 to whole numbers and make 1 value of B.tb4 Missing Data "
         "(beyond what its type holds)",
         "rounds 1 value of B.tb4 to whole numbers and makes 1 value of B.tb4 Missing Data "
         "(beyond what its type holds)"},
        {"the finer decimals first",
         dec(Coded(0, 40, StorageKind::Float32, -1), 1),
         Coded(0, 40, StorageKind::Code8),
         {0.5f, 40},
         {3, 39},
         {3, 39},
         "",
         ""},
        {"whole values of one decimal",
         Coded(0, 40, StorageKind::Code8),
         dec(Coded(0, 40, StorageKind::Float32, -1), 1),
         {0, 40},
         {M, 4, 40},
         {M, 4, 40},
         "",
         ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        MakeFile(Path("A"), static_cast<int>(r.a.size()), {{"Q", r.first, r.a}});
        MakeFile(Path("B"), static_cast<int>(r.b.size()), {{"Q", r.second, r.b}});
        Merge({"A", "B"}, MergeKeep::AtLeastTwo, MergeRanges::Close);
        ASSERT_EQ(Names(), std::vector<std::string>{"Q"});
        std::vector<float> want = r.a;
        want.insert(want.end(), r.merged.begin(), r.merged.end());
        EXPECT_EQ(Values(1), want);
        EXPECT_EQ(MergeLossText(sheet),
                  r.change.empty() ? "" : changeHead + "\"close\" ranges " + r.change + changeTail);
        // Exact ranges leave the second file's values out; the advice to accept close ones
        // says what they would change.
        Merge({"A", "B"}, MergeKeep::OneFile, MergeRanges::Exact);
        const std::string text = MergeLossText(sheet);
        EXPECT_NE(text.find("accept \"close\" ranges in Step 2" +
                            (r.advice.empty() ? std::string(".") : ", which " + r.advice + ".")),
                  std::string::npos)
            << text;
    }
}

// The progress dialog carries the merge's caption from its first step to its last.
TEST_F(MergeTest, TheProgressDialogIsCaptionedMergeTabulorFiles) {
    RecordingProgress shown;
    MakeFile(Path("A"), 2, {{"Q", Coded(1, 9), {1, 9}}});
    MakeFile(Path("B"), 2, {{"Q", Coded(1, 9), {2, 3}}});
    sheet.files = {Path("A"), Path("B")};
    sheet.keep = MergeKeep::AllFiles;
    ASSERT_EQ(sheet.BuildVariableUnion(), 1) << reporter.Last();
    ASSERT_EQ(sheet.MakeMergedFile(merged, shown), 1) << reporter.Last();
    // The phases keep the caption: it names the dialog from the first step to the last.
    EXPECT_EQ(shown.captions, std::vector<std::string>{"Merge Tabulor Files"});
    EXPECT_EQ(shown.phases, (std::vector<std::string>{"Writing Variable Definitions",
                                                      "Adding Empty Cases", "Merging Case Data"}));
    ASSERT_FALSE(shown.texts.empty());
    EXPECT_EQ(shown.texts.front(), "Creating New File");
}

TEST_F(MergeTest, NamesByExactCaseAndAllFilesOfThree) {
    MakeFile(Path("A"), 1, {{"Age", Coded(1, 5), {1}}, {"X", Coded(1, 5), {2}}});
    MakeFile(Path("B"), 1, {{"AGE", Coded(1, 5), {3}}, {"X", Coded(1, 5), {4}}});
    MakeFile(Path("C"), 1, {{"AGE", Coded(1, 5), {5}}, {"X", Coded(1, 5), {1}}});
    Merge({"A", "B", "C"}, MergeKeep::AllFiles);
    EXPECT_EQ(Names(), std::vector<std::string>{"X"});  // AGE is in two files only
    EXPECT_EQ(Values(1), (std::vector<float>{2, 4, 1}));
    Merge({"A", "B", "C"}, MergeKeep::OneFile);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Age", "X", "AGE"}));
    EXPECT_EQ(Values(3), (std::vector<float>{M, 3, 5}));
}

TEST_F(MergeTest, TwoDigitYearDatesJoinFourDigitOnes) {
    MakeFile(Path("A"), 2,
             {{"BORN", Text(StorageKind::DateText, 8, 2), {}, {"03/15/97", "12/01/50"}}});
    MakeFile(Path("B"), 1, {{"BORN", Text(StorageKind::DateText, 10, 1), {}, {"07/04/2001"}}});
    Merge({"A", "B"}, MergeKeep::AllFiles);
    const VarRecord r = Record(1);
    EXPECT_EQ(r.width, 10);
    EXPECT_EQ(r.numCategories, 1);
    VarInfo info;
    ASSERT_EQ(GetVarInfo(merged, info, 1), 0);
    std::vector<char> texts(33);
    ASSERT_EQ(GetAlphaCase(merged, info, 1, 3, texts, false), 1);
    EXPECT_EQ(std::string(texts.data(), 30), "03/15/199712/01/195007/04/2001");
}

TEST_F(MergeTest, LabelsAndDescriptionComeFromTheFirstFile) {
    MakeFile(Path("A"), 1,
             {{"SEX", Coded(1, 2), {2}, {}, {1, 2}, {"Male", "Female"}, "Sex of person"}});
    MakeFile(Path("B"), 1, {{"SEX", Coded(1, 2), {1}, {}, {1, 2}, {"M", "F"}, "other"}});
    Merge({"A", "B"}, MergeKeep::AllFiles);
    VarInfo info;
    ASSERT_EQ(GetVarInfo(merged, info, 1), 0);
    std::vector<std::string> slots;
    ASSERT_EQ(GetCategoryLabels(merged, info, slots, 100, false), 0);
    EXPECT_EQ(slots[1], "Male");
    EXPECT_EQ(slots[2], "Female");
    std::string description;
    GetVarLabel(merged, info, description, 2000);
    EXPECT_EQ(description, "Sex of person");
}

// Every file's cases count, in list order, even a file that gives no variable; the merged
// data set becomes the document's, untitled and modified.
TEST_F(MergeTest, TheDocumentGetsEveryCaseUntitled) {
    MakeFile(Path("A"), 2, {{"X", Coded(1, 9), {1, 2}}});
    MakeFile(Path("B"), 30, {{"Y", Coded(1, 9), std::vector<float>(30, 7)}});
    MakeFile(Path("C"), 1, {{"X", Coded(1, 9), {3}}});
    sheet.files = {Path("A"), Path("B"), Path("C")};
    sheet.keep = MergeKeep::AtLeastTwo;
    ASSERT_EQ(sheet.BuildVariableUnion(), 1);
    EXPECT_EQ(sheet.totalCases, 33);
    ASSERT_EQ(sheet.CreateMergedFile(doc, NoProgress()), 1) << reporter.Last();
    EXPECT_EQ(doc.title, "Untitled");
    // The window is told of the new path with the title already "Untitled", never the
    // working file's temporary name.
    ASSERT_FALSE(ui.changes.empty());
    EXPECT_EQ(ui.changes.back().title, "Untitled");
    EXPECT_FALSE(ui.changes.back().recent);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.dataSet.needsNewName, 1);
    EXPECT_EQ(doc.dataSet.header.AllowedTasks(), kNewFileAllowedTasks);
    EXPECT_TRUE(doc.dataSet.sourcePath.empty());
    ASSERT_EQ(doc.dataSet.header.NumCases(), 33);
    VarInfo info;
    ASSERT_EQ(GetVarInfo(doc.dataSet, info, 1), 0);
    std::vector<float> x(33);
    ASSERT_EQ(GetCaseFloats(doc.dataSet, info, 1, 33, x), 1);
    EXPECT_EQ(x[0], 1);
    EXPECT_EQ(x[1], 2);
    EXPECT_TRUE(IsMissing(x[2]));
    EXPECT_EQ(x[32], 3);
    EXPECT_EQ(TempFiles().size(), 1u);
}

TEST_F(MergeTest, CancellingOrFailingLeavesNoFileAndNoDataSet) {
    MakeFile(Path("A"), 2,
             {{"X", Coded(1, 9), {1, 2}},
              {"Y", Coded(1, 9), {1, 2}},
              {"Z", Coded(1, 9), {1, 2}},
              {"W", Coded(1, 9), {1, 2}}});
    sheet.files = {Path("A"), Path("A")};
    sheet.keep = MergeKeep::AllFiles;
    ASSERT_EQ(sheet.BuildVariableUnion(), 1);
    CancelWhile cancel("Merging Case Data");
    EXPECT_EQ(sheet.CreateMergedFile(doc, cancel), 0);
    EXPECT_EQ(doc.dataSet.open, 0);
    EXPECT_TRUE(TempFiles().empty());

    // Unreadable and survey/test sources are refused by name.
    sheet.files = {Path("A"), Path("gone")};
    EXPECT_EQ(sheet.BuildVariableUnion(), 0);
    EXPECT_EQ(reporter.Last(), "Could not open the file '" + Path("gone").string() +
                                   "': No such file or directory.");
}

// A source whose counts its size cannot hold is refused by name and damage when the union is
// built: nothing is merged, no work file is made.
TEST_F(MergeTest, SourcesWhoseCountsExceedTheirSizeAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        std::int32_t cases, slots;  // written at header 0 and 4 (0: unchanged)
        std::string problem;
    };
    const std::vector<Case> cases = {
        {"more cases than slots", 1000, 0, "1000 cases and 0 free slots exceed the case capacity"},
        {"five million cases", 5'000'000, 5'000'000, "the case capacity 5000000 does not fit"},
        {"largest case count", 2147483647, 0, "2147483647 cases and 0 free slots exceed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        MakeFile(Path("A"), 2, {{"X", Coded(1, 9), {1, 2}}});
        MakeFile(Path("B"), 2, {{"X", Coded(1, 9), {3, 4}}});
        auto bytes = ReadBytes(Path("B"));
        le::PutI32(&bytes[0], c.cases);
        if (c.slots) le::PutI32(&bytes[4], c.slots);
        WriteBytes(Path("B"), bytes);
        sheet = MergeSheet{};
        sheet.files = {Path("A"), Path("B")};
        sheet.keep = MergeKeep::OneFile;
        EXPECT_EQ(sheet.BuildVariableUnion(), 0);
        const std::string start =
            "Could not open the file '" + Path("B").string() + "': the file is damaged (";
        EXPECT_EQ(reporter.Last().rfind(start, 0), 0u) << reporter.Last();
        EXPECT_NE(reporter.Last().find(c.problem), std::string::npos) << reporter.Last();
        EXPECT_EQ(doc.dataSet.open, 0);
        EXPECT_TRUE(TempFiles().empty());
    }
}

}  // namespace
}  // namespace tb::test
