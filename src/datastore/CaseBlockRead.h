// The case-block reader that works from the data set's reading state (CaseReadState): each
// column of a block is read as a few large spans of slots and decoded in one go, with nothing
// but the values themselves (and, for a file not in case order, the block's order entries)
// read per block.
#pragma once

#include <cstdint>

#include "datastore/CaseMatrix.h"
#include "datastore/CaseReadState.h"

namespace tb {

// LoadCaseBlock for a setup that fits the file: m.lastCase, 0 after a message when the values
// could not be read, or -1 when the file's case order needs the plain reader.
std::int32_t LoadBlockFromState(DataSetFile& f, CaseMatrix& m, CaseReadState& s);

}  // namespace tb
