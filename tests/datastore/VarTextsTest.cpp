/*
 * Checks how a variable's texts are read, copied between stores and kept attached when variables
 * are inserted or deleted. Each test builds a store through the fixture and reads it back through
 * the calls under test, in some cases after overwriting stored bytes to see how the readers react.
 * An absent text is a normal result, while a damaged record gives -1 and one reported message. The
 * phrase tests use two stores at once, the inherited f as the target and a second one as the
 * source.
 */
#include "VarsFixture.h"
#include "datastore/CategoryLabels.h"
#include "datastore/Invariants.h"
#include "datastore/RecodeHeader.h"
#include "datastore/RecordAreaCreate.h"
#include "datastore/RecordAreaOps.h"
#include "datastore/VarAreaRead.h"
#include "datastore/VarTexts.h"

namespace tb::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class VarTextsTest : public VarsTest {};

TEST_F(VarTextsTest, Descriptions) {
    MakeFile();
    AddVar("AGE", CodedRecord(1, 5), "Age of the respondent   ");
    // In rich text the first blank after \b ends the control word and the second one is text, so
    // the plain form has a single blank between the two words.
    AddVar("INCOME", CodedRecord(1, 5),
           "\\deflang1033\\pard\\plain\\f2\\fs20 Household\\b  income\\b0\\par ");
    AddVar("EMPTY");
    std::string out = "old";
    EXPECT_EQ(GetVarDescription(f, Info(1), out, 100), 0);
    EXPECT_EQ(out, "Age of the respondent");
    // The first four characters are "Age ", and the blank at the end must not come back.
    EXPECT_EQ(GetVarDescription(f, Info(1), out, 4), 0);
    EXPECT_EQ(out, "Age");
    EXPECT_EQ(GetVarDescription(f, Info(2), out, 100), 0);
    EXPECT_EQ(out, "Household income");
    EXPECT_EQ(GetVarLabel(f, Info(2), out, 100), 0);
    EXPECT_EQ(out, "Household income");
    // A variable stored without a description gives an empty text, not its name.
    EXPECT_EQ(GetVarDescription(f, Info(3), out, 100), 0);
    EXPECT_EQ(out, "");
    // The raw forms keep the rich text.
    EXPECT_EQ(GetVarDescriptionRaw(f, 2, out), 0);
    EXPECT_EQ(out.substr(0, 12), "\\deflang1033");
    // The limit counts characters of the raw form: the backslash and seven letters make 8.
    EXPECT_EQ(GetVarDescriptionN(f, 2, out, 8), 0);
    EXPECT_EQ(out, "\\deflang");
    EXPECT_EQ(GetVarDescriptionRaw(f, 3, out), 0);
    EXPECT_EQ(out, "");
    // At 2500 characters the text is longer than the raw reader gives, which stops at 2000, while
    // the plain reader returns it whole under a limit of 5000.
    const std::string longText(2500, 'd');
    AddVar("LONG", CodedRecord(1, 5), longText);
    EXPECT_EQ(GetVarDescriptionRaw(f, 4, out), 0);
    EXPECT_EQ(out.size(), 2000u);
    EXPECT_EQ(GetVarDescription(f, Info(4), out, 5000), 0);
    EXPECT_EQ(out, longText);
    EXPECT_TRUE(reporter.Empty());
    EXPECT_THAT(Violations(), IsEmpty());
}

TEST_F(VarTextsTest, DescriptionRecordOfAnotherVariable) {
    MakeFile();
    for (int n = 1; n <= 7; ++n)
        AddVar("V" + std::to_string(n), CodedRecord(1, 5), "Text " + std::to_string(n));
    const std::int64_t key = RecordPos(kDescriptionArea, 5);
    // The key is the first i32 of the record. Entry 5 still leads here, but the record now claims
    // to belong to variable 7.
    PokeI32(key, 7);
    std::string out;
    // A foreign key is not reported as damage: the text is ignored and the variable's name takes
    // its place.
    EXPECT_EQ(GetVarDescription(f, Info(5), out, 100), 0);
    EXPECT_EQ(out, "V5");
    EXPECT_EQ(GetVarDescriptionN(f, 5, out, 100), 0);
    EXPECT_EQ(out, "V5");
    // The raw reader does not fall back to the name. It returns 0 and leaves the caller's string
    // alone, which the preset value shows.
    out = "untouched";
    EXPECT_EQ(GetVarDescriptionRaw(f, 5, out), 0);
    EXPECT_EQ(out, "untouched");
    EXPECT_TRUE(reporter.Empty());
    // The right key goes back first, so that the invariant check sees the store as it was built.
    PokeI32(key, 5);
    EXPECT_THAT(Violations(), IsEmpty());
}

TEST_F(VarTextsTest, DamagedDescriptionGivesTheMessage) {
    MakeFile();
    AddVar("A", CodedRecord(1, 5), "Some text");
    // The i32 after the key becomes 1073741824, far beyond the nine characters stored.
    PokeI32(RecordPos(kDescriptionArea, 1) + 4, 1 << 30);
    std::string out = "old";
    EXPECT_EQ(GetVarDescription(f, Info(1), out, 100), -1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(GetVarDescriptionRaw(f, 1, out), -1);
    // Two failed reads, two messages: each call reports for itself.
    EXPECT_THAT(reporter.Texts(), ElementsAre(kDamagedTextsMessage, kDamagedTextsMessage));
}

// Writes variable n's stored recode record.
void PutRecode(DataSetFile& f, int n, const std::vector<std::uint8_t>& bytes) {
    // Entry number and key are both n, because this area has one entry per variable. A failed
    // ASSERT leaves only this helper, so the calling test runs on.
    ASSERT_EQ(ReplaceAreaRecord(f, kRecodeArea, bytes, n, n), 1);
}

TEST_F(VarTextsTest, RecodeHeader) {
    MakeFile();
    AddVar("PLAIN");
    AddVar("RATE");
    AddVar("SHORT");
    std::vector<std::uint8_t> record(80);
    // The bytes run from 1 to 80, all different, so a header copied from a wrong offset would
    // show. The i32 at offset 12 is then set to 2, the value Kind() must give.
    for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>(i + 1);
    le::PutI32(&record[12], 2);
    PutRecode(f, 2, record);
    // Twenty bytes are too few for a header, which the read of variable 3 below must refuse.
    PutRecode(f, 3, std::vector<std::uint8_t>(20, 7));
    RecodeHeader head;
    // The fill pattern shows which bytes the reader touches when there is no recode.
    head.bytes.fill(0xAB);
    EXPECT_EQ(GetRecodeHeader(f, 1, head), 0);
    EXPECT_EQ(head.Kind(), 0);
    EXPECT_EQ(head.bytes[0], 0xAB);  // only the kind is set
    EXPECT_EQ(GetRecodeHeader(f, 2, head), 1);
    EXPECT_EQ(head.Kind(), 2);
    EXPECT_TRUE(std::equal(head.bytes.begin(), head.bytes.end(), record.begin()));
    // Variable 9 is beyond the three in the file and counts as having no recode, without a
    // message.
    EXPECT_EQ(GetRecodeHeader(f, 9, head), 0);
    EXPECT_TRUE(reporter.Empty());
    EXPECT_EQ(GetRecodeHeader(f, 3, head), -1);
    // After a failure the kind is 0, the same as for a variable without a recode, so only the
    // return value tells the two apart.
    EXPECT_EQ(head.Kind(), 0);
    EXPECT_THAT(reporter.Texts(), ElementsAre(kDamagedTextsMessage));
    EXPECT_THAT(Violations(), IsEmpty());
}

// Holds a source store whose variable 2 has three phrases and two short ones, and a target store f
// with three variables and no phrases. Source variable 1 has none, which lets a test copy an empty
// list.
class CopyPhrasesTest : public VarsTest {
protected:
    DataSetFile source;

    void SetUp() override {
        source.Init();
        ASSERT_EQ(source.CreateWorkFile(), 0);
        ASSERT_EQ(source.LayOutNewFile(), 0);
        // AddVar works on f alone, so the source is swapped in while it is filled and swapped out
        // before MakeFile builds the target. Without the second swap MakeFile would work on the
        // source.
        std::swap(f, source);
        AddVar("SRC1");
        AddVar("SRC2");
        PutPhrases(f, 2, kPhraseArea, kPhraseTextArea, kPhraseBytes,
                   {"are older than average", std::string(130, 'p'), "third"});
        PutPhrases(f, 2, kShortPhraseArea, kShortPhraseTextArea, kShortPhraseBytes,
                   {"older", "younger"});
        std::swap(f, source);
        MakeFile();
        AddVar("T1");
        AddVar("T2");
        AddVar("T3");
    }
};

TEST_F(CopyPhrasesTest, CreatesTheAreasAndJoinsTheSummaryList) {
    std::vector<std::string> out;
    EXPECT_EQ(GetVarPhrases(source, 2, out), 3);
    // The phrase of 130 characters was cut to the record size when stored and is read back as 119.
    EXPECT_THAT(out, ElementsAre("are older than average", std::string(119, 'p'), "third"));
    EXPECT_EQ(GetVarPhrases(f, 2, out), 0);

    // Record gives a copy, and the flags set on it tell CopyVarPhrases which of the two lists to
    // take. Any value but 0 will do, as the 2 shows.
    VarRecord target = Record(2);
    target.hasPhrases = 2;
    target.hasShortPhrases = 1;
    ASSERT_EQ(CopyVarPhrases(source, 2, f, target), 1);
    ASSERT_EQ(f.WriteHeader(), 0);
    for (int area : {kPhraseArea, kShortPhraseArea, kPhraseTextArea, kShortPhraseTextArea})
        EXPECT_TRUE(f.header.Record(area).Exists()) << area;
    // The list area has an entry for each of the three variables, although only variable 2 has
    // phrases.
    EXPECT_EQ(f.header.Record(kPhraseArea).count, 3);
    EXPECT_EQ(GetVarPhrases(f, 2, out), 3);
    EXPECT_THAT(out, ElementsAre("are older than average", std::string(119, 'p'), "third"));
    EXPECT_EQ(GetVarShortPhrases(f, 2, out), 2);
    EXPECT_THAT(out, ElementsAre("older", "younger"));
    EXPECT_EQ(GetVarPhrases(f, 1, out), 0);
    // The count is the number of the next free place: variable 2 went to place 1, so the count is
    // now 2.
    EXPECT_EQ(f.header.VzCount(), 2);
    EXPECT_EQ(f.header.VzVar(1), 2);

    // A second copy replaces the list (the old texts are deleted) and takes the next place.
    target = Record(3);
    target.hasShortPhrases = 1;
    ASSERT_EQ(CopyVarPhrases(source, 2, f, target), 1);
    // Source variable 1 has no phrases, so this copy replaces the list of variable 2 with an empty
    // one.
    target = Record(2);
    target.hasShortPhrases = 0;
    target.hasPhrases = 1;
    ASSERT_EQ(CopyVarPhrases(source, 1, f, target), 1);
    ASSERT_EQ(f.WriteHeader(), 0);
    EXPECT_EQ(GetVarPhrases(f, 2, out), 0);
    EXPECT_EQ(GetVarShortPhrases(f, 3, out), 2);
    EXPECT_EQ(f.header.VzCount(), 3);
    EXPECT_EQ(f.header.VzVar(2), 3);
    // Variable 3 took only short phrases, so the texts of variable 2 were the only ones here and
    // no live bytes may remain.
    EXPECT_EQ(f.header.Record(kPhraseTextArea).liveBytes, 0);
    EXPECT_TRUE(reporter.Empty());
    EXPECT_THAT(Violations(), IsEmpty());
    EXPECT_THAT(CheckInvariants(source), IsEmpty());
}

TEST_F(CopyPhrasesTest, SummaryListHoldsFifteenPlaces) {
    // With the count at 15 the next copy takes place 15, the last one, and the count becomes 16.
    f.header.SetVzCount(15);
    VarRecord target = Record(1);
    target.hasShortPhrases = 1;
    ASSERT_EQ(CopyVarPhrases(source, 2, f, target), 1);
    EXPECT_EQ(f.header.VzCount(), 16);
    EXPECT_EQ(f.header.VzVar(15), 1);
    ASSERT_EQ(CopyVarPhrases(source, 2, f, Record(2)), 1);  // no phrases said: nothing to copy
    target = Record(3);
    target.hasShortPhrases = 1;
    ASSERT_EQ(CopyVarPhrases(source, 2, f, target), 1);
    // The list is full at 16. The copy itself still succeeds, but the variable gets no place.
    EXPECT_EQ(f.header.VzCount(), 16);
    f.header.SetVzCount(-5);  // damaged: no place is written
    ASSERT_EQ(CopyVarPhrases(source, 2, f, target), 1);
    EXPECT_EQ(f.header.VzCount(), -5);
    ASSERT_EQ(f.WriteHeader(), 0);
    EXPECT_THAT(Violations(), IsEmpty());
}

// Variables inserted in the middle or deleted keep the texts of the others with them.
TEST_F(VarTextsTest, TextKeysFollowInsertedAndDeletedVariables) {
    MakeFile();
    AddVar("A", CodedRecord(1, 3));
    AddVar("B", CodedRecord(1, 3));
    PutLongLabels(1, {1}, {"A's label"});
    // The text area now has entry 1 for A and entries 2 and 3 for B, each keyed by its variable's
    // number.
    PutLongLabels(2, {1, 2}, {"B's first", "B's second"});
    PutPhrases(f, 2, kPhraseArea, kPhraseTextArea, kPhraseBytes, {"B's phrase"});
    AddVar("NEW", CodedRecord(1, 3), "", 2);  // B becomes variable 3
    std::vector<std::string> texts;
    std::vector<float> values;
    EXPECT_EQ(GetLongCategoryLabels(f, Info(3), texts, values), 2);
    EXPECT_THAT(texts, ElementsAre("B's first", "B's second"));
    // The new variable at 2 must not inherit the labels that B had under that number.
    EXPECT_EQ(GetLongCategoryLabels(f, Info(2), texts, values), 0);
    EXPECT_EQ(GetVarPhrases(f, 3, texts), 1);
    TextRecord rec;
    for (int entry = 1; entry <= 3; ++entry) {
        ASSERT_EQ(ReadEntryRecord(f, kLongLabelTextArea, entry, 0, rec), Found::Record);
        // Entries keep their numbers and only the keys of B's texts move, so entries 1, 2 and 3
        // have the keys 1, 3 and 3.
        EXPECT_EQ(rec.key, entry == 1 ? 1 : 3) << entry;
    }
    ASSERT_EQ(ReadEntryRecord(f, kPhraseTextArea, 1, 0, rec), Found::Record);
    EXPECT_EQ(rec.key, 3);
    EXPECT_THAT(Violations(), IsEmpty());

    // Deleting variable 1's texts keeps every entry and moves the later keys down.
    const RecordArea before = f.header.Record(kLongLabelTextArea);
    ASSERT_EQ(DeleteVarTexts(f, 1), 1);
    const RecordArea after = f.header.Record(kLongLabelTextArea);
    // The count must stay because the lists refer to texts by entry number. Closing the gap at
    // entry 1 would make B's references point at the wrong texts.
    EXPECT_EQ(after.count, before.count);
    EXPECT_EQ(ReadEntryRecord(f, kLongLabelTextArea, 1, 0, rec), Found::None);
    ASSERT_EQ(ReadEntryRecord(f, kLongLabelTextArea, 2, 0, rec), Found::Record);
    EXPECT_EQ(rec.key, 2);
    ASSERT_EQ(ReadEntryRecord(f, kPhraseTextArea, 1, 0, rec), Found::Record);
    EXPECT_EQ(rec.key, 2);
    ASSERT_EQ(f.WriteHeader(), 0);
    EXPECT_THAT(Violations(), IsEmpty());
}

}  // namespace
}  // namespace tb::test
