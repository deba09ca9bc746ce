// The small shared dialogs' texts and checks, and the case-name tables of the Case Names
// dialog, on data sets laid out by the store.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "datastore/CaseValueFixture.h"
#include "datastore/VarsFixture.h"
#include "datastore/CaseWriters.h"
#include "dialogs/CaseList.h"
#include "dialogs/CaseNameTables.h"
#include "dialogs/SmallDialogRules.h"

namespace tb::test {
namespace {

using ::testing::ElementsAre;

class NewNameTest : public VarsTest {
protected:
    void SetUp() override {
        MakeFile(10, 5);
        AddVar("AGE");
        AddVar("INCOME");
    }
};

TEST_F(NewNameTest, NewNamesFollowTheNameRulesAndMustBeFree) {
    struct Case {
        const char* name;
        std::string typed;
        int result;
        std::string message;
        int keeps = 0;  // the variable being redefined
    };
    const Case cases[] = {
        {"free", "WEIGHT", 1, ""},
        {"taken", "INCOME", 0, "Variable 2 already has this name."},
        {"its own name, kept", "INCOME", 1, "", 2},
        {"another's name, while redefining", "AGE", 0, "Variable 1 already has this name.", 2},
        {"taken, trailing blanks", "AGE  ", 0, "Variable 1 already has this name."},
        {"other case is another name", "age", 1, ""},
        {"blank", "   ", 0, "Variable must be named."},
        {"empty", "", 0, "Variable must be named."},
        {"digit first", "1ST", 0, "Variable name may not begin with number."},
        {"quote", "A\"B", 0, "Variable name may not contain a quotation mark."},
        {"reserved", "undefined", 0, "The name 'undefined' is reserved for other uses."},
        {"too long", "ABCDEFGHIJK", 0, "Variable name limited to 10 characters."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        EXPECT_EQ(CheckNewVarName(f, c.typed, c.keeps), c.result);
        EXPECT_EQ(reporter.Last(), c.message);
    }
}

TEST(SmallDialogRules, TextsAndPlacements) {
    EXPECT_EQ(DupVarNameText(7, "AGE"), "Variable 7 already has this name: AGE.");
    EXPECT_STREQ(NewVarNamePrompt(true), "You must provide a name for this variable.");
    EXPECT_STREQ(NewVarNamePrompt(false),
                 "An existing variable has the same name.  You must provide a name for the new "
                 "variable:");
    EXPECT_EQ(CollapsedLabel("LOW", false), "LOW");
    EXPECT_EQ(CollapsedLabel("LOW", true), " ");
    // Case 12 is the sixth line shown; cases up to 5 need no scrolling.
    EXPECT_EQ(SelectOneCaseTopRow(12, 50), 6);
    EXPECT_EQ(SelectOneCaseTopRow(6, 50), 0);
    EXPECT_EQ(SelectOneCaseTopRow(5, 50), 0);
    EXPECT_EQ(SelectOneCaseTopRow(-1, 50), 0);
    EXPECT_EQ(SelectOneCaseTopRow(51, 50), 0);
    EXPECT_EQ(SearchOptionButton(0), kSearchAllButton);
    EXPECT_EQ(SearchOptionButton(kSearchAnyButton), kSearchAnyButton);
    EXPECT_EQ(SearchFocusBox({"", "", ""}, false), 0);
    EXPECT_EQ(SearchFocusBox({"a", "b", ""}, false), 1);
    EXPECT_EQ(SearchFocusBox({"a", "", "c"}, false), 2);
    EXPECT_EQ(SearchFocusBox({"a", "", "c"}, true), 0);
}

class CaseNameTablesTest : public CaseValueTest {};

TEST_F(CaseNameTablesTest, NamesFollowTheCaseOrderPastFreeSlots) {
    MakeFile(6, 4);
    std::vector<std::string> names;
    std::vector<std::int32_t> order;
    EXPECT_EQ(LoadCaseNameTables(f, names, order), 0);
    EXPECT_EQ(reporter.Last(), "File must have the case name variable set.");

    const VarInfo info = AddVariable(StorageKind::FixedText, 8);
    const std::vector<std::string> texts = {"ALBANY", "GONE", "BOSTON", "AUSTIN", "SALEM", ""};
    for (int p = 1; p <= 6; ++p) ASSERT_EQ(PutCaseText(f, info, p, texts[p - 1]), 1);
    f.header.SetCaseNameVar(1);
    // Four cases in slots 1, 3, 4, 5 with slot 2 free; cases 1 and 4 swap slots.
    CaseOrderShape shape = OrderWithFreeSlots(6, 4, {2});
    std::swap(shape.order[0], shape.order[3]);
    shape.inverse[0] = 4;
    shape.inverse[4] = 1;
    ApplyOrder(shape);

    reporter.Clear();
    ASSERT_EQ(LoadCaseNameTables(f, names, order), 1);
    EXPECT_TRUE(reporter.Empty());
    EXPECT_THAT(order, ElementsAre(5, 3, 4, 1));
    CaseList block;
    block.dataSet = &f;
    block.caseNames = &names;
    block.caseOrder = &order;
    EXPECT_EQ(block.NameOf(1), "SALEM");
    EXPECT_EQ(block.NameOf(2), "BOSTON");
    EXPECT_EQ(block.NameOf(3), "AUSTIN");
    EXPECT_EQ(block.NameOf(4), "ALBANY");
}

}  // namespace
}  // namespace tb::test
