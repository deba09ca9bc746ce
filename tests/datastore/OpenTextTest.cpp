// Open-ended texts: the area-30 life cycle of one slot, and old-version chains read with caps.
#include "CaseValueFixture.h"
#include "datastore/CaseLoc.h"
#include "datastore/CaseReaders.h"
#include "datastore/CaseWriters.h"
#include "datastore/OpenText.h"
#include "datastore/RecordAreaOps.h"
#include "datastore/StoreIo.h"

namespace tb::test {
namespace {

class OpenTextTest : public CaseValueTest {
protected:
    VarInfo info;

    void SetUp() override {
        MakeFile(6, 3);
        AddOpenTextArea(f, 6, 121);
        info = AddVariable(StorageKind::OpenText);
    }
    std::int32_t SlotEntry(std::int32_t p) {
        std::int32_t e = 0;
        EXPECT_TRUE(StoreReadI32(f, CaseLocEntryPosOf(p), e));
        return e;
    }
    std::int64_t CaseLocEntryPosOf(std::int32_t p) { return Entry(info.number) + 1 + 4 * (p - 1); }
    std::string Text(std::int32_t p) {
        std::string t = "junk";
        EXPECT_EQ(GetCaseText(f, info, p, t), 1);
        return t;
    }
};

// Append, replace, delete back to the no-text code: the slot follows its entry, the record
// carries the slot as key, and the area stays sound at every step.
TEST_F(OpenTextTest, ASlotsTextIsAppendedReplacedAndDeleted) {
    EXPECT_EQ(SlotEntry(4), -32763);
    EXPECT_EQ(Text(4), "");
    ASSERT_EQ(PutCaseText(f, info, 4, ""), 1);  // empty into empty: nothing happens
    EXPECT_EQ(f.header.Record(kOpenTextArea).count, 0);

    ASSERT_EQ(PutCaseText(f, info, 2, "first answer"), 1);
    ASSERT_EQ(PutCaseText(f, info, 4, "second"), 1);
    EXPECT_EQ(SlotEntry(2), 1);
    EXPECT_EQ(SlotEntry(4), 2);
    EXPECT_EQ(Text(2), "first answer");
    EXPECT_EQ(Text(4), "second");
    ExpectSound();

    const std::string longer(500, 'L');  // grows the data region
    ASSERT_EQ(PutCaseText(f, info, 2, longer), 1);
    EXPECT_EQ(SlotEntry(2), 1);
    EXPECT_EQ(Text(2), longer);
    AreaRecord rec;
    ASSERT_EQ(ReadAreaRecord(f, kOpenTextArea, 1, rec), 1);
    EXPECT_EQ(rec.key, 2);
    ExpectSound();

    ASSERT_EQ(PutCaseText(f, info, 2, ""), 1);
    EXPECT_EQ(SlotEntry(2), -32763);
    EXPECT_EQ(Text(2), "");
    EXPECT_EQ(ReadAreaRecord(f, kOpenTextArea, 1, rec), 0);  // the entry stays, empty
    EXPECT_EQ(f.header.Record(kOpenTextArea).count, 2);
    EXPECT_EQ(Text(4), "second");
    ASSERT_EQ(PutCaseText(f, info, 2, "again"), 1);
    EXPECT_EQ(SlotEntry(2), 3);
    EXPECT_EQ(Text(2), "again");
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    ExpectSound();
}

TEST_F(OpenTextTest, DamagedSlotsAreRefused) {
    ASSERT_EQ(PutCaseText(f, info, 1, "kept"), 1);
    ASSERT_TRUE(StoreWriteI32(f, CaseLocEntryPosOf(3), 7));  // names no entry
    std::string t = "junk";
    EXPECT_EQ(GetOpenText(f, info, 3, t), 0);
    EXPECT_EQ(t, "");
    EXPECT_EQ(reporter.Last(), kCaseDataDamagedMessage);
    EXPECT_EQ(PutCaseText(f, info, 3, "new"), 0);
    EXPECT_EQ(PutCaseText(f, info, 3, ""), 0);
    EXPECT_EQ(f.header.Record(kOpenTextArea).count, 1);
    EXPECT_EQ(GetOpenText(f, info, 7, t), 0);
    ASSERT_TRUE(StoreWriteI32(f, CaseLocEntryPosOf(3), -32763));
    EXPECT_EQ(Text(1), "kept");
    ExpectSound();
}

TEST_F(OpenTextTest, WithoutAreaThirtyNothingIsWritten) {
    MakeFile(6, 3);
    info = AddVariable(StorageKind::OpenText);
    EXPECT_EQ(PutCaseText(f, info, 1, "text"), 0);
    EXPECT_EQ(SlotEntry(1), -32763);
    EXPECT_EQ(Text(1), "");
    ExpectSound();
}

// Old-version chains: [i32 next position][i16 length][text], positions 1-based.
class OpenTextChainTest : public CaseValueTest {
protected:
    std::int64_t end = 0;
    void SetUp() override {
        MakeFile(6, 3);
        end = f.file.Size();
    }
    // Writes a block at offset `at` and returns its 1-based position.
    std::int32_t Block(std::int64_t at, std::int32_t next, const std::string& text) {
        return Block(at, next, text, static_cast<std::int16_t>(text.size()));
    }
    std::int32_t Block(std::int64_t at, std::int32_t next, const std::string& text,
                       std::int16_t length) {
        std::vector<std::uint8_t> b(6 + text.size());
        le::PutI32(b.data(), next);
        le::PutI16(b.data() + 4, length);
        std::copy(text.begin(), text.end(), b.begin() + 6);
        EXPECT_TRUE(f.file.WriteAt(at, b.data(), b.size()));
        return static_cast<std::int32_t>(at + 1);
    }
};

TEST_F(OpenTextChainTest, ChainsAreFollowedWithinTheirCaps) {
    std::string out;
    const std::int32_t third = Block(end + 200, 0, "end.");
    const std::int32_t second = Block(end + 100, third, "middle ");
    const std::int32_t first = Block(end, second, "Start ");
    EXPECT_EQ(ReadOpenTextChainV3(f, first, out), 1);
    EXPECT_EQ(out, "Start middle end.");
    EXPECT_EQ(ReadOpenTextChainV3(f, 0, out), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(ReadOpenTextChainV3(f, -32763, out), 1);
    EXPECT_EQ(out, "");

    // A chain of 3000 characters is cut at 2000.
    const std::string part(1000, 'a');
    const std::int32_t c = Block(end + 3200, 0, std::string(1000, 'c'));
    const std::int32_t b = Block(end + 2100, c, std::string(1000, 'b'));
    EXPECT_EQ(ReadOpenTextChainV3(f, Block(end + 1000, b, part), out), 1);
    EXPECT_EQ(out, part + std::string(1000, 'b'));

    // A cycle of empty blocks ends at the step cap; so does one of short blocks at the length
    // cap.
    const std::int32_t loop = Block(end + 5000, static_cast<std::int32_t>(end + 5001), "");
    EXPECT_EQ(ReadOpenTextChainV3(f, loop, out), 0);
    const std::int32_t spin = Block(end + 5100, static_cast<std::int32_t>(end + 5101), "ab");
    EXPECT_EQ(ReadOpenTextChainV3(f, spin, out), 1);
    EXPECT_EQ(out.size(), 2000u);

    // Blocks outside the file or with a negative length are damage; what came before is kept.
    const std::int32_t away = Block(end + 6000, 2'000'000'000, "kept");
    EXPECT_EQ(ReadOpenTextChainV3(f, away, out), 0);
    EXPECT_EQ(out, "kept");
    const std::int32_t longer = Block(end + 6100, 0, "xy", 30000);
    EXPECT_EQ(ReadOpenTextChainV3(f, longer, out), 0);
    const std::int32_t negative = Block(end + 6200, 0, "xy", -5);
    EXPECT_EQ(ReadOpenTextChainV3(f, negative, out), 0);
    EXPECT_EQ(ReadOpenTextChainV3(f, 10, out), 0);  // inside the header
    ExpectSound();
}

}  // namespace
}  // namespace tb::test
