// Damaged copies of the sample data sets: each is refused or opens read-only with the
// damaged-file message, and no edit and Save of it changes what the other variables hold.
// Paths that are no regular file are refused at once.
#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <limits>

#include "DocumentFixture.h"
#include "datastore/CasePool.h"
#include "datastore/CaseReaders.h"
#include "datastore/CaseWriters.h"
#include "datastore/VarInfo.h"
#include "datastore/VarWriter.h"
#include "shell/DocumentMessages.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace tb::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Bit patterns of every numeric variable's values, case by case, read from a file.
std::vector<std::vector<std::uint32_t>> NumericValues(const fs::path& path) {
    DataSetFile f;
    std::vector<std::vector<std::uint32_t>> all;
    if (!f.file.Open(path, BinFile::Mode::Read) || f.ReadHeader() != 0) return all;
    const std::int32_t cases = f.header.NumCases();
    for (int v = 1; v <= f.header.NumVars(); ++v) {
        VarInfo info;
        std::vector<float> values(static_cast<std::size_t>(cases));
        if (GetVarInfo(f, info, v) != 0 || !info.IsNumeric() ||
            GetCaseFloats(f, info, 1, cases, values) != 1)
            values.clear();
        std::vector<std::uint32_t> bits;
        for (float x : values) bits.push_back(std::bit_cast<std::uint32_t>(x));
        all.push_back(std::move(bits));
    }
    return all;
}

std::int32_t Entry(const Bytes& b, int v) {
    return I32At(b, I32At(b, 224) + 4 * v - 1);
}
void SetEntry(Bytes& b, int v, std::int32_t L) {
    le::PutI32(&b[static_cast<std::size_t>(I32At(b, 224) + 4 * v - 1)], L);
}
std::int64_t DescriptorPos(const Bytes& b, int v) {
    return I32At(b, 220) + 76 * (v - 1);
}

// The first variable whose block goes on a free list when freed, and that list.
std::pair<int, int> FirstVarWithFreeList(const Bytes& b) {
    for (int v = 1; v <= I32At(b, 8) % 65536; ++v) {
        const auto kind = static_cast<StorageKind>(I32At(b, DescriptorPos(b, v) + 4) & 0xFFFF);
        if (FreeListOf(kind) >= 0) return {v, FreeListOf(kind)};
    }
    return {0, -1};
}

// Changes record area `id`'s descriptor in the header's bytes.
void EditRecordArea(Bytes& b, int id, const std::function<void(RecordArea&)>& change) {
    DataSetHeader h;
    std::copy_n(b.begin(), kHeaderSize, h.bytes.begin());
    RecordArea a = h.Record(id);
    change(a);
    h.SetRecord(a);
    std::copy(h.bytes.begin(), h.bytes.end(), b.begin());
}

long MaxRssKb() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_maxrss;
}

// Makes variable 1 a fixed-width text of `width` characters.
std::function<void(Bytes&)> TextWidth(std::int32_t width) {
    return [width](Bytes& b) {
        le::PutI32(&b[DescriptorPos(b, 1) + 4], static_cast<int>(StorageKind::FixedText));
        le::PutI32(&b[DescriptorPos(b, 1) + 8], width);
    };
}

// Makes the first variable whose block holds a byte or more a case (8-bit codes and wider) a
// fixed-width text of `width` characters: a sound text while its cases fit the block. A sample
// of 4-bit codes only (TITANIC) has none and stays as it is.
std::function<void(Bytes&)> TextWidthInAWideBlock(std::int32_t width) {
    return [width](Bytes& b) {
        for (int v = 1; v <= I32At(b, 8) % 65536; ++v) {
            const auto kind = static_cast<StorageKind>(I32At(b, DescriptorPos(b, v) + 4) & 0xFFFF);
            if (kind < StorageKind::Code8 || kind > StorageKind::Float64) continue;
            le::PutI32(&b[DescriptorPos(b, v) + 4], static_cast<int>(StorageKind::FixedText));
            le::PutI32(&b[DescriptorPos(b, v) + 8], width);
            return;
        }
    };
}

enum class Outcome { Editable, ReadOnly, Refused };

struct Damage {
    const char* name;
    std::function<void(Bytes&)> apply;
    Outcome outcome;
    const char* expected;  // part of the message; empty for none
};

const std::vector<Damage>& Damages() {
    static const std::vector<Damage> damages = {
        {"undamaged", [](Bytes&) {}, Outcome::Editable, ""},
        {"case capacity with one bit flipped",
         [](Bytes& b) { le::PutI32(&b[4], I32At(b, 4) ^ (1 << 20)); }, Outcome::Refused,
         "case capacity"},
        {"largest case capacity",
         [](Bytes& b) { le::PutI32(&b[4], std::numeric_limits<std::int32_t>::max()); },
         Outcome::Refused, "case capacity"},
        {"fill mark into live blocks",
         [](Bytes& b) {
             std::int32_t last = 0;
             for (int v = 1; v <= I32At(b, 8) % 65536; ++v) last = std::max(last, Entry(b, v));
             le::PutI32(&b[244], last + 2);
         },
         Outcome::ReadOnly, "lies outside the used pool"},
        {"free-list head on a live block",
         [](Bytes& b) {
             const auto [v, list] = FirstVarWithFreeList(b);
             le::PutI32(&b[256 + 4 * list], Entry(b, v));
         },
         Outcome::ReadOnly, "free list"},
        {"descriptor number differs from its position",
         [](Bytes& b) { le::PutI32(&b[DescriptorPos(b, 2)], 1); }, Outcome::ReadOnly,
         "descriptor of variable 2 carries number 1"},
        {"case-location entry inside another variable's block",
         [](Bytes& b) { SetEntry(b, 2, Entry(b, 1) + 3); }, Outcome::ReadOnly, "overlap"},
        {"two case-location entries alike", [](Bytes& b) { SetEntry(b, 3, Entry(b, 2)); },
         Outcome::ReadOnly, "blocks of variable 2 and variable 3 overlap"},
        // Values are read with the width's low 16 bits: these would read with width -1.
        {"text variable of width 2^31 - 1", TextWidth(std::numeric_limits<std::int32_t>::max()),
         Outcome::ReadOnly, "variable 1 has width 2147483647 in a file of"},
        // Widths a file of this size could hold but 16 bits do not carry: read as 1, 0 and
        // -32768.
        {"text variable of width 2^16 + 1", TextWidth(65537), Outcome::ReadOnly,
         "variable 1 has width 65537 in a file of"},
        {"text variable of width 2^16", TextWidth(65536), Outcome::ReadOnly,
         "variable 1 has width 65536 in a file of"},
        {"text variable of width 2^15", TextWidth(32768), Outcome::ReadOnly,
         "variable 1 has width 32768 in a file of"},
        // A text of no character has no value to read; one character within the variable's own
        // block is a sound text.
        {"text variable of width 0", TextWidth(0), Outcome::ReadOnly,
         "variable 1 has width 0 in a file of"},
        {"text variable of width 1", TextWidthInAWideBlock(1), Outcome::Editable, ""},
        // Damage the block check passes and the full check names.
        {"labels' live bytes one short",
         [](Bytes& b) { EditRecordArea(b, kLabelArea, [](RecordArea& a) { --a.liveBytes; }); },
         Outcome::ReadOnly, "live records hold"},
    };
    return damages;
}

class DamagedFileTest : public DocumentTest, public ::testing::WithParamInterface<const char*> {
protected:
    // What the user would do next: ask for a change (a new variable with a value) and save.
    // The writers run even when the working copy is refused, as a careless caller would.
    void EditAndSave() {
        doc.MakeWorkingCopy();
        DataSetFile& f = doc.dataSet;
        tb::VarSpec def;
        def.record.number = f.header.NumVars() + 1;
        def.record.kind = static_cast<std::int32_t>(StorageKind::Float32);
        def.name = "ADDED";
        if (PutVariable(f, def) == 1) {
            VarInfo info;
            if (GetVarInfo(f, info, def.record.number) == 0) PutCaseValue(f, info, 1, 42.0);
        }
        doc.SetModifiedFlag(true);
        doc.OnFileSave();
    }
};

TEST_P(DamagedFileTest, OpensReadOnlyOrIsRefusedAndNoSaveChangesOtherVariables) {
    const fs::path sample = fs::path(TABULOR_BINARY_DIR) / "resources/samples" / GetParam();
    const Bytes good = ReadBytes(sample);
    ASSERT_GT(good.size(), 2496u) << sample;
    // In the large sample the widths beyond 16 bits fit the file's size: only their bits
    // betray them.
    if (std::string(GetParam()) == "TITANIC.tb4") {
        ASSERT_GT(good.size(), 65537u);
    }
    const long rssBefore = MaxRssKb();
    for (const Damage& d : Damages()) {
        SCOPED_TRACE(d.name);
        const fs::path path = dir / "damaged.tb4";
        Bytes bytes = good;
        d.apply(bytes);
        WriteBytes(path, bytes);
        const auto valuesBefore = NumericValues(path);
        doc.CloseDataSet();
        reporter.Clear();

        const bool opened = doc.OpenDocumentFile(path);
        if (d.outcome == Outcome::Refused) {
            EXPECT_FALSE(opened);
            EXPECT_THAT(reporter.Last(), HasSubstr(d.expected));
            EXPECT_EQ(doc.dataSet.open, 0);
            EXPECT_TRUE(TempFiles().empty());
            continue;
        }
        ASSERT_TRUE(opened) << reporter.Last();
        if (d.outcome == Outcome::ReadOnly) {
            EXPECT_THAT(reporter.Last(), StartsWith("FILE IS DAMAGED"));
            EXPECT_THAT(reporter.Last(), HasSubstr(d.expected));
            EXPECT_EQ(doc.dataSet.workingCopy, 0);
        } else {
            EXPECT_TRUE(reporter.Empty()) << reporter.Last();
            EXPECT_EQ(doc.dataSet.workingCopy, 1);
        }
        EditAndSave();
        auto valuesAfter = NumericValues(path);
        if (d.outcome == Outcome::ReadOnly) {
            EXPECT_EQ(ReadBytes(path), bytes);
        } else {
            EXPECT_EQ(reporter.Last(), docmsg::kFileSaved);
            ASSERT_EQ(valuesAfter.size(), valuesBefore.size() + 1);
            valuesAfter.pop_back();
        }
        EXPECT_EQ(valuesAfter, valuesBefore);
        doc.CloseDataSet();
        EXPECT_TRUE(TempFiles().empty());
    }
    // A capacity taken on trust would have the repair allocate gigabytes.
    EXPECT_LT(MaxRssKb() - rssBefore, 64 * 1024);
}

INSTANTIATE_TEST_SUITE_P(Samples, DamagedFileTest, ::testing::Values("STATES.tb4", "TITANIC.tb4"));

// Save As keeps what reads of a file opened read-only; the copy is as damaged and opens
// read-only in its turn.
TEST_F(DocumentTest, DamagedFileOpenedReadOnlyCanBeSavedUnderAnotherName) {
    MakeDataSet(data);
    Bytes bytes = ReadBytes(data);
    SetEntry(bytes, 2, Entry(bytes, 1));
    WriteBytes(data, bytes);
    ASSERT_TRUE(doc.OpenDocumentFile(data));
    EXPECT_EQ(ReadFloat(doc.dataSet, 1, 3), ValueOf(1, 3));
    EXPECT_EQ(doc.MakeWorkingCopy(), 0);
    EXPECT_EQ(reporter.Last(), docmsg::kReadOnlyNoChange);

    const fs::path copy = dir / "RESCUED.tb4";
    ui.answers.push_back(copy);
    doc.OnFileSaveAs();
    EXPECT_EQ(reporter.Last(), docmsg::kFileSaved);
    EXPECT_EQ(ReadBytes(copy), bytes);
    EXPECT_EQ(ReadBytes(data), bytes);
    EXPECT_TRUE(doc.OpenDocumentFile(copy));
    EXPECT_EQ(doc.dataSet.workingCopy, 0);
}

// A pipe or a device would make the open wait or read nonsense; a folder has no bytes.
TEST_F(DocumentTest, PathsThatAreNoRegularFileAreRefusedByWhatTheyAre) {
    const fs::path fifo = dir / "PIPE.tb4";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path folder = dir / "FOLDER.tb4";
    fs::create_directory(folder);
    const struct {
        fs::path path;
        const char* expected;
    } cases[] = {
        {fifo, "it is a named pipe (FIFO), not a data set."},
        {folder, "it is a folder, not a data set."},
        {"/dev/null", "it is a device, not a data set."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        reporter.Clear();
        EXPECT_FALSE(doc.OpenDocumentFile(c.path));
        EXPECT_THAT(reporter.Last(), HasSubstr(c.expected));
        EXPECT_EQ(doc.dataSet.open, 0);
        EXPECT_TRUE(TempFiles().empty());
    }
}

}  // namespace
}  // namespace tb::test
