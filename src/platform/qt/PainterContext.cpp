/*
 * Paints shapes, pictures and text through a QPainter for the drawing context it extends. The Do
 * methods receive logical coordinates, map them to device pixels, take pen, brush, font and
 * colours mostly from the current state, and then paint. The constructor saves the painter's state
 * and the destructor restores it, so the painter must outlive the context and still be active when
 * it goes. A clip the painter already had is remembered and bounds the clips set later.
 */
#include "platform/qt/PainterContext.h"

#include "platform/qt/TextLayout.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygon>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>

namespace tb {
namespace {

QColor ToQColor(DcColor c) { return QColor(c.r, c.g, c.b); }

// Pictures are rendered once per file and pixel size: a view repaints the same few pictures
// on every hover.
const QImage& RenderedPicture(const std::filesystem::path& file, QSize size) {
    using Key = std::pair<std::filesystem::path, std::pair<int, int>>;
    // Callers get a reference into this map. Inserting leaves the other entries where they are,
    // but clearing does not, so a reference must not be kept past the next call.
    static std::map<Key, QImage> cache;
    constexpr std::size_t kMaxCached = 128;
    const Key key{file, {size.width(), size.height()}};
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    // Clearing comes before the insert, so the picture about to be returned is never among those
    // dropped.
    if (cache.size() >= kMaxCached) cache.clear();
    QImage image;
    QSvgRenderer renderer(QString::fromStdString(file.string()));
    // A file that does not load leaves the image null. The null image is cached like a picture, so
    // the file is not read again on each repaint, and DoDrawPicture skips it.
    if (renderer.isValid()) {
        image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(0, 0, size.width(), size.height()));
    }
    return cache.emplace(key, std::move(image)).first->second;
}

QBrush MakeBrush(const DcBrush& b) {
    if (b.style == BrushStyle::Null) return Qt::NoBrush;
    return QBrush(ToQColor(b.color));
}

// Angle of p seen from the centre c, counter-clockwise on the device, in degrees.
double DeviceAngle(QPointF c, QPointF p) {
    // Device y grows downward, hence the minus sign: a point 5 pixels straight above the centre
    // has a y difference of -5 and gives 90 degrees. Results lie between -180 and 180.
    return std::atan2(-(p.y() - c.y()), p.x() - c.x()) * 180.0 / std::numbers::pi;
}

}  // namespace

// baseClip_ reads hadClip_, which works because the class declares hadClip_ first; keep that
// order.
PainterContext::PainterContext(QPainter& painter, const DeviceCaps& caps)
    : DrawContext(caps),
      p_(painter),
      measure_(painter.device()),
      hadClip_(painter.hasClipping()),
      baseClip_(hadClip_ ? painter.clipRegion() : QRegion()) {
    // The base class is constructed before measure_ exists, so it is given the pointer here and
    // not through its constructor.
    SetMeasure(&measure_);
    p_.save();
    p_.setRenderHint(QPainter::Antialiasing, false);
    p_.setRenderHint(QPainter::TextAntialiasing, true);
}

PainterContext::~PainterContext() { p_.restore(); }

QPen PainterContext::MakePen(const DcPen& pen) const {
    if (pen.style == PenStyle::Null) return Qt::NoPen;
    QPen q(ToQColor(pen.color));
    // The distance between two mapped points depends on the scale alone, since the window origin
    // cancels out, and the absolute value covers a mirrored axis.
    const double width = std::abs(DeviceX(pen.width) - DeviceX(0));
    // Anything under 1.5 pixels becomes width 0, which Qt draws one pixel wide whatever the scale,
    // so thin lines do not vanish.
    if (pen.width <= 0 || width < 1.5) {
        q.setWidth(0);  // one device pixel
    } else {
        q.setWidthF(width);
        q.setCapStyle(Qt::RoundCap);
        q.setJoinStyle(Qt::RoundJoin);
    }
    switch (pen.style) {
    case PenStyle::Dash: q.setStyle(Qt::DashLine); break;
    case PenStyle::Dot: q.setStyle(Qt::DotLine); break;
    case PenStyle::DashDot: q.setStyle(Qt::DashDotLine); break;
    default: q.setStyle(Qt::SolidLine); break;
    }
    return q;
}

QRect PainterContext::DeviceRect(const DcRect& r) const {
    // An axis may flip in the mapping, as twips y grows upward, so the edges are sorted: a left
    // edge mapped to 30 and a right edge mapped to 10 give x 10 and width 20.
    const DcRect d = LogicalToDevice(r);
    const int x1 = std::min(d.left, d.right), x2 = std::max(d.left, d.right);
    const int y1 = std::min(d.top, d.bottom), y2 = std::max(d.top, d.bottom);
    return QRect(x1, y1, x2 - x1, y2 - y1);
}

void PainterContext::UseShapeTools() {
    p_.setPen(MakePen(CurrentState().pen));
    p_.setBrush(MakeBrush(CurrentState().brush));
}

void PainterContext::ClipChanged() {
    const State& s = CurrentState();
    if (!s.clipped) {
        if (hadClip_)
            p_.setClipRegion(baseClip_);
        else
            // Forgets the region as well: a print preview's next page starts from the
            // painter's whole state, and a region kept there would clip that page again.
            p_.setClipRegion(QRegion(), Qt::NoClip);
        return;
    }
    const DcRect& c = s.clipDevice;
    QRegion clip(QRect(c.left, c.top, c.right - c.left, c.bottom - c.top));
    // setClipRegion replaces the painter's clip, so the original region has to be intersected in
    // again each time; without this, drawing could leave the area the painter was limited to.
    if (hadClip_) clip &= baseClip_;
    p_.setClipRegion(clip);
}

void PainterContext::DoLine(DcPoint from, DcPoint to) {
    const DcPoint a = LogicalToDevice(from), b = LogicalToDevice(to);
    p_.setPen(MakePen(CurrentState().pen));
    p_.drawLine(QPoint(a.x, a.y), QPoint(b.x, b.y));
}

void PainterContext::DoPolyline(std::span<const DcPoint> points) {
    QPolygon poly;
    for (DcPoint p : points) {
        const DcPoint d = LogicalToDevice(p);
        poly << QPoint(d.x, d.y);
    }
    p_.setPen(MakePen(CurrentState().pen));
    p_.drawPolyline(poly);
}

void PainterContext::DoPolygon(std::span<const DcPoint> points) {
    QPolygon poly;
    for (DcPoint p : points) {
        const DcPoint d = LogicalToDevice(p);
        poly << QPoint(d.x, d.y);
    }
    UseShapeTools();
    // With the odd-even rule, parts that a self-crossing outline encloses twice stay unfilled.
    p_.drawPolygon(poly, Qt::OddEvenFill);
}

void PainterContext::DoRectangle(const DcRect& r) {
    const QRect d = DeviceRect(r);
    // The outline below is drawn one pixel smaller each way, which would make an empty rectangle
    // negative.
    if (d.width() < 1 || d.height() < 1) return;
    // Without a pen the full rectangle is filled directly. The reduced drawRect below relies on
    // the outline to cover the last column and row: for 10 pixels it passes 9, and the pen
    // supplies the tenth.
    if (CurrentState().pen.style == PenStyle::Null) {
        if (CurrentState().brush.style != BrushStyle::Null)
            p_.fillRect(d, MakeBrush(CurrentState().brush));
        return;
    }
    UseShapeTools();
    p_.drawRect(d.adjusted(0, 0, -1, -1));  // a one-pixel outline stays inside the pixels
}

void PainterContext::DoEllipse(const DcRect& r) {
    const QRect d = DeviceRect(r);
    if (d.width() < 1 || d.height() < 1) return;
    UseShapeTools();
    p_.drawEllipse(d.adjusted(0, 0, -1, -1));
}

void PainterContext::DoPie(const DcRect& box, DcPoint start, DcPoint end) {
    const QRect d = DeviceRect(box);
    if (d.width() < 1 || d.height() < 1) return;
    // Taken in floating point, because the centre of a QRect is rounded to whole pixels and would
    // skew the angles of small pies.
    const QPointF c = QRectF(d).center();
    const DcPoint s = LogicalToDevice(start), e = LogicalToDevice(end);
    const double a0 = DeviceAngle(c, QPointF(s.x, s.y));
    // The pie runs counter-clockwise from start to end, so the span is brought above zero: from
    // 170 to -170 degrees the difference is -340, which becomes 20. Equal directions give 360, a
    // full ellipse.
    double span = DeviceAngle(c, QPointF(e.x, e.y)) - a0;
    while (span <= 0) span += 360;
    UseShapeTools();
    // Qt counts pie angles in sixteenths of a degree, so 90 degrees is passed as 1440.
    p_.drawPie(d.adjusted(0, 0, -1, -1), static_cast<int>(std::lround(a0 * 16)),
               static_cast<int>(std::lround(span * 16)));
}

void PainterContext::DoFillRect(const DcRect& r, const DcBrush& brush) {
    if (brush.style == BrushStyle::Null) return;
    p_.fillRect(DeviceRect(r), MakeBrush(brush));
}

void PainterContext::DoFocusRect(const DcRect& r) {
    const QRect d = DeviceRect(r);
    if (d.width() < 1 || d.height() < 1) return;
    p_.save();
    // Black dots are what engines without raster operations get; there a second call does not
    // erase the first.
    QPen pen(Qt::black, 0, Qt::DotLine);
    if (p_.paintEngine() && p_.paintEngine()->hasFeature(QPaintEngine::RasterOpModes)) {
        // Exclusive-or with white inverts, so a second call restores the pixels.
        p_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        pen.setColor(Qt::white);
    }
    p_.setPen(pen);
    p_.setBrush(Qt::NoBrush);
    p_.drawRect(d.adjusted(0, 0, -1, -1));
    p_.restore();
}

void PainterContext::DoDrawPicture(const DcRect& r, const std::filesystem::path& svgFile) {
    const QRect d = DeviceRect(r);
    if (d.width() < 1 || d.height() < 1) return;
    const QImage& image = RenderedPicture(svgFile, d.size());
    if (!image.isNull()) p_.drawImage(d.topLeft(), image);
}

void PainterContext::DoTextOut(DcPoint at, std::string_view, const QString& text) {
    const State& s = CurrentState();
    const double h = DeviceFontHeight();
    const FontDeviceMetrics m = measure_.Metrics(s.font, h);
    const double width = measure_.Advance(s.font, h, text);
    const unsigned ha = s.textAlign & align::kHorizontalMask;
    const unsigned va = s.textAlign & align::kVerticalMask;
    // These offsets are relative to the reference point, so the rotation below turns the alignment
    // along with the text. For a width of 40, right alignment starts at -40 and centred at -20.
    const double x0 = ha == align::kRight ? -width : ha == align::kCenter ? -width / 2 : 0.0;
    // The baseline is placed the same way: with ascent 12 and descent 3 it lies 12 below the point
    // for top alignment, 3 above it for bottom, and on it for baseline.
    const double base = va == align::kBottom ? -m.descent : va == align::kBaseline ? 0.0 : m.ascent;

    const DcPoint ref = LogicalToDevice(at);
    p_.save();
    // The origin moves to the reference point before any rotation, so the text turns about that
    // point and not about the corner of the device.
    p_.translate(ref.x, ref.y);
    // Escapement turns counter-clockwise on the page; Qt turns clockwise on the device.
    if (s.font.escapement % 3600 != 0) p_.rotate(-s.font.escapement / 10.0);
    if (s.bkMode == BkMode::Opaque)
        p_.fillRect(QRectF(x0, base - m.ascent, width, m.Height()), ToQColor(s.bkColor));
    p_.setFont(measure_.Font(s.font, h));
    p_.setPen(ToQColor(s.textColor));
    p_.drawText(QPointF(x0, base), text);
    p_.restore();
}

void PainterContext::DoDrawText(const DcRect& rect, unsigned format, std::string_view,
                                const TextBlock& block) {
    const State& s = CurrentState();
    const QRect d = DeviceRect(rect);
    double y0 = d.top();
    // Vertical alignment applies to single-line text alone; other text starts at the top. In a
    // rectangle 40 high, a block 16 high starts 24 down for bottom and 12 down for centred.
    if (format & textfmt::kSingleLine) {
        if (format & textfmt::kBottom)
            y0 = d.top() + d.height() - block.height;
        else if (format & textfmt::kVCenter)
            y0 = d.top() + (d.height() - block.height) / 2;
    }
    p_.save();
    // Intersecting keeps the clip already in force, and the restore at the end takes this narrower
    // one away again.
    if (!(format & textfmt::kNoClip)) p_.setClipRect(d, Qt::IntersectClip);
    p_.setFont(measure_.Font(s.font, DeviceFontHeight()));
    p_.setPen(ToQColor(s.textColor));
    for (const TextLine& line : block.lines) {
        double x = d.left();
        if (format & textfmt::kRight)
            x += d.width() - line.width;
        else if (format & textfmt::kCenter)
            x += (d.width() - line.width) / 2;
        const double top = y0 + line.top;
        // The background is filled before the line's text, which it would otherwise cover, and
        // spans the line's own width, not the rectangle's.
        if (s.bkMode == BkMode::Opaque && line.width > 0)
            p_.fillRect(QRectF(x, top, line.width, block.lineHeight), ToQColor(s.bkColor));
        for (const TextSegment& seg : line.segments)
            p_.drawText(QPointF(x + seg.x, top + block.ascent), seg.text);
    }
    p_.restore();
}

}  // namespace tb
