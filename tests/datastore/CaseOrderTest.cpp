// The case-order check that runs on every working copy, and the original-order test.
#include "CaseValueFixture.h"
#include "datastore/CaseOrder.h"

namespace tb::test {
namespace {

class CaseOrderTest : public CaseValueTest {};

TEST_F(CaseOrderTest, ValidateCaseOrderJudgesEachTable) {
    constexpr int C = 8;
    struct Case {
        std::string name;
        CaseOrderShape shape;
        int expected;
    };
    std::vector<Case> cases = {
        {"identity", IdentityOrder(C, 8), 1},
        {"reversed", ReversedOrder(C, 6), 1},
        {"permuted", ShuffledOrder(C, 7, 11), 1},
        {"free slots", OrderWithFreeSlots(C, 4, {1, 6}), 1},
    };
    const auto changed = [&](std::string name, CaseOrderShape s, auto edit) {
        edit(s);
        cases.push_back({std::move(name), std::move(s), 0});
    };
    changed("slot named twice", IdentityOrder(C, 8), [](CaseOrderShape& s) { s.order[4] = 2; });
    changed("slot 0", IdentityOrder(C, 8), [](CaseOrderShape& s) { s.order[7] = 0; });
    changed("slot beyond C", ReversedOrder(C, 8), [](CaseOrderShape& s) { s.order[0] = C + 1; });
    changed("slot with a fraction", IdentityOrder(C, 8),
            [](CaseOrderShape& s) { s.order[2] = 3.5f; });
    changed("free marker as a slot", IdentityOrder(C, 8),
            [](CaseOrderShape& s) { s.order[2] = -9999.0f; });
    changed("inverse names another case", ShuffledOrder(C, 7, 11),
            [](CaseOrderShape& s) { s.inverse[s.SlotOf(2) - 1] = 3; });
    changed("free slot not counted", IdentityOrder(C, 6),
            [](CaseOrderShape& s) { s.inverse[s.SlotOf(2) - 1] = -9999.0f; });
    changed("more free slots counted than marked", OrderWithFreeSlots(C, 4, {1, 6}),
            [](CaseOrderShape& s) { s.freeSlots = 3; });
    changed("cases beyond the capacity", IdentityOrder(C, 8),
            [](CaseOrderShape& s) { s.freeSlots = 1; });

    MakeFile(C, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.header.SetNumCases(c.shape.cases);
        f.header.SetFreeSlots(c.shape.freeSlots);
        EXPECT_EQ(ValidateCaseOrder(f, c.shape.order, c.shape.inverse), c.expected);
        // The same tables written to the file.
        for (int which : {-1, 0}) {
            const std::vector<float>& t = which < 0 ? c.shape.order : c.shape.inverse;
            std::vector<std::uint8_t> raw(4 * t.size());
            for (std::size_t k = 0; k < t.size(); ++k) le::PutF32(&raw[4 * k], t[k]);
            ASSERT_TRUE(f.file.WriteAt(Entry(which), raw.data(), raw.size()));
        }
        EXPECT_EQ(ValidateCaseOrder(f), c.expected);
        EXPECT_EQ(ValidateCaseOrder(f, c.shape.order), c.expected);
    }
    // Tables too short to hold C entries, and a file without cases.
    const CaseOrderShape good = IdentityOrder(C, 8);
    f.header.SetNumCases(8);
    f.header.SetFreeSlots(0);
    const std::vector<float> shortTable(good.order.begin(), good.order.end() - 1);
    EXPECT_EQ(ValidateCaseOrder(f, shortTable, good.inverse), 0);
    f.header.SetNumCases(0);
    EXPECT_EQ(ValidateCaseOrder(f, shortTable, shortTable), 1);
    ApplyOrder(good);
    ExpectSound();
}

TEST_F(CaseOrderTest, OriginalOrderIsAscendingWithoutFreeSlots) {
    MakeFile(10, 3);
    EXPECT_EQ(IsInOriginalOrder(f), 1);
    const std::vector<std::pair<CaseOrderShape, int>> cases = {
        {IdentityOrder(10, 10), 1},          {IdentityOrder(10, 4), 1},
        {ReversedOrder(10, 10), 0},          {ShuffledOrder(10, 9, 5), 0},
        {OrderWithFreeSlots(10, 6, {7}), 1},  // the free slot lies beyond the first 6 slots
        {OrderWithFreeSlots(10, 6, {3}), 0},
    };
    for (const auto& [shape, expected] : cases) {
        SCOPED_TRACE(shape.name);
        ApplyOrder(shape);
        EXPECT_EQ(IsInOriginalOrder(f), expected);
    }
    f.header.SetNumCases(11);  // more cases than slots: not a sound order
    EXPECT_EQ(IsInOriginalOrder(f), 0);
    f.header.SetVersion(3);
    EXPECT_EQ(IsInOriginalOrder(f), 1);
    EXPECT_EQ(ValidateCaseOrder(f), 1);
    f.header.SetVersion(4);
    ApplyOrder(IdentityOrder(10, 10));
    ExpectSound();
}

}  // namespace
}  // namespace tb::test
