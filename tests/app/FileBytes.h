// Whole files as bytes, for the tests of the settings files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tb::test {

// The file's bytes; empty when it cannot be opened.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path);

// Replaces the file with bytes.
void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace tb::test
