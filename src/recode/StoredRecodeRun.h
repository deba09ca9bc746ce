// Running a stored recode again for one case or for every case: what data entry does for the
// cases it writes, and what any other writer of new cases uses to give them the same values.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "datastore/CaseMatrix.h"
#include "datastore/DataSetFile.h"
#include "recode/RecodeInfo.h"
#include "recode/RecodeRunner.h"
#include "recode/RecodeValues.h"  // RecodeKindRuns

namespace tb {

// True for recodes that need every case (rank, z-score, time).
bool RecodeNeedsAllCases(std::int32_t recodeKind);

// A stored recode read with the selection of its sources, ready to run.
struct StoredRecode {
    RecodeInfo r;
    std::unique_ptr<CaseMatrix> sel = std::make_unique<CaseMatrix>();
};

// Reads variable v's recode; `record` is v's descriptor as the caller read it. False when v
// has no readable recode.
bool LoadStoredRecode(DataSetFile& f, std::int32_t v, const VarRecord& record, StoredRecode& out);
bool LoadStoredRecode(DataSetFile& f, std::int32_t v, StoredRecode& out);

// Runs a loaded recode for the case at physical slot p, or for every case when p is 0 (rank
// and z-score statistics and custom statements prepared first), and writes the variable's
// descriptor. 1, or 0 when it was not run or a write failed.
int RunStoredRecode(DataSetFile& f, StoredRecode& l, std::int32_t p, RecodeRunner& runner);

// Runs a loaded recode that does not need every case for logical cases first ... last (first
// above 1; none when first > last) in one run, and for the cases at physical slots `slots` one
// by one, prepared once: each value as RunStoredRecode gives it for its case alone, the values
// found widening the variable's range, the descriptor written once. 1, or 0 when a case was not
// worked out or a write failed.
int RunStoredRecodeFor(DataSetFile& f, StoredRecode& l, std::int32_t first, std::int32_t last,
                       const std::vector<std::int32_t>& slots, RecodeRunner& runner);

}  // namespace tb
