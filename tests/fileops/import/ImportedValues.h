// An imported data set's values read back as stored.
#pragma once

#include <string>
#include <vector>

#include "datastore/DataSetFile.h"
#include "datastore/VarInfo.h"

namespace tb::test {

// The text of a fixed-width text variable in case c, as stored (Windows-1252, blanks at the end
// cut).
std::string StoredText(DataSetFile& f, const VarInfo& info, int c);
std::string StoredText(DataSetFile& f, int v, int c);

// The values of numeric variable v in every case.
std::vector<double> StoredNumbers(DataSetFile& f, int v);

}  // namespace tb::test
