// Companion files by name, whatever the case of their extension, and "the same file".
#include <gtest/gtest.h>

#include <fstream>

#include "shell/CompanionFiles.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace tb::test {

namespace {

TEST(CompanionFiles, BaseDropsOnlyTheDataSetExtensions) {
    // The suffix matches in any case but needs its dot, so "/d/tb4" stays whole. A bare ".tb4"
    // becomes empty, although std::filesystem itself sees no extension in such a name.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/d/STATES.tb4", "/d/STATES"},   {"/d/old.TB3", "/d/old"}, {"/d/x.Tb4", "/d/x"},
        {"/d/notes.txt", "/d/notes.txt"}, {"/d/tb4", "/d/tb4"},     {".tb4", ""},
    };
    for (const auto& [path, base] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(CompanionBase(path).string(), base);
    }
    EXPECT_EQ(CompanionPath("/d/STATES.TB4", "ss4").string(), "/d/STATES.ss4");
}

TEST(CompanionFiles, FoundWhateverTheCaseOfTheirExtensionLowerCaseFirst) {
    ScratchDir dir;
    // Poll.tb4 is never created: the search needs only its folder and stem.
    const fs::path data = dir / "Poll.tb4";
    EXPECT_TRUE(FindCompanion(data, "ss4").empty());
    std::ofstream(dir / "Poll.SS4") << "upper";
    // Case is ignored in the extension alone; "poll" must not stand in for "Poll".
    std::ofstream(dir / "poll.ss4") << "other stem";
    EXPECT_EQ(FindCompanion(data, "ss4"), dir / "Poll.SS4");
    std::ofstream(dir / "Poll.ss4") << "lower";
    // Both spellings now exist, and the lower-case one wins even though "SS4" was asked for.
    EXPECT_EQ(FindCompanion(data, "SS4"), dir / "Poll.ss4");
    fs::create_directory(dir / "Poll.rdm");  // a folder is no companion
    EXPECT_TRUE(FindCompanion(data, "rdm").empty());
}

TEST(CompanionFiles, SameFileComparesCanonicalPathsExactly) {
    ScratchDir dir;
    const fs::path a = dir / "a.tb4";
    std::ofstream(a) << "x";
    fs::create_directory(dir / "sub");
    fs::create_symlink(a, dir / "link.tb4");
    // The folder "sub" exists so that the detour through it and back can be resolved on disk.
    EXPECT_TRUE(IsSameFile(a, dir / "sub" / ".." / "a.tb4"));
    EXPECT_TRUE(IsSameFile(a, dir / "link.tb4"));
    // This holds only where file names are case-sensitive.
    EXPECT_FALSE(IsSameFile(a, dir / "A.tb4"));  // another name on this system
    EXPECT_FALSE(IsSameFile(a, {}));
}

}  // namespace
}  // namespace tb::test
