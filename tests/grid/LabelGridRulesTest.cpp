/*
 * Runs the label grid's editing rules as plain functions, with no widget involved. Each test walks
 * a table of named cases, and SCOPED_TRACE puts the case into any failure message. The functions
 * under test change their arguments in place, so a loop first copies the case's input into a
 * local, calls the function, then compares both the return value and the changed local. Messages
 * raised by the cell check are caught by a reporter made for the case at hand.
 */
#include <gtest/gtest.h>

#include "datastore/Dates.h"
#include "grid/LabelGridRules.h"
#include "platform/RecordingReporter.h"

namespace tb {
namespace {

// One entry typed into an event row: `text` goes into column `col` while the row's start date is
// `start`. `write` and `rejected` are separate answers: a description cut from 60 to 50 characters
// is both written and rejected, whereas a bad date is rejected and not written.
struct EventCase {
    const char* name;
    int col;
    std::string text;
    std::string start;
    int form;
    bool write;
    bool rejected;
    std::string written;  // the text after the check
    std::string message;  // "" when none, else a prefix of the last message
};

TEST(EventCellCheck, DatesAndDescriptions) {
    // Ten characters over the 50 that a description may hold; the case with exactly 50 pins the
    // other side of the limit.
    const std::string sixty(60, 'd');
    const EventCase cases[] = {
        {"empty start", eventcol::kStart, "  ", "", 1, true, false, "", ""},
        {"empty end without start", eventcol::kEnd, " ", "", 1, true, false, "", ""},
        {"empty end after a start", eventcol::kEnd, "", "12/31/1998", 1, false, true, "",
         "Date wrong length."},
        {"year first: 01/15/1999 after 12/31/1998", eventcol::kEnd, "1/15/1999", "12/31/1998", 1,
         true, false, "01/15/1999", ""},
        {"end before start", eventcol::kEnd, "12/30/1998", "12/31/1998", 1, false, true,
         "12/30/1998", std::string(kEndBeforeStart)},
        {"same day", eventcol::kEnd, "12/31/1998", "12/31/1998", 1, true, false, "12/31/1998", ""},
        {"two-digit years compare by date", eventcol::kEnd, "01/15/99", "12/31/98",
         kDateMonthDayYear2, true, false, "01/15/99", ""},
        {"two-digit years, end before start", eventcol::kEnd, "12/30/98", "12/31/98",
         kDateMonthDayYear2, false, true, "12/30/98", std::string(kEndBeforeStart)},
        {"years of unequal length", eventcol::kEnd, "2000", "999", kDateYear, true, false, "2000",
         ""},
        {"year and month", eventcol::kEnd, "1999:01", "1998:12", kDateYearMonth, true, false,
         "1999:01", ""},
        {"negative numbers", eventcol::kEnd, "10", "-5", kDateNumber, true, false, "10", ""},
        {"bad start date", eventcol::kStart, "13/01/1999", "", 1, false, true, "13/01/1999",
         "Month must be between 01 and 12."},
        {"60-character description cut to 50", eventcol::kDescription, sixty, "", 1, true, true,
         std::string(50, 'd'), ""},
        {"50-character description kept", eventcol::kDescription, std::string(50, 'e'), "", 1, true,
         false, std::string(50, 'e'), ""},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so Empty() and Last() speak of this case alone.
        RecordingReporter reporter;
        ScopedReporter scope(reporter);
        // CheckEventCell normalises or cuts the text in place, for instance "1/15/1999" to
        // "01/15/1999", and the case table is const.
        std::string text = c.text;
        const EventCellVerdict v = CheckEventCell(c.col, text, c.start, c.form);
        EXPECT_EQ(v.write, c.write);
        EXPECT_EQ(v.rejected, c.rejected);
        // The text counts only when it is to be written. For a refused entry the `written` value
        // in the table is not compared.
        if (c.write) {
            EXPECT_EQ(text, c.written);
        }
        if (c.message.empty()) {
            EXPECT_TRUE(reporter.Empty()) << reporter.Last();
        } else {
            // rfind with position 0 can match at the very start only, so this is a prefix test:
            // the message may go on after the expected words.
            EXPECT_EQ(reporter.Last().rfind(c.message, 0), 0u) << reporter.Last();
        }
    }
}

// `next` goes in as the column the grid proposes and comes out as the column to edit. A refused
// date in column 1 with 2 proposed comes back as 1, while a kind without rules of its own keeps
// the proposal even after a rejection.
TEST(EventCellCheck, NextColumn) {
    struct Case {
        const char* name;
        int kind;
        int col;
        bool rejected;
        int proposed;
        int expected;
    };
    const Case cases[] = {
        {"categories skip the code column", labelkind::kCategories, 2, false, 0, 1},
        {"categories move on", labelkind::kCategories, 0, false, 1, 1},
        {"a refused date stays in its column", labelkind::kEventDates, 1, true, 2, 1},
        {"a cut description stays in its column", labelkind::kEventDates, 2, true, 0, 2},
        {"an accepted date moves on", labelkind::kEventDates, 1, false, 2, 2},
        {"a plain table moves on", 0, 2, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int next = c.proposed;
        AdjustNextEditColumn(c.kind, c.col, c.rejected, next);
        EXPECT_EQ(next, c.expected);
    }
}

// Tab, Shift+Tab and Return of an edit in a category grid, from (col, row) to the cell proposed
// (a column step already wrapped onto the row after or before).
TEST(CategoryEditStep, SkipsTheCodesBackwardsAndLeavesAtTheEnds) {
    // `stays` is the return value: false means that editing leaves the grid. Shift+Tab from (1, 2)
    // first proposes (0, 2), a code cell, so the step goes on backwards to the label at (1, 1).
    // From (1, 0) the same step ends at row -1, outside the grid, and the answer is false.
    struct Case {
        const char* name;
        int cols, rows, col, row;
        int proposedCol, proposedRow;
        bool stays;
        int nextCol, nextRow;
    };
    const Case cases[] = {
        {"Tab from a label: the next row", 2, 5, 1, 2, 0, 3, true, 0, 3},
        {"Tab from the last label leaves", 2, 5, 1, 4, 0, 5, false, 0, 5},
        {"Shift+Tab from a label: the label before", 2, 5, 1, 2, 0, 2, true, 1, 1},
        {"Shift+Tab from the last label: the label before", 2, 5, 1, 4, 0, 4, true, 1, 3},
        {"Shift+Tab from the first label leaves", 2, 5, 1, 0, 0, 0, false, 1, -1},
        {"Shift+Tab from a clicked code: the label before", 2, 5, 0, 2, 1, 1, true, 1, 1},
        {"Shift+Tab from the first code leaves", 2, 5, 0, 0, 1, -1, false, 1, -1},
        {"Tab from a clicked code: its label", 2, 5, 0, 2, 1, 2, true, 1, 2},
        {"down from the last row keeps the cell proposed", 2, 5, 1, 4, 1, 5, true, 1, 5},
        {"up from the first row keeps the cell proposed", 2, 5, 1, 0, 1, -1, true, 1, -1},
        {"one row: Tab leaves", 2, 1, 1, 0, 0, 1, false, 0, 1},
        {"descriptions: Tab to the name", 3, 4, 1, 3, 2, 3, true, 2, 3},
        {"descriptions: Tab from the last name leaves", 3, 4, 2, 3, 0, 4, false, 0, 4},
        {"descriptions: Shift+Tab from a name", 3, 4, 2, 3, 1, 3, true, 1, 3},
        {"descriptions: Shift+Tab from a description", 3, 4, 1, 3, 0, 3, true, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both are in-out arguments: they hold the proposed cell before the call and the chosen
        // one after it. They are compared even when the edit leaves, so the out-of-range row, such
        // as 5 of 5 rows, is part of the contract.
        int col = c.proposedCol;
        int row = c.proposedRow;
        // A proposal in the same column is a move up or down and is kept as it stands: (1, 4) to
        // (1, 5) answers true although row 5 does not exist. Tab from the same cell proposes (0,
        // 5) and answers false.
        EXPECT_EQ(CategoryEditStep(c.col, c.row, c.cols, c.rows, col, row), c.stays);
        EXPECT_EQ(col, c.nextCol);
        EXPECT_EQ(row, c.nextRow);
    }
}

// The category grid's columns always add up to the room beside the scroll bar, so none is cut
// off, until the smallest widths that show their texts no longer fit (then it scrolls).
TEST(CategoryGridColumns, FillTheGridAndKeepTheirLeastWidths) {
    // `width` is the whole grid, scroll bar included; `widths` lists the columns from left to
    // right.
    struct Case {
        int width;
        bool enhanced;
        std::vector<int> widths;  // Value, [Enhanced Description,] Category Name
    };
    const std::vector<Case> cases = {
        // b = 220 - 14 = 206: a quarter (rounded up) and three quarters (rounded down).
        {220, false, {52, 154}},
        {357, false, {86, 257}},
        // b = 343: 1/8 = 42, 3/8 = 128, the rest 173.
        {357, true, {42, 173, 128}},
        // b = 586: 73, 219, 294.
        {600, true, {73, 294, 219}},
        // b = 186: 1/8 = 23 -> 40; 3/8 = 69 -> 80; the rest 66 -> 100 (220 in all: scrolls).
        {200, true, {40, 100, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // The 14 is the scroll bar's width, taken off before the room is shared out. For 357
        // without the description column, 343 splits into 85.75 and 257.25. Rounding one up and
        // the other down gives 86 + 257 = 343, so no pixel is lost or added.
        const std::vector<int> w = CategoryGridColumnWidths(c.width, 14, c.enhanced);
        EXPECT_EQ(w, c.widths);
    }
}

}  // namespace
}  // namespace tb
