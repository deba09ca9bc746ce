#include <filesystem>
#include <functional>

#include "CaseValueFixture.h"
#include "WriterFixture.h"
#include "datastore/CasePool.h"
#include "datastore/CaseWriters.h"
#include "datastore/FileRebuild.h"
#include "datastore/RebuildPlan.h"
#include "datastore/StoreIo.h"
#include "datastore/VarWriter.h"
#include "platform/TempFiles.h"

namespace tb::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

const std::vector<std::pair<StorageKind, int>> kKinds = {
    {StorageKind::Code4, 0},     {StorageKind::Code8, 0},     {StorageKind::Float32, 0},
    {StorageKind::Float64, 0},   {StorageKind::NoValues, 0},  {StorageKind::MultiResponse, 3},
    {StorageKind::DateText, 10}, {StorageKind::FixedText, 6}, {StorageKind::OpenText, 0},
};

// Everything a rebuild must keep: per variable its definition, texts and values in logical
// order, and the case order with its free slots.
struct DataSetImage {
    std::vector<VarImage> vars;  // values left out: their block grows
    std::vector<std::vector<std::string>> logical;
    std::vector<float> order, inverse;
    std::int32_t cases = 0, freeSlots = 0;
    bool operator==(const DataSetImage&) const = default;
};

class ProgressLog final : public ProgressSink {
public:
    long total = -1;
    std::vector<long> steps;
    long cancelAt = -1;
    void Start(long t, std::string_view) override { total = t; }
    int Step(long done) override {
        steps.push_back(done);
        return done == cancelAt ? 1 : 0;
    }
    bool Cancelled() const override { return false; }
    void Finish() override {}
};

class FileRebuildTest : public WriterTest {
protected:
    // Variables of every kind (`rounds` times over) with labels, descriptions, phrases and a
    // value in every slot in use.
    void MakeRichFile(int C, const CaseOrderShape& shape, int rounds = 1) {
        MakeFile(C, 5);
        ApplyOrder(shape);
        for (int r = 0; r < rounds; ++r)
            for (const auto& [kind, width] : kKinds) {
                VarSpec s = MakeSpec("V" + std::to_string(f.header.NumVars() + 1), kind, width);
                s.description = "Variable of kind " + std::to_string(static_cast<int>(kind));
                s.AddLabel(1, "low", "the lowest code");
                s.AddLabel(2, "high");
                const int n = Put(s);
                for (int p = 1; p <= shape.SlotsInUse(); ++p) Fill(n, p, n);
            }
        PutPhrases(f, 2, kPhraseArea, kPhraseTextArea, 120, {"first phrase", "second"});
        ExpectSound();
    }
    DataSetImage Snapshot() {
        DataSetImage d;
        for (int n = 1; n <= f.header.NumVars(); ++n) {
            d.vars.push_back(Image(n));
            d.vars.back().values.clear();
            d.logical.push_back(Logical(n));
        }
        d.order = Table(-1);
        d.inverse = Table(0);
        d.cases = f.header.NumCases();
        d.freeSlots = f.header.FreeSlots();
        return d;
    }
    // The rebuilt file against the old image: the old table entries and logical values are
    // kept, the new slots are their own cases, and every variable's new slots are missing.
    void ExpectKept(const DataSetImage& old, std::int32_t C) {
        DataSetImage now = Snapshot();
        ASSERT_EQ(old.order.size(), static_cast<std::size_t>(C));
        for (std::int32_t p = C + 1; p <= f.header.CaseCapacity(); ++p) {
            EXPECT_EQ(now.order[p - 1], static_cast<float>(p));
            EXPECT_EQ(now.inverse[p - 1], static_cast<float>(p));
        }
        now.order.resize(static_cast<std::size_t>(C));
        now.inverse.resize(static_cast<std::size_t>(C));
        EXPECT_TRUE(now == old);
        for (int n = 1; n <= f.header.NumVars(); ++n) {
            const VarInfo info = Info(n);
            const std::vector<std::string> cells = Cells(n);
            for (std::size_t p = static_cast<std::size_t>(C); p < cells.size(); ++p)
                EXPECT_EQ(cells[p], MissingCell(info.Kind(), info.width))
                    << "variable " << n << " slot " << p + 1;
        }
        ExpectSound();
    }
};

// Every value keeps its place in logical order, with labels, texts, phrases and free slots.
TEST_F(FileRebuildTest, KeepsEverythingInLogicalOrder) {
    const std::vector<CaseOrderShape> shapes = {IdentityOrder(40, 40), ShuffledOrder(40, 33, 7),
                                                OrderWithFreeSlots(40, 30, {2, 9, 31}),
                                                IdentityOrder(40, 0)};
    for (const CaseOrderShape& shape : shapes) {
        SCOPED_TRACE(shape.name + " " + std::to_string(shape.cases));
        MakeRichFile(40, shape);
        const DataSetImage before = Snapshot();
        const auto oldName = f.workFileName;
        ASSERT_EQ(ResizeDataFile(f, 10, 0, 1), 1);
        EXPECT_EQ(f.header.CaseCapacity(), 70);
        EXPECT_EQ(f.header.HalfCapacity(), 35);
        EXPECT_NE(f.workFileName, oldName);
        EXPECT_FALSE(std::filesystem::exists(oldName));
        EXPECT_TRUE(std::filesystem::exists(f.workFileName));
        EXPECT_EQ(f.workFileName.parent_path(), PrivateTempDir());
        ExpectKept(before, 40);
        EXPECT_THAT(reporter.Texts(), IsEmpty());
        // The rebuilt file takes new variables and values in the new slots.
        const int n = Put(MakeSpec("Later", StorageKind::Float32));
        Fill(n, 70, 3);
        Fill(1, 70, 3);
        ExpectSound();
    }
}

// In fixed-layout mode the small kinds live in 32-bit blocks; their values are kept all the
// same.
TEST_F(FileRebuildTest, KeepsFoldedBlocksOfFixedLayoutFiles) {
    MakeFile(40, 5, true);
    ApplyOrder(ShuffledOrder(40, 36, 5));
    for (const auto& [kind, width] : kKinds) {
        const int n = Put(MakeSpec("V" + std::to_string(f.header.NumVars() + 1), kind, width));
        for (int p = 1; p <= 36; ++p) Fill(n, p, n);
    }
    ExpectSound();
    const DataSetImage before = Snapshot();
    ASSERT_EQ(ResizeDataFile(f, 1, 0, 1), 1);
    ExpectKept(before, 40);
}

// At least 30 more slots, and an even capacity: 10 more for 101 cases gives 132.
TEST_F(FileRebuildTest, CapacityGrowsByAtLeast30ToAnEvenNumber) {
    struct Case {
        std::int64_t C, extra, expected;
    };
    for (const Case& c : std::vector<Case>{{101, 10, 132},
                                           {100, 0, 130},
                                           {100, 31, 132},
                                           {100, 40, 140},
                                           {3, 1, 34},
                                           {100, -5, 130}})
        EXPECT_EQ(ResizedCapacity(c.C, c.extra), c.expected) << c.C << " + " << c.extra;

    MakeRichFile(101, IdentityOrder(101, 101));
    const DataSetImage before = Snapshot();
    ASSERT_EQ(ResizeDataFile(f, 10, 0, 1), 1);
    EXPECT_EQ(f.header.CaseCapacity(), 132);
    ExpectKept(before, 101);
}

// An odd old capacity leaves half a byte of kind-0 codes for the first new slot: it reads
// missing, and the last old slot keeps its code.
TEST_F(FileRebuildTest, OddCapacityKeepsTheLastCode) {
    MakeFile(31, 5);
    ApplyOrder(IdentityOrder(31, 31));
    const int n = Put(MakeSpec("Codes", StorageKind::Code4));
    for (int p = 1; p <= 31; ++p) Fill(n, p, 5);
    const std::vector<std::string> before = Cells(n);
    ASSERT_EQ(ResizeDataFile(f, 1, 0, 1), 1);
    const std::vector<std::string> after = Cells(n);
    ASSERT_EQ(after.size(), 62u);
    EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + 31), before);
    EXPECT_EQ(after[31], after[61]);
    ExpectSound();
}

// A file without cases, and one without variables, rebuild to the identity order (the need
// is computed, not divided by the number of cases).
TEST_F(FileRebuildTest, FilesWithoutCasesOrVariables) {
    MakeFile(20, 5);
    ASSERT_EQ(ResizeDataFile(f, 0, 0, 1), 1);
    EXPECT_EQ(f.header.CaseCapacity(), 50);
    ExpectSound();
    for (const auto& [kind, width] : kKinds) Put(MakeSpec("V", kind, width));
    ASSERT_EQ(ResizeDataFile(f, 100, 0, 0), 1);
    EXPECT_EQ(f.header.CaseCapacity(), 150);
    std::vector<float> identity(150);
    for (int p = 1; p <= 150; ++p) identity[p - 1] = static_cast<float>(p);
    EXPECT_EQ(Table(-1), identity);
    EXPECT_EQ(Table(0), identity);
    ExpectSound();
}

// Case-order tables repaired into blocks taken from the pool (as the open does for a damaged
// file) survive later growths and the rebuild, which lays them out first.
TEST_F(FileRebuildTest, RepairedCaseOrderBlocksSurvive) {
    MakeRichFile(30, ShuffledOrder(30, 25, 3));
    for (int which : {-1, 0})
        ASSERT_EQ(AllocCaseBlock(f, which, StorageKind::Float32, 0, BlockPlacement::Replace), 1);
    ApplyOrder(ShuffledOrder(30, 25, 3));
    ExpectSound();
    for (int k = 0; k < 12; ++k) Put(MakeSpec("Grow", StorageKind::Float64));
    const DataSetImage before = Snapshot();
    EXPECT_EQ(before.order, ShuffledOrder(30, 25, 3).order);
    ASSERT_EQ(ResizeDataFile(f, 5, 0, 1), 1);
    ExpectKept(before, 30);
    std::int32_t L = 0;
    ASSERT_EQ(ReadCaseLocEntry(f, -1, L), 1);
    EXPECT_EQ(L, f.header.PoolStart() + 1);
    const std::vector<float> order = Table(-1), inverse = Table(0);
    for (int k = 0; k < 12; ++k) Put(MakeSpec("More", StorageKind::Float64));
    EXPECT_EQ(Table(-1), order);
    EXPECT_EQ(Table(0), inverse);
    ExpectSound();
}

// The third argument only adds slack: none still leaves room for a 32-bit variable without a
// growth, and a huge hint is cut.
TEST_F(FileRebuildTest, SlackIsAHintOnly) {
    for (std::int32_t hint : {0, 16, 100'000}) {
        SCOPED_TRACE(hint);
        MakeRichFile(40, IdentityOrder(40, 40));
        ASSERT_EQ(ResizeDataFile(f, 30, hint, 1), 1);
        const std::int32_t table = f.header.CaseLocBase();
        const std::int64_t room = static_cast<std::int64_t>(table) - 6 - f.header.FillMark();
        EXPECT_GE(room, (static_cast<std::int64_t>(hint) + 8) * 70);
        Put(MakeSpec("Fits", StorageKind::Float32));
        EXPECT_EQ(f.header.CaseLocBase(), table);
        ExpectSound();
    }
    RebuildPlan plan;
    ASSERT_EQ(PlanRebuild(f, 1000, 2'000'000'000, plan), "");
    EXPECT_LE(plan.growth, kMostSlack);
    EXPECT_EQ(PlanRebuild(f, std::int64_t{1} << 25, 0, plan),
              "a data set holds at most 16777216 cases");
}

class RebuildFailureTest : public FileRebuildTest {
protected:
    void SetUp() override { MakeRichFile(40, OrderWithFreeSlots(40, 35, {4})); }
    struct Before {
        std::vector<std::uint8_t> bytes;
        DataSetHeader header;
        std::filesystem::path name;
        int fd = -1;
        std::vector<std::string> files;
    };
    Before Take() {
        reporter.Clear();
        return {FileBytes(), f.header, f.workFileName, f.file.Fd(), FolderFiles()};
    }
    // After a failed rebuild: one message, and the old working copy in use with every byte
    // and the header image as they were, no file left behind.
    void ExpectUnchanged(const Before& b) {
        EXPECT_TRUE(f.header.bytes == b.header.bytes);
        f.header = b.header;
        EXPECT_THAT(reporter.Texts(), ElementsAre(StartsWith(kResizeFailedMessage)));
        EXPECT_EQ(f.workFileName, b.name);
        EXPECT_EQ(f.file.Fd(), b.fd);
        EXPECT_EQ(f.damaged, 0);
        EXPECT_EQ(FileBytes(), b.bytes);
        EXPECT_EQ(FolderFiles(), b.files);
    }
    void ExpectFailure(const std::function<int()>& run) {
        const Before b = Take();
        EXPECT_EQ(run(), 0);
        ExpectUnchanged(b);
    }
    void ExpectRebuildWorks() {
        reporter.Clear();
        ASSERT_EQ(ResizeDataFile(f, 30, 0, 1), 1);
        EXPECT_THAT(reporter.Texts(), IsEmpty());
        ExpectSound();
    }
};

// A write of the new file that fails, whichever it is, leaves the old working copy in use.
TEST_F(RebuildFailureTest, AnyFailedWriteKeepsTheOldWorkingCopy) {
    for (long k = 0;; ++k) {
        SCOPED_TRACE(k);
        ASSERT_LT(k, 200);
        const Before b = Take();
        BinFile::InjectWriteFailureAfter(k);
        const int r = ResizeDataFile(f, 30, 0, 1);
        BinFile::InjectWriteFailureAfter(-1);
        if (r == 1) break;
        ExpectUnchanged(b);
    }
    EXPECT_EQ(f.header.CaseCapacity(), 70);
    ExpectSound();
}

TEST_F(RebuildFailureTest, FullDiskKeepsTheOldWorkingCopy) {
    ExpectFailure([this] {
        FileSizeLimit full(StoreFileSize(f) / 2);
        return ResizeDataFile(f, 30, 0, 1);
    });
    ExpectRebuildWorks();
}

TEST_F(RebuildFailureTest, UnusableTemporaryFolderKeepsTheOldWorkingCopy) {
    const std::filesystem::path folder = PrivateTempDir();
    ExpectFailure([this, folder] {
        SetPrivateTempDirForTesting(f.workFileName);  // a file, not a folder
        const int r = ResizeDataFile(f, 30, 0, 1);
        SetPrivateTempDirForTesting(folder);
        return r;
    });
    ExpectRebuildWorks();
}

TEST_F(RebuildFailureTest, UnreadableValuesKeepTheOldWorkingCopy) {
    ExpectFailure([this] {
        FailReadsIn(f.file.Fd(), f.header.PoolStart() + 2000, f.header.PoolStart() + 2001);
        const int r = ResizeDataFile(f, 30, 0, 1);
        ClearReadFailures();
        return r;
    });
    ExpectRebuildWorks();
}

TEST_F(RebuildFailureTest, DamagedPoolIsRefused) {
    const DataSetHeader header = f.header;
    f.header.SetFillMark(f.header.CaseLocBase());
    const std::vector<std::uint8_t> bytes = FileBytes();
    EXPECT_EQ(ResizeDataFile(f, 30, 0, 1), 0);
    EXPECT_THAT(reporter.Texts(), ElementsAre(StartsWith(kResizeFailedMessage)));
    EXPECT_EQ(FileBytes(), bytes);
    f.header = header;
    ExpectRebuildWorks();
}

// Progress goes to the sink: Start with the number of variables, a step at variables 1, 26,
// 51, ...; a cancelled step stops the rebuild silently with the file as it was.
TEST_F(FileRebuildTest, ReportsProgressAndStopsWhenCancelled) {
    MakeFile(20, 5);
    for (int k = 0; k < 60; ++k) Put(MakeSpec("V", StorageKind::Code8));
    ProgressLog log;
    ASSERT_EQ(ResizeDataFile(f, 30, 0, 1, &log), 1);
    EXPECT_EQ(log.total, 60);
    EXPECT_THAT(log.steps, ElementsAre(1, 26, 51));

    const std::vector<std::uint8_t> bytes = FileBytes();
    const auto files = FolderFiles();
    ProgressLog cancel;
    cancel.cancelAt = 26;
    EXPECT_EQ(ResizeDataFile(f, 30, 0, 1, &cancel), 0);
    EXPECT_THAT(reporter.Texts(), IsEmpty());
    EXPECT_EQ(f.header.CaseCapacity(), 50);
    EXPECT_EQ(FileBytes(), bytes);
    EXPECT_EQ(FolderFiles(), files);
    ExpectSound();
}

}  // namespace
}  // namespace tb::test
