// Rules for variable names and the search of a variable by part of its name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/DataSetFile.h"

namespace tb {

inline constexpr char kReservedNameMessage[] = "The name 'undefined' is reserved for other uses.";
inline constexpr char kNameDigitMessage[] = "Variable name may not begin with number.";
inline constexpr char kNameQuoteMessage[] = "Variable name may not contain a quotation mark.";
inline constexpr char kNameLengthMessage[] = "Variable name limited to 10 characters.";

// Checks a proposed name, in this order: empty (or blanks only) gives -1 without a message;
// exactly "undefined", a first character 0 ... 9, a quotation mark anywhere, or more than 10
// characters give -1 after their message. Otherwise the number of the first variable that
// already has this name (case matters; trailing blanks are not part of a stored name), or 0.
// The names are compared as they stand in the file now, so names added since the name cache
// was loaded count too.
int ValidateVarName(DataSetFile& f, std::string_view name);

// The names of variables 1 ... number of variables as they stand in the file (trailing blanks
// cut), name n at index n - 1; falls back on the name cache when the names cannot be read.
std::vector<std::string> CurrentVarNames(DataSetFile& f);

// The first variable from `from` on whose upper-cased name contains the upper-cased text (its
// first 10 characters); 0 when none or when the text is empty.
std::int32_t FindVarNameContaining(DataSetFile& f, std::int32_t from, std::string_view text);

// True when `upperHaystack` contains `upperNeedle` (both upper-cased already); false for an
// empty needle.
bool ContainsText(std::string_view upperHaystack, std::string_view upperNeedle);

}  // namespace tb
