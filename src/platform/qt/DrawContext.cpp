/*
 * Keeps the drawing state and turns calls in logical units into calls on a back end's Do...
 * methods. Coordinates go to the back end as the caller gave them, and it reads the current state
 * to place them; the clip alone is stored in device pixels. Text is measured and laid out in
 * unrounded device pixels, and the results are divided by the scale to come back as logical units.
 * Save and Restore work as a stack of whole states.
 */
#include "platform/qt/DrawContext.h"

#include "platform/qt/QtText.h"
#include "platform/qt/TextLayout.h"
#include "platform/qt/TextMeasure.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tb {
namespace {

int Round(double v) { return static_cast<int>(std::lround(v)); }

// Puts the edges in ascending order, which the min and max of a clip intersection rely on. A
// rectangle may arrive with top and bottom either way round, since twips turn y over.
DcRect Normalized(const DcRect& r) {
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

}  // namespace

// The measure_ pointer stays null here. DrawText, TextExtent and TextMetrics dereference it, so a
// back end must call SetMeasure before they are used.
DrawContext::DrawContext(const DeviceCaps& caps) : caps_(caps) {}
DrawContext::~DrawContext() = default;

// At 96 dpi a twip is 96 / 1440 = 1/15 of a pixel.
double DrawContext::ScaleX() const {
    return s_.mapMode == MapMode::Twips ? caps_.dpiX / 1440.0 : 1.0;
}

double DrawContext::ScaleY() const {
    return s_.mapMode == MapMode::Twips ? -caps_.dpiY / 1440.0 : 1.0;
}

double DrawContext::DeviceX(double x) const {
    return (x - s_.windowOrg.x) * ScaleX() + s_.viewportOrg.x;
}

double DrawContext::DeviceY(double y) const {
    return (y - s_.windowOrg.y) * ScaleY() + s_.viewportOrg.y;
}

// The origins keep their numbers. The window origin is logical, so the same number then counts in
// the new units.
MapMode DrawContext::SetMapMode(MapMode mode) { return std::exchange(s_.mapMode, mode); }

DcPoint DrawContext::SetWindowOrg(int x, int y) {
    return std::exchange(s_.windowOrg, DcPoint{x, y});
}

DcPoint DrawContext::OffsetWindowOrg(int dx, int dy) {
    return SetWindowOrg(s_.windowOrg.x + dx, s_.windowOrg.y + dy);
}

DcPoint DrawContext::SetViewportOrg(int x, int y) {
    return std::exchange(s_.viewportOrg, DcPoint{x, y});
}

DcPoint DrawContext::LogicalToDevice(DcPoint p) const {
    return {Round(DeviceX(p.x)), Round(DeviceY(p.y))};
}

// Undoes LogicalToDevice up to rounding: at 96 dpi with zero origins, 22 twips give 1.47, so pixel
// 1, which comes back as 15 twips.
DcPoint DrawContext::DeviceToLogical(DcPoint p) const {
    return {Round((p.x - s_.viewportOrg.x) / ScaleX() + s_.windowOrg.x),
            Round((p.y - s_.viewportOrg.y) / ScaleY() + s_.windowOrg.y)};
}

DcRect DrawContext::LogicalToDevice(const DcRect& r) const {
    const DcPoint a = LogicalToDevice(DcPoint{r.left, r.top});
    const DcPoint b = LogicalToDevice(DcPoint{r.right, r.bottom});
    return {a.x, a.y, b.x, b.y};
}

DcRect DrawContext::DeviceToLogical(const DcRect& r) const {
    const DcPoint a = DeviceToLogical(DcPoint{r.left, r.top});
    const DcPoint b = DeviceToLogical(DcPoint{r.right, r.bottom});
    return {a.x, a.y, b.x, b.y};
}

// Sizes ignore the origins, and the absolute value removes the sign that the y scale has in twips.
DcSize DrawContext::LogicalToDeviceSize(DcSize s) const {
    return {Round(std::abs(s.cx * ScaleX())), Round(std::abs(s.cy * ScaleY()))};
}

DcSize DrawContext::DeviceToLogicalSize(DcSize s) const {
    return {Round(std::abs(s.cx / ScaleX())), Round(std::abs(s.cy / ScaleY()))};
}

// In twips this is 15 at 96 dpi. Above 2880 dpi the rounding would give 0, so the result is raised
// to 1.
int DrawContext::OnePixel() const { return std::max(1, Round(1.0 / ScaleX())); }

DcPen DrawContext::SelectPen(const DcPen& pen) { return std::exchange(s_.pen, pen); }
DcBrush DrawContext::SelectBrush(const DcBrush& brush) { return std::exchange(s_.brush, brush); }
DcFont DrawContext::SelectFont(const DcFont& font) { return std::exchange(s_.font, font); }
DcColor DrawContext::SetTextColor(DcColor c) { return std::exchange(s_.textColor, c); }
DcColor DrawContext::SetBkColor(DcColor c) { return std::exchange(s_.bkColor, c); }
BkMode DrawContext::SetBkMode(BkMode mode) { return std::exchange(s_.bkMode, mode); }
unsigned DrawContext::SetTextAlign(unsigned flags) { return std::exchange(s_.textAlign, flags); }

DcFont DrawContext::PointFont(int tenthsOfPoint, std::string_view face, int weight) const {
    DcFont f;
    f.face = std::string(face);
    f.weight = weight;
    // The minus sign asks for a character height rather than a cell height. Ten points (100
    // tenths) give -200 in twips, or -13 pixels at 96 dpi.
    if (s_.mapMode == MapMode::Twips)
        f.height = -2 * tenthsOfPoint;  // 20 twips to the point
    else
        f.height = -Round(tenthsOfPoint / 10.0 * caps_.dpiY / 72.0);
    return f;
}

// Multiplies by the plain dpi ratio instead of ScaleY, whose minus sign would swap character
// height and cell height. In twips at 96 dpi, -200 becomes -13.33, the same as the 10-point
// default for 0.
double DrawContext::DeviceFontHeight() const {
    const int h = s_.font.height;
    if (h == 0) return -10.0 * caps_.dpiY / 72.0;
    if (s_.mapMode == MapMode::Twips) return h * (caps_.dpiY / 1440.0);
    return h;
}

void DrawContext::Save() { saved_.push_back(s_); }

void DrawContext::Restore() {
    if (saved_.empty()) return;
    // Compared before s_ is overwritten; the back end is told after it, so that it finds the
    // restored clip in the current state. A Restore without a Save does nothing.
    const bool clipChanged =
        saved_.back().clipped != s_.clipped || !(saved_.back().clipDevice == s_.clipDevice);
    s_ = saved_.back();
    saved_.pop_back();
    if (clipChanged) ClipChanged();
}

void DrawContext::IntersectClipRect(const DcRect& r) {
    DcRect d = Normalized(LogicalToDevice(r));
    if (s_.clipped) {
        const DcRect& c = s_.clipDevice;
        d = {std::max(d.left, c.left), std::max(d.top, c.top), std::min(d.right, c.right),
             std::min(d.bottom, c.bottom)};
        // Rectangles that don't meet collapse to an empty clip instead of a reversed one: a clip
        // from 0 to 100 cut with 150 to 200 gives left 150 and right 100, so right becomes 150.
        if (d.right < d.left) d.right = d.left;
        if (d.bottom < d.top) d.bottom = d.top;
    }
    s_.clipped = true;
    s_.clipDevice = d;
    ClipChanged();
}

// Drops the whole clip, not just the last intersection; an earlier clip comes back through Restore
// if it was saved.
void DrawContext::ResetClip() {
    s_.clipped = false;
    s_.clipDevice = {};
    ClipChanged();
}

// In twips the result has its bottom below its top in value, because the conversion turns y over.
DcRect DrawContext::ClipBox() const {
    const DcRect d = s_.clipped ? s_.clipDevice : DcRect{0, 0, caps_.widthPx, caps_.heightPx};
    return DeviceToLogical(d);
}

void DrawContext::MoveTo(int x, int y) { s_.position = {x, y}; }

void DrawContext::LineTo(int x, int y) {
    const DcPoint from = s_.position;
    // The position moves before the back end is called, so the state it sees already holds the end
    // point.
    s_.position = {x, y};
    DoLine(from, s_.position);
}

void DrawContext::Line(int x1, int y1, int x2, int y2) {
    MoveTo(x1, y1);
    LineTo(x2, y2);
}

void DrawContext::Polyline(std::span<const DcPoint> points) {
    if (points.size() >= 2) DoPolyline(points);
}

void DrawContext::Polyline(std::initializer_list<DcPoint> points) {
    Polyline(std::span<const DcPoint>(points.begin(), points.size()));
}

void DrawContext::Polygon(std::span<const DcPoint> points) {
    if (points.size() >= 2) DoPolygon(points);
}

void DrawContext::Polygon(std::initializer_list<DcPoint> points) {
    Polygon(std::span<const DcPoint>(points.begin(), points.size()));
}

void DrawContext::Rectangle(int left, int top, int right, int bottom) {
    DoRectangle({left, top, right, bottom});
}

void DrawContext::Rectangle(const DcRect& r) { DoRectangle(r); }

void DrawContext::Ellipse(int left, int top, int right, int bottom) {
    DoEllipse({left, top, right, bottom});
}

void DrawContext::Ellipse(const DcRect& r) { DoEllipse(r); }

void DrawContext::Pie(const DcRect& box, DcPoint start, DcPoint end) { DoPie(box, start, end); }

void DrawContext::FillRect(const DcRect& r, const DcBrush& brush) { DoFillRect(r, brush); }

void DrawContext::FillSolidRect(const DcRect& r, DcColor c) { DoFillRect(r, DcBrush::Solid(c)); }

void DrawContext::FocusRect(const DcRect& r) { DoFocusRect(r); }

void DrawContext::DrawPicture(const DcRect& r, const std::filesystem::path& svgFile) {
    DoDrawPicture(r, svgFile);
}

void DrawContext::TextOut(int x, int y, std::string_view text) {
    if (text.empty()) return;
    DoTextOut({x, y}, text, FromMessageText(text));
}

int DrawContext::DrawText(std::string_view text, DcRect& rect, unsigned format) {
    // The layout wraps in device pixels, so the width is taken there unrounded.
    const double across = std::abs(DeviceX(rect.right) - DeviceX(rect.left));
    const TextBlock block =
        LayoutText(FromMessageText(text), format, across, *measure_, s_.font, DeviceFontHeight());
    const int height = Round(block.height / std::abs(ScaleY()));
    if (format & textfmt::kCalcRect) {
        rect.right = rect.left + Round(block.width / ScaleX());
        // The height is a magnitude, so it is subtracted where y grows upwards: from top 0, a
        // height of 300 twips puts the bottom at -300.
        rect.bottom = rect.top + (ScaleY() < 0 ? -height : height);
        return height;
    }
    if (!block.lines.empty()) DoDrawText(rect, format, text, block);
    return height;
}

DcSize DrawContext::TextExtent(std::string_view text) const {
    const double h = DeviceFontHeight();
    // An empty text has no width but still the height of a line.
    const double width = text.empty() ? 0 : measure_->Advance(s_.font, h, FromMessageText(text));
    const double height = measure_->Metrics(s_.font, h).Height();
    return {Round(width / ScaleX()), Round(height / std::abs(ScaleY()))};
}

DcTextMetrics DrawContext::TextMetrics() const {
    const FontDeviceMetrics m = measure_->Metrics(s_.font, DeviceFontHeight());
    const double sx = ScaleX();
    const double sy = std::abs(ScaleY());
    DcTextMetrics t;
    t.height = Round(m.Height() / sy);
    t.ascent = Round(m.ascent / sy);
    // Taken as the remainder so that ascent and descent add up to the height after rounding. In
    // pixels, 12.4 and 3.4 make 15.8: the height is 16 and the ascent 12, so the descent is 4,
    // where rounding it alone would give 3.
    t.descent = t.height - t.ascent;
    t.internalLeading = std::max(0, Round((m.Height() - m.em) / sy));
    t.externalLeading = Round(m.leading / sy);
    t.aveCharWidth = Round(m.aveCharWidth / sx);
    t.maxCharWidth = Round(m.maxCharWidth / sx);
    return t;
}

}  // namespace tb
