/*
 * Builds stores with variables in them by calling the low-level area functions directly, so that
 * readers can be tested without the variable writer. AddVar puts a variable into every
 * per-variable area and raises the variable count last; the label and phrase helpers then attach
 * texts to a variable that exists. The helpers that change areas also write the header, which the
 * area calls leave to their caller. PokeI32 and RecordPos work together to alter a stored record
 * in place.
 */
#include "VarsFixture.h"

#include <cstdlib>
#include <filesystem>

#include "datastore/CasePool.h"
#include "datastore/CategoryLabels.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/RecordAreaCreate.h"
#include "datastore/RecordAreaOps.h"
#include "datastore/StoreIo.h"
#include "datastore/VarTexts.h"
#include "platform/Text.h"

namespace tb::test {

VarRecord CodedRecord(float min, float max) {
    VarRecord r;
    r.kind = static_cast<int>(StorageKind::Code8);
    r.minimum = min;
    r.maximum = max;
    r.rangeCheck = 1;
    return r;
}

// Stores each text as a record of its own with key n, then gives variable n a list of 8-byte
// pairs, each a float position and an i32 entry number. Three phrases in an empty text area give
// the pairs (1, 1), (2, 2) and (3, 3).
void PutPhrases(DataSetFile& f, int n, int listArea, int textArea, int bytes,
                const std::vector<std::string>& texts) {
    if (!f.header.Record(listArea).Exists()) {
        ASSERT_EQ(CreateRecordArea(f, listArea, textArea), 1);
    }
    std::vector<std::uint8_t> pairs;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        std::vector<std::uint8_t> rec(static_cast<std::size_t>(bytes), 0);
        // A text of the full record size leaves no NUL: the reader must stop on its own.
        std::copy_n(texts[k].begin(), std::min(texts[k].size(), rec.size()), rec.begin());
        // The count is read again for each text, since every insertion raises it.
        const std::int32_t entry = f.header.Record(textArea).count + 1;
        ASSERT_EQ(InsertAreaRecord(f, textArea, rec, entry, n), 1);
        std::uint8_t pair[8];
        le::PutF32(pair, static_cast<float>(k + 1));
        le::PutI32(pair + 4, entry);
        pairs.insert(pairs.end(), pair, pair + 8);
    }
    ASSERT_EQ(ReplaceAreaRecord(f, listArea, pairs, n, n), 1);
    ASSERT_EQ(f.WriteHeader(), 0);
}

void SaveSeedIfAsked(DataSetFile& f, const std::string& name) {
    const char* folder = std::getenv("TABULOR_WRITE_SEEDS");
    // An unset and an empty variable both mean that no seed is wanted.
    if (!folder || !*folder) return;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(f.file.Size()));
    ASSERT_TRUE(f.file.ReadAt(0, bytes.data(), bytes.size()));
    BinFile out;
    ASSERT_TRUE(out.Open(std::filesystem::path(folder) / name, BinFile::Mode::Truncate));
    ASSERT_TRUE(out.WriteAt(0, bytes.data(), bytes.size()));
}

// Every area must get its entry at the same number n, or the later variables would be paired with
// their neighbours' data. With three variables and n = 2, the old 2 and 3 become 3 and 4. Failures
// use EXPECT, because ASSERT cannot be used in a function that returns a value.
int VarsTest::AddVar(const std::string& name, VarRecord rec, const std::string& description,
                     int n) {
    const int count = f.header.NumVars();
    if (n == 0) n = count + 1;
    rec.number = n;
    const std::string padded = PadTo(name, kNameLength);
    const std::vector<std::uint8_t> nameBytes(padded.begin(), padded.end());
    std::vector<std::uint8_t> text(description.begin(), description.end());
    // An empty description is stored as an empty record, without even the NUL.
    if (!text.empty()) text.push_back(0);
    // Texts with a key of n or more move up by one, so that they stay with their variables.
    EXPECT_EQ(ShiftVarTextKeys(f, n, +1), 1);
    EXPECT_EQ(InsertFixedRecord(f, kNamesArea, nameBytes, n), 1);
    EXPECT_EQ(InsertVarRecord(f, rec, n), 1);
    EXPECT_EQ(
        AllocCaseBlock(f, n, static_cast<StorageKind>(rec.kind), rec.width, BlockPlacement::Insert),
        1);
    // These areas may not exist yet. Those that do get an empty entry, which keeps entry number
    // and variable number equal.
    for (int area : {kLabelArea, kLongLabelPairArea, kRecodeArea, kPhraseArea, kShortPhraseArea})
        if (f.header.Record(area).Exists()) {
            EXPECT_EQ(InsertAreaRecord(f, area, {}, n, n), 1) << "area " << area;
        }
    EXPECT_EQ(InsertAreaRecord(f, kDescriptionArea, text, n, n), 1);
    f.header.SetNumVars(static_cast<std::int16_t>(count + 1));
    EXPECT_EQ(f.WriteHeader(), 0);
    return n;
}

VarInfo VarsTest::Info(int n) {
    VarInfo info;
    EXPECT_EQ(GetVarInfo(f, info, n), 0);
    return info;
}

VarRecord VarsTest::Record(int n) {
    VarInfo info;
    VarRecord rec;
    EXPECT_EQ(GetVarRecord(f, info, rec, n), 0);
    return rec;
}

void VarsTest::PutLabels(int n, const std::vector<float>& values,
                         const std::vector<std::string>& labels, bool replace) {
    VarRecord rec = Record(n);
    ASSERT_EQ(PutCategoryLabels(f, rec, replace, values, labels), 1);
    ASSERT_EQ(f.WriteHeader(), 0);
}

void VarsTest::PutLongLabels(int n, const std::vector<float>& values,
                             const std::vector<std::string>& texts, bool replace) {
    ASSERT_EQ(PutLongCategoryLabels(f, Record(n), replace, values, texts), 1);
    ASSERT_EQ(f.WriteHeader(), 0);
}

void VarsTest::PokeI32(std::int64_t offset, std::int32_t value) {
    ASSERT_TRUE(StoreWriteI32(f, offset, value));
}

// An area entry holds an offset relative to the area's data base: base 5000 and entry 120 give
// file offset 5120. The entry must have a record, since kNoRecord is not an offset.
std::int64_t VarsTest::RecordPos(int areaId, int n) {
    std::int32_t rel = kNoRecord;
    EXPECT_EQ(ReadAreaEntry(f, areaId, n, rel), 1);
    EXPECT_NE(rel, kNoRecord);
    return static_cast<std::int64_t>(f.header.Record(areaId).dataBase) + rel;
}

}  // namespace tb::test
