// The pure rules of the custom recode wizard and the small recode dialogs: what the bound and
// length boxes keep of typed text, the storage a numeric target gets, the statement's line
// ends, and the fixed texts of the pages.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/RecodeHeader.h"

namespace tb {

inline constexpr char kRecodeCaption[] = "Recode";
inline constexpr char kCustomCaption[] = "Custom Recode";
inline constexpr char kMustNameMessage[] = "Variable must be named.";
inline constexpr char kNameTakenMessage[] = "Data file already has a variable with this name.";
inline constexpr char kNeedBoundMessage[] = "Must have minimum or maximum for range checking.";
inline constexpr char kRangeOffWarning[] =
    "Warning: Values outside the specified range will be accepted.";
inline constexpr char kTooManyDecimalsMessage[] = "Cannot have more than 5 decimal points.";
inline constexpr char kMustProvideMessage[] = "Must provide recode statement.";
inline constexpr char kOpenEndedMessage[] =
    "Select open-ended, if you want more than 120 characters.";
inline constexpr char kZeroLengthMessage[] = "You must specify more than 0 characters.";
inline constexpr char kNewDataEndText[] =
    "Some functions, such as V0 and RND, generate new data. Recodes containing these functions "
    "may not be kept for editing and updating.";
inline constexpr char kFinishEndText[] =
    "When you have finished the recode, click on the 'Finish' button to add the variable to "
    "the data file.";
inline constexpr char kNoVariablesMessage[] =
    "Data file must have variables before recodes can be created.";
inline constexpr char kManyCasesMessage[] =
    "This file has %d cases.  Some recodes, such as ranking, may take 10 minutes or more.";

inline constexpr int kMostDecimals = 5;
inline constexpr int kMostFixedWidth = 120;
inline constexpr std::int32_t kManyCases = 35'000;

// What a minimum or maximum box keeps of typed text: the leading run of "0123456789.-", then
// without its last minus sign when that is not the first character and without its last
// decimal point when there is more than one ("1-2" -> "12", "1.2.3" -> "1.23").
std::string FilterBoundText(std::string_view typed);

// The storage of a numeric custom target.
struct NumericStorage {
    std::int32_t kind = 3;        // StorageKind code
    std::int32_t rangeCheck = -1;  // 1 on, -1 off
    float numCategories = 0;
};
// Precision: double. No bound: float. Otherwise range checking on; with both bounds, whole
// and with 0 decimals, codes when the categories (maximum - minimum + 1) are fewer than 16
// (4-bit) or 255 (8-bit); everything else float. A missing bound is kMissing.
NumericStorage CustomNumericStorage(float minimum, float maximum, int decimals, bool precision);

// The statement as the edit shows it (LF line ends) and as it is stored (CR LF).
std::string StatementForEdit(std::string_view stored);
std::string StatementForStore(std::string_view edited);

// Width of the alpha page's choice 1 ... 6 (10, 20, 30, 50, the specified length, 0 for
// open-ended); `specified` is the length box's text (10 when empty).
int AlphaWidthForChoice(int choice, std::string_view specified);

// The length box on leaving it: its leading digits, at most 120. `message` gets the text to
// show (more than 120: kOpenEndedMessage; 0: kZeroLengthMessage) and ok is false for 0.
struct LengthCheck {
    std::string text;
    std::string message;
    bool ok = true;
};
LengthCheck FilterLengthText(std::string_view typed);

// The End page's text.
const char* CustomEndText(bool usesCasePosition);

// The name of a recode kind in EDITING RECODE WIZARD; "" for other kinds.
std::string RecodeKindName(std::int32_t kind);

// The lines of "Recode functions", in order (tabs included).
const std::vector<std::string>& RecodeFunctionLines();

// The preview's source columns: each variable of the statement once, in the order it first
// appears. The compiled program lists every use, so INCOME used twice would show twice.
std::vector<std::int32_t> PreviewSourceColumns(const std::vector<std::int32_t>& sources);

// MISSING DATA CATEGORIES: the three labels (cut to 10 characters) into the header; returns
// the number of non-empty ones.
int StoreMissingCategories(RecodeHeader& header, const std::array<std::string, 3>& labels);

}  // namespace tb
