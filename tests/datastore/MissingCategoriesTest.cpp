// Missing-data category names: values whose label is one of them load as missing, in either
// order of reading, while the file's switch is on.
#include "CaseBlockFixture.h"
#include "datastore/CaseBlocks.h"
#include "datastore/MissingCategories.h"

namespace tb::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr float M = kMissing;

class MissingNamesTest : public CaseBlockTest {
protected:
    int coded = 0, real = 0;

    // Names "Refused" and "Don't know" (the second name slot empty). A coded variable with
    // short labels "refused" (8) and "DON'T KNOW" (9), a long label only for 2 with trailing
    // blanks and one far outside the flag range; a real variable labelled "REFUSED  " at 99.
    void Make(const CaseOrderShape& s) {
        Build(s);
        f.header.SetMissingName(0, "Refused");
        f.header.SetMissingName(2, "Don't know");
        ASSERT_EQ(f.WriteHeader(), 0);
        f.UnpackMissingNames();
        ASSERT_EQ(f.missingNamesPresent, 1);
        coded = AddNumeric("CODED", NumericRecord(StorageKind::Code8, 1, 9));
        real = AddNumeric("REAL", NumericRecord(StorageKind::Float32, 0, 100, 1));
        PutLabels(coded, {1, 8, 9}, {"Yes", "refused", "DON'T KNOW"});
        PutLongLabels(coded, {2, 3, 1000}, {"Refused   ", "Refused by the neighbour", "Refused"});
        PutLabels(real, {98, 99}, {"Fine", "REFUSED  "});
        SetCases(coded, {1, 8, 9, 2, 3, M});
        SetCases(real, {99, 98, 99.5f, 1, 99, 0});
    }
};

TEST_F(MissingNamesTest, LabelledValuesLoadAsMissing) {
    for (const CaseOrderShape& s : {IdentityOrder(8, 6), ShuffledOrder(8, 6, 2)}) {
        SCOPED_TRACE(s.name);
        Make(s);
        CaseMatrix m = Setup({coded, real});
        auto cols = LoadAll(m);
        ASSERT_EQ(cols.size(), 3u);
        // 3's long label is longer than ten characters: only its first ten are compared.
        EXPECT_THAT(cols[1], ElementsAre(1, M, M, M, 3, M));
        EXPECT_THAT(cols[2], ElementsAre(M, 98, 99.5f, 1, M, 0));
        // The switch off: every value as stored.
        f.missingNamesPresent = 0;
        cols = LoadAll(m);
        ASSERT_EQ(cols.size(), 3u);
        EXPECT_THAT(cols[1], ElementsAre(1, 8, 9, 2, 3, M));
        EXPECT_THAT(cols[2], ElementsAre(99, 98, 99.5f, 1, 99, 0));
        EXPECT_TRUE(reporter.Empty());
    }
}

// A value labelled with a missing name fails a category condition and weighs 0 as a weight.
TEST_F(MissingNamesTest, MissingByNameCountsAsMissingForWeightsAndConditions) {
    Make(IdentityOrder(8, 6));
    f.header.SetWeightVar(static_cast<std::int16_t>(real));
    CaseMatrix m = Setup({coded});
    AddCategories(m, coded, {1, 2, 3, 8, 9}, false);
    const auto cols = LoadAll(m);
    ASSERT_EQ(cols.size(), 2u);
    EXPECT_THAT(cols[0], ElementsAre(0, 0, 0, 0, 0, 0));
    f.header.SetWeightVar(0);
    EXPECT_THAT(LoadAll(m)[0], ElementsAre(1, 0, 0, 0, 1, 0));
}

TEST_F(MissingNamesTest, SlotFlagsAndSingleValues) {
    Make(IdentityOrder(8, 6));
    MissingSlotFlags flags;
    // Slots 8, 9 and 2 cleared; the label at 1000 has no slot and is passed over.
    EXPECT_EQ(FlagMissingLabelSlots(f, Info(coded), flags), 3);
    for (int s = 0; s < kMissingSlotFlags; ++s)
        EXPECT_EQ(flags[s], s == 2 || s == 8 || s == 9 ? 0 : 1) << s;
    std::vector<float> values;
    EXPECT_EQ(GetMissingLabelValues(f, Info(real), values), 1);
    EXPECT_THAT(values, ElementsAre(99.0f));
    // Old-version flags do not apply to a current file.
    EXPECT_EQ(FlagMissingCategories(f, Info(coded), flags), 0);
    std::string label;
    EXPECT_EQ(CheckMissingCategory(f, Info(real), label, 99), -1);
    EXPECT_EQ(label, "REFUSED");
    EXPECT_EQ(CheckMissingCategory(f, Info(real), label, 98), 1);
    EXPECT_EQ(label, "Fine");
    EXPECT_EQ(CheckMissingCategory(f, Info(real), label, 50), 0);
    EXPECT_EQ(label, "");
    f.missingNamesPresent = 0;
    EXPECT_EQ(CheckMissingCategory(f, Info(real), label, 99), 1);
    EXPECT_EQ(FlagMissingLabelSlots(f, Info(coded), flags), 0);
    EXPECT_TRUE(reporter.Empty());
}

TEST(MissingSlot, SlotsOutsideTheFlagsHaveNone) {
    EXPECT_EQ(MissingSlot(1, 1), 1);
    EXPECT_EQ(MissingSlot(0.5, 1), 0);
    EXPECT_EQ(MissingSlot(255.9, 1), 255);
    EXPECT_EQ(MissingSlot(256, 1), -1);
    EXPECT_EQ(MissingSlot(-1, 1), -1);
    EXPECT_EQ(MissingSlot(1e30, -1e30f), -1);
    EXPECT_EQ(MissingSlot(std::nan(""), 1), -1);
}

}  // namespace
}  // namespace tb::test
