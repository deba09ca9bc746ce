// Expected values worked by hand: a sum of items whose missing items count as 0; those of the
// recodes over all cases come from data/all_cases_reference.py.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "datastore/CaseOrder.h"
#include "datastore/CaseReaders.h"
#include "entry/EntryCells.h"
#include "entry/EntryRecodes.h"
#include "entry/EntryRun.h"
#include "entry/QuestionRun.h"
#include "platform/CNumber.h"
#include "recode/AllCasesRecodes.h"
#include "recode/RecodeExecutor.h"
#include "recode/RecodeFixture.h"
#include "recode/StoredRecodeRun.h"
#include "support/ReferenceCsv.h"

namespace tb::test {
namespace {

class EntryRecodesTest : public RecodeTest {
protected:
    EntryState s;
    RecodeExecutor executor;
    int sum = 0;

    // A1, A2 coded 1 ... 5; A3 the sum of A1 and A2 with missing items counted as 0.
    void SetUp() override {
        MakeVars(2, 40);
        sum = AddVar("S", UncheckedFloat());
        RecodeInfo r = MakeRecode(kRecodeSum, {1, 2}, {}, {1, 2});
        r.Payload<SumRecodeInfo>()->missingRule = 1;
        r.Payload<SumRecodeInfo>()->reverse = {0, 0};
        r.Payload<SumRecodeInfo>()->exclude = {0, 0};
        ASSERT_EQ(engine.PutRecode(f, r, sum, false), 1);
        ASSERT_EQ(engine.AddDependent(f, 1, sum), 1);
        ASSERT_EQ(engine.AddDependent(f, 2, sum), 1);
        SetDescriptorKind(sum, kRecodeSum);
        f.header.SetNumCases(3);
        ASSERT_EQ(f.WriteHeader(), 0);
        ASSERT_TRUE(ReadEntryOrder(f, s));
        s.rows = 3;
        s.variables = {1, 2, sum};
        s.rescan = {0, 0, 0};
    }
    static VarRecord UncheckedFloat() {
        VarRecord r;
        r.kind = static_cast<int>(StorageKind::Float32);
        r.rangeCheck = -1;
        return r;
    }
    // A float declared 0-100 whose range follows its values (no range checking).
    static VarRecord OpenFloat(int decimals) {
        VarRecord r = UncheckedFloat();
        r.width = decimals;
        r.minimum = 0;
        r.maximum = 100;
        return r;
    }
    // A float variable `name` holding a whole-case recode of `kind` on `source` alone.
    void AddRecodeOf(const char* name, int kind, std::int16_t source, int& v) {
        v = AddVar(name, UncheckedFloat());
        RecodeInfo r = MakeRecode(kind, {source}, {}, {source});
        ASSERT_EQ(engine.PutRecode(f, r, v, false), 1);
        ASSERT_EQ(engine.AddDependent(f, source, v), 1);
        SetDescriptorKind(v, kind);
    }
    double Value(int v, int p) {
        double x = 0;
        GetCaseValue(f, Info(v), p, x);
        return x;
    }
    // v's value of every case in case order, written "%.*f" with `decimals`, "NA" missing.
    std::vector<std::string> Column(int v, int decimals) {
        std::vector<float> order;
        EXPECT_TRUE(ReadCaseOrder(f, 1, f.header.NumCases(), order));
        std::vector<std::string> out;
        for (float entry : order) {
            const double x = Value(v, SlotFromEntry(entry, f.header.CaseCapacity()));
            out.push_back(x == kMissingD ? "NA" : CFormat("%.*f", decimals, x));
        }
        return out;
    }
};

TEST_F(EntryRecodesTest, NewCaseAndItsFirstValue) {
    ASSERT_EQ(InitNewCase(f, s, 4, executor), 1);
    EXPECT_EQ(Value(sum, 4), 0.0);  // not missing
    EXPECT_EQ(Value(1, 4), kMissingD);
    ASSERT_EQ(StoreEntryText(f, 1, 4, "2"), EntryStore::Written);
    ASSERT_EQ(RecordEditedValue(f, s, 1, 4, executor), 1);
    EXPECT_EQ(Value(sum, 4), 2.0);
    EXPECT_TRUE(s.deferred.empty());
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

TEST_F(EntryRecodesTest, UnknownRecodeKindIsSkipped) {
    ASSERT_EQ(InitNewCase(f, s, 4, executor), 1);
    SetDescriptorKind(sum, 12);
    ASSERT_EQ(StoreEntryText(f, 1, 4, "3"), EntryStore::Written);
    RecordEditedValue(f, s, 1, 4, executor);
    EXPECT_EQ(reporter.Last(), kBadRecodeKindMessage);
    EXPECT_EQ(Value(sum, 4), 0.0);  // not run
}

TEST_F(EntryRecodesTest, NonColumnDependentsWaitForTheEnd) {
    s.variables = {1, 2};
    ASSERT_EQ(StoreEntryText(f, 1, 2, "4"), EntryStore::Written);
    ASSERT_EQ(RecordEditedValue(f, s, 1, 2, executor), 1);
    EXPECT_EQ(s.deferred, std::vector<std::int32_t>{sum});
    EXPECT_EQ(Value(sum, 2), kMissingD);  // the fixture's sum was never run
    ASSERT_TRUE(UpdateDependentRecodes(f, s, executor));
    EXPECT_EQ(Value(sum, 2), 4.0);
    EXPECT_EQ(Value(sum, 1), 0.0);
    EXPECT_EQ(s.rows, -1);
    EXPECT_TRUE(s.deferred.empty());
}

TEST_F(EntryRecodesTest, RescanNarrowsAnOpenFloatRange) {
    const VarRecord open = OpenFloat(2);
    const int v = AddVar("F", open);
    VarRecord checked = open;
    checked.rangeCheck = 1;
    const int w = AddVar("G", checked);
    for (int p = 1; p <= 3; ++p) {
        ASSERT_EQ(StoreEntryText(f, v, p, p == 2 ? "" : std::to_string(p * 2.625)), EntryStore::Written);
        ASSERT_EQ(StoreEntryText(f, w, p, std::to_string(p * 3)), EntryStore::Written);
    }
    s.variables = {v, w};
    s.rescan = {1, 1};
    ASSERT_TRUE(UpdateDependentRecodes(f, s, executor));
    // "%.2f" of 2.625 and 7.875 (entry_expected.py): 2.62 and 7.88.
    EXPECT_FLOAT_EQ(Record(v).minimum, 2.62f);
    EXPECT_FLOAT_EQ(Record(v).maximum, 7.88f);
    EXPECT_EQ(Record(w).minimum, 0.0f);
    EXPECT_EQ(Record(w).maximum, 100.0f);
    EXPECT_EQ(Record(w).foundMax, 9.0f);
}

// Leaving a run says whether the file changed, so a run where nothing was typed leaves the
// document clean. The steps run in order on one file: the open range 0-100 narrows to the
// one value typed, 7.5; a rescan that finds the range it already holds is no change.
TEST_F(EntryRecodesTest, UpdateTellsWhetherTheFileChanged) {
    struct Step {
        const char* name;
        std::function<void()> prepare;
        bool changed;
    };
    const int open = AddVar("F", OpenFloat(1));
    s.variables = {1, 2, sum, open};
    s.rescan = {0, 0, 0, 0};
    const std::vector<Step> steps = {
        {"nothing entered", [] {}, false},
        {"a recode deferred to the end",
         [this] {
             ASSERT_EQ(StoreEntryText(f, 1, 1, "3"), EntryStore::Written);
             s.Defer(sum);
         },
         true},
        {"a value's column rescanned",
         [this, open] {
             ASSERT_EQ(StoreEntryText(f, open, 2, "7.5"), EntryStore::Written);
             s.rescan = {0, 0, 0, 1};
         },
         true},
        {"the same column rescanned again", [this] { s.rescan = {0, 0, 0, 1}; }, false},
        {"a case moved", [this] { s.orderChanged = 1; }, true},
        {"nothing after the move", [this] { s.rescan = {0, 0, 0, 0}; }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        s.rows = 3;
        step.prepare();
        bool changed = !step.changed;
        ASSERT_TRUE(UpdateDependentRecodes(f, s, executor, &changed));
        EXPECT_EQ(changed, step.changed);
        EXPECT_EQ(s.rows, -1);
    }
    EXPECT_EQ(Value(sum, 1), 3.0);  // the deferred sum ran (A2 missing counts as 0)
    EXPECT_EQ(Record(open).minimum, 7.5f);
    EXPECT_EQ(Record(open).maximum, 7.5f);
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

TEST(EntryCaseNames, DroppedPast32000Cases) {
    for (int named : {1, 0}) {
        SCOPED_TRACE(named);
        ScratchDir dir;
        RecordingReporter reporter;
        ScopedReporter scope(reporter);
        DataSetFile f;
        f.Init();
        f.header.SetCaseCapacity(32002);
        f.header.SetVarCapacity(5);
        ASSERT_EQ(f.CreateWorkFile(), 0);
        ASSERT_EQ(f.LayOutNewFile(), 0);
        f.header.SetNumCases(32001);
        f.header.SetCaseNameVar(static_cast<std::int16_t>(named));
        EntryState s;
        s.rows = 32001;
        RecodeExecutor executor;
        ASSERT_TRUE(UpdateDependentRecodes(f, s, executor));
        EXPECT_EQ(f.header.CaseNameVar(), 0);
        EXPECT_EQ(reporter.Last(), named ? kCaseNamesOffMessage : "");
    }
}

// The columns a run offers. Without rekey: A1 feeds a rank recode and leaves, the rank recode
// waits for the end of entry, the sum stays read-only and is rescanned. With rekey: the
// weight and case-name variables and every recoded variable leave, each message said once.
TEST_F(EntryRecodesTest, ColumnsOfARun) {
    int rank = 0;
    ASSERT_NO_FATAL_FAILURE(AddRecodeOf("R", kRecodeRank, 1, rank));
    const std::vector<std::int32_t> all = {1, 2, sum, rank};

    ColumnPlan plan;
    ASSERT_TRUE(PlanEntryColumns(f, all, false, false, plan));
    EXPECT_EQ(plan.variables, (std::vector<std::int32_t>{2, sum}));
    EXPECT_EQ(plan.readOnly, (std::vector<std::uint8_t>{0, 1}));
    EXPECT_EQ(plan.rescan, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(plan.deferred, (std::vector<std::int32_t>{rank}));
    // One message names both columns left out, each with its reason.
    EXPECT_EQ(plan.messages,
              (std::vector<std::string>{
                  "Columns left out of data entry:\n"
                  "A1 - rank, z-score or time recodes are based on these variables and are "
                  "worked out from all cases, so their values cannot be typed here.\n"
                  "R - rank, z-score and time recodes will be updated after data entry, if "
                  "appropriate."}));

    f.header.SetWeightVar(1);
    f.header.SetCaseNameVar(2);
    ASSERT_TRUE(PlanEntryColumns(f, all, true, false, plan));
    EXPECT_TRUE(plan.variables.empty());
    EXPECT_EQ(plan.messages, (std::vector<std::string>{kWeightRekeyMessage, kCaseNameRekeyMessage,
                                                       kRecodedRekeyMessage}));

    // Floats with 2 decimals: a range up to 99999.50 needs 7 digits and is entered; one up
    // to 100000.00 needs 8: said, and read-only (entry_expected.py: "float bounds").
    VarRecord wide;
    wide.kind = static_cast<int>(StorageKind::Float32);
    wide.width = 2;
    wide.rangeCheck = 1;
    wide.minimum = 0;
    wide.maximum = 99999.5f;
    const int seven = AddVar("SEVEN", wide);
    wide.maximum = 100000.0f;
    const int w = AddVar("W", wide);
    f.header.SetWeightVar(0);
    f.header.SetCaseNameVar(0);
    ASSERT_TRUE(PlanEntryColumns(f, {2, seven, w}, false, false, plan));
    EXPECT_EQ(plan.variables, (std::vector<std::int32_t>{2, seven, w}));
    EXPECT_EQ(plan.readOnly, (std::vector<std::uint8_t>{0, 0, 1}));
    ASSERT_EQ(plan.messages.size(), 1u);
    EXPECT_EQ(plan.messages[0], CFormat(kSevenDigitsFormat, w));

    // A listing shows everything, read-only, and says nothing.
    ASSERT_TRUE(PlanEntryColumns(f, all, false, true, plan));
    EXPECT_EQ(plan.variables, all);
    EXPECT_EQ(plan.readOnly, (std::vector<std::uint8_t>{1, 1, 1, 1}));
    EXPECT_TRUE(plan.messages.empty());
}

// Every source of a rank recode is named, in column order; a recode whose sources are all
// left out waits with the others; past 20 names the rest are counted.
TEST_F(EntryRecodesTest, LeftOutColumnsAreNamed) {
    int rank = 0, z = 0;
    ASSERT_NO_FATAL_FAILURE(AddRecodeOf("RANKA2", kRecodeRank, 2, rank));
    ASSERT_NO_FATAL_FAILURE(AddRecodeOf("ZSUM", kRecodeZScore, sum, z));
    f.LoadNameCache();

    // A1 and A2 feed the sum, which feeds the z-score: all three leave; A2 also feeds the rank.
    ColumnPlan plan;
    ASSERT_TRUE(PlanEntryColumns(f, {1, 2, sum, rank, z}, false, false, plan));
    EXPECT_TRUE(plan.variables.empty());
    EXPECT_EQ(plan.deferred, (std::vector<std::int32_t>{rank, z}));
    ASSERT_EQ(plan.messages.size(), 1u);
    EXPECT_EQ(plan.messages[0],
              "Columns left out of data entry:\n"
              "A1, A2, S - rank, z-score or time recodes are based on these variables and are "
              "worked out from all cases, so their values cannot be typed here.\n"
              "RANKA2, ZSUM - rank, z-score and time recodes will be updated after data entry, "
              "if appropriate.");

    struct Case {
        std::vector<std::string> sources, recodes;
        std::string text;
    };
    std::vector<std::string> many;
    for (int i = 1; i <= 23; ++i) many.push_back("V" + std::to_string(i));
    const std::string reason =
        " - rank, z-score or time recodes are based on these variables and are worked out from "
        "all cases, so their values cannot be typed here.";
    const std::vector<Case> cases = {
        {{}, {}, ""},
        {{}, {"R"}, "Columns left out of data entry:\nR - rank, z-score and time recodes will "
                    "be updated after data entry, if appropriate."},
        {many, {}, "Columns left out of data entry:\nV1, V2, V3, V4, V5, V6, V7, V8, V9, V10, "
                   "V11, V12, V13, V14, V15, V16, V17, V18, V19, V20 and 3 more" + reason},
    };
    for (const Case& c : cases) EXPECT_EQ(LeftOutMessage(c.sources, c.recodes), c.text);
}

// A case inserted before row 1 is a new case (the sum counts missing items as 0) and the
// cases after it move down with their values; deleting row 0 frees its slot, clears it, and
// the order stays valid. The run is an all-cases run over cases 1 ... 3.
TEST_F(EntryRecodesTest, InsertAndDeleteCases) {
    s.caseMode = 1;
    for (int p = 1; p <= 3; ++p) {
        ASSERT_EQ(StoreEntryText(f, 1, p, std::to_string(p)), EntryStore::Written);
        ASSERT_EQ(StoreEntryText(f, 2, p, "1"), EntryStore::Written);
        ASSERT_EQ(RecordEditedValue(f, s, 1, p, executor), 1);
    }
    auto rowValue = [this](int v, int row) { return Value(v, s.rowOrder[row]); };
    ASSERT_EQ(InsertEntryCase(f, s, 1, executor), 1);
    EXPECT_EQ(f.header.NumCases(), 4);
    EXPECT_EQ(s.rows, 4);
    EXPECT_EQ(rowValue(1, 0), 1.0);
    EXPECT_EQ(rowValue(1, 1), kMissingD);
    EXPECT_EQ(rowValue(sum, 1), 0.0);
    EXPECT_EQ(rowValue(1, 2), 2.0);
    EXPECT_EQ(rowValue(1, 3), 3.0);
    EXPECT_EQ(ValidateCaseOrder(f), 1);

    const std::int32_t freed = s.rowOrder[0];
    ASSERT_TRUE(DeleteEntryCase(f, s, 0, executor));
    EXPECT_EQ(f.header.NumCases(), 3);
    EXPECT_EQ(rowValue(1, 0), kMissingD);
    EXPECT_EQ(rowValue(1, 1), 2.0);
    EXPECT_EQ(rowValue(1, 2), 3.0);
    EXPECT_EQ(Value(1, freed), kMissingD);
    EXPECT_EQ(Value(sum, freed), kMissingD);
    EXPECT_EQ(s.positionOrder[freed - 1], -9999);
    EXPECT_EQ(ValidateCaseOrder(f), 1);
    // The freed slot is the next new case's.
    ASSERT_EQ(AppendEntryCase(f, s), 3);
    EXPECT_EQ(s.rowOrder[3], freed);
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

// Ranks, a percentile, z-scores and time recodes wait for the end of a run of entry and are
// then worked out over every case, the last one too, whichever way the run changed the
// cases. The runs follow one another on one file, each with every variable chosen: a case
// typed on the question form, the first case deleted in the grid, a case added in the grid.
TEST_F(EntryRecodesTest, RecodesOverAllCasesReachTheLastCaseAfterEntry) {
    const ReferenceCsv ref{"entry", "all_cases_reference.csv"};
    struct Recode {
        AllCasesRecode made;
        int v = 0;
    };
    std::vector<Recode> recodes;
    for (AllCasesRecode& r : AllCasesRecodes()) {
        if (r.decimals < 0) r.decimals = 0;  // A1's
        recodes.push_back({r});
    }
    // A1 of the five stored cases; the recodes stand as their commit worked them out.
    f.header.SetNumCases(5);
    ASSERT_EQ(f.WriteHeader(), 0);
    const std::vector<std::string> stored = {"3", "5", "", "3", "2"};
    for (int p = 1; p <= 5; ++p)
        ASSERT_EQ(StoreEntryText(f, 1, p, stored[static_cast<std::size_t>(p - 1)]),
                  EntryStore::Written);
    std::vector<std::int32_t> every = {1, 2, sum};
    for (Recode& c : recodes) {
        const AllCasesRecode& m = c.made;
        VarRecord target = UncheckedFloat();
        target.width = m.decimals;
        target.minimum = target.maximum = kMissing;
        c.v = AddVar(m.name, target);
        const std::vector<std::int16_t> sources =
            m.onSource ? std::vector<std::int16_t>{1} : std::vector<std::int16_t>{};
        RecodeInfo r = MakeRecode(m.kind, sources, {}, sources);
        m.choose(r);
        ASSERT_EQ(engine.PutRecode(f, r, c.v, false), 1);
        if (m.onSource) {
            ASSERT_EQ(engine.AddDependent(f, 1, c.v), 1);
        }
        SetDescriptorKind(c.v, m.kind);
        StoredRecode l;
        ASSERT_TRUE(LoadStoredRecode(f, c.v, l));
        ASSERT_EQ(RunStoredRecode(f, l, 0, executor), 1) << m.name;
        every.push_back(c.v);
    }
    // A run of the grid over every case, its columns as the layout plans them.
    auto gridRun = [&](EntryState& run) {
        ASSERT_TRUE(ReadEntryOrder(f, run));
        run.caseMode = 1;
        run.rows = f.header.NumCases();
        ColumnPlan plan;
        ASSERT_TRUE(PlanEntryColumns(f, every, false, false, plan));
        run.variables = plan.variables;
        run.readOnly = plan.readOnly;
        run.rescan = plan.rescan;
        run.deferred = plan.deferred;
    };
    struct Run {
        const char* name;
        std::function<void(EntryState&)> enter;
    };
    const std::vector<Run> runs = {
        {"typed",
         [&](EntryState& run) {
             ASSERT_TRUE(ReadEntryOrder(f, run));
             run.entryForm = 2;
             run.caseMode = 0;
             run.variables = every;
             QuestionRun form(f, run, executor);
             ASSERT_TRUE(form.Start());
             ASSERT_EQ(form.Show().variable, 1);
             form.Type("4");
             ASSERT_EQ(form.Commit(true), QuestionRun::Move::Moved);  // to A2, left blank
             reporter.Script({MsgAnswer::Yes});                        // the case is complete
             ASSERT_EQ(form.Commit(true), QuestionRun::Move::Finished);
         }},
        {"deleted",
         [&](EntryState& run) {
             ASSERT_NO_FATAL_FAILURE(gridRun(run));
             ASSERT_TRUE(DeleteEntryCase(f, run, 0, executor));
         }},
        {"added",
         [&](EntryState& run) {
             ASSERT_NO_FATAL_FAILURE(gridRun(run));
             ASSERT_TRUE(AddEntryCases(f, run, f.header.NumCases() + 1, executor));
         }},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        EntryState state;
        ASSERT_NO_FATAL_FAILURE(run.enter(state));
        ASSERT_TRUE(UpdateDependentRecodes(f, state, executor));
        std::map<std::string, std::vector<std::string>> want;
        for (int row = 0; row < ref.Rows(); ++row)
            if (ref.Text(row, "run") == run.name)
                want[ref.Text(row, "variable")].push_back(ref.Text(row, "value"));
        for (const Recode& c : recodes) {
            SCOPED_TRACE(c.made.name);
            ASSERT_EQ(want[c.made.name].size(), static_cast<std::size_t>(f.header.NumCases()));
            EXPECT_EQ(Column(c.v, c.made.decimals), want[c.made.name]);
        }
    }
}

}  // namespace
}  // namespace tb::test
