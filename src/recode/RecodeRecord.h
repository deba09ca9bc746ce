// The bytes of a recode record's body (what follows its key and length in the recode area):
// the 56-byte header, list 1, list 2 and list 3 as i16 variable numbers, then the payload of
// the header's kind. Little-endian throughout.
//
// Payloads: rate (i32 exponent, i32 numerator base, i32 denominator base, f32 multiplier);
// sum (i32 k, k i32 reverse flags, k i32 exclusion flags, i32 style, i32 missing rule, f32
// alpha); typology (i32 k, k i32 codes, three f32 minima, three f32 maxima); rank (i32 style, i32
// ties); z-score (none); custom (i32 L, L bytes of text with its NUL, five i32 options, i32 line
// count); macro (i32 action); time (i32 kind, i32 shift); transformation (i32 type); collapse
// (i32 n, n i16 categories, n f32 lows, n f32 highs).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "recode/RecodeInfo.h"

namespace tb {

inline constexpr int kRecodeHeadBytes = RecodeHeader::kBytes;
// The longest body a sound record has: three full lists and a statement of 4000 characters.
inline constexpr int kMaxRecodeBody =
    kRecodeHeadBytes + 2 * 3 * kMaxRecodeList + 28 + kMaxStatementChars + 1;

// Bytes of the payload the recode's kind stores; -1 when the kind is unknown, the payload
// does not belong to the kind, or it exceeds its bounds (a sum whose flag lists differ in
// length, a statement holding a NUL).
int RecodePayloadBytes(const RecodeInfo& r);

// The body of r: header (its counts taken from the lists), lists, payload. False, with out
// empty, when a list exceeds 250 entries or RecodePayloadBytes refuses the payload.
bool EncodeRecodeBody(const RecodeInfo& r, std::vector<std::uint8_t>& out);

// Header and lists of r followed by the payload bytes given, as they are.
bool EncodeRecodeLists(const RecodeInfo& r, std::span<const std::uint8_t> payload,
                       std::vector<std::uint8_t>& out);

// Reads a body into r's header, lists and (unless listsOnly) payload. Every count and length
// is checked against its bound and the body's length: the lists must fit, and a known kind's
// payload must fill the rest exactly. An unknown kind reads its lists and no payload. False
// when the body fails; r's header, lists and payload are then empty (kind 0). The other
// fields of r are left alone.
bool DecodeRecodeBody(std::span<const std::uint8_t> body, RecodeInfo& r, bool listsOnly);

// The payload bytes of a body that DecodeRecodeBody accepts (what follows its lists).
std::span<const std::uint8_t> RecodePayloadOf(std::span<const std::uint8_t> body);

}  // namespace tb
