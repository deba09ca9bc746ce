/*
 * Gives the writer tests a way to define variables, fill their cells and compare whole variables
 * before and after an operation. Put stores a definition and Fill gives cells values that depend
 * on seed and place; Image and Cells then read back what the file holds. ExpectSound checks the
 * store as a whole, including that the header on disk equals the one in memory, so header changes
 * must be written before it is called. FileSizeLimit makes file growth fail on demand.
 */
#include "WriterFixture.h"

#include <sys/resource.h>

#include <bit>
#include <csignal>
#include <filesystem>

#include "datastore/CaseLoc.h"
#include "datastore/CaseOrder.h"
#include "datastore/CasePool.h"
#include "datastore/CaseReaders.h"
#include "datastore/CaseWriters.h"
#include "datastore/CategoryLabels.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/RebuildPlan.h"
#include "datastore/RecordAreaOps.h"
#include "datastore/StoreIo.h"
#include "datastore/VarTexts.h"
#include "datastore/VarWriter.h"
#include "platform/TempFiles.h"
#include "support/FileTesting.h"

namespace tb::test {

// The coded kinds get the range 1 to 9, which is also the range of the codes that Fill writes.
VarSpec MakeSpec(const std::string& name, StorageKind kind, int width) {
    VarSpec s;
    s.name = name;
    s.record.kind = static_cast<std::int32_t>(kind);
    s.record.width = width;
    s.record.rangeCheck = -1;
    if (kind == StorageKind::Code4 || kind == StorageKind::Code8) {
        s.record.minimum = 1;
        s.record.maximum = 9;
    }
    return s;
}

// Gives a missing cell in the notation of Cells, so the two can be compared as strings: "#" and
// the bits of the missing value for kinds up to 4, blanks for a text kind (six for width 6), and
// otherwise an empty string.
std::string MissingCell(StorageKind kind, int width) {
    if (static_cast<int>(kind) <= 4)
        return "#" + std::to_string(std::bit_cast<std::uint64_t>(kMissingD));
    return IsTextKind(kind) ? std::string(static_cast<std::size_t>(width), ' ') : "";
}

// Lowers the process's file size limit, so that writes past it fail as on a full disk. It holds
// for every file the process writes while the object lives, so keep its scope short.
FileSizeLimit::FileSizeLimit(std::int64_t bytes) {
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    oldSoft_ = old.rlim_cur;
    oldHard_ = old.rlim_max;
    // By default SIGXFSZ ends the process. It is ignored before the limit drops, so that a write
    // beyond the limit returns an error instead.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit changes. A lowered hard limit could not be raised again without
    // privileges.
    rlimit now{static_cast<rlim_t>(bytes), old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &now);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit old{static_cast<rlim_t>(oldSoft_), static_cast<rlim_t>(oldHard_)};
    // The limit goes back before the signal handler, so no write can meet the low limit with the
    // default action in force.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler_);
}

int WriterTest::Put(VarSpec def) {
    if (def.record.number == 0) def.record.number = f.header.NumVars() + 1;
    EXPECT_EQ(PutVariable(f, def), 1) << def.name;
    EXPECT_EQ(f.WriteHeader(), 0);
    // PutVariable may correct the number, for example 99 to 1 in an empty file, so it is read
    // after the call.
    return def.record.number;
}

// Collects all that belongs to variable n in a form that compares with ==. Name, descriptor,
// values and area records are raw bytes; the texts are read through their lists, so a list that
// leads to wrong texts also shows.
VarImage WriterTest::Image(int n) {
    VarImage img;
    img.name.resize(kNameLength);
    img.descriptor.resize(VarRecord::kBytes);
    EXPECT_EQ(ReadFixedRecord(f, kNamesArea, n, img.name), 1);
    EXPECT_EQ(ReadFixedRecord(f, kDescriptorArea, n, img.descriptor), 1);
    const VarInfo info = Info(n);
    ValueColumn col;
    if (info.kind != static_cast<int>(StorageKind::NoValues) && LocateColumn(f, info, col)) {
        // The size follows the column's capacity, not the number of cases, so unused places are
        // compared too.
        img.values.resize(
            static_cast<std::size_t>(ColumnBytes(info.Kind(), col.capacity, info.width)));
        EXPECT_TRUE(StoreRead(f, col.first, img.values.data(), img.values.size()));
    }
    for (int id = kLabelArea; id <= kRecodeArea; ++id) {
        AreaRecord r;
        if (!f.header.Record(id).Exists() || ReadAreaRecord(f, id, n, r) != 1) continue;
        // Area id and key go in front of the bytes, so equal bytes in another area or under
        // another key still differ.
        img.records.push_back(std::to_string(id) + ":" + std::to_string(r.key) + ":" +
                              std::string(r.bytes.begin(), r.bytes.end()));
    }
    std::vector<float> values;
    GetLongCategoryLabels(f, info, img.texts, values);
    std::vector<std::string> phrases;
    GetVarPhrases(f, n, phrases);
    img.texts.insert(img.texts.end(), phrases.begin(), phrases.end());
    GetVarShortPhrases(f, n, phrases);
    img.texts.insert(img.texts.end(), phrases.begin(), phrases.end());
    return img;
}

// Lists the cells by physical place up to the case capacity, whatever the case order says.
std::vector<std::string> WriterTest::Cells(int n) {
    const VarInfo info = Info(n);
    std::vector<std::string> out;
    for (int p = 1; p <= f.header.CaseCapacity(); ++p) {
        if (info.IsNumeric()) {
            double v = 0;
            GetCaseValue(f, info, p, v);
            // The bit pattern makes the comparison exact, with no rounding and no trouble with
            // values that do not equal themselves.
            out.push_back("#" + std::to_string(std::bit_cast<std::uint64_t>(v)));
        } else {
            std::string text;
            GetCaseText(f, info, p, text);
            out.push_back(text);
        }
    }
    return out;
}

std::vector<std::string> WriterTest::Logical(int n) {
    const std::vector<std::string> cells = Cells(n);
    std::vector<std::string> out;
    const std::vector<float> order = Table(-1);
    for (int j = 1; j <= f.header.NumCases(); ++j)
        out.push_back(cells[static_cast<std::size_t>(order[j - 1]) - 1]);
    return out;
}

void WriterTest::Fill(int n, int p, int seed) {
    const VarInfo info = Info(n);
    // Seed 1 and place 12 give 1 + 13 % 9 = 5; the result is within 1 to 9 for any seed and place
    // that are not negative.
    const int code = 1 + (seed + p) % 9;
    switch (info.Kind()) {
        case StorageKind::Code4:
        case StorageKind::Code8:
            ASSERT_EQ(PutCaseValue(f, info, p, code), 1);
            break;
        case StorageKind::Float32:
        case StorageKind::Float64:
            // Halves and small whole numbers are exact in both float kinds, so the value survives
            // storage unchanged.
            ASSERT_EQ(PutCaseValue(f, info, p, 0.5 * seed + p), 1);
            break;
        case StorageKind::NoValues:
            break;
        default:
            // Seed 2 and place 12 give "t2012", which names both the variable's seed and the
            // place.
            ASSERT_EQ(PutCaseText(f, info, p, "t" + std::to_string(seed * 1000 + p)), 1);
    }
    ASSERT_EQ(f.WriteHeader(), 0);
}

// Overwrites both tables, entry -1 with the order and entry 0 with its inverse, and then sets the
// counts. Validation comes last, because it needs tables and header to agree.
void WriterTest::ApplyOrder(const CaseOrderShape& s) {
    for (int which : {-1, 0}) {
        const std::vector<float>& t = which < 0 ? s.order : s.inverse;
        std::int32_t L = 0;
        ASSERT_EQ(ReadCaseLocEntry(f, which, L), 1);
        std::vector<std::uint8_t> raw(4 * t.size());
        for (std::size_t k = 0; k < t.size(); ++k) le::PutF32(&raw[4 * k], t[k]);
        ASSERT_TRUE(StoreWrite(f, L, raw.data(), raw.size()));
    }
    f.header.SetNumCases(s.cases);
    f.header.SetFreeSlots(s.freeSlots);
    ASSERT_EQ(f.WriteHeader(), 0);
    ASSERT_EQ(ValidateCaseOrder(f), 1) << s.name;
}

std::vector<float> WriterTest::Table(int which) {
    std::vector<float> out;
    EXPECT_TRUE(ReadOrderEntries(f, which, 1, f.header.CaseCapacity(), out));
    return out;
}

void WriterTest::ExpectSound() {
    EXPECT_THAT(Violations(), ::testing::IsEmpty());
    // Every per-variable list holds one entry for each variable.
    const DataSetHeader& h = f.header;
    for (int id : {kCaseDataArea, kNamesArea, kDescriptorArea})
        EXPECT_EQ(h.Fixed(id).inUse, h.NumVars()) << "fixed area " << id;
    // The text areas are left out: they have one entry per text, not per variable.
    for (int id : {kLabelArea, kLongLabelPairArea, kPhraseArea, kShortPhraseArea, kDescriptionArea,
                   kRecodeArea})
        if (h.Record(id).Exists()) {
            EXPECT_EQ(h.Record(id).count, h.NumVars()) << "area " << id;
        }
    // A header change made only in memory would be lost when the file is reopened; this comparison
    // catches it.
    DataSetHeader onDisk;
    EXPECT_TRUE(f.file.ReadAt(0, onDisk.bytes.data(), kHeaderSize));
    EXPECT_TRUE(onDisk.bytes == f.header.bytes) << "header on disk differs from the image";
}

std::vector<std::string> WriterTest::FolderFiles() {
    return FilesIn(PrivateTempDir());
}

}  // namespace tb::test
