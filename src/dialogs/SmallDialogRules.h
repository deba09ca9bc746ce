// The texts and checks of the small shared dialogs (name conflicts, Collapse Categories,
// Select One Case, Search Variable List), without widgets.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "datastore/DataSetFile.h"

namespace tb {

inline constexpr int kNewNameChars = 10;  // a variable or category name typed in these dialogs

// Name conflicts.
std::string DupVarNameText(int var, std::string_view name);
const char* NewVarNamePrompt(bool required);
inline constexpr char kGraphicExistsText[] = "A graphic with this name already exists.";
inline constexpr int kGraphicNameChars = 255;  // a file name

// The name a conflict dialog may hand back: one the name rules accept and no variable of `f`
// holds but `keeps` (the variable being redefined, which may keep its own name; 0 none). 1
// when it may, 0 after the message that says why not.
int CheckNewVarName(DataSetFile& f, std::string_view name, int keeps = 0);

// Collapse Categories: the label handed back; dropping to missing data gives one blank.
std::string CollapsedLabel(std::string_view typed, bool convertToMissing);

// Select One Case: the first line shown (0-based) so that a ticked case above 5 is the sixth.
int SelectOneCaseTopRow(int initialCase, int count);
inline constexpr char kCheckACaseText[] = "Please check a case (by clicking on name)";

// Search Variable List.
inline constexpr int kSearchAllButton = 1261;
inline constexpr int kSearchAnyButton = 1262;
const char* SearchHintText(bool oldFile);
// The option to check for the remembered setting (ALL when none was remembered).
int SearchOptionButton(int remembered);
// The box (0-2) that gets the focus: the last that holds text, else the first.
int SearchFocusBox(const std::array<std::string, 3>& words, bool oldFile);

}  // namespace tb
