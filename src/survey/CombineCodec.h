// Response files: what the respondents' program leaves for each respondent, and the encoding
// of the response record inside it. The format is written down in docs/response-files.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tb {

inline constexpr char kResponseStartMarker[] = "TtBbOo<[";
inline constexpr char kResponseEndMarker[] = "]>oObBtT";
// The body starts with this version tag; a body of another version is refused.
inline constexpr char kResponseVersionTag[] = "R1,";
inline constexpr std::size_t kDecodedBufferSize = 65536;
inline constexpr std::int64_t kMinResponseFileBytes = 10;
inline constexpr std::int64_t kMaxResponseFileBytes = 64000;

// CRC-32 (the polynomial of zip and PNG) of the bytes.
std::uint32_t ResponseChecksum(std::string_view bytes);

// The encoded body of a record: the version tag, then base 64 over "A"-"Z", "a"-"z", "0"-"9",
// "+", "-" of the record followed by its checksum (4 bytes, high byte first), "." as padding,
// broken into lines of `lineLength` characters (0: one line) with CR LF.
std::string EncodeResponseRecord(std::string_view record, int lineLength = 64);

// A whole response file: a line of free text, the start marker, "(" the survey file's
// number of variables ")", the body and the end marker.
std::string MakeResponseFileText(int variableCount, std::string_view record);

// Keeps only the characters a body is made of ("a"-"z", "A"-"Z", "0"-"9", "+", "-", ",", ".").
std::string FilterEncodedText(std::string_view text);

// Decodes a filtered body into `out` as a NUL-terminated record of at most size - 1 bytes.
// 1, or 0 (with out[0] = NUL when size > 0) for a wrong version tag, a character or padding
// out of place, a length not a multiple of 4, a checksum that does not match, a NUL inside
// the record or a record too long for the buffer.
int DecodeEncodedResponse(std::string_view text, char* out, std::size_t size);

}  // namespace tb
