/*
 * Supplies the codebook tests with open data set files, either a copied sample or a small file
 * built variable by variable. Both ways end in the same sequence on the caller's DataSetFile: open
 * read-write, read the header, then load the name cache. A build goes through a second DataSetFile
 * whose work file is transferred to the target path and then removed, so the caller's object meets
 * only the finished file. Steps are checked with EXPECT, which records a failure and goes on,
 * because ASSERT cannot be used in a function that returns a value.
 */
#include "CodebookFixture.h"

#include "datastore/CaseWriters.h"
#include "datastore/Invariants.h"
#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "datastore/VarSpec.h"
#include "datastore/VarWriter.h"
#include "platform/ReplaceFile.h"
#include "recode/RecodeEngine.h"
#include "recode/RecodeInfo.h"

namespace fs = std::filesystem;

namespace tb::test {

// The copy lets a test write to its data without touching the sample in the build directory, and
// overwrite_existing allows the same name to be opened twice in one scratch directory. A missing
// sample makes copy_file throw, which ends the test.
fs::path OpenSample(const ScratchDir& dir, const char* name, DataSetFile& f) {
    const auto source = fs::path(TABULOR_BINARY_DIR) / "resources/samples" / name;
    const auto path = dir / name;
    fs::copy_file(source, path, fs::copy_options::overwrite_existing);
    EXPECT_TRUE(f.file.Open(path, BinFile::Mode::ReadWrite)) << path;
    EXPECT_EQ(f.ReadHeader(), 0);
    EXPECT_EQ(f.LoadNameCache(), 0);
    return path;
}

namespace {

// Gives a range-checked Float32 variable. The caller still has to set record.number, which is the
// place the variable is stored under, before PutVariable.
VarSpec Coded(const char* name, float lo, float hi) {
    VarSpec def;
    def.record.kind = static_cast<std::int32_t>(StorageKind::Float32);
    def.record.width = 0;
    def.record.minimum = lo;
    def.record.maximum = hi;
    def.record.rangeCheck = 1;
    def.name = name;
    return def;
}

}  // namespace

// `cases` must lie between 0 and 6: the value arrays hold six entries and are indexed without a
// check.
fs::path OpenBuiltFile(const ScratchDir& dir, const char* name, DataSetFile& f, int cases,
                       bool longGroupLabels) {
    const fs::path path = dir / name;
    {
        DataSetFile w;
        w.Init();
        w.header.SetCaseCapacity(10);
        w.header.SetVarCapacity(20);
        EXPECT_EQ(w.CreateWorkFile(), 0);
        EXPECT_EQ(w.LayOutNewFile(), 0);
        const float group[] = {1, 1, 3, 3, 3, 1};
        // GROUP 1 has cases 1, 2 and 6, GROUP 3 has cases 3 to 5. The missing answer comes last,
        // so a file built with five cases or fewer has none.
        const float answer[] = {1, 2, 4, 4, 1, kMissing};

        VarSpec g = Coded("GROUP", 1, 3);
        g.description = "Group of the respondent";
        if (longGroupLabels) {
            g.AddLabel(1, "", "Group one");
            g.AddLabel(2, "", "Group two");
            g.AddLabel(3, "", "Group three");
        } else {
            g.AddLabel(1, "One");
            g.AddLabel(2, "Two");
            g.AddLabel(3, "Three");
        }
        g.record.number = kGroupVar;
        EXPECT_EQ(PutVariable(w, g), 1);

        VarSpec a = Coded("ANSWER", 1, 4);
        a.description = "The answer";
        a.AddLabel(1, "Agree");
        a.AddLabel(2, "Neutral");
        a.AddLabel(3, "Disagree");
        a.AddLabel(4, "Unsure");
        a.record.number = kAnswerVar;
        EXPECT_EQ(PutVariable(w, a), 1);

        VarSpec e;
        InitEmptyVarRecord(e.record);
        e.name = "LATER";
        e.description = "Filled in later";
        e.record.number = kEmptyVar;
        EXPECT_EQ(PutVariable(w, e), 1);

        VarSpec m;
        m.record.kind = static_cast<std::int32_t>(StorageKind::MultiResponse);
        // The width equals the number of categories, and the case texts written below are four
        // characters long to match.
        m.record.width = 4;
        m.record.minimum = 1;
        m.record.maximum = 4;
        m.record.rangeCheck = 1;
        m.record.numCategories = 4;
        m.name = "CHECKS";
        m.description = "Which did you use?";
        m.AddLabel(1, "Bus");
        m.AddLabel(2, "Train", "The regional train");
        m.AddLabel(3, "Car");
        m.AddLabel(4, "Bicycle");
        m.record.number = kChecksVar;
        EXPECT_EQ(PutVariable(w, m), 1);

        VarSpec r = Coded("ANSWER2", 1, 2);
        r.description = "The answer collapsed";
        r.record.recodeKind = kRecodeCollapse;
        r.record.number = kRecodedVar;
        EXPECT_EQ(PutVariable(w, r), 1);

        // Cases count from 1 and the arrays from 0. The one VarInfo is filled again before each
        // write because it describes a single variable; the empty variable gets no values.
        for (int c = 1; c <= cases; ++c) {
            VarInfo info;
            GetVarInfo(w, info, kGroupVar);
            EXPECT_EQ(PutCaseValue(w, info, c, group[c - 1]), 1);
            GetVarInfo(w, info, kAnswerVar);
            EXPECT_EQ(PutCaseValue(w, info, c, answer[c - 1]), 1);
            GetVarInfo(w, info, kRecodedVar);
            // The collapsed value is written directly, not worked out from the ranges stored
            // below: cases 1 to 5 with answers 1, 2, 4, 4, 1 get 1, 1, 2, 2, 1.
            EXPECT_EQ(PutCaseValue(w, info, c, answer[c - 1] <= 2 ? 1.0 : 2.0), 1);
            GetVarInfo(w, info, kChecksVar);
            EXPECT_EQ(PutCaseText(w, info, c, c == 1 ? "0101" : "1000"), 1);
        }
        // Six ranges: the short description differs from the full one.
        RecodeInfo recode;
        recode.SetKind(kRecodeCollapse);
        recode.sources = {kAnswerVar};
        recode.wizardVars = {kAnswerVar};
        recode.header.SetCount(1, 1);
        recode.header.SetCount(3, 1);
        // Range i runs from 10(i - 1) to 10i - 0.5, so the first is 0 to 9.5 and the sixth 50 to
        // 59.5.
        for (int i = 1; i <= 6; ++i)
            recode.Payload<CollapseRecodeInfo>()->ranges.push_back(
                {static_cast<std::int16_t>(i), 10.0f * (i - 1), 10.0f * i - 0.5f});
        EXPECT_EQ(RecodeEngine().PutRecode(w, recode, kRecodedVar, false), 1);

        // The count must be in the header before it is written, and the header must be written
        // before the file is transferred, or the reopened file would not know its cases. The
        // transfer uses w.file while it is open; the work file is removed after closing, and a
        // failure to remove it is ignored.
        w.header.SetNumCases(cases);
        EXPECT_EQ(w.WriteHeader(), 0);
        EXPECT_EQ(CheckInvariants(w), std::vector<std::string>());
        EXPECT_TRUE(ReplaceFileFrom(path, w.file));
        const fs::path work = w.workFileName;
        w.file.Close();
        std::error_code ec;
        fs::remove(work, ec);
    }
    EXPECT_TRUE(f.file.Open(path, BinFile::Mode::ReadWrite)) << path;
    EXPECT_EQ(f.ReadHeader(), 0);
    EXPECT_EQ(f.LoadNameCache(), 0);
    return path;
}

// The first row that matches both columns wins. Without a match the test is marked as failed and
// gets an empty string, so its remaining comparisons still run.
std::string Expected(const ReferenceCsv& csv, const std::string& what, const std::string& key) {
    for (int r = 0; r < csv.Rows(); ++r)
        if (csv.Text(r, "what") == what && csv.Text(r, "key") == key) return csv.Text(r, "value");
    ADD_FAILURE() << "no reference row " << what << " " << key;
    return {};
}

}  // namespace tb::test
