// One combined file through every writer of cases in turn, as a teacher uses it: Combine
// Respondents, cases typed by hand (one deleted, the next row left empty), a visit that types
// nothing, rekey, Combine adding more responses, entry again (another case deleted), then Copy
// Variables, Merge and Subset from it. After each the case-order tables and the free count are
// sound and the cases read back in the order the steps put them (worked by hand from the
// steps).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CombineFixture.h"
#include "datastore/Bytes.h"
#include "datastore/CaseLoc.h"
#include "datastore/CaseOrder.h"
#include "datastore/Invariants.h"
#include "datastore/StoreIo.h"
#include "datastore/VarInfo.h"
#include "entry/DataEntrySource.h"
#include "entry/EntryRecodes.h"
#include "entry/EntryState.h"
#include "fileops/copy/CaseAlignment.h"
#include "fileops/copy/MoveSheet.h"
#include "fileops/merge/MergeSheet.h"
#include "fileops/subset/SubsetFile.h"
#include "grid/GridCell.h"
#include "platform/Progress.h"
#include "platform/RecordingReporter.h"
#include "recode/RecodeExecutor.h"
#include "support/TestSupport.h"
#include "survey/CombineResponses.h"

namespace fs = std::filesystem;

namespace tb {
namespace {

using namespace combinetest;
using Ids = std::vector<std::string>;
using test::ScratchDir;

// The IDs (variable 1) of the cases in case order.
Ids CaseIds(DataSetFile& f) {
    Ids ids;
    for (int k = 1; k <= f.header.NumCases(); ++k) ids.push_back(CaseValues(f, k).at(0));
    return ids;
}

// What opening the file checks, and the store's own rules on the case order.
void ExpectSound(DataSetFile& f, const Ids& ids) {
    EXPECT_EQ(ValidateCaseOrder(f), 1);
    EXPECT_THAT(CheckInvariants(f), ::testing::IsEmpty());
    EXPECT_EQ(CaseIds(f), ids);
}

void ExpectSound(const fs::path& path, const Ids& ids) {
    DataSetFile f;
    OpenDataSet(path, f);
    ExpectSound(f, ids);
}

std::vector<float> Table(DataSetFile& f, int which) {
    std::vector<float> t;
    EXPECT_TRUE(ReadOrderEntries(f, which, 1, f.header.CaseCapacity(), t));
    return t;
}

// A run of Enter Data on the file itself (its working copy, as far as the order goes).
class EntryVisit {
public:
    EntryVisit(const fs::path& path, int caseMode, bool rekey = false) {
        f_.Init();
        EXPECT_TRUE(f_.file.Open(path, BinFile::Mode::ReadWrite));
        EXPECT_EQ(f_.ReadHeader(), 0);
        EXPECT_EQ(f_.LoadNameCache(), 0);
        f_.open = 1;
        EXPECT_TRUE(ReadEntryOrder(f_, s_));
        s_.ready = 1;
        s_.caseMode = caseMode;
        s_.rows = f_.header.NumCases();
        for (int v = 1; v <= f_.header.NumVars(); ++v) s_.variables.push_back(v);
        s_.rescan.assign(s_.variables.size(), 0);
        s_.rekey = rekey ? 1 : 0;
        s_.caseNameVar = f_.header.CaseNameVar();
        VarInfo name;
        EXPECT_EQ(GetVarInfo(f_, name, s_.caseNameVar), 0);
        s_.caseNameWidth = name.width;
        if (rekey) s_.SizeRekeyFlags(s_.rows, static_cast<std::int32_t>(s_.variables.size()));
        source_ = std::make_unique<DataEntrySource>(f_, s_, executor_);
        source_->askMismatch = [](const std::string&, const std::string&) { return 1; };
    }
    // The row for the next case, as the grid shows it.
    void NextRow() { ASSERT_EQ(source_->AppendRow(), 0); }
    void Type(int col, int row, const std::string& text) {
        GridCell cell;
        cell.SetText(text);
        ASSERT_EQ(source_->SetCell(col, row, cell), 0) << text;
    }
    // The case name typed into the row's heading.
    void Name(int row, const std::string& text) { ASSERT_TRUE(source_->WriteCaseName(row, text)); }
    void Delete(int row) { ASSERT_EQ(source_->DeleteRow(row), 0); }
    // Back to the menu: the update after entry. Whether it changed the file.
    bool Leave() {
        bool changed = false;
        EXPECT_TRUE(UpdateDependentRecodes(f_, s_, executor_, &changed));
        EXPECT_EQ(f_.WriteHeader(), 0);
        return changed;
    }
    DataSetFile& File() { return f_; }

private:
    DataSetFile f_;
    EntryState s_;
    RecodeExecutor executor_;
    std::unique_ptr<DataEntrySource> source_;
};

class CaseOrderWriters : public ::testing::Test {
protected:
    ScratchDir dir;
    RecordingReporter rep;
    ScopedReporter scope{rep};
    DataSetFile survey;

    void SetUp() override {
        MakeSurvey(dir / "POLL.tb4", {});
        OpenDataSet(dir / "POLL.tb4", survey);
        for (const char* id : {"A", "B", "C"})
            WriteResponse(dir / "first" / (std::string(id) + ".tbo"), Record(id));
        for (const char* id : {"D", "E"})
            WriteResponse(dir / "second" / (std::string(id) + ".tbo"), Record(id, "2"));
    }
    void Combine(const char* folder, const fs::path& target, bool add) {
        CombineEngine e(survey, 0);
        e.namePattern = (dir / folder).string() + "/*.tbo";
        if (add) {
            e.createNew = 0;
            e.existingFile = target;
        }
        ASSERT_EQ(e.Run(), 1) << rep.Last();
        ASSERT_EQ(e.SaveCombined(target), 1) << rep.Last();
    }
    // The mark the entry of earlier versions left when a next-case row was abandoned: the
    // slot after the cases marked free, the free count 0.
    static void PlantUncountedMark(const fs::path& path) {
        DataSetFile f;
        f.Init();
        ASSERT_TRUE(f.file.Open(path, BinFile::Mode::ReadWrite));
        ASSERT_EQ(f.ReadHeader(), 0);
        ASSERT_EQ(f.header.FreeSlots(), 0);
        std::vector<float> order = Table(f, -1), inverse = Table(f, 0);
        const auto slot = static_cast<std::size_t>(order.at(f.header.NumCases()));
        inverse.at(slot - 1) = kFreeSlot;
        ValueColumn col;
        ASSERT_TRUE(LocateOrderTable(f, 0, col));
        std::vector<std::uint8_t> raw(4 * inverse.size());
        for (std::size_t k = 0; k < inverse.size(); ++k) le::PutF32(&raw[4 * k], inverse[k]);
        ASSERT_TRUE(StoreWrite(f, col.SlotOffset(1), raw.data(), raw.size()));
    }
};

TEST_F(CaseOrderWriters, EveryWriterInTurnKeepsTheCaseOrderSound) {
    const std::string zoe = "Zo\xEB";  // Windows-1252
    for (const bool oldMark : {false, true}) {
        SCOPED_TRACE(oldMark ? "a file saved with the uncounted free mark" : "today's entry");
        const fs::path combined = dir / (oldMark ? "old.tb4" : "combined.tb4");
        ASSERT_NO_FATAL_FAILURE(Combine("first", combined, false));
        ExpectSound(combined, {"A", "B", "C"});

        // Cases typed by hand; B deleted, its slot taken by the next case; the row after the
        // last case shown and left empty.
        {
            EntryVisit run(combined, 0);
            run.NextRow();
            run.Type(1, 3, "4");
            run.Name(3, "H1");
            run.NextRow();
            run.Name(4, zoe);
            run.Delete(1);
            run.NextRow();
            run.Type(1, 4, "1");
            run.Name(4, "H3");
            run.NextRow();
            run.Leave();
            ExpectSound(run.File(), {"A", "C", "H1", zoe, "H3"});
            EXPECT_EQ(run.File().header.FreeSlots(), 0);
        }
        // Enter Data, Next Case, back to the menu without a key: nothing changes.
        {
            EntryVisit run(combined, 0);
            const std::vector<float> order = Table(run.File(), -1), inverse = Table(run.File(), 0);
            run.NextRow();
            EXPECT_FALSE(run.Leave());
            EXPECT_EQ(Table(run.File(), -1), order);
            EXPECT_EQ(Table(run.File(), 0), inverse);
            ExpectSound(run.File(), {"A", "C", "H1", zoe, "H3"});
        }
        // Rekey over all cases: C's score typed again as 5.
        {
            EntryVisit run(combined, 1, true);
            run.Type(1, 1, "5");
            run.Leave();
            ExpectSound(run.File(), {"A", "C", "H1", zoe, "H3"});
            EXPECT_EQ(CaseValues(run.File(), 2).at(1), "5.000000");
        }
        if (oldMark) {
            ASSERT_NO_FATAL_FAILURE(PlantUncountedMark(combined));
            ExpectSound(combined, {"A", "C", "H1", zoe, "H3"});
        }

        // The next batch of responses added to the file, then opened again.
        ASSERT_NO_FATAL_FAILURE(Combine("second", combined, true));
        const Ids all = {"A", "C", "H1", zoe, "H3", "D", "E"};
        ExpectSound(combined, all);
        {
            DataSetFile f;
            OpenDataSet(combined, f);
            EXPECT_EQ(CaseValues(f, 6).at(1), "2.000000");
            EXPECT_EQ(CaseValues(f, 7).at(1), "2.000000");
        }

        // Entry again after Combine: one more case, C deleted, and the row for the next case
        // (C's slot) left empty. The writers below read a file with a free slot.
        const Ids more = {"A", "H1", zoe, "H3", "D", "E", "H4"};
        {
            EntryVisit run(combined, 0);
            run.NextRow();
            run.Name(7, "H4");
            run.Delete(1);
            run.NextRow();
            run.Leave();
            ExpectSound(run.File(), more);
            EXPECT_EQ(run.File().header.FreeSlots(), 1);
        }

        // Copy Variables from it into a new file without variables.
        {
            DataSetFile dest;
            dest.Init();
            dest.header.SetCaseCapacity(4);
            dest.header.SetVarCapacity(20);
            ASSERT_EQ(dest.CreateWorkFile(), 0);
            ASSERT_EQ(dest.LayOutNewFile(), 0);
            MoveSheet sheet;
            sheet.destination = &dest;
            sheet.destinationEmpty = true;
            OpenDataSet(combined, sheet.source);
            sheet.source.open = 1;
            for (int v = 1; v <= sheet.source.header.NumVars(); ++v) {
                VarInfo info;
                ASSERT_EQ(GetVarInfo(sheet.source, info, v), 0);
                sheet.chosen.push_back(info);
            }
            const int n = sheet.source.header.NumCases();
            std::vector<float> order;
            ASSERT_TRUE(ReadCaseOrder(dest, 1, std::min(n, dest.header.CaseCapacity()), order));
            sheet.mode = CopyMode::Standard;
            sheet.caseMap = BuildCaseMap(CopyMode::Standard, n, 0, order, {});
            ASSERT_EQ(sheet.CopyVariables(NoProgress()), 1) << rep.Last();
            ASSERT_EQ(dest.LoadNameCache(), 0);
            ExpectSound(dest, more);
        }
        // Merged with itself.
        {
            const fs::path twin = dir / "twin.tb4";
            fs::copy_file(combined, twin, fs::copy_options::overwrite_existing);
            MergeSheet sheet;
            sheet.files = {combined, twin};
            sheet.keep = MergeKeep::AllFiles;
            ASSERT_EQ(sheet.BuildVariableUnion(), 1) << rep.Last();
            DataSetFile merged;
            merged.Init();
            ASSERT_EQ(sheet.MakeMergedFile(merged, NoProgress()), 1) << rep.Last();
            ASSERT_EQ(merged.LoadNameCache(), 0);
            Ids twice = more;
            twice.insert(twice.end(), more.begin(), more.end());
            ExpectSound(merged, twice);
        }
        // A subset of every case.
        {
            DataSetFile source;
            OpenDataSet(combined, source);
            SubsetSheet sheet(source);
            sheet.includeAll = true;
            sheet.dropAllMissing = false;
            ASSERT_EQ(sheet.CountCases(), 7);
            ASSERT_EQ(sheet.TestSubsetVariables(NoProgress()), 1) << rep.Last();
            DataSetFile made;
            made.Init();
            ASSERT_EQ(sheet.MakeSubsetFile(made, NoProgress()), 1) << rep.Last();
            ASSERT_EQ(made.LoadNameCache(), 0);
            ExpectSound(made, more);
        }
    }
}

}  // namespace
}  // namespace tb
