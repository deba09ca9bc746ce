// Texts and limits of the define-variables form's survey items.
#pragma once

#include <cstddef>

#include "dialogs/FileSettingsRules.h"  // kSurveyVersion

namespace tb {

inline constexpr int kMultipleWidth = 52;
inline constexpr int kMultipleMostSpan = 50;  // maximum - minimum
inline constexpr std::size_t kMultipleStemMost = 7;
inline constexpr char kMultipleCategoricalMessage[] = "Multiple response items must be categorical.";
inline constexpr char kMultipleFewerMessage[] =
    "Multiple response items must have fewer then 50 categories.";
inline constexpr char kMultipleLabelledMessage[] =
    "Multiple response items must have all categories labelled.";
inline constexpr char kMultipleStemMessage[] =
    "Multiple response variable names are limited to 7 characters. This name will be truncated.";
inline constexpr char kMultipleNotCreatedMessage[] =
    "This will NOT be created as a multiple response variable.";
inline constexpr char kNameExistsPrompt[] =
    "An existing variable has the same name.  You must provide a name for the new variable:";

}  // namespace tb
