// First-run copy of the bundled samples: every sample, map and event file arrives whole in the
// user's folders; a file already there is never replaced; nothing half-copied is left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "app/SampleCopy.h"
#include "support/TestSupport.h"
#include "support/FileTesting.h"

namespace tb::test {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SampleCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        Write(program / "samples/STATES.tb4", "states");
        Write(program / "samples/TITANIC.tb4", "titanic");
        Write(program / "samples/readme.txt", "not a sample");
        Write(program / "Map/STATES.mtb", "map");
        Write(program / "Event/HISTORY.evt", "events");
    }
    ScratchDir dir;
    fs::path program = dir / "program";
    fs::path user = dir / "user";
    fs::path data = dir / "user/Data";
};

TEST_F(SampleCopyTest, CopiesEverySampleAndItsCompanionsOnce) {
    const SampleCopyResult first = CopyBundledSamples(program, user, data);
    EXPECT_TRUE(first.failures.empty());
    EXPECT_EQ(first.copied.size(), 4u);
    EXPECT_EQ(FilesIn(data), (std::vector<std::string>{"STATES.tb4", "TITANIC.tb4"}));
    EXPECT_EQ(Read(data / "TITANIC.tb4"), "titanic");
    EXPECT_EQ(Read(user / "Map/STATES.mtb"), "map");
    EXPECT_EQ(Read(user / "Event/HISTORY.evt"), "events");
    // Again: everything is there, nothing is copied.
    const SampleCopyResult second = CopyBundledSamples(program, user, data);
    EXPECT_TRUE(second.copied.empty());
    EXPECT_TRUE(second.failures.empty());
}

TEST_F(SampleCopyTest, NeverReplacesTheUsersFile) {
    Write(data / "STATES.tb4", "the user's own STATES");
    Write(user / "Map/STATES.mtb", "the user's map");
    const SampleCopyResult r = CopyBundledSamples(program, user, data);
    EXPECT_EQ(r.copied, (std::vector<fs::path>{data / "TITANIC.tb4", user / "Event/HISTORY.evt"}));
    EXPECT_EQ(Read(data / "STATES.tb4"), "the user's own STATES");
    EXPECT_EQ(Read(user / "Map/STATES.mtb"), "the user's map");
    EXPECT_EQ(FilesIn(data), (std::vector<std::string>{"STATES.tb4", "TITANIC.tb4"}));
}

TEST_F(SampleCopyTest, AFolderThatCannotBeWrittenLeavesNoPartialFile) {
    fs::create_directories(data);
    if (!SetFolderReadOnly(data, true)) GTEST_SKIP() << "cannot lock a folder here";
    const SampleCopyResult r = CopyBundledSamples(program, user, data);
    const std::vector<std::string> left = FilesIn(data);
    SetFolderReadOnly(data, false);
    EXPECT_EQ(r.failures.size(), 2u);
    EXPECT_TRUE(left.empty());
    // The other folders are still served.
    EXPECT_EQ(Read(user / "Map/STATES.mtb"), "map");
}

TEST(FileDialogFolder, StartsWhereTheLastFileWasWhileThatFolderExists) {
    ScratchDir dir;
    fs::create_directories(dir / "last");
    EXPECT_EQ(FileDialogStartFolder(dir / "last", dir / "data"), dir / "last");
    EXPECT_EQ(FileDialogStartFolder(dir / "gone", dir / "data"), dir / "data");
    EXPECT_EQ(FileDialogStartFolder({}, dir / "data"), dir / "data");
}

}  // namespace
}  // namespace tb::test
