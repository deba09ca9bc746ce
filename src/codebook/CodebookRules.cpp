/*
 * Holds the input checks of the codebook dialogs as plain functions on text and numbers, so they
 * need no window. Each function reports a refusal through its result, and the caller shows the
 * message and moves the focus. The range check reads both bounds with the lenient number reader,
 * while the jump to a typed variable accepts digits only.
 */
#include "codebook/CodebookRules.h"

#include <cctype>
#include <utility>

#include "platform/CNumber.h"
#include "platform/Text.h"

namespace tb {

bool ParseCodebookDecimals(std::string_view text, std::int16_t& out) {
    // The length is tested first, so empty text is never indexed. On false, out keeps its old
    // value.
    if (text.size() != 1 || text[0] < '0' || text[0] > '4') return false;
    out = static_cast<std::int16_t>(text[0] - '0');
    return true;
}

CodebookSettings CodebookSettingsForDialog(const CodebookSettings& s) {
    CodebookSettings d = s;
    if (d.maxRowsChoice < 0 || d.maxRowsChoice > 2) d.maxRowsChoice = 0;
    return d;
}

bool CodebookSettingsChanged(const CodebookSettings& a, const CodebookSettings& b) {
    // The two recodeInfoMark fields are not compared, so a difference in them alone does not count
    // as a change.
    return a.showNumber != b.showNumber || a.showName != b.showName ||
           a.showDescription != b.showDescription || a.showRange != b.showRange ||
           a.showRecodeInfo != b.showRecodeInfo || a.showTable != b.showTable ||
           a.showSummary != b.showSummary || a.maxRowsChoice != b.maxRowsChoice ||
           a.labelStyle != b.labelStyle || a.showShortLabels != b.showShortLabels ||
           a.showLongLabels != b.showLongLabels || a.showFrequencies != b.showFrequencies ||
           a.showPercents != b.showPercents || a.percentDecimals != b.percentDecimals ||
           a.summaryDecimals != b.summaryDecimals;
}

int ReadCodebookRangeNumber(std::string_view text) {
    // Nine characters hold at most 999999999, which fits an int, so the sum below cannot overflow.
    // Reading stops at the first non-digit: " 12ab" gives 12, "-5" gives -5 and "ab" gives 0.
    text = text.substr(0, 9);
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        value = value * 10 + (text[i++] - '0');
    return static_cast<int>(negative ? -value : value);
}

CodebookRange CheckCodebookRange(std::string_view from, std::string_view to, int count) {
    CodebookRange r;
    r.first = ReadCodebookRangeNumber(from);
    if (r.first < 1 || r.first > count) {
        r.badBox = 1;
        r.message = CFormat("Range 'from' must be between 1 and %d", count);
        return r;
    }
    r.last = ReadCodebookRangeNumber(to);
    if (r.last < 1 || r.last > count) {
        r.badBox = 2;
        r.message = CFormat("Range 'to' must be between 1 and %d", count);
        return r;
    }
    // Bounds typed backwards are accepted: from 9 to 4 comes back as 4 to 9.
    if (r.first > r.last) std::swap(r.first, r.last);
    return r;
}

CodebookJump CodebookPositionOfTyped(std::string_view typed, const std::vector<int>& listEntries,
                                     bool listInUse, int variableCount) {
    CodebookJump j;
    const std::string_view digits = TrimBlanks(typed);
    int number = 0;
    // The nine-digit limit keeps number within an int. One bad character clears whole for good and
    // stops the adding up, so "12a" and "+5" are refused while "0014" gives 14.
    bool whole = !digits.empty() && digits.size() <= 9;
    for (char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c))) whole = false;
        if (whole) number = number * 10 + (c - '0');
    }
    if (!whole || number < 1 || number > variableCount) {
        j.message = CFormat("Please enter a variable number between 1 and %d.", variableCount);
        return j;
    }
    if (!listInUse) {
        j.position = number;
        return j;
    }
    // Positions count from 1 and the first match wins: with entries 7, 3, 9, typing 3 gives
    // position 2.
    for (std::size_t i = 0; i < listEntries.size(); ++i)
        if (listEntries[i] == number) {
            j.position = static_cast<int>(i) + 1;
            return j;
        }
    j.message = CFormat("Variable %d is not in the selected list.", number);
    return j;
}

std::string CodebookTextFileName(std::string_view chosen) {
    std::string name(chosen);
    if (name.empty()) return name;
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t dot = name.find_last_of('.');
    // A dot before the last separator belongs to a folder: "data.v2/book" becomes
    // "data.v2/book.txt", while "book.old" stays as it is.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) name += ".txt";
    return name;
}

}  // namespace tb
