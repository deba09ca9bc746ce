// The question panel's rules without windows: where the cursor goes after an answer, the
// range prompts and typing limits, and the refusal of numbers too long for their field.
#include <gtest/gtest.h>

#include "entry/QuestionPanel.h"

namespace tb::test {
namespace {

struct MoveCase {
    const char* name;
    int col, row, direction;
    int caseMode;
    int wantCol, wantRow;
    bool wantAppend;
    bool wantLastCase;
};

// Columns 0 and 3 take no typed values: the editable ones run from 1 to 4, 3 skipped.
PanelRoom ThreeRows() {
    PanelRoom room;
    room.firstEditable = 1;
    room.lastEditable = 4;
    room.rows = 3;
    room.readOnly = {true, false, false, true, false};
    return room;
}

TEST(QuestionPanelTest, CursorMovesOverEditableCells) {
    PanelRoom room = ThreeRows();
    const MoveCase cases[] = {
        {"forward within a case", 1, 0, 0, 1, 2, 0, false, false},
        {"forward over a read-only column", 2, 0, 0, 1, 4, 0, false, false},
        {"forward past the last column", 4, 0, 0, 1, 1, 1, false, false},
        {"all cases: the last cell stays", 4, 2, 0, 1, 4, 2, false, true},
        {"listed cases: the last cell stays", 4, 2, 0, 2, 4, 2, false, true},
        {"next case: the last cell adds a case", 4, 2, 0, 0, 1, 3, true, false},
        {"back within a case", 2, 1, -1, 1, 1, 1, false, false},
        {"back over a read-only column", 4, 1, -1, 1, 2, 1, false, false},
        {"back from the first column", 1, 1, -1, 1, 4, 0, false, false},
        {"back from the first cell stays", 1, 0, -1, 1, 1, 0, false, false},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        room.caseMode = c.caseMode;
        const PanelMove m = NextPanelCell(c.col, c.row, c.direction, room);
        EXPECT_EQ(m.col, c.wantCol);
        EXPECT_EQ(m.row, c.wantRow);
        EXPECT_EQ(m.appendCase, c.wantAppend);
        EXPECT_EQ(m.lastCase, c.wantLastCase);
    }
}

// The grid proposes the cell a key reaches (columns wrapped, rows not held to the table);
// column steps go as the panel's, row steps stop at the last case unless a case is added.
TEST(QuestionPanelTest, GridCursorFromTheProposedCell) {
    struct GridCase {
        const char* name;
        int col, row, nextCol, nextRow, caseMode;
        int wantCol, wantRow;
        bool wantAppend, wantLastCase;
    };
    PanelRoom room = ThreeRows();
    const GridCase cases[] = {
        {"Tab over a read-only column", 2, 0, 3, 0, 1, 4, 0, false, false},
        {"Tab wrapped onto the next case", 4, 0, 0, 1, 1, 1, 1, false, false},
        {"Tab from the last cell, all cases", 4, 2, 0, 3, 1, 4, 2, false, true},
        {"Tab from the last cell, listed cases", 4, 2, 0, 3, 2, 4, 2, false, true},
        {"Tab from the last cell, next case", 4, 2, 0, 3, 0, 1, 3, true, false},
        {"Shift+Tab over a read-only column", 4, 1, 3, 1, 1, 2, 1, false, false},
        {"Shift+Tab wrapped onto the case before", 1, 1, 0, 1, 1, 4, 0, false, false},
        {"Down within the cases", 2, 1, 2, 2, 1, 2, 2, false, false},
        {"Down from the last case, all cases", 2, 2, 2, 3, 1, 2, 2, false, true},
        {"Down from the last case, next case", 2, 2, 2, 3, 0, 2, 3, true, false},
        {"Up from the first case", 2, 0, 2, -1, 1, 2, 0, false, false},
        {"Up", 4, 2, 4, 1, 2, 4, 1, false, false},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name);
        room.caseMode = c.caseMode;
        const PanelMove m = NextGridCell(c.col, c.row, c.nextCol, c.nextRow, room);
        EXPECT_EQ(m.col, c.wantCol);
        EXPECT_EQ(m.row, c.wantRow);
        EXPECT_EQ(m.appendCase, c.wantAppend);
        EXPECT_EQ(m.lastCase, c.wantLastCase);
    }
    // A grid of one column: Tab and Down propose the same cell, and are the same move.
    PanelRoom one = MakePanelRoom({false}, 2, 1);
    EXPECT_TRUE(NextGridCell(0, 1, 0, 2, one).lastCase);
    EXPECT_EQ(NextGridCell(0, 0, 0, 1, one).row, 1);
}

// The editable span of a grid's columns: read-only columns at either end are left out.
TEST(QuestionPanelTest, RoomSpansTheEditableColumns) {
    struct RoomCase {
        const char* name;
        std::vector<bool> readOnly;
        int wantFirst, wantLast;
    };
    const RoomCase cases[] = {
        {"read-only ends", {true, false, false, true, false, true}, 1, 4},
        {"all editable", {false, false, false}, 0, 2},
        {"none editable", {true, true, true}, 2, 2},
        {"one column", {false}, 0, 0},
        {"no column", {}, 0, -1},
    };
    for (const RoomCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PanelRoom room = MakePanelRoom(c.readOnly, 7, 2);
        EXPECT_EQ(room.firstEditable, c.wantFirst);
        EXPECT_EQ(room.lastEditable, c.wantLast);
        EXPECT_EQ(room.readOnly, c.readOnly);
        EXPECT_EQ(room.rows, 7);
        EXPECT_EQ(room.caseMode, 2);
    }
}

TEST(QuestionPanelTest, PromptsAndLimits) {
    VarInfo codes;
    codes.kind = 1;
    codes.minimum = 1;
    codes.maximum = 150;
    codes.rangeCheck = 1;
    codes.numCategories = 150;
    EXPECT_EQ(PanelRangePrompt(codes), "Limited to range: 1 to 150");
    EXPECT_EQ(AnswerTypingLimit(codes), 3);
    EXPECT_FALSE(UsesCategoryList(codes, true));  // 150 categories
    VarInfo open;
    open.kind = 4;
    open.rangeCheck = -1;
    EXPECT_EQ(PanelRangePrompt(open), "Current range: open");
    EXPECT_EQ(FormPrompt(open), "Type a number and press [Enter].");
    EXPECT_EQ(AnswerTypingLimit(open), 16);  // 15 digits and a sign
    VarInfo money;
    money.kind = 3;
    money.width = 2;
    money.minimum = 0;
    money.rangeCheck = -1;
    EXPECT_EQ(PanelRangePrompt(money), "Current range: 0.00 to open");
    EXPECT_EQ(AnswerTypingLimit(money), 9);  // -99999.99: 7 digits, a sign and a point
    // "%.2f" of 123456 is 8 digits, past the 7 a float holds.
    EXPECT_EQ(TooLongNumberMessage(money, "123456"), std::string(kTooLongNumberMessage).append(" 123456.00"));
    EXPECT_EQ(TooLongNumberMessage(money, "12345"), "");
    VarInfo text;
    text.kind = 8;
    text.width = 30;
    EXPECT_EQ(PanelEditSize(text), 1);
    EXPECT_EQ(FormPrompt(text), kTextPrompt);
    text.width = 60;
    EXPECT_EQ(PanelEditSize(text), 2);
    // A category 0 of a range from 0 is an answer; the first item (minimum - 1) is none.
    VarInfo survived;
    survived.kind = 0;
    survived.minimum = 0;
    survived.maximum = 1;
    EXPECT_TRUE(ItemIsAnswer(survived, 0.0));
    EXPECT_FALSE(ItemIsAnswer(survived, -1.0));
}

// One count for typed and pasted numbers: a float holds 7 digits at its decimals, a double 15;
// a sign and a point are no digits. Both sides of each limit (entry_expected.py: "typed into",
// "pasted into"). A float takes no longer value pasted than typed, or its column would lock at
// the next Enter Data; a double still takes a value its field gives back as pasted.
TEST(QuestionPanelTest, NumbersHeldToTheDigitsOfTheirField) {
    struct Row {
        int kind, decimals;
        const char* text;
        const char* refused;  // the print the message names; nullptr: taken
    };
    const Row typed[] = {
        {3, 0, "12345678", "12345678"},     {3, 0, "1234567", nullptr},
        {3, 0, "-1234567", nullptr},        {3, 0, "-12345678", "-12345678"},
        {3, 0, "9999999", nullptr},         {3, 0, "10000000", "10000000"},
        {3, 2, "99999.99", nullptr},        {3, 2, "-99999.99", nullptr},
        {3, 2, "25000.50", nullptr},        {3, 2, "100000", "100000.00"},
        {3, 2, "-100000", "-100000.00"},    {3, 2, "99999.996", "100000.00"},
        {3, 2, "1234567.89", "1234567.89"}, {3, 1, "2500000", "2500000.0"},
        {3, 5, "0.00001", nullptr},         {3, 5, "-0.12345", nullptr},
        {4, 0, "-999999999999999", nullptr}, {4, 0, "1000000000000000", "1000000000000000"},
        {4, 2, "-9999999999999.99", nullptr},
    };
    auto info = [](int kind, int decimals) {
        VarInfo v;
        v.kind = static_cast<std::int16_t>(kind);
        v.width = static_cast<std::int16_t>(decimals);
        v.rangeCheck = -1;
        return v;
    };
    auto said = [](const char* refused) {
        // Appended: GCC 12 at -O2 reports a false overrun for the + form.
        return refused ? std::string(kTooLongNumberMessage).append(" ").append(refused)
                       : std::string();
    };
    for (const Row& r : typed) {
        SCOPED_TRACE(std::string("typed ") + r.text);
        EXPECT_EQ(TooLongNumberMessage(info(r.kind, r.decimals), r.text), said(r.refused));
        if (r.kind == 3) {
            EXPECT_EQ(PastedNumberMessage(info(r.kind, r.decimals), r.text), said(r.refused));
        }
    }
    const Row pasted[] = {
        {3, 3, "123456790528.000", "123456790528.000"},
        {3, 0, "12345678", "12345678"},
        {3, 0, "-1234567", nullptr},
        {4, 0, "1234567890123456", nullptr},
        {4, 0, "1000000000000000", nullptr},
        {4, 0, "1234567890123457.5", "1234567890123458"},
    };
    for (const Row& r : pasted) {
        SCOPED_TRACE(std::string("pasted ") + r.text);
        EXPECT_EQ(PastedNumberMessage(info(r.kind, r.decimals), r.text), said(r.refused));
    }
}

}  // namespace
}  // namespace tb::test
