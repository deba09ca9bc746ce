/*
 * Picks a cell's font, rescales it for another device and measures a line of text in it; the last
 * two take a height of 0 as the default.
 */
#include "grid/GridFont.h"

#include <cmath>

#include "platform/qt/QtText.h"
#include "platform/qt/TextMeasure.h"

namespace tb {

namespace {
constexpr int kDefaultHeight = -13;  // 10 points at 96 dpi
}

DcFont GridCellFont(const GridFont* cellFont, const GridFont* defaultFont) {
    if (cellFont) return cellFont->font;
    if (defaultFont) return defaultFont->font;
    DcFont f;
    f.height = kDefaultHeight;
    return f;
}

DcFont ScaledGridFont(const DcFont& font, double scale) {
    DcFont f = font;
    const int height = font.height != 0 ? font.height : kDefaultHeight;
    f.height = static_cast<int>(height * scale);
    // The cast drops the fraction, and a height of 0 would be read as the default: -13 at scale
    // 0.05 gives -0.65, so -1 is kept.
    if (f.height == 0) f.height = height < 0 ? -1 : 1;
    return f;
}

DcSize GridTextExtent(const DcFont& font, std::string_view text) {
    static QtTextMeasure measure(nullptr);
    const double height = font.height != 0 ? font.height : kDefaultHeight;
    const FontDeviceMetrics m = measure.Metrics(font, height);
    const double w = measure.Advance(font, height, FromCp1252(text));
    return {static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(m.Height()))};
}

}  // namespace tb
