// The configuration file's layout: a 16-byte header of four i32 section offsets, then the
// sections wherever the header puts them (not necessarily one after another, with any bytes
// between them):
//   section 1: the whole 708-byte configuration record
//   section 2: the statistical defaults (record bytes 544..659)
//   section 3: the codebook settings (record bytes 660..699)
//   section 4: the graphics settings (record bytes 700..705)
// Sections 2 to 4 repeat bytes of section 1 and are read after it. Writers never move a
// section: each goes back to the offset the header gives.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace tb {

inline constexpr int kConfigHeaderBytes = 16;
inline constexpr std::int64_t kConfigMaxFileBytes = 1 << 20;

struct ConfigSection {
    int recordOffset;  // where the section's bytes lie in the record
    int size;
};
inline constexpr std::array<ConfigSection, 4> kConfigSections = {{
    {0, 708},
    {544, 116},
    {660, 40},
    {700, 6},
}};

using ConfigOffsets = std::array<std::int32_t, 4>;

// Reads the header of a whole file image and checks that every section lies after the header
// and inside the file and that no two sections overlap (a write of one would then damage
// another). Returns an empty text when the file is sound, else what is wrong.
std::string ReadConfigOffsets(std::span<const std::uint8_t> file, ConfigOffsets& offsets);

}  // namespace tb
