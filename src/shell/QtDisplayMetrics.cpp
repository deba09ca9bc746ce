/*
 * Takes the screen's size and resolution once, at construction, and measures texts in twips (1440
 * to the inch) from those stored values, so an object built before a change of resolution keeps
 * the old figures.
 */
#include "shell/QtDisplayMetrics.h"

#include <cmath>

#include "platform/qt/ScreenMetrics.h"
#include "platform/qt/TextMeasure.h"

namespace tb {

QtDisplayMetrics::QtDisplayMetrics() {
    const ScreenMetrics m = CurrentScreenMetrics();
    widthPx_ = m.widthPx;
    heightPx_ = m.heightPx;
    dpiX_ = m.dpiX;
    dpiY_ = m.dpiY;
}

TextExtent QtDisplayMetrics::DialogText(std::string_view text) const {
    return Measure("MS Sans Serif", 8, text);
}

TextExtent QtDisplayMetrics::ResultText(int points, std::string_view text) const {
    return Measure("Arial", points, text);
}

// The font's em is `points` at the screen's resolution; the extent comes back in twips.
TextExtent QtDisplayMetrics::Measure(const char* face, int points, std::string_view text) const {
    QtTextMeasure measure(nullptr);
    DcFont font;
    font.face = face;
    // 8 points at 96 dpi give about -10.67, kept unrounded; a width of 16 pixels then comes back
    // as 240 twips.
    const double em = -points * dpiY_ / 72.0;
    const double width = measure.Advance(font, em, QString::fromLatin1(text.data(), text.size()));
    const double height = measure.Metrics(font, em).Height();
    return {int(std::lround(width * 1440.0 / dpiX_)), int(std::lround(height * 1440.0 / dpiY_))};
}

}  // namespace tb
