// Where an analysis reads its cases from: one block at a time into the float columns of its
// setup. The data-set store implements it over the case-block reader; tests fill blocks from
// memory. Cases come in a fixed delivery order; a case's position is its 1-based place in it.
#pragma once

#include <cstdint>

namespace tb {

struct CaseMatrix;

class CaseBlockSource {
public:
    virtual ~CaseBlockSource() = default;

    // Number of cases the blocks deliver in all.
    virtual std::int32_t CaseCount() const = 0;

    // Goes back before the first case: the next load starts at position 1.
    virtual void Rewind() = 0;

    // Loads at most `capacity` cases after those already delivered into the setup's float
    // columns, elements 1..count: column 0 the inclusion weight (0 = the case is left out: a
    // missing or zero weight, or a failed subset condition), columns 1..listed the values
    // (kMissing where missing). Sets setup.firstCase and setup.lastCase to the positions of
    // the block. The columns must hold `capacity` cases. Returns count, 0 after the last case.
    virtual std::int32_t LoadNextBlock(CaseMatrix& setup, std::int32_t capacity) = 0;

    // Logical case number of the case at `position`.
    virtual std::int32_t LogicalCase(std::int32_t position) const = 0;
};

}  // namespace tb
