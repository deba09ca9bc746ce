// Pieces of CheckInvariants kept in their own files.
#pragma once

#include <string>
#include <vector>

#include "datastore/DataSetFile.h"

namespace tb {

using Violations = std::vector<std::string>;

}  // namespace tb
