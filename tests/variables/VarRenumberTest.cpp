// Inserting and deleting a variable in the middle of a data set, on files: every number that
// names a variable follows. Expected values: data/renumber_reference.py and its output.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "../shell/DataSetMaker.h"
#include "VarFixture.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "recode/RecodeEngine.h"
#include "support/ReferenceCsv.h"
#include "support/SurveyMaster.h"
#include "survey/SurveySettings.h"
#include "datastore/VarNames.h"
#include "variables/VarConvert.h"
#include "variables/VarRenumber.h"

namespace tb::test {
namespace {

// Builds a ten-variable file whose header fields, recode sources, dependents lists and recode
// statements name variables by number, inserts or deletes a variable, and checks that names,
// values and numbers moved together. MakeTen sets up the state, Insert or DeleteVariableAt changes
// it, and ExpectReference compares the result with the CSV rows for that operation and position,
// handing the variable order to ExpectOrder. The parameterised test does this before and after
// Reopen, so both the state in memory and the state on disk are judged. Other tests cover
// refusals, the saved list text, survey settings, a sample data set and removal of a recode.
std::vector<int> NumberList(const std::string& text) {
    std::istringstream in(text);
    std::vector<int> out;
    for (int v; in >> v;) out.push_back(v);
    return out;
}

// Gives the space-separated form the reference rows use, so {3, 4} becomes "3 4" and an empty list
// becomes an empty string.
std::string Joined(const std::vector<std::int16_t>& list) {
    std::string out;
    for (std::int16_t v : list) out += (out.empty() ? "" : " ") + std::to_string(v);
    return out;
}

// The helpers work on the open file f. An ASSERT that fails inside one of them ends that helper,
// not the test that called it, so later failures may stem from a setup that stopped early.
class VarRenumberTest : public SampleCopyTest {
protected:
    // A1 ... A10 with the header numbers and recodes the reference script describes.
    void MakeTen() {
        DataSetShape shape;
        shape.cases = 5;
        shape.caseCapacity = 20;
        shape.varCapacity = 30;
        // Drops whatever variables the shape starts with, so that the numbers 1 to 10 belong to A1
        // to A10.
        shape.vars.clear();
        for (int n = 1; n <= 10; ++n) shape.vars.push_back({"A" + std::to_string(n)});
        path = (dir / "TEN.tb4").string();
        MakeDataSet(path, shape);
        Reopen();
        // Variables 4 and 9 are refused for deletion while they hold these roles, so the delete
        // cases below use 3, 5 and 10.
        f.header.SetCaseNameVar(4);
        f.header.SetWeightVar(9);
        // The stored count is one more than the number of entries: 4 stands for the three entries
        // 8, 3 and 2, which lie four bytes apart. VzList relies on the same rule.
        f.header.SetI32(kAnalyzerListCount, 4);
        f.header.SetI32(kAnalyzerListFirst, 8);
        f.header.SetI32(kAnalyzerListFirst + 4, 3);
        f.header.SetI32(kAnalyzerListFirst + 8, 2);
        f.header.SetVarListText("3-5");
        ASSERT_EQ(f.WriteHeader(), 0);
        PutCustom(7, {2, 5}, "V2 + V5 * 2");
        // V3 appears both as a variable reference and inside a quoted string, so comparing the
        // whole statement covers both places.
        PutCustom(8, {3, 4}, "V3 * 10 + V4 + LEN(\"V3\")");
        Reopen();
    }
    // Sets up a custom recode in the three places that must agree: the recode of v itself, a
    // dependents entry for v on each source, and the recode kind in the descriptor of v. For
    // variable 7 with sources 2 and 5, both sources list 7 as a dependent.
    void PutCustom(int v, std::vector<std::int16_t> sources, const std::string& statement) {
        RecodeInfo r;
        r.SetKind(kRecodeCustom);
        r.sources = sources;
        r.wizardVars = sources;
        r.Payload<CustomRecodeInfo>()->statement = statement;
        RecodeEngine engine;
        ASSERT_EQ(engine.PutRecode(f, r, v, false), 1);
        for (std::int16_t s : sources) ASSERT_EQ(engine.AddDependent(f, s, v), 1);
        VarInfo info;
        VarRecord rec;
        // The record is read first and written back with one field changed, so the rest of the
        // descriptor stays as it was.
        ASSERT_EQ(GetVarRecord(f, info, rec, v), 0);
        rec.recodeKind = kRecodeCustom;
        ASSERT_EQ(PutFixedRecord(f, kDescriptorArea, EncodeRecord(rec), v), 1);
        // The header must be on disk before MakeTen reopens the file.
        ASSERT_EQ(f.WriteHeader(), 0);
    }
    // Inserts an unbounded float variable called NEW at the 1-based position and returns the
    // result of InsertVariableAt, which is 1 on success. ExpectOrder recognises the variable by
    // this name and by its missing values. Without a survey, no settings are passed on.
    int Insert(int at, SurveySettings* survey = nullptr) {
        tb::VarSpec w;
        w.record.kind = static_cast<int>(StorageKind::Float32);
        w.record.width = 0;
        w.record.rangeCheck = -1;
        w.record.minimum = kMissing;
        w.record.maximum = kMissing;
        // Fills with the character '0', not with zero bytes.
        w.record.bytes64.fill('0');
        w.name = "NEW";
        return InsertVariableAt(f, w, at, survey);
    }
    // Lists the analyzer entries as text. The loop stops one short of the stored count, so a count
    // of 4 gives three numbers and a count of 0 or 1 gives an empty string.
    std::string VzList() {
        std::string out;
        for (int i = 0; i + 1 < f.header.I32(kAnalyzerListCount); ++i)
            out += (out.empty() ? "" : " ") + std::to_string(f.header.I32(kAnalyzerListFirst + 4 * i));
        return out;
    }
    // The state the reference rows of (op, at) describe.
    void ExpectReference(const std::string& op, int at) {
        const ReferenceCsv ref("variables", "renumber_reference.csv");
        RecodeEngine engine;
        int checked = 0;
        for (int row = 0; row < ref.Rows(); ++row) {
            if (ref.Text(row, "op") != op || ref.Number(row, "at") != at) continue;
            const std::string q = ref.Text(row, "quantity");
            const std::string want = ref.Text(row, "value");
            SCOPED_TRACE(op + " " + std::to_string(at) + " " + q);
            // Counts each row for this operation and position, also one whose quantity matches no
            // branch below; the total is tested at the end.
            ++checked;
            if (q == "casename") {
                EXPECT_EQ(std::to_string(f.header.CaseNameVar()), want);
            }
            if (q == "weight") {
                EXPECT_EQ(std::to_string(f.header.WeightVar()), want);
            }
            if (q == "vz") {
                EXPECT_EQ(VzList(), want);
            }
            if (q == "varlist") {
                EXPECT_EQ(f.header.VarListText(), want);
            }
            if (q == "order") ExpectOrder(NumberList(want));
            // This is a prefix test, and 14 is the length of "dependents_of_". The rest is the
            // variable's number after the change, since it goes straight to GetRecode.
            if (q.rfind("dependents_of_", 0) == 0) {
                RecodeInfo r;
                engine.GetRecode(f, r, std::stoi(q.substr(14)), true);
                EXPECT_EQ(Joined(r.dependents), want);
            }
            for (const char* u : {"7", "8"}) {
                // The 7 or 8 in a quantity name is the original number. The matching "number7" or
                // "number8" row tells where that variable stands now, and the recode is read from
                // there.
                const int now = static_cast<int>(ref.Lookup({{"op", op}, {"at", std::to_string(at)},
                                                             {"quantity", std::string("number") + u}}));
                RecodeInfo r;
                engine.GetRecode(f, r, now, false);
                if (q == std::string("kind") + u) {
                    EXPECT_EQ(std::to_string(r.Kind()), want);
                    VarInfo info;
                    VarRecord rec;
                    // The kind is kept in the recode and again in the descriptor, and both must
                    // match the same reference value.
                    ASSERT_EQ(GetVarRecord(f, info, rec, now), 0);
                    EXPECT_EQ(std::to_string(rec.recodeKind), want);
                }
                if (q == std::string("sources") + u) {
                    EXPECT_EQ(Joined(r.sources), want);
                    EXPECT_EQ(Joined(r.wizardVars), want);
                }
                if (q == std::string("statement") + u) {
                    // A variable without a custom recode can give no payload here; its statement
                    // then counts as empty.
                    const CustomRecodeInfo* c = r.Payload<CustomRecodeInfo>();
                    EXPECT_EQ(c ? c->statement : std::string(), want);
                }
            }
        }
        // Without this floor, a misspelt operation or a position with no rows would pass with
        // nothing compared.
        EXPECT_GT(checked, 10);
    }
    // Names and values: position k holds original variable order[k] (0: the inserted one).
    void ExpectOrder(const std::vector<int>& order) {
        // A wrong count must stop the check here, because the loop indexes the names by position
        // in order.
        ASSERT_EQ(f.header.NumVars(), static_cast<int>(order.size()));
        const std::vector<std::string> names = CurrentVarNames(f);
        for (std::size_t k = 0; k < order.size(); ++k) {
            SCOPED_TRACE(k + 1);
            const int orig = order[k];
            EXPECT_EQ(names[k], orig == 0 ? "NEW" : "A" + std::to_string(orig));
            // Values are checked against the original variable's number, not its position: after
            // deleting 3, position 3 must be called A4 and hold the values made for variable 4.
            const std::vector<float> got = SampleCopyTest::Numbers(static_cast<int>(k) + 1);
            for (std::size_t p = 0; p < got.size(); ++p) {
                if (orig == 0)
                    EXPECT_TRUE(IsMissing(got[p]));
                else
                    EXPECT_EQ(got[p], ValueOf(orig, static_cast<int>(p) + 1));
            }
        }
    }
};

struct RenumberCase {
    const char* op;
    int at;
};

class VarRenumberCases : public VarRenumberTest,
                         public ::testing::WithParamInterface<RenumberCase> {};

// The first comparison sees the state left in memory by the change, the second what was read back
// from disk. A number corrected in only one of the two would fail one of the passes.
TEST_P(VarRenumberCases, EveryNumberFollowsAndTheFileStaysSoundAfterReopening) {
    const RenumberCase c = GetParam();
    MakeTen();
    if (std::string(c.op) == "insert")
        ASSERT_EQ(Insert(c.at), 1) << reporter.Last();
    else
        ASSERT_EQ(DeleteVariableAt(f, c.at, nullptr), 1) << reporter.Last();
    EXPECT_EQ(Violations(), std::vector<std::string>{});
    ExpectReference(c.op, c.at);
    Reopen();
    EXPECT_EQ(Violations(), std::vector<std::string>{});
    ExpectReference(c.op, c.at);
}

// Inserting at 1 moves every variable, inserting at 3 leaves A1 and A2 in place. Deleting 3
// removes a source of A8, an analyzer entry and the start of the saved list "3-5"; deleting 5
// removes a source of A7 and the end of that list. Variable 10 is last and nothing refers to it.
INSTANTIATE_TEST_SUITE_P(Cases, VarRenumberCases,
                         ::testing::Values(RenumberCase{"insert", 3}, RenumberCase{"insert", 1},
                                           RenumberCase{"delete", 3}, RenumberCase{"delete", 5},
                                           RenumberCase{"delete", 10}));

// Everything from position 3 on moves up by one and back down, so A8 is number 9 in between and
// its sources 3 and 4 become 4 and 5 before they return.
TEST_F(VarRenumberTest, InsertThenDeleteGivesTheFileBackItsVariablesAndLinks) {
    MakeTen();
    ASSERT_EQ(Insert(3), 1);
    ASSERT_EQ(DeleteVariableAt(f, 3, nullptr), 1);
    EXPECT_EQ(Violations(), std::vector<std::string>{});
    // The fixture as it was made.
    ExpectOrder({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    EXPECT_EQ(f.header.CaseNameVar(), 4);
    EXPECT_EQ(f.header.WeightVar(), 9);
    EXPECT_EQ(VzList(), "8 3 2");
    EXPECT_EQ(f.header.VarListText(), "3-5");
    RecodeEngine engine;
    RecodeInfo r;
    ASSERT_EQ(engine.GetRecode(f, r, 8, false), 1);
    EXPECT_EQ(Joined(r.sources), "3 4");
    EXPECT_EQ(r.Payload<CustomRecodeInfo>()->statement, "V3 * 10 + V4 + LEN(\"V3\")");
}

TEST_F(VarRenumberTest, CaseNameAndWeightVariablesAreRefusedAndTheFileIsUnchanged) {
    MakeTen();
    // Taken once before both attempts, so the second comparison would also show anything the first
    // refusal had written.
    const std::vector<std::uint8_t> before = FileBytes();
    struct Refusal {
        int var;
        const char* message;
    };
    for (const Refusal r : {Refusal{4, kDeleteCaseNameMessage}, Refusal{9, kDeleteWeightMessage}}) {
        SCOPED_TRACE(r.var);
        EXPECT_EQ(DeleteVariableAt(f, r.var, nullptr), 0);
        EXPECT_EQ(reporter.Last(), r.message);
        EXPECT_EQ(f.header.NumVars(), 10);
        EXPECT_EQ(FileBytes(), before);
    }
}

TEST_F(VarRenumberTest, SavedVariableListRuns) {
    struct ListCase {
        const char* text;
        int at, delta;
        const char* want;
    };
    // Numbers at or above an insertion go up; after a deletion, higher numbers go down and the
    // deleted one drops out. Deleting 4 from "1,3-5,9" shortens the run to 3-4 and turns 9 into 8.
    // Deleting the sole entry leaves an empty text.
    for (const ListCase c : {ListCase{"3-5", 3, 1, "4-6"}, ListCase{"1,3-5,9", 4, -1, "1,3-4,8"},
                             ListCase{"2", 2, -1, ""}, ListCase{"1-2,4", 3, 1, "1-2,5"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RenumberVarListText(c.text, c.at, c.delta), c.want);
    }
}

TEST_F(VarRenumberTest, SurveySkipsAndFiltersFollowAndAreWritten) {
    const ReferenceCsv ref("variables", "survey_renumber_reference.csv");
    for (const char* op : {"insert", "delete"}) {
        SCOPED_TRACE(op);
        // Each operation gets its own folder and a fresh master, so the deletion does not start
        // from the file the insertion changed.
        std::filesystem::create_directories(dir / op);
        const SurveyMasterFiles files = MakeSurveyMaster(dir / op);
        path = files.tb4.string();
        Reopen();
        SurveySettings survey;
        ASSERT_EQ(survey.Read(files.tb4, false), 1) << survey.LastError();
        const std::vector<std::uint8_t> masterCopy = FileBytes();
        if (std::string(op) == "insert")
            ASSERT_EQ(Insert(3, &survey), 1) << reporter.Last();
        else
            ASSERT_EQ(DeleteVariableAt(f, 3, &survey), 1) << reporter.Last();
        EXPECT_EQ(Violations(), std::vector<std::string>{});
        // What the working settings file now holds.
        SurveySettings reread;
        // Reads the file back instead of looking at the survey object, which shows that the change
        // was written out.
        ASSERT_EQ(reread.ReadFile(survey.WorkingFilePath(), true), 1) << reread.LastError();
        std::string skips;
        for (const SkipRecord& s : reread.skips)
            skips += (skips.empty() ? "" : " ") + std::to_string(s.source) + ">" +
                     std::to_string(s.destination);
        // The reference is read by row position: 0 and 1 are skips and omitted numbers after the
        // insertion, 2 and 3 the same after the deletion. Reordering its rows would break this
        // test.
        EXPECT_EQ(skips, ref.Text(std::string(op) == "insert" ? 0 : 2, "value"));
        std::string omitted;
        // Variable 1 lies before position 3, so the filter keeps its source number while the
        // numbers it omits may move.
        for (const FilterRecord& fr : reread.filters)
            if (fr.source == 1)
                for (int i = 0; i < fr.count; ++i)
                    omitted += (omitted.empty() ? "" : " ") + std::to_string(fr.omitted[i]);
        EXPECT_EQ(omitted, ref.Text(std::string(op) == "insert" ? 1 : 3, "value"));
    }
}

TEST_F(VarRenumberTest, TitanicDeletingClassKeepsTheOthersAsTheyWere) {
    Open("TITANIC");
    struct Kept {
        std::string name, description;
        std::vector<float> values;
        VarDefinition def;
    };
    std::vector<Kept> before;
    for (int n = 2; n <= 4; ++n) {
        ASSERT_EQ(editor->LoadVariable(n), 0);
        // The editor's saved definition is copied because the next LoadVariable replaces it.
        Kept k{editor->saved.name, editor->saved.description, SampleCopyTest::Numbers(n),
               editor->saved};
        before.push_back(k);
    }
    ASSERT_EQ(DeleteVariableAt(f, Var("CLASS"), nullptr), 1);
    EXPECT_EQ(Violations(), std::vector<std::string>{});
    Reopen();
    EXPECT_EQ(VzList(), "1 2");
    ASSERT_EQ(f.header.NumVars(), 3);
    for (int n = 1; n <= 3; ++n) {
        // CLASS was the first variable, so the one now numbered n was n + 1 before and sits at
        // index n - 1 in the list collected from 2 to 4.
        const Kept& k = before[static_cast<std::size_t>(n - 1)];
        SCOPED_TRACE(k.name);
        ASSERT_EQ(editor->LoadVariable(n), 0);
        EXPECT_EQ(editor->saved.name, k.name);
        EXPECT_EQ(editor->saved.description, k.description);
        EXPECT_EQ(editor->saved.labelRows, k.def.labelRows);
        EXPECT_EQ(editor->saved.shortLabels, k.def.shortLabels);
        EXPECT_EQ(editor->saved.longLabels, k.def.longLabels);
        EXPECT_EQ(editor->saved.values, k.def.values);
        EXPECT_EQ(SampleCopyTest::Numbers(n), k.values);
    }
}

TEST_F(VarRenumberTest, RemoveRecodeKeepsTheValuesAndMakesTheVariableEditable) {
    MakeTen();
    Show(7);
    ASSERT_EQ(editor->saved.recodeKind, kRecodeCustom);
    // The type is locked while the recode exists; the same kind of call succeeds once the recode
    // is gone.
    EXPECT_FALSE(editor->ChooseType(DefType::Alpha));
    // An edit not yet committed, which removing the recode must not discard.
    editor->current.description = "typed";
    ASSERT_EQ(editor->RemoveRecodeOfCurrent(), 1);
    EXPECT_EQ(editor->saved.recodeKind, 0);
    EXPECT_EQ(editor->current.description, "typed");
    EXPECT_TRUE(editor->ChooseType(DefType::Numeric));
    EXPECT_EQ(Violations(), std::vector<std::string>{});
    Reopen();
    ExpectOrder({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    RecodeEngine engine;
    RecodeInfo r;
    // Removing the recode of 7 must also take 7 out of the dependents of its source 2.
    engine.GetRecode(f, r, 2, true);
    EXPECT_EQ(Joined(r.dependents), "");
    engine.GetRecode(f, r, 7, true);
    EXPECT_EQ(r.Kind(), 0);
    VarInfo info;
    VarRecord rec;
    ASSERT_EQ(GetVarRecord(f, info, rec, 7), 0);
    EXPECT_EQ(rec.recodeKind, 0);
}

TEST_F(VarRenumberTest, TheDeleteQuestionNamesTheVariablesThatBecomeOrdinary) {
    MakeTen();
    // A7 is computed from variables 2 and 5 and so loses a source, while A8 uses 3 and 4 and must
    // not be named. Variable 1 feeds no recode, so its question has no such sentence.
    const std::string q = DeleteQuestion(f, 5);
    EXPECT_NE(q.find("A5"), std::string::npos) << q;
    EXPECT_NE(q.find("A7"), std::string::npos) << q;
    EXPECT_EQ(q.find("A8"), std::string::npos) << q;
    EXPECT_EQ(DeleteQuestion(f, 1).find("ordinary"), std::string::npos);
}

}  // namespace
}  // namespace tb::test
