// Writing case values into a variable's block, encoded by its storage kind (ValueCodec: one
// minimum for writing and reading, and a value without a code stored as missing). Slots are
// physical slots. Kind-0 writes read the bytes they touch first, so the nibbles of slots
// outside the write keep their values. A failed write marks the working copy damaged.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "datastore/DataSetFile.h"
#include "datastore/VarInfo.h"

namespace tb {

inline constexpr const char* kObsoleteWriteMessage = "This type should not exist VIZIZEVU 2.";

// One numeric value (kMissingD, or kMissing widened, is missing) at physical slot p. Returns
// 1 when stored (a value without a code is stored as missing); 0 when nothing was written: kind
// 2 (after kObsoleteWriteMessage), kinds 5 to 9, a slot outside 1 ... C, no sound block or a
// failed read or write.
int PutCaseValue(DataSetFile& f, const VarInfo& info, std::int32_t p, double value);
// The same with the minimum and kind of a descriptor (read the way VarInfo reads them).
int PutCaseValue(DataSetFile& f, const VarRecord& record, std::int32_t p, double value);

// One text at physical slot p. Kinds 6 to 8: the text cut or padded with spaces to the width.
// Kind 9: PutOpenText. Returns 1, or 0 when nothing was written (other kinds, a slot outside
// 1 ... C, a failed write).
int PutCaseText(DataSetFile& f, const VarInfo& info, std::int32_t p, std::string_view text);

// values[k] into physical slot first + k for slots first ... last, last cut to the case
// capacity. Kinds 0 to 4; kind 5 has nothing to store. Returns 0, or -1 when nothing or not
// everything was written: other kinds, first below 1, too few values, no sound block, or a
// short read or write.
int PutCaseFloats(DataSetFile& f, const VarInfo& info, std::span<const float> values,
                  std::int32_t first, std::int32_t last);
// The same for f64 values.
int PutDoubleCases(DataSetFile& f, const VarInfo& info, std::span<const double> values,
                   std::int32_t first, std::int32_t last);

// Texts of a kind 6 to 8 variable into physical slots first ... last (cut to the case
// capacity). The text of slot first + k starts in `texts` at offsets[k] (a whole number), or
// without offsets at k x (width + 1); it ends at a NUL, at the width or at the end of `texts`,
// and is padded with spaces to the width. Returns 0, or -1 when nothing was written: another
// kind, an offset outside `texts`, too few offsets, no sound block, or a failed write (which
// may leave part written).
int PutAlphaCases(DataSetFile& f, const VarInfo& info, std::span<const char> texts,
                  std::span<const float> offsets, std::int32_t first, std::int32_t last);

}  // namespace tb
