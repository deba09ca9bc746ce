/*
 * Drives the record areas through insert, replace, delete, growth, compaction and key shifts, then
 * compares descriptors, raw bytes and the walk over the records with values worked out by hand. An
 * area is an index of 4-byte entries, counted from 1 in the calls, that hold offsets from the data
 * base, followed by records made of key, length and payload. Replaced and deleted records stay in
 * place as dead ones until a compaction, so a walk can meet more records than there are entries.
 * Most tests start with MakeFile for a fresh file and end with the invariant check; write failures
 * are injected to see what survives.
 */
#include <cstring>

#include "StoreFixture.h"
#include "datastore/AreaGrowth.h"
#include "datastore/FileMove.h"
#include "datastore/Invariants.h"
#include "datastore/RecordAreaOps.h"
#include "datastore/RecordWalk.h"
#include "datastore/StoreIo.h"

namespace tb::test {
namespace {

using ::testing::IsEmpty;

// Collects the record heads in file order, which need not be entry order, deleted records
// included. This is how the tests see dead records that reading through the index would not show.
std::vector<RecordHead> Heads(DataSetFile& f, int id) {
    std::vector<RecordHead> heads;
    EXPECT_TRUE(WalkRecords(f, f.header.Record(id), [&](const RecordHead& h) {
        heads.push_back(h);
        return true;
    }));
    return heads;
}

// Record helpers shared by the tests. The key doubles as the payload seed, so a record that ends
// up under the wrong entry shows in its bytes as well as in its key.
class RecordAreaTest : public StoreTest {
protected:
    int Insert(int id, int len, int n, int key) {
        return InsertAreaRecord(f, id, Payload(len, key), n, key);
    }
    // Fits records whose payload was seeded with their key. After an insert or delete has
    // renumbered keys, the seed no longer equals the key and the tests compare the bytes
    // themselves.
    void ExpectRecord(int id, int n, int len, int key) {
        AreaRecord r;
        // A fatal failure here leaves this helper but not the calling test, which goes on to its
        // next check.
        ASSERT_EQ(ReadAreaRecord(f, id, n, r), 1) << "entry " << n;
        EXPECT_EQ(r.key, key);
        EXPECT_EQ(r.bytes, Payload(len, key == n ? n : key));
    }
};

TEST_F(RecordAreaTest, FirstRecordOfAnEmptyArea) {
    MakeFile();
    const RecordArea before = f.header.Record(kDescriptionArea);
    ASSERT_EQ(Insert(kDescriptionArea, 10, 1, 1), 1);
    const RecordArea a = f.header.Record(kDescriptionArea);
    // Index entries are offsets from the data base, so the first record is at 0, not at a file
    // position.
    EXPECT_EQ(I32At(a.indexStart), 0);
    EXPECT_EQ(I32At(a.dataBase), 1);       // key
    EXPECT_EQ(I32At(a.dataBase + 4), 10);  // length
    EXPECT_EQ(a.count, 1);
    // 8 bytes of key and length plus 10 of payload; the write position advances by the same 18.
    EXPECT_EQ(a.liveBytes, 18);
    EXPECT_EQ(a.writePos, before.dataBase + 18);
    ExpectRecord(kDescriptionArea, 1, 10, 1);
    EXPECT_THAT(Violations(), IsEmpty());
}

TEST_F(RecordAreaTest, EmptyPayloadInsertsANoRecordEntry) {
    MakeFile();
    // An empty payload still takes an entry, but no data bytes: the write position stays at the
    // data base and reading answers 0, meaning no record, rather than 1 for a record or -1 for a
    // damaged entry.
    ASSERT_EQ(Insert(kLabelArea, 0, 1, 1), 1);
    const RecordArea a = f.header.Record(kLabelArea);
    EXPECT_EQ(I32At(a.indexStart), kNoRecord);
    EXPECT_EQ(a.count, 1);
    EXPECT_EQ(a.writePos, a.dataBase);
    AreaRecord r;
    EXPECT_EQ(ReadAreaRecord(f, kLabelArea, 1, r), 0);
    EXPECT_THAT(Violations(), IsEmpty());
}

TEST_F(RecordAreaTest, InsertInTheMiddleRenumbersLaterKeys) {
    MakeFile();
    for (int n = 1; n <= 3; ++n) ASSERT_EQ(Insert(kLabelArea, 8 * n, n, n), 1);
    // Seed 99 tells the new record from the old entry 2, which moves to entry 3 with its 16 bytes.
    ASSERT_EQ(InsertAreaRecord(f, kLabelArea, Payload(5, 99), 2, 2), 1);
    AreaRecord r;
    ASSERT_EQ(ReadAreaRecord(f, kLabelArea, 2, r), 1);
    EXPECT_EQ(r.key, 2);
    EXPECT_EQ(r.bytes, Payload(5, 99));
    for (int n = 3; n <= 4; ++n) {
        ASSERT_EQ(ReadAreaRecord(f, kLabelArea, n, r), 1);
        EXPECT_EQ(r.key, n);
        // Keys follow the new numbering while payloads keep their old length and seed: entry 3 now
        // has key 3 but still the 16 bytes seeded with 2.
        EXPECT_EQ(r.bytes, Payload(8 * (n - 1), n - 1));
    }
    EXPECT_THAT(Violations(), IsEmpty());
}

TEST_F(RecordAreaTest, DeletingEntryTwoOfThreeRenumbersTheThird) {
    MakeFile();
    for (int n = 1; n <= 3; ++n) ASSERT_EQ(Insert(kLabelArea, 16, n, n), 1);
    ASSERT_EQ(DeleteAreaEntry(f, kLabelArea, 2), 1);
    const RecordArea a = f.header.Record(kLabelArea);
    EXPECT_EQ(a.count, 2);
    // Two live records of 8 + 16 bytes. The deleted one no longer counts here, yet the walk below
    // still finds three heads, the middle one with its key wiped.
    EXPECT_EQ(a.liveBytes, 48);
    AreaRecord r;
    ASSERT_EQ(ReadAreaRecord(f, kLabelArea, 2, r), 1);
    EXPECT_EQ(r.key, 2);
    EXPECT_EQ(r.bytes, Payload(16, 3));
    const auto heads = Heads(f, kLabelArea);
    ASSERT_EQ(heads.size(), 3u);
    EXPECT_EQ(heads[1].key, kNoRecord);
    EXPECT_THAT(Violations(), IsEmpty());
}

TEST_F(RecordAreaTest, DeleteRecordKeepsTheEntryAndLowersKeysFromTheBound) {
    MakeFile();
    const std::int32_t keys[] = {4, 7, 2, 9};
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(InsertAreaRecord(f, kLongLabelTextArea, Payload(12, i), i + 1, keys[i]), 1);
    // Removes the record of entry 2, key 7, but keeps the entry. Of the keys left, 9 lies beyond
    // the bound 5 and drops to 8, while 4 and 2 stay.
    ASSERT_EQ(DeleteAreaRecord(f, kLongLabelTextArea, 2, 5), 1);
    EXPECT_EQ(f.header.Record(kLongLabelTextArea).count, 4);
    std::int32_t rel = 0;
    ASSERT_EQ(ReadAreaEntry(f, kLongLabelTextArea, 2, rel), 1);
    EXPECT_EQ(rel, kNoRecord);
    const std::int32_t expected[] = {4, kNoRecord, 2, 8};
    const auto heads = Heads(f, kLongLabelTextArea);
    ASSERT_EQ(heads.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(heads[i].key, expected[i]) << i;
    EXPECT_THAT(Violations(), IsEmpty());
}

TEST_F(RecordAreaTest, ReplacingTwiceLeavesTwoDeletedRecordsInNormalMode) {
    MakeFile();
    ASSERT_EQ(Insert(kLabelArea, 16, 1, 1), 1);
    // A replacement is appended and the old record is marked deleted, so the live bytes end at 24
    // + 8 = 32 although three records lie in the file.
    for (int len : {20, 24}) ASSERT_EQ(ReplaceAreaRecord(f, kLabelArea, Payload(len, 1), 1, 1), 1);
    const auto heads = Heads(f, kLabelArea);
    ASSERT_EQ(heads.size(), 3u);
    EXPECT_FALSE(heads[0].Live());
    EXPECT_FALSE(heads[1].Live());
    EXPECT_TRUE(heads[2].Live());
    EXPECT_EQ(f.header.Record(kLabelArea).liveBytes, 32);
    ExpectRecord(kLabelArea, 1, 24, 1);
    EXPECT_THAT(Violations(), IsEmpty());
}

// Area 10 of V = 3 holds 90 data bytes: two records of 8 bytes and three replacements fill it
// so that the next record of 8 bytes no longer fits.
class FullAreaTest : public RecordAreaTest {
protected:
    // Each record takes 8 + 8 bytes, so the five written here use 80 of the 90. Another 16 would
    // reach offset 96, past the inclusive end at 89. Entry 1 is replaced three times, which leaves
    // three dead records, and entry 2's live record stands before entry 1's last one.
    void FillLabelArea(bool fixedLayout) {
        MakeFile(100, 3, fixedLayout);
        for (int n = 1; n <= 2; ++n) ASSERT_EQ(Insert(kLabelArea, 8, n, n), 1);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(ReplaceAreaRecord(f, kLabelArea, Payload(8, 1), 1, 1), 1);
        const RecordArea a = f.header.Record(kLabelArea);
        ASSERT_GE(a.writePos + 16, a.end);
    }
};

// In fixed-layout mode the area is compacted instead of grown, and every live record keeps
// its key and its bytes.
TEST_F(FullAreaTest, FixedLayoutCompactsInsteadOfGrowing) {
    FillLabelArea(true);
    const RecordArea full = f.header.Record(kLabelArea);
    const std::int32_t usedEnd = f.header.UsedEnd();
    // Compaction drops the three dead records and leaves 32 bytes, then the new record for entry 2
    // is appended at offset 32. That gives 48 written bytes without moving the area's end or the
    // file's used end.
    ASSERT_EQ(ReplaceAreaRecord(f, kLabelArea, Payload(8, 2), 2, 2), 1);
    const RecordArea a = f.header.Record(kLabelArea);
    EXPECT_EQ(f.header.UsedEnd(), usedEnd);
    EXPECT_EQ(a.end, full.end);
    EXPECT_EQ(a.writePos - a.dataBase, 48);  // two live records moved down, the new one after
    const auto heads = Heads(f, kLabelArea);
    ASSERT_EQ(heads.size(), 3u);
    // Compaction kept file order (entry 2's record, then entry 1's last one); the record it
    // replaced now stands deleted in front.
    EXPECT_EQ(heads[0].key, kNoRecord);
    EXPECT_EQ(heads[1].key, 1);
    EXPECT_EQ(heads[2].key, 2);
    ExpectRecord(kLabelArea, 1, 8, 1);
    ExpectRecord(kLabelArea, 2, 8, 2);
    EXPECT_THAT(Violations(), IsEmpty());
}

TEST_F(FullAreaTest, NormalModeGrowsAndKeepsDeletedRecords) {
    FillLabelArea(false);
    const std::int32_t usedEnd = f.header.UsedEnd();
    ASSERT_EQ(ReplaceAreaRecord(f, kLabelArea, Payload(8, 2), 2, 2), 1);
    // The growth is 10 x the payload length + 80, here 160 bytes. Nothing is compacted, so the
    // five old records and the new one make six.
    EXPECT_EQ(f.header.UsedEnd(), usedEnd + 8 * 10 + 80);
    EXPECT_EQ(Heads(f, kLabelArea).size(), 6u);
    ExpectRecord(kLabelArea, 1, 8, 1);
    ExpectRecord(kLabelArea, 2, 8, 2);
    EXPECT_THAT(Violations(), IsEmpty());
}

// After any growth every later area has moved by exactly the growth, header 1504 has grown by
// it and -9999 stands at the new end; earlier areas stay where they were.
TEST_F(RecordAreaTest, GrowthShiftsEveryLaterAreaByTheGrowth) {
    // One way of growing the file and the number of bytes it must add. Index growth counts in
    // entries of 4 bytes, so 20 entries make 80; 20 names make 200; data growth is given in bytes
    // directly.
    struct Case {
        const char* name;
        int grown;  // fixed area id 0..3 or record area id
        std::int32_t delta;
        std::function<int(DataSetFile&)> grow;
    };
    const std::vector<Case> cases = {
        {"data of area 10", kLabelArea, 333,
         [](DataSetFile& f) { return GrowAreaData(f, kLabelArea, 333); }},
        {"index of area 14", kDescriptionArea, 80,
         [](DataSetFile& f) { return GrowAreaIndex(f, kDescriptionArea, 20); }},
        {"names", kNamesArea, 200, [](DataSetFile& f) { return GrowFixedArea(f, kNamesArea, 20); }},
        {"data of the last area", kLongLabelTextArea, 97,
         [](DataSetFile& f) { return GrowAreaData(f, kLongLabelTextArea, 97); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFile();
        for (int n = 1; n <= 3; ++n) {
            ASSERT_EQ(Insert(kLabelArea, 8, n, n), 1);
            ASSERT_EQ(Insert(kLongLabelPairArea, 8, n, n), 1);
        }
        const DataSetHeader before = f.header;
        const auto bytesBefore = FileBytes();
        // Start of the grown area before growth. Growth adds room behind this point, so the grown
        // area itself keeps its start and the areas beyond it move; hence the strict comparisons
        // below.
        const std::int32_t pivot =
            c.grown < 4 ? before.Fixed(c.grown).start : before.Record(c.grown).indexStart;
        ASSERT_EQ(c.grow(f), 1);
        const DataSetHeader& h = f.header;
        for (int id = 0; id < 4; ++id) {
            const FixedArea a = before.Fixed(id), b = h.Fixed(id);
            const std::int32_t d = a.start > pivot ? c.delta : 0;
            EXPECT_EQ(b.start, a.start + d) << "fixed area " << id;
        }
        for (int id : kRecordAreaIds) {
            const RecordArea a = before.Record(id), b = h.Record(id);
            // The optional areas are absent from a new file and have no position to compare.
            if (!a.Exists()) continue;
            const std::int32_t d = a.indexStart > pivot ? c.delta : 0;
            EXPECT_EQ(b.indexStart, a.indexStart + d) << "area " << id;
        }
        EXPECT_EQ(h.UsedEnd(), before.UsedEnd() + c.delta);
        EXPECT_EQ(I32At(h.UsedEnd()), kEndMarkerGrowth);
        // The header also gives these two starts outside the area descriptors, and a growth that
        // moved one but not the other would leave it contradicting itself.
        EXPECT_EQ(h.NamesStart(), h.Fixed(kNamesArea).start);
        EXPECT_EQ(h.LabelPoolStart(), h.Fixed(kLabelPoolArea).start);
        // The header on disk is the image.
        const auto after = FileBytes();
        EXPECT_TRUE(std::equal(h.bytes.begin(), h.bytes.end(), after.begin()));
        // The bytes of every area after the grown part moved with it.
        const RecordArea pairs = h.Record(kLongLabelPairArea);
        if (pairs.indexStart > pivot) {
            // Index and written data can be compared in one piece: entries are relative to the
            // data base, so a move leaves their values unchanged.
            EXPECT_EQ(
                0, std::memcmp(&after[pairs.indexStart], &bytesBefore[pairs.indexStart - c.delta],
                               pairs.writePos - pairs.indexStart));
        }
        ExpectRecord(kLabelArea, 3, 8, 3);
        ExpectRecord(kLongLabelPairArea, 2, 8, 2);
        EXPECT_THAT(Violations(), IsEmpty());
    }
}

TEST_F(RecordAreaTest, IndexGrowsByTwentyWhenCountReachesCapacity) {
    MakeFile(100, 3);
    // The capacity starts at 3, so the fourth insert adds 20 entries to make 23, and the fifth
    // fits without another growth.
    for (int n = 1; n <= 5; ++n) ASSERT_EQ(Insert(kRecodeArea, 4, n, n), 1);
    EXPECT_EQ(f.header.Record(kRecodeArea).capacity, 23);
    for (int n = 1; n <= 5; ++n) ExpectRecord(kRecodeArea, n, 4, n);
    EXPECT_THAT(Violations(), IsEmpty());
}

// The proportional estimate divided by the key: key 0 or a key beyond |V| must neither crash
// nor grow by less than the record needs.
TEST_F(RecordAreaTest, AppendGrowthEstimateIsGuarded) {
    // The growth is the larger of 10 x length + 80 and the estimate. Key 1000 gives 25 / 1000 x
    // 401 x 1.02 - 401, about -391, so the 6080 for 600 bytes wins; key 0 would divide by zero.
    struct Case {
        std::int32_t key;
        int length;
        std::int32_t expectedGrowth;
    };
    // Area 20 of V = 25 holds 401 bytes; a 600-byte record does not fit.
    const std::vector<Case> cases = {
        {0, 600, 6080},      // no estimate for key 0
        {1000, 600, 6080},   // the estimate is negative
        {1, 600, 9825},      // 25 / 1 x 401 x 1.02 - 401 = 9824.5
        {1, 20000, 200080},  // 10 x length + 80 beats the estimate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        MakeFile();
        const std::int32_t usedEnd = f.header.UsedEnd();
        // The record becomes entry 1 whatever its key, so the key affects the size estimate but
        // not where the record is found again.
        ASSERT_EQ(InsertAreaRecord(f, kLongLabelTextArea, Payload(c.length, 5), 1, c.key), 1);
        EXPECT_EQ(f.header.UsedEnd() - usedEnd, c.expectedGrowth);
        AreaRecord r;
        ASSERT_EQ(ReadAreaRecord(f, kLongLabelTextArea, 1, r), 1);
        EXPECT_EQ(r.bytes, Payload(c.length, 5));
        EXPECT_THAT(Violations(), IsEmpty());
    }
}

TEST_F(RecordAreaTest, FailedGrowthLeavesFileAndHeaderAsTheyWere) {
    MakeFile(100, 3);
    ASSERT_EQ(Insert(kLabelArea, 40, 1, 1), 1);
    const DataSetHeader header = f.header;
    const auto bytes = FileBytes();
    BinFile::InjectWriteFailureAfter(0);  // the new room cannot be claimed
    // The first record used 48 of the 90 bytes and this one needs 68, so the insert must grow the
    // area. Its first write fails before anything has moved, which is why the file can be compared
    // byte for byte and is not marked damaged.
    EXPECT_EQ(Insert(kLabelArea, 60, 2, 2), 0);
    BinFile::InjectWriteFailureAfter(-1);
    EXPECT_EQ(f.header.bytes, header.bytes);
    EXPECT_EQ(FileBytes(), bytes);
    EXPECT_EQ(f.damaged, 0);
    EXPECT_THAT(Violations(), IsEmpty());
}

TEST_F(RecordAreaTest, GrowthFailingWhileMovingRestoresTheHeaderAndMarksDamage) {
    MakeFile(100, 3);
    ASSERT_EQ(Insert(kLabelArea, 40, 1, 1), 1);
    const DataSetHeader header = f.header;
    BinFile::InjectWriteFailureAfter(1);  // room claimed, then the move fails
    // Here the move had begun, so the bytes may be half shifted. The header image is put back, but
    // the contents can no longer be vouched for: the damage mark is expected and neither bytes nor
    // invariants are compared.
    EXPECT_EQ(Insert(kLabelArea, 60, 2, 2), 0);
    BinFile::InjectWriteFailureAfter(-1);
    EXPECT_EQ(f.header.bytes, header.bytes);
    EXPECT_EQ(f.damaged, 1);
}

TEST_F(RecordAreaTest, FailedRecordWriteLeavesTheDescriptor) {
    MakeFile();
    ASSERT_EQ(Insert(kLabelArea, 8, 1, 1), 1);
    const RecordArea a = f.header.Record(kLabelArea);
    // The area has room, so no growth is involved. The injection stays on for all three calls, and
    // the descriptor in memory must still be the one taken above, although the file is now marked
    // damaged.
    BinFile::InjectWriteFailureAfter(0);
    EXPECT_EQ(Insert(kLabelArea, 8, 2, 2), 0);
    EXPECT_EQ(ReplaceAreaRecord(f, kLabelArea, Payload(8, 1), 1, 1), 0);
    EXPECT_EQ(DeleteAreaEntry(f, kLabelArea, 1), 0);
    BinFile::InjectWriteFailureAfter(-1);
    EXPECT_EQ(f.header.Record(kLabelArea), a);
    EXPECT_EQ(f.damaged, 1);
}

TEST_F(RecordAreaTest, OutOfRangeEntriesAndDamagedDescriptorsAreRefused) {
    MakeFile();
    ASSERT_EQ(Insert(kLabelArea, 8, 1, 1), 1);
    // With one entry, an insert may go to 1 or 2, so 3 leaves a gap and 0 is below the range.
    // Replace and delete need an entry that exists, so 2 is refused there.
    EXPECT_EQ(Insert(kLabelArea, 8, 3, 3), 0);
    EXPECT_EQ(Insert(kLabelArea, 8, 0, 0), 0);
    EXPECT_EQ(ReplaceAreaRecord(f, kLabelArea, Payload(8, 2), 2, 2), 0);
    EXPECT_EQ(DeleteAreaEntry(f, kLabelArea, 2), 0);
    EXPECT_EQ(Insert(kPhraseArea, 8, 1, 1), 0);  // does not exist in a new file
    EXPECT_EQ(Insert(17, 8, 1, 1), 0);
    // An entry pointing past the written records is never followed.
    ASSERT_TRUE(StoreWriteI32(f, f.header.Record(kLabelArea).indexStart, 5000));
    AreaRecord r;
    EXPECT_EQ(ReadAreaRecord(f, kLabelArea, 1, r), -1);
    EXPECT_EQ(ReplaceAreaRecord(f, kLabelArea, Payload(8, 1), 1, 1), 0);
    // A descriptor whose data base does not follow its index.
    RecordArea bad = f.header.Record(kDescriptionArea);
    // The data must begin right after the index, at its start + 4 x capacity; 4 bytes off breaks
    // that rule. Refusing comes before any write, so the damage mark stays 0.
    bad.dataBase += 4;
    f.header.SetRecord(bad);
    EXPECT_EQ(Insert(kDescriptionArea, 8, 1, 1), 0);
    EXPECT_EQ(f.damaged, 0);
}

TEST_F(RecordAreaTest, ShiftOpenTextKeysMovesLiveKeysFromTheFirstCase) {
    MakeFile();
    // With no area there are no keys to move, which counts as success.
    EXPECT_EQ(ShiftOpenTextKeys(f, 1, 1), 1);  // no area 30 yet
    AddOpenTextArea(f, 10, 200);
    for (int k = 1; k <= 5; ++k)
        ASSERT_EQ(InsertAreaRecord(f, kOpenTextArea, Payload(6, k), k, k), 1);
    // Bound 0 lowers no keys, so case 5 keeps key 5 here and the shift below makes it 7. The
    // deleted record must keep its no-record key instead of being shifted to a false one.
    ASSERT_EQ(DeleteAreaRecord(f, kOpenTextArea, 4, 0), 1);
    ASSERT_EQ(ShiftOpenTextKeys(f, 3, 2), 1);
    const std::int32_t expected[] = {1, 2, 5, kNoRecord, 7};
    const auto heads = Heads(f, kOpenTextArea);
    ASSERT_EQ(heads.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(heads[i].key, expected[i]) << i;
    EXPECT_THAT(Violations(), IsEmpty());
}

TEST_F(RecordAreaTest, InitRecordAreaPutsTheWritePositionAfterTheLiveBytes) {
    RecordArea a;
    a.id = kLabelArea;
    // The data starts at 5100, after 25 entries of 4 bytes from 5000. The write position is 5100 +
    // 40 live bytes and the inclusive end is 5100 + 300 - 1; the id set beforehand must survive.
    InitRecordArea(a, 5000, 300, 40, 3, 25, 5100);
    EXPECT_EQ(a.writePos, 5140);
    EXPECT_EQ(a.end, 5399);
    EXPECT_EQ(a.dataSize, 300);
    EXPECT_EQ(a.id, kLabelArea);
    FixedArea b;
    InitFixedArea(b, 100, 250, 2, 25, 10);
    EXPECT_EQ(b.end, 349);
}

// Moves through chunks of a few bytes over overlapping ranges agree with memmove.
TEST_F(RecordAreaTest, ChunkedMovesHandleOverlapInBothDirections) {
    MakeFile();
    const std::int64_t base = kHeaderSize;
    // Offsets count from the end of the header. The moves overwrite the areas of the new file, so
    // the invariants are not looked at afterwards.
    struct Case {
        std::int64_t from, to, n;
        std::size_t chunk;
    };
    const std::vector<Case> cases = {
        {0, 5, 100, 7}, {5, 0, 100, 7}, {0, 300, 100, 16}, {10, 11, 1000, 1000}, {50, 3, 64, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from * 1000 + c.to);
        // 1400 bytes reach past the furthest byte a move touches, at 11 + 1000, so a write beyond
        // the target range shows as well.
        auto v = Payload(1400, 3);
        ASSERT_TRUE(f.file.WriteAt(base, v.data(), v.size()));
        // Direction matters when the ranges overlap. Moving 0 to 5 in chunks of 7 from the front
        // would write bytes 5 to 11 and destroy 7 to 11 before they were read, so upward moves
        // must start at the back, downward ones at the front.
        ASSERT_TRUE(MoveFileBytes(f, base + c.from, base + c.to, c.n, c.chunk));
        std::memmove(&v[c.to], &v[c.from], c.n);
        std::vector<std::uint8_t> got(v.size());
        ASSERT_TRUE(f.file.ReadAt(base, got.data(), got.size()));
        EXPECT_EQ(got, v);
    }
}

}  // namespace
}  // namespace tb::test
