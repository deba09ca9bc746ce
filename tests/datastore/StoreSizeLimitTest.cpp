// A working file grown close to 2 GB (sparse: only the moved tail is written): every growth
// that would pass the largest position refuses before anything moves, and the writers that
// need one fail cleanly, leaving the file sound and the header image as it was.
#include <functional>

#include "StoreFixture.h"
#include "datastore/AreaGrowth.h"
#include "datastore/CasePool.h"
#include "datastore/FileRebuild.h"
#include "datastore/Invariants.h"
#include "datastore/StoreIo.h"
#include "datastore/VarWriter.h"
#include "platform/RecordingReporter.h"

namespace tb::test {
namespace {

class StoreSizeLimitTest : public StoreTest {
protected:
    void SetUp() override {
        MakeFile(20, 2);
        for (const char* name : {"A", "B"}) {
            VarSpec s;
            s.record.number = f.header.NumVars() + 1;
            s.record.kind = static_cast<std::int32_t>(StorageKind::Float32);
            s.name = name;
            ASSERT_EQ(PutVariable(f, s), 1);
        }
        ASSERT_EQ(f.WriteHeader(), 0);
        // The pool takes almost every position that is left.
        const std::int64_t room = kMaxFilePos - f.header.UsedEnd() - kSpare;
        ASSERT_EQ(GrowCasePool(f, static_cast<std::int32_t>(room)), 1);
        ASSERT_EQ(f.header.UsedEnd(), kMaxFilePos - kSpare);
        ASSERT_EQ(CheckInvariants(f), std::vector<std::string>());
    }

    // The file, its header image and its header on disk are as they were.
    void ExpectUnchanged(const DataSetHeader& before, std::int64_t size) {
        EXPECT_EQ(f.header.bytes, before.bytes);
        EXPECT_EQ(StoreFileSize(f), size);
        EXPECT_EQ(f.damaged, 0);
        DataSetFile again;
        ASSERT_TRUE(again.file.Open(f.workFileName, BinFile::Mode::Read));
        ASSERT_EQ(again.ReadHeader(), 0);
        EXPECT_EQ(again.header.bytes, before.bytes);
        EXPECT_EQ(CheckInvariants(f), std::vector<std::string>());
    }

    static constexpr std::int64_t kSpare = 1000;
};

TEST_F(StoreSizeLimitTest, GrowthsPastTheLargestPositionAreRefused) {
    const std::vector<std::pair<std::string, std::function<int()>>> growths = {
        {"case pool", [&] { return GrowCasePool(f, 2 * kSpare); }},
        {"names", [&] { return GrowFixedArea(f, kNamesArea, 2 * kSpare / kNameLength); }},
        {"descriptions", [&] { return GrowAreaData(f, kDescriptionArea, 2 * kSpare); }},
        {"label index", [&] { return GrowAreaIndex(f, kLabelArea, kSpare); }},
        {"whole range", [&] { return GrowAreaData(f, kDescriptionArea, INT32_MAX); }},
    };
    for (const auto& [what, grow] : growths) {
        SCOPED_TRACE(what);
        const DataSetHeader before = f.header;
        const std::int64_t size = StoreFileSize(f);
        EXPECT_EQ(grow(), 0);
        ExpectUnchanged(before, size);
    }
}

TEST_F(StoreSizeLimitTest, WritersThatNeedRoomFailAndKeepTheFile) {
    RecordingReporter reporter;
    ScopedReporter scope(reporter);
    // A third variable needs more room for names and descriptors than the file can give.
    VarSpec s;
    s.record.number = 3;
    s.record.kind = static_cast<std::int32_t>(StorageKind::Float32);
    s.name = "C";
    s.description = std::string(3000, 'd');
    EXPECT_EQ(PutVariable(f, s), 0);
    // The file keeps its two variables; the new block may be left on a free list.
    EXPECT_EQ(f.header.NumVars(), 2);
    EXPECT_EQ(CheckInvariants(f), std::vector<std::string>());
    EXPECT_EQ(f.damaged, 0);
    const DataSetHeader before = f.header;
    const std::int64_t size = StoreFileSize(f);
    // More case slots than 2 GB can hold (four 4-byte blocks of 200 million slots): refused
    // with a message, working file and header untouched.
    EXPECT_EQ(ResizeDataFile(f, 200'000'000, 0, 1), 0);
    EXPECT_THAT(reporter.Last(), ::testing::HasSubstr(kResizeFailedMessage));
    ExpectUnchanged(before, size);
}

}  // namespace
}  // namespace tb::test
