// Measuring text for the drawing layer, in device pixels. The painter back end measures with
// Qt's font metrics on its own device (so text laid out for a printer is measured at the
// printer's resolution); the recording back end uses fixed metrics that tests can work out by
// hand.
#pragma once

#include "platform/qt/DrawTypes.h"

#include <QFont>
#include <QString>
#include <memory>
#include <string_view>

class QFontMetricsF;
class QPaintDevice;

namespace tb {

// Metrics of one font on one device, in device pixels.
struct FontDeviceMetrics {
    double ascent = 0;
    double descent = 0;
    double leading = 0;  // space Qt puts between two lines
    double em = 0;
    double aveCharWidth = 0;
    double maxCharWidth = 0;
    double Height() const { return ascent + descent; }
};

class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // `deviceHeight` is the font's height in device pixels with the sign of DcFont::height
    // (negative = em, positive = cell height); never 0.
    virtual FontDeviceMetrics Metrics(const DcFont& font, double deviceHeight) = 0;
    virtual double Advance(const DcFont& font, double deviceHeight, const QString& text) = 0;
};

// Every character is half an em wide; ascent 4/5 and descent 1/5 of the em; no leading. A
// positive height counts as the em.
class FixedTextMeasure final : public TextMeasure {
public:
    FontDeviceMetrics Metrics(const DcFont& font, double deviceHeight) override;
    double Advance(const DcFont& font, double deviceHeight, const QString& text) override;
};

// Qt's metrics of the mapped face on `device` (a null device measures for the screen).
class QtTextMeasure final : public TextMeasure {
public:
    explicit QtTextMeasure(const QPaintDevice* device);
    ~QtTextMeasure() override;

    FontDeviceMetrics Metrics(const DcFont& font, double deviceHeight) override;
    double Advance(const DcFont& font, double deviceHeight, const QString& text) override;
    // The Qt font that stands for `font` at that height on the device (cached).
    const QFont& Font(const DcFont& font, double deviceHeight);

private:
    const QFontMetricsF& Use(const DcFont& font, double deviceHeight);

    const QPaintDevice* device_;
    DcFont cachedFont_;
    double cachedHeight_ = 0;
    QFont qfont_;
    std::unique_ptr<QFontMetricsF> metrics_;
};

// The installed family that stands in for a face name of the other platform.
QString MapFaceName(std::string_view face);

// A Qt font for `font` at `deviceHeight` pixels (see TextMeasure::Metrics) on `device`.
QFont MakeQFont(const DcFont& font, double deviceHeight, const QPaintDevice* device);

}  // namespace tb
