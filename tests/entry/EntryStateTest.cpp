#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../datastore/WriterFixture.h"
#include "datastore/CaseOrder.h"
#include "datastore/CaseReaders.h"
#include "datastore/FileRebuild.h"
#include "datastore/Invariants.h"
#include "entry/EntryCells.h"
#include "entry/EntryState.h"

namespace tb::test {
namespace {

class EntryStateTest : public WriterTest {
protected:
    int v = 0;
    EntryState s;
    void Make(int capacity, int cases) {
        MakeFile(capacity, 25);
        v = Put(MakeSpec("X", StorageKind::Float32, 0));
        f.header.SetNumCases(cases);
        ASSERT_EQ(f.WriteHeader(), 0);
        for (int p = 1; p <= cases; ++p) ASSERT_EQ(StoreEntryText(f, v, p, std::to_string(p)), EntryStore::Written);
        ASSERT_TRUE(ReadEntryOrder(f, s));
        s.rows = cases;
    }
    std::vector<std::string> Values() { return Logical(v); }
};

// Capacities of a growth (the store's rule, figures worked by hand: 100 + 31 = 131 -> 132
// even; 100 + 1 -> at least 30 more).
TEST(EntryGrowth, Capacities) {
    EXPECT_EQ(ResizedCapacity(100, 31), 132);
    EXPECT_EQ(ResizedCapacity(100, 1), 130);
}

TEST_F(EntryStateTest, NewCaseCommittedByItsFirstWrite) {
    Make(20, 5);
    const std::int32_t row = AppendEntryCase(f, s);
    ASSERT_EQ(row, 5);
    EXPECT_EQ(s.rows, 6);
    EXPECT_EQ(f.header.NumCases(), 5);  // not yet a case
    const std::int32_t p = s.rowOrder[row];
    ASSERT_EQ(StoreEntryText(f, v, p, "42"), EntryStore::Written);
    ASSERT_TRUE(CommitWrittenRow(f, s, row, true));
    EXPECT_EQ(f.header.NumCases(), 6);
    // Writing the order later (Save, another task) keeps the case.
    ASSERT_TRUE(WriteEntryOrder(f, s));
    EXPECT_EQ(Values(), (std::vector<std::string>{"#" + std::to_string(std::bit_cast<std::uint64_t>(1.0)),
                                                  "#" + std::to_string(std::bit_cast<std::uint64_t>(2.0)),
                                                  "#" + std::to_string(std::bit_cast<std::uint64_t>(3.0)),
                                                  "#" + std::to_string(std::bit_cast<std::uint64_t>(4.0)),
                                                  "#" + std::to_string(std::bit_cast<std::uint64_t>(5.0)),
                                                  "#" + std::to_string(std::bit_cast<std::uint64_t>(42.0))}));
    EXPECT_EQ(ValidateCaseOrder(f), 1);
}

// A row appended for the next case and left without a value leaves both tables and the free
// count as they were, whatever they held: no free slot, the slot of a deleted case, or a slot
// past the cases marked free without being counted (as files saved before were left). A
// typed value in the next appended row then makes a sound case.
TEST_F(EntryStateTest, UnwrittenNewCaseLeavesTheOrderAsItWas) {
    struct Case {
        const char* name;
        std::vector<int> deleted;  // free slots among the first
        bool uncountedMark;        // slot 6 marked free, the free count 0
    };
    const std::vector<Case> cases = {
        {"no free slot", {}, false},
        {"the slot of a deleted case", {3}, false},
        {"a free mark past the cases, uncounted", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(20, 5);
        if (!c.deleted.empty()) ApplyOrder(OrderWithFreeSlots(20, 5, c.deleted));
        if (c.uncountedMark) {
            CaseOrderShape shape = IdentityOrder(20, 5);
            shape.inverse[5] = kFreeSlotMarker;
            ApplyOrder(shape);
        }
        ASSERT_TRUE(ReadEntryOrder(f, s));
        s.rows = 5;
        const std::vector<float> order = Table(-1), inverse = Table(0);
        const std::int32_t freeSlots = f.header.FreeSlots();
        ASSERT_EQ(AppendEntryCase(f, s), 5);
        ASSERT_TRUE(CommitWrittenRow(f, s, 5, false));  // an empty write commits nothing
        ASSERT_TRUE(WriteEntryOrder(f, s));
        ASSERT_EQ(f.WriteHeader(), 0);
        EXPECT_EQ(s.rows, 5);
        EXPECT_EQ(f.header.NumCases(), 5);
        EXPECT_EQ(f.header.FreeSlots(), freeSlots);
        EXPECT_EQ(s.freeSlots, freeSlots);
        EXPECT_EQ(Table(-1), order);
        EXPECT_EQ(Table(0), inverse);
        EXPECT_TRUE(CheckInvariants(f).empty());
        EXPECT_EQ(s.orderChanged, 0);  // nothing left to write

        const std::vector<std::string> before = Values();
        const std::int32_t row = AppendEntryCase(f, s);
        ASSERT_EQ(row, 5);
        ASSERT_EQ(StoreEntryText(f, v, s.rowOrder[row], "42"), EntryStore::Written);
        ASSERT_TRUE(CommitWrittenRow(f, s, row, true));
        ASSERT_TRUE(WriteEntryOrder(f, s));
        ASSERT_EQ(f.WriteHeader(), 0);
        EXPECT_EQ(f.header.NumCases(), 6);
        EXPECT_EQ(f.header.FreeSlots(), 0);
        EXPECT_THAT(CheckInvariants(f), ::testing::IsEmpty());
        std::vector<std::string> after = Values();
        ASSERT_EQ(after.size(), 6u);
        EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + 5), before);
        EXPECT_EQ(after[5], "#" + std::to_string(std::bit_cast<std::uint64_t>(42.0)));
    }
}

TEST_F(EntryStateTest, FullStoreGrowsForTheNextCase) {
    Make(100, 100);
    const std::vector<std::string> before = Values();
    const std::int32_t row = AppendEntryCase(f, s);
    ASSERT_EQ(row, 100);
    EXPECT_EQ(f.header.CaseCapacity(), 130);
    EXPECT_EQ(Values(), before);
    const std::int32_t p = s.rowOrder[row];
    EXPECT_EQ(p, 101);
    VarInfo info = Info(v);
    double value = 0;
    EXPECT_EQ(GetCaseValue(f, info, p, value), 1);
    EXPECT_EQ(value, kMissingD);  // the new slots hold missing
    ASSERT_EQ(StoreEntryText(f, v, p, "7"), EntryStore::Written);
    ASSERT_TRUE(CommitWrittenRow(f, s, row, true));
    ASSERT_TRUE(WriteEntryOrder(f, s));
    ASSERT_EQ(f.WriteHeader(), 0);
    EXPECT_EQ(f.header.NumCases(), 101);
    EXPECT_EQ(ValidateCaseOrder(f), 1);
}

TEST_F(EntryStateTest, FailedGrowthLeavesEverything) {
    Make(100, 100);
    const std::vector<std::uint8_t> bytes = FileBytes();
    const auto name = f.workFileName;
    BinFile::InjectWriteFailureAfter(3);
    EXPECT_EQ(AppendEntryCase(f, s), -1);
    BinFile::InjectWriteFailureAfter(-1);
    EXPECT_EQ(f.workFileName, name);
    EXPECT_EQ(f.header.CaseCapacity(), 100);
    EXPECT_EQ(s.rows, 100);
    EXPECT_EQ(FileBytes(), bytes);
    EXPECT_FALSE(reporter.Empty());
}

TEST_F(EntryStateTest, ListedRowsLeaveTheFileOrder) {
    Make(20, 6);
    const std::vector<std::int32_t> order = s.caseOrder;
    ListCases(s, {5, 4, 3});
    EXPECT_EQ(s.rows, 3);
    EXPECT_EQ(s.rowOrder, (std::vector<std::int32_t>{order[4], order[3], order[2]}));
    EXPECT_EQ(s.caseOrder, order);
}

TEST(EntryRekeyFlags, SurviveARelayoutOfTheSameRun) {
    EntryState s;
    s.SizeRekeyFlags(3, 2);
    s.SetVerified(1, 1, true);
    EXPECT_FALSE(s.Verified(0, 0));
    s.SizeRekeyFlags(4, 2);
    EXPECT_TRUE(s.Verified(1, 1));
    EXPECT_FALSE(s.Verified(4, 1));
    // Rows beyond the table (a paste past the end) get flags of their own.
    s.SetVerified(9, 0, false);
    EXPECT_FALSE(s.Verified(9, 0));
    s.Defer(7);
    s.Defer(7);
    s.Defer(3);
    EXPECT_EQ(s.deferred, (std::vector<std::int32_t>{7, 3}));
}

}  // namespace
}  // namespace tb::test
