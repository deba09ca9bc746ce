#include "FileBytes.h"

#include <gtest/gtest.h>

#include "platform/BinFile.h"

namespace tb::test {

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    BinFile f;
    std::vector<std::uint8_t> out;
    if (!f.Open(path, BinFile::Mode::Read)) return out;
    out.resize(static_cast<std::size_t>(f.Size()));
    EXPECT_TRUE(f.ReadAt(0, out.data(), out.size()));
    return out;
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    BinFile f;
    ASSERT_TRUE(f.Open(path, BinFile::Mode::Truncate));
    ASSERT_TRUE(f.WriteAt(0, bytes.data(), bytes.size()));
}

}  // namespace tb::test
