// Names of saved result variables (residuals, predicted values, factor scores).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "datastore/DataSetFile.h"

namespace tb {

inline constexpr char kTooManySavedMessage[] =
    "Already saved 35 residuals for this variable -- please delete one first";

// The first free name among prefix + "1:V" + number ("1V" for numbers of 1000 and above), the
// character after the prefix taken in turn from 1 ... 9 and A ... Z; a name is free when
// ValidateVarName finds no variable with it. Returns 1 with the name in `out`; 0 after
// kTooManySavedMessage when all 35 are taken, or when the name is not valid at all (after
// ValidateVarName's message).
int MakeSavedVarName(DataSetFile& f, std::string_view prefix, std::int32_t number,
                     std::string& out);

}  // namespace tb
