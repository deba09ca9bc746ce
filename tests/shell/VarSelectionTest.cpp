// The variable-selection block on small data sets built by the store.
#include <gtest/gtest.h>

#include "datastore/VarsFixture.h"
#include "dialogs/FakeControls.h"
#include "datastore/DescriptionTexts.h"
#include "datastore/VarWriterDetail.h"
#include "dialogs/RoleLists.h"
#include "dialogs/VarListSearch.h"
#include "shell/VarSelection.h"

namespace tb::test {
namespace {

// Drives one VarSelection with fake list boxes, combos and text entries, and checks the role
// arrays, the controls and the reported messages it leaves behind. Apart from the CheckVarForRole
// test, a test first calls Open to connect the block to the data set f and the list box, then adds
// variables, which are numbered from 1 in the order added. Variables enter a role through
// AddToRole, AddVariable, AddVariablesFromText or AddHighlighted and leave it through
// RemoveFromRole or ClearRole, and the combo must stay in step with the array behind it. Refusals
// are read back from the fixture's reporter, which keeps earlier entries until Clear.
VarRecord Numeric(StorageKind kind, float min, float max, int width = 0) {
    VarRecord r = CodedRecord(min, max);
    r.kind = static_cast<int>(kind);
    r.width = width;
    return r;
}

// Sets no range, unlike Numeric, because the tests use this record where a role has to refuse or
// accept a variable by its kind.
VarRecord Text(int width) {
    VarRecord r;
    r.kind = static_cast<int>(StorageKind::FixedText);
    r.width = width;
    return r;
}

// GoogleTest builds a new fixture for each test, so the block, the controls and notices start
// fresh. The block holds plain pointers to f and list, which is why they are members here and not
// locals of Open.
class VarSelectionTest : public VarsTest {
protected:
    VarSelection s;
    FakeListBox list;
    FakeCombo combo;
    // The messages the block sends to its dialog, in the order sent, so that a test can count them
    // as well as compare them.
    std::vector<int> notices;

    // The count goes to MakeFile. The test that adds 260 variables passes 300 in place of the
    // default 25.
    void Open(int vars = 25) {
        MakeFile(20, vars);
        s.dataSet = &f;
        s.listBox = &list;
        s.notifyDialog = [this](int message) { notices.push_back(message); };
    }
    // Variables 1..count named V1, V2, ... coded 1..5.
    void AddNumbered(int count) {
        // The names agree with the variable numbers only when no variable was added before: on an
        // empty data set V4 is variable 4.
        for (int i = 1; i <= count; ++i) AddVar("V" + std::to_string(i));
    }
    // Role entries are numbered from 1, so the loop includes s.matrix.listed and skips entry 0.
    // The numbers come back in role order, unsorted.
    std::vector<int> Listed() const {
        std::vector<int> out;
        for (int i = 1; i <= s.matrix.listed; ++i) out.push_back(s.matrix.vars[i].number);
        return out;
    }
};

// A typed number is taken as the variable number. A name ignores case and is tried as an exact
// match, then as a prefix, then as a part of a name. On success the entry is rewritten with the
// stored name; on failure the typed text stays.
TEST_F(VarSelectionTest, ParseVariableEntryResolvesNumbersAndNames) {
    Open();
    // The order matters. AGEGROUP stands before AGE, so a search that took the first prefix would
    // give 1 for "age" where 2 is expected. AGE and the last name differ only in case, so "age"
    // gives 2 with no current variable but stays at 6 when 6 is current.
    for (const char* name : {"AGEGROUP", "AGE", "PAGE", "INCOME", "WAGE", "age"}) AddVar(name);
    // A result of 0 means nothing was chosen, with a message only if the entry is required; -1
    // means that the text could not be resolved. The after field is the text expected in the entry
    // once the call returns.
    struct Case {
        const char* label;
        std::string typed;
        int current;
        bool required;
        int result;
        std::string message;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"empty", "", 0, false, 0, "", ""},
        {"empty required", "", 0, true, 0, "You must choose a Dependent", ""},
        {"number", "3", 0, true, 3, "", "PAGE"},
        {"number with blanks", " 2 ", 0, true, 2, "", "AGE"},
        {"zero", "0", 0, true, -1, "Bad variable number for Dependent", "0"},
        {"beyond the last", "7", 0, true, -1, "Bad variable number for Dependent", "7"},
        {"exact beats an earlier prefix", "age", 0, true, 2, "", "AGE"},
        {"current name exactly", "age", 6, true, 6, "", "age"},
        {"prefix", "ageg", 0, true, 1, "", "AGEGROUP"},
        {"prefix beats an earlier contains", "wa", 0, true, 5, "", "WAGE"},
        {"contains", "COM", 0, true, 4, "", "INCOME"},
        {"no match", "XYZ", 0, true, -1, "Can't match name for Dependent", "XYZ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Without this, a case that expects no message would see the one left by the case before
        // it.
        reporter.Clear();
        FakeText entry(c.typed);
        EXPECT_EQ(s.ParseVariableEntry(entry, "Dependent", c.current, c.required), c.result);
        EXPECT_EQ(reporter.Last(), c.message);
        // The caption can only be read if something was reported, since back() on an empty list is
        // undefined.
        if (!c.message.empty()) {
            EXPECT_EQ(reporter.Entries().back().caption, kAppCaption);
        }
        EXPECT_EQ(entry.text, c.after);
    }
}

// The name starts at character 61 and is never seen. Blanks are not the same as an empty entry: an
// empty optional entry gives 0 without a message, while sixty blanks give -1 and the message for a
// bad number.
TEST_F(VarSelectionTest, ParseVariableEntryReadsSixtyCharacters) {
    Open();
    AddVar("INCOME");
    FakeText entry(std::string(60, ' ').append("INCOME"));
    EXPECT_EQ(s.ParseVariableEntry(entry, "X", 0, false), -1);  // only blanks were read
    EXPECT_EQ(reporter.Last(), "Bad variable number for X");
}

// Typed lists go in through AddVariablesFromText and come back out through FormatVarNumbers. Only
// rising runs are joined with a dash, and two neighbours are enough for one: 3,4 becomes "3-4",
// while 12,11,10 stays a list of singles.
TEST_F(VarSelectionTest, NumberListsAddAndFormat) {
    Open();
    AddNumbered(12);
    // The added field gives the expected order in both the role and the combo, which is the order
    // typed and not the numeric order.
    struct Case {
        const char* label;
        std::string text;
        int limit;
        std::vector<int> added;
        std::string formatted;
    };
    // There are 12 variables, so "10-99,40" adds 10, 11 and 12 and the 40 adds nothing more. In
    // "0,3,3,2" the zero and the second 3 fall away, leaving 3 and then 2.
    const std::vector<Case> cases = {
        {"runs and singles", "5-9,12", 50, {5, 6, 7, 8, 9, 12}, "5-9,12"},
        {"repeated separators", "1,,3--4", 50, {1, 3, 4}, "1,3-4"},
        {"counting down", "12-10", 50, {12, 11, 10}, "12,11,10"},
        {"clamped to the last variable", "10-99,40", 50, {10, 11, 12}, "10-12"},
        {"zero and duplicates ignored", "0,3,3,2", 50, {3, 2}, "3,2"},
        {"other characters dropped", " a5 b, 6.", 50, {5, 6}, "5-6"},
        {"the limit", "1-10", 3, {1, 2, 3}, "1-3"},
        {"nothing", "", 50, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The cases share the block and the combo. Variables left from one case would be
        // duplicates in the next and would use up its limit.
        ClearRole(s, combo, kRoleMain);
        s.AddVariablesFromText(combo, c.limit, c.text, kRoleMain);
        EXPECT_EQ(Listed(), c.added);
        // The item data of the combo is the variable number, so it must equal the role entries one
        // for one.
        EXPECT_EQ(combo.Data(), c.added);
        EXPECT_EQ(s.FormatVarNumbers(), c.formatted);
    }
    // Typed lists drop zeros, duplicates and whatever passes the limit without a message.
    // AddToRole, by contrast, reports a duplicate and a full list.
    EXPECT_TRUE(reporter.Empty());
}

// The limit is measured on the combo: the items are appended to it directly, the role array gets
// none of them, and the add is still refused.
TEST_F(VarSelectionTest, RoleKindsRefuseBeyondTheirLimit) {
    Open();
    AddNumbered(3);
    struct Case {
        const char* label;
        int kind;
        int mainLimit;
        int limit;
    };
    // Only the main role reads mainLimit here. A value of 2 is taken as it is, and 0 stands for
    // the default of 50.
    const std::vector<Case> cases = {
        {"main, own limit", kRoleMain, 2, 2},
        {"main, default", kRoleMain, 0, 50},
        {"after first", kRoleAfterFirst, 0, 50},
        {"control", kRoleControl, 0, 4},
        {"numbered", kRoleNumbered, 0, 50},
        {"second", kRoleSecond, 0, 50},
        {"numbered long", kRoleNumberedLong, 0, 1000},
        {"numbers", kRoleNumbers, 0, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        reporter.Clear();
        // Set again for each case because the block is shared, so the 2 of the first case must not
        // reach the second.
        s.mainLimit = c.mainLimit;
        FakeCombo full;
        // The item data starts at 100, so variable 1 is not among the items and the refusal can't
        // be the one for a duplicate.
        for (int i = 0; i < c.limit; ++i) full.Append("x", 100 + i);
        const int before = RoleCount(s, c.kind);
        EXPECT_EQ(AddToRole(s, full, c.kind, 1), 0);
        EXPECT_EQ(reporter.Last(), "Can't add more than " + std::to_string(c.limit) + ".");
        EXPECT_EQ(reporter.Entries().back().caption, "Maximum Variables");
        EXPECT_EQ(full.Count(), c.limit);
        EXPECT_EQ(RoleCount(s, c.kind), before);
    }
}

// The variables are numbered 1 to 5 in the order added, and the cases refer to them by these
// numbers. DECIMAL has a small range but two decimals, FIFTY lies between the limits of 30 and 100
// categories, and WIDE has no decimals but too many values for either.
TEST_F(VarSelectionTest, TypeFlagsRefuseWithTheirMessages) {
    Open();
    AddVar("CODED", Numeric(StorageKind::Code8, 1, 5));
    AddVar("DECIMAL", Numeric(StorageKind::Float32, 0, 9, 2));
    AddVar("NAME", Text(8));
    AddVar("FIFTY", Numeric(StorageKind::Code8, 1, 50));
    AddVar("WIDE", Numeric(StorageKind::Float32, 1, 200));
    struct Case {
        const char* label;
        int n;
        int flags;
        std::string message;
    };
    // Text gets the numeric message under flags 0 and 2, but the integer message under 256 and 32.
    const std::string numeric = "Must be numeric variable";
    const std::string int30 = "Must be integer with 30 categories or less";
    const std::string int100 = "Must be integer with 100 categories or less";
    const std::vector<Case> cases = {
        {"0 takes numbers", 2, 0, ""},           {"0 refuses text", 3, 0, numeric},
        {"2 refuses text", 3, 2, numeric},       {"65 takes text", 3, 65, ""},
        {"256 takes 5 codes", 1, 256, ""},       {"256 refuses 50 codes", 4, 256, int30},
        {"256 refuses decimals", 2, 256, int30}, {"256 refuses text", 3, 256, int30},
        {"32 takes 50 codes", 4, 32, ""},        {"32 refuses 200 values", 5, 32, int100},
        {"32 refuses decimals", 2, 32, int100},  {"32 refuses text", 3, 32, int100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        reporter.Clear();
        // A new combo for each case keeps a variable used twice, such as NAME, from being refused
        // as a duplicate.
        FakeCombo one;
        EXPECT_EQ(s.AddVariable(one, c.n, 1, c.flags, 50), c.message.empty() ? 1 : 0);
        EXPECT_EQ(reporter.Last(), c.message);
        if (!c.message.empty()) {
            EXPECT_EQ(reporter.Entries().back().caption, "Wrong Variable Type");
        }
        EXPECT_EQ(one.Count(), c.message.empty() ? 1 : 0);
    }
}

// The steps build on each other: the main role is filled, thinned and cleared before the numbered
// role is tried, and the controls come last.
TEST_F(VarSelectionTest, RoleListsAddRemoveAndClear) {
    Open();
    AddNumbered(6);
    // A duplicate changes neither the combo nor the count.
    for (int n : {2, 4, 6}) EXPECT_EQ(AddToRole(s, combo, kRoleMain, n), 1);
    EXPECT_EQ(AddToRole(s, combo, kRoleMain, 4), 0);
    EXPECT_EQ(reporter.Last(), "Variable 'V4' is already in the list.");
    EXPECT_EQ(reporter.Entries().back().caption, "Duplicate Variable");
    EXPECT_EQ(combo.Texts(), (std::vector<std::string>{"V2", "V4", "V6"}));
    EXPECT_EQ(Listed(), (std::vector<int>{2, 4, 6}));
    EXPECT_EQ(s.mainLimit, 50);
    // Removing the middle one closes the gap.
    combo.selected = 1;
    // Combo positions start at 0 and role entries at 1, so position 1 is entry 2, which holds V4.
    // Entry 3 then moves down, leaving 2 and 6.
    EXPECT_EQ(RemoveFromRole(s, combo, kRoleMain), 1);
    EXPECT_EQ(Listed(), (std::vector<int>{2, 6}));
    EXPECT_EQ(RemoveFromRole(s, combo, kRoleMain), 0);  // no selection left
    // Numbered roles show the number and tell the dialog, even after a refusal.
    FakeCombo numbered;
    // The numbered role counts in matrix.listed too, so V2 and V6 have to go before it is tried.
    ClearRole(s, combo, kRoleMain);
    EXPECT_EQ(AddToRole(s, numbered, kRoleNumberedLong, 3), 1);
    EXPECT_EQ(AddToRole(s, numbered, kRoleNumberedLong, 3), 0);
    EXPECT_EQ(numbered.Texts(), std::vector<std::string>{" 3) V3"});
    EXPECT_EQ(notices, (std::vector<int>{kMsgRoleListChanged, kMsgRoleListChanged}));
    ClearRole(s, numbered, kRoleNumberedLong);
    EXPECT_EQ(s.matrix.listed, 0);
    // Clearing notifies the dialog as well, which makes the third message after the add and the
    // refused add.
    EXPECT_EQ(notices.size(), 3u);
    // Controls go from the first control entry on.
    s.matrix.firstControl = 40;
    FakeCombo controls;
    EXPECT_EQ(AddToRole(s, controls, kRoleControl, 5), 1);
    EXPECT_EQ(AddToRole(s, controls, kRoleControl, 1), 1);
    EXPECT_EQ(s.matrix.controls, 2);
    EXPECT_EQ(s.matrix.vars[41].number, 1);
    controls.selected = 0;
    EXPECT_EQ(RemoveFromRole(s, controls, kRoleControl), 1);
    // Removing position 0 moves entry 41 down to 40, so the controls stay contiguous from
    // firstControl on.
    EXPECT_EQ(s.matrix.vars[40].number, 1);
    ClearRole(s, controls, kRoleControl);
    EXPECT_EQ(s.matrix.controls, 0);
    EXPECT_EQ(controls.Count(), 0);
}

// In this role combo position 0 stands for entry 2, because entry 1 has no item in the combo.
// Removing position 0 from 1,2,3 therefore leaves 1,3, and clearing sets the count back to 1 and
// not to 0.
TEST_F(VarSelectionTest, RoleAfterFirstKeepsEntryOne) {
    Open();
    AddNumbered(4);
    // Entry 1 is filled by hand because this role only adds behind it.
    s.matrix.vars[1].number = 1;
    s.matrix.listed = 1;
    for (int n : {2, 3}) EXPECT_EQ(AddToRole(s, combo, kRoleAfterFirst, n), 1);
    combo.selected = 0;
    EXPECT_EQ(RemoveFromRole(s, combo, kRoleAfterFirst), 1);
    EXPECT_EQ(Listed(), (std::vector<int>{1, 3}));
    ClearRole(s, combo, kRoleAfterFirst);
    EXPECT_EQ(s.matrix.listed, 1);
}

// In this mode the numbers go to a vector owned by the caller, starting at index 1. Three
// variables therefore need a size of at least 4.
TEST_F(VarSelectionTest, NumbersModeGrowsTheCallersArray) {
    Open();
    AddNumbered(5);
    std::vector<std::int32_t> numbers;  // no room at all: the block must not write past it
    s.numbersMode = 1;
    s.numbers = &numbers;
    for (int n : {5, 3, 1}) EXPECT_EQ(AddToRole(s, combo, kRoleNumbers, n), 1);
    EXPECT_EQ(s.numbersCount, 3);
    // An ASSERT, because the iterators below would run past the end of a shorter vector.
    ASSERT_GE(numbers.size(), 4u);
    EXPECT_EQ(std::vector<int>(numbers.begin() + 1, numbers.begin() + 4),
              (std::vector<int>{5, 3, 1}));
    combo.selected = 0;
    EXPECT_EQ(RemoveFromRole(s, combo, kRoleNumbers), 1);
    EXPECT_EQ(s.numbersCount, 2);
    EXPECT_EQ(std::vector<int>(numbers.begin() + 1, numbers.begin() + 3), (std::vector<int>{3, 1}));
    FakeCombo again;
    // Rebuilds a combo from entries 1 to numbersCount of the vector. The items are plain names,
    // without the number in front that the numbered roles show.
    s.FillComboFromNumbers(again, 1, s.numbersCount);
    EXPECT_EQ(again.Texts(), (std::vector<std::string>{"V3", "V1"}));
}

// The numbers role has no type check: variable 2 is text and is accepted, whereas AddVariable with
// flags 0 refuses a text variable.
TEST_F(VarSelectionTest, NumbersRoleTakesATypedTextVariableLikeTheArrow) {
    Open();
    AddVar("A");
    AddVar("T", Text(4));
    std::vector<std::int32_t> numbers;
    s.numbersMode = 1;
    s.numbers = &numbers;
    for (int n : {2, 1}) EXPECT_EQ(AddToRole(s, combo, kRoleNumbers, n), 1);
    EXPECT_EQ(s.numbersCount, 2);
    EXPECT_EQ(combo.Texts(), (std::vector<std::string>{"T", "A"}));
    EXPECT_EQ(std::vector<int>(numbers.begin() + 1, numbers.begin() + 3), (std::vector<int>{2, 1}));
    EXPECT_TRUE(reporter.Entries().empty());
}

TEST_F(VarSelectionTest, AddHighlightedStopsAtTheFirstRefusal) {
    Open();
    AddVar("A");
    AddVar("T", Text(4));
    AddVar("B");
    // The highlighted positions 0, 1 and 2 refer to rows of the list box, so it has to be filled
    // before they mean variables 1, 2 and 3.
    s.FillVariableList();
    FakeCombo roles;
    int count = 0;
    list.highlighted = {};
    EXPECT_EQ(s.AddHighlighted(roles, 1, count, 0, 50), 0);
    EXPECT_EQ(reporter.Last(), "Please highlight variable(s) first.");
    EXPECT_EQ(reporter.Entries().back().caption, "No Selection");
    list.highlighted = {0, 1, 2};
    // A is added, T is refused, and B is not tried although it is numeric. What was added before
    // the refusal stays in the combo and in count.
    EXPECT_EQ(s.AddHighlighted(roles, 1, count, 0, 50), 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(roles.Data(), std::vector<int>{1});
    EXPECT_EQ(reporter.Last(), "Must be numeric variable");
}

// Works on VarInfo values alone, without a data set. The codes are checked through the returned 1
// or 0 and through the message, which starts with the label passed in.
TEST_F(VarSelectionTest, CheckVarForRoleCodes) {
    VarInfo coded;
    coded.kind = 1;
    coded.numCategories = 5;
    // The variants are copies of coded that change just what a check looks at: decimals has a kind
    // and width with decimal digits, fifty lies between the limits of 30 and 100, and wide is one
    // above 100.
    VarInfo decimals = coded;
    decimals.kind = 3;
    decimals.width = 2;
    VarInfo fifty = coded;
    fifty.numCategories = 50;
    VarInfo wide = coded;
    wide.numCategories = 101;
    VarInfo text;
    text.kind = 8;
    text.width = 6;
    struct Case {
        const char* label;
        VarInfo info;
        int code;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"2 numeric", decimals, 2, ""},
        {"2 text", text, 2, "Row must be a numeric variable, not alpha or date."},
        {"16 text", text, 16, "Row must be a numeric variable, not alpha or date."},
        {"16 decimals", decimals, 16, "Row must have range <= 100 and no decimal digits. Choose a variable of whole "
         "numbers with at most 100 categories."},
        {"32 wide", wide, 32, "Row must have range <= 100 and no decimal digits. Choose a variable of whole "
         "numbers with at most 100 categories."},
        {"32 fifty", fifty, 32, ""},
        {"128 decimals", decimals, 128, "Row cannot contain decimal digits."},
        {"128 coded", coded, 128, ""},
        {"256 text", text, 256, "Row must a be numeric variable, not alpha or date."},
        {"256 fifty", fifty, 256, "Row must have range <= 30 and no decimal digits. Choose a variable of whole "
         "numbers with at most 30 categories."},
        {"256 decimals", decimals, 256, "Row must have range <= 30 and no decimal digits. Choose a variable of whole "
         "numbers with at most 30 categories."},
        {"256 coded", coded, 256, ""},
        {"other code", text, 7, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A reporter of its own for each case, so Last() can't return a message from an earlier
        // one.
        RecordingReporter r;
        ScopedReporter scope(r);
        EXPECT_EQ(CheckVarForRole(c.info, c.code, "Row"), c.message.empty() ? 1 : 0);
        EXPECT_EQ(r.Last(), c.message);
    }
}

TEST_F(VarSelectionTest, SearchFindsNamesDescriptionsAndLongLabels) {
    Open();
    f.header.SetLabelSetting(12);
    AddVar("REGION", CodedRecord(1, 4), "Region of the country");
    AddVar("INCOME", CodedRecord(1, 5), "Yearly income of the household");
    AddVar("VOTE", CodedRecord(1, 2));
    PutLongLabels(3, {1, 2}, {"Voted in the northern district", "Did not vote"});
    FakeText caption;
    s.listCaption = &caption;
    // Empty words are skipped wherever they stand among the three. With all set, every remaining
    // word must occur; otherwise one is enough. The found values count from 0, so VOTE, which is
    // variable 3, appears as 2.
    struct Case {
        const char* label;
        std::array<std::string, 3> words;
        bool all;
        std::vector<std::int16_t> found;
    };
    // In the last case "country" hits the description of REGION and "district" a long label of
    // VOTE, which gives 0 and 2.
    const std::vector<Case> cases = {
        {"name", {"vote", "", ""}, true, {2}},
        {"description", {"household", "", ""}, true, {1}},
        {"long label", {"northern", "", ""}, true, {2}},
        {"all of two words", {"", "the", "country"}, true, {0}},
        {"any of two words", {"country", "", "district"}, false, {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::int16_t> found;
        EXPECT_EQ(SearchVarList(f, c.words, c.all, false, found), 1);
        EXPECT_EQ(found, c.found);
    }
    std::vector<std::int16_t> found;
    // No search text and no match both return 0 and differ only in the message.
    EXPECT_EQ(SearchVarList(f, {"", "", ""}, true, false, found), 0);
    EXPECT_EQ(reporter.Last(), "Please enter search text, or press Cancel.");
    EXPECT_EQ(SearchVarList(f, {"nowhere", "", ""}, true, false, found), 0);
    EXPECT_EQ(reporter.Last(), "No variables found.");
    EXPECT_EQ(reporter.Entries().back().caption, "Search");

    // The matches count from 0, but the list shows the variable numbers, so 0 and 2 appear as 1)
    // and 3).
    s.ApplySearch({0, 2}, &caption);
    EXPECT_EQ(caption.text, "Search: 2 matches");
    EXPECT_EQ(list.Texts(), (std::vector<std::string>{" 1) REGION", " 3) VOTE"}));
    s.ApplySearch({1}, &caption);
    EXPECT_EQ(caption.text, "Search: 1 match");
    s.ShowFullList(&caption);
    EXPECT_EQ(caption.text, "Variables");
    EXPECT_EQ(list.Count(), 3);
}

// All 260 names contain a V, so the result is cut by the limit alone. The last match kept is index
// 249, which is variable 250.
TEST_F(VarSelectionTest, SearchKeepsTheFirst250Matches) {
    Open(300);
    AddNumbered(260);
    std::vector<std::int16_t> found;
    EXPECT_EQ(SearchVarList(f, {"v", "", ""}, true, false, found), 1);
    ASSERT_EQ(found.size(), 250u);
    EXPECT_EQ(found.back(), 249);
    FakeText caption;
    s.ApplySearch(found, &caption);
    EXPECT_EQ(caption.text, "Search: 250 matches");
    EXPECT_EQ(list.Count(), 250);
    EXPECT_EQ(list.ItemText(249), "250) V250");
}

TEST_F(VarSelectionTest, SelectingOutsideTheMatchesTakesTheNearestLower) {
    Open();
    AddNumbered(9);
    FakeText caption;
    s.ApplySearch({2, 5, 7}, &caption);  // variables 3, 6, 8
    struct Case {
        int n;
        int pos;
    };
    // The matches 3, 6 and 8 stand at positions 0, 1 and 2. Asking for 7 goes down to 6 and asking
    // for 9 down to 8, while 1 lies below them all and takes the first.
    for (Case c : {Case{6, 1}, Case{7, 1}, Case{9, 2}, Case{1, 0}}) {
        SCOPED_TRACE(c.n);
        s.SelectVariable(c.n);
        EXPECT_EQ(list.caret, c.pos);
        // The current variable becomes the one in the selected row, not the one asked for.
        EXPECT_EQ(s.currentVariable, list.ItemData(c.pos));
    }
}

TEST_F(VarSelectionTest, ListMarksVariablesWithPhrasesAndShowsTheRemembered) {
    Open();
    AddNumbered(3);
    // The record is read, changed and written back whole, so V2 keeps its name and coding.
    VarRecord marked = Record(2);
    marked.hasPhrases = 1;
    ASSERT_TRUE(WriteVarRecordAt(f, marked, 2));
    FakeText description;
    s.descriptionBox = &description;
    s.markAnalyzer = 1;
    s.FillVariableList();
    EXPECT_EQ(list.Texts(), (std::vector<std::string>{" 1) V1", "* 2) V2", " 3) V3"}));
    EXPECT_EQ(s.currentVariable, 1);
    EXPECT_EQ(s.shownVariable, 1);
    // Now the list is filtered and not marked: only V2 remains, and it keeps its number 2.
    s.analyzerOnly = 1;
    s.markAnalyzer = 0;
    s.shownCount = -1;
    s.FillVariableList();
    EXPECT_EQ(list.Texts(), std::vector<std::string>{" 2) V2"});
}

TEST_F(VarSelectionTest, DescriptionHasLabelRangeAndPairedLabels) {
    Open();
    AddVar("PARTY", CodedRecord(1, 3), "Party voted for");
    PutLabels(1, {1, 2, 3}, {"LEFT", "CENTRE", "RIGHT"});
    std::string range;
    // The range text is taken from the routine itself, so this test checks how the parts are put
    // together and not how a range is worded.
    ASSERT_EQ(GetVarRangeText(f, range, 1, nullptr), 0);
    EXPECT_EQ(BuildVarDescription(f, 1),
              "Party voted for\r\n" + range + " 1) LEFT,   2) CENTRE\r\n 3) RIGHT");
    f.header.SetLabelSetting(12);
    // Code 2 gets no long label and so falls back to its short one, CENTRE. With long labels there
    // is one per line, each ending in a line break; the short ones stand two to a line, without a
    // break at the end.
    PutLongLabels(1, {1, 3}, {"Parties of the left", "Parties of the right"});
    EXPECT_EQ(BuildVarDescription(f, 1), "Party voted for\r\n" + range +
                                             " 1) Parties of the left\r\n"
                                             " 2) CENTRE\r\n"
                                             " 3) Parties of the right\r\n");
}

}  // namespace
}  // namespace tb::test
