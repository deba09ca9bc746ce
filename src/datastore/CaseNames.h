// Case names: the values of the case-name variable (header 104) that label cases in output.
// A text variable gives its text, an open-ended one its text, a numeric one its value with
// the variable's decimals (empty when missing). Each name is cut to min(width, slot length -
// 1) characters and loses its trailing spaces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datastore/DataSetFile.h"

namespace tb {

// Names of physical slots first ... last, one per slot. Returns -1 when the file has no
// case-name variable, 0 otherwise (names that cannot be read are empty).
int GetCaseNames(DataSetFile& f, std::int32_t first, std::int32_t last,
                 std::vector<std::string>& out, int slotLength);

// Names of the live slots among physical slots first ... last (free slots are skipped).
int GetLiveCaseNames(DataSetFile& f, std::int32_t first, std::int32_t last,
                     std::vector<std::string>& out, int slotLength);

// The name of physical slot p.
int GetCaseName(DataSetFile& f, std::int32_t p, std::string& out, int slotLength);

}  // namespace tb
