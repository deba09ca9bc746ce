#include "StoreFixture.h"

#include "datastore/Invariants.h"
#include "datastore/StoreIo.h"

namespace tb::test {

void StoreTest::MakeFile(int cases, int vars, bool fixedLayout) {
    f.Init();
    f.header.SetCaseCapacity(cases);
    f.header.SetVarCapacity(static_cast<std::int16_t>(vars));
    f.header.SetFixedLayout(fixedLayout ? 1 : 0);
    ASSERT_EQ(f.CreateWorkFile(), 0);
    ASSERT_EQ(f.LayOutNewFile(), 0);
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
