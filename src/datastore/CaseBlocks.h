// Case blocks: the store fills a task's case matrix for its block range, column 0 with each
// case's inclusion weight and columns 1 ... n with the listed variables. Cases are logical case
// numbers. A file whose live slots hold the cases in order is read slot by slot from the
// matrix's position cursor, which a block leaves where the next block begins; any other file
// (cases inserted by data entry) is read through its case-order table.
#pragma once

#include <cstdint>

#include "datastore/CaseMatrix.h"
#include "datastore/DataSetFile.h"

namespace tb {

// Fills elements 1 ... count of columns 0 ... m.listed for cases m.firstCase ... m.lastCase.
// Column 0: the weight variable's value (header 272; 1.0 without one), 0 for a missing weight
// and for a case that fails one of the m.conditions subset conditions (entries from
// m.firstCondition on); every weight is 1 while f.applyWeights is 0. Column i: the values of
// list entry i whose number is above 0 (a column of number 0 is left to the caller). Returns
// m.lastCase, or 0 when the range lies outside 1 ... number of cases, the matrix lacks the
// columns or room for the block, the setup names more than kMaxConditions conditions, or the
// values could not be read (after a message).
std::int32_t LoadCaseBlock(DataSetFile& f, CaseMatrix& m);

// Loads list entry m.currentEntry into column m.currentColumn for m.Count() live cases from
// physical slot m.positionCursor on, and moves the cursor past them. Returns 1, or 0 when the
// matrix has no such entry or column or the values could not be read (after a message).
int LoadMatrixColumn(DataSetFile& f, CaseMatrix& m);

// 1 when the live slots hold cases 1 ... number of cases in order: a file in its original
// order, also one whose deleted cases left free slots behind; 0 otherwise (also when the
// table cannot be read).
int LiveSlotsInCaseOrder(DataSetFile& f);

}  // namespace tb
