// The event editor's store: checks on OK, the latest-first order and the slots written.
#include <gtest/gtest.h>

#include "TimelineFixture.h"
#include "analyses/trends/EventStore.h"
#include "datastore/Dates.h"
#include "grid/LabelGridRules.h"
#include "platform/RecordingReporter.h"
#include "support/TestSupport.h"

namespace tb {
namespace {

class EventStoreTest : public ::testing::Test {
protected:
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    test::ScratchDir dir;
};

TEST_F(EventStoreTest, DatesAreCheckedAndPartialRowsRefused) {
    struct Case {
        const char* name;
        EventRow row;
        int format;
        int fault;  // -1: accepted
        const char* message;
    };
    const Case cases[] = {
        {"a sound row", {"1/5/1999", "2/1/1999", "Storm"}, kDateMonthDayYear, -1, ""},
        {"an invalid month", {"13/05/1999", "12/31/1999", "Storm"}, kDateMonthDayYear, 1, ""},
        {"an end before the start", {"1941", "1939", "War"}, kDateYear, 1, kEndBeforeStart.data()},
        {"no description", {"1941", "1945", ""}, kDateYear, 1, kPartialEvent.data()},
        {"no end date", {"1941", "", "War"}, kDateYear, 1, kPartialEvent.data()},
        {"a quarter out of range", {"1941:5", "1942:1", "War"}, kDateYearQuarter, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        std::vector<EventRow> rows = {{}, c.row, {}};
        rows[0] = {};
        if (c.fault < 0) rows.erase(rows.begin() + 1);
        const int fault = CheckEventRows(rows, c.format, 50);
        if (c.fault < 0) {
            EXPECT_EQ(fault, -1) << reporter.Last();
        } else {
            EXPECT_EQ(fault, c.fault);
            EXPECT_FALSE(reporter.Empty());
            if (*c.message) {
                EXPECT_EQ(reporter.Last(), c.message);
            }
        }
    }
    // Typed dates come back in normal form, so turning them year first cannot garble them.
    std::vector<EventRow> rows = {{"1/5/1999", "1/6/1999", "x"}};
    ASSERT_EQ(CheckEventRows(rows, kDateMonthDayYear, 50), -1);
    EXPECT_EQ(rows[0].start, "01/05/1999");
    EXPECT_EQ(EventSortKey(rows[0], kDateMonthDayYear, 10), "199901/05/");
}

TEST_F(EventStoreTest, StorageOrderIsLatestFirst) {
    struct Case {
        const char* name;
        int format;
        int width;
        std::vector<EventRow> rows;
        std::vector<std::string> starts;  // stored order
    };
    const Case cases[] = {
        {"MM/DD/YYYY by year, then month and day",
         kDateMonthDayYear,
         10,
         {{"12/07/1941", "12/07/1941", "a"},
          {"06/06/1944", "06/06/1944", "b"},
          {"01/30/1944", "01/30/1944", "c"}},
         {"06/06/1944", "01/30/1944", "12/07/1941"}},
        {"five-digit numbers padded and sorted as numbers",
         kDateNumber,
         5,
         {{"42", "107", "a"}, {"107", "200", "b"}, {"9", "9", "c"}},
         {"00107", "00042", "00009"}},
        {"empty rows dropped", kDateYear, 4, {{}, {"1914", "1918", "a"}, {}}, {"1914"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<EventRow> stored = StorageOrder(c.rows, c.format, c.width);
        std::vector<std::string> starts;
        for (const EventRow& r : stored) starts.push_back(r.start);
        EXPECT_EQ(starts, c.starts);
    }
    const auto padded = StorageOrder({{"42", "107", "a"}}, kDateNumber, 5);
    EXPECT_EQ(padded[0].end, "00107");
}

TEST_F(EventStoreTest, RowsStayTogetherAndFreedSlotsAreBlanked) {
    const auto path = dir / "E.evt";
    test::MakeEventFile(path, kDateYear,
                        {{"1939", "1945", "World War II"},
                         {"1929", "1929", "Crash"},
                         {"1914", "1918", "World War I"}},
                        5);
    DataSetFile f;
    ASSERT_TRUE(f.file.Open(path, BinFile::Mode::ReadWrite));
    ASSERT_EQ(f.ReadHeader(), 0);
    std::vector<EventRow> rows;
    ASSERT_TRUE(ReadEventRows(f, rows));
    ASSERT_EQ(rows.size(), 3u);
    // The user clears the crash and adds an event in the free row below.
    rows[1] = {};
    rows.push_back({"1957", "1957", "Satellite"});
    ASSERT_EQ(CheckEventRows(rows, kDateYear, 50), -1);
    ASSERT_EQ(WriteEventRows(f, StorageOrder(rows, kDateYear, 4)), 3);
    EXPECT_EQ(f.header.NumCases(), 3);
    ASSERT_TRUE(ReadEventRows(f, rows));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].start + " " + rows[0].description, "1957 Satellite");
    EXPECT_EQ(rows[2].start + "-" + rows[2].end + " " + rows[2].description,
              "1914-1918 World War I");
    // The slot the fourth event used to fill is blank.
    f.header.SetNumCases(5);
    ASSERT_TRUE(ReadEventRows(f, rows));
    EXPECT_TRUE(rows[3].Empty());
    EXPECT_TRUE(rows[4].Empty());
    // More events than the file has room for are refused, not written past its slots.
    f.header.SetNumCases(3);
    std::vector<EventRow> many(6, {"1900", "1901", "x"});
    EXPECT_EQ(WriteEventRows(f, many), -1);
    EXPECT_EQ(reporter.Last(), std::string(kTooManyEvents));
}

}  // namespace
}  // namespace tb
