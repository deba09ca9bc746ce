#include "VarFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "datastore/CaseReaders.h"
#include "datastore/Invariants.h"
#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"

namespace tb::test {

void SampleCopyTest::Open(const std::string& sample) {
    const auto from =
        std::filesystem::path(TABULOR_BINARY_DIR) / "resources/samples" / (sample + ".tb4");
    path = (dir / (sample + ".tb4")).string();
    std::filesystem::copy_file(from, path);
    Reopen();
}

void OpenForEditing(const std::string& path, DataSetFile& f, std::unique_ptr<VarEditor>& editor) {
    editor.reset();
    f = DataSetFile{};
    ASSERT_TRUE(f.file.Open(path, BinFile::Mode::ReadWrite)) << path;
    ASSERT_EQ(f.ReadHeader(), 0);
    ASSERT_EQ(f.LoadNameCache(), 0);
    f.open = 1;
    f.workingCopy = 1;
    editor = std::make_unique<VarEditor>(f);
}

void SampleCopyTest::Reopen() { OpenForEditing(path, f, editor); }

std::vector<std::uint8_t> SampleCopyTest::FileBytes() {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int SampleCopyTest::Var(const std::string& name) {
    const int n = FindVarInNameCache(f, name, false);
    EXPECT_GT(n, 0) << name;
    return n;
}

void SampleCopyTest::Show(int n) { ASSERT_EQ(editor->MoveTo(n), 1); }

std::vector<float> SampleCopyTest::Numbers(int n) {
    VarInfo info;
    EXPECT_EQ(GetVarInfo(f, info, n), 0);
    std::vector<float> out(static_cast<std::size_t>(f.header.NumCases()));
    EXPECT_EQ(GetCaseFloats(f, info, 1, f.header.NumCases(), out), 1);
    return out;
}

std::vector<std::string> SampleCopyTest::Texts(int n) {
    VarInfo info;
    EXPECT_EQ(GetVarInfo(f, info, n), 0);
    std::vector<std::string> out;
    for (int p = 1; p <= f.header.NumCases(); ++p) {
        std::string t;
        GetCaseText(f, info, p, t);
        out.push_back(t);
    }
    return out;
}

std::vector<std::string> SampleCopyTest::Violations() { return CheckInvariants(f); }

}  // namespace tb::test
