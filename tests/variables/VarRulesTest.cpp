// The pure rules of the define-variables form: descriptors built from definitions, the typed
// bound, decimals and name filters, and the change codes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/RecordingReporter.h"
#include "variables/VarDefinition.h"

namespace tb::test {
namespace {

// Feeds tables of small definitions and typed texts to the rules behind the define-variables form
// and compares the results, without opening a data set. Numeric, Date and Alpha start from a
// cleared definition and set the fields one type needs; the table rows then state the expected
// outcome. Where a rule can refuse, a ScopedReporter is in place so that the message can be
// compared along with the return value. Several tests fill the output with known values first,
// which shows what a call keeps, clears or leaves alone.
constexpr int kUnset = -32763;
// Marks an absent bound in the tables. Results are tested with IsMissing before any value is
// compared.
constexpr float M = kMissing;

VarDefinition Numeric(float lo, float hi, int decimals = 0, int precision = 0) {
    VarDefinition d = ClearedDefinition(kUnset);
    d.type = static_cast<int>(DefType::Numeric);
    d.minimum = lo;
    d.maximum = hi;
    d.decimals = decimals;
    d.precision = precision;
    // One bound is enough to switch the range on: Numeric(5, M) has a range, Numeric(M, M) has
    // none.
    d.range = IsMissing(lo) && IsMissing(hi) ? DefRange::Off : DefRange::On;
    return d;
}

// The fields after the definition are the expected record. In the rows below, kind 0 is 4-bit, 1
// is 8-bit, 3 is float, 4 is precision, 7 is a date, 8 is text of fixed length and 9 is open-ended
// text.
struct BuildCase {
    const char* name;
    VarDefinition def;
    int kind, width, rangeCheck;
    float count, minimum, maximum;
};

VarDefinition Date(int format) {
    VarDefinition d = ClearedDefinition(kUnset);
    d.type = static_cast<int>(DefType::Date);
    d.dateFormat = format;
    return d;
}

// The length matters for choice 5, "Specify length:"; the other choices leave it unset.
VarDefinition Alpha(int choice, int length = kUnset) {
    VarDefinition d = ClearedDefinition(kUnset);
    d.type = static_cast<int>(DefType::Alpha);
    d.alphaChoice = choice;
    d.alphaLength = length;
    return d;
}

TEST(BuildVarRecordTest, KindWidthCountAndBoundsFollowTheDefinition) {
    // With both bounds and no decimals, the count is maximum - minimum + 1, so 0 to 300 gives 301.
    // Up to 15 fits 4 bits, 16 to 254 takes 8 bits, and 255 needs a float. The width holds the
    // decimals for float and precision kinds and the text length for dates and alpha items. For a
    // date, the count field carries the format number instead.
    const std::vector<BuildCase> cases = {
        {"count 15 is 4-bit", Numeric(1, 15), 0, 0, 1, 15, 1, 15},
        {"count 16 is 8-bit", Numeric(1, 16), 1, 0, 1, 16, 1, 16},
        {"count 254 is 8-bit", Numeric(1, 254), 1, 0, 1, 254, 1, 254},
        {"count 255 is float", Numeric(1, 255), 3, 0, 1, 255, 1, 255},
        {"0 to 300", Numeric(0, 300), 3, 0, 1, 301, 0, 300},
        {"1 to 10, 1 decimal", Numeric(1, 10, 1), 3, 1, 1, 10, 1, 10},
        {"minimum only keeps the count", Numeric(5, M, 2), 3, 2, 1, 7, 5, M},
        {"maximum only", Numeric(M, 9), 3, 0, 1, 7, M, 9},
        {"no bounds", Numeric(M, M, 3), 3, 3, -1, 0, M, M},
        {"precision", Numeric(M, M, 12, 1), 4, 12, -1, 0, M, M},
        {"precision drops bounds", Numeric(1, 5, 2, 1), 4, 2, -1, 0, M, M},
        {"MM/DD/YYYY", Date(1), 7, 10, -1, 1, M, M},
        {"MM/DD/YY", Date(2), 7, 8, -1, 2, M, M},
        {"YYYY", Date(3), 7, 4, -1, 3, M, M},
        {"YYYY:Q", Date(4), 7, 6, -1, 4, M, M},
        {"YYYY:MM", Date(5), 7, 7, -1, 5, M, M},
        {"XXXXX", Date(6), 7, 5, -1, 6, M, M},
        {"10 char.", Alpha(1), 8, 10, -1, 0, M, M},
        {"20 char.", Alpha(2), 8, 20, -1, 0, M, M},
        {"30 char.", Alpha(3), 8, 30, -1, 0, M, M},
        {"50 char.", Alpha(4), 8, 50, -1, 0, M, M},
        {"Specify length: 7", Alpha(5, 7), 8, 7, -1, 0, M, M},
        {"Open-ended", Alpha(6), 9, 0, -1, 0, M, M},
    };
    RecordingReporter reporter;
    ScopedReporter scope(reporter);
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(c.name);
        VarRecord rec;
        // The rows with a single bound expect this 7 back, because no count can be worked out from
        // one bound; the other rows must replace it.
        rec.numCategories = 7;  // what the stored record held
        // Set so that the last check of the loop can see both found bounds being reset to missing.
        rec.foundMin = 1;
        rec.foundMax = 2;
        ASSERT_EQ(BuildVarRecord(c.def, false, kUnset, rec), 1);
        EXPECT_EQ(rec.kind, c.kind);
        EXPECT_EQ(rec.width, c.width);
        EXPECT_EQ(rec.rangeCheck, c.rangeCheck);
        EXPECT_EQ(rec.numCategories, c.count);
        // Whether a bound is missing is compared first, and its value only where one is expected.
        EXPECT_EQ(IsMissing(rec.minimum), IsMissing(c.minimum));
        if (!IsMissing(c.minimum)) {
            EXPECT_EQ(rec.minimum, c.minimum);
        }
        EXPECT_EQ(IsMissing(rec.maximum), IsMissing(c.maximum));
        if (!IsMissing(c.maximum)) {
            EXPECT_EQ(rec.maximum, c.maximum);
        }
        EXPECT_TRUE(IsMissing(rec.foundMin) && IsMissing(rec.foundMax));
    }
    EXPECT_TRUE(reporter.Empty());
}

TEST(BuildVarRecordTest, RefusalsLeaveTheRecordAndSayWhy) {
    RecordingReporter reporter;
    ScopedReporter scope(reporter);
    // A specified length is refused when it is unset, 0 or 256. The first row has a maximum below
    // its minimum.
    const std::vector<std::pair<VarDefinition, std::string>> cases = {
        {Numeric(9, 1), kMaxBelowMinMessage},
        {Alpha(5, kUnset), kAlphaLengthMessage},
        {Alpha(5, 0), kAlphaLengthMessage},
        {Alpha(5, 256), kAlphaLengthMessage},
    };
    for (const auto& [def, message] : cases) {
        SCOPED_TRACE(message);
        // Needed because the check below asks for exactly one message per case.
        reporter.Clear();
        VarRecord rec;
        // Known values that a refused build must leave in place; a record filled in halfway would
        // show here.
        rec.kind = 3;
        rec.width = 2;
        EXPECT_EQ(BuildVarRecord(def, false, kUnset, rec), 0);
        EXPECT_EQ(rec.kind, 3);
        EXPECT_EQ(rec.width, 2);
        EXPECT_THAT(reporter.Texts(), ::testing::ElementsAre(message));
    }
}

// The second argument tells whether the variable was a precision one already. With true, the
// stored count of 12 survives; with false, the same record has its count set to 0.
TEST(BuildVarRecordTest, PrecisionKeepsTheCountOnlyWhenItWasPrecisionBefore) {
    VarRecord rec;
    rec.numCategories = 12;
    ASSERT_EQ(BuildVarRecord(Numeric(M, M, 4, 1), true, kUnset, rec), 1);
    EXPECT_EQ(rec.numCategories, 12);
    ASSERT_EQ(BuildVarRecord(Numeric(M, M, 4, 1), false, kUnset, rec), 1);
    EXPECT_EQ(rec.numCategories, 0);
}

struct BoundCase {
    const char* typed;
    int decimals;
    const char* shown;
    float value;
    bool sevenDigits;
};

TEST(FilterTest, BoundTextsAreCutToANumber) {
    // Characters that cannot continue the number are dropped: the second minus in "-5-", the
    // second point in "1.2.3", which becomes 1.23. Whole numbers are cut to seven digits, so
    // "12345678" becomes 1234567. The seven-digit flag is set for 1234567, but not for 123456.5 or
    // -1234567.
    const std::vector<BoundCase> cases = {
        {"-5-", 0, "-5", -5, false},
        {"1.2.3", 2, "1.23", 1.23f, false},
        {"12abc", 0, "12", 12, false},
        {"abc", 0, "", M, false},
        {"", 0, "", M, false},
        {"1234567", 1, "1234567", 1234567, true},
        {"123456.5", 1, "123456.5", 123456.5f, false},
        {"12345678", 0, "1234567", 1234567, true},
        {"-1234567", 0, "-1234567", -1234567, false},
        {"5 cases", 0, "5", 5, false},
    };
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.typed);
        const BoundText b = FilterBoundText(c.typed, c.decimals);
        EXPECT_EQ(b.text, c.shown);
        // The changed flag must be set exactly when the shown text differs from the typed one.
        EXPECT_EQ(b.changed, std::string(c.typed) != c.shown);
        EXPECT_EQ(b.sevenDigits, c.sevenDigits);
        // A text with no number left in it, such as "abc" or an empty one, gives a missing value
        // rather than 0.
        if (IsMissing(c.value))
            EXPECT_TRUE(IsMissing(b.value));
        else
            EXPECT_EQ(b.value, c.value);
    }
}

TEST(FilterTest, DecimalsAreHeldToTheirLimits) {
    struct Case {
        const char* typed;
        bool precision;
        const char* shown;
        int value;
        bool limited;
    };
    // The limit is 5 decimals normally and 13 with precision. A value above it is lowered and
    // flagged as limited, while a stray letter is dropped without the flag. With no digit left the
    // text is empty and the value is 0.
    const std::vector<Case> cases = {
        {"6", false, "5", 5, true},     {"5", false, "5", 5, false},
        {"14", true, "13", 13, true},   {"13", true, "13", 13, false},
        {"2x", false, "2", 2, false},   {"", false, "", 0, false},
        {"x", false, "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const DecimalsText d = FilterDecimals(c.typed, c.precision);
        EXPECT_EQ(d.text, c.shown);
        EXPECT_EQ(d.value, c.value);
        EXPECT_EQ(d.limited, c.limited);
    }
}

TEST(FilterTest, NamesLoseWhatTheRulesRefuse) {
    struct Case {
        const char* typed;
        const char* shown;
        const char* message;
    };
    // A leading digit, a quotation mark and anything past ten characters are removed with a
    // message each. Leading blanks go without one.
    const std::vector<Case> cases = {
        {"9AB", "AB", "Variable name may not begin with number."},
        {"A\"B", "AB", "Variable name may not contain a quotation mark."},
        {"ABCDEFGHIJK", "ABCDEFGHIJ", "Variable name limited to 10 characters."},
        {"  GDP", "GDP", ""},
        {"GDP", "GDP", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const NameText t = FilterNameText(c.typed);
        EXPECT_EQ(t.text, c.shown);
        EXPECT_EQ(t.name, c.shown);
        EXPECT_EQ(t.message, c.message);
    }
}

TEST(CompareDefinitionsTest, TheFirstDifferenceGivesTheCode) {
    const VarDefinition base = Numeric(1, 5);
    struct Case {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers.
        void (*change)(VarDefinition&);
        int code;
    };
    // A definition that differs in several fields gives one code, that of the field checked first.
    // Changing decimals and name gives 7, not 8; changing name and description gives 1. Labels,
    // their values, phrases and the recode kind share code 6.
    const std::vector<Case> cases = {
        {"nothing", [](VarDefinition&) {}, 0},
        {"description", [](VarDefinition& d) { d.description = "x"; }, 1},
        {"type", [](VarDefinition& d) { d.type = 3; }, 2},
        {"minimum", [](VarDefinition& d) { d.minimum = 0; }, 3},
        {"maximum", [](VarDefinition& d) { d.maximum = M; }, 4},
        {"precision", [](VarDefinition& d) { d.precision = 1; }, 5},
        {"label", [](VarDefinition& d) { d.shortLabels[2] = "x"; }, 6},
        {"label value", [](VarDefinition& d) { d.values[0] = 3; }, 6},
        {"long label", [](VarDefinition& d) { d.longLabels[1] = "x"; }, 6},
        {"phrase", [](VarDefinition& d) { d.shortPhrases[1] = "x"; }, 6},
        {"recode kind", [](VarDefinition& d) { d.recodeKind = 7; }, 6},
        {"name", [](VarDefinition& d) { d.name = "A"; }, 7},
        {"decimals", [](VarDefinition& d) { d.decimals = 1; }, 8},
        {"alpha choice", [](VarDefinition& d) { d.alphaChoice = 2; }, 9},
        {"date format", [](VarDefinition& d) { d.dateFormat = 2; }, 10},
        {"name before decimals", [](VarDefinition& d) { d.decimals = 2; d.name = "B"; }, 7},
        {"description first", [](VarDefinition& d) { d.name = "B"; d.description = "y"; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a new copy, so the changes do not add up.
        VarDefinition current = base;
        c.change(current);
        EXPECT_EQ(CompareDefinitions(base, current, false), c.code);
    }
    // With the last argument true, two equal definitions still count as a label change.
    EXPECT_EQ(CompareDefinitions(base, base, true), 6);
    // The length counts only with "Specify length:".
    VarDefinition a = Alpha(1, 10), b = Alpha(1, 20);
    EXPECT_EQ(CompareDefinitions(a, b, false), 0);
    // With the length now in use, 10 against 20 is a difference; with choice 1 it was ignored.
    a.alphaChoice = b.alphaChoice = 5;
    EXPECT_EQ(CompareDefinitions(a, b, false), 9);
}

TEST(CheckBoundsTest, RefusesReversedBoundsAndDecimalsBeyondTheSetting) {
    RecordingReporter reporter;
    ScopedReporter scope(reporter);
    struct Case {
        VarDefinition def;
        // The bounds as typed, passed along with the definition that holds their values.
        const char *lo, *hi;
        const char* message;  // empty: accepted
    };
    // The bounds are reversed, yet the check accepts them because the range is switched off.
    VarDefinition open = Numeric(9, 1);
    open.range = DefRange::Off;
    // Equal bounds are allowed. A bound of 5.5 is refused when the definition has no decimals and
    // accepted when it has one.
    const std::vector<Case> cases = {
        {Numeric(1, 5), "1", "5", ""},
        {Numeric(5, 5), "5", "5", ""},
        {Numeric(9, 1), "9", "1", kMaxNotHigherMessage},
        {Numeric(1, 5.5f), "1", "5.5", kDecimalsIncompatibleMessage},
        {Numeric(1, 5.5f, 1), "1", "5.5", ""},
        {open, "9", "1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lo) + " " + c.hi);
        reporter.Clear();
        EXPECT_EQ(CheckBounds(c.def, c.lo, c.hi), std::string(c.message).empty() ? 1 : 0);
        EXPECT_EQ(reporter.Last(), c.message);
    }
}

TEST(RangeRowsTest, SmallWholeRangesDefineTheLabelRows) {
    // A positive result is the number of label rows. A whole range of more than ten values gives
    // 0, and a range with decimals or a missing bound gives -1, so the two cases can be told
    // apart.
    EXPECT_EQ(RangeLabelRows(Numeric(1, 5)), 5);
    EXPECT_EQ(RangeLabelRows(Numeric(1, 10)), 10);
    EXPECT_EQ(RangeLabelRows(Numeric(1, 11)), 0);
    EXPECT_EQ(RangeLabelRows(Numeric(1, 5, 1)), -1);
    EXPECT_EQ(RangeLabelRows(Numeric(1, M)), -1);
    VarDefinition d = Numeric(3, 5);
    FillRangeValues(d);
    EXPECT_EQ(d.labelRows, 3);
    EXPECT_THAT(std::vector<float>(d.values.begin(), d.values.begin() + 3),
                ::testing::ElementsAre(3, 4, 5));
}

TEST(RangeRowsTest, LabelsFollowTheirValuesIntoTheRangeRows) {
    // Labels of 1, 3 and 9; the range becomes 1 ... 5, then one bound goes.
    VarDefinition d = Numeric(M, M);
    d.labelRows = 3;
    // Long labels sit one index higher than values and short labels: longLabels[2] belongs to
    // values[1], which is 3. Once 3 moves to row index 2, its long label is expected at index 3.
    d.values[0] = 1, d.values[1] = 3, d.values[2] = 9;
    d.shortLabels[0] = "one", d.shortLabels[1] = "three", d.shortLabels[2] = "nine";
    d.longLabels[2] = "the third";
    d.minimum = 1;
    FillRangeValues(d);  // one bound: the rows stay
    EXPECT_EQ(d.labelRows, 3);
    EXPECT_EQ(d.shortLabels[2], "nine");
    d.maximum = 5;
    // The rows become 1 to 5 and labels move by value: "one" stays at index 0, "three" goes from 1
    // to 2, and "nine" is lost because 9 lies outside the range.
    FillRangeValues(d);
    EXPECT_EQ(d.labelRows, 5);
    EXPECT_THAT(std::vector<std::string>(d.shortLabels.begin(), d.shortLabels.begin() + 6),
                ::testing::ElementsAre("one", "", "three", "", "", ""));
    EXPECT_EQ(d.longLabels[3], "the third");
    EXPECT_EQ(d.longLabels[2], "");
    EXPECT_THAT(std::vector<float>(d.values.begin(), d.values.begin() + 5),
                ::testing::ElementsAre(1, 2, 3, 4, 5));
    d.maximum = 20;  // more than ten rows: the rows stay
    FillRangeValues(d);
    EXPECT_EQ(d.labelRows, 5);
}

TEST(SpinStepTest, HoldingLongerTakesLargerSteps) {
    // The step stays 1 below 2, grows by 5 per unit from 6 at 2 to 21 at 5, jumps to 51 at 6, then
    // grows by 10 per unit up to 91 at 10. Longer holding adds nothing more.
    const std::vector<std::pair<double, int>> cases = {
        {0, 1},   {0.9, 1}, {1.5, 1},  {2.0, 6},  {3.2, 11}, {4, 16},
        {5, 21},  {6, 51},  {7.5, 61}, {8, 71},   {9, 81},   {10, 91}, {60, 91}};
    for (const auto& [held, step] : cases) {
        SCOPED_TRACE(held);
        EXPECT_EQ(SpinStep(held), step);
    }
}

}  // namespace
}  // namespace tb::test
