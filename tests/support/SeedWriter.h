// The seed inputs of the fuzz targets (tests/fuzz/corpus/<target>/), built by the store's own
// tests: with TABULOR_WRITE_SEEDS set they write the seeds anew, and they always load the
// committed seeds back to check them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "datastore/DataSetFile.h"

namespace tb::test {

// True when TABULOR_WRITE_SEEDS is set in the environment.
bool WritingSeeds();

// The committed seed folder of a fuzz target.
std::filesystem::path SeedDir(const std::string& target);

// Writes bytes as the file at path, making its folder as needed.
void WriteSeed(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// Puts the file at path into f's fresh working file and reads its header.
void LoadSeed(DataSetFile& f, const std::filesystem::path& path);

}  // namespace tb::test
