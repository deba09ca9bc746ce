/*
 * Damages small sound files, or builds them at boundary values, and checks what CheckInvariants
 * and StructureProblem say about them. CheckInvariants yields a list that is searched for a
 * message containing the expected words; StructureProblem yields one string, empty for a file that
 * passes. The tests run through tables of cases and build a new file for every case, so that one
 * damage cannot carry over into the next. The sound state comes from the store's own insert,
 * allocate and free calls, while the damage is written straight over header fields, entries or
 * records.
 */
#include <functional>
#include <limits>

#include "StoreFixture.h"
#include "datastore/CasePool.h"
#include "datastore/CategoryLabels.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/Invariants.h"
#include "datastore/RecordAreaOps.h"
#include "datastore/StoreIo.h"
#include "datastore/StructureCheck.h"

namespace tb::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class InvariantsTest : public StoreTest {
protected:
    // Three 32-bit real variables of which the third was deleted: its block is on free list 3.
    void MakeTwoVarsAndAFreeBlock() {
        // Room for ten cases, which gives the 32-bit blocks their 40 bytes of values.
        MakeFile(10, 5);
        for (int v = 1; v <= 3; ++v) {
            VarRecord r;
            r.number = v;
            r.kind = 3;
            ASSERT_EQ(InsertVarRecord(f, r, v), 1);
            ASSERT_EQ(AllocCaseBlock(f, v, StorageKind::Float32, 0, BlockPlacement::Insert), 1);
            // The count is raised only once the descriptor and the case block of variable v both
            // exist. The removal below runs the other way: block, descriptor, then count.
            f.header.SetNumVars(static_cast<std::int16_t>(v));
        }
        ASSERT_EQ(FreeCaseBlock(f, 3, StorageKind::Float32, 1), 1);
        ASSERT_EQ(DeleteVarRecord(f, 3), 1);
        f.header.SetNumVars(2);
        // Both checkers must accept the starting state, free list included; otherwise a message
        // found later could not be put down to the damage.
        ASSERT_THAT(CheckInvariants(f), IsEmpty());
        ASSERT_EQ(StructureProblem(f), "");
    }
    // Gives the location stored for the case block of variable v. The tests also pass 0 and -1,
    // which reach two tables holding one float per case slot instead of a variable's values.
    std::int32_t Entry(int v) {
        std::int32_t L = 0;
        ReadCaseLocEntry(f, v, L);
        return L;
    }
    void SetEntry(int v, std::int32_t L) { StoreWriteI32(f, CaseLocEntryPos(f.header, v), L); }
    // Variable 1's descriptor given the kind and the width; its block stays as it was.
    void WidthOfKind(StorageKind kind, std::int32_t width) {
        // The whole record is read first and put back in place, so that the number at offset 0 and
        // the fields after the width survive. Only the kind at offset 4 and the width at offset 8
        // change.
        std::uint8_t raw[VarRecord::kBytes];
        ReadFixedRecord(f, kDescriptorArea, 1, raw);
        le::PutI32(raw + 4, static_cast<std::int32_t>(kind));
        le::PutI32(raw + 8, width);
        PutFixedRecord(f, kDescriptorArea, raw, 1);
    }
    // Variable 1 made a fixed-width text of the width, the file grown to 2^17 bytes.
    void TextWidthInALargeFile(std::int32_t width) {
        std::uint8_t raw[VarRecord::kBytes];
        ReadFixedRecord(f, kDescriptorArea, 1, raw);
        le::PutI32(raw + 4, static_cast<std::int32_t>(StorageKind::FixedText));
        le::PutI32(raw + 8, width);
        PutFixedRecord(f, kDescriptorArea, raw, 1);
        // Only the file length grows, to 131072 bytes; the variable's block is not enlarged. A
        // width such as 65537 is then smaller than the file, so comparing the width with the file
        // size alone would not catch it.
        ASSERT_TRUE(f.file.Resize(std::int64_t{1} << 17));
    }
};

// Each damage, done to a small sound file, must be named by the checker.
TEST_F(InvariantsTest, NameEachBrokenRule) {
    struct Case {
        const char* name;
        std::function<void(DataSetFile&)> damage;
        const char* expected;
    };
    // Builds a damage that copies the area's header entry, changes the copy and stores it back.
    // The id and the change are captured by value because the returned function runs later, in the
    // loop, when the arguments of this call are gone.
    auto editRecord = [](int id, auto&& change) {
        return [id, change](DataSetFile& f) {
            RecordArea a = f.header.Record(id);
            change(a);
            f.header.SetRecord(a);
        };
    };
    // Gives the position of index entry n, not its content: entry 1 lies at indexStart and entry 2
    // four bytes further on. The entry itself holds a record's offset from dataBase.
    auto entry = [](DataSetFile& f, int id, int n) {
        return f.header.Record(id).indexStart + 4 * (n - 1);
    };
    // The raw writes rely on the record layout: the key comes first and the length four bytes
    // after it, with the first record at dataBase. Writing 5 at dataBase therefore changes the key
    // of entry 1, and writing 1000 at dataBase + 4 makes the walk from record to record fail. An
    // entry of 3 points into the middle of the first record.
    const std::vector<Case> cases = {
        {"mirror", [](DataSetFile& f) { f.header.SetNamesStart(f.header.NamesStart() + 1); },
         "header 216"},
        {"id", [](DataSetFile& f) { le::PutI32(&f.header.bytes[2136 + 36], 12); }, "carries id 12"},
        {"fixed extent",
         [](DataSetFile& f) {
             // The end moves alone, so it no longer agrees with the start and the size of the
             // area.
             FixedArea a = f.header.Fixed(kLabelPoolArea);
             a.end += 1;
             f.header.SetFixed(a);
         },
         "fixed area 2: end"},
        {"overlap",
         [](DataSetFile& f) {
             // Start and end move together, which keeps the length, and the label pool start that
             // the header holds separately follows. Neither the extent rule nor the mirror rule is
             // broken by this, which leaves the overlap to be found.
             FixedArea a = f.header.Fixed(kLabelPoolArea);
             a.start -= 10;
             a.end -= 10;
             f.header.SetFixed(a);
             f.header.SetLabelPoolStart(a.start);
         },
         "overlaps area 10"},
        {"past the used end", [](DataSetFile& f) { f.header.SetUsedEnd(f.header.UsedEnd() - 10); },
         "past header 1504"},
        {"used end outside the file", [](DataSetFile& f) { f.header.SetUsedEnd(1 << 30); },
         "lies outside the file"},
        {"write position", editRecord(kLabelArea, [](RecordArea& a) { a.writePos = a.end + 1; }),
         "write position"},
        {"live bytes", editRecord(kLabelArea, [](RecordArea& a) { a.liveBytes -= 8; }),
         "live records hold"},
        {"record length",
         [](DataSetFile& f) { StoreWriteI32(f, f.header.Record(kLabelArea).dataBase + 4, 1000); },
         "record walk fails"},
        {"entry into a record",
         [&](DataSetFile& f) { StoreWriteI32(f, entry(f, kLabelArea, 2), 3); },
         "entry 2 = 3 points at no record"},
        {"entry on a deleted record",
         [&](DataSetFile& f) {
             // Entry 1 is left as it is, and the key of the record it points at is overwritten
             // with kNoRecord, the mark of a deleted record. The last case does the reverse: the
             // record stays live and its entry is cleared.
             std::int32_t rel = 0;
             ReadAreaEntry(f, kLabelArea, 1, rel);
             StoreWriteI32(f, f.header.Record(kLabelArea).dataBase + rel, kNoRecord);
         },
         "points at a deleted record"},
        {"key", [](DataSetFile& f) { StoreWriteI32(f, f.header.Record(kLabelArea).dataBase, 5); },
         "record of entry 1 has key 5"},
        {"unreferenced record",
         [&](DataSetFile& f) { StoreWriteI32(f, entry(f, kLabelArea, 2), kNoRecord); },
         "has no entry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFile();
        for (int n = 1; n <= 2; ++n)
            ASSERT_EQ(InsertAreaRecord(f, kLabelArea, Payload(8, n), n, n), 1);
        // Two live records of 8 payload bytes, with keys 1 and 2, must pass before the damage is
        // done.
        ASSERT_THAT(CheckInvariants(f), IsEmpty());
        c.damage(f);
        // One damage may break several rules at once, so the expected message only has to be among
        // those returned.
        EXPECT_THAT(CheckInvariants(f), Contains(HasSubstr(c.expected)));
    }
}

// The same for the case-data pool, on a file with two 32-bit variables and one freed block.
TEST_F(InvariantsTest, NameEachBrokenPoolRule) {
    struct Case {
        const char* name;
        std::function<void(DataSetFile&)> damage;
        const char* expected;
    };
    // The position of a variable's entry in the file, for overwriting it; the next lambda reads
    // the location stored there.
    auto entryPos = [](DataSetFile& f, int v) { return CaseLocEntryPos(f.header, v); };
    auto entry = [](DataSetFile& f, int v) {
        std::int32_t L = 0;
        ReadCaseLocEntry(f, v, L);
        return L;
    };
    const std::vector<Case> cases = {
        {"shared block", [&](DataSetFile& f) { StoreWriteI32(f, entryPos(f, 2), entry(f, 1)); },
         "overlaps"},
        {"no block", [&](DataSetFile& f) { StoreWriteI32(f, entryPos(f, 1), kNoRecord); },
         "variable 1 has no case block"},
        {"block past the fill mark",
         [](DataSetFile& f) { f.header.SetFillMark(f.header.FillMark() - 100); },
         "outside the used pool"},
        {"free list cycle",
         [](DataSetFile& f) {
             // A free block keeps the link to the next one at its first byte, one before the
             // location that the list head holds. Storing the head there makes the block its own
             // successor, the shortest possible cycle.
             const std::int32_t head = f.header.FreeListHead(3);
             StoreWriteI32(f, head - 1, head);
         },
         "runs in a cycle"},
        {"free block in use", [&](DataSetFile& f) { f.header.SetFreeListHead(3, entry(f, 1)); },
         "overlaps"},
        {"slot twice",
         [&](DataSetFile& f) {
             // Slot numbers are kept as floats. The write lands 4 bytes into the table, on its
             // second element, so slot 1 stands in both the first and the second place. The file's
             // blockBuffer merely serves as scratch space.
             le::PutF32(reinterpret_cast<std::uint8_t*>(&f.blockBuffer[0]), 1.0f);
             f.file.WriteAt(entry(f, -1) + 4, f.blockBuffer.data(), 4);
         },
         "slot 1 appears twice"},
        {"free slots", [](DataSetFile& f) { f.header.SetFreeSlots(1); }, "free slots marked"},
        {"the last case's slot marked free",
         [&](DataSetFile& f) {
             // With five cases, the fifth is the last one that counts. Its element lies 4 * 4 = 16
             // bytes into table 0, and marking it free contradicts the case count.
             f.header.SetNumCases(5);  // in slots 1 ... 5
             le::PutF32(reinterpret_cast<std::uint8_t*>(&f.blockBuffer[0]), kFreeSlot);
             f.file.WriteAt(entry(f, 0) + 4 * 4, f.blockBuffer.data(), 4);
         },
         "slot 5 of case 5 is marked free"},
        {"half capacity", [](DataSetFile& f) { f.header.SetHalfCapacity(7); }, "header 240"},
        {"free-list head of the lowest i32",
         [](DataSetFile& f) {
             // A free block starts at head - 1, and for this value the subtraction does not fit in
             // an i32. The head has to be reported as outside the pool all the same.
             f.header.SetFreeListHead(3, std::numeric_limits<std::int32_t>::min());
         },
         "outside the used pool"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeTwoVarsAndAFreeBlock();
        c.damage(f);
        EXPECT_THAT(CheckInvariants(f), Contains(HasSubstr(c.expected)));
    }
}

// The check made at open names each damage that would let a write land in other data, and
// passes the file the store's own operations leave (a freed block on its list included).
TEST_F(InvariantsTest, StructureCheckNamesEachDamageThatLetsWritesCollide) {
    // The damage takes no file here: the lambdas capture the fixture and work on its f through
    // Entry, SetEntry and the width helpers.
    struct Case {
        const char* name;
        std::function<void()> damage;
        const char* expected;
    };
    const std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
    // Blocks of variables 1 and 2 are 42 bytes long and lie back to back. Moving entry 2 to
    // Entry(1) + 7 makes them share 35 bytes, and a fill mark of Entry(2) + 3 cuts through block 2
    // while leaving block 1 whole. A shared entry is the extreme case, in which both blocks
    // coincide.
    const std::vector<Case> cases = {
        {"shared block", [&] { SetEntry(2, Entry(1)); }, "blocks of variable 1 and variable 2"},
        {"entry inside another block", [&] { SetEntry(2, Entry(1) + 7); }, "overlap"},
        {"entry before the pool", [&] { SetEntry(1, kLowest); }, "variable 1 lies outside"},
        {"case-order table shared", [&] { SetEntry(0, Entry(-1)); }, "case-order table"},
        {"fill mark into live blocks", [&] { f.header.SetFillMark(Entry(2) + 3); },
         "variable 2 lies outside the used pool"},
        {"free-list head on a live block", [&] { f.header.SetFreeListHead(3, Entry(1)); },
         "free list 3"},
        {"free-list head of the lowest i32", [&] { f.header.SetFreeListHead(0, kLowest); },
         "free list 0 lies outside"},
        {"free list in a cycle",
         [&] { StoreWriteI32(f, f.header.FreeListHead(3) - 1, f.header.FreeListHead(3)); },
         "free list 3 does not end"},
        {"free list into a live block",
         [&] { StoreWriteI32(f, f.header.FreeListHead(3) - 1, Entry(2)); }, "free list 3"},
        {"descriptor number",
         [&] {
             // The number is the first field of a descriptor and must equal the record's place.
             // Here record 2 claims to be variable 1; the put stores the bytes as given and does
             // not renumber.
             std::uint8_t raw[VarRecord::kBytes];
             ReadFixedRecord(f, kDescriptorArea, 2, raw);
             le::PutI32(raw, 1);
             PutFixedRecord(f, kDescriptorArea, raw, 2);
         },
         "descriptor of variable 2 carries number 1"},
        {"unknown kind",
         [&] {
             // The kind is the second field, at offset 4. The block and its entry stay valid, so
             // only the kind gives the damage away.
             std::uint8_t raw[VarRecord::kBytes];
             ReadFixedRecord(f, kDescriptorArea, 1, raw);
             le::PutI32(raw + 4, 12);
             PutFixedRecord(f, kDescriptorArea, raw, 1);
         },
         "storage kind 12"},
        {"half capacity", [&] { f.header.SetHalfCapacity(7); }, "header 240"},
        // Text widths beyond 16 bits: values are read with the low 16 bits, so in a file large
        // enough to hold the width only those bits betray it (read as 1, 0 and -32768).
        {"width 2^16 + 1 in a large file", [&] { TextWidthInALargeFile(65537); },
         "variable 1 has width 65537 in a file of 131072 bytes"},
        {"width 2^16 in a large file", [&] { TextWidthInALargeFile(65536); },
         "variable 1 has width 65536 in a file of 131072 bytes"},
        {"width 2^15 in a large file", [&] { TextWidthInALargeFile(32768); },
         "variable 1 has width 32768 in a file of 131072 bytes"},
        {"width past the file's size", [&] { TextWidthInALargeFile(131073); },
         "variable 1 has width 131073 in a file of 131072 bytes"},
        // A text of no character: its values cannot be read, whatever kind of text it is.
        {"text of width 0", [&] { TextWidthInALargeFile(0); },
         "variable 1 has width 0 in a file of 131072 bytes"},
        {"date of width 0", [&] { WidthOfKind(StorageKind::DateText, 0); },
         "variable 1 has width 0 in a file of "},
        {"multiple response of width 0", [&] { WidthOfKind(StorageKind::MultiResponse, 0); },
         "variable 1 has width 0 in a file of "},
        {"areas overlap",
         [&] {
             // Both ends move down by 8 bytes, so the area keeps its length and runs into what
             // lies before it.
             FixedArea names = f.header.Fixed(kNamesArea);
             names.start -= 8;
             names.end -= 8;
             f.header.SetFixed(names);
         },
         "overlap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeTwoVarsAndAFreeBlock();
        c.damage();
        // StructureProblem returns a single text, so the expected words must be in the very
        // problem it reports and not just somewhere in a list.
        EXPECT_THAT(StructureProblem(f), HasSubstr(c.expected));
    }
}

// Each kind of text at the boundaries of its width, its block made by the store for that width:
// from one character to the widest the 16 bits values are read with carry, the check passes;
// no character, or one past those bits, is named.
TEST_F(InvariantsTest, StructureCheckTakesTextWidthsFromOneToTheWidest16Bits) {
    struct Case {
        std::int32_t width;
        const char* expected;  // the start of the problem; empty when the file passes
    };
    const std::vector<Case> cases = {
        {0, "variable 3 has width 0 in a file of "},
        {1, ""},
        {32767, ""},
        {32768, "variable 3 has width 32768 in a file of "},
    };
    // The three kinds are run through the same four widths, twelve files in all, since the limits
    // must not depend on which kind of text it is.
    for (const StorageKind kind :
         {StorageKind::MultiResponse, StorageKind::DateText, StorageKind::FixedText}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("kind " + std::to_string(static_cast<int>(kind)) + ", width " +
                         std::to_string(c.width));
            // Variable 3 was deleted in this setup, so number 3 is the next free place and its
            // insertion is an append.
            MakeTwoVarsAndAFreeBlock();
            VarRecord r;
            r.number = 3;
            r.kind = static_cast<std::int32_t>(kind);
            r.width = c.width;
            ASSERT_EQ(InsertVarRecord(f, r, 3), 1);
            // The block is allocated for the very width in the descriptor. At 32768 the refusal
            // therefore comes from the width, one above the largest signed 16-bit value 32767, and
            // not from a block that is too small.
            ASSERT_EQ(AllocCaseBlock(f, 3, kind, c.width, BlockPlacement::Insert), 1);
            f.header.SetNumVars(3);
            // WriteHeader reports success with 0, unlike the record and block calls above, which
            // return 1.
            ASSERT_EQ(f.WriteHeader(), 0);
            const std::string problem = StructureProblem(f);
            // The expected text stops before the file size, which depends on the block just
            // allocated, so only the start is compared: rfind from position 0 can match nowhere
            // but at the front. An empty expectation would match any text that way and is compared
            // for equality instead.
            if (*c.expected == '\0')
                EXPECT_EQ(problem, "");
            else
                EXPECT_EQ(problem.rfind(c.expected, 0), 0u) << problem;
        }
    }
}

// At the boundary: a block of ten 4-byte floats spans the 42 bytes from one before its entry
// to 40 after it, and the store lays blocks back to back. Touching passes; one byte of overlap
// is named.
TEST_F(InvariantsTest, StructureCheckBlocksThatTouchPassAndOneByteOfOverlapIsNamed) {
    struct Case {
        const char* name;
        std::int32_t shift;  // of block 2's entry
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"touching", 0, ""},
        {"one byte of overlap", -1, "the blocks of variable 1 and variable 2 overlap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeTwoVarsAndAFreeBlock();
        // The 42 bytes are 40 of values and one more at either end. Block 1 ends at Entry(1) + 40
        // and block 2 begins at Entry(2) - 1 = Entry(1) + 41, the very next byte.
        ASSERT_EQ(Entry(2) - Entry(1), 42);
        // With a shift of -1, block 2 begins at Entry(1) + 40, which is the last byte of block 1.
        SetEntry(2, Entry(2) + c.shift);
        EXPECT_EQ(StructureProblem(f), c.expected);
    }
}

// Counts of the label pool and the long-label area set below what the variables use: the next
// labelled variable would overwrite their labels, so the check names the damage.
TEST_F(InvariantsTest, StructureCheckNamesLabelCountsBelowWhatIsInUse) {
    // Gives variable 1 three short and three long labels for the values 1 to 3, the range its
    // minimum and maximum span. The same r goes through both calls, short labels first.
    const auto label = [&] {
        VarRecord r;
        r.number = 1;
        r.kind = 3;
        r.minimum = 1;
        r.maximum = 3;
        const std::vector<float> values{1, 2, 3};
        const std::vector<std::string> texts{"One", "Two", "Three"};
        ASSERT_EQ(PutCategoryLabels(f, r, false, values, texts), 1);
        const std::vector<std::string> longTexts{"The first", "The second", "The third"};
        ASSERT_EQ(PutLongCategoryLabels(f, r, false, values, longTexts), 1);
    };
    // Changes a copy of the area's header entry and stores it back at once, unlike editRecord
    // above, which returns a function for later. That is why the cases wrap the call in a lambda
    // of their own: it must not run before the labels exist.
    const auto fixed = [&](int id, auto&& change) {
        FixedArea a = f.header.Fixed(id);
        change(a);
        f.header.SetFixed(a);
    };
    const auto record = [&](int id, auto&& change) {
        RecordArea a = f.header.Record(id);
        change(a);
        f.header.SetRecord(a);
    };
    struct Case {
        const char* name;
        std::function<void()> damage;
        const char* expected;  // "" for a sound file
    };
    // The counts are lowered to just below a label in use. With 1 short label in use, label 2 is
    // the first one out of range, with 0 it is label 1, and a long-label count of 2 leaves out
    // label 3. The other cases go one past the capacity, or one byte before the data. The first
    // case does no damage and shows that the labelled file passes.
    const std::vector<Case> cases = {
        {"labelled and sound", [] {}, ""},
        {"short labels in use lowered",
         [&] { fixed(kLabelPoolArea, [](FixedArea& a) { a.inUse = 1; }); },
         "variable 1 names short label 2 of a label pool with 1 in use"},
        {"short labels in use zero",
         [&] { fixed(kLabelPoolArea, [](FixedArea& a) { a.inUse = 0; }); },
         "names short label 1 of a label pool with 0 in use"},
        {"short labels in use past the room",
         [&] { fixed(kLabelPoolArea, [](FixedArea& a) { a.inUse = a.capacity + 1; }); },
         "fixed area 2 has"},
        {"long labels counted too few",
         [&] { record(kLongLabelTextArea, [](RecordArea& a) { a.count = 2; }); },
         "variable 1 names long label 3 of 2"},
        {"long-label entries past the index",
         [&] { record(kLongLabelTextArea, [](RecordArea& a) { a.count = a.capacity + 1; }); },
         "area 20 has"},
        {"long-label write position before the data",
         [&] { record(kLongLabelTextArea, [](RecordArea& a) { a.writePos = a.dataBase - 1; }); },
         "area 20 has its write position outside its data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeTwoVarsAndAFreeBlock();
        // Labels go in before the soundness check, so that a complaint after the damage cannot
        // stem from the labelling itself.
        label();
        ASSERT_EQ(StructureProblem(f), "");
        c.damage();
        // HasSubstr with an empty text matches any string, so the undamaged case needs the exact
        // comparison.
        if (*c.expected == 0)
            EXPECT_EQ(StructureProblem(f), "");
        else
            EXPECT_THAT(StructureProblem(f), HasSubstr(c.expected));
    }
}

}  // namespace
}  // namespace tb::test
