#include "StoreFixture.h"

#include "datastore/Invariants.h"
#include "datastore/StoreIo.h"

namespace tb::test {

namespace {
// Lays out the areas of a new file in their file order: pool, case-location table, names,
// descriptors, area 10, label pool, areas 14, 15, 11 and 20.
void LayOut(DataSetFile& f, int C, int V) {
    DataSetHeader& h = f.header;
    h.SetCaseCapacity(C);
    h.SetVarCapacity(static_cast<std::int16_t>(V));
    h.SetHalfCapacity((C + 1) / 2);
    h.SetPoolStart(kPoolStart);
    h.SetFillMark(kPoolStart);
    const std::int32_t P = V * (3 * C + 8) + kPoolStart;
    FixedArea fa = h.Fixed(kCaseDataArea);
    InitFixedArea(fa, kPoolStart, P + 4 * V + 11 - kPoolStart + 1, 0, V, 4);
    h.SetFixed(fa);
    std::vector<std::uint8_t> table(4 * (V + 3));
    for (int i = 0; i < V + 3; ++i) le::PutI32(&table[4 * i], kNoRecord);
    ASSERT_TRUE(f.file.WriteAt(P - 1, table.data(), table.size()));
    h.SetCaseLocBase(P + 8);
    std::int32_t next = fa.end + 1;
    auto fixed = [&](int id, int cap, int elem) {
        FixedArea a = h.Fixed(id);
        InitFixedArea(a, next, cap * elem, 0, cap, elem);
        h.SetFixed(a);
        next = a.end + 1;
    };
    auto record = [&](int id, int data) {
        RecordArea a = h.Record(id);
        InitRecordArea(a, next, data, 0, 0, V, next + 4 * V);
        h.SetRecord(a);
        std::vector<std::uint8_t> idx(4 * V);
        for (int i = 0; i < V; ++i) le::PutI32(&idx[4 * i], kNoRecord);
        ASSERT_TRUE(f.file.WriteAt(next, idx.data(), idx.size()));
        next = a.end + 1;
    };
    fixed(kNamesArea, V, 10);
    fixed(kDescriptorArea, V, 76);
    record(kLabelArea, 30 * V);
    fixed(kLabelPoolArea, 100, 10);
    record(kDescriptionArea, 90 * V);
    record(kRecodeArea, 30 * V);
    record(kLongLabelPairArea, 30 * V);
    record(kLongLabelTextArea, 16 * V + 1);
    h.SetNamesStart(h.Fixed(kNamesArea).start);
    h.SetDescriptorsStart(h.Fixed(kDescriptorArea).start);
    h.SetLabelPoolStart(h.Fixed(kLabelPoolArea).start);
    h.SetUsedEnd(next - 1);
    ASSERT_TRUE(StoreWriteI32(f, h.UsedEnd(), kEndMarkerNew));
    ASSERT_EQ(f.WriteHeader(), 0);
}
}  // namespace

void StoreTest::MakeFile(int cases, int vars, bool fixedLayout) {
    f.Init();
    ASSERT_TRUE(f.file.Open(dir / "work.tb4", BinFile::Mode::Truncate));
    f.header.SetFixedLayout(fixedLayout ? 1 : 0);
    LayOut(f, cases, vars);
}

std::vector<std::uint8_t> StoreTest::FileBytes() {
    std::vector<std::uint8_t> v(static_cast<std::size_t>(f.file.Size()));
    EXPECT_TRUE(f.file.ReadAt(0, v.data(), v.size()));
    return v;
}

std::int32_t StoreTest::I32At(std::int64_t off) {
    std::int32_t v = 0;
    EXPECT_TRUE(StoreReadI32(f, off, v)) << off;
    return v;
}

std::vector<std::string> StoreTest::Violations() {
    return CheckInvariants(f);
}

void AddOpenTextArea(DataSetFile& f, int capacity, int dataSize) {
    RecordArea a = f.header.Record(kOpenTextArea);
    const std::int32_t start = f.header.UsedEnd() + 1;
    InitRecordArea(a, start, dataSize, 0, 0, capacity, start + 4 * capacity);
    f.header.SetRecord(a);
    f.header.SetUsedEnd(a.end);
    ASSERT_TRUE(StoreWriteI32(f, a.end, kEndMarkerGrowth));
    ASSERT_EQ(f.WriteHeader(), 0);
}

std::vector<std::uint8_t> Payload(int n, int seed) {
    std::vector<std::uint8_t> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(seed * 31 + i * 7 + (i >> 8));
    return v;
}

}  // namespace tb::test
