// Subset File: the passing cases of the open data set, with all or chosen variables, written
// as a new data set that the document takes; the expected cases of STATES come from
// data/subset_expected.py over states.csv.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "datastore/CaseReaders.h"
#include "datastore/Invariants.h"
#include "datastore/OpenText.h"
#include "datastore/VarTexts.h"
#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "fileops/FileOpsFixture.h"
#include "fileops/export/ExportTestData.h"
#include "platform/CNumber.h"
#include "platform/FailureCause.h"
#include "platform/ReplaceFile.h"
#include "fileops/subset/SubsetFile.h"
#include "analyses/mapping/MapData.h"
#include "datastore/FixedAreaOps.h"
#include "settings/Folders.h"
#include "platform/Progress.h"
#include "platform/TempFiles.h"
#include "recode/RecodeEngine.h"
#include "recode/RecodeLinkCheck.h"
#include "shell/DocumentFixture.h"
#include "support/CrashRun.h"
#include "support/PeerProgram.h"
#include "shell/DocumentMessages.h"
#include "support/ReferenceCsv.h"
#include "shell/SaveReport.h"
#include "analyses/univariate/UnivarResult.h"
#include "datastore/StoreCaseSource.h"
#include "shell/AvailabilityChecks.h"
#include "shell/FrameCommands.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

using ::testing::HasSubstr;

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

class SubsetTest : public DocumentTest {
protected:
    void OpenStates() {
        fs::copy_file(fs::path(TABULOR_BINARY_DIR) / "resources/samples/STATES.tb4", data,
                      fs::copy_options::overwrite_existing);
        Open(data);
    }
    int Var(const std::string& name) { return VarNamed(name); }
    // Condition c over variable v: a range, or the categories `values` (a category condition).
    void Range(CaseMatrix& m, int c, int v, float low, float high) {
        Add(m, c, v);
        m.conditionKind[static_cast<std::size_t>(c)] = 0;
        m.rangeLow[static_cast<std::size_t>(c)] = low;
        m.rangeHigh[static_cast<std::size_t>(c)] = high;
    }
    void Categories(CaseMatrix& m, int c, int v, std::vector<float> values) {
        Add(m, c, v);
        m.conditionKind[static_cast<std::size_t>(c)] = 1;
        m.categorySense[static_cast<std::size_t>(c)] = 1;
        const float minimum = m.vars[static_cast<std::size_t>(c)].minimum;
        for (float x : values)
            m.categoryFlags[static_cast<std::size_t>(c)]
                           [static_cast<std::size_t>(x - std::trunc(minimum) + 1)] = 1;
    }
    void Add(CaseMatrix& m, int c, int v) {
        ASSERT_EQ(GetVarInfo(doc.dataSet, m.vars[static_cast<std::size_t>(c)], v), 0);
        m.listed = 0;
        m.firstCondition = 1;
        m.conditions = static_cast<std::int16_t>(c);
    }
    std::vector<std::string> Names(DataSetFile& f) {
        std::vector<std::string> out;
        for (int v = 1; v <= f.header.NumVars(); ++v) {
            std::string n;
            GetVarName(f, v, n);
            out.push_back(n);
        }
        return out;
    }
    std::vector<double> Values(DataSetFile& f, int v) {
        VarInfo info;
        EXPECT_EQ(GetVarInfo(f, info, v), 0);
        const int n = f.header.NumCases();
        std::vector<double> x(static_cast<std::size_t>(n));
        if (n > 0) {
            EXPECT_EQ(GetCase(f, info, 1, n, x), 1);
        }
        return x;
    }
    std::vector<std::string> Texts(DataSetFile& f, int v) {
        VarInfo info;
        EXPECT_EQ(GetVarInfo(f, info, v), 0);
        const int n = f.header.NumCases();
        std::vector<char> buf(static_cast<std::size_t>(n) * (info.width + 1) + 1);
        EXPECT_EQ(GetAlphaCase(f, info, 1, n, buf, true), 1);
        std::vector<std::string> out;
        for (int k = 0; k < n; ++k) out.emplace_back(buf.data() + k * (info.width + 1));
        return out;
    }
    // The STATES conditions of the expected table: REGION = South, INCOME 3500 to 4500.
    void StatesConditions(SubsetSheet& sheet) {
        Categories(sheet.conditions, 1, Var("REGION"), {2});
        Range(sheet.conditions, 2, Var("INCOME"), 3500, 4500);
    }
};

TEST_F(SubsetTest, StatesSouthWithMiddleIncomesKeepsTheExpectedCasesAndValues) {
    OpenStates();
    const DataSetHeader source = doc.dataSet.header;
    const std::vector<std::string> sourceNames = Names(doc.dataSet);
    SubsetSheet sheet(doc.dataSet);
    StatesConditions(sheet);
    sheet.includeAll = true;
    const ReferenceCsv expected("fileops/subset", "subset_expected.csv");
    ASSERT_EQ(sheet.CountCases(), expected.Rows());
    ASSERT_EQ(sheet.TestSubsetVariables(NoProgress()), 1);
    ASSERT_EQ(sheet.CreateSubsetFile(doc, NoProgress()), 1) << reporter.Last();

    DataSetFile& made = doc.dataSet;
    EXPECT_TRUE(CheckInvariants(made).empty());
    ASSERT_EQ(made.header.NumCases(), expected.Rows());
    ASSERT_EQ(Names(made), sourceNames);
    EXPECT_EQ(made.needsNewName, 1);
    EXPECT_TRUE(doc.IsModified());
    // The mended header: the source's tasks (no Mapping without a map), its missing-data
    // names and its date format, the case names still first.
    EXPECT_EQ(made.header.AllowedTasks(), source.AllowedTasks() & ~kMappingTaskBit);
    for (int m = 0; m < kMissingNameCount; ++m)
        EXPECT_EQ(made.header.MissingName(m), source.MissingName(m));
    EXPECT_EQ(made.header.TimeFile(), source.TimeFile());
    EXPECT_EQ(made.header.CaseNameVar(), 1);
    EXPECT_EQ(made.header.MapAttached(), 0);

    for (int v = 1; v <= made.header.NumVars(); ++v) {
        const std::string& name = sourceNames[static_cast<std::size_t>(v) - 1];
        SCOPED_TRACE(name);
        VarInfo info;
        ASSERT_EQ(GetVarInfo(made, info, v), 0);
        if (info.kind == 7 || info.kind == 8) {
            const auto t = Texts(made, v);
            for (int k = 0; k < expected.Rows(); ++k) EXPECT_EQ(t[k], expected.Text(k, name));
        } else {
            const auto x = Values(made, v);
            for (int k = 0; k < expected.Rows(); ++k)
                EXPECT_NEAR(x[k], expected.Number(k, name),
                            1e-6 * std::max(1.0, std::fabs(expected.Number(k, name))));
        }
    }
}

TEST_F(SubsetTest, ChosenVariablesPutTheCaseNamesFirst) {
    OpenStates();
    const std::vector<std::string> sourceNames = Names(doc.dataSet);
    SubsetSheet sheet(doc.dataSet);
    StatesConditions(sheet);
    sheet.chosen = {5, 6, 7, 8, 9, 1};  // typed "5-9,1"
    ASSERT_EQ(sheet.CountCases(), 10);
    ASSERT_EQ(sheet.TestSubsetVariables(NoProgress()), 1);
    EXPECT_EQ(sheet.kept, 6);
    ASSERT_EQ(sheet.CreateSubsetFile(doc, NoProgress()), 1) << reporter.Last();
    std::vector<std::string> want = {sourceNames[0]};
    for (int v = 5; v <= 9; ++v) want.push_back(sourceNames[static_cast<std::size_t>(v) - 1]);
    EXPECT_EQ(Names(doc.dataSet), want);
    EXPECT_EQ(doc.dataSet.header.CaseNameVar(), 1);
    EXPECT_EQ(Texts(doc.dataSet, 1)[2], "Kentucky");
}

// A fixture of five cases: the condition X passes cases 1, 2, 3 and 5; case 4 holds X
// missing. ALLM is missing in every passing case, CONST is 7 in every passing case (but not
// in case 4), VARIES differs, ONE has a single valid value among the passing cases (and
// another in case 4), T is text.
class SubsetDropTest : public SubsetTest {
protected:
    void SetUp() override {
        MakeFile(data, 5,
                 {{"X", Coded(1, 9), {1, 2, 3, M, 5}},
                  {"ALLM", Coded(M, M, StorageKind::Float32, -1), {M, M, M, 4, M}},
                  {"CONST", Coded(M, M, StorageKind::Float32, -1), {7, 7, 7, 1, 7}},
                  {"VARIES", Coded(M, M, StorageKind::Float32, -1), {1, 2, 3, 4, 5}},
                  {"ONE", Coded(M, M, StorageKind::Float32, -1), {M, M, 6, 4, M}},
                  {"T", Text(StorageKind::FixedText, 4), {}, {"a", "b", "c", "d", "e"}}});
        Open(data);
    }
};

TEST_F(SubsetDropTest, DropChoicesAndMissingConditionValues) {
    struct Case {
        const char* name;
        bool dropMissing, dropNoVariance;
        float low, high;
        std::vector<std::string> kept;
        int cases;
    };
    const std::vector<Case> cases = {
        {"keep all", false, false, M, 9, {"X", "ALLM", "CONST", "VARIES", "ONE", "T"}, 4},
        // One valid value among the kept cases is not all missing data.
        {"drop all-missing", true, false, M, 9, {"X", "CONST", "VARIES", "ONE", "T"}, 4},
        {"drop no variance", false, true, M, 9, {"X", "VARIES", "T"}, 4},
        {"both", true, true, M, 9, {"X", "VARIES", "T"}, 4},
        {"no case passes, kept", false, false, 20, 30,
         {"X", "ALLM", "CONST", "VARIES", "ONE", "T"}, 0},
        {"no case passes, dropped", true, false, 20, 30, {"T"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (doc.dataSet.sourcePath != data) {
            doc.SetModifiedFlag(false);
            Open(data);
        }
        SubsetSheet sheet(doc.dataSet);
        // A range whose low end reaches the missing code still refuses missing values.
        Range(sheet.conditions, 1, 1, c.low, c.high);
        sheet.includeAll = true;
        sheet.dropAllMissing = c.dropMissing;
        sheet.dropNoVariance = c.dropNoVariance;
        ASSERT_EQ(sheet.CountCases(), c.cases);
        ASSERT_EQ(sheet.TestSubsetVariables(NoProgress()), 1);
        ASSERT_EQ(sheet.CreateSubsetFile(doc, NoProgress()), 1) << reporter.Last();
        DataSetFile& made = doc.dataSet;
        EXPECT_TRUE(CheckInvariants(made).empty());
        EXPECT_EQ(Names(made), c.kept);
        ASSERT_EQ(made.header.NumCases(), c.cases);
        if (c.cases == 4) {
            EXPECT_EQ(Values(made, 1), (std::vector<double>{1, 2, 3, 5}));
            EXPECT_EQ(Texts(made, made.header.NumVars()),
                      (std::vector<std::string>{"a", "b", "c", "e"}));
            const auto one = std::find(c.kept.begin(), c.kept.end(), "ONE");
            if (one != c.kept.end()) {
                EXPECT_EQ(Values(made, static_cast<int>(one - c.kept.begin()) + 1),
                          (std::vector<double>{kMissingD, kMissingD, 6, kMissingD}));
            }
        }
        if (c.cases == 0 && c.kept.size() == 6) {
            // Open-range numeric variables get missing bounds and one category.
            VarInfo info;
            VarRecord rec;
            ASSERT_EQ(GetVarRecord(made, info, rec, 4), 0);
            EXPECT_TRUE(IsMissing(rec.minimum));
            EXPECT_TRUE(IsMissing(rec.maximum));
            EXPECT_EQ(rec.numCategories, 1);
        }
    }
}

// What the progress dialog shows: the variable being tested every 25 variables, and the
// subset's caption over the making of the file.
TEST_F(SubsetTest, ProgressNamesTheTestedVariableAndTheSubsetFile) {
    // 26 variables: the 25th is the first the dialog names.
    constexpr int n = 26;
    std::vector<test::Var> vars;
    for (int v = 1; v <= n; ++v) vars.push_back({"X" + std::to_string(v), Coded(1, 9), {1, 1}});
    MakeFile(data, 2, vars);
    Open(data);
    SubsetSheet sheet(doc.dataSet);
    Range(sheet.conditions, 1, 1, 1, 1);
    sheet.includeAll = true;
    sheet.dropAllMissing = true;
    ASSERT_EQ(sheet.CountCases(), 2);
    RecordingProgress testing;
    ASSERT_EQ(sheet.TestSubsetVariables(testing), 1);
    std::vector<std::string> want = {"Testing Variable 1"};
    for (int k = 25; k <= n; k += 25) want.push_back(CFormat("Testing Variable %d of %d", k, n));
    EXPECT_EQ(testing.captions, std::vector<std::string>{"Testing For All Missing Data"});
    EXPECT_EQ(testing.texts, want);
    RecordingProgress creating;
    ASSERT_EQ(sheet.CreateSubsetFile(doc, creating), 1) << reporter.Last();
    // The phases keep the caption: it names the dialog from the first step to the last.
    EXPECT_EQ(creating.captions, std::vector<std::string>{"Create Subset File"});
    EXPECT_EQ(creating.phases,
              (std::vector<std::string>{"Writing Variable Definitions", "Adding Space for Cases",
                                        "Subsetting Case Data", "Copying Recode Information"}));
    ASSERT_FALSE(creating.texts.empty());
    EXPECT_EQ(creating.texts.front(), "Creating Empty File");
}

// A write failure at every write (the last header write included) and a cancel in each
// phase: the document keeps its data set, byte for byte, no work file is left in the private
// temporary folder, and a failure is said with the cause the system gave (a cancel says
// nothing).
TEST_F(SubsetTest, FailuresAndCancelsLeaveNoWorkFileAndTheSourceUntouched) {
    OpenStates();
    auto working = ReadBytes(doc.dataSet.workFileName);
    const auto onDisk = ReadBytes(data);
    auto temps = TempFiles();
    // 1 made (the data set opened again), 0 stopped with the state checked.
    const auto run = [&](const char* cancelPhase, int failAfter, int code) {
        SubsetSheet sheet(doc.dataSet);
        StatesConditions(sheet);
        sheet.includeAll = true;
        EXPECT_EQ(sheet.CountCases(), 10);
        EXPECT_EQ(sheet.TestSubsetVariables(NoProgress()), 1);
        reporter.Clear();
        CancelWhile cancel(cancelPhase);
        BinFile::InjectWriteFailureAfter(failAfter, code);
        const int made = sheet.CreateSubsetFile(doc, cancel);
        BinFile::InjectWriteFailureAfter(-1);
        if (made) {
            doc.SetModifiedFlag(false);
            Open(data);
            working = ReadBytes(doc.dataSet.workFileName);
            temps = TempFiles();
            return 1;
        }
        EXPECT_EQ(TempFiles(), temps);
        EXPECT_EQ(doc.dataSet.open, 1);
        EXPECT_EQ(doc.dataSet.sourcePath, data);
        EXPECT_EQ(ReadBytes(doc.dataSet.workFileName), working);
        EXPECT_EQ(ReadBytes(data), onDisk);
        if (failAfter < 0) {
            EXPECT_TRUE(reporter.Empty()) << reporter.Last();
        } else {
            EXPECT_EQ(reporter.Texts().size(), 1u);
            EXPECT_THAT(reporter.Last(), HasSubstr("\r\n\r\nCause: " + FailureCauseText(code)));
        }
        return 0;
    };
    for (const char* phase :
         {"Writing Variable Definitions", "Subsetting Case Data", "Copying Recode Information"}) {
        SCOPED_TRACE(phase);
        EXPECT_EQ(run(phase, -1, 0), 0);
    }
    int writes = 0;
    for (; writes < 2000; ++writes) {
        SCOPED_TRACE("disk full at write " + std::to_string(writes));
        if (run("", writes, ENOSPC) == 1) break;
    }
    ASSERT_LT(writes, 2000);
    EXPECT_GE(writes, 20);
    for (const int code : {EIO, EROFS, EACCES})
        for (const int n : {0, writes / 2, writes - 1}) {
            SCOPED_TRACE(FailureCauseText(code) + " at write " + std::to_string(n));
            EXPECT_EQ(run("", n, code), 0);
        }
}

// A source with recodes: C1 = V3 + V4 and C2 = V2 + V3 (custom), Z the z-score of P, R its
// rank. C1, Z and R hold values the recodes would not give, so a recomputation shows. The
// subset keeps X = 1 and leaves W (variable 2) out. Expected values: data/recodes_expected.py.
class SubsetRecodeTest : public SubsetTest {
protected:
    void SetUp() override {
        const VarRecord open = Coded(M, M, StorageKind::Float32, -1);
        VarRecord decimals = open;
        decimals.width = 6;  // decimals kept by the z-score and the rank
        MakeFile(data, 6,
                 {{"X", Coded(1, 9), {1, 1, 2, 1, 1, 1}},
                  {"W", open, {5, 5, 5, 5, 5, 5}},
                  {"P", open, {3, 1, 7, 4, 1, 9}},
                  {"Q", open, {10, 20, 30, 40, 50, 60}},
                  {"C1", open, {0, 0, 0, 0, 0, 0}},
                  {"C2", open, {100, 101, 102, 103, 104, 105}},
                  {"Z", decimals, {0, 0, 0, 0, 0, 0}},
                  {"R", decimals, {0, 0, 0, 0, 0, 0}}});
        DataSetFile f;
        ASSERT_TRUE(f.file.Open(data, BinFile::Mode::ReadWrite));
        ASSERT_EQ(f.ReadHeader(), 0);
        ASSERT_EQ(f.LoadNameCache(), 0);
        f.open = 1;
        const auto custom = [](const char* text, std::vector<std::int16_t> sources) {
            RecodeInfo r;
            r.SetKind(kRecodeCustom);
            std::get<CustomRecodeInfo>(r.payload).statement = text;
            r.sources = r.wizardVars = std::move(sources);
            return r;
        };
        RecodeInfo z;
        z.SetKind(kRecodeZScore);
        ASSERT_NE(z.Payload<TransformRecodeInfo>(), nullptr);
        z.Payload<TransformRecodeInfo>()->type = kTransformZScore;
        z.sources = z.wizardVars = {3};
        RecodeInfo rank;
        rank.SetKind(kRecodeRank);
        rank.sources = rank.wizardVars = {3};
        RecodeInfo c1 = custom("V3+V4", {3, 4}), c2 = custom("V2+V3", {2, 3});
        RecodeEngine engine;
        for (auto [r, v] : {std::pair{&c1, 5}, std::pair{&c2, 6}, std::pair{&z, 7},
                            std::pair{&rank, 8}}) {
            r->targetVar = v;
            ASSERT_EQ(engine.PutRecode(f, *r, v, false), 1);
            for (const std::int16_t s : r->sources) ASSERT_EQ(engine.AddDependent(f, s, v), 1);
            VarInfo info;
            VarRecord rec;
            ASSERT_EQ(GetVarRecord(f, info, rec, v), 0);
            rec.recodeKind = r->Kind();
            std::array<std::uint8_t, VarRecord::kBytes> bytes{};
            rec.Encode(bytes.data());
            ASSERT_EQ(PutFixedRecord(f, kDescriptorArea, bytes, v), 1);
        }
        ASSERT_EQ(f.WriteHeader(), 0);
        f.file.Close();
        Open(data);
        ASSERT_TRUE(CheckRecodeLinks(doc.dataSet).empty());
    }
    std::int32_t RecodeKind(int v) {
        VarInfo info;
        VarRecord rec;
        EXPECT_EQ(GetVarRecord(doc.dataSet, info, rec, v), 0);
        return rec.recodeKind;
    }
};

TEST_F(SubsetRecodeTest, RecodesArriveRenumberedAndRecomputedOverTheKeptCases) {
    for (const bool copy : {true, false}) {
        SCOPED_TRACE(copy);
        if (doc.dataSet.sourcePath != data) {
            doc.SetModifiedFlag(false);
            Open(data);
        }
        SubsetSheet sheet(doc.dataSet);
        Range(sheet.conditions, 1, 1, 1, 1);
        sheet.chosen = {1, 3, 4, 5, 6, 7, 8};
        sheet.copyRecodes = copy;
        ASSERT_EQ(sheet.CountCases(), 5);
        ASSERT_EQ(sheet.TestSubsetVariables(NoProgress()), 1);
        ASSERT_EQ(sheet.CreateSubsetFile(doc, NoProgress()), 1) << reporter.Last();
        DataSetFile& made = doc.dataSet;
        ASSERT_EQ(Names(made), (std::vector<std::string>{"X", "P", "Q", "C1", "C2", "Z", "R"}));
        EXPECT_TRUE(CheckInvariants(made).empty());
        EXPECT_TRUE(CheckRecodeLinks(made).empty());
        // C2 lost its source W: a plain variable keeping its values.
        EXPECT_EQ(RecodeKind(5), 0);
        EXPECT_EQ(Values(made, 5), (std::vector<double>{100, 101, 103, 104, 105}));
        if (!copy) {
            for (int v = 4; v <= 7; ++v) EXPECT_EQ(RecodeKind(v), 0);
            EXPECT_EQ(Values(made, 4), std::vector<double>(5, 0));
            continue;
        }
        EXPECT_EQ(RecodeKind(4), kRecodeCustom);
        EXPECT_EQ(RecodeKind(6), kRecodeZScore);
        EXPECT_EQ(RecodeKind(7), kRecodeRank);
        RecodeEngine engine;
        RecodeInfo r;
        ASSERT_EQ(engine.GetRecode(made, r, 4, false), 1);
        EXPECT_EQ(std::get<CustomRecodeInfo>(r.payload).statement, "V2+V3");
        EXPECT_EQ(r.sources, (std::vector<std::int16_t>{2, 3}));
        ASSERT_EQ(engine.GetRecode(made, r, 2, true), 1);
        EXPECT_EQ(r.dependents, (std::vector<std::int16_t>{4, 6, 7}));
        const ReferenceCsv expected("fileops/subset", "recodes_expected.csv");
        const auto sum = Values(made, 4), z = Values(made, 6), rank = Values(made, 7);
        ASSERT_EQ(expected.Rows(), 5);
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE(k + 1);
            EXPECT_DOUBLE_EQ(sum[k], expected.Number(k, "sum"));
            EXPECT_NEAR(z[k], expected.Number(k, "zscore"), 1e-5);
            EXPECT_DOUBLE_EQ(rank[k], expected.Number(k, "rank"));
        }
    }
}

class ScriptedSaveUi final : public SubsetSaveUi {
public:
    std::filesystem::path ChooseSubsetPath() override {
        if (whileAsked) whileAsked();
        if (paths.empty()) return {};
        auto p = paths.front();
        paths.erase(paths.begin());
        return p;
    }
    std::optional<std::string> AskMapName(const std::filesystem::path& dataSet) override {
        asked.push_back(dataSet);
        if (names.empty()) return std::nullopt;
        auto n = names.front();
        names.erase(names.begin());
        return n;
    }
    std::vector<std::filesystem::path> paths;
    std::vector<std::string> names;
    std::vector<std::filesystem::path> asked;
    std::function<void()> whileAsked;  // what happens while the Save As dialog is open
};

class SubsetMapTest : public SubsetTest {
protected:
    // The southern states with a map, saved through `ui`; STATES names the map `mapName`
    // (empty: its own). sourceTasks is what the opened source allowed.
    int Save(ScriptedSaveUi& ui, const std::string& mapName = "") {
        doc.SetModifiedFlag(false);
        OpenStatesNamingMap(mapName);
        sourceTasks = doc.dataSet.header.AllowedTasks();
        SubsetSheet sheet(doc.dataSet);
        StatesConditions(sheet);
        sheet.includeAll = true;
        sheet.createMap = true;
        sheet.CheckSourceMap();
        EXPECT_EQ(sheet.CountCases(), 10);
        EXPECT_EQ(sheet.TestSubsetVariables(NoProgress()), 1);
        return sheet.CreateSubsetFile(doc, NoProgress(), &ui);
    }
    bool Saw(const std::string& text) const {
        const auto texts = reporter.Texts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    void SetUp() override {
        SetProgramFolder(fs::path(TABULOR_BINARY_DIR) / "resources");
    }
    std::uint32_t sourceTasks = 0;
    // STATES with its header's map name replaced (empty: kept).
    void OpenStatesNamingMap(const std::string& mapName) {
        fs::copy_file(fs::path(TABULOR_BINARY_DIR) / "resources/samples/STATES.tb4", data,
                      fs::copy_options::overwrite_existing);
        if (!mapName.empty()) {
            auto bytes = ReadBytes(data);
            const std::string padded = (mapName + "        ").substr(0, 8);
            std::copy(padded.begin(), padded.end(), bytes.begin() + 274);
            WriteBytes(data, bytes);
        }
        Open(data);
    }
};

TEST_F(SubsetMapTest, ARescaledMapIsSavedBesideTheChosenDataSet) {
    OpenStatesNamingMap("");
    const std::uint32_t mask = doc.dataSet.header.AllowedTasks();
    SubsetSheet sheet(doc.dataSet);
    StatesConditions(sheet);
    sheet.includeAll = true;
    sheet.createMap = sheet.rescaleMap = true;
    sheet.CheckSourceMap();
    ASSERT_TRUE(sheet.createMap) << reporter.Last();
    ASSERT_EQ(sheet.CountCases(), 10);
    ASSERT_EQ(sheet.TestSubsetVariables(NoProgress()), 1);
    ScriptedSaveUi ui;
    ui.paths = {dir / "SOUTH"};
    // An empty name and names that are not plain are refused; the dialog asks again.
    ui.names = {"", "../up", "a/b", "TOOLONG", "Sth"};
    ASSERT_EQ(sheet.CreateSubsetFile(doc, NoProgress(), &ui), 1) << reporter.Last();
    EXPECT_EQ(ui.asked.size(), 5u);
    EXPECT_TRUE(Saw(subsetmsg::kNoMapName));
    EXPECT_TRUE(Saw(subsetmsg::kIllegalMapName));
    EXPECT_TRUE(fs::exists(dir / "SOUTH.tb4"));
    EXPECT_TRUE(fs::exists(dir / "MapSth.mtb"));
    EXPECT_FALSE(fs::exists(dir.Path().parent_path() / "Mapup.mtb"));
    EXPECT_EQ(doc.dataSet.sourcePath, dir / "SOUTH.tb4");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.dataSet.header.MapAttached(), 1);
    EXPECT_EQ(doc.dataSet.header.MapName(), "MapSth  ");
    EXPECT_EQ(doc.dataSet.header.AllowedTasks(), mask | kMappingTaskBit);
    MapData map;
    ASSERT_EQ(LoadMapFile(doc.dataSet, doc.dataSet.sourcePath, map), 1) << reporter.Last();
    const ReferenceCsv expected("fileops/subset", "subset_expected.csv");
    ASSERT_EQ(map.Cases(), expected.Rows());
    for (int k = 0; k < expected.Rows(); ++k)
        EXPECT_EQ(map.names[static_cast<std::size_t>(k) + 1], expected.Text(k, "NAME"));
}

// Another instance starting while Save As is open sweeps the private folder's unlocked files:
// the subset's map is still there to be copied.
TEST_F(SubsetMapTest, TheMapSurvivesASweepWhileSaveAsIsOpen) {
    ScriptedSaveUi ui;
    ui.paths = {dir / "SOUTH.tb4"};
    ui.names = {"Sth"};
    ui.whileAsked = [] { SweepTempFiles({"TB", "SS4"}); };
    ASSERT_EQ(Save(ui), 1) << reporter.Last();
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    EXPECT_TRUE(fs::exists(dir / "MapSth.mtb"));
    EXPECT_EQ(doc.dataSet.header.MapAttached(), 1);
    EXPECT_EQ(TempFiles().size(), 1u);  // the subset's working copy only
}

// A subset of STATES with a map, saved through `ui`.
class SubsetMapSaveTest : public SubsetMapTest {
protected:
    void SetUp() override {
        SubsetMapTest::SetUp();
        WriteBytes(south, olderData);
        WriteBytes(map, olderMap);
    }
    bool OlderFilesKept() { return ReadBytes(south) == olderData && ReadBytes(map) == olderMap; }
    // The older pair in place again, and a Save As that answers SOUTH and the map name Sth.
    ScriptedSaveUi OverTheOlderPair() {
        WriteBytes(south, olderData);
        WriteBytes(map, olderMap);
        ScriptedSaveUi ui;
        ui.paths = {south};
        ui.names = {"Sth"};
        return ui;
    }
    // The new data set names the new map, and the map is a current one.
    void ExpectNewFiles() {
        DataSetFile saved;
        ASSERT_TRUE(saved.file.Open(south, BinFile::Mode::Read));
        ASSERT_EQ(saved.ReadHeader(), 0);
        EXPECT_EQ(saved.header.MapAttached(), 1);
        EXPECT_EQ(saved.header.MapName(), "MapSth  ");
        EXPECT_EQ(saved.header.NumCases(), 10);
        const auto bytes = ReadBytes(map);
        ASSERT_GE(bytes.size(), 3u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 3), "TB4");
    }
    bool NoLeftovers() {
        for (const std::string& name : FilesIn(dir.Path()))
            if (name.rfind(".tabulor-", 0) == 0) return false;
        return true;
    }
    const fs::path south = dir / "SOUTH.tb4", map = dir / "MapSth.mtb";
    const std::vector<std::uint8_t> olderData = {'d', 'a', 't', 'a'}, olderMap = {'m', 'a', 'p'};
};

// The map name of another subset is replaced only after asking; No asks for a name again.
// Links planted at the chosen names are refused by name and asked again.
TEST_F(SubsetMapSaveTest, AsksBeforeReplacingAMapAndRefusesLinks) {
    WriteBytes(dir / "victim", {'v'});
    fs::create_symlink(dir / "victim", dir / "linked.tb4");
    fs::create_symlink(dir / "victim", dir / "MapLnk.mtb");
    ScriptedSaveUi ui;
    ui.paths = {dir / "linked.tb4", south};
    ui.names = {"Lnk", "Sth", "Sth"};
    reporter.Script({MsgAnswer::No, MsgAnswer::Yes});
    ASSERT_EQ(Save(ui), 1) << reporter.Last();
    EXPECT_TRUE(Saw(RefusedTargetText(dir / "linked.tb4", Refusal::Link)));
    EXPECT_TRUE(Saw(RefusedTargetText(dir / "MapLnk.mtb", Refusal::Link)));
    EXPECT_TRUE(Saw(
        "A map named MapSth.mtb is already there, and another subset may use it.  Replace it?"));
    EXPECT_EQ(ui.asked.size(), 3u);
    EXPECT_EQ(ReadBytes(dir / "victim"), (std::vector<std::uint8_t>{'v'}));
    EXPECT_TRUE(fs::is_symlink(dir / "linked.tb4"));
    EXPECT_TRUE(fs::is_symlink(dir / "MapLnk.mtb"));
    ExpectNewFiles();
    EXPECT_EQ(doc.dataSet.sourcePath, south);
}

// A data set another running program has open is not replaced by the subset: it is refused by
// name, the dialog asks again, and another name saves.
TEST_F(SubsetMapSaveTest, ADataSetAnotherProgramHoldsIsNotReplaced) {
    const fs::path held = dir / "HELD.tb4";
    fs::copy_file(fs::path(TABULOR_BINARY_DIR) / "resources/samples/STATES.tb4", held);
    PeerProgram peer;
    ASSERT_EQ(PeerProgram::Result(peer.Do("open " + held.string())), 1);
    const auto theirs = ReadBytes(held);
    ScriptedSaveUi ui;
    ui.paths = {held, south};
    ui.names = {"Sth"};
    reporter.Script({MsgAnswer::Yes});  // the older map is replaced
    ASSERT_EQ(Save(ui), 1) << reporter.Last();
    EXPECT_TRUE(Saw(docmsg::InUseNoReplaceText("\"HELD.tb4\""))) << reporter.Last();
    EXPECT_EQ(ui.asked, (std::vector<fs::path>{south}));
    EXPECT_EQ(ReadBytes(held), theirs);
    ExpectNewFiles();
    EXPECT_EQ(doc.dataSet.sourcePath, south);
}

// A write failing at any point of the save, or a failed swap: the older data set and map both
// keep their bytes, the failure is said before the dialog comes back, and the subset goes on
// unsaved and without a map.
TEST_F(SubsetMapSaveTest, AFailedSaveKeepsTheOlderDataSetAndMapTogether) {
    struct Case {
        const char* name;
        int code;
        std::function<void(int after)> inject;
    };
    const std::vector<Case> cases = {
        {"full disk", ENOSPC, [](int after) { BinFile::InjectWriteFailureAfter(after); }},
        {"I/O error", EIO, [](int after) { BinFile::InjectWriteFailureAfter(after, EIO); }},
        {"failed swap", EIO,
         [](int after) { InjectReplaceFailures(ReplaceStep::Rename, EIO, {after}); }},
        {"read-only swap", EROFS,
         [](int after) { InjectReplaceFailures(ReplaceStep::Rename, EROFS, {after}); }},
        {"no permission", EACCES,
         [](int after) { InjectReplaceFailure(ReplaceStep::Create, EACCES, after); }},
    };
    for (const Case& c : cases) {
        int failures = 0;
        for (int after = 0; after < 30; ++after) {
            SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(after));
            ScriptedSaveUi ui = OverTheOlderPair();
            reporter.Clear();
            int asked = 0;
            ui.whileAsked = [&] {
                if (asked++ == 0)
                    c.inject(after);
                else
                    ClearInjectedFailures();
            };
            Save(ui);
            ClearInjectedFailures();
            if (!OlderFilesKept()) {
                ExpectNewFiles();
                break;
            }
            ++failures;
            // The message the file's save has, with the cause the system gave.
            const std::string cause = CauseLine(c.code);
            EXPECT_TRUE(Saw(subsetmsg::kSaveFailed + cause) ||
                        Saw(subsetmsg::kMapSaveFailed + cause))
                << reporter.Texts().front();
            EXPECT_EQ(reporter.Last(), subsetmsg::kMustSave);
            EXPECT_EQ(doc.dataSet.header.MapAttached(), 0);
            EXPECT_TRUE(doc.IsModified());
            EXPECT_TRUE(NoLeftovers());
        }
        EXPECT_GE(failures, 3) << c.name;  // two new files and the record, or three renames
    }
}

// A save whose folder fails for good once the data set is in, with swaps and without: the
// user reads that the new data set is saved and its map waits beside the old one, and the
// sweep of the folder, as opening the subset does once the folder works again, puts the new
// map in.
TEST_F(SubsetMapSaveTest, ASaveStoppedHalfWaySaysTheNewPairStandsAndTheSweepCompletesIt) {
    for (bool swaps : {true, false}) {
        SCOPED_TRACE(swaps ? "swaps" : "no swaps");
        ScriptedSaveUi ui = OverTheOlderPair();
        reporter.Clear();
        // The record's rename, the data set's; the map's and every one after fail.
        ui.whileAsked = [swaps] { InjectRenameFaults(swaps, {2, kForGood}); };
        Save(ui);
        ClearInjectedFailures();
        // The subset is no longer open to be saved again: the message ends with what the
        // folder will hold.
        const std::string said =
            "The save could not be finished: \"SOUTH.tb4\" is saved, but \"MapSth.mtb\" could "
            "not be put in place yet." +
            CauseLine(EIO) +
            "\r\n\r\nThe new file waits beside the old, and Tabulor puts it in place the next "
            "time it opens or saves a file in that folder: the saved subset and its map then "
            "replace the old ones as a whole.";
        const auto texts = reporter.Texts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), said), 1) << reporter.Texts().front();
        EXPECT_NE(ReadBytes(south), olderData);
        EXPECT_EQ(ReadBytes(map), olderMap);
        SweepSaveLeftovers(dir.Path());
        ExpectNewFiles();
        EXPECT_TRUE(NoLeftovers());
    }
}

// A save whose rename was carried out though said to have failed, at each rename (the record
// 0, the data set 1, the map 2, a step back or forward 3), alone or after a real failure, with
// swaps and without: what the user reads is what stands, and the sweep leaves it whole.
TEST_F(SubsetMapSaveTest, ASaveWhoseRenameIsDoneButSaidToFailSaysThePairThatStands) {
    struct Case {
        bool swaps;
        std::vector<int> failing;
        bool newPair;
    };
    const std::vector<Case> cases = {
        {true, {Done(0)}, true},  {true, {Done(1)}, true},
        {true, {Done(2)}, true},  {true, {2, Done(3)}, false},  // the data set's step back done
        {false, {Done(0)}, true}, {false, {Done(1)}, true},
        {false, {Done(2)}, true}, {false, {2, Done(3)}, true},  // the map's step forward done
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(RenameFaultsName(c.swaps, c.failing));
        ScriptedSaveUi ui = OverTheOlderPair();
        reporter.Clear();
        ui.whileAsked = [&c] { InjectRenameFaults(c.swaps, c.failing); };
        Save(ui);
        ClearInjectedFailures();
        const bool failedSaid = Saw(subsetmsg::kMapSaveFailed + CauseLine(EIO)) ||
                                Saw(subsetmsg::kSaveFailed + CauseLine(EIO));
        EXPECT_EQ(failedSaid, !c.newPair) << reporter.Last();
        if (c.newPair)
            ExpectNewFiles();
        else
            EXPECT_TRUE(OlderFilesKept());
        EXPECT_TRUE(NoLeftovers());
        SweepSaveLeftovers(dir.Path());
        if (c.newPair)
            ExpectNewFiles();
        else
            EXPECT_TRUE(OlderFilesKept());
        EXPECT_TRUE(NoLeftovers());
    }
}

// The save killed at any file-changing call from the Save As dialog on: once the folder is
// swept, the older data set and map are both there, or both new ones.
TEST_F(SubsetMapSaveTest, AKilledSaveLeavesBothOlderFilesOrBothNewOnes) {
    int killed = 0, finished = 0;
    for (long call = 0; call < 100; ++call) {
        SCOPED_TRACE(call);
        ScriptedSaveUi ui = OverTheOlderPair();
        ui.whileAsked = [call] { BinFile::InjectCrashAt(call); };
        const int status = RunEndedAt(-1, [&] { Save(ui); });
        if (status == 0) break;
        ASSERT_EQ(status, BinFile::kCrashExitCode);
        ++killed;
        SweepSaveLeftovers(dir.Path());
        EXPECT_TRUE(NoLeftovers());
        if (!OlderFilesKept()) {
            ++finished;
            ExpectNewFiles();
        }
    }
    EXPECT_GE(killed, 10);
    EXPECT_GE(finished, 3);
}

// A missing map, an old map and Cancel in Save As: the warning, then a subset without a map.
TEST_F(SubsetMapTest, WithoutAUsableMapOrASaveTheSubsetHasNoMap) {
    struct Case {
        const char* name;
        std::string mapName;  // the header's, empty: the sample's
        std::string warning;
    };
    const std::vector<Case> cases = {
        {"missing map", "NOPE",
         "Unable to locate map file 'NOPE.mtb'.  Subset File can still be created, but it will "
         "not support the mapping task."},
        {"old map", "OLD",
         "Map is an older map file which cannot be subsetted: 'OLD.mtb'.  Subset File "
         "can still be created, but it will not support the mapping task."},
        {"not a plain name", "..", "Unable to locate map file '...mtb'.  Subset File can still "
                                   "be created, but it will not support the mapping task."},
        {"cancel in Save As", "", subsetmsg::kMustSave},
    };
    WriteBytes(dir / "OLD.mtb", {'T', 'B', '3', 0, 0, 0, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        ScriptedSaveUi ui;  // answers Cancel
        ASSERT_EQ(Save(ui, c.mapName), 1) << reporter.Last();
        EXPECT_TRUE(Saw(c.warning)) << reporter.Last();
        EXPECT_EQ(doc.dataSet.header.MapAttached(), 0);
        EXPECT_EQ(doc.dataSet.header.AllowedTasks(), sourceTasks & ~kMappingTaskBit);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(doc.dataSet.needsNewName, 1);
        EXPECT_EQ(doc.dataSet.header.NumCases(), 10);
        EXPECT_EQ(TempFiles().size(), 1u);  // the subset's working copy only
    }
}

// TITANIC keeps its Vova-Zozorazo phrases and list, HISTORY stays a time file; both keep the
// source's missing-data names. Counts: data/sample_counts.py.
TEST_F(SubsetTest, SamplesKeepPhrasesTimeFormatAndMissingNames) {
    const ReferenceCsv counts("fileops/subset", "sample_counts.csv");
    for (int row = 0; row < counts.Rows(); ++row) {
        const std::string sample = counts.Text(row, "sample");
        SCOPED_TRACE(sample);
        doc.SetModifiedFlag(false);
        const fs::path path = dir / sample;
        fs::copy_file(fs::path(TABULOR_BINARY_DIR) / "resources/samples" / sample, path,
                      fs::copy_options::overwrite_existing);
        Open(path);
        DataSetFile& src = doc.dataSet;
        const DataSetHeader source = src.header;
        const int n = source.NumVars();
        std::vector<std::vector<std::string>> phrases(n + 1), shorts(n + 1);
        for (int v = 1; v <= n; ++v) {
            GetVarPhrases(src, v, phrases[v]);
            GetVarShortPhrases(src, v, shorts[v]);
        }
        SubsetSheet sheet(src);
        if (sample == "TITANIC.tb4")
            Categories(sheet.conditions, 1, Var("SEX"), {2});
        else
            Range(sheet.conditions, 1, Var("NILE"), 1000, 1200);
        sheet.includeAll = true;
        sheet.dropAllMissing = false;
        ASSERT_EQ(sheet.CountCases(), static_cast<int>(counts.Number(row, "cases")));
        ASSERT_EQ(sheet.TestSubsetVariables(NoProgress()), 1);
        ASSERT_EQ(sheet.CreateSubsetFile(doc, NoProgress()), 1) << reporter.Last();
        DataSetFile& made = doc.dataSet;
        EXPECT_TRUE(CheckInvariants(made).empty());
        ASSERT_EQ(made.header.NumVars(), n);
        EXPECT_EQ(made.header.NumCases(), static_cast<int>(counts.Number(row, "cases")));
        EXPECT_EQ(made.header.TimeFile(), source.TimeFile());
        EXPECT_EQ(made.header.CaseNameVar(), source.CaseNameVar());
        EXPECT_EQ(made.header.AllowedTasks(), source.AllowedTasks() & ~kMappingTaskBit);
        EXPECT_EQ(made.header.VzCount(), source.VzCount());
        for (int k = 1; k < source.VzCount(); ++k)
            EXPECT_EQ(made.header.VzVar(k), source.VzVar(k));
        for (int m = 0; m < kMissingNameCount; ++m)
            EXPECT_EQ(made.header.MissingName(m), source.MissingName(m));
        for (int v = 1; v <= n; ++v) {
            std::vector<std::string> p, q;
            GetVarPhrases(made, v, p);
            GetVarShortPhrases(made, v, q);
            EXPECT_EQ(p, phrases[v]) << v;
            EXPECT_EQ(q, shorts[v]) << v;
        }
    }
}

// A source whose cases are stored in reverse (logical N: 3, 2, 1): the subset holds the passing
// cases in their logical order, numbers and open-ended texts alike.
TEST_F(SubsetTest, ASourceInAnotherPhysicalOrderKeepsItsLogicalOrder) {
    {
        DataSetFile f;
        MakeExportData(f,
                       {Numeric("N", StorageKind::Code8, 0, 1, 9, {"1", "2", "3"}),
                        test::Text("T", StorageKind::OpenText, 0,
                                   {"first text", "second, longer text", "third"})},
                       3);
        ReverseCaseOrder(f);
        ASSERT_EQ(f.WriteHeader(), 0);
        ASSERT_TRUE(ReplaceFileFrom(data, f.file));
    }
    Open(data);
    SubsetSheet sheet(doc.dataSet);
    Range(sheet.conditions, 1, 1, 2, 3);
    sheet.includeAll = true;
    ASSERT_EQ(sheet.CountCases(), 2);
    EXPECT_EQ(sheet.pass, (std::vector<std::int32_t>{0, 1, 1, 0}));  // logical N: 3, 2, 1
    ASSERT_EQ(sheet.TestSubsetVariables(NoProgress()), 1);
    ASSERT_EQ(sheet.CreateSubsetFile(doc, NoProgress()), 1) << reporter.Last();
    DataSetFile& made = doc.dataSet;
    EXPECT_TRUE(CheckInvariants(made).empty());
    // The code variable's range stays, so its codes keep their values.
    EXPECT_EQ(Values(made, 1), (std::vector<double>{3, 2}));
    VarInfo t;
    ASSERT_EQ(GetVarInfo(made, t, 2), 0);
    std::string text;
    GetOpenText(made, t, 1, text);
    EXPECT_EQ(text, "third");
    GetOpenText(made, t, 2, text);
    EXPECT_EQ(text, "second, longer text");
}

// Each subset is a data set its tasks take: Univariate passes the frame's checks and counts the
// kept cases; the Vova-Zozorazo and Historical Trends stay open to TITANIC and HISTORY
// subsets. Cases: subset_expected.csv and sample_counts.csv.
TEST_F(SubsetTest, TheTasksRunOnEachSubset) {
    struct Case {
        const char* sample;
        const char* variable;  // summarised by Univariate
        int command;           // a further command the subset allows, 0: none
    };
    const ReferenceCsv counts("fileops/subset", "sample_counts.csv");
    const ReferenceCsv states("fileops/subset", "subset_expected.csv");
    for (const Case& c : {Case{"STATES.tb4", "INCOME", 0}, Case{"TITANIC.tb4", "CLASS", 32811},
                          Case{"HISTORY.tb4", "NILE", 32818}}) {
        SCOPED_TRACE(c.sample);
        reporter.Clear();
        doc.SetModifiedFlag(false);
        const fs::path path = dir / c.sample;
        fs::copy_file(fs::path(TABULOR_BINARY_DIR) / "resources/samples" / c.sample, path,
                      fs::copy_options::overwrite_existing);
        Open(path);
        SubsetSheet sheet(doc.dataSet);
        int want = 0;
        if (std::string(c.sample) == "STATES.tb4") {
            StatesConditions(sheet);
            want = states.Rows();
        } else {
            if (std::string(c.sample) == "TITANIC.tb4")
                Categories(sheet.conditions, 1, Var("SEX"), {2});
            else
                Range(sheet.conditions, 1, Var("NILE"), 1000, 1200);
            for (int row = 0; row < counts.Rows(); ++row)
                if (counts.Text(row, "sample") == c.sample)
                    want = static_cast<int>(counts.Number(row, "cases"));
        }
        sheet.includeAll = true;
        sheet.dropAllMissing = false;
        ASSERT_EQ(sheet.CountCases(), want);
        ASSERT_EQ(sheet.TestSubsetVariables(NoProgress()), 1);
        ASSERT_EQ(sheet.CreateSubsetFile(doc, NoProgress()), 1) << reporter.Last();
        const DataSetFacts facts = FactsOf(doc);
        EXPECT_TRUE(RunCommandChecks(facts, *FindFrameCommand(32797))) << reporter.Last();
        if (c.command) {
            EXPECT_TRUE(RunCommandChecks(facts, *FindFrameCommand(c.command))) << reporter.Last();
        }
        CaseMatrix setup;
        setup.Clear();
        setup.listed = 1;
        setup.firstCondition = 2;
        ASSERT_EQ(GetVarInfo(doc.dataSet, setup.vars[1], Var(c.variable)), 0);
        StoreCaseSource source(doc.dataSet);
        UnivarResult result;
        ASSERT_EQ(ComputeUnivar(doc.dataSet, source, setup, result), 0);
        EXPECT_EQ(result.freq.N, want);
        if (std::string(c.sample) == "STATES.tb4") {
            double sum = 0;
            for (int k = 0; k < states.Rows(); ++k) sum += states.Number(k, "INCOME");
            EXPECT_NEAR(result.freq.mean, sum / states.Rows(), 1e-6);
        }
    }
}

}  // namespace
}  // namespace tb::test
