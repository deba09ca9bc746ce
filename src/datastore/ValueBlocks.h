// Raw reads of a variable's values into the file's 1024-byte block buffer, for loaders that
// convert them themselves (ValueCodec). Kind-0 values stay packed two to a byte: a value
// numbered k sits in the high nibble when k is odd, so a run that starts at an even number
// begins in the low nibble of the first byte.
#pragma once

#include <cstdint>

#include "datastore/DataSetFile.h"
#include "datastore/VarInfo.h"

namespace tb {

// Values of physical slots p, p + 1, ... into f.blockBuffer: at most n, at most one
// buffer-full (kind 0: 2048 values, 2047 when p is even; other kinds 1024 / bytes per value)
// and never past slot C. Returns the number read (0 for kind 5, n below 1 or p beyond C), or
// -1 on a short read (after kCaseDataDamagedMessage), for a variable without a sound block,
// or when one value does not fit the buffer.
int ReadValueBlock(DataSetFile& f, const VarInfo& info, std::int32_t p, std::int32_t n);

// Like ReadValueBlock from the slot held in `position`, skipping free slots: the values of
// live slots go to the front of the buffer (kind 0 packed as if the first were value number
// `count`), until n live values or slot number of cases + free slots. `position` advances past
// every slot consumed. One call reads at most 1024 / (width + 4) text values or
// 2 x (1024 / (half-bytes per value + 8)) numeric ones, together with their inverse-table
// entries. Returns the number of live values copied, or -1 as ReadValueBlock.
int ReadLiveValueBlock(DataSetFile& f, const VarInfo& info, std::int32_t count, std::int32_t n,
                       std::int32_t& position);

}  // namespace tb
