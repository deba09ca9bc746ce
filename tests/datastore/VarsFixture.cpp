#include "VarsFixture.h"

#include "datastore/CasePool.h"
#include "datastore/CategoryLabels.h"
#include "datastore/FixedAreaOps.h"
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

int VarsTest::AddVar(const std::string& name, VarRecord rec, const std::string& description,
                     int n) {
    const int count = f.header.NumVars();
    if (n == 0) n = count + 1;
    rec.number = n;
    const std::string padded = PadTo(name, kNameLength);
    const std::vector<std::uint8_t> nameBytes(padded.begin(), padded.end());
    std::vector<std::uint8_t> text(description.begin(), description.end());
    if (!text.empty()) text.push_back(0);
    EXPECT_EQ(ShiftVarTextKeys(f, n, +1), 1);
    EXPECT_EQ(InsertFixedRecord(f, kNamesArea, nameBytes, n), 1);
    EXPECT_EQ(InsertVarRecord(f, rec, n), 1);
    EXPECT_EQ(AllocCaseBlock(f, n, static_cast<StorageKind>(rec.kind), rec.width,
                             BlockPlacement::Insert),
              1);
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

std::int64_t VarsTest::RecordPos(int areaId, int n) {
    std::int32_t rel = kNoRecord;
    EXPECT_EQ(ReadAreaEntry(f, areaId, n, rel), 1);
    EXPECT_NE(rel, kNoRecord);
    return static_cast<std::int64_t>(f.header.Record(areaId).dataBase) + rel;
}

}  // namespace tb::test
