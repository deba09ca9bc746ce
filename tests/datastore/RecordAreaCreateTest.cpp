/*
 * Creates the optional record areas on fresh files and compares the descriptors, the header image
 * and the bytes on disk with layouts worked out by hand. A new area goes behind the used end,
 * index entries first and data after them, and the used end moves along. Creation answers 1 when
 * it happened and 0 when it was refused or failed, and in the latter cases the header image must
 * stay as it was.
 */
#include "VarsFixture.h"
#include "datastore/RecordAreaCreate.h"
#include "datastore/RecordAreaOps.h"

namespace tb::test {
namespace {

using ::testing::IsEmpty;

class RecordAreaCreateTest : public VarsTest {};

TEST_F(RecordAreaCreateTest, PhraseListWithItsTextArea) {
    MakeFile(100, 25);
    for (int n = 1; n <= 3; ++n) AddVar("V" + std::to_string(n));
    const std::int32_t oldEnd = f.header.UsedEnd();
    ASSERT_EQ(CreateRecordArea(f, kPhraseArea, kPhraseTextArea), 1);
    const RecordArea list = f.header.Record(kPhraseArea);
    const RecordArea text = f.header.Record(kPhraseTextArea);
    EXPECT_EQ(list.indexStart, oldEnd + 1);
    EXPECT_EQ(list.capacity, 25);
    EXPECT_EQ(list.count, 3);
    // The index has 25 entries of 4 bytes, so the data starts 100 bytes after it. The end is
    // inclusive: 481 bytes put it at the base plus 480.
    EXPECT_EQ(list.dataBase, list.indexStart + 100);
    EXPECT_EQ(list.dataSize, 481);
    EXPECT_EQ(list.end, list.dataBase + 480);
    EXPECT_EQ(list.writePos, list.dataBase);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(I32At(list.indexStart + 4 * (n - 1)), kNoRecord);
    EXPECT_EQ(text.indexStart, list.end + 1);
    EXPECT_EQ(text.capacity, 25);
    EXPECT_EQ(text.count, 0);
    EXPECT_EQ(text.dataSize, 16 * 25 + 1);
    EXPECT_EQ(f.header.UsedEnd(), text.end);
    EXPECT_EQ(I32At(text.end), kEndMarkerGrowth);
    // The header on disk is the image.
    EXPECT_EQ(I32At(2136 + 36 * 2 + 4), list.indexStart);
    EXPECT_EQ(I32At(1504), text.end);
    EXPECT_THAT(Violations(), IsEmpty());

    // It exists now: not made twice; the short-phrase pair gets its own areas.
    const DataSetHeader before = f.header;
    EXPECT_EQ(CreateRecordArea(f, kPhraseArea, kPhraseTextArea), 0);
    EXPECT_EQ(f.header.bytes, before.bytes);
    ASSERT_EQ(CreateRecordArea(f, kShortPhraseArea, kShortPhraseTextArea), 1);
    EXPECT_EQ(f.header.Record(kShortPhraseArea).indexStart, text.end + 1);
    // The new areas grow like any other.
    for (int k = 1; k <= 30; ++k)
        ASSERT_EQ(InsertAreaRecord(f, kPhraseTextArea, Payload(120, k), k, 2), 1);
    // Thirty records of 8 + 120 bytes need 3840 data bytes against 401, and 30 entries against 25.
    // Index and data both had to grow, pushing the short-phrase areas behind them further down.
    EXPECT_THAT(Violations(), IsEmpty());
}

TEST_F(RecordAreaCreateTest, OpenTextAreaAndAppendRecordArea) {
    MakeFile(40, 10);
    AddVar("TEXT");
    ASSERT_EQ(CreateRecordArea(f, kOpenTextArea, 0), 1);
    const RecordArea a = f.header.Record(kOpenTextArea);
    EXPECT_EQ(a.capacity, 40);
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.dataSize, 20 * 40 + 1);
    EXPECT_EQ(a.end, a.dataBase + 800);
    EXPECT_THAT(Violations(), IsEmpty());
    EXPECT_EQ(AppendRecordArea(f, kOpenTextArea, 5, 0, 400), 0);
    // 45 records of 8 + 30 bytes take 1710 bytes, more than the 801 made above, and 45 entries
    // exceed the 40, so both parts must grow.
    for (int c = 1; c <= 45; ++c)
        ASSERT_EQ(InsertAreaRecord(f, kOpenTextArea, Payload(30, c), c, c), 1);
    // WriteHeader answers 0 on success, unlike the area functions.
    ASSERT_EQ(f.WriteHeader(), 0);
    EXPECT_THAT(Violations(), IsEmpty());
}

TEST_F(RecordAreaCreateTest, RefusedRequests) {
    MakeFile(40, 10);
    const DataSetHeader before = f.header;
    EXPECT_EQ(CreateRecordArea(f, kPhraseArea, kShortPhraseTextArea), 0);
    EXPECT_EQ(CreateRecordArea(f, kLabelArea, 0), 0);       // exists in every file
    EXPECT_EQ(CreateRecordArea(f, kPhraseTextArea, 0), 0);  // made with its list only
    EXPECT_EQ(CreateRecordArea(f, 17, 0), 0);
    EXPECT_EQ(f.header.bytes, before.bytes);
    EXPECT_THAT(Violations(), IsEmpty());
}

TEST_F(RecordAreaCreateTest, MoreVariablesThanTheCapacitySaid) {
    MakeFile(40, 3);
    for (int n = 1; n <= 5; ++n) AddVar("V" + std::to_string(n));
    // Five variables exist though the file was made for 3; the list needs an entry for each and
    // spare room for V6.
    ASSERT_EQ(CreateRecordArea(f, kShortPhraseArea, kShortPhraseTextArea), 1);
    EXPECT_EQ(f.header.Record(kShortPhraseArea).count, 5);
    EXPECT_GT(f.header.Record(kShortPhraseArea).capacity, 5);
    AddVar("V6");
    EXPECT_EQ(f.header.Record(kShortPhraseArea).count, 6);
    EXPECT_THAT(Violations(), IsEmpty());
}

TEST_F(RecordAreaCreateTest, FailedWriteLeavesTheHeaderImage) {
    MakeFile(40, 10);
    AddVar("A");
    const DataSetHeader before = f.header;
    // One write succeeds and the next fails, so the file is already touched: the image is restored
    // but the file is marked damaged. -1 switches the injection off.
    BinFile::InjectWriteFailureAfter(1);
    EXPECT_EQ(CreateRecordArea(f, kPhraseArea, kPhraseTextArea), 0);
    BinFile::InjectWriteFailureAfter(-1);
    EXPECT_EQ(f.header.bytes, before.bytes);
    EXPECT_EQ(f.damaged, 1);
}

}  // namespace
}  // namespace tb::test
