// Expected bytes and widths: entry_expected.py, output in entry_expected.txt.
#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <cstring>

#include "../datastore/WriterFixture.h"
#include "datastore/CaseLoc.h"
#include "datastore/CaseGather.h"
#include "datastore/Dates.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/StoreIo.h"
#include "entry/EntryCells.h"
#include "grid/GridCellGeometry.h"
#include "support/ReferenceCsv.h"

namespace tb::test {
namespace {

// Stores typed text into single cells of a small file and checks both sides of the result: Slot
// gives the raw bytes, Shown the text read back. Var adds a variable of the wanted kind and
// returns its number, which the other helpers take. Cases and variables count from 1.
class EntryCellsTest : public WriterTest {
protected:
    void SetUp() override {
        MakeFile(20, 25);
        // Ten cases are declared up front, so the cases 1 to 7 that the tests write to all lie
        // inside the file's count.
        f.header.SetNumCases(10);
        ASSERT_EQ(f.WriteHeader(), 0);
    }
    // The stored bytes of slot p (kind 0: the byte holding its half).
    std::vector<std::uint8_t> Slot(int v, int p) {
        VarInfo info = Info(v);
        ValueColumn col;
        EXPECT_TRUE(LocateColumn(f, info, col));
        // Kinds 0 and 1 take one byte, 3 and 9 four, 4 eight; the others take as many bytes as the
        // variable is wide, such as 52 for the multiple response and 10 for the date.
        std::size_t n = info.kind == 0 || info.kind == 1 ? 1
                        : info.kind == 3 ? 4
                        : info.kind == 4 ? 8
                        : info.kind == 9 ? 4
                                         : static_cast<std::size_t>(info.width);
        std::vector<std::uint8_t> out(n);
        EXPECT_TRUE(StoreRead(f, col.SlotOffset(p), out.data(), n));
        return out;
    }
    // Goes through the same reader as the entry cells, so a store followed by Shown is a full
    // round trip.
    std::string Shown(int v, int p) {
        EntryCell cell;
        EXPECT_EQ(ReadEntryCell(f, Info(v), p, cell), 1);
        return cell.text;
    }
    // A bound left at kMissing keeps what MakeSpec set. A rangeCheck of 1 turns checking on and -1
    // leaves it off. The count goes into numCategories, which for a date variable carries the date
    // format and for a multiple response the number of positions.
    int Var(StorageKind kind, int width, float min = kMissing, float max = kMissing,
            int rangeCheck = -1, float count = 0) {
        VarSpec s = MakeSpec("V" + std::to_string(f.header.NumVars() + 1), kind, width);
        if (min != kMissing) s.record.minimum = min;
        if (max != kMissing) s.record.maximum = max;
        s.record.rangeCheck = rangeCheck;
        s.record.numCategories = count;
        return Put(s);
    }
};

// Puts the bytes together lowest first: 00 00 20 40 becomes 0x40200000. The loop tests k before
// lowering it, so the unsigned index stops at 0 and an empty vector gives 0.
std::uint64_t Bits(const std::vector<std::uint8_t>& b) {
    std::uint64_t v = 0;
    for (std::size_t k = b.size(); k-- > 0;) v = (v << 8) | b[k];
    return v;
}

TEST_F(EntryCellsTest, CellsPerKind) {
    const int code4 = Var(StorageKind::Code4, 0, 1, 9, 1);
    // Cases 5 and 6 share one byte: 3 goes into the high half and 7 into the low half, giving
    // 0x37. Storing case 6 must therefore keep the half that belongs to case 5.
    ASSERT_EQ(StoreEntryText(f, code4, 5, "3"), EntryStore::Written);
    ASSERT_EQ(StoreEntryText(f, code4, 6, "7"), EntryStore::Written);
    EXPECT_EQ(Slot(code4, 5), std::vector<std::uint8_t>{0x37});  // byte 2 of the block
    EXPECT_EQ(Shown(code4, 5), "3");
    EXPECT_EQ(Shown(code4, 6), "7");

    const int code8 = Var(StorageKind::Code8, 0, 1, 200, 1);
    // Spaces around a number are ignored, so " 3 " is stored as plain 3.
    ASSERT_EQ(StoreEntryText(f, code8, 4, " 3 "), EntryStore::Written);
    EXPECT_EQ(Slot(code8, 4), std::vector<std::uint8_t>{3});

    const int flt = Var(StorageKind::Float32, 1);
    ASSERT_EQ(StoreEntryText(f, flt, 2, "2.5"), EntryStore::Written);
    EXPECT_EQ(Bits(Slot(flt, 2)), 0x40200000u);
    EXPECT_EQ(Shown(flt, 2), "2.5");

    const int dbl = Var(StorageKind::Float64, 2);
    ASSERT_EQ(StoreEntryText(f, dbl, 3, "1.25"), EntryStore::Written);
    // The blank overwrites a real value. It is stored as a marker of its own and not as zero, and
    // the cell then shows empty.
    ASSERT_EQ(StoreEntryText(f, dbl, 3, ""), EntryStore::Written);
    EXPECT_EQ(Bits(Slot(dbl, 3)), 0xC448650120000000ull);
    EXPECT_EQ(Shown(dbl, 3), "");

    const int mr = Var(StorageKind::MultiResponse, 52, 0, 1, 1, 4);
    // Four positions are in use, but the slot is 52 bytes wide. Positions not typed are stored as
    // spaces, and only the four in use are shown, so "01" reads back as "01**".
    ASSERT_EQ(StoreEntryText(f, mr, 1, "01"), EntryStore::Written);
    std::vector<std::uint8_t> mrBytes = Slot(mr, 1);
    EXPECT_EQ(std::string(mrBytes.begin(), mrBytes.end()), "01" + std::string(50, ' '));
    EXPECT_EQ(Shown(mr, 1), "01**");
    // The x is not refused: its position turns blank, and the 0 after it keeps its place.
    ASSERT_EQ(StoreEntryText(f, mr, 1, "1x0"), EntryStore::Written);
    EXPECT_EQ(Shown(mr, 1), "1*0*");

    const int date = Var(StorageKind::DateText, 10, kMissing, kMissing, -1, kDateMonthDayYear);
    // Month and day are filled up to two digits when stored. A blank date becomes ten spaces, the
    // full width of the slot.
    ASSERT_EQ(StoreEntryText(f, date, 7, "1/2/2000"), EntryStore::Written);
    EXPECT_EQ(Shown(date, 7), "01/02/2000");
    ASSERT_EQ(StoreEntryText(f, date, 7, ""), EntryStore::Written);
    std::vector<std::uint8_t> dateBytes = Slot(date, 7);
    EXPECT_EQ(std::string(dateBytes.begin(), dateBytes.end()), std::string(10, ' '));

    const int text = Var(StorageKind::FixedText, 6);
    ASSERT_EQ(StoreEntryText(f, text, 2, "abc"), EntryStore::Written);
    std::vector<std::uint8_t> textBytes = Slot(text, 2);
    EXPECT_EQ(std::string(textBytes.begin(), textBytes.end()), "abc   ");
    EXPECT_EQ(Shown(text, 2), "abc");
    // Text that is too long is cut to the variable's width and still counts as written, unlike a
    // number out of range.
    ASSERT_EQ(StoreEntryText(f, text, 2, "abcdefgh"), EntryStore::Written);
    EXPECT_EQ(Shown(text, 2), "abcdef");

    const int open = Var(StorageKind::OpenText, 0);
    // Read from a slot nothing was typed into, so the test need not know which bits stand for "no
    // text". The slot has only four bytes, so the answers themselves are kept elsewhere and
    // clearing one must bring these bits back.
    const std::uint64_t none = Bits(Slot(open, 4));
    ASSERT_EQ(StoreEntryText(f, open, 4, "first answer"), EntryStore::Written);
    EXPECT_NE(Bits(Slot(open, 4)), none);
    EXPECT_EQ(Shown(open, 4), "first answer");
    ASSERT_EQ(StoreEntryText(f, open, 4, "second"), EntryStore::Written);
    EXPECT_EQ(Shown(open, 4), "second");
    ASSERT_EQ(StoreEntryText(f, open, 4, ""), EntryStore::Written);
    EXPECT_EQ(Bits(Slot(open, 4)), none);
    EXPECT_EQ(Shown(open, 4), "");
    // Each store above was accepted, so no message may have been shown on the way.
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    ExpectSound();
}

// Every refused text shows a message and leaves the file byte-identical.
TEST_F(EntryCellsTest, RefusalsLeaveTheFileAlone) {
    const int code = Var(StorageKind::Code8, 0, 1, 5, 1);
    // Range checking is off here, yet 9 is refused below: a coded variable keeps its bounds of 1
    // to 5 either way, while a float without checking widens its range.
    const int open4 = Var(StorageKind::Code4, 0, 1, 5, -1);
    const int checked = Var(StorageKind::Float32, 1, 0, 10, 1);
    // The bounds of a date variable are years, so a well-formed date in 1980 is refused by a range
    // of 1990 to 2010.
    const int date = Var(StorageKind::DateText, 10, 1990, 2010, 1, kDateMonthDayYear);
    const int obsolete = Var(StorageKind::Float32, 0);
    // Case 3 gets good values first, so a refusal that cleared or replaced the cell would show at
    // the end of the test.
    ASSERT_EQ(StoreEntryText(f, code, 3, "2"), EntryStore::Written);
    ASSERT_EQ(StoreEntryText(f, checked, 3, "4.5"), EntryStore::Written);
    ASSERT_EQ(StoreEntryText(f, date, 3, "05/06/2000"), EntryStore::Written);
    // An obsolete 16-bit column: its descriptor says kind 2.
    VarRecord r = Record(obsolete);
    r.kind = 2;
    std::vector<std::uint8_t> raw(VarRecord::kBytes);
    r.Encode(raw.data());
    ASSERT_EQ(PutFixedRecord(f, kDescriptorArea, raw, obsolete), 1);

    struct Bad {
        int v;
        std::string text;
        std::string message;  // empty: the date check's own
    };
    // The messages quote bounds with the variable's own decimals, "0.0 to 10.0" for one decimal.
    // 1e99 is beyond what a float can hold and is reported as not a number, not as out of range.
    const std::vector<Bad> cases = {
        {code, "7", "The value must lie from 1 to 5."},
        {code, "2.5", "Please type a whole number."},
        {code, "x", kNotNumberMessage},
        {open4, "9", "The value must lie from 1 to 5."},
        {checked, "12.5", "The value must lie from 0.0 to 10.0."},
        {checked, "1e99", kNotNumberMessage},
        {date, "13/01/2000", ""},
        {date, "05/06/1980", ""},
        {obsolete, "4", kReadOnlyCellMessage},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(std::to_string(c.v) + " " + c.text);
        reporter.Clear();
        // Taken anew for each text and over the whole file, so a change to a descriptor or header
        // would be caught as well as one to the cell.
        const std::vector<std::uint8_t> before = FileBytes();
        EXPECT_EQ(StoreEntryText(f, c.v, 3, c.text), EntryStore::Refused);
        EXPECT_EQ(FileBytes(), before);
        // One refusal gives one message, not one from the parser and another from the range check.
        ASSERT_EQ(reporter.Entries().size(), 1u);
        if (!c.message.empty()) {
            EXPECT_EQ(reporter.Last(), c.message);
        }
    }
    EXPECT_EQ(Shown(code, 3), "2");
    EXPECT_EQ(Shown(checked, 3), "4.5");
    EXPECT_EQ(Shown(date, 3), "05/06/2000");
}

// A value equal to a bound of a checked range is inside it: each is written and reads back.
TEST_F(EntryCellsTest, ValuesOnTheBoundsAreAccepted) {
    // 15 is the largest value four bits can hold, so here the bound is also the limit of the
    // storage.
    const int code4 = Var(StorageKind::Code4, 0, 1, 15, 1, 15);
    const int code8 = Var(StorageKind::Code8, 0, 0, 254, 1, 255);
    const int checked = Var(StorageKind::Float32, 1, 0, 10, 1);
    // Both -5 and 2.5 are exact as floats, so the bound held in the record equals the typed double
    // and the comparison does not hang on rounding.
    const int dbl = Var(StorageKind::Float64, 2, -5, 2.5f, 1);
    struct Case {
        int v;
        std::string text;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {code4, "15", "15"},      {code4, "1", "1"},       {code8, "254", "254"},
        {code8, "0", "0"},        {checked, "10", "10.0"}, {checked, "10.0", "10.0"},
        {checked, "0", "0.0"},    {dbl, "2.5", "2.50"},    {dbl, "-5", "-5.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.v) + " " + c.text);
        reporter.Clear();
        EXPECT_EQ(StoreEntryText(f, c.v, 4, c.text), EntryStore::Written);
        EXPECT_TRUE(reporter.Empty()) << reporter.Last();
        // The text comes back with the variable's decimals and not as typed: "10" in a variable
        // with one decimal reads "10.0".
        EXPECT_EQ(Shown(c.v, 4), c.shown);
    }
    ExpectSound();
}

TEST_F(EntryCellsTest, RangesFollowTheValues) {
    // Without range checking the declared range widens; with it, it stays.
    const int open = Var(StorageKind::Float32, 1, 0, 10, -1);
    // Both variables start with the range 0 to 10 and differ only in rangeCheck, so that setting
    // alone explains the different maximum.
    const int checked = Var(StorageKind::Float32, 1, 0, 10, 1);
    ASSERT_EQ(StoreEntryText(f, open, 1, "12.5"), EntryStore::Written);
    ASSERT_EQ(StoreEntryText(f, checked, 1, "7"), EntryStore::Written);
    EXPECT_EQ(Record(open).maximum, 12.5f);
    EXPECT_EQ(Record(open).foundMax, 12.5f);
    EXPECT_EQ(Record(checked).maximum, 10.0f);
    // The observed range follows the values even where the declared one is fixed; 7 is the only
    // value, so it is the observed minimum too.
    EXPECT_EQ(Record(checked).foundMin, 7.0f);
}

TEST_F(EntryCellsTest, FailedWriteKeepsTheDescriptor) {
    // With checking off, 20 would widen the maximum from 10 to 20. The test therefore fails if the
    // descriptor keeps the new range although the value could not be written.
    const int v = Var(StorageKind::Float32, 1, 0, 10, -1);
    const VarRecord before = Record(v);
    BinFile::InjectWriteFailureAfter(0);
    EXPECT_EQ(StoreEntryText(f, v, 1, "20"), EntryStore::Failed);
    // The failure switch belongs to the BinFile class and not to this file, so it is turned off
    // before anything else writes.
    BinFile::InjectWriteFailureAfter(-1);
    EXPECT_EQ(reporter.Last(), kWriteProblemMessage);
    EXPECT_EQ(Record(v), before);
}

// Numbers match by value but need the decimals shown: "3.0" agrees with "3", while "3" does not
// agree with "3.00", and "3.9" is not cut down to 3. In a multiple response, blanks at the end may
// be left out, so "10" agrees with "10*"; a leading one may not, because "1" would then stand in
// the first position and not the second.
TEST(EntryRekey, Comparison) {
    VarInfo whole;
    whole.kind = 3;
    whole.width = 0;
    VarInfo two = whole;
    two.width = 2;
    VarInfo ticks;  // multiple response: "*" is how a blank position is shown and typed
    ticks.kind = 6;
    ticks.width = 52;
    struct Case {
        const VarInfo* info;
        std::string existing, typed;
        bool match;
    };
    const std::vector<Case> cases = {
        {&whole, "3", "3.0", true},  {&whole, "3", "3", true},    {&whole, "3", "3.9", false},
        {&whole, "3", "4", false},   {&two, "3.00", "3", false},  {&two, "3.00", "3.00", true},
        {&whole, "", "", true},      {&whole, "", "3", false},
        {&ticks, "10*", "10", true}, {&ticks, "10*", "10*", true}, {&ticks, "*1*", "*1", true},
        {&ticks, "*1*", "1", false}, {&ticks, "10*", "11", false}, {&ticks, "***", "", true},
        {&ticks, "***", "*", true},  {&ticks, "1**", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.existing + " vs " + c.typed);
        EXPECT_EQ(RekeyMatches(c.existing, c.typed, *c.info), c.match);
    }
    // An empty value gets a visible word, so that a message quoting it does not seem to lack its
    // text.
    EXPECT_EQ(RekeyShown(""), "[blank]");
    EXPECT_EQ(RekeyShown("3"), "3");
}

// The width is the longest text either bound can print. The result is -1 when the digits exceed
// what the kind can hold, and 0 when a bound is open.
TEST(EntryEditWidth, Widths) {
    auto info = [](int kind, int width, float min, float max) {
        VarInfo i;
        i.kind = static_cast<std::int16_t>(kind);
        i.width = static_cast<std::int16_t>(width);
        i.minimum = min;
        i.maximum = max;
        return i;
    };
    EXPECT_EQ(NumericEditWidth(info(0, 0, 1, 15)), 2);
    // With two decimals, 20000000.00 has ten digits, more than the seven allowed for a float.
    EXPECT_EQ(NumericEditWidth(info(3, 2, 0, 20'000'000)), -1);
    EXPECT_EQ(NumericEditWidth(info(3, 2, kMissing, 5)), 0);
    // A double holds 15 digits: 1000.0000 is 8 and fits.
    EXPECT_EQ(NumericEditWidth(info(4, 4, 0, 1000)), 9);
    // A float's bounds on both sides of 7 digits at the decimals, a sign and a point no digits
    // (entry_expected.py: "float bounds"): -1 locks the column in an entry run.
    struct Row {
        float low, high;
        int decimals;
        int width;
    };
    // 99999.99 has seven digits and with its point is 8 wide; 100000.00 has eight digits and gives
    // -1. A minus sign adds to the width but not to the digits, so -99999.99 is 9 wide. Either end
    // can decide: for -5 to 250 with two decimals, "250.00" takes 6 and "-5.00" only 5.
    const Row rows[] = {
        {0, 99999.99f, 2, 8},        {0, 100000.0f, 2, -1},      {-99999.99f, 0, 2, 9},
        {-100000.0f, 0, 2, -1},      {-1234567, 12, 0, 8},       {-12345678, 12, 0, -1},
        {0, 9999999, 0, 7},          {0, 10000000, 0, -1},       {-127.25f, -66.98f, 4, 9},
        {-1000.0f, 0, 4, -1},        {0, 99999.5f, 2, 8},        {0, 1000, 4, -1},
        {-5, 250, 2, 6},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.low) + " .. " + std::to_string(r.high) + " at " +
                     std::to_string(r.decimals));
        EXPECT_EQ(NumericEditWidth(info(3, r.decimals, r.low, r.high)), r.width);
    }
}

// List Data and Enter Data with wide numbers (data/wide_numbers.py): 1 to 16 digits, 0 to 9
// decimals, both signs, typed into a float and a double variable of those decimals. Each
// cell prints the stored value whole, and the column laid out for the variable shows every
// print whole; the old fixed column of 90 pixels shows a print whole or as marks alone, never
// a cut number. Every character 7 pixels wide; the painter keeps 3 pixels each side.
class WideNumbersTest : public WriterTest {
protected:
    void SetUp() override {
        MakeFile(40, 45);
        // Each variable's values go into cases 1, 2 and so on, so the count has to cover the
        // longest of these runs.
        f.header.SetNumCases(32);
        ASSERT_EQ(f.WriteHeader(), 0);
    }
};

// Works in two passes: the first stores all values, the second reads, lays out and compares them.
// The column width must come after the last store, since storing widens the range it is worked out
// from.
TEST_F(WideNumbersTest, ShownWholeOrMarkedNeverCut) {
    const auto width = [](std::string_view t) { return 7 * static_cast<int>(t.size()); };
    constexpr int kOldColumn = 90, kMargins = 6, kPad = 4;
    const ReferenceCsv table("entry", "wide_numbers.csv");
    // One variable per kind and number of decimals; its cases in table order.
    struct Column {
        int var = 0;
        std::vector<int> rows;
    };
    std::map<std::string, Column> columns;
    for (int row = 0; row < table.Rows(); ++row) {
        const std::string key = table.Text(row, "kind") + table.Text(row, "decimals");
        // The lookup adds an empty entry for a new key, such as "float2", and var stays 0 until
        // the variable is made. The map already counts that entry, so the first name is W1.
        Column& c = columns[key];
        if (c.var == 0) {
            const int decimals = static_cast<int>(table.Number(row, "decimals"));
            c.var = Put(MakeSpec("W" + std::to_string(columns.size()),
                                 table.Text(row, "kind") == "float" ? StorageKind::Float32
                                                                    : StorageKind::Float64,
                                 decimals));
        }
        c.rows.push_back(row);
        // Taken after the row is added, so cases start at 1. The second pass finds the same case
        // as k + 1.
        const int p = static_cast<int>(c.rows.size());
        ASSERT_EQ(StoreEntryText(f, c.var, p, table.Text(row, "typed")), EntryStore::Written);
    }
    // Two kinds with 0 to 9 decimals make 20; a smaller number would mean the table had lost some
    // of its combinations.
    ASSERT_EQ(columns.size(), 20u);
    int marked = 0;
    for (const auto& [key, c] : columns) {
        VarInfo info;
        VarRecord rec;
        ASSERT_EQ(GetVarRecord(f, info, rec, c.var), 0);
        const int laidOut = EntryColumnWidth(rec, kOldColumn, kPad, width);
        for (std::size_t k = 0; k < c.rows.size(); ++k) {
            const int row = c.rows[k];
            SCOPED_TRACE(key + " " + table.Text(row, "typed"));
            const std::string shown = table.Text(row, "shown");
            EntryCell cell;
            ASSERT_EQ(ReadEntryCell(f, info, static_cast<std::int32_t>(k + 1), cell), 1);
            EXPECT_EQ(cell.text, shown);
            EXPECT_EQ(FittedCellText(cell.text, laidOut - kMargins, width), shown);
            // The old column leaves 84 pixels, room for 12 characters of 7 pixels. A longer print
            // has to turn into marks.
            const std::string narrow = FittedCellText(cell.text, kOldColumn - kMargins, width);
            if (narrow != shown) {
                ++marked;
                // An empty result would pass the next check, since it holds no character other
                // than '#', so it is ruled out first.
                EXPECT_FALSE(narrow.empty());
                EXPECT_EQ(narrow.find_first_not_of('#'), std::string::npos) << narrow;
            }
        }
    }
    EXPECT_GT(marked, 0);  // the old column was too narrow for some
}

// The column is as wide as the widest end in pixels, not the longest text: a sign is narrower
// than a digit, so "-12345678901234.0" is shorter on screen than "987654321098765.0" of the
// same length. An open declared bound leaves the observed one to set the width (an imported
// variable holds its range as observed). Digits 7 pixels, the sign 4, the point 3; widths from
// entry_expected.py.
TEST_F(WideNumbersTest, WidestEndInPixelsSetsTheColumn) {
    const auto width = [](std::string_view t) {
        int w = 0;
        // Whatever is neither a digit nor a minus sign counts as 3 pixels; in these texts that is
        // the point.
        for (char c : t) w += c >= '0' && c <= '9' ? 7 : c == '-' ? 4 : 3;
        return w;
    };
    struct Case {
        const char* name;
        float minimum, maximum, foundMin, foundMax;
        int expected;
    };
    const float open = kMissing;
    // Both long texts have 17 characters. The negative one takes 15 digits, sign and point, 105 +
    // 4 + 3 = 112 pixels; the positive one 16 digits and point, 112 + 3 = 115. The wider one and
    // twice the pad of 4 give 123.
    const std::vector<Case> cases = {
        {"declared as observed", -12345678901234.0f, 987654321098765.0f, -12345678901234.0f,
         987654321098765.0f, 123},
        {"open range, observed ends", open, open, -12345678901234.0f, 987654321098765.0f, 123},
        {"open maximum, observed maximum", 0.0f, open, 0.0f, 987654321098765.0f, 123},
        {"narrow ends keep the default", -1.0f, 12.0f, -1.0f, 12.0f, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record is filled by hand, with no variable in the file, so the declared and observed
        // bounds can be set apart from each other.
        VarRecord rec;
        rec.kind = 4;
        rec.width = 1;
        rec.rangeCheck = -1;
        rec.minimum = c.minimum;
        rec.maximum = c.maximum;
        rec.foundMin = c.foundMin;
        rec.foundMax = c.foundMax;
        // The 90 passed in is a lower limit: "12.0" needs only 24 pixels and the pad, so the
        // column stays at 90.
        EXPECT_EQ(EntryColumnWidth(rec, 90, 4, width), c.expected);
    }
}

}  // namespace
}  // namespace tb::test
