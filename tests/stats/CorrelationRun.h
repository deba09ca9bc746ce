// One call of the correlation routine on cases held in memory, for the tests.
#pragma once

#include <memory>

#include "stats/CorrelationCompute.h"
#include "stats/MemoryCaseSource.h"

namespace tb::test {

struct CorrelationRun {
    std::unique_ptr<CaseMatrix> setup = std::make_unique<CaseMatrix>();
    std::unique_ptr<CorrelationMatrix> cm = std::make_unique<CorrelationMatrix>();
    int result = -1;
};

inline CorrelationRun ComputeOn(MemoryCaseSource& source, int k, std::int16_t deletion,
                                std::int16_t oneTailed = 0) {
    CorrelationRun run;
    run.setup->listed = static_cast<std::int16_t>(k);
    run.cm->setup = run.setup.get();
    run.cm->deletion = deletion;
    run.cm->oneTailed = oneTailed;
    run.result = ComputeCorrelationMatrix(*run.cm, source);
    return run;
}

}  // namespace tb::test
