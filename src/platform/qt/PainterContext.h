// The drawing context over a QPainter: screens, images, printers, SVG and PDF. Coordinates
// are turned into device pixels by the context, the painter keeps an identity transform of
// its own, so text always reads the right way round.
#pragma once

#include "platform/qt/DrawContext.h"
#include "platform/qt/TextMeasure.h"

#include <QRegion>

class QPainter;
class QPen;
class QBrush;
class QRect;

namespace tb {

class PainterContext : public DrawContext {
public:
    // `painter` must be active; its state is restored when the context goes. `caps` describe
    // its device (ScreenCaps for windows, RasterCaps for images, PrinterCaps for printers).
    PainterContext(QPainter& painter, const DeviceCaps& caps);
    ~PainterContext() override;

    QPainter& Painter() { return p_; }

protected:
    void DoLine(DcPoint from, DcPoint to) override;
    void DoPolyline(std::span<const DcPoint> points) override;
    void DoPolygon(std::span<const DcPoint> points) override;
    void DoRectangle(const DcRect& r) override;
    void DoEllipse(const DcRect& r) override;
    void DoPie(const DcRect& box, DcPoint start, DcPoint end) override;
    void DoFillRect(const DcRect& r, const DcBrush& brush) override;
    void DoFocusRect(const DcRect& r) override;
    void DoDrawPicture(const DcRect& r, const std::filesystem::path& svgFile) override;
    void DoTextOut(DcPoint at, std::string_view raw, const QString& text) override;
    void DoDrawText(const DcRect& rect, unsigned format, std::string_view raw,
                    const TextBlock& block) override;
    void ClipChanged() override;

private:
    QPen MakePen(const DcPen& pen) const;
    // Device rectangle covering the pixels a filled `r` covers (right/bottom exclusive).
    QRect DeviceRect(const DcRect& r) const;
    void UseShapeTools();

    QPainter& p_;
    QtTextMeasure measure_;
    bool hadClip_;
    QRegion baseClip_;
};

}  // namespace tb
