/*
 * Stores category labels for coded variables in a freshly made file and checks what the readers
 * give back. Short labels sit in a common pool and each variable keeps a list of values with pool
 * slots; long labels sit as texts in an area of their own, reached through a second list. A test
 * makes the file first, then adds variables, which are numbered from 1 in that order, then stores
 * labels and reads them. Some tests also look at the raw slot lists or overwrite stored numbers,
 * because the readers alone would not show how labels are shared, placed or dropped.
 */
#include <functional>

#include "VarsFixture.h"
#include "datastore/CategoryLabels.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/VarAreaRead.h"

namespace tb::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CategoryLabelsTest : public VarsTest {
protected:
    // Output of the list readers, used again by several calls in one test. The exact matches after
    // a second read therefore also prove that a reader replaces old contents instead of appending.
    std::vector<std::string> labels;
    std::vector<float> values;

    // The expected return is 0 when the variable has labels and 1 when it has none. The result has
    // slotCount + 1 elements because element 0 is a placeholder and the first category is at index
    // 1.
    std::vector<std::string> Slots(int n, int slotCount, bool numbered, int expect = 0) {
        std::vector<std::string> slots;
        EXPECT_EQ(GetCategoryLabels(f, Info(n), slots, slotCount, numbered), expect);
        return slots;
    }
    // Reads the stored list itself, so a test can tell which pool slots were taken and not just
    // which texts come back. Element 0 is a filler 0; the slots follow in the order the labels
    // were stored.
    std::vector<std::int32_t> PoolSlots(int n) {
        std::vector<std::int32_t> out;
        GetAreaPairList(f, kLabelArea, n, out);
        return out;
    }
};

TEST_F(CategoryLabelsTest, EqualLabelsShareOnePoolSlot) {
    MakeFile();
    AddVar("AGREE", CodedRecord(1, 3));
    AddVar("SMOKER", CodedRecord(0, 1));
    PutLabels(1, {1, 2, 3}, {"Yes", "No", "Don't know"});
    PutLabels(2, {0, 1}, {"No", "Yes"});
    // Five labels were stored but only three texts differ: "Yes" takes slot 1, "No" slot 2 and
    // "Don't know" slot 3.
    EXPECT_EQ(f.header.Fixed(kLabelPoolArea).inUse, 3);
    EXPECT_THAT(PoolSlots(1), ElementsAre(0, 1, 2, 3));
    // Variable 2 gave "No" first, so its list points at slot 2 and then slot 1, keeping its own
    // order over the shared texts.
    EXPECT_THAT(PoolSlots(2), ElementsAre(0, 2, 1));
    EXPECT_EQ(GetCategoryLabelList(f, Info(2), labels, values), 2);
    EXPECT_THAT(labels, ElementsAre("No", "Yes"));
    EXPECT_THAT(values, ElementsAre(0.0f, 1.0f));
    EXPECT_TRUE(reporter.Empty());
    EXPECT_THAT(Violations(), IsEmpty());
}

TEST_F(CategoryLabelsTest, OnlyNonEmptyLabelsWithinTheRangeAreStored) {
    MakeFile();
    AddVar("RATING", CodedRecord(1, 3));
    VarRecord rec = Record(1);
    // Set beforehand so that the check after the write proves that storing labels clears the mark
    // in the caller's record.
    rec.labelsTouched = 1;
    // With the range 1 to 3, the values 0 and 4 fall outside, 2 has an empty text and the last 3
    // has only blanks. The fraction 2.5 stays, since a value need only lie within the range, and
    // the blank text for 3 does not displace "High".
    const std::vector<float> v = {0, 1, 2, 2.5f, 3, 4, 3};
    const std::vector<std::string> l = {"Below", "Low", "", "Between", "High", "Above", "   "};
    ASSERT_EQ(PutCategoryLabels(f, rec, true, v, l), 1);
    EXPECT_EQ(rec.labelsTouched, 0);
    EXPECT_EQ(GetCategoryLabelListV4(f, Info(1), labels, values), 3);
    EXPECT_THAT(labels, ElementsAre("Low", "Between", "High"));
    EXPECT_THAT(values, ElementsAre(1.0f, 2.5f, 3.0f));
    // A label longer than 10 characters keeps its first 10.
    PutLabels(1, {1}, {"Much too long a label"});
    EXPECT_EQ(GetCategoryLabelList(f, Info(1), labels, values), 1);
    EXPECT_THAT(labels, ElementsAre("Much too l"));
    EXPECT_THAT(Violations(), IsEmpty());
}

TEST_F(CategoryLabelsTest, SlotsByCategory) {
    MakeFile();
    AddVar("SCORE", CodedRecord(-2, 2));
    AddVar("WIDE", CodedRecord(1, 200));
    AddVar("NONE", CodedRecord(1, 3));
    // A slot is the value minus the minimum plus 1, cut to a whole number: -2 gives slot 1, 2
    // gives slot 5, and 0.7 gives 3.7 and so slot 3, that of category 0.
    PutLabels(1, {-2, 0.7f, 2}, {"Worst", "Middle", "Best"});
    EXPECT_THAT(Slots(1, 5, false), ElementsAre("", "Worst", "", "Middle", "", "Best"));
    // Numbering fills an unlabelled slot with its category, so slot 2 shows -1 and slot 4 shows 1.
    // The sixth slot lies past the maximum of 2 and stays empty.
    EXPECT_THAT(Slots(1, 6, true), ElementsAre("", "Worst", "-1", "Middle", "1", "Best", ""));
    std::vector<std::string> untouched = {"kept"};
    // The range -2 to 2 has five categories, so four slots are refused, and the caller's vector
    // must come back as it was.
    EXPECT_EQ(GetCategoryLabels(f, Info(1), untouched, 4, false), -1);
    EXPECT_THAT(untouched, ElementsAre("kept"));

    // Labels stored while the range was wider fall outside the slots and are dropped on read:
    // below the minimum, and beyond slot 100 whatever the number of categories.
    PutLabels(2, {1, 100, 150}, {"First", "Hundredth", "Far"});
    // The descriptor is rewritten directly, leaving the stored labels alone. Going through the
    // label writer would apply the new range and drop the very label the test needs.
    VarRecord rec = Record(2);
    rec.minimum = 2;
    ASSERT_EQ(PutFixedRecord(
                  f, kDescriptorArea,
                  [&] {
                      std::vector<std::uint8_t> raw(VarRecord::kBytes);
                      rec.Encode(raw.data());
                      return raw;
                  }(),
                  2),
              1);
    // With the minimum now 2, value 100 lands in slot 99, value 1 would land in slot 0, and value
    // 150 in slot 149, past the limit of 100.
    const std::vector<std::string> wide = Slots(2, 200, false);
    EXPECT_EQ(wide[99], "Hundredth");
    // There are 201 elements with the placeholder, so 200 empty ones mean that "Hundredth" is the
    // sole survivor and neither dropped label turned up in another slot.
    EXPECT_EQ(std::count(wide.begin(), wide.end(), std::string()), 200);

    // Without labels the return is 1, yet the slots are still filled with the category numbers.
    EXPECT_THAT(Slots(3, 3, true, 1), ElementsAre("", "1", "2", "3"));
    EXPECT_THAT(Violations(), IsEmpty());
}

TEST_F(CategoryLabelsTest, ReplacingLabelsLeavesOtherVariablesAlone) {
    MakeFile();
    AddVar("A", CodedRecord(1, 2));
    AddVar("B", CodedRecord(1, 2));
    PutLabels(1, {1, 2}, {"One", "Two"});
    PutLabels(2, {1, 2}, {"Uno", "Dos"});
    // A write replaces the variable's whole list, so "One" goes too although only value 2 is
    // given.
    PutLabels(1, {2}, {"Zwei"});
    EXPECT_EQ(GetCategoryLabelList(f, Info(1), labels, values), 1);
    EXPECT_THAT(labels, ElementsAre("Zwei"));
    EXPECT_EQ(GetCategoryLabelList(f, Info(2), labels, values), 2);
    EXPECT_THAT(labels, ElementsAre("Uno", "Dos"));
    // Storing an empty list is the way to remove a variable's labels.
    PutLabels(2, {}, {});
    EXPECT_EQ(GetCategoryLabelList(f, Info(2), labels, values), 0);
    EXPECT_THAT(Violations(), IsEmpty());
}

TEST_F(CategoryLabelsTest, FixedLayoutGivesEachVariableTenSlots) {
    // The third argument turns on the fixed layout, in which a variable's pool slots follow from
    // its number and the two header values below, not from what is free.
    MakeFile(100, 25, true);
    f.header.SetLabelSlotBase(24);   // File > New writes V - 1
    f.header.SetFixedLabelCount(3);  // three labels were in the pool before
    for (int n = 1; n <= 3; ++n) AddVar("V" + std::to_string(n), CodedRecord(1, 20));
    std::vector<float> v;
    std::vector<std::string> l;
    // Twelve labels are two more than a variable's ten slots can take.
    for (int k = 1; k <= 12; ++k) {
        v.push_back(static_cast<float>(k));
        l.push_back("L" + std::to_string(k));
    }
    // Variable 3 is written before variable 2 on purpose. Variable 2 owns slots 14 to 23 and
    // variable 3 starts at 24, so an eleventh label of variable 2 would overwrite "Third".
    PutLabels(3, {1, 2}, {"Third", "Var"});
    PutLabels(2, v, l);
    // Two labels were left out, but the message comes once for the call.
    EXPECT_THAT(reporter.Texts(), ElementsAre(kTooManyFixedLabelsMessage));
    EXPECT_THAT(PoolSlots(2), ElementsAre(0, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23));
    EXPECT_THAT(PoolSlots(3), ElementsAre(0, 24, 25));
    EXPECT_EQ(GetCategoryLabelList(f, Info(3), labels, values), 2);
    EXPECT_THAT(labels, ElementsAre("Third", "Var"));
    EXPECT_EQ(GetCategoryLabelList(f, Info(2), labels, values), 10);
    EXPECT_EQ(labels.back(), "L10");
    // Equal labels are not shared: the slots belong to the variable.
    PutLabels(1, {1}, {"Third"});
    EXPECT_THAT(PoolSlots(1), ElementsAre(0, 4));

    // A slot beyond the pool's 100 grows the pool.
    f.header.SetLabelSlotBase(34);
    // Raising the base by 10 moves variable 1 by ten blocks of ten, from slot 4 to slot 104.
    PutLabels(1, {1, 2}, {"Grown", "Pool"});
    EXPECT_THAT(PoolSlots(1), ElementsAre(0, 104, 105));
    EXPECT_EQ(f.header.Fixed(kLabelPoolArea).capacity, 120);
    EXPECT_EQ(GetCategoryLabelList(f, Info(1), labels, values), 2);
    EXPECT_THAT(labels, ElementsAre("Grown", "Pool"));
    EXPECT_THAT(Violations(), IsEmpty());
}

TEST_F(CategoryLabelsTest, LongLabels) {
    MakeFile();
    AddVar("REGION", CodedRecord(1, 4));
    AddVar("OTHER", CodedRecord(1, 4));
    // Stored first so that variable 2 holds entry 1. Variable 1's texts then get entries 2 to 4,
    // and replacing them must not renumber anything.
    PutLongLabels(2, {1}, {"Other's label"});
    const std::string huge(600, 'x');
    // The empty text is dropped and the 600 characters are cut to 511. Value 9 is kept although
    // the range ends at 4: unlike short labels, long ones are not held to the range.
    PutLongLabels(1, {1, 2, 3, 9}, {"North east", "", huge, "Outside the range"});
    std::vector<std::string> texts;
    EXPECT_EQ(GetLongCategoryLabels(f, Info(1), texts, values), 3);
    EXPECT_THAT(texts, ElementsAre("North east", std::string(511, 'x'), "Outside the range"));
    EXPECT_THAT(values, ElementsAre(1.0f, 3.0f, 9.0f));
    const RecordArea before = f.header.Record(kLongLabelTextArea);

    // Replacing deletes the old texts but keeps their entries: variable 2's pair still points
    // at entry 1.
    PutLongLabels(1, {4}, {"West"});
    const RecordArea after = f.header.Record(kLongLabelTextArea);
    // Three texts were deleted and one added, yet the count rises by one, because deleted entries
    // keep their numbers and are not used again here.
    EXPECT_EQ(after.count, before.count + 1);
    std::vector<std::int32_t> entries;
    GetAreaPairList(f, kLongLabelPairArea, 1, entries);
    // Entries 1 to 4 were taken before, so "West" gets entry 5.
    EXPECT_THAT(entries, ElementsAre(0, 5));
    EXPECT_EQ(GetLongCategoryLabels(f, Info(1), texts, values), 1);
    EXPECT_THAT(texts, ElementsAre("West"));
    EXPECT_EQ(GetLongCategoryLabels(f, Info(2), texts, values), 1);
    EXPECT_THAT(texts, ElementsAre("Other's label"));
    EXPECT_TRUE(reporter.Empty());
    EXPECT_THAT(Violations(), IsEmpty());
}

TEST_F(CategoryLabelsTest, ShortSlotsFallBackOnLongLabels) {
    MakeFile();
    AddVar("LONGONLY", CodedRecord(1, 3));
    AddVar("BOTH", CodedRecord(1, 3));
    AddVar("BARE", CodedRecord(1, 3));
    PutLongLabels(1, {2, 3}, {"Somewhat agree", "Agree"});
    PutLabels(2, {1}, {"Short"});
    PutLongLabels(2, {2}, {"Long label"});
    std::vector<std::string> slots;
    EXPECT_EQ(GetCategoryLabelsOrLong(f, Info(1), slots, 3, true), 0);
    // A long label standing in for a short one is cut to 10 characters, and a category without
    // either shows its number.
    EXPECT_THAT(slots, ElementsAre("", "1", "Somewhat a", "Agree"));
    EXPECT_EQ(GetCategoryLabelsOrLong(f, Info(1), slots, 3, false), 0);
    EXPECT_THAT(slots, ElementsAre("", "", "Somewhat a", "Agree"));
    // Short labels win: long ones are not looked at.
    EXPECT_EQ(GetCategoryLabelsOrLong(f, Info(2), slots, 3, false), 0);
    // Value 2 does have a long label, but slot 2 stays empty: one short label anywhere in the
    // variable rules out the fallback for all its slots.
    EXPECT_THAT(slots, ElementsAre("", "Short", "", ""));
    EXPECT_EQ(GetCategoryLabelsOrLong(f, Info(3), slots, 3, true), 1);
    EXPECT_THAT(slots, ElementsAre("", "1", "2", "3"));
    // Two slots cannot hold three categories, so the size is refused here just as in the plain
    // slot reader.
    EXPECT_EQ(GetCategoryLabelsOrLong(f, Info(3), slots, 2, true), -1);
}

// The merged readers walk the short and the long list together by value.
TEST_F(CategoryLabelsTest, LabelModes) {
    MakeFile();
    AddVar("INCOME", CodedRecord(1, 3));
    PutLabels(1, {1, 2, 3}, {"Low", "Mid", "High"});
    PutLongLabels(1, {2, 4}, {"Middle band", "Very high incomes"});
    struct Case {
        int mode;
        std::vector<std::string> texts;
        std::vector<float> values;
    };
    const Case cases[] = {
        {0, {"Middle band", "Very high incomes"}, {2, 4}},
        {2, {"Low", "Mid", "High"}, {1, 2, 3}},
        {1, {"Low", "Middle band", "High", "Very high incomes"}, {1, 2, 3, 4}},
        {3, {"Low", "Mid", "High", "Very high "}, {1, 2, 3, 4}},
        {4, {"", "Middle band", "", "Very high incomes"}, {1, 2, 3, 4}},
        {5, {"Low", "Mid", "High", ""}, {1, 2, 3, 4}},
        {6, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        std::vector<std::string> texts;
        EXPECT_EQ(GetCategoryLabelTexts(f, Info(1), texts, values, c.mode),
                  static_cast<int>(c.texts.size()));
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(values, c.values);
    }
    std::vector<std::string> shorts, longs;
    // Value 2 is in both lists and gives one row; a value found in one list gets an empty text on
    // the other side.
    EXPECT_EQ(GetMergedCategoryLabels(f, Info(1), shorts, longs, values), 4);
    EXPECT_THAT(shorts, ElementsAre("Low", "Mid", "High", ""));
    EXPECT_THAT(longs, ElementsAre("", "Middle band", "", "Very high incomes"));
    EXPECT_THAT(values, ElementsAre(1.0f, 2.0f, 3.0f, 4.0f));
}

TEST_F(CategoryLabelsTest, MoreThan101LabelsAreReadAsTheFirst101) {
    MakeFile();
    AddVar("MANY", CodedRecord(1, 150));
    std::vector<float> v;
    std::vector<std::string> l;
    // All 120 values lie within the range 1 to 150, so the cut to 101 comes from the readers'
    // limit and not from the range.
    for (int k = 1; k <= 120; ++k) {
        v.push_back(static_cast<float>(k));
        l.push_back("Cat" + std::to_string(k));
    }
    PutLabels(1, v, l);
    PutLongLabels(1, v, l);
    EXPECT_EQ(GetCategoryLabelList(f, Info(1), labels, values), kMaxLabels);
    EXPECT_EQ(labels.back(), "Cat101");
    std::vector<std::string> shorts, longs;
    // Both lists hold the same values, so merging pairs them up and the limit counts rows, not
    // texts.
    EXPECT_EQ(GetMergedCategoryLabels(f, Info(1), shorts, longs, values), kMaxLabels);
    EXPECT_THAT(Violations(), IsEmpty());
}

// Each case damages one stored number; the readers show the message once, read what is sound,
// and never read outside the file or their lists.
TEST_F(CategoryLabelsTest, DamagedLabelRecordsGiveTheMessage) {
    struct Case {
        const char* what;
        // Run only after the labels are stored, since the positions it overwrites are looked up in
        // the file as it stands then.
        std::function<void()> damage;
        // How many of variable 1's two labels can still be read from each list.
        int shortCount, longCount;
    };
    // A record starts with two 32-bit numbers, the variable's number and the length. Pairs of
    // eight bytes follow, with the slot or entry in the second half, so 8 + 4 hits the first pair
    // and 8 + 12 the second. One bad slot or entry costs one label; a bad list record costs the
    // whole list.
    const std::vector<Case> cases = {
        {"pool slot past the pool", [this] { PokeI32(RecordPos(kLabelArea, 1) + 8 + 12, 5000); }, 1,
         2},
        {"pool slot 0", [this] { PokeI32(RecordPos(kLabelArea, 1) + 8 + 4, 0); }, 1, 2},
        {"pair list longer than its area",
         [this] { PokeI32(RecordPos(kLabelArea, 1) + 4, 1 << 30); }, 0, 2},
        {"pair list of another variable", [this] { PokeI32(RecordPos(kLabelArea, 1), 2); }, 0, 2},
        {"entry past the written records",
         [this] { PokeI32(f.header.Record(kLabelArea).indexStart, 1 << 20); }, 0, 2},
        {"long-label entry past area 20",
         [this] { PokeI32(RecordPos(kLongLabelPairArea, 1) + 8 + 4, 77); }, 2, 1},
        {"long-label entry of a deleted text",
         [this] { PokeI32(f.header.Record(kLongLabelTextArea).indexStart + 4, kNoRecord); }, 2, 1},
        {"long-label text longer than its area",
         [this] { PokeI32(RecordPos(kLongLabelTextArea, 1) + 4, 1 << 30); }, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeFile();
        AddVar("DAMAGED", CodedRecord(1, 2));
        AddVar("SOUND", CodedRecord(1, 2));
        PutLabels(1, {1, 2}, {"One", "Two"});
        PutLongLabels(1, {1, 2}, {"Long one", "Long two"});
        c.damage();
        reporter.Clear();
        std::vector<std::string> texts, shorts, longs, slots;
        EXPECT_EQ(GetCategoryLabelList(f, Info(1), labels, values), c.shortCount);
        EXPECT_EQ(GetLongCategoryLabels(f, Info(1), texts, values), c.longCount);
        // Both lists were read but only one is damaged, so exactly one message also shows that
        // reading the sound list is silent.
        EXPECT_THAT(reporter.Texts(), ElementsAre(kDamagedTextsMessage));
        // One message for each call that meets the damage, and only that message.
        reporter.Clear();
        // One list is always intact and holds both values, so the merge still gives two rows; the
        // damaged side merely lacks a text.
        EXPECT_EQ(GetMergedCategoryLabels(f, Info(1), shorts, longs, values),
                  std::max(c.shortCount, c.longCount));
        EXPECT_THAT(reporter.Texts(), ElementsAre(kDamagedTextsMessage));
        GetCategoryLabels(f, Info(1), slots, 2, true);
        GetCategoryLabelsOrLong(f, Info(1), slots, 2, true);
        for (int mode = 0; mode <= 5; ++mode)
            GetCategoryLabelTexts(f, Info(1), texts, values, mode);
        // A lower bound, because calls that read only the sound list say nothing, such as mode 2
        // when the long list is damaged. Modes 1, 3, 4 and 5 need both lists and account for the
        // four.
        EXPECT_GE(reporter.Entries().size(), 4u);
        for (const std::string& t : reporter.Texts()) EXPECT_EQ(t, kDamagedTextsMessage);
        // The sound variable reads as before.
        reporter.Clear();
        // Variable 2 never had labels, so 0 without a message shows that an absent list is not
        // mistaken for damage.
        EXPECT_EQ(GetCategoryLabelList(f, Info(2), labels, values), 0);
        EXPECT_TRUE(reporter.Empty());
    }
}

}  // namespace
}  // namespace tb::test
