// The new-file wizard's engine: date checks and capacities per unit, the date texts of a time
// file, and the standard and time files it makes. Expected values come from
// time_file_cases.py (its output beside it in time_file_cases.txt).
#include <gtest/gtest.h>

#include "datastore/CaseReaders.h"
#include "datastore/Invariants.h"
#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "datastore/VarTexts.h"
#include "fileops/newfile/NewFileWizard.h"
#include "shell/DocumentFixture.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

struct RangeCase {
    TimeUnit unit;
    const char* start;  // as typed
    const char* end;
    std::int32_t capacity;
    std::size_t cases;
    const char* first;  // blank-padded
    const char* last;
};

// time_file_cases.txt, one row each.
const RangeCase kRanges[] = {
    {TimeUnit::Years, "1871", "1970", 100, 100, "1871", "1970"},
    {TimeUnit::Months, "1990:03", "1991:02", 24, 12, "1990:03", "1991:02"},
    {TimeUnit::Months, "1990:3", "1990:10", 12, 8, "1990:03", "1990:10"},
    {TimeUnit::Days, "01/15/1990", "01/14/1991", 732, 365, "01/15/1990", "01/14/1991"},
    {TimeUnit::Days, "02/27/1996", "03/01/1996", 366, 4, "02/27/1996", "03/01/1996"},
    {TimeUnit::Days, "02/27/1997", "03/01/1997", 366, 3, "02/27/1997", "03/01/1997"},
    {TimeUnit::Days, "02/27/1900", "03/01/1900", 366, 3, "02/27/1900", "03/01/1900"},
    {TimeUnit::Days, "02/27/2000", "03/01/2000", 366, 4, "02/27/2000", "03/01/2000"},
    {TimeUnit::Days, "12/30/2099", "03/01/2100", 732, 62, "12/30/2099", "03/01/2100"},
    {TimeUnit::Quarters, "1990:3", "1991:2", 8, 4, "1990:3", "1991:2"},
    {TimeUnit::Other, "5", "10", 6, 6, "5   ", "10  "},
    {TimeUnit::Days, "01/01/1900", "12/31/1982", 30378, 30315, "01/01/1900", "12/31/1982"},
};

TEST(NewFileWizardRanges, CapacitiesAndDateTextsPerUnit) {
    RecordingReporter rec;
    ScopedReporter scope(rec);
    for (const RangeCase& c : kRanges) {
        SCOPED_TRACE(std::string(c.start) + " - " + c.end);
        const auto r = CheckTimeRange(c.unit, c.start, c.end);
        ASSERT_TRUE(r.has_value()) << rec.Last();
        EXPECT_EQ(r->timePoints, c.capacity);
        const auto texts = TimeFileDateTexts(*r);
        ASSERT_EQ(texts.size(), c.cases);
        EXPECT_EQ(texts.front(), c.first);
        EXPECT_EQ(texts.back(), c.last);
        for (const std::string& t : texts)
            ASSERT_EQ(t.size(), static_cast<std::size_t>(DateWidthOfUnit(c.unit)));
        EXPECT_EQ(r->dateVar.numCategories, DateFormatOfUnit(c.unit));
    }
    EXPECT_TRUE(rec.Empty());
}

TEST(NewFileWizardRanges, LeapDaysFollowTheStoresCalendar) {
    const auto a = CheckTimeRange(TimeUnit::Days, "02/27/1996", "03/01/1996");
    const auto b = CheckTimeRange(TimeUnit::Days, "02/27/1900", "03/01/1900");
    const auto q = CheckTimeRange(TimeUnit::Quarters, "1990:3", "1991:2");
    ASSERT_TRUE(a && b && q);
    EXPECT_EQ(TimeFileDateTexts(*a), (std::vector<std::string>{"02/27/1996", "02/28/1996",
                                                               "02/29/1996", "03/01/1996"}));
    EXPECT_EQ(TimeFileDateTexts(*b),
              (std::vector<std::string>{"02/27/1900", "02/28/1900", "03/01/1900"}));
    EXPECT_EQ(TimeFileDateTexts(*q),
              (std::vector<std::string>{"1990:3", "1990:4", "1991:1", "1991:2"}));
}

TEST(NewFileWizardRanges, RefusedRangesSayWhy) {
    RecordingReporter rec;
    ScopedReporter scope(rec);
    struct Bad {
        TimeUnit unit;
        const char* start;
        const char* end;
        const char* message;  // nullptr: the date check's own
    } bad[] = {
        {TimeUnit::Years, "1970", "1871", wizardmsg::kStartAfterEnd},
        {TimeUnit::Months, "1990:10", "1990:3", wizardmsg::kStartAfterEnd},
        {TimeUnit::Days, "01/02/1991", "12/31/1990", wizardmsg::kStartAfterEnd},
        {TimeUnit::Other, "5", "10000", wizardmsg::kOtherRange},
        {TimeUnit::Other, "10000", "10001", wizardmsg::kOtherRange},
        {TimeUnit::Other, "2.5", "10", nullptr},
        {TimeUnit::Months, "1990:13", "1991:02", nullptr},
    };
    for (const Bad& c : bad) {
        SCOPED_TRACE(std::string(c.start) + " - " + c.end);
        rec.Clear();
        EXPECT_FALSE(CheckTimeRange(c.unit, c.start, c.end).has_value());
        ASSERT_EQ(rec.Entries().size(), 1u);
        if (c.message) {
            EXPECT_EQ(rec.Last(), c.message);
        }
    }
}

class WizardFileTest : public DocumentTest {
protected:
    static std::string Name(DataSetFile& f, int n) {
        std::string s;
        EXPECT_EQ(GetVarName(f, n, s), 0);
        return s;
    }
};

TEST_F(WizardFileTest, StandardFileHasTheNewFileHeaderAndGoesAgainOnDiscard) {
    DataSetFile made;
    ASSERT_TRUE(MakeStandardFile(made, "Poll of May"));
    EXPECT_EQ(made.header.Description(), std::string("Poll of May") + std::string(69, ' '));
    EXPECT_EQ(made.header.AllowedTasks(), 0x3FDDEu);
    EXPECT_EQ(made.header.EventAttached(), 0);
    EXPECT_EQ(made.header.CaseCapacity(), 100);
    EXPECT_EQ(made.header.VarCapacity(), 25);
    EXPECT_EQ(made.header.NumVars(), 0);
    EXPECT_TRUE(CheckInvariants(made).empty());
    const fs::path work = made.workFileName;
    ASSERT_TRUE(fs::exists(work));

    AdoptWizardFile(doc, std::move(made));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.title, "Untitled");
    EXPECT_EQ(doc.dataSet.open, 1);
    EXPECT_EQ(doc.dataSet.needsNewName, 1);

    DiscardWizardFile(doc);
    EXPECT_FALSE(fs::exists(work));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.dataSet.open, 0);
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(WizardFileTest, YearlyTimeFileHoldsOneNamedCasePerYear) {
    const auto r = CheckTimeRange(TimeUnit::Years, "1871", "1970");
    ASSERT_TRUE(r);
    DataSetFile made;
    ASSERT_TRUE(MakeTimeFile(made, "Nile", *r, "HISTORY"));
    const DataSetHeader& h = made.header;
    EXPECT_EQ(h.NumCases(), 100);
    EXPECT_EQ(h.CaseCapacity(), 100);
    EXPECT_EQ(h.CaseNameVar(), 1);
    EXPECT_EQ(h.TimeFile(), 3);
    EXPECT_EQ(h.AllowedTasks(), 0x3FDDEu | 0x200u);
    EXPECT_EQ(h.EventAttached(), 1);
    EXPECT_EQ(h.EventName(), "HISTORY");
    EXPECT_EQ(h.Description(), std::string("Nile") + std::string(76, ' '));
    EXPECT_EQ(Name(made, 1), "Date");
    VarInfo info;
    ASSERT_EQ(GetVarInfo(made, info, 1), 0);
    std::string desc;
    ASSERT_EQ(GetVarDescription(made, info, desc, 80), 0);
    EXPECT_EQ(desc, "Case Identification");
    std::string t;
    ASSERT_EQ(GetCaseText(made, info, 1, t), 1);
    EXPECT_EQ(t, "1871");
    ASSERT_EQ(GetCaseText(made, info, 100, t), 1);
    EXPECT_EQ(t, "1970");
    EXPECT_TRUE(CheckInvariants(made).empty());
    made.file.Close();
    fs::remove(made.workFileName);
}

TEST_F(WizardFileTest, OtherAndLongDailyFilesArePaddedWithBlanksOrLoseTheirCaseNames) {
    struct Case {
        TimeUnit unit;
        const char* start;
        const char* end;
        std::int32_t cases;
        std::int16_t caseNames;
        const char* last;
    } cases[] = {
        {TimeUnit::Other, "5", "10", 6, 1, "10  "},
        {TimeUnit::Days, "01/01/1900", "12/31/1982", 30315, 0, "12/31/1982"},
        {TimeUnit::Months, "1990:3", "1990:10", 8, 1, "1990:10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        const auto r = CheckTimeRange(c.unit, c.start, c.end);
        ASSERT_TRUE(r);
        DataSetFile made;
        ASSERT_TRUE(MakeTimeFile(made, "", *r, ""));
        EXPECT_EQ(made.header.NumCases(), c.cases);
        EXPECT_EQ(made.header.CaseNameVar(), c.caseNames);
        EXPECT_EQ(made.header.EventAttached(), 0);
        VarInfo info;
        ASSERT_EQ(GetVarInfo(made, info, 1), 0);
        std::string t;
        ASSERT_EQ(GetCaseText(made, info, c.cases, t), 1);
        EXPECT_EQ(t, c.last);
        const auto faults = CheckInvariants(made);
        EXPECT_TRUE(faults.empty()) << faults.front();
        made.file.Close();
        fs::remove(made.workFileName);
    }
}

TEST_F(WizardFileTest, EveryKindSavedAndReopenedPassesTheStructureCheck) {
    struct Case {
        const char* file;
        TimeUnit unit;
        const char* start;  // nullptr: a standard file
        const char* end;
        std::int32_t cases;
    } cases[] = {
        {"STD.tb4", TimeUnit::Years, nullptr, nullptr, 0},
        {"YEARS.tb4", TimeUnit::Years, "1871", "1970", 100},
        {"DAYS.tb4", TimeUnit::Days, "02/27/1900", "03/01/1900", 3},
        {"QTRS.tb4", TimeUnit::Quarters, "1990:3", "1991:2", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        DataSetFile made;
        if (c.start) {
            const auto r = CheckTimeRange(c.unit, c.start, c.end);
            ASSERT_TRUE(r);
            ASSERT_TRUE(MakeTimeFile(made, "Saved", *r, ""));
        } else {
            ASSERT_TRUE(MakeStandardFile(made, "Saved"));
        }
        AdoptWizardFile(doc, std::move(made));
        ui.answers.push_back(dir / c.file);
        doc.OnFileSave();
        EXPECT_EQ(reporter.Texts(), std::vector<std::string>{"File Saved."});
        reporter.Clear();
        ASSERT_FALSE(doc.IsModified());
        doc.CloseDataSet();
        Open(dir / c.file);
        EXPECT_EQ(doc.dataSet.header.NumCases(), c.cases);
        const auto faults = CheckInvariants(doc.dataSet);
        EXPECT_TRUE(faults.empty()) << faults.front();
        doc.CloseDataSet();
    }
    EXPECT_TRUE(TempFiles().empty());
}

}  // namespace
}  // namespace tb::test
