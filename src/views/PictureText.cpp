#include "views/PictureText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tb {
namespace {

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

std::size_t SkipBlanks(std::string_view text, std::size_t p) {
    while (p < text.size() && text[p] == ' ') ++p;
    return p;
}

// Characters of `line` to draw when only `fitting` fit: up to the last blank among them and
// the first one that does not fit (not a blank at the start), else all the fitting ones.
std::size_t KeepCount(std::string_view line, std::size_t fitting) {
    if (fitting >= line.size()) return line.size();
    for (std::size_t i = fitting + 1; i-- > 1;) {
        if (line[i] == ' ') return i;
    }
    // A line where not even one character fits still moves on by one.
    return fitting > 0 ? fitting : 1;
}

}  // namespace

int WrapPictureText(std::string_view text, int left, int top, int right, int bottom, int textHeight,
                    const FitCount& fit, std::vector<PictureLine>& lines) {
    lines.clear();
    if (text.empty()) return 0;
    const int step = bottom < top ? -textHeight : textHeight;
    const int wrapWidth = static_cast<int>(std::trunc((right - left + 1) * 1.35));
    int y = top;
    std::size_t p = 0;
    while (p < text.size() && std::abs(y + step) <= std::abs(bottom)) {
        std::size_t end = p;
        while (end < text.size() && !IsLineEnd(text[end]) && end - p < kPictureLineLimit) ++end;
        const std::string_view line = text.substr(p, end - p);
        if (!line.empty()) {
            const int fitting = fit(line, wrapWidth);
            const std::size_t keep = KeepCount(line, fitting < 0 ? 0 : std::size_t(fitting));
            lines.push_back({p, keep, y});
            p += keep;
        } else {
            ++p;
        }
        y += step;
        p = SkipBlanks(text, p);
        if (p < text.size() && text[p] == '\r')
            p = std::min(p + 2, text.size());
        else if (p < text.size() && text[p] == '\n')
            ++p;
        p = SkipBlanks(text, p);
    }
    return y - top;
}

}  // namespace tb
