// The typology wizard's engine: categories, the checks of the sources, the combination rows,
// the code keys and the committed variable, on TITANIC.tb4 and STATES.tb4, the counts from
// data/typology_expected.py.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "FourBitCopy.h"
#include "StatesRecodeFixture.h"
#include "datastore/CaseReaders.h"
#include "datastore/CategoryLabels.h"
#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "recode/RecodeEngine.h"
#include "recode/wizards/RecodeCommit.h"
#include "recode/wizards/TypologyRules.h"
#include "support/ReferenceCsv.h"

namespace tb::test {
namespace {

using ::testing::ElementsAre;

// The index in the list is the category's code, and entry 0 stands for no category. Names at 1, 2
// and 5 therefore give a count of 3 but a maximum of 5, as the unnamed codes 3 and 4 still lie
// inside the range.
TEST(TypologyCategoriesTest, NamedRowsGiveTheRangeAndTheLabels) {
    const TypologyCategories c = BuildTypologyCategories({"", "Man", "Woman", "", "", "Child ", "", "", ""});
    EXPECT_EQ(c.count, 3);
    EXPECT_EQ(c.minimum, 1);
    EXPECT_EQ(c.maximum, 5);
    // The name went in as "Child " and comes out without its trailing space.
    EXPECT_EQ(c.lines[5], "5) Child");
    RecodeInfo r;
    r.SetKind(kRecodeTypology);
    ApplyTypologyTarget(r, c);
    EXPECT_EQ(r.target.record.kind, 0);
    EXPECT_EQ(r.target.record.rangeCheck, 1);
    // The target's number of categories covers the whole range 1 to 5, gaps included, while the
    // values and labels list just the three named codes.
    EXPECT_EQ(r.target.record.numCategories, 5);
    EXPECT_THAT(r.target.values, ElementsAre(1, 2, 5));
    EXPECT_THAT(r.target.shortLabels, ElementsAre("Man", "Woman", "Child"));
    EXPECT_EQ(BuildTypologyCategories({"", "", ""}).count, 0);
    // Only the grid's nine rows are read.
    EXPECT_EQ(BuildTypologyCategories({"", "", "", "", "", "", "", "", "", "Ten"}).count, 0);
    // The way back from a target to the names puts each label at its code, so "Child" returns to
    // index 5 and not to 2, its place in the label list.
    EXPECT_EQ(TypologyNamesFromTarget(r.target)[5], "Child");
    // The code keys.
    EXPECT_EQ(TypologyCodeKey(c, '2'), CodeKey::Accept);
    EXPECT_EQ(TypologyCodeKey(c, '7'), CodeKey::Refuse);
    EXPECT_EQ(TypologyCodeKey(c, 'x'), CodeKey::Refuse);
    // Blank and backspace are answers of their own: they empty a code, where other keys without a
    // category are refused.
    EXPECT_EQ(TypologyCodeKey(c, ' '), CodeKey::Clear);
    EXPECT_EQ(TypologyCodeKey(c, '\b'), CodeKey::Clear);
}

// Works on a scratch copy of the sample, since the test commits a new variable into the file. The
// order of the members matters: scope takes a reference to reporter and so must come after it, and
// f is destroyed before both of them and dir.
class TitanicTypologyTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto path = dir / "TITANIC.tb4";
        std::filesystem::copy_file(
            std::filesystem::path(TABULOR_BINARY_DIR) / "resources/samples/TITANIC.tb4", path);
        ASSERT_TRUE(f.file.Open(path, BinFile::Mode::ReadWrite));
        ASSERT_EQ(f.ReadHeader(), 0);
        ASSERT_EQ(f.LoadNameCache(), 0);
        // The copy's variable number comes back and serves as a source below; a number of 0 or
        // less fails the setup.
        sex = AddFourBitCopy(f, "SEX", "SEX4", 1, 2);
        age = AddFourBitCopy(f, "AGE", "AGE4", 1, 2);
        ASSERT_GT(sex, 0);
        ASSERT_GT(age, 0);
    }
    ScratchDir dir;
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    DataSetFile f;
    int sex = 0, age = 0;
};

TEST_F(TitanicTypologyTest, SexAndAgeGiveNineRowsAndTheCountsOfTheCsv) {
    // One past the last variable, so the result is appended and both sources stand before it, as
    // the source check demands.
    const int target = f.header.NumVars() + 1;
    const TypologyChoice choice = CheckTypologySources(f, {sex, age, 0}, target);
    ASSERT_EQ(choice.message, "");
    ASSERT_EQ(choice.chosen.size(), 2u);
    // Each source counts its values plus one for missing: (2 + 1) * (2 + 1) = 9.
    EXPECT_EQ(choice.combinations, 9);
    std::vector<std::vector<std::string>> labels;
    for (const VarInfo& v : choice.chosen) labels.push_back(SourceCategoryLabels(f, v));
    const auto rows = TypologyRows(choice.chosen, labels);
    // A first-column label is written just where it changes; the two rows below it stay blank.
    const std::vector<std::vector<std::string>> want = {
        {"Male", "Child"},   {"", "Adult"},   {"", "Missing"},
        {"Female", "Child"}, {"", "Adult"},   {"", "Missing"},
        {"Missing", "Child"}, {"", "Adult"},  {"", "Missing"}};
    EXPECT_EQ(rows, want);

    // Codes: adult men 1, adult women 2, children 3, the rest missing.
    RecodeInfo r;
    r.SetKind(kRecodeTypology);
    auto& p = *r.Payload<TypologyRecodeInfo>();
    // One code for each row, in row order: index 0 is Male/Child, 1 Male/Adult, 3 Female/Child, 4
    // Female/Adult. A -1 leaves the combination missing.
    p.codes = {3, 1, -1, 3, 2, -1, -1, -1, -1};
    CaseMatrix selection;
    for (const VarInfo& v : choice.chosen) {
        // The selection counts its variables from 1 and the ranges count from 0, so the first
        // source goes to vars[1] but to minima[0] and maxima[0].
        selection.vars[static_cast<std::size_t>(++selection.listed)] = v;
        p.minima[static_cast<std::size_t>(selection.listed - 1)] = v.minimum;
        p.maxima[static_cast<std::size_t>(selection.listed - 1)] = v.maximum;
    }
    ApplyTypologyTarget(r, BuildTypologyCategories({"", "Man", "Woman", "Child"}));
    r.targetVar = target;
    r.insertVariable = 1;
    r.saveRecode = 1;
    // The recode keeps just a pointer to the selection, so the selection has to live until the
    // commit is done.
    r.selection = &selection;
    r.target.name = "PERSON";
    r.target.record.number = target;
    // Success is 1 here and for GetCase and GetRecode, but 0 for GetVarInfo and ReadHeader.
    ASSERT_EQ(CommitRecode(f, r, selection), 1);

    VarInfo info;
    ASSERT_EQ(GetVarInfo(f, info, target), 0);
    EXPECT_EQ(info.kind, 0);
    EXPECT_EQ(info.minimum, 1);
    EXPECT_EQ(info.maximum, 3);
    std::vector<std::string> names;
    std::vector<float> values;
    GetCategoryLabelListV4(f, info, names, values);
    EXPECT_THAT(values, ElementsAre(1, 2, 3));
    std::vector<double> got(static_cast<std::size_t>(f.header.NumCases()));
    ASSERT_EQ(GetCase(f, info, 1, f.header.NumCases(), got), 1);
    ReferenceCsv counts("recode/wizards", "typology_expected.csv");
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(std::count(got.begin(), got.end(), k), counts.Quantity("count_" + std::to_string(k))) << k;
    RecodeEngine engine;
    RecodeInfo stored;
    // The recode is read back from the data set by the target's number, so the codes and ranges
    // are checked as stored and not as set up in p.
    ASSERT_EQ(engine.GetRecode(f, stored, target, false), 1);
    const auto* s = stored.Payload<TypologyRecodeInfo>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->codes, p.codes);
    EXPECT_EQ(s->minima[0], 1);
    EXPECT_EQ(s->maxima[1], 2);
}

// The checks of Step 2 on STATES, with sources made by custom recodes: two 4-bit copies of
// DIVISION (9 categories), one of 1 and one of 2 categories, and two spanning 11 and 10 values.
TEST_F(StatesRecodeTest, TypologySourcesAreCheckedWithThePartsTexts) {
    const int division = AddFourBitCopy(f, "DIVISION", "DIV1", 1, 9);
    const int div2 = AddFourBitCopy(f, "DIVISION", "DIV2", 1, 9);
    ASSERT_EQ(division, 19);
    ASSERT_EQ(div2, 20);
    RecodeInfo one = Custom("1", NumericTarget(1, 1, 0), "ONE");
    ASSERT_EQ(CommitRecode(f, one, selection), 1);
    // Both commits share the fixture's selection, so it is emptied before the second recode is
    // built.
    selection.Clear();
    RecodeInfo two = Custom("1", NumericTarget(1, 2, 0), "TWO");
    ASSERT_EQ(CommitRecode(f, two, selection), 1);
    // CommitRecode returns a status and no number, so these follow from the order: 19 and 20 are
    // taken, and the copies made next must get 23 and 24.
    const int oneVar = 21, twoVar = 22;
    // 4-bit copies spanning 11 values (0-10) and 10 values (1-10).
    const int eleven = AddFourBitCopy(f, "DIVISION", "DIV11", 0, 10);
    const int ten = AddFourBitCopy(f, "DIVISION", "DIV10", 1, 10);
    ASSERT_EQ(eleven, 23);
    ASSERT_EQ(ten, 24);
    const int target = 25;
    struct Case {
        std::array<int, 3> entered;
        const char* message;
        int combinations;
    };
    // With one added for missing, the products are 10 * 10 * 2 = 200, which passes, 10 * 10 * 3 =
    // 300, which is too many, 10 * 2 = 20 and 10 * 11 = 110. An empty first entry is allowed, and
    // a repeated variable is reported ahead of an unsuitable one.
    const Case cases[] = {
        {{division, div2, oneVar}, "", 200},
        {{division, div2, twoVar}, kTooManyCombinationsMessage, 300},
        {{division, 0, 0}, kTwoOrMoreMessage, 0},
        {{division, division, 0}, kSameVariableMessage, 0},
        {{division, Var("POP75"), 0}, kUnsuitableMessage, 0},
        {{division, Var("INCOME"), 0}, kUnsuitableMessage, 0},  // a 32-bit float
        {{division, Var("POP75"), division}, kSameVariableMessage, 0},
        {{0, division, oneVar}, "", 20},
        {{division, oneVar, 0}, kSourceAfterTargetMessage, 0},
        {{division, eleven, 0}, kUnsuitableMessage, 0},
        {{eleven, division, 0}, kUnsuitableMessage, 0},
        {{division, ten, 0}, "", 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.entered[0]) + "," + std::to_string(c.entered[1]) + "," +
                     std::to_string(c.entered[2]));
        // The ninth row alone uses 21 as the target, which is also its second source, so that
        // source no longer comes before the target. The row is found by its address: inserting a
        // row above it means changing the index.
        const int t = &c == &cases[8] ? oneVar : target;
        const TypologyChoice choice = CheckTypologySources(f, c.entered, t);
        EXPECT_EQ(choice.message, c.message);
        // The combinations are compared for accepted rows and, below, for the row with too many;
        // the 0 in the other rows is not checked.
        if (c.message[0] == '\0') {
            EXPECT_EQ(choice.combinations, c.combinations);
        }
        if (c.message == std::string(kTooManyCombinationsMessage)) {
            EXPECT_EQ(choice.combinations, c.combinations);
        }
    }
    // Three variables: the rows run the last one fastest, unlabelled values as "Value: %i".
    const TypologyChoice three = CheckTypologySources(f, {division, twoVar, oneVar}, target);
    ASSERT_EQ(three.message, "");
    std::vector<std::vector<std::string>> labels;
    for (const VarInfo& v : three.chosen) labels.push_back(SourceCategoryLabels(f, v));
    const auto rows = TypologyRows(three.chosen, labels);
    // 10 * 3 * 2 = 60, missing counted in each variable. A row's index is (division * 3 + two) * 2
    // + one, each position from 0: row 6 starts the second division, row 54 the missing one, and
    // row 59 is missing in all three.
    ASSERT_EQ(rows.size(), 60u);
    EXPECT_THAT(rows[0], ElementsAre("New Eng", "Value: 1", "Value: 1"));
    EXPECT_THAT(rows[1], ElementsAre("", "", "Missing"));
    EXPECT_THAT(rows[2], ElementsAre("", "Value: 2", "Value: 1"));
    EXPECT_THAT(rows[5], ElementsAre("", "", "Missing"));
    EXPECT_THAT(rows[6], ElementsAre("Mid Atlan", "Value: 1", "Value: 1"));
    EXPECT_THAT(rows[59], ElementsAre("", "", "Missing"));
    EXPECT_EQ(rows[54][0], "Missing");
}

}  // namespace
}  // namespace tb::test
