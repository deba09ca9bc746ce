// A working copy whose case-order tables are damaged: the message, "Untitled", header
// 380 = 666, tables rebuilt into pool blocks that a later growth leaves alone.
#include <gmock/gmock.h>

#include "DocumentFixture.h"
#include "datastore/CaseOrder.h"
#include "datastore/CasePool.h"
#include "datastore/Invariants.h"
#include "shell/CaseOrderRepair.h"
#include "shell/DocumentMessages.h"

namespace fs = std::filesystem;
using ::testing::ElementsAreArray;

namespace tb::test {

namespace {

std::vector<float> Iota(int from, int to) {
    std::vector<float> v;
    for (int i = from; i <= to; ++i) v.push_back(static_cast<float>(i));
    return v;
}

std::vector<float> Concat(std::vector<float> a, const std::vector<float>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void WriteTable(const fs::path& path, int entry, const std::vector<float>& table) {
    const std::int64_t at = TablePos(ReadBytes(path), entry);
    for (std::size_t i = 0; i < table.size(); ++i) PatchF32(path, at + 4 * i, table[i]);
}

TEST(RebuildCaseOrder, KeepsCasesAndFreeSlotsOfASoundInverse) {
    // Five cases in slots 1, 3, 4, 5, 6; slot 2 freed by a deleted case.
    const std::vector<float> inverse = Concat({1, kFreeSlot, 2, 3, 4, 5}, Iota(7, 10));
    const CaseOrderTables t = RebuildCaseOrder(inverse, 5, 10);
    EXPECT_THAT(t.order, ElementsAreArray(Concat({1, 3, 4, 5, 6, 2}, Iota(7, 10))));
    EXPECT_THAT(t.inverse, ElementsAreArray(inverse));
    EXPECT_EQ(t.freeSlots, 1);
    DataSetFile f;
    f.Init();
    f.header.SetNumCases(5);
    f.header.SetFreeSlots(t.freeSlots);
    f.header.SetCaseCapacity(10);
    EXPECT_EQ(ValidateCaseOrder(f, t.order, t.inverse), 1);
}

TEST(RebuildCaseOrder, UnsoundInversesGiveTheIdentity) {
    const std::vector<std::pair<const char*, std::vector<float>>> cases = {
        {"case twice", Concat({1, 2, 2, 4, 5}, Iota(6, 10))},
        {"case missing", Concat({1, 2, 9, 4, 3}, Iota(6, 10))},
        {"garbage among the used slots", Concat({1, 2, 3, 0.5f, 4, 5}, Iota(7, 10))},
        {"wrong length", Iota(1, 9)},
        {"unreadable", {}},
    };
    for (const auto& [name, inverse] : cases) {
        SCOPED_TRACE(name);
        const CaseOrderTables t = RebuildCaseOrder(inverse, 5, 10);
        EXPECT_THAT(t.order, ElementsAreArray(Iota(1, 10)));
        EXPECT_THAT(t.inverse, ElementsAreArray(Iota(1, 10)));
        EXPECT_EQ(t.freeSlots, 0);
    }
}

class RepairTest : public DocumentTest {
protected:
    std::vector<float> Table(int entry) {
        std::vector<float> t;
        EXPECT_TRUE(ReadOrderEntries(doc.dataSet, entry, 1, 20, t));
        return t;
    }
};

TEST_F(RepairTest, DamagedOrderOpensAsUntitledWithRebuiltTablesThatSurviveGrowth) {
    MakeDataSet(data);  // 5 cases, capacity 20
    // Slot 2 freed by a deleted case; the order table then overwritten.
    const std::vector<float> inverse = Concat({1, kFreeSlot, 2, 3, 4, 5}, Iota(7, 20));
    WriteTable(data, 0, inverse);
    PatchI32(data, 388, 1);
    WriteTable(data, -1, std::vector<float>(20, 0.0f));
    const auto original = ReadBytes(data);

    EXPECT_TRUE(doc.OpenDocumentFile(data));
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{docmsg::kDamagedCaseOrder});
    EXPECT_EQ(doc.title, "Untitled");
    EXPECT_EQ(doc.filePath, doc.dataSet.workFileName);
    EXPECT_FALSE(ui.changes.back().recent);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.dataSet.needsNewName, 1);
    EXPECT_TRUE(doc.dataSet.sourcePath.empty());
    const DataSetHeader& h = doc.dataSet.header;
    EXPECT_EQ(h.Status(), kCaseOrderRepaired);
    EXPECT_EQ(h.FreeSlots(), 1);
    const std::vector<float> order = Concat({1, 3, 4, 5, 6, 2}, Iota(7, 20));
    EXPECT_THAT(Table(-1), ElementsAreArray(order));
    EXPECT_EQ(CheckInvariants(doc.dataSet), std::vector<std::string>());
    EXPECT_EQ(ReadBytes(data), original);
    // The second case lives in slot 3.
    EXPECT_EQ(ReadFloat(doc.dataSet, 1, static_cast<int>(order[1])), ValueOf(1, 3));

    // Enough new variables to grow the pool and move everything behind it.
    const std::int32_t tableBefore = doc.dataSet.header.CaseLocBase();
    for (int v = 3; v <= 12; ++v) {
        ASSERT_EQ(AllocCaseBlock(doc.dataSet, v, StorageKind::Float64, 0, BlockPlacement::Insert),
                  1);
        doc.dataSet.header.SetNumVars(static_cast<std::int16_t>(v));
    }
    EXPECT_THAT(Table(-1), ElementsAreArray(order));
    EXPECT_NE(doc.dataSet.header.CaseLocBase(), tableBefore);
    EXPECT_THAT(Table(0), ElementsAreArray(inverse));
    EXPECT_EQ(ReadFloat(doc.dataSet, 2, 3), ValueOf(2, 3));
}

TEST_F(RepairTest, SaveOfARepairedFileGoesToSaveAs) {
    MakeDataSet(data);
    WriteTable(data, -1, Concat({2, 2}, Iota(3, 20)));
    EXPECT_TRUE(doc.OpenDocumentFile(data));
    EXPECT_THAT(Table(-1), ElementsAreArray(Iota(1, 20)));
    EXPECT_EQ(doc.dataSet.header.FreeSlots(), 0);

    const fs::path fixed = dir / "fixed.tb4";
    ui.answers = {fixed};
    reporter.Clear();
    doc.OnFileSave();
    ASSERT_EQ(ui.requests.size(), 1u);
    EXPECT_EQ(reporter.Last(), "File Saved.");
    EXPECT_EQ(doc.title, "fixed.tb4");
    EXPECT_EQ(doc.dataSet.needsNewName, 0);

    // One program has one document: the saved file is opened again once it has closed.
    doc.CloseDataSet();
    CTabulorDoc reopened;
    reporter.Clear();
    ASSERT_TRUE(reopened.OpenDocumentFile(fixed));
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    EXPECT_EQ(reopened.dataSet.header.Status(), kCaseOrderRepaired);
    EXPECT_EQ(reopened.title, "fixed.tb4");
}

}  // namespace
}  // namespace tb::test
