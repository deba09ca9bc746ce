// A font the grid's cells and its default record point at: the drawing layer's font, with its
// height in screen pixels (negative: the character height). Whoever makes one owns it.
#pragma once

#include <string_view>

#include "platform/qt/DrawTypes.h"

namespace tb {

struct GridFont {
    DcFont font;
};

// The font a cell is drawn in on screen: its own, else the grid's default, else 10 points.
DcFont GridCellFont(const GridFont* cellFont, const GridFont* defaultFont);
// The same font for a device whose pixels are `scale` times smaller than the screen's.
DcFont ScaledGridFont(const DcFont& font, double scale);
// Width and height of one line of `text` in `font` on the screen, in pixels.
DcSize GridTextExtent(const DcFont& font, std::string_view text);

}  // namespace tb
