/*
 * Measures text in device pixels, either by fixed proportions of the em or through Qt's font
 * metrics. For Qt, a face name is mapped to a family, MakeQFont sizes a font for the target
 * device, and QtTextMeasure keeps the last font with its metrics. Its Metrics, Advance and Font go
 * through Use, so repeated calls for one font and height build it once.
 */
#include "platform/qt/TextMeasure.h"

#include "platform/Text.h"
#include "platform/qt/QtText.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace tb {

FontDeviceMetrics FixedTextMeasure::Metrics(const DcFont& font, double deviceHeight) {
    const double em = std::abs(deviceHeight);
    FontDeviceMetrics m;
    m.em = em;
    m.ascent = em * 0.8;
    m.descent = em * 0.2;
    m.leading = 0;
    m.aveCharWidth = em / 2;
    m.maxCharWidth = em / 2;
    return m;
}

double FixedTextMeasure::Advance(const DcFont& font, double deviceHeight, const QString& text) {
    // Ten characters at height -200 or 200 advance 1000 pixels; size() counts UTF-16 units.
    return text.size() * std::abs(deviceHeight) / 2;
}

QString MapFaceName(std::string_view face) {
    const std::string_view sans[] = {"",      "Arial",        "MS Sans Serif", "Helvetica",
                                     "Swiss", "MS Shell Dlg", "System"};
    for (std::string_view s : sans)
        if (EqualsIgnoreCase(face, s)) return QStringLiteral("Liberation Sans");
    if (EqualsIgnoreCase(face, "Times New Roman") || EqualsIgnoreCase(face, "Times"))
        return QStringLiteral("Liberation Serif");
    if (EqualsIgnoreCase(face, "Courier New") || EqualsIgnoreCase(face, "Courier"))
        return QStringLiteral("Liberation Mono");
    // A face not listed goes through under its own name, leaving the choice of a substitute to Qt.
    return FromCp1252(face);
}

QFont MakeQFont(const DcFont& font, double deviceHeight, const QPaintDevice* device) {
    const QString family = MapFaceName(font.face);
    QFont q(family);
    if (family == QLatin1String("Liberation Serif"))
        q.setStyleHint(QFont::Serif);
    else if (family == QLatin1String("Liberation Mono"))
        q.setStyleHint(QFont::Monospace);
    else
        q.setStyleHint(QFont::SansSerif);
    q.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 1, 1000)));
    q.setItalic(font.italic);
    q.setUnderline(font.underline);
    double em = -deviceHeight;
    if (deviceHeight > 0) {
        // A cell height: find the em whose ascent + descent make that height.
        QFont ref(q);
        ref.setPixelSize(1000);
        const QFontMetricsF fm(ref, device);
        // If the reference font of 1000 pixels is 1150 high, a cell of 23 pixels needs an em of
        // 20.
        em = fm.height() > 0 ? deviceHeight * 1000.0 / fm.height() : deviceHeight;
    }
    // Qt takes only whole pixel sizes above 0, so a tiny height ends as 1.
    q.setPixelSize(std::max(1, static_cast<int>(std::lround(em))));
    return q;
}

QtTextMeasure::QtTextMeasure(const QPaintDevice* device) : device_(device) {}
QtTextMeasure::~QtTextMeasure() = default;

const QFontMetricsF& QtTextMeasure::Use(const DcFont& font, double deviceHeight) {
    // There is one cache entry: another font or height replaces both qfont_ and the metrics, so a
    // reference that Font returned earlier then shows the new font, and one to the old metrics
    // dangles.
    if (!metrics_ || !(font == cachedFont_) || deviceHeight != cachedHeight_) {
        cachedFont_ = font;
        cachedHeight_ = deviceHeight;
        qfont_ = MakeQFont(font, deviceHeight, device_);
        metrics_ = std::make_unique<QFontMetricsF>(qfont_, device_);
    }
    return *metrics_;
}

const QFont& QtTextMeasure::Font(const DcFont& font, double deviceHeight) {
    Use(font, deviceHeight);
    return qfont_;
}

FontDeviceMetrics QtTextMeasure::Metrics(const DcFont& font, double deviceHeight) {
    const QFontMetricsF& fm = Use(font, deviceHeight);
    FontDeviceMetrics m;
    m.ascent = fm.ascent();
    m.descent = fm.descent();
    m.leading = fm.leading();
    m.em = qfont_.pixelSize();
    m.aveCharWidth = fm.averageCharWidth();
    m.maxCharWidth = fm.maxWidth();
    return m;
}

double QtTextMeasure::Advance(const DcFont& font, double deviceHeight, const QString& text) {
    return Use(font, deviceHeight).horizontalAdvance(text);
}

}  // namespace tb
