// Finding variables by words of their descriptions and long labels, and by parts of names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/DataSetFile.h"

namespace tb {

inline constexpr int kMostSearchHits = 250;
inline constexpr int kLabelSearchChars = 60;  // characters of the text a description search uses
inline constexpr int kDescriptionSearchChars = 510;

// The first variable in from ... to whose description (its first 510 characters as plain
// text, upper-cased) contains the text (its first 60 characters, upper-cased); 0 when none or
// when the text is empty. `description` gets the plain description of the variable found.
std::int32_t FindVarLabelContaining(DataSetFile& f, std::int32_t from, std::int32_t to,
                                    std::string_view text, std::string& description);

// The numbers minus 1 of every variable whose name (FindVarNameContaining) or description
// (FindVarLabelContaining) contains the text, in number order, each once, at most 250.
// Returns how many.
int SearchVariables(DataSetFile& f, std::string_view text, std::vector<std::int32_t>& out);

// Where MarkVarsContaining looks.
inline constexpr int kMarkNames = 1;
inline constexpr int kMarkDescriptions = 2;
inline constexpr int kMarkLongLabels = 4;
inline constexpr int kMarkAnd = 1;  // mode: keep only marks that are found again

// Marks variables 1 ... number of variables (marks[n]; marks grows to hold them) whose long
// labels (where & 4; only when header 18 is above 11), description (where & 2) or name
// (where & 1; only for texts of at most 10 characters) contain the text (upper-cased). Mode 1
// combines the findings with the caller's marks by AND, any other mode by OR. Long labels and
// descriptions are read record by record from their areas (descriptions as plain text, the
// first 4096 characters of each record). Returns 1.
int MarkVarsContaining(DataSetFile& f, std::string_view text, std::vector<std::int32_t>& marks,
                       int where, int mode);

}  // namespace tb
