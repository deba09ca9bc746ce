// Small data sets for the document's tests, laid out by the store itself, and helpers to read
// and patch their bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "datastore/DataSetFile.h"
#include "support/FileTesting.h"  // FilesIn

namespace tb::test {

struct VarSpec {
    std::string name;
    StorageKind kind = StorageKind::Float32;
    std::int32_t width = 0;  // characters of the text kinds
};

struct DataSetShape {
    std::int32_t cases = 5;
    std::int32_t caseCapacity = 20;
    std::int16_t varCapacity = 10;
    std::int16_t version = 4;
    std::vector<VarSpec> vars = {{"AGE"}, {"INCOME"}};
};

// The value of variable n in physical slot p: n * 100 + p (texts: letters from 'A' + p).
float ValueOf(int n, int p);

// Writes the data set to `path` (checked against the store's invariants).
void MakeDataSet(const std::filesystem::path& path, const DataSetShape& def = {});

// Value of physical slot p of a 32-bit real variable of the open data set, and a value
// written there through the store's case writer.
float ReadFloat(DataSetFile& f, int var, int p);
void WriteFloat(DataSetFile& f, int var, int p, float value);

// Raw bytes of a file, and a patch of four bytes.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
void PatchI32(const std::filesystem::path& path, std::int64_t offset, std::int32_t value);
void PatchF32(const std::filesystem::path& path, std::int64_t offset, float value);
std::int32_t I32At(const std::vector<std::uint8_t>& bytes, std::int64_t offset);

// Position of a case-order table (entry -1 or 0) in the file's bytes.
std::int64_t TablePos(const std::vector<std::uint8_t>& bytes, int entry);

}  // namespace tb::test
