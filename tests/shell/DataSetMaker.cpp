/*
 * Builds small data sets through the store's own writers, and reads or patches the bytes that
 * result. A data set grows in a work file: capacities and layout come first, then each variable
 * with its values, then the counts, and the finished bytes are put at the target path. Values are
 * computed from variable and slot numbers, so a test can predict them without keeping a copy. The
 * patch helpers bypass the store and rewrite the whole file.
 */
#include "DataSetMaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "datastore/CasePool.h"
#include "datastore/CaseWriters.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/Invariants.h"
#include "datastore/StoreIo.h"
#include "datastore/VarWriter.h"
#include "platform/ReplaceFile.h"

namespace fs = std::filesystem;

namespace tb::test {

namespace {

// Writes slots 1 to `cases` straight into the variable's block, whose first byte is at L + 1. Slot
// 3 of a Float32 variable therefore starts at L + 9.
void FillValues(DataSetFile& f, int n, const VarSpec& v, int cases) {
    std::int32_t L = 0;
    ASSERT_EQ(ReadCaseLocEntry(f, n, L), 1);
    for (int p = 1; p <= cases; ++p) {
        std::uint8_t raw[8] = {};
        std::vector<std::uint8_t> text;
        switch (v.kind) {
            case StorageKind::Float32:
                le::PutF32(raw, ValueOf(n, p));
                ASSERT_TRUE(StoreWrite(f, L + 1 + 4 * (p - 1), raw, 4));
                break;
            case StorageKind::Float64:
                le::PutF64(raw, ValueOf(n, p));
                ASSERT_TRUE(StoreWrite(f, L + 1 + 8 * (p - 1), raw, 8));
                break;
            case StorageKind::Code8:
                raw[0] = static_cast<std::uint8_t>(p);
                ASSERT_TRUE(StoreWrite(f, L + 1 + (p - 1), raw, 1));
                break;
            case StorageKind::FixedText:
                // Slot 1 is filled with 'B', slot 2 with 'C'; with width 3, slot 2 starts at L +
                // 4.
                text.assign(static_cast<std::size_t>(v.width), static_cast<std::uint8_t>('A' + p));
                ASSERT_TRUE(StoreWrite(f, L + 1 + v.width * (p - 1), text.data(), text.size()));
                break;
            // Variables of other kinds are created, but no values are written for them.
            default:
                break;
        }
    }
}

void AddVariable(DataSetFile& f, int n, const VarSpec& v, int cases) {
    tb::VarSpec def;
    def.record.number = n;
    def.record.kind = static_cast<std::int32_t>(v.kind);
    def.record.width = v.width;
    // The codes written are the slot numbers, so they stay within this range for up to 200 cases.
    if (v.kind == StorageKind::Code8) def.record.minimum = 1, def.record.maximum = 200;
    def.name = v.name;
    ASSERT_EQ(PutVariable(f, def), 1);
    FillValues(f, n, v, cases);
}

}  // namespace

float ValueOf(int n, int p) {
    // Variable 2, slot 3 gives 203. Values differ between variables for slots 1 to 100; slot 101
    // of variable 1 would equal slot 1 of variable 2.
    return static_cast<float>(n * 100 + p);
}

void MakeDataSet(const fs::path& path, const DataSetShape& def) {
    DataSetFile f;
    f.Init();
    f.header.SetCaseCapacity(def.caseCapacity);
    f.header.SetVarCapacity(def.varCapacity);
    ASSERT_EQ(f.CreateWorkFile(), 0);
    ASSERT_EQ(f.LayOutNewFile(), 0);
    for (std::size_t i = 0; i < def.vars.size(); ++i)
        AddVariable(f, static_cast<int>(i + 1), def.vars[i], def.cases);
    f.header.SetNumCases(def.cases);
    f.header.SetVersion(def.version);
    ASSERT_EQ(f.WriteHeader(), 0);
    // A broken invariant is reported without stopping, so the file is still written.
    EXPECT_EQ(CheckInvariants(f), std::vector<std::string>());
    ASSERT_TRUE(ReplaceFileFrom(path, f.file));
    const fs::path work = f.workFileName;
    f.file.Close();
    fs::remove(work);
}

float ReadFloat(DataSetFile& f, int var, int p) {
    std::int32_t L = 0;
    // EXPECT is used because ASSERT cannot return from a function that yields a value.
    EXPECT_EQ(ReadCaseLocEntry(f, var, L), 1);
    std::uint8_t raw[4] = {};
    EXPECT_TRUE(StoreRead(f, L + 1 + 4 * (p - 1), raw, 4));
    return le::F32(raw);
}

void WriteFloat(DataSetFile& f, int var, int p, float value) {
    VarInfo info;
    ASSERT_EQ(GetVarInfo(f, info, var), 0);
    ASSERT_EQ(PutCaseValue(f, info, p, value), 1);
}

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    // A file that cannot be opened reads as empty.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void PatchI32(const fs::path& path, std::int64_t offset, std::int32_t value) {
    std::vector<std::uint8_t> bytes = ReadBytes(path);
    // Checked before the write, so a patch beyond the end leaves the file untouched.
    ASSERT_LE(offset + 4, static_cast<std::int64_t>(bytes.size()));
    le::PutI32(&bytes[offset], value);
    WriteBytes(path, bytes);
}

void PatchF32(const fs::path& path, std::int64_t offset, float value) {
    std::vector<std::uint8_t> bytes = ReadBytes(path);
    ASSERT_LE(offset + 4, static_cast<std::int64_t>(bytes.size()));
    le::PutF32(&bytes[offset], value);
    WriteBytes(path, bytes);
}

std::int32_t I32At(const std::vector<std::uint8_t>& bytes, std::int64_t offset) {
    return le::I32(&bytes[offset]);
}

std::int64_t TablePos(const std::vector<std::uint8_t>& bytes, int entry) {
    // Follows the position stored at byte 224, then returns what the entry holds. If that position
    // is 1000, entry 0 is read at 999 and entry -1 at 995.
    return I32At(bytes, I32At(bytes, 224) + 4 * entry - 1);
}

}  // namespace tb::test
