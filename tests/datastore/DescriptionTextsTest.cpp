#include <string>
#include <vector>

#include "VarsFixture.h"
#include "datastore/DescriptionTexts.h"

namespace tb::test {
namespace {

VarInfo Described(int kind, int width, float minimum, float maximum, int rangeCheck = 1,
                  int numCategories = 0) {
    VarInfo v;
    v.number = 1;
    v.loaded = 1;
    v.kind = static_cast<std::int16_t>(kind);
    v.width = static_cast<std::int16_t>(width);
    v.minimum = minimum;
    v.maximum = maximum;
    v.rangeCheck = rangeCheck;
    v.numCategories = numCategories;
    return v;
}

std::string RangeText(DataSetFile& f, const VarInfo& v) {
    std::string out = "stale";
    EXPECT_EQ(GetVarRangeText(f, out, v.number, &v), 0);
    return out;
}

// ---- Subset conditions ----------------------------------------------------------------------

class SubsetTextTest : public VarsTest {
protected:
    CaseMatrix m;
    int income = 0, region = 0, score = 0;

    void SetUp() override {
        MakeFile();
        VarRecord money = CodedRecord(0, 99999);
        money.kind = static_cast<int>(StorageKind::Float32);
        money.width = 2;
        income = AddVar("INCOME", money);
        region = AddVar("REGION", CodedRecord(1, 12));
        score = AddVar("SCORE", CodedRecord(0, 3));
        PutLabels(region, {1, 2, 12}, {"North", "South", "Islands"});
        // Long labels only: the list shows their first 10 characters.
        PutLongLabels(score, {1, 3}, {"Moderately high", "Top"});
        m.listed = 1;
        m.vars[1] = Info(income);
        m.firstCondition = 2;
    }

    void AddRange(int n, float low, float high) {
        const int i = ++m.conditions;
        m.vars[static_cast<std::size_t>(m.firstCondition + i - 1)] = Info(n);
        m.conditionKind[static_cast<std::size_t>(i)] = 0;
        m.rangeLow[static_cast<std::size_t>(i)] = low;
        m.rangeHigh[static_cast<std::size_t>(i)] = high;
    }
    // Keeps the cases whose value is among `kept`; sense says which side the text lists.
    void AddCategories(int n, bool sense, const std::vector<int>& kept) {
        const int i = ++m.conditions;
        const VarInfo v = Info(n);
        m.vars[static_cast<std::size_t>(m.firstCondition + i - 1)] = v;
        m.conditionKind[static_cast<std::size_t>(i)] = 1;
        m.categorySense[static_cast<std::size_t>(i)] = sense ? 1 : 0;
        for (int value : kept)
            m.categoryFlags[static_cast<std::size_t>(i)]
                           [static_cast<std::size_t>(value - static_cast<int>(v.minimum) + 1)] = 1;
    }
    std::string Text(bool shortList) {
        std::string out = "stale";
        GetSubsetText(f, m, out, shortList);
        return out;
    }
};

TEST_F(SubsetTextTest, NoConditionsGiveNoText) {
    EXPECT_EQ(Text(true), "");
}

TEST_F(SubsetTextTest, RangeBoundsUseTheDecimalsWithinTwelveCharacters) {
    AddRange(income, 1000, 2500.5f);
    // 1234567890 is 1234567936 as a float: 13 characters with two decimals, so exponent form.
    AddRange(income, -0.25f, 1234567890.0f);
    AddRange(region, 3, 3);
    EXPECT_EQ(Text(true),
              "Subset:  INCOME  Range:  1000.00  to  2500.50\r\n"
              "Subset:  INCOME  Range:  -0.25  to  1.23457e+09\r\n"
              "Subset:  REGION  Range:  3  to  3");
}

TEST_F(SubsetTextTest, TwelveKeptCategoriesAreCutToTenInTheShortList) {
    AddCategories(region, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    EXPECT_EQ(Text(true),
              "Subset:  REGION  Categories:  North,  South,  3,  4,  5,  6,  7,  8,  9,  10 ...");
    EXPECT_EQ(Text(false),
              "Subset:  REGION  Categories:  North,  South,  3,  4,  5,  6,  7,  8,  9,  10,  11,  "
              "Islands");
}

TEST_F(SubsetTextTest, CategoryListsFollowTheSenseAndTheLabels) {
    struct Case {
        const char* name;
        int var;
        bool sense;
        std::vector<int> kept;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"exactly ten kept: no cut",
         region,
         true,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         "Subset:  REGION  Categories:  North,  South,  3,  4,  5,  6,  7,  8,  9,  10"},
        {"excluded: the dropped ones",
         region,
         false,
         {1, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         "Subset:  REGION  Categories Excluded:  South,  Islands"},
        {"eleven dropped, cut",
         region,
         false,
         {5},
         "Subset:  REGION  Categories Excluded:  North,  South,  3,  4,  6,  7,  8,  9,  10,  "
         "11 ..."},
        {"nothing kept", region, true, {}, "Subset:  REGION  Categories:  "},
        {"long labels, values from minimum 0",
         score,
         true,
         {0, 1, 3},
         "Subset:  SCORE  Categories:  0,  Moderately,  Top"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m.conditions = 0;
        m.categoryFlags = {};
        AddCategories(c.var, c.sense, c.kept);
        EXPECT_EQ(Text(true), c.text);
    }
}

TEST_F(SubsetTextTest, TwelveConditionsGiveTwelveLines) {
    // Eight chosen by the user, four added for a cross-tabulation's control pages.
    for (int i = 1; i <= 4; ++i) AddRange(income, static_cast<float>(i), 100);
    for (int i = 1; i <= 4; ++i) AddCategories(region, true, {i});
    for (int i = 1; i <= 4; ++i) AddCategories(score, false, {0, 1, 2, 3});
    m.categoryFlags[12][1] = 0;  // score 0 dropped
    const std::string text = Text(true);
    std::vector<std::string> lines;
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "Subset:  INCOME  Range:  1.00  to  100.00");
    EXPECT_EQ(lines[4], "Subset:  REGION  Categories:  North");
    EXPECT_EQ(lines[7], "Subset:  REGION  Categories:  4");
    EXPECT_EQ(lines[10], "Subset:  SCORE  Categories Excluded:  ");
    EXPECT_EQ(lines[11], "Subset:  SCORE  Categories Excluded:  0");
    EXPECT_TRUE(reporter.Empty());
}

// ---- Missing-data names ---------------------------------------------------------------------

TEST(MissingNamesText, JoinsTheNamesAfterEitherHeading) {
    struct Case {
        const char* name;
        std::vector<std::string> names;  // slots 0..5
        bool settings;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"none", {}, true, ""},
        {"blank names only", {"", "   "}, false, ""},
        {"only the third, settings",
         {"", "", "DK"},
         true,
         "Categories set to Missing Data (in File Settings):  DK"},
        {"only the third, conversion",
         {"", "", "DK"},
         false,
         "Category Names that will be converted to Missing Data:\r\nDK"},
        {"gaps skipped",
         {"DK", "", "REFUSED", "", "", "NA"},
         true,
         "Categories set to Missing Data (in File Settings):  DK,  REFUSED,  NA"},
        {"all six",
         {"A", "B", "C", "D", "E", "NOT ASKED"},
         false,
         "Category Names that will be converted to Missing Data:\r\nA,  B,  C,  D,  E,  NOT ASKED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataSetFile f;
        f.Init();
        for (std::size_t k = 0; k < c.names.size(); ++k)
            f.header.SetMissingName(static_cast<int>(k), c.names[k]);
        f.UnpackMissingNames();
        std::string out = "stale";
        GetMissingNamesText(f, out, c.settings);
        EXPECT_EQ(out, c.text);
    }
}

// ---- Type and range -------------------------------------------------------------------------

TEST(VarRangeText, EveryKindAndRangeForm) {
    const float none = kMissing;
    VarInfo empty = Described(0, 0, kEmptyVarMarker, kEmptyVarMarker, 1, 1);
    struct Case {
        const char* name;
        VarInfo v;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"coded", Described(1, 0, 1, 5), "RANGE: 1 to 5\r\n"},
        {"real, open check", Described(3, 2, 1, 5, -1), "RANGE: 1.00 to 5.00  (open)\r\n"},
        {"4-bit, negative", Described(0, 1, -2.5f, -0.5f), "RANGE: -2.5 to -0.5\r\n"},
        {"only minimum", Described(3, 2, 1.5f, none, -1), "RANGE: 1.50 to open\r\n"},
        {"only maximum", Described(2, 1, none, 7), "RANGE: open to 7.0\r\n"},
        {"neither", Described(3, 2, none, none, -1), "RANGE: open\r\n"},
        {"precision, open check", Described(4, 3, 0.001f, 2.5e6f, -1),
         "RANGE: 1.00e-03 to 2.50e+06\r\n(Precision Variable)\r\n"},
        {"precision, fixed range", Described(4, 3, 0.5f, 2.5e6f, 1),
         "RANGE: 0.500 to 2500000.000\r\n"},
        {"precision, only minimum", Described(4, 3, -0.001f, none),
         "Precision RANGE: -1.00e-03 to open\r\n(Precision Variable)\r\n"},
        {"precision, only maximum", Described(4, 3, none, 12345),
         "RANGE: open to 1.23e+04\r\n(Precision Variable)\r\n"},
        {"precision, neither", Described(4, 3, none, none),
         "RANGE: open\r\n(Precision Variable)\r\n"},
        {"multiple response", Described(6, 5, none, none, 1, 3), "Multiple Response Question\r\n"},
        {"date 1", Described(7, 10, none, none, 1, 1), "DATE: MM/DD/YYYY\r\n"},
        {"date 2", Described(7, 8, none, none, 1, 2), "DATE: MM/DD/YY\r\n"},
        {"date 3", Described(7, 4, none, none, 1, 3), "DATE: YYYY\r\n"},
        {"date 4", Described(7, 6, none, none, 1, 4), "DATE: YYYY:Q\r\n"},
        {"date 5", Described(7, 7, none, none, 1, 5), "DATE: YYYY:MM\r\n"},
        {"date 6", Described(7, 5, none, none, 1, 6), "DATE: 5-digit number\r\n"},
        {"date of unknown format", Described(7, 5, none, none, 1, 9), ""},
        {"alpha", Described(8, 20, none, none), "ALPHA: 20 characters\r\n"},
        {"open-ended", Described(9, 0, none, none), "OPEN-ENDED ALPHA\r\n"},
        {"no values", Described(5, 0, 1, 5),
         "Range Information not available yet for type = 5\r\n"},
        {"unknown kind", Described(12, 0, 1, 5),
         "Range Information not available yet for type = 12\r\n"},
        {"empty variable", empty, ""},
        {"damaged width", Described(3, -4, 1, 2), "RANGE: 1 to 2\r\n"},
    };
    DataSetFile f;
    f.Init();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RangeText(f, c.v), c.text);
    }
}

TEST(VarRangeText, OldVersionBoundIsUnknownWhenItEqualsTheNoValueCode) {
    DataSetFile f;
    f.Init();
    f.header.SetVersion(3);
    f.header.SetNoValueCode(-9999);
    EXPECT_EQ(RangeText(f, Described(1, 0, -9999, 5)), "RANGE: open to 5\r\n");
    EXPECT_EQ(RangeText(f, Described(1, 0, 1, -9999)), "RANGE: 1 to open\r\n");
    EXPECT_EQ(RangeText(f, Described(1, 0, -9998, 5)), "RANGE: -9998 to 5\r\n");
}

TEST(VarRangeText, IgnoresCommaLocale) {
    ASSERT_TRUE(WithCommaLocale([] {
        DataSetFile f;
        f.Init();
        EXPECT_EQ(RangeText(f, Described(3, 2, 1.5f, 2.25f)), "RANGE: 1.50 to 2.25\r\n");
        EXPECT_EQ(RangeText(f, Described(4, 2, 1.5f, 2.25f, -1)),
                  "RANGE: 1.50e+00 to 2.25e+00\r\n(Precision Variable)\r\n");
    })) << "no comma-decimal locale on this machine (scripts/install-deps makes de_DE.UTF-8)";
}

class StoredRangeTextTest : public VarsTest {};

TEST_F(StoredRangeTextTest, ReadsTheDescriptorWhenNoneIsGiven) {
    MakeFile();
    VarRecord open = CodedRecord(1, 5);
    open.rangeCheck = -1;
    AddVar("OPENED", open);
    VarRecord found = CodedRecord(kMissing, 9);
    found.foundMin = 2;  // the lowest value in the data stands in for an unset minimum
    AddVar("FOUND", found);
    VarRecord fresh;
    InitEmptyVarRecord(fresh);
    AddVar("FRESH", fresh);
    struct Case {
        int n;
        int result;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{{1, 0, "RANGE: 1 to 5  (open)\r\n"},
                                           {2, 0, "RANGE: 2 to 9\r\n"},
                                           {3, 0, ""},
                                           {4, -1, ""},
                                           {0, -1, ""}}) {
        SCOPED_TRACE(c.n);
        std::string out = "stale";
        EXPECT_EQ(GetVarRangeText(f, out, c.n, nullptr), c.result);
        EXPECT_EQ(out, c.text);
    }
}

// ---- Recode origin --------------------------------------------------------------------------

TEST(RecodeOriginText, NamesEachRecodeKind) {
    const std::vector<std::pair<int, const char*>> cases = {
        {-3, ""},
        {0, ""},
        {1, "Created with (undefined!) Recode\r\n"},
        {2, "Created with Rate Recode\r\n"},
        {3, "Created with Sum/Index Recode\r\n"},
        {4, "Created with Typology Recode\r\n"},
        {5, "Created with Rank Recode\r\n"},
        {6, "Created with Transformation Recode\r\n"},
        {7, "Created with Custom Recode\r\n"},
        {8, "Created with (undefined!) Recode\r\n"},
        {9, "Created with Time Recode\r\n"},
        {10, "Created with Transformation Recode\r\n"},
        {11, "Created with Collapse Recode\r\n"},
        {12, "Created with (undefined!) Recode\r\n"},
        {20, ""},
        {21, "Created with (undefined!) Recode\r\n"},
    };
    for (const auto& [kind, text] : cases) {
        SCOPED_TRACE(kind);
        VarRecord rec;
        rec.recodeKind = kind;
        std::string out = "stale";
        GetRecodeOriginText(out, rec);
        EXPECT_EQ(out, text);
    }
}

}  // namespace
}  // namespace tb::test
