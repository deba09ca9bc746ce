// The data set as the analyses read it: blocks of cases through LoadCaseBlock.
#pragma once

#include "datastore/DataSetFile.h"
#include "stats/Tabulation.h"

namespace tb {

class StoreCaseSource final : public CaseBlockSource {
public:
    explicit StoreCaseSource(DataSetFile& f) : f_(f) {}

    std::int32_t CaseCount() const override { return f_.header.NumCases(); }
    std::int32_t LoadBlock(CaseMatrix& m) override;

private:
    DataSetFile& f_;
};

}  // namespace tb
