// The historical-trends computation on small time files and on the HISTORY sample.
#include <gtest/gtest.h>

#include "TimelineFixture.h"
#include "analyses/trends/TimelineCompute.h"
#include "datastore/Dates.h"
#include "datastore/VarInfo.h"
#include "platform/RecordingReporter.h"
#include "support/TestSupport.h"

namespace tb {
namespace {

class TimelineComputeTest : public ::testing::Test {
protected:
    // Opens a yearly file from 1900 with the columns given and sets up variables 2.. and YEAR.
    void Open(const std::vector<std::string>& names,
              const std::vector<std::vector<std::string>>& values) {
        test::MakeYearlyFile(dir / "T.tb4", 1900, names, values);
        ASSERT_TRUE(test::OpenRead(dir / "T.tb4", f));
        for (std::size_t i = 0; i < names.size(); ++i)
            ASSERT_EQ(GetVarInfo(f, m.vars[i + 1], int(i) + 2), 0);
        m.listed = static_cast<std::int16_t>(names.size());
        ASSERT_EQ(GetVarInfo(f, year, 1), 0);
        KeepTimelineVariables(m, year);
        state.shownLast = f.header.NumCases();
        state.rangeLast = float(state.shownLast);
    }
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    test::ScratchDir dir;
    DataSetFile f;
    CaseMatrix m;
    VarInfo year;
    TimelineState state;
};

TEST(TimelineLimits, ThirtyThousandCasesStartButNoMore) {
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    EXPECT_TRUE(TimelineCasesAllowed(30000));
    EXPECT_TRUE(reporter.Empty());
    EXPECT_FALSE(TimelineCasesAllowed(30001));
    EXPECT_EQ(reporter.Last(), std::string(kTimelineTooManyCases));
}

TEST(TimelineLimits, AFifthVariableIsDroppedAndTheDateComesLast) {
    CaseMatrix m;
    for (int i = 1; i <= 5; ++i) m.vars[std::size_t(i)].number = std::int16_t(i + 1);
    m.listed = 5;
    VarInfo date;
    date.number = 1;
    KeepTimelineVariables(m, date);
    EXPECT_EQ(m.listed, 5);
    EXPECT_EQ(m.vars[4].number, 5);
    EXPECT_EQ(m.vars[5].number, 1);
}

TEST(TimelineLimits, DateRangeMessages) {
    struct Case {
        const char* name;
        const char* first;
        const char* last;
        RangeCheck result;
        const char* message;
        float rangeFirst, rangeLast;
    };
    const Case cases[] = {
        {"the whole file", "1900", "1909", RangeCheck::Ok, "", 1, 10},
        {"a part", " 1903", "1905 ", RangeCheck::Ok, "", 4, 6},
        {"a start before case 1 (case 0)", "1899", "1905", RangeCheck::StartOut,
         kTimelineStartOut.data(), 0, 0},
        {"an end after the last case", "1900", "1910", RangeCheck::EndOut, kTimelineEndOut.data(),
         0, 0},
        {"not a year", "19x0", "1905", RangeCheck::BadDate, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingReporter reporter;
        ScopedReporter scope{reporter};
        std::string first = c.first, last = c.last;
        float rf = 0, rl = 0;
        EXPECT_EQ(TimelineRange(kDateYear, "1900", first, last, 10, rf, rl), c.result);
        if (c.result == RangeCheck::Ok) {
            EXPECT_TRUE(reporter.Empty()) << reporter.Last();
            EXPECT_EQ(rf, c.rangeFirst);
            EXPECT_EQ(rl, c.rangeLast);
        } else {
            EXPECT_FALSE(reporter.Empty());
            if (*c.message) {
                EXPECT_EQ(reporter.Last(), c.message);
            }
        }
    }
}

TEST_F(TimelineComputeTest, ShownRangeNarrowsToTheCasesWithValues) {
    Open({"A", "B"}, {{"", "5"}, {"2", ""}, {"3", "7"}, {"", ""}, {"9", "1"}, {"", ""}});
    ASSERT_EQ(ComputeTimeline(f, m, state), 1) << reporter.Last();
    EXPECT_EQ(state.scan.values, 6);
    EXPECT_EQ(state.shownFirst, 1);
    EXPECT_EQ(state.shownLast, 5);
    EXPECT_EQ(state.scan.minimum, 1);
    EXPECT_EQ(state.scan.maximum, 9);
    // The date column holds the case numbers the lines are drawn at.
    EXPECT_EQ(m.Col(3)[4], 4);
    EXPECT_EQ(m.vars[3].number, 1) << "the date variable is still listed";
}

TEST_F(TimelineComputeTest, EmptyRangeNoDataAndNoVariance) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> values;
        float rangeFirst;
        std::string_view message;
    };
    const Case cases[] = {
        {"the range after every value", {{"1"}, {"2"}, {""}, {""}}, 3, kTimelineNoPoints},
        {"no values at all", {{""}, {""}}, 1, kTimelineNoPoints},
        {"one value only", {{"4"}, {""}}, 1, kTimelineNoVariance},
        {"equal values", {{"4"}, {"4"}}, 1, kTimelineNoVariance},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m = {};
        f = {};
        reporter.Clear();
        state = {};
        Open({"A"}, c.values);
        state.rangeFirst = c.rangeFirst;
        EXPECT_EQ(ComputeTimeline(f, m, state), 0);
        EXPECT_EQ(reporter.Last(), std::string(c.message));
        f.file.Close();
        std::filesystem::remove(dir / "T.tb4");
    }
}

TEST(TimelineHistory, TheSampleIsATimeFileOverACentury) {
    DataSetFile f;
    ASSERT_TRUE(test::OpenRead(
        std::filesystem::path(TABULOR_BINARY_DIR) / "resources/samples/HISTORY.tb4", f));
    EXPECT_EQ(f.header.TimeFile(), kDateYear);
    EXPECT_EQ(f.header.EventAttached(), 1);
    EXPECT_EQ(f.header.EventName(), "HISTORY");
    VarInfo year;
    ASSERT_EQ(GetVarInfo(f, year, f.header.CaseNameVar()), 0);
    EXPECT_EQ(year.Kind(), StorageKind::DateText);
    const auto dates = ReadDateTexts(f, year);
    ASSERT_EQ(dates.size(), 101u);
    EXPECT_EQ(dates[1], "1871");
    EXPECT_EQ(dates[100], "1970");
    CaseMatrix m;
    ASSERT_EQ(GetVarInfo(f, m.vars[1], 2), 0);  // NILE
    m.listed = 1;
    KeepTimelineVariables(m, year);
    TimelineState state;
    state.shownLast = 100;
    state.rangeLast = 100;
    ASSERT_EQ(ComputeTimeline(f, m, state), 1);
    // R: range(Nile) is 456 1370, over all 100 years.
    EXPECT_EQ(state.scan.minimum, 456);
    EXPECT_EQ(state.scan.maximum, 1370);
    EXPECT_EQ(state.scan.values, 100);
    TimelineData data;
    FillTimelineSeries(m, f, kDateYear, dates, data);
    EXPECT_EQ(data.seriesNames, std::vector<std::string>{"NILE"});
    EXPECT_EQ(data.firstYear, 1871);
    EXPECT_EQ(data.StepLabel(30), "1900");
}

}  // namespace
}  // namespace tb
