// The frame's two colour tables: the normal one and the one of Exhibra mode.
#pragma once

#include <cstdint>
#include <span>

namespace tb {

struct PaletteColour {
    std::uint8_t red, green, blue;
};

std::span<const PaletteColour> NormalPalette();        // 52 entries
std::span<const PaletteColour> PresentationPalette();  // 61 entries

}  // namespace tb
