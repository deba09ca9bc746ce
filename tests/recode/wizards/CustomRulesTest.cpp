// The custom wizard's pure rules: the bound boxes' filtering, the storage of a numeric
// target, the statement's line ends, the length box and the fixed texts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "datastore/FileLayout.h"
#include "recode/RecodeLanguage.h"
#include "recode/wizards/CustomRules.h"

namespace tb::test {
namespace {

TEST(CustomRulesTest, BoundBoxesKeepTheLeadingNumber) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"1-2", "12"},     {"1.2.3", "1.23"}, {"12a3", "12"}, {"-5", "-5"},
        {"-5-", "-5"},     {"abc", ""},       {"", ""},       {"3.5", "3.5"},
        {"1..", "1."},     {"--1", "-1"},
    };
    for (const auto& [typed, kept] : cases) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(FilterBoundText(typed), kept);
    }
}

TEST(CustomRulesTest, NumericTargetsGetTheStorageTheirBoundsAllow) {
    struct Case {
        float minimum, maximum;
        int decimals;
        bool precision;
        int kind, rangeCheck;
        float categories;
    };
    const float none = kMissing;
    const std::vector<Case> cases = {
        {1, 15, 0, false, 0, 1, 15},      // 15 categories: 4-bit codes
        {1, 16, 0, false, 1, 1, 16},      // 16: 8-bit codes
        {0, 253, 0, false, 1, 1, 254},    // 254: 8-bit codes
        {0, 254, 0, false, 3, 1, 0},      // 255: float
        {none, 10, 0, false, 3, 1, 0},    // only a maximum: float, range checking on
        {2, none, 0, false, 3, 1, 0},     // only a minimum
        {none, none, 0, false, 3, -1, 0}, // no bound: float, no range checking
        {0, 1, 0, true, 4, -1, 0},        // precision: double
        {0, 6, 1, false, 3, 1, 0},        // a decimal: float, never cut to codes
        {0.5f, 3, 0, false, 3, 1, 0},     // a fractional bound: float
        {-3, 3, 0, false, 0, 1, 7},       // negative bounds still code
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.minimum << ".." << c.maximum << " d" << c.decimals
                                          << (c.precision ? " precision" : ""));
        const NumericStorage s = CustomNumericStorage(c.minimum, c.maximum, c.decimals, c.precision);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.rangeCheck, c.rangeCheck);
        if (c.kind <= 1) {
            EXPECT_EQ(s.numCategories, c.categories);
        }
    }
}

// The program lists a variable at every use; the preview shows it once, where it first
// appears (V0, the case number, too).
TEST(CustomRulesTest, PreviewShowsEachSourceOnce) {
    struct Case {
        std::vector<std::int32_t> sources, columns;
    };
    const std::vector<Case> cases = {
        {{4, 4}, {4}},
        {{1, 3, 2}, {1, 3, 2}},
        {{0, 4, 0, 4, 2}, {0, 4, 2}},
        {{5, 2, 5, 2, 5}, {5, 2}},
        {{}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(PreviewSourceColumns(c.sources), c.columns);
}

TEST(CustomRulesTest, StatementsAreEditedWithLfAndStoredWithCrLf) {
    const std::string edited = "IF V1 GT 2 THEN 1\nIF V1 LE 2 THEN 0\n";
    const std::string stored = StatementForStore(edited);
    EXPECT_EQ(stored, "IF V1 GT 2 THEN 1\r\nIF V1 LE 2 THEN 0\r\n");
    EXPECT_EQ(StatementForEdit(stored), edited);
    EXPECT_EQ(StatementForStore(stored), stored);  // already stored: unchanged
    EXPECT_EQ(CountRecodeLines(StatementForStore("A\nB\nC")), 3);
}

TEST(CustomRulesTest, AlphaWidthsAndTheLengthBox) {
    const std::vector<std::pair<int, int>> widths = {{1, 10}, {2, 20}, {3, 30}, {4, 50}, {6, 0}};
    for (const auto& [choice, width] : widths) EXPECT_EQ(AlphaWidthForChoice(choice, "77"), width);
    EXPECT_EQ(AlphaWidthForChoice(5, "77"), 77);
    EXPECT_EQ(AlphaWidthForChoice(5, ""), 10);

    const LengthCheck big = FilterLengthText("121");
    EXPECT_EQ(big.text, "120");
    EXPECT_EQ(big.message, kOpenEndedMessage);
    EXPECT_TRUE(big.ok);
    const LengthCheck zero = FilterLengthText("0");
    EXPECT_FALSE(zero.ok);
    EXPECT_EQ(zero.message, kZeroLengthMessage);
    const LengthCheck typed = FilterLengthText("45x9");
    EXPECT_EQ(typed.text, "45");
    EXPECT_TRUE(typed.message.empty());
}

TEST(CustomRulesTest, FixedTextsWordForWord) {
    const std::vector<std::string>& lines = RecodeFunctionLines();
    ASSERT_EQ(lines.size(), 52u);
    EXPECT_EQ(lines[0], "Operator\t\tExample\t\t\tResult");
    EXPECT_EQ(lines[3], "*\t\t10*V33\t\t\tMultipy V33 by 10");
    EXPECT_EQ(lines[17], "NRD\t\tNRD(3)\t\t\tNormal random number ");
    EXPECT_EQ(lines[34], "OR\t\t(V1 LT 1) OR (V1 GT 2)\tTrue if either/both expressions are true.");
    EXPECT_EQ(lines[40], "SEARCH\t\tSEARCH(V1,DEBATE)\t1, if DEBATE occurs in V1, otherwise 0.");
    EXPECT_EQ(lines[51], "SUM ");

    const std::vector<std::pair<int, const char*>> kinds = {
        {2, "Rate recode"},   {3, "Index/sum recode"}, {4, "Typology recode"},
        {5, "Rank recode"},   {6, "Transformation recode"}, {10, "Transformation recode"},
        {7, "Custom recode"}, {9, "Time recode"},      {11, "Collapse recode"},
        {0, ""},              {8, ""},
    };
    for (const auto& [kind, name] : kinds) EXPECT_EQ(RecodeKindName(kind), name) << kind;

    EXPECT_STREQ(CustomEndText(true),
                 "Some functions, such as V0 and RND, generate new data. Recodes containing "
                 "these functions may not be kept for editing and updating.");
    EXPECT_STREQ(CustomEndText(false),
                 "When you have finished the recode, click on the 'Finish' button to add the "
                 "variable to the data file.");
}

TEST(CustomRulesTest, MissingCategoriesCountTheNonEmptyLabels) {
    RecodeHeader h;
    EXPECT_EQ(StoreMissingCategories(h, {"", "Refused", "DK"}), 2);
    EXPECT_EQ(h.Label(0), "");
    EXPECT_EQ(h.Label(1), "Refused");
    EXPECT_EQ(h.Label(2), "DK");
    EXPECT_EQ(StoreMissingCategories(h, {"ABCDEFGHIJKL", "", ""}), 1);
    EXPECT_EQ(h.Label(0), "ABCDEFGHIJ");
    EXPECT_EQ(h.Label(1), "");
}

}  // namespace
}  // namespace tb::test
