// Copying variables into the open data set: definitions appended or replacing a variable of
// the same name, values placed through the case map, nothing written when the copy is
// cancelled at a duplicate name.
#include <gtest/gtest.h>

#include "shell/DocumentFixture.h"
#include "fileops/FileOpsFixture.h"
#include "datastore/CaseOrder.h"
#include "datastore/CaseReaders.h"
#include "datastore/CategoryLabels.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/Invariants.h"
#include "datastore/NameCache.h"
#include "datastore/VarTexts.h"
#include "fileops/copy/MoveSheet.h"
#include "platform/Progress.h"
#include "recode/RecodeEngine.h"
#include "recode/RecodeInfo.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

constexpr float M = kMissing;

class MoveTest : public DocumentTest {
protected:
    // Opens the destination as the document's working copy and the source read-only.
    void Prepare(const fs::path& destination, const fs::path& source) {
        reporter.Clear();
        Open(destination);
        ASSERT_EQ(doc.MakeWorkingCopy(), 1);
        sheet.destination = &doc.dataSet;
        sheet.destinationEmpty = doc.dataSet.header.NumVars() == 0;
        ASSERT_TRUE(sheet.source.file.Open(source, BinFile::Mode::Read));
        ASSERT_EQ(sheet.source.ReadHeader(), 0);
        ASSERT_EQ(sheet.source.LoadNameCache(), 0);
        sheet.source.open = 1;
    }

    void Choose(std::initializer_list<int> vars) {
        for (int v : vars) {
            VarInfo info;
            ASSERT_EQ(GetVarInfo(sheet.source, info, v), 0);
            sheet.chosen.push_back(info);
        }
    }

    // The standard order through the destination's case order.
    void StandardMap() {
        std::vector<float> order;
        const int d = doc.dataSet.header.NumCases();
        const int n = sheet.source.header.NumCases();
        const int take = d > 0 ? d : std::min(n, doc.dataSet.header.CaseCapacity());
        if (take > 0) {
            ASSERT_TRUE(ReadCaseOrder(doc.dataSet, 1, take, order));
        }
        sheet.mode = CopyMode::Standard;
        sheet.caseMap = BuildCaseMap(CopyMode::Standard, n, d, order, {});
    }

    std::vector<float> Values(int v) {
        VarInfo info;
        EXPECT_EQ(GetVarInfo(doc.dataSet, info, v), 0);
        std::vector<float> out(static_cast<std::size_t>(doc.dataSet.header.NumCases()));
        EXPECT_EQ(GetCaseFloats(doc.dataSet, info, 1, doc.dataSet.header.NumCases(), out), 1);
        return out;
    }

    std::string Name(int v) {
        std::string name;
        GetVarName(doc.dataSet, v, name);
        return name;
    }

    MoveSheet sheet;
};

TEST_F(MoveTest, StandardCopyAppendsTheVariablesWithTheirLabelsAndValues) {
    MakeFile(dir / "dest.tb4", 3, {{"ID", Coded(1, 9), {1, 2, 3}}});
    MakeFile(dir / "src.tb4", 4,
             {{"SEX", Coded(1, 2), {2, 1, 2, 1}, {}, {1, 2}, {"Male", "Female"}, "Sex"},
              {"BORN", Text(StorageKind::DateText, 8, 2), {}, {"03/15/97", "", "12/01/50", "x"}}});
    Prepare(dir / "dest.tb4", dir / "src.tb4");
    Choose({1, 2});
    StandardMap();
    sheet.CopyVariables(NoProgress());
    EXPECT_EQ(reporter.Last(), movemsg::kCopied);
    ASSERT_EQ(doc.dataSet.header.NumVars(), 3);
    EXPECT_EQ(Name(2), "SEX");
    EXPECT_EQ(Values(2), (std::vector<float>{2, 1, 2}));  // the fourth source case has no place
    VarInfo sex;
    ASSERT_EQ(GetVarInfo(doc.dataSet, sex, 2), 0);
    std::vector<std::string> slots;
    ASSERT_EQ(GetCategoryLabels(doc.dataSet, sex, slots, 100, false), 0);
    EXPECT_EQ(slots[2], "Female");
    std::string description;
    GetVarLabel(doc.dataSet, sex, description, 2000);
    EXPECT_EQ(description, "Sex");

    VarInfo born;
    ASSERT_EQ(GetVarInfo(doc.dataSet, born, 3), 0);
    EXPECT_EQ(born.width, 10);
    std::vector<char> texts(31);
    ASSERT_EQ(GetAlphaCase(doc.dataSet, born, 1, 3, texts, false), 1);
    EXPECT_EQ(std::string(texts.data(), 30), "03/15/1997          12/01/1950");
    EXPECT_TRUE(CheckInvariants(doc.dataSet).empty());
}

TEST_F(MoveTest, ADuplicateNameIsDroppedRenamedReplacedOrCancelsTheCopy) {
    const struct {
        const char* name;
        DuplicateChoice choice;
        int variables;
        std::vector<float> age;  // the destination's AGE afterwards
    } cases[] = {
        {"cancel", DuplicateChoice::CancelCopy, 1, {30, 40}},
        {"drop", DuplicateChoice::Drop, 1, {30, 40}},
        {"rename", DuplicateChoice::Rename, 2, {30, 40}},
        {"replace", DuplicateChoice::Replace, 1, {7, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFile(dir / "dest.tb4", 2, {{"age", Coded(1, 99, StorageKind::Float32), {30, 40}}});
        MakeFile(dir / "src.tb4", 2, {{"AGE", Coded(1, 9), {7, 8}}});
        sheet = MoveSheet{};
        Prepare(dir / "dest.tb4", dir / "src.tb4");
        Choose({1});
        StandardMap();
        int asked = 0;
        sheet.resolveDuplicate = [&](int existing, std::string& name) {
            ++asked;
            EXPECT_EQ(existing, 1);
            name = "AGE2";
            return c.choice;
        };
        sheet.CopyVariables(NoProgress());
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(doc.dataSet.header.NumVars(), c.variables);
        EXPECT_EQ(Values(1), c.age);
        if (c.variables == 2) {
            EXPECT_EQ(Name(2), "AGE2");
            EXPECT_EQ(Values(2), (std::vector<float>{7, 8}));
        }
        EXPECT_TRUE(CheckInvariants(doc.dataSet).empty());
        doc.CloseDataSet();
    }
}

TEST_F(MoveTest, ValuesFollowTheCaseMap) {
    MakeFile(dir / "dest.tb4", 3, {{"ID", Coded(1, 9), {1, 2, 3}}});
    MakeFile(dir / "src.tb4", 2, {{"X", Coded(1, 99, StorageKind::Float64), {10, 20}}});
    Prepare(dir / "dest.tb4", dir / "src.tb4");
    Choose({1});
    sheet.mode = CopyMode::Matched;
    sheet.caseMap = {0, 3, 1};  // source case 1 to slot 3, case 2 to slot 1
    sheet.CopyVariables(NoProgress());
    EXPECT_EQ(Values(2), (std::vector<float>{20, M, 10}));
}

TEST_F(MoveTest, AnEmptyDestinationTakesEveryCaseOnlyWithoutVariables) {
    // No variables, no cases: it takes every source case, beyond its 3 slots.
    MakeFile(dir / "empty.tb4", 0, {});
    MakeFile(dir / "src.tb4", 5, {{"X", Coded(1, 9), {1, 2, 3, 4, 5}}});
    Prepare(dir / "empty.tb4", dir / "src.tb4");
    Choose({1});
    StandardMap();
    sheet.CopyVariables(NoProgress());
    EXPECT_EQ(doc.dataSet.header.NumCases(), 5);
    EXPECT_EQ(Values(1), (std::vector<float>{1, 2, 3, 4, 5}));
    doc.CloseDataSet();

    // Variables but no cases: only the definition.
    MakeFile(dir / "defs.tb4", 0, {{"ID", Coded(1, 9), {}}});
    sheet = MoveSheet{};
    Prepare(dir / "defs.tb4", dir / "src.tb4");
    Choose({1});
    StandardMap();
    sheet.CopyVariables(NoProgress());
    EXPECT_EQ(doc.dataSet.header.NumVars(), 2);
    EXPECT_EQ(doc.dataSet.header.NumCases(), 0);
}

}  // namespace
}  // namespace tb::test

namespace tb::test {
namespace {

// Stores each recode in the data set at `path` as the recode task leaves it: the recode on its
// target, the target among each source's dependents, and the target's recode kind.
void StoreRecodes(const fs::path& path, const std::vector<RecodeInfo>& recodes) {
    DataSetFile f;
    ASSERT_TRUE(f.file.Open(path, BinFile::Mode::ReadWrite));
    ASSERT_EQ(f.ReadHeader(), 0);
    ASSERT_EQ(f.LoadNameCache(), 0);
    f.open = 1;
    RecodeEngine engine;
    for (const RecodeInfo& r : recodes) {
        const std::int32_t v = r.targetVar;
        ASSERT_EQ(engine.PutRecode(f, r, v, false), 1);
        for (const std::int16_t source : r.sources) ASSERT_EQ(engine.AddDependent(f, source, v), 1);
        VarInfo info;
        VarRecord rec;
        ASSERT_EQ(GetVarRecord(f, info, rec, v), 0);
        rec.recodeKind = r.Kind();
        std::array<std::uint8_t, VarRecord::kBytes> bytes{};
        rec.Encode(bytes.data());
        ASSERT_EQ(PutFixedRecord(f, kDescriptorArea, bytes, v), 1);
    }
    ASSERT_EQ(f.WriteHeader(), 0);
}

// Source: A (codes 1-5), B a collapse of A, C = V1 * 10 stored as a custom statement; B and
// C hold values the recodes would not give, so a recomputation shows.
void MakeRecodedSource(const fs::path& path) {
    MakeFile(path, 5,
             {{"A", Coded(1, 5), {1, 2, 3, 4, 5}},
              {"B", Coded(1, 9), {9, 9, 9, 9, 9}},
              {"C", Coded(0, 100, StorageKind::Float32, -1), {0, 0, 0, 0, 0}}});
    RecodeInfo collapse;
    collapse.SetKind(kRecodeCollapse);
    std::get<CollapseRecodeInfo>(collapse.payload).ranges = {{1, 1, 2}, {2, 3, 5}};
    collapse.sources = {1};
    collapse.wizardVars = {1};
    collapse.targetVar = 2;
    RecodeInfo custom;
    custom.SetKind(kRecodeCustom);
    std::get<CustomRecodeInfo>(custom.payload).statement = "V1*10";
    custom.sources = {1};
    custom.wizardVars = {1};
    custom.targetVar = 3;
    StoreRecodes(path, {collapse, custom});
}

TEST_F(MoveTest, RecodesAreMadeAgainOnTheDestinationsVariables) {
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy);
        MakeFile(dir / "dest.tb4", 5, {{"ID", Coded(1, 9), {1, 2, 3, 4, 5}}});
        MakeRecodedSource(dir / "src.tb4");
        sheet = MoveSheet{};
        Prepare(dir / "dest.tb4", dir / "src.tb4");
        Choose({1, 2, 3});
        StandardMap();
        sheet.copyRecodes = copy;
        sheet.CopyVariables(NoProgress());
        ASSERT_EQ(doc.dataSet.header.NumVars(), 4);
        VarInfo info;
        VarRecord b, c;
        ASSERT_EQ(GetVarRecord(doc.dataSet, info, b, 3), 0);
        ASSERT_EQ(GetVarRecord(doc.dataSet, info, c, 4), 0);
        if (!copy) {
            EXPECT_EQ(b.recodeKind, 0);
            EXPECT_EQ(Values(3), (std::vector<float>(5, 9)));
        } else {
            EXPECT_EQ(b.recodeKind, kRecodeCollapse);
            EXPECT_EQ(Values(3), (std::vector<float>{1, 1, 2, 2, 2}));
            EXPECT_EQ(c.recodeKind, kRecodeCustom);
            EXPECT_EQ(Values(4), (std::vector<float>{10, 20, 30, 40, 50}));
            RecodeEngine engine;
            RecodeInfo r;
            ASSERT_EQ(engine.GetRecode(doc.dataSet, r, 4, false), 1);
            EXPECT_EQ(std::get<CustomRecodeInfo>(r.payload).statement, "V2*10");
            EXPECT_EQ(r.sources, std::vector<std::int16_t>{2});
            ASSERT_EQ(engine.GetRecode(doc.dataSet, r, 2, true), 1);
            EXPECT_EQ(r.dependents, (std::vector<std::int16_t>{3, 4}));
        }
        EXPECT_TRUE(CheckInvariants(doc.dataSet).empty());
        doc.CloseDataSet();
    }
}

// A source that is not copied is found in the destination by name (in any letter case) when
// it agrees; without one the variable is copied without its recode.
TEST_F(MoveTest, RecodeSourcesNotCopiedAreFoundByName) {
    const struct {
        const char* name;
        std::vector<Var> destination;
        std::int32_t kind;
        std::vector<float> values;
    } cases[] = {
        {"same name",
         {{"ID", Coded(1, 9), {1, 2, 3, 4, 5}}, {"a", Coded(1, 5), {5, 4, 3, 2, 1}}},
         kRecodeCustom,
         {50, 40, 30, 20, 10}},
        {"no such variable", {{"ID", Coded(1, 9), {1, 2, 3, 4, 5}}}, 0, {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFile(dir / "dest.tb4", 5, c.destination);
        MakeRecodedSource(dir / "src.tb4");
        sheet = MoveSheet{};
        Prepare(dir / "dest.tb4", dir / "src.tb4");
        Choose({3});
        StandardMap();
        sheet.copyRecodes = true;
        sheet.CopyVariables(NoProgress());
        const int v = doc.dataSet.header.NumVars();
        VarInfo info;
        VarRecord r;
        ASSERT_EQ(GetVarRecord(doc.dataSet, info, r, v), 0);
        EXPECT_EQ(r.recodeKind, c.kind);
        EXPECT_EQ(Values(v), c.values);
        doc.CloseDataSet();
    }
}

// A sum over A, X and Y with X reversed and Y left out: its item flags name the items by
// their numbers (2 and 3 in the source), and in a destination where the items come after
// two variables they name them there (4 and 5). The sum is computed again:
// A + (1 + 5 - X) = {2, 3, 8, 9, 8} by hand from the columns below.
TEST_F(MoveTest, ASumsItemFlagsNameTheItemsByTheirNewNumbers) {
    MakeFile(dir / "dest.tb4", 5,
             {{"ID", Coded(1, 9), {1, 2, 3, 4, 5}}, {"PAD", Coded(1, 9), {9, 9, 9, 9, 9}}});
    MakeFile(dir / "src.tb4", 5,
             {{"A", Coded(1, 5), {1, 2, 3, 4, 5}},
              {"X", Coded(1, 5), {5, 5, 1, 1, 3}},
              {"Y", Coded(1, 5), {2, 2, 2, 2, 2}},
              {"S", Coded(0, 100, StorageKind::Float32, -1), {0, 0, 0, 0, 0}}});
    RecodeInfo sum;
    sum.SetKind(kRecodeSum);
    auto& p = *sum.Payload<SumRecodeInfo>();
    p.reverse = {0, 2, 0};
    p.exclude = {0, 0, 3};
    sum.sources = {1, 2, 3};
    sum.wizardVars = {1, 2, 3};
    sum.targetVar = 4;
    ASSERT_NO_FATAL_FAILURE(StoreRecodes(dir / "src.tb4", {sum}));
    Prepare(dir / "dest.tb4", dir / "src.tb4");
    Choose({1, 2, 3, 4});
    StandardMap();
    sheet.copyRecodes = true;
    sheet.CopyVariables(NoProgress());
    ASSERT_EQ(doc.dataSet.header.NumVars(), 6);
    RecodeEngine engine;
    RecodeInfo r;
    ASSERT_EQ(engine.GetRecode(doc.dataSet, r, 6, false), 1);
    ASSERT_EQ(r.Kind(), kRecodeSum);
    EXPECT_EQ(r.wizardVars, (std::vector<std::int16_t>{3, 4, 5}));
    EXPECT_EQ(r.Payload<SumRecodeInfo>()->reverse, (std::vector<std::int32_t>{0, 4, 0}));
    EXPECT_EQ(r.Payload<SumRecodeInfo>()->exclude, (std::vector<std::int32_t>{0, 0, 5}));
    EXPECT_EQ(Values(6), (std::vector<float>{2, 3, 8, 9, 8}));
    EXPECT_TRUE(CheckInvariants(doc.dataSet).empty());
}

}  // namespace
}  // namespace tb::test
