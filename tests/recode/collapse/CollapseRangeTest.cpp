/*
 * Covers collapsing by typed ranges, from the text rows of the form to the values in a file.
 * ValidateCollapseRanges turns the rows into a payload of ranges plus labels and category limits,
 * or reports the first problem. A valid result feeds the preview, which only counts, and
 * CollapseRangeTarget, whose variable CommitCollapse stores. CollapseRowsOf goes the other way and
 * must give rows that validate to the same payload. The tests on the states file check preview and
 * stored values against reference data.
 */
#include <gtest/gtest.h>

#include "CollapseSampleFixture.h"
#include "datastore/CategoryLabels.h"
#include "platform/Text.h"
#include "datastore/FileLayout.h"
#include "recode/collapse/CollapseCommit.h"
#include "recode/collapse/CollapseRange.h"

namespace tb::test {
namespace {

using Rows = std::vector<CollapseRangeRow>;

// One form with its expected outcome. Rows are numbered from 1 as in the messages, and an overlap
// is reported at the later of the two rows.
struct ValidationCase {
    const char* name;
    Rows rows;
    int result;                          // 0 valid, a row, or -1
    std::vector<std::string> messages;   // in order
    std::vector<CollapseRange> ranges;   // when valid
};

TEST(CollapseRangeValidationTest, Cases) {
    // Both bounds belong to a range, so 1-10 and 10-20 share the value 10 and clash. A low bound
    // of -99999 counts as none: with a high bound that is an error, alone the row just gives no
    // range. A lone low bound such as 7 becomes the range 7 to 7.
    const std::vector<ValidationCase> cases = {
        {"overlap, wide range first", {{"1", "", "1", "10"}, {"2", "", "3", "5"}}, 2,
         {"Two Ranges Overlap: row 1 and row 2"}, {}},
        {"overlap, narrow range first", {{"1", "", "3", "5"}, {"2", "", "1", "10"}}, 2,
         {"Two Ranges Overlap: row 1 and row 2"}, {}},
        {"touching ranges overlap", {{"1", "", "1", "10"}, {"2", "", "10", "20"}}, 2,
         {"Two Ranges Overlap: row 1 and row 2"}, {}},
        {"1-9.99 and 10-20 do not", {{"1", "", "1", "9.99"}, {"2", "", "10", "20"}}, 0, {},
         {{1, 1, 9.99f}, {2, 10, 20}}},
        {"low only", {{"4", "", "7", ""}}, 0, {}, {{4, 7, 7}}},
        {"-99999 with a high bound", {{"4", "", "-99999", "5"}}, 1,
         {"Missing Low Range at row 1"}, {}},
        {"-99999 alone gives no range", {{"4", "", "-99999", ""}, {"5", "", "1", "2"}}, 0, {},
         {{5, 1, 2}}},
        {"category x reads 0", {{"x", "", "1", "2"}}, 0, {}, {{0, 1, 2}}},
        {"category out of range", {{"101", "", "1", "2"}}, 1,
         {"Invalid category at row 1 (must be 0-100)"}, {}},
        {"label without category", {{"", "Lab", "", ""}}, 1,
         {"Missing category at row 1 (must be 0-100)"}, {}},
        {"bound without category", {{"", "", "1", ""}}, 1,
         {"Missing category at row 1 (must be 0-100)"}, {}},
        {"low above high", {{"1", "", "5", "2"}}, 1, {"Invalid Range at row 1 (low > high)"}, {}},
        {"no range at all", {{"1", "Label", "", ""}, {"2", "", "", ""}}, -1,
         {"Please select ranges for the new variable first"}, {}},
        {"a twelve-character label is cut once", {{"1", "Twelve chars", "1", "2"}}, 0,
         {"Category Label will be truncated to first 10 characters: Twelve chars"},
         {{1, 1, 2}}},
    };
    for (const ValidationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new reporter for each case keeps the messages apart. It is declared before the scope
        // that refers to it, so it is destroyed after it.
        RecordingReporter reporter;
        ScopedReporter scope(reporter);
        CollapseRanges out;
        EXPECT_EQ(ValidateCollapseRanges(c.rows, out), c.result);
        EXPECT_EQ(reporter.Texts(), c.messages);
        // The ranges are compared only for valid rows. After an error the content of out is not
        // checked.
        if (c.result == 0) {
            EXPECT_EQ(out.payload.ranges, c.ranges);
        }
    }
}

TEST(CollapseRangeValidationTest, LabelOnlyRowWidensTheCategoriesAndStorageFollowsTheirCount) {
    RecordingReporter reporter;
    ScopedReporter scope(reporter);
    CollapseRanges out;
    ASSERT_EQ(ValidateCollapseRanges(Rows{{"3", "", "1", "2"}, {"9", "Nine", "", ""},
                                          {"12", "", "", ""}},
                                     out),
              0);
    // The limits come from category 3 with its range and category 9 with its label, which gives 9
    // - 3 + 1 = 7 categories.
    EXPECT_EQ(out.minCategory, 3);
    EXPECT_EQ(out.maxCategory, 9);  // a category alone counts for nothing
    EXPECT_EQ(out.rangeCount, 1);
    EXPECT_EQ(out.rangeLabelCount, 1);
    VarSpec t = CollapseRangeTarget(out, "NEW", "d");
    EXPECT_EQ(t.record.kind, 0);  // 7 categories: 4-bit codes
    EXPECT_FLOAT_EQ(t.record.numCategories, 7);
    ASSERT_EQ(t.LabelCount(), 1);
    EXPECT_FLOAT_EQ(t.values[0], 9);

    // Categories 0 to 20 are 21, more than the 16 values that four bits can hold, so the target
    // needs the wider storage.
    ASSERT_EQ(ValidateCollapseRanges(Rows{{"0", "", "1", "2"}, {"20", "", "3", "4"}}, out), 0);
    t = CollapseRangeTarget(out, "NEW", "d");
    EXPECT_EQ(t.record.kind, 1);  // 21 categories: 8-bit codes
    EXPECT_FLOAT_EQ(t.record.minimum, 0);
    EXPECT_FLOAT_EQ(t.record.maximum, 20);
}

// A stored collapse comes back as the rows that typed it: ranges in stored order, a label on
// the first row of its category, a label-only row for a labelled category without a range,
// and bounds such as 0.1 written so that checking the rows again gives the same ranges.
TEST(CollapseStoredRowsTest, RowsOfAStoredCollapseCheckBackToItsRanges) {
    CollapseRecodeInfo stored;
    // Category 1 has two ranges with another category between them. The rows must keep this order
    // and not gather the ranges by category.
    stored.ranges = {{1, 0.0f, 0.1f}, {2, 5.0f, 9.95f}, {1, 20.0f, 30.0f}, {3, -2.5f, -1.0f}};
    VarSpec target;
    // Labels are stored with padding and have to come back without it, as the expected rows show.
    target.AddLabel(1, "low       ");
    target.AddLabel(3, "negative  ");
    target.AddLabel(7, "unused    ");
    const Rows rows = CollapseRowsOf(stored, target);
    const Rows want = {{"1", "low", "0", "0.1"},        {"2", "", "5", "9.95"},
                       {"1", "", "20", "30"},           {"3", "negative", "-2.5", "-1"},
                       {"7", "unused", "", ""}};
    ASSERT_EQ(rows.size(), want.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].category, want[i].category);
        EXPECT_EQ(rows[i].label, want[i].label);
        EXPECT_EQ(rows[i].low, want[i].low);
        EXPECT_EQ(rows[i].high, want[i].high);
    }
    CollapseRanges again;
    ASSERT_EQ(ValidateCollapseRanges(rows, again), 0);
    // This holds only if each bound is written with enough digits to read back as the same float,
    // while 0.1f must still appear as 0.1 and not as a longer number.
    EXPECT_EQ(again.payload, stored);
    EXPECT_EQ(again.categoryLabels[7], "unused");
    // Category 7 has no range, so only its label-only row can raise the maximum to 7.
    EXPECT_EQ(again.maxCategory, 7);
}

TEST(CollapsePreviewTest, CountsCasesAndConvertsValuesOutsideTheSourceRange) {
    VarInfo source;
    source.minimum = 1;
    source.maximum = 10;
    CollapseRecodeInfo p;
    p.ranges = {{1, 1, 5}, {2, 6, 20}};
    // 12 lies in a range but outside the source's range: converted to missing.
    const std::vector<double> values = {1, 3, 6, 12, kMissingD, 8, 0};
    const CollapsePreview r = CountCollapsePreview(values, source, p);
    EXPECT_EQ(r.counts[1], 2);
    EXPECT_EQ(r.counts[2], 2);
    // Four values are counted. The three missing ones are 12 and 0, which lie outside the source
    // range 1 to 10, and the value that was missing already. Only that last one counts as
    // originally missing, so six were valid.
    EXPECT_EQ(r.n, 4);
    EXPECT_EQ(r.missing, 3);
    EXPECT_EQ(r.originalMissing, 1);
    EXPECT_EQ(r.originalValid, 6);
}

TEST(CollapseSourceRangeTextTest, Forms) {
    struct Case {
        float minimum, maximum;
        int rangeCheck;
        const char* text;
    };
    // A missing bound reads as open at its end. With rangeCheck -1 the bounds are still shown, but
    // marked as not enforced.
    const Case cases[] = {
        {kMissing, kMissing, 1, "Range:  open"},
        {kMissing, 5, 1, "Range:  open to 5"},
        {2, kMissing, 1, "Range:  2  to  open"},
        {2, 5, 1, "Range:  2  to  5"},
        {2, 5, -1, "Range:  2  to  5 (open)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        VarInfo v;
        v.minimum = c.minimum;
        v.maximum = c.maximum;
        v.rangeCheck = c.rangeCheck;
        EXPECT_EQ(CollapseSourceRangeText(v), c.text);
    }
}

class CollapseStatesTest : public CollapseSampleTest {};

TEST_F(CollapseStatesTest, IncomeByRangePreviewAndValuesEqualTheReference) {
    Open("STATES.tb4");
    const int v = Var("INCOME");
    CollapseRanges r;
    ASSERT_EQ(ValidateCollapseRanges(Rows{{"1", "Low", "3000", "3999"},
                                          {"2", "Middle", "4000", "4999"},
                                          {"3", "High", "5000", "6999"}},
                                     r),
              0);
    CollapsePreview p;
    ASSERT_TRUE(ComputeCollapsePreview(f, Info(v), r.payload, p));
    // The preview is indexed by the category code itself, without the shift by one that the
    // distribution model uses.
    for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(p.counts[static_cast<std::size_t>(c)],
                  ExpectedCount("states_income_count", std::to_string(c)))
            << c;
    EXPECT_EQ(p.missing, ExpectedCount("states_income_count", "NA"));
    // The preview rows combine the typed label and bounds with the counts, all as text ready for
    // display.
    const auto rows = CollapsePreviewRows(r, p, 0);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].heading, "1");
    EXPECT_EQ(rows[0].label, "Low");
    EXPECT_EQ(rows[0].count, "13");
    EXPECT_EQ(rows[2].high, "6999");

    // The return value is the number of the new variable, and the same number is used below to
    // read its values back.
    ASSERT_EQ(CommitCollapse(f, CollapseRangeTarget(r, "INCOME2", "Collapsed"), Info(v),
                             r.payload),
              19);
    const std::vector<float> want = Expected("states_income_value");
    const std::vector<double> got = Values(19);
    ASSERT_EQ(got.size(), want.size());
    // A missing reference value is replaced by the double form of missing, because that is what a
    // case without a category must hold.
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], IsMissing(want[i]) ? kMissingD : want[i]) << "case " << i + 1;
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

// With POP75 as the file's weight the preview still counts cases.
TEST_F(CollapseStatesTest, ThePreviewCountsCasesUnderAWeightVariable) {
    Open("STATES.tb4");
    // The weight is set before the preview runs, so a count that took it into account would differ
    // from the reference.
    f.header.SetWeightVar(Var("POP75"));
    ASSERT_EQ(f.WriteHeader(), 0);
    CollapseRanges r;
    ASSERT_EQ(ValidateCollapseRanges(Rows{{"1", "", "3000", "3999"},
                                          {"2", "", "4000", "4999"},
                                          {"3", "", "5000", "6999"}},
                                     r),
              0);
    CollapsePreview p;
    ASSERT_TRUE(ComputeCollapsePreview(f, Info(Var("INCOME")), r.payload, p));
    for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(p.counts[static_cast<std::size_t>(c)],
                  ExpectedCount("states_income_count", std::to_string(c)))
            << c;
    // The 50 cases less those without a category. A weighted total would be a sum of POP75 values
    // instead.
    EXPECT_EQ(p.n, 50 - ExpectedCount("states_income_count", "NA"));
}

// Labels are stored whole up to the label width of 10 characters; only a longer one gives
// the notice and is cut.
TEST_F(CollapseStatesTest, LabelsAreStoredWholeUpToTheLabelWidth) {
    Open("STATES.tb4");
    const int v = Var("INCOME");
    struct Case {
        CollapseRangeRow row;
        const char* stored;
    };
    const std::vector<Case> cases = {
        {{"1", "Nine char", "3000", "3999"}, "Nine char"},
        {{"2", "TenLetters", "4000", "4999"}, "TenLetters"},
        {{"3", "ElevenChars", "5000", "6999"}, "ElevenChar"},
    };
    Rows rows;
    // All three rows are checked in one call, so the single notice expected below also proves that
    // labels of 9 and 10 characters cause none.
    for (const Case& c : cases) rows.push_back(c.row);
    CollapseRanges r;
    ASSERT_EQ(ValidateCollapseRanges(rows, r), 0);
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{
                                    "Category Label will be truncated to first 10 characters: "
                                    "ElevenChars"});
    ASSERT_EQ(CommitCollapse(f, CollapseRangeTarget(r, "INCOME2", "Collapsed"), Info(v),
                             r.payload),
              19);
    VarInfo info;
    ASSERT_EQ(GetVarInfo(f, info, 19), 0);
    std::vector<std::string> labels;
    std::vector<float> values;
    ASSERT_EQ(GetCategoryLabelList(f, info, labels, values), 3);
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases[k].row.label);
        // The labels come back in category order, so entry k belongs to category k + 1.
        EXPECT_EQ(values[k], static_cast<float>(k + 1));
        // Trailing blanks are taken off so that only the kept characters are compared.
        EXPECT_EQ(TrimRight(labels[k]), cases[k].stored);
    }
}

TEST_F(CollapseStatesTest, TakenOrInvalidNamesAreRefused) {
    Open("STATES.tb4");
    // True means the name must not be used. INCOME is well formed but already belongs to a
    // variable of the file.
    EXPECT_TRUE(RefuseCollapseName(f, "INCOME"));
    EXPECT_EQ(reporter.Last(), "Please correct variable name");
    reporter.Clear();
    EXPECT_TRUE(RefuseCollapseName(f, "1ABC"));
    EXPECT_EQ(reporter.Texts().size(), 2u);  // the checker's own message, then the wizard's
    // Clearing between the names makes each check see only the messages of its own call.
    reporter.Clear();
    // A free and valid name passes silently.
    EXPECT_FALSE(RefuseCollapseName(f, "INCOME2"));
    EXPECT_TRUE(reporter.Empty());
}

}  // namespace
}  // namespace tb::test
