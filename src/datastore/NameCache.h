// Variable names: 10 characters each, space-padded, in the names area (header 216; element n
// at header 216 + 10 (n - 1), one byte earlier in version-3 files, whose positions are
// 1-based). The name cache of a DataSetFile holds them in 11-byte slots, name n at 11 (n - 1),
// trailing spaces cut and NUL-terminated.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "datastore/DataSetFile.h"

namespace tb {

inline constexpr int kNameSlot = kNameLength + 1;

// Reads names first ... last into the 11-byte slots of out (name n at 11 (n - 1); out must
// hold last x 11 bytes), 102 names per read through the block buffer. Returns 0, or -1 when
// the range is empty or outside the file, or a read failed.
int ReadVarNames(DataSetFile& f, std::int32_t first, std::int32_t last, std::span<char> out);

// The name of variable n, trailing spaces cut: from the cache when n lies in the cached range,
// otherwise from the file. Returns 0, or -1 (with an empty name) when it cannot be read.
int GetVarName(DataSetFile& f, std::int32_t n, std::string& out);
// The same name returned; empty when it cannot be read.
std::string VarNameOf(DataSetFile& f, std::int32_t n);

// The number of the cached variable whose name equals text, exactly or ignoring the case of
// ASCII letters; the highest such number when several match, 0 when none does.
std::int32_t FindVarInNameCache(const DataSetFile& f, std::string_view text, bool ignoreCase);

}  // namespace tb
