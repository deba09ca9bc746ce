// Expected lists and orders: entry_expected.py, output in entry_expected.txt.
#include <gtest/gtest.h>

#include "datastore/FileLayout.h"
#include "dialogs/VarNumberList.h"
#include "entry/EntryLists.h"

namespace tb {
namespace {

// Each text goes through both parsers with the same case count, so a row shows where they agree
// and where they part: "5-3" counts down to 5, 4, 3 for the case picker but gives nothing as a
// typed list.
struct ListCase {
    std::string text;
    std::int32_t numCases;
    std::vector<std::int32_t> picked;  // the case picker: ranges may run down
    std::vector<std::int32_t> typed;   // Select Cases: only upward ranges
};

TEST(EntryLists, TypedCaseLists) {
    // Numbers above the case count are lowered to it, not dropped: 102 of 50 cases becomes 50. A
    // zero is dropped, stray letters and signs are skipped ("0,a7;" leaves 7), and doubled commas
    // or dashes count as one.
    const std::vector<ListCase> cases = {
        {"1-3,45,102", 200, {1, 2, 3, 45, 102}, {1, 2, 3, 45, 102}},
        {"1-3,45,102", 50, {1, 2, 3, 45, 50}, {1, 2, 3, 45, 50}},
        {"5-3", 50, {5, 4, 3}, {}},
        {"1,,2--3", 50, {1, 2, 3}, {1, 2, 3}},
        {"0,a7;", 50, {7}, {7}},
        {"", 50, {}, {}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.text + " of " + std::to_string(c.numCases));
        EXPECT_EQ(ParsePickedCases(c.text, c.numCases), c.picked);
        EXPECT_EQ(ParseTypedCases(c.text, c.numCases).cases, c.typed);
    }
    EXPECT_EQ(CleanNumberList("1,,2--3"), "1,2-3");
}

TEST(EntryLists, OneLimitOfThousandAndDuplicates) {
    // With 2000 cases in the file, the cut can only come from the limit on chosen cases, not from
    // the case count.
    TypedCases t = ParseTypedCases("1-1500", 2000);
    EXPECT_EQ(t.cases.size(), kMaxChosenCases);
    EXPECT_TRUE(t.full);
    EXPECT_NE(std::string(kTooManyCasesMessage).find("1000"), std::string::npos);
    EXPECT_EQ(ParsePickedCases("1500-1", 2000).size(), kMaxChosenCases);

    // The first mention fixes a case's place: 3 stays in front and is left out when the range 1-4
    // reaches it again.
    t = ParseTypedCases("3,1-4", 10);
    EXPECT_EQ(t.cases, (std::vector<std::int32_t>{3, 1, 2, 4}));
    EXPECT_TRUE(t.duplicates);
    EXPECT_FALSE(t.full);
}

TEST(EntryLists, RunsWrittenBack) {
    EXPECT_EQ(FormatCaseRuns({1, 2, 3, 45, 102}), "1-3,45,102");
    // Only upward runs are joined with a dash; a downward one is written out number by number.
    EXPECT_EQ(FormatCaseRuns({5, 4, 3}), "5,4,3");
    EXPECT_EQ(FormatCaseRuns({}), "");
    EXPECT_EQ(ParsePickedCases(FormatCaseRuns({9, 1, 2, 7}), 10),
              (std::vector<std::int32_t>{9, 1, 2, 7}));
}

TEST(EntryLists, CaseOrders) {
    // Numbers sort from high to low with missing last, while texts sort upward. Both functions
    // return zero-based positions, not the values.
    const std::vector<double> values = {2.0, kMissingD, 7.5, 2.0, 10.0};
    std::vector<double> shown;
    for (std::int32_t k : OrderByNumbers(values)) shown.push_back(values[k]);
    EXPECT_EQ(shown, (std::vector<double>{10.0, 7.5, 2.0, 2.0, kMissingD}));

    // A lower-case a comes before an upper-case B.
    EXPECT_EQ(OrderByTexts({"b", "a", "C", "Bz", "D"}),
              (std::vector<std::int32_t>{1, 0, 3, 2, 4}));
}

}  // namespace
}  // namespace tb
