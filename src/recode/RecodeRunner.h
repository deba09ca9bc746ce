// What recomputing a stored recode needs of the executor and the statement compiler. The
// executor implements it; RecodeEngine::RefreshRecodes drives it for every dependent recode.
#pragma once

#include <cstdint>

#include "datastore/DataSetFile.h"
#include "datastore/FileLayout.h"

namespace tb {

struct CaseMatrix;
struct RecodeInfo;

class RecodeRunner {
public:
    virtual ~RecodeRunner() = default;
    // Fills the rank payload's values for the source `source` of the selection (rank
    // recodes). False when they could not be computed; the recode is then not run.
    virtual bool RankRecode(DataSetFile& f, RecodeInfo& r, CaseMatrix& selection,
                            std::int32_t source) = 0;
    // Mean and standard deviation of the source into the transformation payload (z-scores).
    virtual bool ComputeTransformStats(DataSetFile& f, RecodeInfo& r, CaseMatrix& selection,
                                       std::int32_t source) = 0;
    // Compiles the custom statement of r again against the selection's file: 0 when it
    // compiled, else the number of the syntax error (its messages already shown).
    virtual int ParseRecode(DataSetFile& f, CaseMatrix& selection, RecodeInfo& r) = 0;
    // Computes the recoded variable for cases first ... last and stores its values; the
    // descriptor's range follows the values. Returns 1, 0 on failure.
    virtual int RunRecode(DataSetFile& f, RecodeInfo& r, VarRecord& target, CaseMatrix& selection,
                          std::int32_t first, std::int32_t last) = 0;
};

}  // namespace tb
