/*
 * Writes fuzz seeds into the source tree and loads them back through a data set's working file,
 * the same store calls a test would use on real data.
 */
#include "support/SeedWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "support/TestSupport.h"

namespace tb::test {

// Only the variable's presence counts: an empty value or "0" also turns writing on.
bool WritingSeeds() { return std::getenv("TABULOR_WRITE_SEEDS") != nullptr; }

std::filesystem::path SeedDir(const std::string& target) {
    return SourceDir() / "tests" / "fuzz" / "corpus" / target;
}

void WriteSeed(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// A failed ASSERT returns from this function only; the caller runs on with f partly set up.
void LoadSeed(DataSetFile& f, const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    f.Init();
    ASSERT_EQ(f.CreateWorkFile(), 0);
    ASSERT_TRUE(f.file.WriteAt(0, bytes.data(), bytes.size()));
    ASSERT_EQ(f.ReadHeader(), 0);
}

}  // namespace tb::test
