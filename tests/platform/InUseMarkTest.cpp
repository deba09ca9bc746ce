// The file mark of a data set, found by device and inode: it counts only for the file it was
// taken for, and a mark whose record of that file cannot be read counts as it always did.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/FileStamp.h"
#include "platform/InUseMark.h"
#include "support/FileTesting.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace tb {
namespace {

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string TextOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The one file mark in the marks folder.
fs::path FileMark() {
    for (const std::string& name : test::FilesIn(InUseMarkFolder()))
        if (name.rfind("inuse-file-", 0) == 0) return InUseMarkFolder() / name;
    return {};
}

class InUseMarkTest : public ::testing::Test {
protected:
    void TearDown() override { test::ClearInjectedFailures(); }
    test::ScratchDir dir;
};

// Another holder's data set removed, and a new file given its number: with the holder's record
// whole, the new file is not held; with a record that is empty, cut short, or not one at all
// (a program from before records, or one still writing it), the mark counts as it always did.
TEST_F(InUseMarkTest, AFileMarkWithoutAWholeRecordStillCounts) {
    const fs::path held = dir / "HELD.tb4", fresh = dir / "FRESH.tb4";
    WriteText(held, "the data set another program holds");
    InUseMark holder;
    ASSERT_EQ(holder.TakeFor(held), InUseMark::Take::Held);
    const fs::path mark = FileMark();
    ASSERT_FALSE(mark.empty());
    const std::string record = TextOf(mark);
    const FileStamp freed = StampOf(held);
    fs::remove(held);
    WriteText(fresh, "an unrelated file");
    InjectFileIdentity(fresh, freed.dev, freed.ino);

    struct Row {
        const char* name;
        std::string record;
        InUseMark::Take take;
    };
    const std::vector<Row> rows = {
        {"whole", record, InUseMark::Take::Held},
        {"empty", "", InUseMark::Take::InUse},
        {"cut short", record.substr(0, record.size() - 1), InUseMark::Take::InUse},
        {"head only", record.substr(0, record.find('\n') + 1), InUseMark::Take::InUse},
        {"no record", "held", InUseMark::Take::InUse},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteText(mark, row.record);
        InUseMark other;
        EXPECT_EQ(other.TakeFor(fresh), row.take);
        EXPECT_FALSE(holder.Covers(fresh));
    }
}

}  // namespace
}  // namespace tb
