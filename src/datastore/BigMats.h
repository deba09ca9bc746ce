// Whole columns of case values of any storage kind, for the file writers and importers: a case
// matrix used as a case block. Element 0 of every float and double column names, as a real, the
// entry of `vars` whose values the column carries; elements 1 ... count hold the values of cases
// m.firstCase ... m.lastCase. A text column (kinds 7 and 8) holds in element j the offset in
// m.texts of case j's text: width + 1 bytes ending in a NUL, the texts of one column after one
// another and the columns' texts in column order.
#pragma once

#include <cstdint>
#include <span>

#include "datastore/CaseMatrix.h"
#include "datastore/DataSetFile.h"
#include "datastore/VarInfo.h"

namespace tb {

inline constexpr const char* kGetBigMatsTypeMessage = "Unsupported type in GetBigMats()\n";
inline constexpr const char* kGetBigMatsDoubleMessage =
    "doublemat given type != 4 in GetBigMats()\n";
inline constexpr const char* kPutBigMatsTypeMessage = "Unsupported type in PutBigMats()\n";
inline constexpr const char* kPutBigMatsDoubleMessage =
    "doublemat given type != 4 in PutBigMats()\n";

// Reads float columns 0 ... floatColumns - 1 (kinds 0 to 3 as values, 7 and 8 as texts) and
// double columns 0 ... doubleColumns - 1 (kind 4). Cases are logical, read through `order`
// (the slots of cases first ... last) or the file's case-order table, or physical slots when
// `physical` is set (pass IsInOriginalOrder: the same cases, read faster). A column of another
// kind or naming no entry of `vars` shows its message and is left alone; the other columns are
// still read. Returns 1; 0 with kCaseMemoryMessage when the order table or the texts do not fit
// in memory or the matrix, and 0 when values could not be read (after a message).
int GetBigMats(DataSetFile& f, CaseMatrix& m, std::span<const VarInfo> vars, int floatColumns,
               int doubleColumns, bool physical, std::span<const float> order = {});

// Writes the columns back into physical slots m.firstCase ... m.lastCase: float columns of kinds
// 0 to 3 as values and 7 and 8 as texts, double columns of kind 4. Kinds 4 to 6 and 9 in a float
// column and other kinds in a double column show their message and are skipped. Returns 1, or 0
// when the matrix lacks the columns or a write failed (the working copy is then marked damaged;
// the caller tells the user).
int PutBigMats(DataSetFile& f, CaseMatrix& m, std::span<const VarInfo> vars, int floatColumns,
               int doubleColumns);

}  // namespace tb
