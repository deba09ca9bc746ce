#include "datastore/StoreCaseSource.h"

#include "datastore/CaseBlocks.h"

namespace tb {

std::int32_t StoreCaseSource::LoadBlock(CaseMatrix& m) {
    return LoadCaseBlock(f_, m) > 0 ? m.Count() : 0;
}

}  // namespace tb
