// Word wrapping of texts drawn into a picture copy. Picture viewers re-render text with their
// own fonts, so lines are cut with room to spare: the wrap width is 1.35 times the
// rectangle's, a line holds at most 251 characters, and every line is drawn by itself.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace tb {

// How many leading characters of `line` fit into `width` logical units.
using FitCount = std::function<int(std::string_view line, int width)>;

struct PictureLine {
    std::size_t start = 0;  // into the text
    std::size_t length = 0;
    int y = 0;  // top of the line
};

inline constexpr int kPictureLineLimit = 251;

// Lays `text` out left-aligned from (left, top) down to `bottom` with lines `textHeight`
// apart (y grows upwards when bottom < top). Lines that would end below `bottom` are left
// out. Returns the height used, y of the next line minus top (negative when y grows upwards).
int WrapPictureText(std::string_view text, int left, int top, int right, int bottom, int textHeight,
                    const FitCount& fit, std::vector<PictureLine>& lines);

}  // namespace tb
