// The rows of a run of entry or listing: all cases in file order, or the listed ones (typed
// case numbers, or the slots that pass the setup's subset conditions), then ordered by a
// variable's values when one is chosen. Also the run's columns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datastore/CaseMatrix.h"
#include "datastore/DataSetFile.h"
#include "entry/EntryState.h"

namespace tb {

inline constexpr char kSortBuffersMessage[] = "Insufficient disk space.";

// The physical slots of the live cases that pass every subset condition of `setup`, in
// increasing order. Free slots are never listed.
std::vector<std::int32_t> SubsetPositions(DataSetFile& f, const CaseMatrix& setup);

// Lays the run's rows out from s.caseOrder: case mode 1 every case; case mode 2 `listed`
// (logical case numbers, or physical slots when `positions`), numbers past the last case
// dropped. With a sort variable the rows follow its values (numbers largest first, missing
// last; texts ascending ignoring case) and the mode becomes 2. s.listed gets each row's
// logical case number. False when the sort variable cannot be read.
bool ArrangeRunRows(DataSetFile& f, EntryState& s, const std::vector<std::int32_t>& listed,
                    bool positions, std::int32_t sortVariable);

// True when variable v can take typed values in an entry run (not the case-name variable,
// not recoded, not a kind without values).
bool EntryColumnEditable(DataSetFile& f, std::int32_t v);

}  // namespace tb
