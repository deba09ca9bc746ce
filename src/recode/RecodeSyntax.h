// The keyword table of the recode language and the text helpers its parser and compiler share.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

// Slot = operation code; slots 1 to 41 in order of precedence (lower binds first).
inline constexpr std::array<std::string_view, 45> kRecodeKeywords = {
    "IF",  "STR$", "RIGHT$", "LEFT$", "&",    "LEN",  "VAL", "SEARCH", "INT", "FIX", "ABS",  "ATN",
    "COS", "EXP",  "LOG",    "SQR",   "SIN",  "TAN",  "RND", "NRD",    "NOT", "^",   "/",    "*",
    "-",   "+",    "EQ",     "NE",    "GT",   "LT",   "GE",  "LE",     "OR",  "AND", "THEN", "MA",
    "MI",  "SUM",  "MAX",    "MIN",   "?w?k", "?w?l", "",    "",       ""};

enum RecodeSlot : int {
    kSlotIf = 0,
    kSlotStr = 1,
    kSlotRight = 2,
    kSlotLeft = 3,
    kSlotConcat = 4,
    kSlotLen = 5,
    kSlotVal = 6,
    kSlotSearch = 7,
    kSlotInt = 8,
    kSlotFix = 9,
    kSlotRnd = 18,
    kSlotNrd = 19,
    kSlotNot = 20,
    kSlotPower = 21,
    kSlotMinus = 24,
    kSlotPlus = 25,
    kSlotLe = 31,
    kSlotThen = 34,
    kSlotMa = 35,
    kSlotMi = 36,
    kSlotSum = 37,
    kSlotMax = 38,
    kSlotMin = 39,
    kSlotCopy = 40,
    kSlotAlphaCopy = 41,
};

// The first occurrence of keyword in text that does not lie inside the parentheses of a
// SEARCH call; -1 when none.
int FindKeyword(std::string_view keyword, std::string_view text);
// True when text holds something besides parentheses and blanks and no keyword of slots 0-41.
bool IsPlainOperand(std::string_view text);
// Expands a range form: mode 1 SUM (arguments "x,first,last,expression"), 2 MAX and 3 MIN
// (arguments "first,last"). 1 with the expansion in result; 0 with result empty when the
// arguments do not have the form; -1 with result empty when it would exceed maxLength.
int ExpandRange(std::string_view arguments, int mode, std::string& result,
                std::size_t maxLength = 4000);
// The 19 operators that may stand next to an operand.
bool HoldsOperator(std::string_view text);
bool EndsWithOperator(std::string_view text);
// Leading-digits integer (blanks, a sign, digits), as the range forms read their bounds.
long long LeadingInteger(std::string_view text);

// A statement line being rewritten: each character remembers where it stood in the statement,
// so a position in the rewritten text leads back to the text as typed.
struct MappedText {
    std::string s;
    std::vector<int> at;

    MappedText() = default;
    MappedText(std::string_view whole, std::size_t from, std::size_t to);
    // Replaces s[pos, pos + len) by `with`, whose characters all stand at `origin`.
    void Replace(std::size_t pos, std::size_t len, std::string_view with, int origin);
    MappedText Sub(std::size_t pos, std::size_t len = std::string::npos) const;
    void Trim();
    // Where s[pos] was typed; past the end, just after the last character (or `fallback`).
    int Origin(std::size_t pos, int fallback) const;
};

}  // namespace tb
