// The setup choices and the grid's paste and name rules as values.
#include <gtest/gtest.h>

#include "entry/EntrySetup.h"

namespace tb {
namespace {

// The option number is a position in the list offered, so its meaning depends on the flags. Either
// flag takes "Next Case" off the front and moves the rest up by one: "All Cases" is option 1 with
// both flags off and option 0 with one on, and gives mode 1 either way.
TEST(EntrySetup, CaseOptionsAndModes) {
    using V = std::vector<std::string>;
    EXPECT_EQ(EntryCaseOptions(false, false),
              (V{"Next Case", "All Cases", "Selected Cases", "Variable Based Subset"}));
    EXPECT_EQ(EntryCaseOptions(false, true), (V{"All Cases", "Selected Cases", "Variable Based Subset"}));
    EXPECT_EQ(EntryCaseOptions(true, false), (V{"All Cases", "Selected Cases", "Variable Based Subset"}));
    struct Case {
        int option;
        bool listing, mapOrTime;
        int numCases, mode;
    };
    const std::vector<Case> cases = {
        {0, false, false, 50, 0}, {1, false, false, 50, 1}, {2, false, false, 50, 2},
        {3, false, false, 50, 2}, {0, false, true, 50, 1},  {1, false, true, 50, 2},
        {2, false, true, 50, 2},  {0, true, false, 50, 1},  {2, true, false, 50, 2},
        // No cases: entered case by case whatever was chosen; listed whole.
        {2, false, true, 0, 0},   {1, false, false, 0, 0},  {1, true, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.option << " listing " << c.listing << " map "
                                        << c.mapOrTime << " cases " << c.numCases);
        EXPECT_EQ(CaseModeForOption(c.option, c.listing, c.mapOrTime, c.numCases), c.mode);
    }
    // Radio buttons 1 and 2 stand for forms 2 and 1, so the numbers cross over; going there and
    // back must return the same button.
    for (int radio : {0, 1, 2}) EXPECT_EQ(RadioForEntryForm(EntryFormForRadio(radio)), radio);
    EXPECT_EQ(EntryFormForRadio(1), 2);  // by case
    EXPECT_EQ(EntryFormForRadio(2), 1);  // with grid
}

TEST(EntrySetup, HeadingsAndNames) {
    // Trailing blanks of the stored name are dropped and an ampersand is doubled. An empty name
    // still leaves the line break after the variable number.
    EXPECT_EQ(EntryHeading(7, "R&D     "), "VAR7\nR&&D");
    EXPECT_EQ(EntryHeading(12, ""), "VAR12\n");
    // The width does not keep growing in step with the name length: 8 characters get 80, but 20
    // get 150, not 200.
    EXPECT_EQ(CaseNameHeadingWidth(20), 150);
    EXPECT_EQ(CaseNameHeadingWidth(8), 80);
    EXPECT_EQ(CaseNameHeadingWidth(0), 0);
    EXPECT_EQ(ReorderText(5, "INCOME"), "using Var. 5) INCOME");
    // One flag serves both calls, so the second also shows that a name that fits resets it to
    // false.
    bool cut = false;
    EXPECT_EQ(LimitCaseName("ABCDEFGHIJKL", 10, cut), "ABCDEFGHIJ");
    EXPECT_TRUE(cut);
    EXPECT_EQ(LimitCaseName("Ohio", 10, cut), "Ohio");
    EXPECT_FALSE(cut);
    // A stored name has exactly the given length: shorter ones are padded with blanks, longer ones
    // cut.
    EXPECT_EQ(StoredCaseName("Ohio", 6), "Ohio  ");
    EXPECT_EQ(StoredCaseName("Pennsylvania", 6), "Pennsy");
}

TEST(EntrySetup, BlockTextShape) {
    struct Case {
        std::string text;
        int columns, rows;
    };
    // All three line endings give the same shape, and one at the end of the text starts no further
    // row. A lone tab still makes two empty cells, whereas empty text has no cells at all.
    const std::vector<Case> cases = {
        {"1\t2\t3\n4\t5\t6\n", 3, 2}, {"1\t2\t3\r\n4\t5\t6\r\n", 3, 2},
        {"1\t2\t3\r4\t5\t6", 3, 2},   {"7", 1, 1},
        {"\t\n", 2, 1},               {"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PasteShape s = MeasurePasteText(c.text);
        EXPECT_EQ(s.columns, c.columns);
        EXPECT_EQ(s.rows, c.rows);
    }
    using R = std::vector<std::vector<std::string>>;
    // The empty cell between two tabs is kept, and rows may differ in length: the second is not
    // filled up to three cells.
    EXPECT_EQ(SplitBlockText("a\t\tb\r\nc\n"), (R{{"a", "", "b"}, {"c"}}));
}

TEST(EntrySetup, PasteFit) {
    const PasteShape three{3, 2};  // three columns, two rows
    struct Case {
        const char* what;
        int firstCol, firstRow;
        PasteRoom room;
        bool refused, addCases;
        std::string message;
    };
    // Columns and rows count from 0. Two rows from row 2200 end at row 2201, one past the last of
    // 2201 rows, so cases must be added, or the paste is refused for a time series. With 2202 rows
    // in the grid the same paste fits. Among 5 listed rows, a start at row 3 ends on the last one,
    // row 4; a start at row 4 is refused.
    const std::vector<Case> cases = {
        {"inside", 0, 0, {4, 2201, 2201, 1, false}, false, false, ""},
        {"past the last variable", 2, 0, {4, 2201, 2201, 1, false}, true, false,
         kPasteBeyondVariablesMessage},
        {"from the last case", 0, 2200, {4, 2201, 2201, 1, false}, false, true, ""},
        {"time series past the end", 0, 2200, {4, 2201, 2201, 1, true}, true, false,
         kPasteBeyondEndMessage},
        {"onto the appended row", 0, 2200, {4, 2201, 2202, 0, false}, false, false, ""},
        {"listed rows only", 0, 4, {4, 2201, 5, 2, false}, true, false, kPasteListedRowsMessage},
        {"listed rows inside", 0, 3, {4, 2201, 5, 2, false}, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PasteFit fit = CheckPasteFit(three, c.firstCol, c.firstRow, c.room);
        EXPECT_EQ(fit.refused, c.refused);
        EXPECT_EQ(fit.addCases, c.addCases);
        EXPECT_EQ(fit.message, c.message);
        // The last column and row are part of the pasted block, and are checked only for an
        // accepted paste. When cases are to be added, the last row already lies past the present
        // end.
        if (!fit.refused) {
            EXPECT_EQ(fit.lastCol, c.firstCol + 2);
            EXPECT_EQ(fit.lastRow, c.firstRow + 1);
        }
    }
}

}  // namespace
}  // namespace tb
