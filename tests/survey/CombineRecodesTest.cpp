// A class's test scored by Combine, a pass band made in the results file by the recode language
// and by Collapse, and then pupils added to it by a second Combine: what the new and the
// replaced cases get in the variables made after the first run. The scores and bands come from
// tests/survey/combine_band_reference.py, the recodes over all cases from
// tests/survey/combine_all_cases_reference.py.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CombineFixture.h"
#include "DataSetMaker.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/Invariants.h"
#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "platform/BinFile.h"
#include "platform/CNumber.h"
#include "platform/RecordingReporter.h"
#include "platform/Reporter.h"
#include "recode/AllCasesRecodes.h"
#include "recode/RecodeCustom.h"
#include "recode/RecodeExecutor.h"
#include "recode/RecodeLanguage.h"
#include "recode/RecodeLinkCheck.h"
#include "recode/collapse/CollapseCommit.h"
#include "recode/collapse/CollapseRange.h"
#include "recode/wizards/CustomRules.h"
#include "recode/wizards/GuidedRules.h"
#include "recode/wizards/RecodeCommit.h"
#include "support/FileTesting.h"
#include "support/TestSupport.h"
#include "survey/CombineResponses.h"

namespace fs = std::filesystem;

namespace tb {
namespace {

using namespace combinetest;

struct Reference {
    std::string percent;    // "% Correct" to 1 decimal
    std::string band;       // the recode language's band
    std::string collapsed;  // Collapse's band
};

std::map<std::string, Reference> References() {
    std::ifstream in(test::SourceDir() / "tests/survey/combine_band_reference.txt");
    std::map<std::string, Reference> out;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string id;
        Reference r;
        if (fields >> id >> r.percent >> r.band >> r.collapsed) out[id] = r;
    }
    return out;
}

// Each run's values of each recode over all cases, case by case ("." missing), as
// combine_all_cases_reference.py gives them: [run][variable].
std::map<std::string, std::map<std::string, std::vector<std::string>>> AllCasesReference() {
    std::ifstream in(test::SourceDir() / "tests/survey/combine_all_cases_reference.txt");
    std::map<std::string, std::map<std::string, std::vector<std::string>>> out;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string run, variable;
        if (!(fields >> run >> variable)) continue;
        auto& values = out[run][variable];
        for (std::string v; fields >> v;) values.push_back(v);
    }
    return out;
}

// The pupils' answers, as the reference script has them.
const std::map<std::string, std::string>& Records() {
    static const std::map<std::string, std::string> records = {
        {"P01", Record("P01", "3", "1,0,1,2", "2.5", "\"apple\"")},
        {"P02", Record("P02", "2", "1,0,0,1", "2.5", "\"pear\"")},
        {"P03", Record("P03", "3", "0,1,1,2", "2.4", "")},
        {"P04", Record("P04", "3", "1,1,1,3", "2.54", "\"APPLE\"")},
        {"P05", Record("P05", "5", ",,,", "", "\"apple\"")},
        {"P06", Record("P06", "3", "1,0,1,2", "2.6", "\"apple\"")},
        {"P03b", Record("P03", "3", "1,0,1,2", "2.5", "\"apple\"")},
    };
    return records;
}

class FixedClock final : public RecodeClock {
public:
    std::int64_t Seconds() const override { return 4242; }
};

std::string Fixed(const std::string& number, int decimals) {
    if (number == ".") return number;
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(decimals);
    out << std::stod(number);
    return out.str();
}

class CombineRecodesTest : public ::testing::Test {
protected:
    test::ScratchDir scratch;
    fs::path dir;  // the teacher's folder of one run of the test
    RecordingReporter rep;
    ScopedReporter scope{rep};
    DataSetFile survey;
    const std::map<std::string, Reference> ref = References();

    void SetUp() override { ASSERT_EQ(ref.size(), 7u) << "the reference output is missing"; }
    // A new folder with the test file QUIZ.tb4 in it, opened.
    void NewFolder(const std::string& name) {
        dir = scratch / name;
        fs::create_directories(dir);
        survey.file.Close();
        MakeSurvey(dir / "QUIZ.tb4", {.entryType = 1});
        OpenDataSet(dir / "QUIZ.tb4", survey);
    }
    void Write(const std::string& folder, const std::string& pupil, int age) {
        const fs::path file = dir / folder / (pupil + ".tbo");
        WriteResponse(file, Records().at(pupil));
        SetAge(file, age);
    }
    std::string Pattern(const std::string& folder) const {
        return (dir / folder).string() + "/*.tbo";
    }

    // The results file class.tb4 opened for writing, with its names.
    void OpenResults(DataSetFile& f) {
        f.Init();
        ASSERT_TRUE(f.file.Open(dir / "class.tb4", BinFile::Mode::ReadWrite));
        ASSERT_EQ(f.ReadHeader(), 0);
        ASSERT_EQ(f.LoadNameCache(), 0);
    }

    // r's target becomes variable `name` after the last, its recode kept with it.
    static void KeptAfterTheLast(const DataSetFile& f, RecodeInfo& r, const std::string& name,
                                 const std::string& description) {
        r.target.name = name;
        r.target.description = description;
        r.targetVar = f.header.NumVars() + 1;
        r.insertVariable = 1;
        r.saveRecode = 1;
    }

    // A numeric variable `name` made by the recode language from `statement` and kept with
    // its recode, its range minimum..maximum with `decimals`, after the last variable.
    void AddCustomRecode(DataSetFile& f, const std::string& name, const std::string& description,
                         const std::string& statement, float minimum, float maximum,
                         int decimals) {
        RecodeInfo r;
        r.SetKind(kRecodeCustom);
        auto& c = *r.Payload<CustomRecodeInfo>();
        c.statement = StatementForStore(statement);
        c.variableType = 0;
        c.lineCount = CountRecodeLines(c.statement);
        const NumericStorage s = CustomNumericStorage(minimum, maximum, decimals, false);
        r.target.record.kind = s.kind;
        r.target.record.width = decimals;
        r.target.record.minimum = minimum;
        r.target.record.maximum = maximum;
        r.target.record.rangeCheck = s.rangeCheck;
        r.target.record.numCategories = s.numCategories;
        KeptAfterTheLast(f, r, name, description);
        CaseMatrix selection;
        selection.Clear();
        r.selection = &selection;
        FixedClock clock;
        ASSERT_EQ(CompileCustomRecode(f, r, selection, true, clock), 0) << rep.Last();
        ASSERT_EQ(CommitRecode(f, r, selection), 1) << rep.Last();
    }

    // The variable `c` describes, made by its guided wizard on `source` (0 for none, a trend)
    // after the last variable.
    void AddAllCasesRecode(DataSetFile& f, const test::AllCasesRecode& c, std::int32_t source) {
        const std::int32_t kind = c.kind;
        RecodeInfo r;
        r.SetKind(kind);
        c.choose(r);
        SetFloatTarget(r.target.record, c.decimals);
        KeptAfterTheLast(f, r, c.name, c.name);
        CaseMatrix selection;
        selection.Clear();
        if (source > 0) {
            ASSERT_EQ(GetVarInfo(f, selection.vars[1], source), 0);
            selection.listed = 1;
        }
        r.selection = &selection;
        // The statistics the wizard works out before its commit.
        if (kind == kRecodeRank) {
            ASSERT_TRUE(RankRecode(f, r, source));
        }
        if (kind == kRecodeZScore) {
            ASSERT_TRUE(ComputeTransformStats(f, r, source));
        }
        ASSERT_EQ(CommitRecode(f, r, selection), 1) << rep.Last();
    }

    // The first week: P01 ... P05 combined and saved as class.tb4, where the teacher then makes
    // BAND (the recode language, kept) and CBAND (Collapse, which keeps no recode) from
    // "% Correct".
    void MakeResults() {
        for (int i = 1; i <= 5; ++i) Write("week1", "P0" + std::to_string(i), 10 * i);
        {
            CombineEngine e(survey, 1);
            e.namePattern = Pattern("week1");
            ASSERT_EQ(e.Run(), 1) << rep.Last();
            ASSERT_EQ(e.SaveCombined(dir / "class.tb4"), 1) << rep.Last();
        }
        DataSetFile f;
        ASSERT_NO_FATAL_FAILURE(OpenResults(f));
        const std::int32_t percent = FindVarInNameCache(f, "% Correct", false);
        ASSERT_GT(percent, 0);

        ASSERT_NO_FATAL_FAILURE(AddCustomRecode(
            f, "BAND", "Passed", "IF \"% Correct\" GE 60 THEN 1\nIF \"% Correct\" LT 60 THEN 0",
            0, 1, 0));

        CollapseRanges ranges;
        const std::vector<CollapseRangeRow> rows = {{"1", "Fail", "0", "59.9"},
                                                    {"2", "Pass", "60", "100"}};
        ASSERT_EQ(ValidateCollapseRanges(rows, ranges), 0);
        VarInfo source;
        ASSERT_EQ(GetVarInfo(f, source, percent), 0);
        ASSERT_GT(CommitCollapse(f, CollapseRangeTarget(ranges, "CBAND", "Collapsed"), source,
                                 ranges.payload),
                  0)
            << rep.Last();
        ASSERT_EQ(f.WriteHeader(), 0);
        f.file.Close();
        rep.Clear();
    }

    // Every value of each case, by its identifier.
    static std::map<std::string, std::vector<std::string>> Cases(DataSetFile& f) {
        std::map<std::string, std::vector<std::string>> out;
        for (int k = 1; k <= f.header.NumCases(); ++k) {
            const auto values = CaseValues(f, k);
            out[values.at(0)] = values;
        }
        return out;
    }
    static std::vector<std::string> Ids(DataSetFile& f) {
        std::vector<std::string> ids;
        for (int k = 1; k <= f.header.NumCases(); ++k) ids.push_back(CaseValues(f, k).at(0));
        return ids;
    }
};

// The bands of the first week stand as the reference has them (the fixture is sound).
TEST_F(CombineRecodesTest, TheFirstWeeksBandsEqualTheReference) {
    NewFolder("class");
    ASSERT_NO_FATAL_FAILURE(MakeResults());
    DataSetFile f;
    OpenDataSet(dir / "class.tb4", f);
    const std::int32_t percent = FindVarInNameCache(f, "% Correct", false);
    const std::int32_t band = FindVarInNameCache(f, "BAND", false);
    const std::int32_t cband = FindVarInNameCache(f, "CBAND", false);
    ASSERT_EQ(band, percent + 1);
    ASSERT_EQ(cband, percent + 2);
    for (const auto& [id, values] : Cases(f)) {
        SCOPED_TRACE(id);
        const Reference& want = ref.at(id);
        EXPECT_EQ(Fixed(values.at(static_cast<std::size_t>(percent - 1)), 1), want.percent);
        EXPECT_EQ(Fixed(values.at(static_cast<std::size_t>(band - 1)), 0), want.band);
        EXPECT_EQ(Fixed(values.at(static_cast<std::size_t>(cband - 1)), 0), want.collapsed);
    }
}

// A second Combine adds the late pupil (and, keeping the last response, takes a pupil's second
// try): the band the recode language made is worked out for every case it wrote, as data entry
// works it out; the collapsed band, which has no recode, is left empty for the new case, kept
// for the replaced one, and named. A recode that cannot be run leaves the new case's value
// empty and is named too. The cases from the first week keep every value.
TEST_F(CombineRecodesTest, CasesAddedLaterGetTheirRecodedBandOrAreToldWhy) {
    struct Case {
        const char* name;
        std::vector<std::string> files;  // pupils of the second week's folder
        std::int32_t mode;
        bool bandCannotRun;
        std::map<std::string, std::string> answersOf;  // case -> pupil whose answers it holds
        std::vector<std::string> lines;
    };
    const std::string collapsedNew =
        "Not worked out for the 1 new case (left empty), no recode to work it out from: CBAND.";
    const std::vector<Case> cases = {
        {"the late pupil with the others again, keeping the first",
         {"P01", "P02", "P03", "P04", "P05", "P06"},
         1,
         false,
         {{"P06", "P06"}},
         {collapsedNew}},
        {"the late pupil alone, no checking", {"P06"}, 0, false, {{"P06", "P06"}}, {collapsedNew}},
        {"a second try and the late pupil, keeping the last",
         {"P03b", "P06"},
         2,
         false,
         {{"P03", "P03b"}, {"P06", "P06"}},
         {"Not worked out for the 1 new case (left empty) and the 1 replaced case (kept as it "
          "was), no recode to work it out from: CBAND."}},
        {"a band whose recode cannot run",
         {"P06"},
         0,
         true,
         {{"P06", "P06"}},
         {"Not worked out for the 1 new case (left empty), the recode could not be run: BAND.",
          collapsedNew}},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewFolder("class" + std::to_string(++run));
        ASSERT_NO_FATAL_FAILURE(MakeResults());
        std::map<std::string, std::vector<std::string>> before;
        std::int32_t band = 0, cband = 0;
        {
            DataSetFile f;
            OpenDataSet(dir / "class.tb4", f);
            before = Cases(f);
            band = FindVarInNameCache(f, "BAND", false);
            cband = FindVarInNameCache(f, "CBAND", false);
        }
        if (c.bandCannotRun) {
            // A recode kind no stored recode has (a macro is never kept).
            DataSetFile f;
            f.Init();
            ASSERT_TRUE(f.file.Open(dir / "class.tb4", BinFile::Mode::ReadWrite));
            ASSERT_EQ(f.ReadHeader(), 0);
            VarInfo info;
            VarRecord rec;
            ASSERT_EQ(GetVarRecord(f, info, rec, band), 0);
            rec.recodeKind = kRecodeMacro;
            std::uint8_t bytes[VarRecord::kBytes];
            rec.Encode(bytes);
            ASSERT_EQ(PutFixedRecord(f, kDescriptorArea, bytes, band), 1);
            f.file.Close();
        }
        int age = 1000;
        for (const std::string& pupil : c.files) Write("week2", pupil, age += 10);

        CombineEngine e(survey, 1);
        e.namePattern = Pattern("week2");
        e.createNew = 0;
        e.existingFile = dir / "class.tb4";
        e.duplicateMode = c.mode;
        ASSERT_EQ(e.Run(), 1) << rep.Last();

        EXPECT_EQ(Ids(e.combined),
                  (std::vector<std::string>{"P01", "P02", "P03", "P04", "P05", "P06"}));
        const auto after = Cases(e.combined);
        const std::int32_t percent = band - 1;
        for (const auto& [id, values] : after) {
            SCOPED_TRACE(id);
            const auto written = c.answersOf.find(id);
            if (written == c.answersOf.end()) {
                EXPECT_EQ(values, before.at(id));  // untouched
                continue;
            }
            const Reference& want = ref.at(written->second);
            EXPECT_EQ(Fixed(values.at(static_cast<std::size_t>(percent - 1)), 1), want.percent);
            EXPECT_EQ(Fixed(values.at(static_cast<std::size_t>(band - 1)), 0),
                      c.bandCannotRun ? "." : want.band);
            // Collapse's band: empty for a new case, as it was for a replaced one.
            const bool isNew = before.count(id) == 0;
            EXPECT_EQ(values.at(static_cast<std::size_t>(cband - 1)),
                      isNew ? "." : before.at(id).at(static_cast<std::size_t>(cband - 1)));
        }
        std::vector<std::string> notWorkedOut;
        for (const std::string& line : e.SkippedLines())
            if (line.rfind("Not worked out", 0) == 0) notWorkedOut.push_back(line);
        EXPECT_EQ(notWorkedOut, c.lines);
        EXPECT_NE(e.SummaryText().find(c.lines.front()), std::string::npos);
        EXPECT_TRUE(CheckInvariants(e.combined).empty());
        if (!c.bandCannotRun) {
            EXPECT_TRUE(CheckRecodeLinks(e.combined).empty());
        }
    }
}

// Ranks, a percentile, z-scores and time recodes of "% Correct" in the results file are worked
// out again over every case after a second Combine, the last case too, whether it is a pupil
// added or one replaced by a second try.
TEST_F(CombineRecodesTest, RecodesOverAllCasesReachTheLastCase) {
    const auto want = AllCasesReference();
    std::vector<test::AllCasesRecode> recodes = test::AllCasesRecodes();
    for (test::AllCasesRecode& r : recodes)
        if (r.decimals < 0) r.decimals = 1;  // those of "% Correct"
    struct Run {
        const char* name;  // as the reference names it
        std::vector<std::string> files;
        std::int32_t mode;
    };
    const std::vector<Run> runs = {
        {"late", {"P06"}, 0},
        {"retry", {"P03b", "P06"}, 2},
        {"lastRetried", {"P05b"}, 2},
    };
    int folder = 0;
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        NewFolder("class" + std::to_string(++folder));
        ASSERT_NO_FATAL_FAILURE(MakeResults());
        {
            DataSetFile f;
            ASSERT_NO_FATAL_FAILURE(OpenResults(f));
            const std::int32_t percent = FindVarInNameCache(f, "% Correct", false);
            VarInfo info;
            ASSERT_EQ(GetVarInfo(f, info, percent), 0);
            ASSERT_EQ(info.width, 1);  // the decimals of the lag and the difference
            for (const test::AllCasesRecode& c : recodes)
                ASSERT_NO_FATAL_FAILURE(AddAllCasesRecode(f, c, c.onSource ? percent : 0));
            ASSERT_EQ(f.WriteHeader(), 0);
            f.file.Close();
            rep.Clear();
        }
        int age = 1000;
        for (const std::string& pupil : run.files) {
            const fs::path file = dir / "week2" / (pupil + ".tbo");
            // P05 answering again: the third colour wrong this time.
            WriteResponse(file, pupil == "P05b" ? Record("P05", "3", "1,0,0,1", "2.5", "\"apple\"")
                                                : Records().at(pupil));
            SetAge(file, age += 10);
        }
        CombineEngine e(survey, 1);
        e.namePattern = Pattern("week2");
        e.createNew = 0;
        e.existingFile = dir / "class.tb4";
        e.duplicateMode = run.mode;
        ASSERT_EQ(e.Run(), 1) << rep.Last();
        const std::int32_t cases = e.combined.header.NumCases();
        for (const test::AllCasesRecode& c : recodes) {
            SCOPED_TRACE(c.name);
            const std::int32_t v = FindVarInNameCache(e.combined, c.name, false);
            ASSERT_GT(v, 0);
            std::vector<std::string> got;
            for (int k = 1; k <= cases; ++k)
                got.push_back(Fixed(CaseValues(e.combined, k).at(static_cast<std::size_t>(v - 1)),
                                    c.decimals));
            EXPECT_EQ(got, want.at(run.name).at(c.name));
        }
        EXPECT_TRUE(CheckInvariants(e.combined).empty());
        EXPECT_TRUE(CheckRecodeLinks(e.combined).empty());
    }
}

// Three late pupils and a recode whose values need more than seven digits: the new cases are
// left empty in it and the user is told once, as a run over many cases tells it.
TEST_F(CombineRecodesTest, ARecodeProblemMetInEachNewCaseIsToldOnce) {
    NewFolder("class");
    ASSERT_NO_FATAL_FAILURE(MakeResults());
    std::int32_t big = 0;
    {
        DataSetFile f;
        ASSERT_NO_FATAL_FAILURE(OpenResults(f));
        ASSERT_NO_FATAL_FAILURE(AddCustomRecode(f, "BIG", "Scaled \xE9l\xE8ve",
                                                "\"% Correct\" * 100000", 0, 1e7f, 2));
        big = f.header.NumVars();
        ASSERT_EQ(f.WriteHeader(), 0);
        f.file.Close();
        rep.Clear();
    }
    Write("week2", "P06", 1000);
    for (const char* pupil : {"P07", "P08"}) {
        const fs::path file = dir / "week2" / (std::string(pupil) + ".tbo");
        WriteResponse(file, Record(pupil, "3", "1,0,1,2", "2.6", "\"apple\""));
        SetAge(file, 1100);
    }
    CombineEngine e(survey, 1);
    e.namePattern = Pattern("week2");
    e.createNew = 0;
    e.existingFile = dir / "class.tb4";
    ASSERT_EQ(e.Run(), 1) << rep.Last();
    ASSERT_EQ(e.combined.header.NumCases(), 8);
    for (int k = 6; k <= 8; ++k)
        EXPECT_EQ(CaseValues(e.combined, k).at(static_cast<std::size_t>(big - 1)), ".") << k;
    std::vector<std::string> told;
    for (const std::string& text : rep.Texts())
        if (text.find("more than 7 digits") != std::string::npos) told.push_back(text);
    EXPECT_EQ(told, std::vector<std::string>{CFormat(kSevenDigitsRunMessage, big)});
}

// A write that fails anywhere in the second Combine (the copy of the results file, the cases,
// the bands worked out, the descriptors) leaves the results file and the test file as they
// were, and the run says so; once the writes succeed the late pupil has his band.
TEST_F(CombineRecodesTest, AFailedWriteLeavesTheResultsFileAsItWas) {
    NewFolder("class");
    ASSERT_NO_FATAL_FAILURE(MakeResults());
    Write("week2", "P06", 1000);
    const auto results = test::ReadBytes(dir / "class.tb4");
    const auto quiz = test::ReadBytes(dir / "QUIZ.tb4");
    bool completed = false;
    for (long k = 0; k < 2000 && !completed; ++k) {
        SCOPED_TRACE("writes before the failure: " + std::to_string(k));
        rep.Clear();
        CombineEngine e(survey, 1);
        e.namePattern = Pattern("week2");
        e.createNew = 0;
        e.existingFile = dir / "class.tb4";
        BinFile::InjectWriteFailureAfter(k);
        const int ran = e.Run();
        BinFile::InjectWriteFailureAfter(-1);
        EXPECT_EQ(test::ReadBytes(dir / "class.tb4"), results);
        EXPECT_EQ(test::ReadBytes(dir / "QUIZ.tb4"), quiz);
        // A run that says nothing has written everything: the late pupil whole, with his band.
        if (!rep.Empty()) continue;
        completed = true;
        ASSERT_EQ(ran, 1);
        EXPECT_TRUE(CheckInvariants(e.combined).empty());
        const auto after = Cases(e.combined);
        ASSERT_EQ(after.count("P06"), 1u);
        const std::int32_t band = FindVarInNameCache(e.combined, "BAND", false);
        EXPECT_EQ(Fixed(after.at("P06").at(static_cast<std::size_t>(band - 1)), 0),
                  ref.at("P06").band);
        EXPECT_GT(k, 0) << "no write of the run was made to fail";
    }
    EXPECT_TRUE(completed);
    test::ClearInjectedFailures();
}

}  // namespace
}  // namespace tb
