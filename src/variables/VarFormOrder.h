// The order Tab and Shift+Tab follow round the define-variables form, by control number: the
// boxes a definition is typed into first, in the order they are read (name, description, the
// bounds and decimals, the labels), then the type and its choices, Continue and Reset, the
// description's side controls, and the question bank last.
#pragma once

#include <vector>

namespace tb {

// The form's controls that take the focus, by number (the form builds them under these).
namespace varform {
inline constexpr int kName = 1050, kDescription = 1117, kRich = 1455;
inline constexpr int kMinimum = 1139, kMaximum = 1138, kDecimals = 1303, kRange = 1189;
inline constexpr int kNumeric = 1278, kGridHost = 1301, kEnhancedHost = 1440;
// The alpha type and its six field lengths (kFirstAlpha on), the length box.
inline constexpr int kAlpha = 1299, kFirstAlpha = 1161, kAlphaLength = 1272;
// The date type and its six formats (kFirstDate on).
inline constexpr int kDate = 1298, kFirstDate = 1201;
inline constexpr int kTypeChoices = 6;
inline constexpr int kContinue = 1012, kReset = 1255;
inline constexpr int kSpell = 1279, kEditRecode = 1302;
inline constexpr int kMultiple = 1456, kDescOnly = 1441, kAttach = 1443;
inline constexpr int kFromBank = 1253, kToBank = 1254, kNewBank = 1399;
}  // namespace varform

// `surveyMode`: the rich description and the survey items stand in for the plain description
// box, spelling and Edit Recode. `enhanced`: the label grid is kEnhancedHost, else kGridHost.
std::vector<int> VarFormTabOrder(bool surveyMode, bool enhanced);

}  // namespace tb
