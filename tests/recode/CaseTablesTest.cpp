// The case tables recode wizards read: case-order tables as integers and the case names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "datastore/CaseValueFixture.h"
#include "datastore/CaseWriters.h"
#include "recode/RecodeEngine.h"

namespace tb::test {
namespace {

using ::testing::ElementsAre;

class CaseTablesTest : public CaseValueTest {
protected:
    RecodeEngine engine;
    RecodeOutputBlock out;
    RecodeCaseTables tables;
};

TEST_F(CaseTablesTest, OrderTablesAndNamesByPhysicalPosition) {
    MakeFile(6, 4);
    const VarInfo name = AddVariable(StorageKind::FixedText, 8);
    const std::vector<std::string> texts = {"Alabama", "Alaska", "", "Arizona", "Ark", "Cal"};
    for (int p = 1; p <= 6; ++p) ASSERT_EQ(PutCaseText(f, name, p, texts[p - 1]), 1);
    ApplyOrder(ReversedOrder(6, 4));

    ASSERT_EQ(engine.LoadCaseTables(out, f, tables), 1);
    EXPECT_TRUE(tables.names.empty());  // no case-name variable yet
    ASSERT_EQ(out.order.size(), 9u);
    ASSERT_EQ(out.inverse.size(), 9u);
    EXPECT_THAT(std::vector<std::int32_t>(out.order.begin(), out.order.begin() + 4),
                ElementsAre(4, 3, 2, 1));
    EXPECT_THAT(std::vector<std::int32_t>(out.inverse.begin(), out.inverse.begin() + 4),
                ElementsAre(4, 3, 2, 1));

    f.header.SetCaseNameVar(1);
    ASSERT_EQ(engine.LoadCaseTables(out, f, tables), 1);
    EXPECT_EQ(tables.nameWidth, 8);
    EXPECT_THAT(tables.names, ElementsAre("", "Alabama", "Alaska", "", "Arizona", "Ark", "Cal"));
    ExpectSound();
}

TEST_F(CaseTablesTest, CapacityBeyondTheFileIsRefused) {
    MakeFile(6, 4);
    f.header.SetCaseCapacity(2'000'000'000);
    EXPECT_EQ(engine.LoadCaseTables(out, f, tables), 0);
    f.header.SetCaseCapacity(6);
}

}  // namespace
}  // namespace tb::test
