/*
 * Runs a drawing function against an SVG generator or a raster image and returns the result. Both
 * ways size the output from the area and go through one helper that sets the twips mapping. The
 * helper's context is destroyed before the painter ends, as restoring the painter's state
 * requires.
 */
#include "platform/qt/PictureRender.h"

#include "platform/qt/PainterContext.h"
#include "platform/qt/ScreenMetrics.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>
#include <cmath>

namespace tb {
namespace {

constexpr int kTwipsPerInch = 1440;

void DrawInArea(QPainter& painter, const DeviceCaps& caps, const DcRect& area,
                const DrawFunction& draw) {
    PainterContext dc(painter, caps);
    dc.SetMapMode(MapMode::Twips);
    dc.SetWindowOrg(area.left, area.top);
    draw(dc);
}

}  // namespace

QByteArray RenderSvg(const DcRect& area, const DrawFunction& draw) {
    const int w = area.right - area.left;
    const int h = area.top - area.bottom;
    if (w <= 0 || h <= 0) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    // The caps below use the same resolution, so one twip is one SVG unit: an area 1440 twips wide
    // is 1440 units, or one inch.
    svg.setResolution(kTwipsPerInch);
    svg.setSize(QSize(w, h));
    svg.setViewBox(QRect(0, 0, w, h));
    QPainter painter;
    if (!painter.begin(&svg)) return {};
    DrawInArea(painter, RasterCaps(w, h, kTwipsPerInch), area, draw);
    // The generator completes the document when painting ends, so the bytes are returned after
    // this.
    painter.end();
    return bytes;
}

QImage RenderImage(const DcRect& area, const DrawFunction& draw, int dpi) {
    if (dpi <= 0) dpi = CurrentScreenMetrics().dpiX;
    const int w =
        static_cast<int>(std::lround((area.right - area.left) * double(dpi) / kTwipsPerInch));
    const int h =
        static_cast<int>(std::lround((area.top - area.bottom) * double(dpi) / kTwipsPerInch));
    if (w <= 0 || h <= 0) return {};
    QImage image(w, h, QImage::Format_RGB32);
    // An inch is 0.0254 metres: 96 dpi becomes 3780 dots per metre.
    const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawInArea(painter, RasterCaps(w, h, dpi), area, draw);
    painter.end();
    return image;
}

}  // namespace tb
