// A variable of another data set as merges and copies take it: its descriptor in the current
// form and its category labels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datastore/FileLayout.h"
#include "datastore/VarInfo.h"

namespace tb {

struct DataSetFile;

// Variable e's descriptor: the stored one of a current-version file; for an old-version file
// one built from its old descriptor (16-bit numbers as 32-bit floats, ranges at the old
// missing code missing, flags -1 or 1, no labels or phrases). Either way a date of format
// MM/DD/YY becomes MM/DD/YYYY, 10 wide, its range years raised by 1900.
VarRecord PortableDescriptor(DataSetFile& f, int e);

// The labels to write with a copy of the variable: a current-version file's short and long
// labels by value; an old-version file's short labels of codes (kinds 0 to 2, at most 100
// categories) with empty long labels.
void ReadCopiedLabels(DataSetFile& f, const VarInfo& info, std::vector<float>& values,
                      std::vector<std::string>& shortLabels, std::vector<std::string>& longLabels);

// A copied descriptor made variable `number` of its new data set: not recoded there, its
// labels not yet edited, no place of its own in the case blocks.
void RenumberCopiedRecord(VarRecord& r, std::int32_t number);

}  // namespace tb
