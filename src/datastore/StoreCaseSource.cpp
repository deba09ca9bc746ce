#include "datastore/StoreCaseSource.h"

#include "datastore/CaseBlocks.h"

namespace tb {

std::int32_t StoreCaseSource::LoadBlock(CaseMatrix& m) {
    return LoadCaseBlock(f_, m) > 0 ? m.Count() : 0;
}

std::uint64_t StoreCaseSource::DataVersion() const {
    if (stamp_ != f_.file.Stamp() || header_.bytes != f_.header.bytes ||
        applyWeights_ != f_.applyWeights || missingNamesPresent_ != f_.missingNamesPresent) {
        ++version_;
        stamp_ = f_.file.Stamp();
        header_ = f_.header;
        applyWeights_ = f_.applyWeights;
        missingNamesPresent_ = f_.missingNamesPresent;
    }
    return version_;
}

}  // namespace tb
