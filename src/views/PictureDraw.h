// Drawing wrapped text into a picture copy, line by line (see PictureText.h).
#pragma once

#include <string_view>

#include "platform/qt/DrawTypes.h"

namespace tb {

class DrawContext;

// Draws `text` left-aligned into `rect` in the selected font, wrapped for a picture; returns
// the height used (negative when y grows upwards), 0 for an empty text.
int DrawPictureText(DrawContext& dc, std::string_view text, const DcRect& rect);

// How many leading characters of `line` are at most `width` wide in the selected font.
int FittingCharacters(const DrawContext& dc, std::string_view line, int width);

}  // namespace tb
