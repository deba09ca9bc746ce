// Small files that hold every kind of label and text, sound by the store's own rules. They are
// the seeds of the label readers' fuzz target (tests/fuzz/corpus/labels/), written there with
// TABULOR_WRITE_SEEDS=<folder>.
#include "VarsFixture.h"
#include "datastore/CategoryLabels.h"
#include "datastore/RecordAreaOps.h"
#include "datastore/VarAreaRead.h"

namespace tb::test {
namespace {

using ::testing::IsEmpty;

class LabelSeedsTest : public VarsTest {
protected:
    void Fill() {
        f.header.SetLabelSetting(12);
        f.header.SetLabelSlotBase(2);
        AddVar("AGE", CodedRecord(1, 3), "Age group");
        AddVar("INCOME", CodedRecord(1, 4),
               "\\{7}pic.bmp\\deflang1033\\pard\\plain\\f2\\fs20 Household \\b income\\b0\\par ");
        AddVar("NOTE", CodedRecord(1, 2), "Open\x10 marked\x11 note");
        PutLabels(1, {1, 2, 3}, {"Young", "Middle", "Old"});
        PutLabels(2, {1, 2}, {"Low", "Young"});
        PutLongLabels(2, {2, 4}, {"Middle band", "Very high"});
        PutPhrases(f, 1, kPhraseArea, kPhraseTextArea, kPhraseBytes, {"are older", "are younger"});
        PutPhrases(f, 1, kShortPhraseArea, kShortPhraseTextArea, kShortPhraseBytes, {"older"});
        std::vector<std::uint8_t> recode(64, 0);
        le::PutI32(&recode[12], 3);
        ASSERT_EQ(ReplaceAreaRecord(f, kRecodeArea, recode, 2, 2), 1);
        ASSERT_EQ(f.WriteHeader(), 0);
        EXPECT_TRUE(reporter.Empty());
        EXPECT_THAT(Violations(), IsEmpty());
    }
};

TEST_F(LabelSeedsTest, EveryKindOfText) {
    MakeFile(4, 3);
    Fill();
    SaveSeedIfAsked(f, "v4-texts");
}

TEST_F(LabelSeedsTest, EveryKindOfTextInFixedLayout) {
    MakeFile(4, 3, true);
    Fill();
    SaveSeedIfAsked(f, "v4-fixed-layout");
}

}  // namespace
}  // namespace tb::test
