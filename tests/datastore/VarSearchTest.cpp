#include "VarsFixture.h"
#include "datastore/VarAreaRead.h"
#include "datastore/VarNames.h"
#include "datastore/VarSearch.h"

namespace tb::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class VarSearchTest : public VarsTest {
protected:
    void SetUp() override {
        MakeFile();
        f.header.SetLabelSetting(12);  // long category labels in use
        AddVar("AGE", CodedRecord(1, 5), "Age of the respondent");
        AddVar("HHINC", CodedRecord(1, 5),
               "\\deflang1033\\pard\\plain\\f2\\fs20 Household \\b income\\b0\\par ");
        AddVar("REGION", CodedRecord(1, 4), "Census region");
        AddVar("INCOME2", CodedRecord(1, 5), "Second job");
        PutLongLabels(3, {1, 2}, {"Northeast states", "Southern states"});
        PutLongLabels(1, {1}, {"Under twenty"});
        ASSERT_EQ(f.LoadNameCache(), 0);
    }
    std::vector<std::int32_t> Search(std::string_view text) {
        std::vector<std::int32_t> out;
        const int count = SearchVariables(f, text, out);
        EXPECT_EQ(count, static_cast<int>(out.size()));
        return out;
    }
    std::vector<std::int32_t> Marks(std::string_view text, int where, int mode,
                                    std::vector<std::int32_t> marks = {}) {
        EXPECT_EQ(MarkVarsContaining(f, text, marks, where, mode), 1);
        return marks;
    }
};

TEST_F(VarSearchTest, FindsByNamePartDescriptionWordAndLongLabelWord) {
    EXPECT_THAT(Search("inc"), ElementsAre(1, 3));      // names HHINC, INCOME2
    EXPECT_THAT(Search("household"), ElementsAre(1));   // a rich description, as plain text
    EXPECT_THAT(Search("RESPONDENT"), ElementsAre(0));  // a description word past 10 letters
    EXPECT_THAT(Search("e"), ElementsAre(0, 1, 2, 3));  // each variable once
    EXPECT_THAT(Search("par"), IsEmpty());              // no formatting words
    EXPECT_THAT(Search(""), IsEmpty());
    EXPECT_THAT(Marks("NORTHEAST", kMarkLongLabels, 0), ElementsAre(0, 0, 0, 1, 0));
    EXPECT_THAT(Marks("STATES", kMarkLongLabels | kMarkNames, 0), ElementsAre(0, 0, 0, 1, 0));
    EXPECT_TRUE(reporter.Empty());
}

TEST_F(VarSearchTest, SearchesSeeVariablesAddedSinceTheCacheWasLoaded) {
    AddVar("NEWINC", CodedRecord(1, 2), "Income added later");
    EXPECT_THAT(Search("NEWINC"), ElementsAre(4));
    EXPECT_EQ(FindVarNameContaining(f, 1, "NEWI"), 5);
    EXPECT_THAT(Marks("NEWI", kMarkNames, 0), ElementsAre(0, 0, 0, 0, 0, 1));
}

TEST_F(VarSearchTest, FindLabelContaining) {
    std::string description;
    EXPECT_EQ(FindVarLabelContaining(f, 1, 4, "income", description), 2);
    EXPECT_EQ(description, "Household income");
    EXPECT_EQ(FindVarLabelContaining(f, 3, 4, "income", description), 0);
    EXPECT_EQ(description, "");
    EXPECT_EQ(FindVarLabelContaining(f, 1, 99, "JOB", description), 4);
    EXPECT_EQ(FindVarLabelContaining(f, 1, 4, "", description), 0);
    // Only the first 60 characters of the text are looked for.
    EXPECT_EQ(FindVarLabelContaining(f, 1, 4, "region" + std::string(60, 'x'), description), 0);
    EXPECT_EQ(
        FindVarLabelContaining(f, 1, 4, "Census region" + std::string(50, ' ') + "zz", description),
        0);
}

TEST_F(VarSearchTest, MarkModesAndWhere) {
    struct Case {
        const char* what;
        std::string text;
        int where, mode;
        std::vector<std::int32_t> before, after;
    };
    const std::vector<Case> cases = {
        {"description", "REGION", kMarkDescriptions, 0, {}, {0, 0, 0, 1, 0}},
        {"name", "REGION", kMarkNames, 0, {}, {0, 0, 0, 1, 0}},
        {"or keeps the caller's marks", "AGE", kMarkNames, 0, {0, 0, 1, 0, 0}, {0, 1, 1, 0, 0}},
        {"and keeps what is found again",
         "E",
         kMarkNames,
         kMarkAnd,
         {0, 1, 1, 1, 0},
         {0, 1, 0, 1, 0}},
        {"names only up to 10 characters", "INCOME2XXXX", kMarkNames, 0, {}, {0, 0, 0, 0, 0}},
        {"rich text searched as plain", "PAR", kMarkDescriptions, 0, {}, {0, 0, 0, 0, 0}},
        {"upper-cased text", "southern", kMarkLongLabels, 0, {}, {0, 0, 0, 1, 0}},
        {"every place",
         "UNDER",
         kMarkNames | kMarkDescriptions | kMarkLongLabels,
         0,
         {},
         {0, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Marks(c.text, c.where, c.mode, c.before), c.after);
    }
    // Long labels count only while the file uses them beyond the plain setting.
    f.header.SetLabelSetting(11);
    EXPECT_THAT(Marks("NORTHEAST", kMarkLongLabels, 0), ElementsAre(0, 0, 0, 0, 0));
}

TEST_F(VarSearchTest, DamagedDescriptionsGiveOneMessage) {
    PokeI32(RecordPos(kDescriptionArea, 1) + 4, 1 << 30);
    PokeI32(RecordPos(kDescriptionArea, 3) + 4, 1 << 30);
    EXPECT_THAT(Search("INCOME"), ElementsAre(1, 3));
    EXPECT_THAT(reporter.Texts(), ElementsAre(kDamagedTextsMessage));
    reporter.Clear();
    std::vector<std::int32_t> marks;
    MarkVarsContaining(f, "JOB", marks, kMarkDescriptions, 0);
    EXPECT_THAT(reporter.Texts(), ElementsAre(kDamagedTextsMessage));
}

}  // namespace
}  // namespace tb::test
