// Open-ended texts (storage kind 9). A slot holds an entry number in area 30, or header 20
// (-32763) when it has no text; the entry's record is [slot as key][length][text], without a
// terminator. Old-version files keep each text as a chain of blocks instead.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "datastore/DataSetFile.h"
#include "datastore/VarInfo.h"

namespace tb {

// An old-version text holds at most this many characters; longer chains are cut.
inline constexpr std::int32_t kMaxOpenTextV3 = 2000;

// The old-version text whose chain starts at the 1-based position: blocks [i32 next
// position][i16 length][length bytes], ending at a next position of 0 or below. A position of
// 0 or below, or header 20, gives an empty text. Returns 1 (the text cut to kMaxOpenTextV3
// characters); 0 for a damaged chain: a block outside the file, a negative length, or more
// blocks than kMaxOpenTextV3 + 1 (a cycle). out then holds the text read before the damage.
int ReadOpenTextChainV3(DataSetFile& f, std::int32_t position, std::string& out);

// The open-ended text of physical slot p: empty when the slot holds header 20. Returns 1; 0
// with an empty text when the variable is not of kind 9, p lies outside 1 ... C or the slot,
// its area-30 record or chain is damaged (after kCaseDataDamagedMessage).
int GetOpenText(DataSetFile& f, const VarInfo& info, std::int32_t p, std::string& out);

// Stores the open-ended text of slot p. A slot without text gets a new area-30 entry (count +
// 1, key p) for a non-empty text; a slot with text has its record replaced (key p), or for an
// empty text deleted, the entry staying with -9999 and the slot getting header 20 again. An
// empty text for an empty slot changes nothing. Returns 1, or 0 when the variable is not of
// kind 9, the file is of the old version, area 30 does not exist, p lies outside 1 ... C, the
// slot names no entry of area 30, or a write or growth failed. The area's descriptor changes
// in the header image; the caller writes the header.
int PutOpenText(DataSetFile& f, const VarInfo& info, std::int32_t p, std::string_view text);

}  // namespace tb
