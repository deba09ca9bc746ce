// One call of the correlation routine on test cases, for the tests.
#pragma once

#include <memory>

#include "stats/CorrelationCompute.h"
#include "stats/TestCases.h"

namespace tb::test {

// Owns what one call needs. The matrix holds a plain pointer to the setup, so both live on the
// heap: moving a run leaves their addresses unchanged. A result of -1 means the routine has not
// been called.
struct CorrelationRun {
    std::unique_ptr<CaseMatrix> setup = std::make_unique<CaseMatrix>();
    std::unique_ptr<CorrelationMatrix> cm = std::make_unique<CorrelationMatrix>();
    int result = -1;
};

// The caller keeps the source and can ask it afterwards how many blocks were loaded.
inline CorrelationRun ComputeOn(CaseBlockSource& source, int k, std::int16_t deletion,
                                std::int16_t oneTailed = 0) {
    CorrelationRun run;
    ListVariables(*run.setup, k);
    run.cm->setup = run.setup.get();
    run.cm->deletion = deletion;
    run.cm->oneTailed = oneTailed;
    run.result = ComputeCorrelationMatrix(*run.cm, source);
    return run;
}

inline CorrelationRun ComputeOn(const TestCases& cases, std::int16_t deletion,
                                std::int16_t oneTailed = 0) {
    auto source = cases.Source();
    return ComputeOn(source, cases.Vars(), deletion, oneTailed);
}

}  // namespace tb::test
