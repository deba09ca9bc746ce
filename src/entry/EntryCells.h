// The cells of the entry grid: a case's value of one variable read and shown by storage kind,
// a typed text checked against the variable (the verdict is a value, nothing is shown but the
// date check's own message), the rekey comparison, and the write with its descriptor update.
// A refused text never writes: the stored value stays as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/DataSetFile.h"
#include "datastore/VarInfo.h"

namespace tb {

inline constexpr char kWrongRowMessage[] = "Wrong ";
inline constexpr char kReadOnlyCellMessage[] = "This variable cannot be changed here.";
inline constexpr char kNotNumberMessage[] = "Please type a number.";
inline constexpr char kWriteProblemMessage[] = "Problem with writing";
inline constexpr char kBlankShown[] = "[blank]";

// A cell as read: numbers of kinds 0 to 4 (missing as empty), texts as the grid shows them.
struct EntryCell {
    bool number = false;   // true for kinds 0 ... 4 with a value present
    double value = 0.0;
    std::string text;      // numbers "%.*f" with the variable's decimals
};

// Reads the value at physical slot p: kind 6 the first numCategories answers with a blank
// shown as "*", kind 7 as stored, kind 8 without trailing blanks, kind 9 the open-ended text.
// Returns 1, or 0 when it cannot be read (kinds 2 and 5 show nothing).
int ReadEntryCell(DataSetFile& f, const VarInfo& info, std::int32_t p, EntryCell& out);

// What a typed text means for a variable. ok false: refused, with the message to show (empty
// when the date check has shown its own). ok true: `text` and `value` are what to store, and
// `record` is the descriptor with its declared and observed ranges brought up to date.
struct EntryVerdict {
    bool ok = false;
    std::string message;
    bool missing = false;  // an empty text: the value becomes missing
    std::string text;
    double value = 0.0;
    VarRecord record;
};
EntryVerdict CheckEntryText(const VarRecord& record, std::string_view typed);

// Rekey: the typed text against the stored one (both as the cell shows them). With 0 decimals
// a typed "3.0" matches "3"; any other difference asks the user.
bool RekeyMatches(std::string_view existing, std::string_view typed, const VarInfo& info);
// A value as the mismatch question shows it: "[blank]" for an empty text.
std::string RekeyShown(std::string_view text);

// An answer box as it opened: its place (column and row, or question and case) and the text
// it showed. An answer left with that text was typed by nobody: it is no answer to write nor,
// in rekey, to compare with the stored one (a box shown blank for rekey is not the answer
// "none"). A box emptied after a refusal opens again empty.
struct OpenedAnswer {
    int col = -1;
    int row = -1;
    std::string text;
    bool Untyped(int c, int r, std::string_view now) const {
        return c == col && r == row && now == text;
    }
};

// Result of StoreEntryText.
enum class EntryStore { Written, Refused, Failed };

// Checks `typed` for variable v at physical slot p and, when it passes, writes it and the
// updated descriptor. A refusal (after its message) or a failed write (after
// kWriteProblemMessage) leaves the descriptor as it was; a refusal writes nothing at all.
EntryStore StoreEntryText(DataSetFile& f, std::int32_t v, std::int32_t p, std::string_view typed);

// Characters the edit of a numeric variable takes: kinds 0 to 2 the longer of its bounds as
// integers; kinds 3 and 4 with both bounds the longer bound printed with the decimals (sign
// and point included), or -1 when a bound needs more digits than the kind holds
// (NeedsMoreDigits); 0 when there is no limit.
int NumericEditWidth(const VarInfo& info);
// The texts a numeric column shows at the ends of the values its variable has held: the
// declared and the observed bounds printed as the cells print them (an open bound is left
// out). The bounds are stored as floats, a hair off the values, so each is printed a
// millionth larger in size: a bound just under the power of ten that a value reached still
// counts its digit. Empty for other kinds or a variable without bounds.
std::vector<std::string> EntryNumberEnds(const VarRecord& rec);

// Pixel width of the entry column of variable `rec`, given a text's pixel width `textWidth`
// in the grid's font and the blank `pad` a cell keeps beside its text. Multiple response:
// (categories + 4) x 12; texts: width x 12, at least `numberWidth`, 300 for a width of 0 or
// above 29; numbers: `numberWidth`, or wider when the widest of EntryNumberEnds in pixels (a
// sign is narrower than a digit, so the longest text need not be the widest) and its pad need
// more, so every value the variable has held shows whole.
int EntryColumnWidth(const VarRecord& rec, int numberWidth, int pad,
                     const std::function<int(std::string_view)>& textWidth);

}  // namespace tb
