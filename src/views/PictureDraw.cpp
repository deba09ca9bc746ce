#include "views/PictureDraw.h"

#include <vector>

#include "platform/qt/DrawContext.h"
#include "views/PictureText.h"

namespace tb {

int FittingCharacters(const DrawContext& dc, std::string_view line, int width) {
    int lo = 0;
    int hi = static_cast<int>(line.size());
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (dc.TextExtent(line.substr(0, std::size_t(mid))).cx <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

int DrawPictureText(DrawContext& dc, std::string_view text, const DcRect& rect) {
    if (text.empty()) return 0;
    const int height = dc.TextMetrics().height;
    if (height <= 0) return 0;
    std::vector<PictureLine> lines;
    const int used = WrapPictureText(
        text, rect.left, rect.top, rect.right, rect.bottom, height,
        [&dc](std::string_view line, int width) { return FittingCharacters(dc, line, width); },
        lines);
    const unsigned previous = dc.SetTextAlign(align::kLeft | align::kTop);
    for (const PictureLine& line : lines)
        dc.TextOut(rect.left, line.y, text.substr(line.start, line.length));
    dc.SetTextAlign(previous);
    return used;
}

}  // namespace tb
