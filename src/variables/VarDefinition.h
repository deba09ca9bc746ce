// The define-variables form's editing record of one variable, and the rules that turn it into
// a stored descriptor: the filters of the typed bounds, decimals and names, the bound check,
// the descriptor's storage kind, and the comparison of two definitions.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "datastore/FileLayout.h"
#include "recode/wizards/CustomRules.h"  // kNeedBoundMessage, kRangeOffWarning

namespace tb {

inline constexpr int kLabelRowsMax = 101;
inline constexpr int kPhraseSlots = 10;

// Types of a definition.
enum class DefType : int { Numeric = 2, Alpha = 3, Date = 4 };

// The form's range flag: -1 checking on, 1 off (the stored descriptor's flag is the opposite).
enum class DefRange : int { On = -1, Off = 1 };
// The descriptor's range flag: 1 checking on, -1 off.
enum class RecordRange : int { On = 1, Off = -1 };
inline RecordRange ToRecordRange(DefRange r) {
    return r == DefRange::On ? RecordRange::On : RecordRange::Off;
}

struct VarDefinition {
    std::string description;
    std::string name;
    int type = 0;  // DefType, or the unset marker
    float minimum = kMissing;
    float maximum = kMissing;
    DefRange range = DefRange::Off;
    int labelRows = 0;  // -1: the range does not define rows
    std::array<std::string, kLabelRowsMax> shortLabels{};
    std::array<std::string, kLabelRowsMax> longLabels{};  // entries 1 ... 100 used
    std::array<std::string, kPhraseSlots> longPhrases{};
    std::array<std::string, kPhraseSlots> shortPhrases{};
    std::array<float, kLabelRowsMax> values{};
    int decimals = 0;
    int alphaLength = 0;  // or unset
    int alphaChoice = 0;  // 1 ... 6, or unset
    int dateFormat = 0;   // 1 ... 6, or unset
    int analyzerMarker = 0;
    int recodeKind = 0;
    int precision = 0;

    bool HasMinimum() const { return !IsMissing(minimum); }
    bool HasMaximum() const { return !IsMissing(maximum); }
};

// A definition with nothing chosen: empty texts, unset type, choices and lengths, missing
// bounds, range checking off, no label rows, values 0.
VarDefinition ClearedDefinition(int unset);

// The unset marker of a data set: the header word at offset 20.
inline int UnsetMarker(const DataSetHeader& h) { return h.NoValueCode(); }

// Messages.
inline constexpr char kSevenDigitsMessage[] =
    "If more than seven digits of accuracy are needed, you must create a precision variable.";
inline constexpr char kDecimalLimitsMessage[] =
    "Limits: 5 decimal digits with regular variable, 13 decimal digits with precision variable.";
inline constexpr char kMaxNotHigherMessage[] = "Maximum is not higher than minimum.";
inline constexpr char kDecimalsIncompatibleMessage[] =
    "Decimal digits in minimum, maximum and decimal digits are incompatible.";
inline constexpr char kMaxBelowMinMessage[] = "Maximum must be greater than minimum";
inline constexpr char kAlphaLengthMessage[] =
    "The length of an alpha variable must be a number from 1 to 255.";
inline constexpr int kAlphaLengthMost = 255;

// A typed bound after filtering: the text to show, whether filtering changed it, and the value
// (missing for an empty text). `sevenDigits` tells that the seven-digit message is due.
struct BoundText {
    std::string text;
    bool changed = false;
    bool sevenDigits = false;
    float value = kMissing;
};
// Keeps the text up to its first character outside "0123456789.-", removes the last "-" after
// the first position and the last of two or more ".", then cuts a text of more than seven
// digits (integer digits plus the larger of its decimal digits and `decimals`) to its first
// seven characters.
BoundText FilterBoundText(std::string_view typed, int decimals);

// Decimals typed: cut at the first non-digit, read as a whole number, and held to 5 (13 for a
// precision variable). `limited` tells that the limits message is due.
struct DecimalsText {
    std::string text;
    int value = 0;
    bool limited = false;
};
DecimalsText FilterDecimals(std::string_view typed, bool precision);

// A name typed: leading blanks go; then a first digit is dropped, or else the first quotation
// mark, or else the text is cut to 10 characters, with that rule's message (empty for none).
struct NameText {
    std::string text;      // what the box shows
    std::string name;      // the text without trailing blanks
    std::string message;
};
NameText FilterNameText(std::string_view typed);

// Label rows the bounds define: max - min + 1 with decimals 0 and both bounds, 0 above 10;
// -1 otherwise.
int RangeLabelRows(const VarDefinition& d);
// When the bounds define 1 to 10 rows: the rows become minimum + 0, 1, ..., each keeping the
// labels its value had; labels of values outside the range go. Otherwise the rows stay as
// they are, so that no label is lost while a bound is being typed.
void FillRangeValues(VarDefinition& d);

// Before a variable is left: 0 with the message shown when the bounds are refused. The texts
// are what the bound boxes show.
int CheckBounds(const VarDefinition& d, std::string_view minText, std::string_view maxText);

// The descriptor of the current definition, completed from `record` (the stored record): 1, or 0
// after its message when the definition cannot be stored. `savedPrecision` tells whether the
// stored definition was a precision variable. Writes nothing.
int BuildVarRecord(const VarDefinition& current, bool savedPrecision, int unset,
                   VarRecord& record);

// The variable-number spin's step after holding it for `heldSeconds`: 1, 6, 11, 16, 21, 51,
// 61, 71, 81, 91 from the 1st, 2nd, ... 10th second on.
int SpinStep(double heldSeconds);

// Width of a date format 1 ... 6 and of an alpha choice 1 ... 4.
int DateFormatWidth(int format);
int AlphaChoiceWidth(int choice);

// The first difference between two definitions: 1 description, 2 type, 3 minimum, 4 maximum,
// 5 precision, 6 labels, phrases or recode kind (also when labelsChanged), 7 name,
// 8 decimals, 9 alpha choice or length, 10 date format, 0 none.
int CompareDefinitions(const VarDefinition& saved, const VarDefinition& current,
                       bool labelsChanged);

}  // namespace tb
