// Pieces of CheckInvariants kept in their own files.
#pragma once

#include <string>
#include <vector>

#include "datastore/DataSetFile.h"

namespace tb {

using Violations = std::vector<std::string>;

// Blocks of the case-data pool, its free lists and (with `caseOrder`) the contents of the two
// case-order tables.
void CheckCasePool(DataSetFile& f, Violations& out, bool caseOrder = true);

}  // namespace tb
