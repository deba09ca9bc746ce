// The checks of the codebook's dialogs, apart from their windows: the decimal boxes of the
// settings, what counts as a change of the settings, and the range of variables to print.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "settings/CodebookSettings.h"

namespace tb {

inline constexpr char kCodebookDecimalsMessage[] = "Please enter a number between 0 and 4.";
inline constexpr char kCodebookDecimalsCaption[] = "Invalid Number";
inline constexpr char kCodebookRangeCaption[] = "Invalid Range";

// A decimal box's text: exactly one digit 0 to 4. False for anything else.
bool ParseCodebookDecimals(std::string_view text, std::int16_t& out);

// The record as the settings dialog opens it: a row choice outside 0..2 becomes 0.
CodebookSettings CodebookSettingsForDialog(const CodebookSettings& s);

// Whether any field the dialog edits differs.
bool CodebookSettingsChanged(const CodebookSettings& before, const CodebookSettings& after);

// A range bound as typed: its first 9 characters read as a whole number; 0 when not a number.
int ReadCodebookRangeNumber(std::string_view text);

struct CodebookRange {
    int first = 0;
    int last = 0;
    int badBox = 0;  // 0 valid, 1 "from", 2 "to"
    std::string message;
};
// Checks "from" first, then "to", against 1..count; a valid pair comes back in order.
CodebookRange CheckCodebookRange(std::string_view from, std::string_view to, int count);

inline constexpr char kCodebookCaption[] = "Codebook";

// A variable number typed into the dialog bar's box: the spin position that shows it (the
// number itself over all variables; its place in the list when a list is in use), or 0 with
// the message that says why when the text names no variable the codebook runs over.
struct CodebookJump {
    int position = 0;
    std::string message;
};
CodebookJump CodebookPositionOfTyped(std::string_view typed, const std::vector<int>& listEntries,
                                     bool listInUse, int variableCount);

// The name a codebook is saved under: ".txt" added when the chosen name has no extension.
std::string CodebookTextFileName(std::string_view chosen);

}  // namespace tb
